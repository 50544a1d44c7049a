#include "game/Sound/ASoundMap.h"

#include <array>

namespace {

struct SoundMapGroup
{
	const TCHAR* m_szPath;
	TINT m_iCount;
};

// Paths and sound counts, indexed by group id.
constexpr SoundMapGroup s_aSoundMapGroups[ASoundMap::GROUPID_COUNT] = {
    {"SFX/PLOM_SFX", 28},
    {"SFX/COMMON", 33},
    {"SFX/FRONT_END", 5},
    {"SFX/MURKIN", 6},
    {"SFX/GUI", 13},
    {"SFX/INTERACTABLES", 25},
    {"SFX/LEVELS/ABYSS", 10},
    {"SFX/LEVELS/BRIDGE", 11},
    {"SFX/LEVELS/COMMON_LEVELS", 25},
    {"SFX/LEVELS/DAM", 13},
    {"SFX/LEVELS/PRISMOOR", 8},
    {"SFX/LEVELS/SOOTY_DOCKS", 9},
    {"SFX/LEVELS/SOOTY_FUNPARK", 7},
    {"SFX/LEVELS/LAST_RESORT", 11},
    {"SFX/LEVELS/LM_COMMON", 10},
    {"SFX/LEVELS/MILITARY", 15},
    {"SFX/LEVELS/MULTIPLAYER", 4},
    {"SFX/LEVELS/SLUMS", 9},
    {"SFX/LEVELS/SPACESHIP", 24},
    {"SFX/LEVELS/SPRINTS", 11},
    {"SFX/LOADING_LOOP_1", 1},
    {"SFX/LOADING_LOOP_2", 1},
    {"SFX/LOADING_LOOP_3", 1},
    {"SFX/LOADING_LOOP_4", 1},
    {"SFX/LOADING_SOUNDS", 5},
    {"SFX/NMEs/SOOTY_BATON", 9},
    {"SFX/NMEs/SOOTY_BIKE", 4},
    {"SFX/NMEs/SOOTY_BLIMP", 1},
    {"SFX/NMEs/SOOTY_PEN", 9},
    {"SFX/NMEs/SOOTY_TANK", 6},
    {"SFX/NMEs/SOOTY_TURRET", 14},
    {"SFX/NMEs/LEECH_BOT", 13},
    {"SFX/NMEs/SOOTY_ELITE", 6},
    {"SFX/NMEs/BOSS_MECH", 32},
    {"SFX/PHYSICS_SOUNDS", 15},
    {"SFX/PLATFORMS", 36},
    {"SFX/LUMRIN", 8},
    {"SFX/REVOLUTIONARIES/REVOLUTIONARY", 5},
    {"SFX/REVOLUTIONARIES/REV_ORANGE", 3},
    {"SFX/REVOLUTIONARIES/REV_BLUE", 6},
    {"SFX/REVOLUTIONARIES/REV_SAGE", 4},
    {"SFX/VEHICLES/CAR", 5},
    {"SFX/VEHICLES/BOAT", 2},
    {"SFX/VEHICLES/MONORAIL", 1},
    {"SFX/VEHICLES/PRISON_CAR", 1},
};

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
		for (TINT i = 0; i < s_aSoundMapGroups[iGroup].m_iCount; ++i, ++iSound) aEntries[iSound] = {iGroup, iSound};
	return aEntries;
}

constexpr std::array<TINT, ASoundMap::SOUNDID_COUNT> MakeSoundMapEventIndices()
{
	std::array<TINT, ASoundMap::SOUNDID_COUNT> aIndices {};
	TINT iSound = 0;
	for (TINT iGroup = 0; iGroup < ASoundMap::GROUPID_COUNT; ++iGroup)
		for (TINT i = 0; i < s_aSoundMapGroups[iGroup].m_iCount; ++i, ++iSound) aIndices[iSound] = i;
	return aIndices;
}

constexpr TINT SoundMapTotal()
{
	TINT iTotal = 0;
	for (const SoundMapGroup& rGroup : s_aSoundMapGroups) iTotal += rGroup.m_iCount;
	return iTotal;
}
static_assert(SoundMapTotal() == ASoundMap::SOUNDID_COUNT, "the groups' counts cover every sound id");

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
	return IsGroupID(a_eGroupID) ? s_aSoundMapGroups[a_eGroupID].m_szPath : TNULL;
}

TINT ASoundMap::GetGroupSoundCount(TINT a_eGroupID)
{
	return IsGroupID(a_eGroupID) ? s_aSoundMapGroups[a_eGroupID].m_iCount : 0;
}

TINT ASoundMap::GetFirstSound(TINT a_eGroupID)
{
	if (!IsGroupID(a_eGroupID)) return SOUNDID_INVALID;
	TINT iFirst = 0;
	for (TINT i = 0; i < a_eGroupID; ++i) iFirst += s_aSoundMapGroups[i].m_iCount;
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

TBOOL ASoundMap::GetCategoryIndex(TINT a_iCategory, TINT& a_riIndex)
{
	if (a_iCategory < 0 || a_iCategory >= NUM_CATEGORIES) return TFALSE;
	a_riIndex = CATEGORY_INDICES[a_iCategory];
	return TTRUE;
}
