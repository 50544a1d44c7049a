/*
 * Maps sound ids to event groups and event indices by walking the table SOUNDMAP_GROUPS. The same
 * walk fills two lookup arrays at compile time, so the group or event index of a sound takes one
 * array access at run time. The public getters test their id first and answer one out of range
 * with null, zero, -1 or false instead of reading past a table.
 */
#include "game/Sound/ASoundMap.h"

#include <array>

#include "game/Sound/ASoundMapGroups.h"

namespace {

struct SoundMapEntry
{
	TINT m_iGroup;
	TINT m_iSound;
};

constexpr std::array<SoundMapEntry, ASoundMap::SOUNDID_COUNT> MakeSoundMapEntries()
{
	std::array<SoundMapEntry, ASoundMap::SOUNDID_COUNT> aEntries {};
	TINT iSound = 0;
	for (TINT iGroup = 0; iGroup < ASoundMap::GROUPID_COUNT; ++iGroup)
		for (TINT i = 0; i < SOUNDMAP_GROUPS[iGroup].m_iCount; ++i, ++iSound) aEntries[iSound] = {iGroup, iSound};
	return aEntries;
}

constexpr std::array<TINT, ASoundMap::SOUNDID_COUNT> MakeSoundMapEventIndices()
{
	std::array<TINT, ASoundMap::SOUNDID_COUNT> aIndices {};
	TINT iSound = 0;
	// i restarts at 0 in each group while iSound runs on. The groups before FRONT_END hold 28 + 33
	// = 61 sounds, so id 63 gets index 2.
	for (TINT iGroup = 0; iGroup < ASoundMap::GROUPID_COUNT; ++iGroup)
		for (TINT i = 0; i < SOUNDMAP_GROUPS[iGroup].m_iCount; ++i, ++iSound) aIndices[iSound] = i;
	return aIndices;
}

// (group id, sound id) of each sound id, and its event index inside the group.
constexpr std::array<SoundMapEntry, ASoundMap::SOUNDID_COUNT> s_aSoundMapEntries = MakeSoundMapEntries();
constexpr std::array<TINT, ASoundMap::SOUNDID_COUNT> s_aSoundMapEventIndices = MakeSoundMapEventIndices();

TBOOL IsGroupID(TINT a_eGroupID)
{
	return a_eGroupID >= 0 && a_eGroupID < ASoundMap::GROUPID_COUNT;
}

TBOOL IsSoundID(TINT a_eSoundID)
{
	return a_eSoundID >= 0 && a_eSoundID < ASoundMap::SOUNDID_COUNT;
}

} // namespace

const TCHAR* ASoundMap::GetGroupPath(TINT a_eGroupID)
{
	return IsGroupID(a_eGroupID) ? SOUNDMAP_GROUPS[a_eGroupID].m_szPath : TNULL;
}

TINT ASoundMap::GetGroupSoundCount(TINT a_eGroupID)
{
	return IsGroupID(a_eGroupID) ? SOUNDMAP_GROUPS[a_eGroupID].m_iCount : 0;
}

// Adds up the counts of the groups before this one: for group 4 that is 28 + 33 + 5 + 6 = 72.
TINT ASoundMap::GetFirstSound(TINT a_eGroupID)
{
	if (!IsGroupID(a_eGroupID)) return SOUNDID_INVALID;
	TINT iFirst = 0;
	for (TINT i = 0; i < a_eGroupID; ++i) iFirst += SOUNDMAP_GROUPS[i].m_iCount;
	return iFirst;
}

TINT ASoundMap::GetSoundGroup(TINT a_eSoundID)
{
	return IsSoundID(a_eSoundID) ? s_aSoundMapEntries[a_eSoundID].m_iGroup : GROUPID_INVALID;
}

TINT ASoundMap::GetEventIndex(TINT a_eSoundID)
{
	return IsSoundID(a_eSoundID) ? s_aSoundMapEventIndices[a_eSoundID] : -1;
}

// a_riIndex stays untouched on false. Category 0 succeeds with -1, so a caller must test the
// result and not the index.
TBOOL ASoundMap::GetCategoryIndex(TINT a_iCategory, TINT& a_riIndex)
{
	if (a_iCategory < 0 || a_iCategory >= NUM_CATEGORIES) return TFALSE;
	a_riIndex = CATEGORY_INDICES[a_iCategory];
	return TTRUE;
}
