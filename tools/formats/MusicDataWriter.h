#pragma once
// Writes a piece of music's data file ("Data/Sound/MusicData/<name>.vrb") as one record image.
// Little-endian; counts int32; times uint32 milliseconds; volumes, pans, percentages, fade
// times and pitch float; pointers are 32-bit words the container relocates; strings 8-bit,
// zero-terminated. Records, each named by its symbol:
//   "MusicData" (48): stems, 3D mask, silent start, 0, reference snapshot key frame, stream
//       name, project, pans[stems], regular key frames, snapshot key frames, their two counts
//   VolumeKeyFrame (8): volumes[stems], percentage complete
//   SnapshotKeyFrame (28): name, fade-in, fade-out, pitch, type (0 replace, 1 upper limit,
//       2 lower limit), volumes[stems], 0
//   "MusicSFXGroup" (12): project, event group, event-name prefix
//   "MusicStringList" (8): count, strings[count]
//   "LoadGroupList" (8): count, uint16 string indices[count]
//   "BuilingColourSounds" (8): 9, colours[9] of (colour, entry count, entries[count]), an
//       entry (8) being melody, uint16 event-name index, uint16 event-group index
//   "syncpointstruct" (40): beats, melody changes, bars, scratches, chord changes (counts),
//       then bars[], beats[], scratches[], {time, value}[], {time, chord mask}[]
//   "ScoreMarkerData" (8): count, percentages[count]
// Snapshot key frames are written in the order given: the reader's search assumes them sorted
// by the first byte of their names.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct MusicDataKeyFrame
{
	float m_fPercentage = 0.0f;
	std::vector<float> m_vecVolumes;
};

struct MusicDataSnapshot
{
	std::string m_strName;
	float m_fFadeIn = 1.0f;
	float m_fFadeOut = 1.0f;
	float m_fPitch = 1.0f;
	int32_t m_iType = 0;
	std::vector<float> m_vecVolumes;
};

struct MusicDataColourEntry
{
	int32_t m_iMelody = 0;
	uint16_t m_uiEventName = 0;
	uint16_t m_uiEventGroup = 0;
};

struct MusicDataColour
{
	int32_t m_iColour = 0;
	std::vector<MusicDataColourEntry> m_vecEntries;
};

struct MusicDataTimedValue
{
	uint32_t m_uiTime = 0;
	uint32_t m_uiValue = 0;
};

struct MusicDataSpec
{
	// Stems as stored; the volume and pan lists are written as given.
	int32_t m_iNumTracks = 4;
	uint32_t m_ui3DMask = 0;
	int32_t m_iSilentStart = 0;
	std::string m_strStream = "default";
	std::string m_strProject;
	std::vector<float> m_vecPans;
	// The reference key frame is a snapshot key frame of its own, not in the list.
	bool m_bReferenceKeyFrame = true;
	float m_fReferenceFadeIn = 2.0f;
	std::vector<MusicDataKeyFrame> m_vecRegular;
	std::vector<MusicDataSnapshot> m_vecSnapshots;

	std::string m_strSFXProject;
	std::string m_strSFXGroup;
	std::string m_strSFXPrefix;
	std::vector<std::string> m_vecStrings;

	// Which symbols are named; a record whose symbol is left out is not written.
	bool m_bKeyFrameSymbol = true;
	bool m_bSFXGroupSymbol = true;
	bool m_bStringListSymbol = true;
	bool m_bBuildingColours = true;
	bool m_bLoadGroups = true;
	bool m_bSyncPoints = true;
	bool m_bScoreMarkers = true;

	std::vector<MusicDataColour> m_vecColours;
	std::vector<uint16_t> m_vecLoadGroups;
	std::vector<uint32_t> m_vecBeats;
	std::vector<uint32_t> m_vecBars;
	std::vector<uint32_t> m_vecScratches;
	std::vector<MusicDataTimedValue> m_vecMelodyChanges;
	std::vector<MusicDataTimedValue> m_vecChordChanges;
	std::vector<float> m_vecScoreMarkers;
};

// Offsets of the records written, for tests that damage them; NOT_WRITTEN for a record left out.
struct MusicDataOffsets
{
	static constexpr uint32_t NOT_WRITTEN = 0xFFFFFFFFu;
	uint32_t m_uiKeyFrameList = NOT_WRITTEN;
	uint32_t m_uiSFXGroup = NOT_WRITTEN;
	uint32_t m_uiStringList = NOT_WRITTEN;
	uint32_t m_uiStringTable = NOT_WRITTEN;
	uint32_t m_uiRegularKeyFrames = NOT_WRITTEN;
	uint32_t m_uiSnapshotKeyFrames = NOT_WRITTEN;
	uint32_t m_uiBuildingColours = NOT_WRITTEN;
	uint32_t m_uiColourRecords = NOT_WRITTEN;
	uint32_t m_uiLoadGroups = NOT_WRITTEN;
	uint32_t m_uiSyncPoints = NOT_WRITTEN;
	uint32_t m_uiScoreMarkers = NOT_WRITTEN;
};

// Byte offsets of fields inside the records, for damaging them.
enum : uint32_t
{
	MUSICDATA_TRACKS = 0,
	MUSICDATA_STREAM = 20,
	MUSICDATA_REGULAR = 32,
	MUSICDATA_SNAPSHOTS = 36,
	MUSICDATA_NUM_REGULAR = 40,
	MUSICDATA_NUM_SNAPSHOTS = 44,
	MUSICDATA_SNAPSHOT_SIZE = 28,
	MUSICDATA_SYNC_NUM_BEATS = 0,
	MUSICDATA_SYNC_NUM_CHORDS = 16,
	MUSICDATA_SYNC_BEATS = 24,
};

uint32_t WriteMusicData(RecordImage& a_rImage, const MusicDataSpec& a_rSpec, MusicDataOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakeMusicDataFile(const MusicDataSpec& a_rSpec);

// A small whole piece: a_iNumTracks stems, key frames at 0 % and 100 %, the snapshots
// "gallery", "inked", "silent" and "vistacam", strings, nine building colours, one load group,
// a beat every a_uiBeatMs and a bar every fourth beat over a_uiLengthMs, two score markers.
MusicDataSpec MakeBasicMusicDataSpec(int32_t a_iNumTracks, uint32_t a_uiLengthMs, uint32_t a_uiBeatMs);

struct MusicDataVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

// Files the reader must refuse, each a copy of the basic piece with one fault.
std::vector<MusicDataVariant> MakeMalformedMusicData();

} // namespace VarenFormats
