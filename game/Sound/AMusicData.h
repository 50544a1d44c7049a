#pragma once
// One piece of music's data file, "Data/Sound/MusicData/<name>.vrb": the stems of its stream,
// the regular key frames that map level progress to stem volumes, the named snapshot key frames,
// the music sound-effect group, the string list, the building-colour sounds, the event groups to
// load, the sync points (beats, bars, scratches, melody and chord changes) and the score markers.
// The records are used in place and never written.
//
// Reading checks every record against its container before anything is kept: each count, each
// pointer with the array it addresses, each string. A file missing "MusicData", "MusicSFXGroup"
// or "MusicStringList", or malformed anywhere, is refused as a whole with an Error line and
// leaves nothing loaded; so is one with more than MAX_TRACKS stems or fewer than two regular key
// frames, or regular key frames whose percentages do not increase. Indices into the string list
// are checked when looked up.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"

namespace Varen {
class TFile;
}

class AMusicData
{
public:
	static constexpr const TCHAR* FOLDER = "Data/Sound/MusicData/";
	static constexpr const TCHAR* EXTENSION = ".vrb";
	// The folder stream names are relative to.
	static constexpr const TCHAR* STREAM_FOLDER = "Data/Sound/EN/";
	// A stream name meaning "no stream", as is an empty one.
	static constexpr const TCHAR* NO_STREAM = "default";
	// The project of an empty project name.
	static constexpr const TCHAR* DEFAULT_PROJECT = "Plom07";

	static constexpr const TCHAR* SYMBOL_KEY_FRAMES = "MusicData";
	static constexpr const TCHAR* SYMBOL_SFX_GROUP = "MusicSFXGroup";
	static constexpr const TCHAR* SYMBOL_STRINGS = "MusicStringList";
	static constexpr const TCHAR* SYMBOL_BUILDING_COLOURS = "BuilingColourSounds";
	static constexpr const TCHAR* SYMBOL_LOAD_GROUPS = "LoadGroupList";
	static constexpr const TCHAR* SYMBOL_SYNC_POINTS = "syncpointstruct";
	static constexpr const TCHAR* SYMBOL_SCORE_MARKERS = "ScoreMarkerData";

	// Stems of one stream (AMUSICMANAGER_MAX_TRACKS).
	static constexpr TINT MAX_TRACKS = 8;
	static constexpr TINT MIN_REGULAR_KEY_FRAMES = 2;
	// Colour records of the building-colour table (SOUND_COLOUR_NUMOF).
	static constexpr TINT SOUND_COLOUR_NUMOF = 9;
	// Score markers the music uses: 0 the progress drop, 1 the conversation fallback.
	static constexpr TINT SCORE_MUSIC_NumOF = 2;
	// String indices are taken as signed 16-bit: this and above give no string.
	static constexpr TINT MAX_STRING_INDEX = 0x8000;

	enum TrackType : TINT
	{
		TRACK_2D,
		TRACK_3D,
	};

	enum SnapshotType : TINT32
	{
		// The snapshot's volumes replace the regular mix.
		SNAPSHOT_REPLACE = 0,
		// Each volume is an upper limit of the regular mix.
		SNAPSHOT_UPPER_LIMIT = 1,
		// Each volume is a lower limit of the regular mix.
		SNAPSHOT_LOWER_LIMIT = 2,
	};

	// Volumes are 0..1, one per stem; percentages 0..100.
	struct VolumeKeyFrame
	{
		Varen::TPtr32<const TFLOAT> m_pfVolumes;
		TFLOAT m_fPercentageComplete;
	};

	struct SnapshotKeyFrame
	{
		// Matched ignoring case; the file keeps snapshots sorted by the name's first byte.
		Varen::TPtr32<const TCHAR> m_szName;
		// Seconds.
		TFLOAT m_fFadeInTime;
		TFLOAT m_fFadeOutTime;
		// 1 leaves the pitch unchanged.
		TFLOAT m_fPitch;
		TINT32 m_iType;
		Varen::TPtr32<const TFLOAT> m_pfVolumes;
		TINT32 m_iReserved;
	};

	// "MusicData".
	struct KeyFrameList
	{
		TINT32 m_iNumTracks;
		// Bit i set: stem i is a 3D stem.
		TUINT32 m_ui3DMask;
		// Not 0: the music starts paused on "silent" until the first progress.
		TINT32 m_iSilentStart;
		TINT32 m_iReserved;
		// Only its fade-in time is read; may be null.
		Varen::TPtr32<const SnapshotKeyFrame> m_pReferenceKeyFrame;
		// Relative to STREAM_FOLDER; null, empty or NO_STREAM: no stream.
		Varen::TPtr32<const TCHAR> m_szStreamName;
		// ".fev" appended; null or empty: DEFAULT_PROJECT.
		Varen::TPtr32<const TCHAR> m_szProject;
		// Pan of each 2D stem, -1 (left) .. 1 (right).
		Varen::TPtr32<const TFLOAT> m_pfPans;
		// Strictly increasing in percentage.
		Varen::TPtr32<const VolumeKeyFrame> m_pRegularKeyFrames;
		Varen::TPtr32<const SnapshotKeyFrame> m_pSnapshotKeyFrames;
		TINT32 m_iNumRegularKeyFrames;
		TINT32 m_iNumSnapshotKeyFrames;
	};

	// "MusicSFXGroup"; a null string reads as empty.
	struct MusicSFXInfo
	{
		// Null or empty: DEFAULT_PROJECT.
		Varen::TPtr32<const TCHAR> m_szProject;
		// Queued for loading when not empty.
		Varen::TPtr32<const TCHAR> m_szGroup;
		// Put in front of every music sound-effect event name.
		Varen::TPtr32<const TCHAR> m_szEventPrefix;
	};

	// "MusicStringList".
	struct StringList
	{
		TINT32 m_iCount;
		Varen::TPtr32<const Varen::TPtr32<const TCHAR>> m_pszStrings;
	};

	// "LoadGroupList": string indices of the event groups loaded with the music's project.
	struct LoadGroupList
	{
		TINT32 m_iCount;
		Varen::TPtr32<const TUINT16> m_puiGroups;
	};

	struct BuildingColourEntry
	{
		// 0: any melody.
		TINT32 m_iMelody;
		TUINT16 m_uiEventName;
		TUINT16 m_uiEventGroup;
	};

	struct BuildingColour
	{
		TINT32 m_iColour;
		TINT32 m_iNumEntries;
		Varen::TPtr32<const BuildingColourEntry> m_pEntries;
	};

	// "BuilingColourSounds".
	struct BuildingColourList
	{
		// SOUND_COLOUR_NUMOF.
		TINT32 m_iNumberOfColours;
		Varen::TPtr32<const BuildingColour> m_pColours;
	};

	struct MelodyChange
	{
		TUINT32 m_uiTime;
		TINT32 m_iValue;
	};

	struct ChordChange
	{
		TUINT32 m_uiTime;
		TUINT32 m_uiChordMask;
	};

	// "syncpointstruct": times in milliseconds from the stream's start, each list increasing.
	struct SyncPoints
	{
		TINT32 m_iNumBeats;
		TINT32 m_iNumMelodyChanges;
		TINT32 m_iNumBars;
		TINT32 m_iNumScratches;
		TINT32 m_iNumChordChanges;
		Varen::TPtr32<const TUINT32> m_puiBars;
		Varen::TPtr32<const TUINT32> m_puiBeats;
		Varen::TPtr32<const TUINT32> m_puiScratches;
		Varen::TPtr32<const MelodyChange> m_pMelodyChanges;
		Varen::TPtr32<const ChordChange> m_pChordChanges;
	};

	// "ScoreMarkerData": progress percentages.
	struct ScoreMarkerData
	{
		TINT32 m_iNumValues;
		Varen::TPtr32<const TFLOAT> m_pfValues;
	};

	AMusicData();
	~AMusicData();

	AMusicData(const AMusicData&) = delete;
	AMusicData& operator=(const AMusicData&) = delete;

	// Loads FOLDER + name + EXTENSION through the file manager and reads it. False, with an
	// Error line, when the file cannot be loaded or is refused; nothing is kept then.
	TBOOL Load(const TCHAR* a_szName);
	// The same from a file the caller opened (an image in memory); the file is released in every
	// case. a_szName names the music in log lines.
	TBOOL LoadFromFile(Varen::TFile* a_pFile, const TCHAR* a_szName);
	// The container an asynchronous load fills before Parse reads it.
	Varen::TVRB& GetContainer() { return m_oVRB; }
	// Reads the loaded container; a refused one is closed. a_szName names the music in log lines.
	TBOOL Parse(const TCHAR* a_szName);
	// Closes the container; nothing is loaded afterwards.
	void Unload();
	TBOOL IsLoaded() const { return m_pKeyFrameList != TNULL; }

	// A container's sync points (the sound-marker files hold only those): null when absent, and
	// null with an Error line when malformed.
	static const SyncPoints* ReadSyncPoints(const Varen::TVRB* a_pVRB);
	// A container's key-frame list, checked as Parse checks it: null when absent or refused.
	static const KeyFrameList* ReadKeyFrameList(const Varen::TVRB* a_pVRB);

	// Every record below is null, and every count 0, while nothing is loaded.
	const KeyFrameList* GetKeyFrameList() const { return m_pKeyFrameList; }
	const MusicSFXInfo* GetSFXInfo() const { return m_pSFXInfo; }
	const StringList* GetStringList() const { return m_pStringList; }
	// The optional records: null when the file has none.
	const BuildingColourList* GetBuildingColourList() const { return m_pBuildingColourList; }
	const LoadGroupList* GetLoadGroupList() const { return m_pLoadGroupList; }
	const SyncPoints* GetSyncPoints() const { return m_pSyncPoints; }
	const ScoreMarkerData* GetScoreMarkerData() const { return m_pScoreMarkerData; }

	// Stems.
	TINT GetNumTracks() const;
	// TRACK_2D for a stem outside the stream.
	TrackType GetTrackType(TINT a_iTrack) const;
	// 0 for a stem outside the stream.
	TFLOAT GetPan(TINT a_iTrack) const;
	TBOOL IsSilentStart() const;

	// Null for no stream (none loaded, null, empty or NO_STREAM).
	const TCHAR* GetStreamName() const;
	// DEFAULT_PROJECT for an empty name.
	const TCHAR* GetProject() const;
	const TCHAR* GetSFXProject() const;
	// "" for none.
	const TCHAR* GetSFXGroup() const;
	const TCHAR* GetSFXEventPrefix() const;

	TINT GetNumRegularKeyFrames() const;
	// Null outside the list.
	const VolumeKeyFrame* GetRegularKeyFrame(TINT a_iIndex) const;
	TINT GetNumSnapshots() const;
	const SnapshotKeyFrame* GetSnapshot(TINT a_iIndex) const;
	// Walks the snapshots in file order and stops with null at the first whose name's first byte
	// (signed) is greater than a_szName's; the first whose name equals a_szName ignoring case.
	// Null for a null or empty name.
	const SnapshotKeyFrame* FindSnapshot(const TCHAR* a_szName) const;
	// The reference key frame's fade-in time in seconds, 0 without one.
	TFLOAT GetReferenceFadeInTime() const;

	TINT GetNumStrings() const;
	// Null for an index at or above the count, or of MAX_STRING_INDEX or more.
	const TCHAR* GetString(TUINT16 a_uiIndex) const;

	TINT GetNumLoadGroups() const;
	// The group's name; null outside the list or for an index that gives no string.
	const TCHAR* GetLoadGroupName(TINT a_iIndex) const;

	// A colour record 0..SOUND_COLOUR_NUMOF-1; null without the table or outside it.
	const BuildingColour* GetBuildingColour(TINT a_iRecord) const;
	// The record's first entry whose melody equals a_iMelody or is 0; null when none.
	const BuildingColourEntry* FindBuildingColourEntry(TINT a_iRecord, TINT a_iMelody) const;

	TINT GetNumScoreMarkers() const;
	// The marker's percentage; 0, reported, for a marker outside the list.
	TFLOAT GetScoreMarker(TINT a_iMarker) const;

private:
	const KeyFrameList* m_pKeyFrameList;
	const MusicSFXInfo* m_pSFXInfo;
	const StringList* m_pStringList;
	const BuildingColourList* m_pBuildingColourList;
	const LoadGroupList* m_pLoadGroupList;
	const SyncPoints* m_pSyncPoints;
	const ScoreMarkerData* m_pScoreMarkerData;
	Varen::TVRB m_oVRB;
};

static_assert(sizeof(AMusicData::VolumeKeyFrame) == 8);
static_assert(sizeof(AMusicData::SnapshotKeyFrame) == 28);
static_assert(offsetof(AMusicData::SnapshotKeyFrame, m_iType) == 16);
static_assert(offsetof(AMusicData::SnapshotKeyFrame, m_pfVolumes) == 20);
static_assert(sizeof(AMusicData::KeyFrameList) == 48);
static_assert(offsetof(AMusicData::KeyFrameList, m_pReferenceKeyFrame) == 16);
static_assert(offsetof(AMusicData::KeyFrameList, m_szStreamName) == 20);
static_assert(offsetof(AMusicData::KeyFrameList, m_pfPans) == 28);
static_assert(offsetof(AMusicData::KeyFrameList, m_pRegularKeyFrames) == 32);
static_assert(offsetof(AMusicData::KeyFrameList, m_iNumRegularKeyFrames) == 40);
static_assert(sizeof(AMusicData::MusicSFXInfo) == 12);
static_assert(sizeof(AMusicData::StringList) == 8);
static_assert(sizeof(AMusicData::LoadGroupList) == 8);
static_assert(sizeof(AMusicData::BuildingColourEntry) == 8);
static_assert(offsetof(AMusicData::BuildingColourEntry, m_uiEventGroup) == 6);
static_assert(sizeof(AMusicData::BuildingColour) == 12);
static_assert(sizeof(AMusicData::BuildingColourList) == 8);
static_assert(sizeof(AMusicData::MelodyChange) == 8);
static_assert(sizeof(AMusicData::ChordChange) == 8);
static_assert(sizeof(AMusicData::SyncPoints) == 40);
static_assert(offsetof(AMusicData::SyncPoints, m_puiBars) == 20);
static_assert(offsetof(AMusicData::SyncPoints, m_pChordChanges) == 36);
static_assert(sizeof(AMusicData::ScoreMarkerData) == 8);
