/*
 * Turns a loaded music container into seven typed record pointers and answers queries about them.
 * Load and LoadFromFile drop the old contents, fill m_oVRB and end in Parse, which can also run
 * alone once GetContainer's container has been filled. The Fault functions walk a record and
 * return a message, or null when it passes; Parse sets the members together, after the last check.
 * The getters build on that: they test for an absent record and an index out of range, then read
 * without checking the container again. What they return points into m_oVRB, so it must not be
 * kept past Unload or the next load.
 */
#include "game/Sound/AMusicData.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

constexpr TINT MUSIC_DATA_PATH_SIZE = 256;

// A string field: null, or a terminated text inside the container.
TBOOL IsOptionalString(const TVRB* a_pVRB, const TCHAR* a_szText)
{
	return a_szText == TNULL || TVRBSpan::IsString(a_pVRB, a_szText);
}

// A name joined to a folder: null or empty, or a path that stays below it.
TBOOL IsOptionalPath(const TVRB* a_pVRB, const TCHAR* a_szText)
{
	// The termination check must come first: the next line reads the first byte and hands the text
	// on as a complete string.
	if (!IsOptionalString(a_pVRB, a_szText)) return TFALSE;
	return a_szText == TNULL || a_szText[0] == '\0' || TVRBSpan::IsContainedPath(a_szText);
}

const TCHAR* TextOrEmpty(const TCHAR* a_szText)
{
	return a_szText != TNULL ? a_szText : "";
}

const TCHAR* ProjectOrDefault(const TCHAR* a_szProject)
{
	// Null and empty are treated alike, so callers get a usable project name in either case.
	return (a_szProject == TNULL || a_szProject[0] == '\0') ? AMusicData::DEFAULT_PROJECT : a_szProject;
}

TBOOL IsSnapshot(const TVRB* a_pVRB, const AMusicData::SnapshotKeyFrame* a_pSnapshot, TINT a_iNumTracks)
{
	// The name gets no allowance for null, unlike the optional strings, because FindSnapshot reads
	// its first byte without a null test.
	return TVRBSpan::IsString(a_pVRB, a_pSnapshot->m_szName.Get()) &&
	       TVRBSpan::IsArrayOf(a_pVRB, a_pSnapshot->m_pfVolumes.Get(), a_iNumTracks);
}

// Why the key-frame list is refused, or null when it is sound.
const TCHAR* KeyFrameListFault(const TVRB* a_pVRB, const AMusicData::KeyFrameList* a_pList)
{
	// Has to come first, since the later checks read the record's own fields. The first fault
	// found ends the walk and is the one reported.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pList, sizeof(*a_pList))) return "the key-frame list leaves its file";
	const TINT iTracks = a_pList->m_iNumTracks;
	// Bounded before use, because this count is the length demanded of the pans and of each volume
	// array below. It also keeps the shift in GetTrackType at 7 or less.
	if (iTracks < 0 || iTracks > AMusicData::MAX_TRACKS) return "the stem count is outside 0..8";
	if (!IsOptionalPath(a_pVRB, a_pList->m_szStreamName.Get())) return "the stream name is malformed";
	if (!IsOptionalPath(a_pVRB, a_pList->m_szProject.Get())) return "the project name is malformed";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_pList->m_pfPans.Get(), iTracks)) return "the pans leave the file";
	const AMusicData::SnapshotKeyFrame* pReference = a_pList->m_pReferenceKeyFrame.Get();
	// Just the record's own extent is checked, not its name or volumes. Code that wants to follow
	// those two pointers has to check them first.
	if (pReference != TNULL && !TVRBSpan::IsRecord(a_pVRB, pReference, sizeof(*pReference)))
		return "the reference key frame leaves the file";

	const TINT iRegular = a_pList->m_iNumRegularKeyFrames;
	// Two frames are the least that give a pair of neighbours to interpolate between.
	if (iRegular < AMusicData::MIN_REGULAR_KEY_FRAMES) return "fewer than two regular key frames";
	const AMusicData::VolumeKeyFrame* pRegular = a_pList->m_pRegularKeyFrames.Get();
	if (!TVRBSpan::IsArrayOf(a_pVRB, pRegular, iRegular)) return "the regular key frames leave the file";
	for (TINT i = 0; i < iRegular; i++) {
		// The frame's volumes must cover the stem count: with 4 stems each frame has to address 4
		// floats.
		if (!TVRBSpan::IsArrayOf(a_pVRB, pRegular[i].m_pfVolumes.Get(), iTracks))
			return "a regular key frame's volumes leave the file";
		// Also refuses NaN: the mix interpolates between neighbours and divides by their distance.
		if (i > 0 && !(pRegular[i - 1].m_fPercentageComplete < pRegular[i].m_fPercentageComplete))
			return "the regular key frames' percentages do not increase";
	}

	const TINT iSnapshots = a_pList->m_iNumSnapshotKeyFrames;
	const AMusicData::SnapshotKeyFrame* pSnapshots = a_pList->m_pSnapshotKeyFrames.Get();
	if (!TVRBSpan::IsArrayOf(a_pVRB, pSnapshots, iSnapshots)) return "the snapshot key frames leave the file";
	for (TINT i = 0; i < iSnapshots; i++) {
		// Snapshots are held to the same stem count as the regular frames, so one stem index works
		// for both kinds of volume array.
		if (!IsSnapshot(a_pVRB, pSnapshots + i, iTracks)) return "a snapshot's name or volumes leave the file";
	}
	return TNULL;
}

const TCHAR* SFXInfoFault(const TVRB* a_pVRB, const AMusicData::MusicSFXInfo* a_pInfo)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pInfo, sizeof(*a_pInfo))) return "the sound-effect group leaves its file";
	// The project is the one string here held to the path rule; the group and the prefix merely
	// have to be terminated text.
	if (!IsOptionalPath(a_pVRB, a_pInfo->m_szProject.Get()) || !IsOptionalString(a_pVRB, a_pInfo->m_szGroup.Get()) ||
	    !IsOptionalString(a_pVRB, a_pInfo->m_szEventPrefix.Get()))
		return "a sound-effect group string is malformed";
	return TNULL;
}

const TCHAR* StringListFault(const TVRB* a_pVRB, const AMusicData::StringList* a_pList)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pList, sizeof(*a_pList))) return "the string list leaves its file";
	const auto* pStrings = a_pList->m_pszStrings.Get();
	if (!TVRBSpan::IsArrayOf(a_pVRB, pStrings, a_pList->m_iCount)) return "the string table leaves the file";
	for (TINT i = 0; i < a_pList->m_iCount; i++) {
		// A null entry gets no allowance here, which lets GetString hand out a stored string
		// without testing it.
		if (!TVRBSpan::IsString(a_pVRB, pStrings[i].Get())) return "a string of the string list is malformed";
	}
	return TNULL;
}

const TCHAR* BuildingColourFault(const TVRB* a_pVRB, const AMusicData::BuildingColourList* a_pList)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pList, sizeof(*a_pList))) return "the building-colour table leaves its file";
	// The count must match exactly, not just fit, so after a successful load the records 0..8 all
	// exist.
	if (a_pList->m_iNumberOfColours != AMusicData::SOUND_COLOUR_NUMOF) return "the building-colour table does not hold 9 colours";
	const AMusicData::BuildingColour* pColours = a_pList->m_pColours.Get();
	if (!TVRBSpan::IsArrayOf(a_pVRB, pColours, a_pList->m_iNumberOfColours)) return "the building colours leave the file";
	for (TINT i = 0; i < a_pList->m_iNumberOfColours; i++) {
		// Covers the extent of the entries. The event name and group inside them are 16-bit values
		// that are not compared with the string list here.
		if (!TVRBSpan::IsArrayOf(a_pVRB, pColours[i].m_pEntries.Get(), pColours[i].m_iNumEntries))
			return "a building colour's entries leave the file";
	}
	return TNULL;
}

const TCHAR* LoadGroupFault(const TVRB* a_pVRB, const AMusicData::LoadGroupList* a_pList)
{
	// The order of the operands matters: the count and pointer are read only once the record
	// itself is known to lie inside the container. The group indices are left to GetString, which
	// checks them at lookup.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pList, sizeof(*a_pList)) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pList->m_puiGroups.Get(), a_pList->m_iCount))
		return "the load-group list leaves its file";
	return TNULL;
}

const TCHAR* SyncPointFault(const TVRB* a_pVRB, const AMusicData::SyncPoints* a_pSync)
{
	// One message serves all five lists. The first test guards the field reads in the others, and
	// each list is measured with its own count; the times themselves are not examined.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pSync, sizeof(*a_pSync)) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pSync->m_puiBeats.Get(), a_pSync->m_iNumBeats) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pSync->m_puiBars.Get(), a_pSync->m_iNumBars) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pSync->m_puiScratches.Get(), a_pSync->m_iNumScratches) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pSync->m_pMelodyChanges.Get(), a_pSync->m_iNumMelodyChanges) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pSync->m_pChordChanges.Get(), a_pSync->m_iNumChordChanges))
		return "a sync-point list leaves its file";
	return TNULL;
}

const TCHAR* ScoreMarkerFault(const TVRB* a_pVRB, const AMusicData::ScoreMarkerData* a_pMarkers)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pMarkers, sizeof(*a_pMarkers)) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, a_pMarkers->m_pfValues.Get(), a_pMarkers->m_iNumValues))
		return "the score markers leave their file";
	const TFLOAT* pfValues = a_pMarkers->m_pfValues.Get();
	for (TINT i = 0; i < a_pMarkers->m_iNumValues; i++) {
		// Refuses infinity as well as NaN. The 0..100 range is not enforced.
		if (!std::isfinite(pfValues[i])) return "a score marker is not a number";
	}
	return TNULL;
}

// An optional record: null when absent; a_rszFault set when present and malformed.
template <class T>
const T* ReadOptional(const TVRB* a_pVRB, const TCHAR* a_szSymbol, const TCHAR* (*a_fnFault)(const TVRB*, const T*),
                      const TCHAR*& a_rszFault)
{
	// The pointer is returned even when the record is malformed, so the caller must look at
	// a_rszFault before using it.
	const T* pRecord = static_cast<const T*>(a_pVRB->GetSymbol(a_szSymbol));
	// An earlier fault skips the check and is left in place, so the log names the first problem
	// and not the last.
	if (pRecord == TNULL || a_rszFault != TNULL) return pRecord;
	a_rszFault = a_fnFault(a_pVRB, pRecord);
	return pRecord;
}

} // namespace

// All pointers null is the unloaded state: IsLoaded is false and the counts read 0 until Parse
// succeeds.
AMusicData::AMusicData()
    : m_pKeyFrameList(TNULL), m_pSFXInfo(TNULL), m_pStringList(TNULL), m_pBuildingColourList(TNULL),
      m_pLoadGroupList(TNULL), m_pSyncPoints(TNULL), m_pScoreMarkerData(TNULL)
{
}

AMusicData::~AMusicData()
{
	Unload();
}

TBOOL AMusicData::Load(const TCHAR* a_szName)
{
	// Done before anything can fail, so a failed load never leaves the previous music's records in
	// place.
	Unload();
	TCHAR szPath[MUSIC_DATA_PATH_SIZE];
	const TINT iNeeded = T2String8::Length(FOLDER) + T2String8::Length(a_szName) + T2String8::Length(EXTENSION);
	// Equality is refused too, because the terminator needs a byte. The folder takes 21 characters
	// and the extension 4, so a name of 230 gives 255 and fits, while 231 gives 256 and is
	// refused.
	if (iNeeded >= MUSIC_DATA_PATH_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Music data '%s': the name is too long", a_szName);
		return TFALSE;
	}
	T2String8::Format(szPath, MUSIC_DATA_PATH_SIZE, "%s%s%s", FOLDER, a_szName, EXTENSION);
	const TINT iResult = m_oVRB.Load(szPath, 0);
	if (iResult != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Music data '%s': '%s' does not load (error %d)", a_szName, szPath, iResult);
		return TFALSE;
	}
	return Parse(a_szName);
}

TBOOL AMusicData::LoadFromFile(TFile* a_pFile, const TCHAR* a_szName)
{
	// As in Load, the old records go first. No path is built here, so the name has no length
	// limit.
	Unload();
	const TINT iResult = m_oVRB.LoadFromFile(a_pFile);
	if (iResult != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Music data '%s' does not load (error %d)", a_szName, iResult);
		return TFALSE;
	}
	return Parse(a_szName);
}

TBOOL AMusicData::Parse(const TCHAR* a_szName)
{
	// Works on local pointers throughout; the members stay untouched until the whole container has
	// passed.
	const TVRB* pVRB = &m_oVRB;
	const auto* pKeyFrames = static_cast<const KeyFrameList*>(pVRB->GetSymbol(SYMBOL_KEY_FRAMES));
	const auto* pSFXInfo = static_cast<const MusicSFXInfo*>(pVRB->GetSymbol(SYMBOL_SFX_GROUP));
	const auto* pStrings = static_cast<const StringList*>(pVRB->GetSymbol(SYMBOL_STRINGS));

	const TCHAR* szFault = TNULL;
	// The required records are tested for null before any checker runs, and the first one missing
	// is the one named.
	if (pKeyFrames == TNULL) szFault = "it has no \"MusicData\"";
	else if (pSFXInfo == TNULL) szFault = "it has no \"MusicSFXGroup\"";
	else if (pStrings == TNULL) szFault = "it has no \"MusicStringList\"";
	// Each check runs only while no fault is known. Without that condition a missing record would
	// reach its checker as null.
	if (szFault == TNULL) szFault = KeyFrameListFault(pVRB, pKeyFrames);
	if (szFault == TNULL) szFault = SFXInfoFault(pVRB, pSFXInfo);
	if (szFault == TNULL) szFault = StringListFault(pVRB, pStrings);
	// The optional records are looked up even after a fault, but then go unchecked, and the locals
	// are dropped on refusal.
	const auto* pColours = ReadOptional(pVRB, SYMBOL_BUILDING_COLOURS, &BuildingColourFault, szFault);
	const auto* pGroups = ReadOptional(pVRB, SYMBOL_LOAD_GROUPS, &LoadGroupFault, szFault);
	const auto* pSync = ReadOptional(pVRB, SYMBOL_SYNC_POINTS, &SyncPointFault, szFault);
	const auto* pMarkers = ReadOptional(pVRB, SYMBOL_SCORE_MARKERS, &ScoreMarkerFault, szFault);
	if (szFault != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Music data '%s' refused: %s", TextOrEmpty(a_szName), szFault);
		// Closes the container as well, so a file with one bad record leaves none of its good ones
		// reachable. The message is a literal and does not depend on the container.
		Unload();
		return TFALSE;
	}

	// From here IsLoaded is true. The optional pointers may still be null, which their getters
	// allow for.
	m_pKeyFrameList = pKeyFrames;
	m_pSFXInfo = pSFXInfo;
	m_pStringList = pStrings;
	m_pBuildingColourList = pColours;
	m_pLoadGroupList = pGroups;
	m_pSyncPoints = pSync;
	m_pScoreMarkerData = pMarkers;
	return TTRUE;
}

void AMusicData::Unload()
{
	// The pointers are cleared before the container they point into is closed. Loading, refusal
	// and destruction all come through here, so it also has to work when nothing is loaded.
	m_pKeyFrameList = TNULL;
	m_pSFXInfo = TNULL;
	m_pStringList = TNULL;
	m_pBuildingColourList = TNULL;
	m_pLoadGroupList = TNULL;
	m_pSyncPoints = TNULL;
	m_pScoreMarkerData = TNULL;
	m_oVRB.Close();
}

const AMusicData::SyncPoints* AMusicData::ReadSyncPoints(const TVRB* a_pVRB)
{
	// Touches no member, so it serves a container owned by someone else. The result points into
	// that container, and a refusal leaves it open, unlike Parse.
	if (a_pVRB == TNULL) return TNULL;
	const auto* pSync = static_cast<const SyncPoints*>(a_pVRB->GetSymbol(SYMBOL_SYNC_POINTS));
	if (pSync == TNULL) return TNULL;
	const TCHAR* szFault = SyncPointFault(a_pVRB, pSync);
	if (szFault == TNULL) return pSync;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Sync points refused: %s", szFault);
	return TNULL;
}

const AMusicData::KeyFrameList* AMusicData::ReadKeyFrameList(const TVRB* a_pVRB)
{
	// An absent list gives null silently, a malformed one gives null with a log line. The
	// required-record rule of Parse does not apply here.
	if (a_pVRB == TNULL) return TNULL;
	const auto* pList = static_cast<const KeyFrameList*>(a_pVRB->GetSymbol(SYMBOL_KEY_FRAMES));
	if (pList == TNULL) return TNULL;
	const TCHAR* szFault = KeyFrameListFault(a_pVRB, pList);
	if (szFault == TNULL) return pList;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Key-frame list refused: %s", szFault);
	return TNULL;
}

TINT AMusicData::GetNumTracks() const
{
	// Returning 0 while unloaded makes the range tests in GetTrackType and GetPan fail, which is
	// why those read the list without a null test of their own.
	return m_pKeyFrameList != TNULL ? m_pKeyFrameList->m_iNumTracks : 0;
}

AMusicData::TrackType AMusicData::GetTrackType(TINT a_iTrack) const
{
	if (a_iTrack < 0 || a_iTrack >= GetNumTracks()) return TRACK_2D;
	// With a mask of 5 (binary 101), stems 0 and 2 are 3D and stem 1 is 2D.
	return (m_pKeyFrameList->m_ui3DMask >> a_iTrack) & 1u ? TRACK_3D : TRACK_2D;
}

TFLOAT AMusicData::GetPan(TINT a_iTrack) const
{
	if (a_iTrack < 0 || a_iTrack >= GetNumTracks()) return 0.0f;
	// The array was checked for one float per stem, 3D ones included, so the index is the stem
	// number and not a count of 2D stems.
	return m_pKeyFrameList->m_pfPans.Get()[a_iTrack];
}

TBOOL AMusicData::IsSilentStart() const
{
	return m_pKeyFrameList != TNULL && m_pKeyFrameList->m_iSilentStart != 0;
}

const TCHAR* AMusicData::GetStreamName() const
{
	if (m_pKeyFrameList == TNULL) return TNULL;
	const TCHAR* szName = m_pKeyFrameList->m_szStreamName.Get();
	if (szName == TNULL || szName[0] == '\0' || T2String8::Compare(szName, NO_STREAM) == 0) return TNULL;
	return szName;
}

const TCHAR* AMusicData::GetProject() const
{
	// Unloaded data takes the same route as an empty name, so the result is never null.
	return ProjectOrDefault(m_pKeyFrameList != TNULL ? m_pKeyFrameList->m_szProject.Get() : TNULL);
}

const TCHAR* AMusicData::GetSFXProject() const
{
	return ProjectOrDefault(m_pSFXInfo != TNULL ? m_pSFXInfo->m_szProject.Get() : TNULL);
}

const TCHAR* AMusicData::GetSFXGroup() const
{
	return TextOrEmpty(m_pSFXInfo != TNULL ? m_pSFXInfo->m_szGroup.Get() : TNULL);
}

const TCHAR* AMusicData::GetSFXEventPrefix() const
{
	return TextOrEmpty(m_pSFXInfo != TNULL ? m_pSFXInfo->m_szEventPrefix.Get() : TNULL);
}

TINT AMusicData::GetNumRegularKeyFrames() const
{
	return m_pKeyFrameList != TNULL ? m_pKeyFrameList->m_iNumRegularKeyFrames : 0;
}

const AMusicData::VolumeKeyFrame* AMusicData::GetRegularKeyFrame(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetNumRegularKeyFrames()) return TNULL;
	return m_pKeyFrameList->m_pRegularKeyFrames.Get() + a_iIndex;
}

TINT AMusicData::GetNumSnapshots() const
{
	return m_pKeyFrameList != TNULL ? m_pKeyFrameList->m_iNumSnapshotKeyFrames : 0;
}

const AMusicData::SnapshotKeyFrame* AMusicData::GetSnapshot(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetNumSnapshots()) return TNULL;
	return m_pKeyFrameList->m_pSnapshotKeyFrames.Get() + a_iIndex;
}

const AMusicData::SnapshotKeyFrame* AMusicData::FindSnapshot(const TCHAR* a_szName) const
{
	if (a_szName == TNULL || a_szName[0] == '\0') return TNULL;
	// Taken as signed to match the file's order: a byte of 0xE9 counts as -23 and sorts before 'A'
	// at 65.
	const signed char cFirst = static_cast<signed char>(a_szName[0]);
	for (TINT i = 0; i < GetNumSnapshots(); i++) {
		const SnapshotKeyFrame* pSnapshot = GetSnapshot(i);
		const TCHAR* szName = pSnapshot->m_szName.Get();
		// The stop compares raw bytes although the match ignores case. Asking for "boss" (98)
		// finds a stored "Boss" (66), but asking for "Boss" ends with null at a stored "boss",
		// since 98 is greater than 66.
		if (static_cast<signed char>(szName[0]) > cFirst) return TNULL;
		if (T2String8::CompareNoCase(szName, a_szName) == 0) return pSnapshot;
	}
	return TNULL;
}

TFLOAT AMusicData::GetReferenceFadeInTime() const
{
	// A loaded list may still lack the reference frame, so both levels are tested.
	if (m_pKeyFrameList == TNULL || m_pKeyFrameList->m_pReferenceKeyFrame.Get() == TNULL) return 0.0f;
	return m_pKeyFrameList->m_pReferenceKeyFrame->m_fFadeInTime;
}

TINT AMusicData::GetNumStrings() const
{
	return m_pStringList != TNULL ? m_pStringList->m_iCount : 0;
}

const TCHAR* AMusicData::GetString(TUINT16 a_uiIndex) const
{
	// The cast turns 0x8000 into -32768 and 0xFFFF into -1, so the sign test refuses the upper
	// half of the range whatever the count.
	const TINT iIndex = static_cast<TINT16>(a_uiIndex);
	if (iIndex < 0 || iIndex >= GetNumStrings()) return TNULL;
	// Two steps: the table's address is resolved first, then the 32-bit pointer stored in the
	// chosen slot.
	return m_pStringList->m_pszStrings.Get()[iIndex].Get();
}

TINT AMusicData::GetNumLoadGroups() const
{
	return m_pLoadGroupList != TNULL ? m_pLoadGroupList->m_iCount : 0;
}

const TCHAR* AMusicData::GetLoadGroupName(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetNumLoadGroups()) return TNULL;
	// A valid position can still give null, when the stored index has no string; callers must test
	// the result.
	return GetString(m_pLoadGroupList->m_puiGroups.Get()[a_iIndex]);
}

const AMusicData::BuildingColour* AMusicData::GetBuildingColour(TINT a_iRecord) const
{
	if (m_pBuildingColourList == TNULL || a_iRecord < 0 || a_iRecord >= m_pBuildingColourList->m_iNumberOfColours)
		return TNULL;
	return m_pBuildingColourList->m_pColours.Get() + a_iRecord;
}

const AMusicData::BuildingColourEntry* AMusicData::FindBuildingColourEntry(TINT a_iRecord, TINT a_iMelody) const
{
	const BuildingColour* pColour = GetBuildingColour(a_iRecord);
	if (pColour == TNULL) return TNULL;
	for (TINT i = 0; i < pColour->m_iNumEntries; i++) {
		const BuildingColourEntry* pEntry = pColour->m_pEntries.Get() + i;
		// An entry for melody 0 hides those after it. With entries 3, 0, 5, asking for 3 gives the
		// first, but asking for 5 gives the second.
		if (pEntry->m_iMelody == a_iMelody || pEntry->m_iMelody == 0) return pEntry;
	}
	return TNULL;
}

TINT AMusicData::GetNumScoreMarkers() const
{
	return m_pScoreMarkerData != TNULL ? m_pScoreMarkerData->m_iNumValues : 0;
}

TFLOAT AMusicData::GetScoreMarker(TINT a_iMarker) const
{
	// Computed once for both the assertion and the result, so a bad marker still reads as 0 if
	// execution continues past the assertion.
	const TBOOL bInside = a_iMarker >= 0 && a_iMarker < GetNumScoreMarkers();
	TASSERT_MSG(bInside, "a_iMarkerNumber < m_pScoreMarkerData->m_iNumValues");
	return bInside ? m_pScoreMarkerData->m_pfValues.Get()[a_iMarker] : 0.0f;
}
