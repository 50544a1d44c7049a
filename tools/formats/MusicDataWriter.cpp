/*
 * Turns a music description into a record image of up to seven records, each entered under its own
 * symbol, and builds whole files from it, including a set of deliberately damaged ones.
 * WriteMusicData calls one writer per enabled record. A writer lays down its fixed-size part
 * first, appends arrays and texts behind it, patches the pointers to them and returns the record's
 * offset. The offsets collected on the way tell the damage table which fields to overwrite. Texts
 * and 16-bit lists are padded to four bytes, so that the words after them stay aligned.
 */
#include "tools/formats/MusicDataWriter.h"

#include <cmath>

namespace VarenFormats {

namespace {

// The offset is that of the first character, taken before the padding; the padding lets the next
// append start on a word boundary.
uint32_t AppendAlignedText(RecordImage& a_rImage, const std::string& a_strText)
{
	const uint32_t uiOffset = a_rImage.AppendText(a_strText);
	a_rImage.Align(4);
	return uiOffset;
}

// A float array; a null pointer for an empty one.
uint32_t AppendFloatArray(RecordImage& a_rImage, const std::vector<float>& a_rvecValues)
{
	if (a_rvecValues.empty()) return RecordImage::NULL_TARGET;
	return a_rImage.AppendFloats(a_rvecValues.data(), a_rvecValues.size());
}

// An empty list appends nothing and gives the null target; without that check its pointer would
// name whatever bytes happen to be appended next.
uint32_t AppendWords(RecordImage& a_rImage, const std::vector<uint32_t>& a_rvecWords)
{
	if (a_rvecWords.empty()) return RecordImage::NULL_TARGET;
	return a_rImage.Append(a_rvecWords.data(), a_rvecWords.size() * 4);
}

// Each value takes eight bytes, time then value, so entry i lies at the returned offset + 8 * i.
// An empty list gives the null target.
uint32_t AppendTimedValues(RecordImage& a_rImage, const std::vector<MusicDataTimedValue>& a_rvecValues)
{
	if (a_rvecValues.empty()) return RecordImage::NULL_TARGET;
	// Taken before the loop, because every value moves the image's end on by eight bytes.
	const uint32_t uiOffset = a_rImage.Size();
	for (const MusicDataTimedValue& rValue : a_rvecValues) {
		a_rImage.AppendWord(rValue.m_uiTime);
		a_rImage.AppendWord(rValue.m_uiValue);
	}
	return uiOffset;
}

// The snapshot record's volumes and name follow it at the end of the image.
void WriteSnapshot(RecordImage& a_rImage, uint32_t a_uiRecord, const MusicDataSnapshot& a_rSnapshot)
{
	// The record must already be reserved, since these writes fill it in place while the volumes
	// and the name extend the image. Word 0 is the name pointer; it is patched last, so the
	// volumes lie before the name.
	a_rImage.PatchFloat(a_uiRecord + 4, a_rSnapshot.m_fFadeIn);
	a_rImage.PatchFloat(a_uiRecord + 8, a_rSnapshot.m_fFadeOut);
	a_rImage.PatchFloat(a_uiRecord + 12, a_rSnapshot.m_fPitch);
	a_rImage.PatchWord(a_uiRecord + 16, uint32_t(a_rSnapshot.m_iType));
	a_rImage.PatchPointer(a_uiRecord + 20, AppendFloatArray(a_rImage, a_rSnapshot.m_vecVolumes));
	a_rImage.PatchPointer(a_uiRecord, AppendAlignedText(a_rImage, a_rSnapshot.m_strName));
}

// Reserves 48 zeroed bytes, then fills them in; the order of the appends only decides where the
// texts and tables land. The offsets of the two key frame tables also go into a_rOffsets, and an
// empty list leaves its offset there untouched and its pointer word zero.
uint32_t WriteKeyFrameList(RecordImage& a_rImage, const MusicDataSpec& a_rSpec, MusicDataOffsets& a_rOffsets)
{
	const uint32_t uiRecord = a_rImage.AppendZeros(48);
	a_rImage.PatchWord(uiRecord + MUSICDATA_TRACKS, uint32_t(a_rSpec.m_iNumTracks));
	a_rImage.PatchWord(uiRecord + 4, a_rSpec.m_ui3DMask);
	a_rImage.PatchWord(uiRecord + 8, uint32_t(a_rSpec.m_iSilentStart));
	a_rImage.PatchWord(uiRecord + MUSICDATA_NUM_REGULAR, uint32_t(a_rSpec.m_vecRegular.size()));
	a_rImage.PatchWord(uiRecord + MUSICDATA_NUM_SNAPSHOTS, uint32_t(a_rSpec.m_vecSnapshots.size()));
	a_rImage.PatchPointer(uiRecord + MUSICDATA_STREAM, AppendAlignedText(a_rImage, a_rSpec.m_strStream));
	a_rImage.PatchPointer(uiRecord + 24, AppendAlignedText(a_rImage, a_rSpec.m_strProject));
	a_rImage.PatchPointer(uiRecord + 28, AppendFloatArray(a_rImage, a_rSpec.m_vecPans));

	if (!a_rSpec.m_vecRegular.empty()) {
		// The whole table is reserved before any volumes are appended, which keeps the eight-byte
		// key frames contiguous. With the table at 96, key frame 1 is at 104: its volume pointer
		// there and its percentage at 108.
		a_rOffsets.m_uiRegularKeyFrames = a_rImage.AppendZeros(8 * a_rSpec.m_vecRegular.size());
		a_rImage.PatchPointer(uiRecord + MUSICDATA_REGULAR, a_rOffsets.m_uiRegularKeyFrames);
	}
	for (size_t i = 0; i < a_rSpec.m_vecRegular.size(); i++) {
		const uint32_t uiKeyFrame = a_rOffsets.m_uiRegularKeyFrames + uint32_t(8 * i);
		a_rImage.PatchFloat(uiKeyFrame + 4, a_rSpec.m_vecRegular[i].m_fPercentage);
		a_rImage.PatchPointer(uiKeyFrame, AppendFloatArray(a_rImage, a_rSpec.m_vecRegular[i].m_vecVolumes));
	}

	if (!a_rSpec.m_vecSnapshots.empty()) {
		// Reserved in one piece for the same reason: WriteSnapshot appends volumes and a name for
		// each record, which would otherwise come between the records.
		a_rOffsets.m_uiSnapshotKeyFrames = a_rImage.AppendZeros(MUSICDATA_SNAPSHOT_SIZE * a_rSpec.m_vecSnapshots.size());
		a_rImage.PatchPointer(uiRecord + MUSICDATA_SNAPSHOTS, a_rOffsets.m_uiSnapshotKeyFrames);
	}
	for (size_t i = 0; i < a_rSpec.m_vecSnapshots.size(); i++)
		WriteSnapshot(a_rImage, a_rOffsets.m_uiSnapshotKeyFrames + uint32_t(MUSICDATA_SNAPSHOT_SIZE * i), a_rSpec.m_vecSnapshots[i]);

	// The reference key frame has a snapshot's layout but stands outside the snapshot table and is
	// not included in its count; the pointer at + 16 leads to it, and that word stays zero when
	// the flag is off. Fields not set here keep the defaults of MusicDataSnapshot.
	if (a_rSpec.m_bReferenceKeyFrame) {
		MusicDataSnapshot oReference;
		oReference.m_strName = "reference";
		oReference.m_fFadeIn = a_rSpec.m_fReferenceFadeIn;
		const uint32_t uiReference = a_rImage.AppendZeros(MUSICDATA_SNAPSHOT_SIZE);
		WriteSnapshot(a_rImage, uiReference, oReference);
		a_rImage.PatchPointer(uiRecord + 16, uiReference);
	}
	return uiRecord;
}

// Three pointers, to the project, group and prefix texts in that order. An empty string is still
// appended and pointed to, unlike an empty array, which gets a null pointer.
uint32_t WriteSFXGroup(RecordImage& a_rImage, const MusicDataSpec& a_rSpec)
{
	const uint32_t uiRecord = a_rImage.AppendZeros(12);
	a_rImage.PatchPointer(uiRecord, AppendAlignedText(a_rImage, a_rSpec.m_strSFXProject));
	a_rImage.PatchPointer(uiRecord + 4, AppendAlignedText(a_rImage, a_rSpec.m_strSFXGroup));
	a_rImage.PatchPointer(uiRecord + 8, AppendAlignedText(a_rImage, a_rSpec.m_strSFXPrefix));
	return uiRecord;
}

// Two levels of pointers: a count and a table pointer, then the table with one pointer per string,
// then the texts. An empty list ends after the first two words, with count 0, a null pointer and
// m_uiStringTable left as it was.
uint32_t WriteStringList(RecordImage& a_rImage, const MusicDataSpec& a_rSpec, MusicDataOffsets& a_rOffsets)
{
	const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecStrings.size()));
	const uint32_t uiTablePointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	if (a_rSpec.m_vecStrings.empty()) return uiRecord;
	// The table has to be complete before the first text goes in, or the texts would split it.
	// With the table at 200, the pointer of string 2 is at 208.
	a_rOffsets.m_uiStringTable = a_rImage.AppendZeros(4 * a_rSpec.m_vecStrings.size());
	a_rImage.PatchPointer(uiTablePointer, a_rOffsets.m_uiStringTable);
	for (size_t i = 0; i < a_rSpec.m_vecStrings.size(); i++)
		a_rImage.PatchPointer(a_rOffsets.m_uiStringTable + uint32_t(4 * i), AppendAlignedText(a_rImage, a_rSpec.m_vecStrings[i]));
	return uiRecord;
}

// The count is in groups, but each group is 16 bits wide, so the data takes twice the count in
// bytes.
uint32_t WriteLoadGroups(RecordImage& a_rImage, const MusicDataSpec& a_rSpec)
{
	const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecLoadGroups.size()));
	const uint32_t uiPointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	if (!a_rSpec.m_vecLoadGroups.empty())
		a_rImage.PatchPointer(uiPointer, a_rImage.Append(a_rSpec.m_vecLoadGroups.data(), 2 * a_rSpec.m_vecLoadGroups.size()));
	// An odd number of groups ends in the middle of a word. The single group of the basic
	// description takes two bytes and needs two more of padding before the next record can start.
	a_rImage.Align(4);
	return uiRecord;
}

// Three levels: a count and pointer, then twelve-byte colour records (colour, entry count, entry
// pointer), then each colour's eight-byte entries. All colour records are reserved first, so that
// they can be indexed by 12 * i while the entries collect behind them.
uint32_t WriteBuildingColours(RecordImage& a_rImage, const MusicDataSpec& a_rSpec, MusicDataOffsets& a_rOffsets)
{
	const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecColours.size()));
	const uint32_t uiPointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	if (a_rSpec.m_vecColours.empty()) return uiRecord;
	a_rOffsets.m_uiColourRecords = a_rImage.AppendZeros(12 * a_rSpec.m_vecColours.size());
	a_rImage.PatchPointer(uiPointer, a_rOffsets.m_uiColourRecords);
	for (size_t i = 0; i < a_rSpec.m_vecColours.size(); i++) {
		const MusicDataColour& rColour = a_rSpec.m_vecColours[i];
		const uint32_t uiColour = a_rOffsets.m_uiColourRecords + uint32_t(12 * i);
		a_rImage.PatchWord(uiColour, uint32_t(rColour.m_iColour));
		a_rImage.PatchWord(uiColour + 4, uint32_t(rColour.m_vecEntries.size()));
		// A colour without entries keeps count 0 and the zero pointer word from the reservation.
		if (rColour.m_vecEntries.empty()) continue;
		// Names the current end of the image, where the loop below puts the first entry, so
		// nothing may be appended between the two.
		a_rImage.PatchPointer(uiColour + 8, a_rImage.Size());
		for (const MusicDataColourEntry& rEntry : rColour.m_vecEntries) {
			a_rImage.AppendWord(uint32_t(rEntry.m_iMelody));
			// The name takes the low half of the word and the group the high half: name 2 in group
			// 1 gives 0x00010002.
			a_rImage.AppendWord(uint32_t(rEntry.m_uiEventName) | uint32_t(rEntry.m_uiEventGroup) << 16);
		}
	}
	return uiRecord;
}

// Five counts, then five pointers, 40 bytes in all. The two halves are ordered differently: the
// counts start with beats and melody changes, the pointers with bars, so a count's position does
// not tell where its pointer is.
uint32_t WriteSyncPoints(RecordImage& a_rImage, const MusicDataSpec& a_rSpec)
{
	const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecBeats.size()));
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecMelodyChanges.size()));
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecBars.size()));
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecScratches.size()));
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecChordChanges.size()));
	// Room for the five pointers, reserved before the first array is appended so that the arrays
	// fall behind the record.
	a_rImage.AppendZeros(20);
	a_rImage.PatchPointer(uiRecord + 20, AppendWords(a_rImage, a_rSpec.m_vecBars));
	a_rImage.PatchPointer(uiRecord + MUSICDATA_SYNC_BEATS, AppendWords(a_rImage, a_rSpec.m_vecBeats));
	a_rImage.PatchPointer(uiRecord + 28, AppendWords(a_rImage, a_rSpec.m_vecScratches));
	a_rImage.PatchPointer(uiRecord + 32, AppendTimedValues(a_rImage, a_rSpec.m_vecMelodyChanges));
	a_rImage.PatchPointer(uiRecord + 36, AppendTimedValues(a_rImage, a_rSpec.m_vecChordChanges));
	return uiRecord;
}

// A count and a pointer, eight bytes, then the floats. No check for an empty list is needed here,
// as AppendFloatArray then gives the null target.
uint32_t WriteScoreMarkers(RecordImage& a_rImage, const MusicDataSpec& a_rSpec)
{
	const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecScoreMarkers.size()));
	const uint32_t uiPointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.PatchPointer(uiPointer, AppendFloatArray(a_rImage, a_rSpec.m_vecScoreMarkers));
	return uiRecord;
}

} // namespace

// Writes the enabled records in a fixed order, each followed by its own data. The returned value
// is the key frame list's offset; when that record is disabled, it is the default of
// MusicDataOffsets, as are the offsets of other skipped records.
uint32_t WriteMusicData(RecordImage& a_rImage, const MusicDataSpec& a_rSpec, MusicDataOffsets* a_pOffsets)
{
	MusicDataOffsets oOffsets;
	a_rImage.Align(16);
	if (a_rSpec.m_bKeyFrameSymbol) {
		// The writer fills in the table offsets through the reference while the record's own
		// offset comes back as the result, so both end up in the same structure.
		oOffsets.m_uiKeyFrameList = WriteKeyFrameList(a_rImage, a_rSpec, oOffsets);
		a_rImage.Symbol("MusicData", oOffsets.m_uiKeyFrameList);
	}
	if (a_rSpec.m_bSFXGroupSymbol) {
		oOffsets.m_uiSFXGroup = WriteSFXGroup(a_rImage, a_rSpec);
		a_rImage.Symbol("MusicSFXGroup", oOffsets.m_uiSFXGroup);
	}
	if (a_rSpec.m_bStringListSymbol) {
		oOffsets.m_uiStringList = WriteStringList(a_rImage, a_rSpec, oOffsets);
		a_rImage.Symbol("MusicStringList", oOffsets.m_uiStringList);
	}
	if (a_rSpec.m_bLoadGroups) {
		oOffsets.m_uiLoadGroups = WriteLoadGroups(a_rImage, a_rSpec);
		a_rImage.Symbol("LoadGroupList", oOffsets.m_uiLoadGroups);
	}
	if (a_rSpec.m_bBuildingColours) {
		oOffsets.m_uiBuildingColours = WriteBuildingColours(a_rImage, a_rSpec, oOffsets);
		a_rImage.Symbol("BuilingColourSounds", oOffsets.m_uiBuildingColours);
	}
	if (a_rSpec.m_bSyncPoints) {
		oOffsets.m_uiSyncPoints = WriteSyncPoints(a_rImage, a_rSpec);
		a_rImage.Symbol("syncpointstruct", oOffsets.m_uiSyncPoints);
	}
	if (a_rSpec.m_bScoreMarkers) {
		oOffsets.m_uiScoreMarkers = WriteScoreMarkers(a_rImage, a_rSpec);
		a_rImage.Symbol("ScoreMarkerData", oOffsets.m_uiScoreMarkers);
	}
	// Callers that need only the image may pass null.
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiKeyFrameList;
}

std::vector<uint8_t> MakeMusicDataFile(const MusicDataSpec& a_rSpec)
{
	RecordImage oImage;
	WriteMusicData(oImage, a_rSpec);
	return oImage.ToVRB();
}

// Makes a small description whose parts agree with each other: every volume list and the pans have
// one value per stem. The stem count must not be negative, as it becomes a vector size. Flags and
// texts not set here keep the defaults of MusicDataSpec.
MusicDataSpec MakeBasicMusicDataSpec(int32_t a_iNumTracks, uint32_t a_uiLengthMs, uint32_t a_uiBeatMs)
{
	constexpr int32_t BEATS_PER_BAR = 4;
	constexpr int32_t NUM_COLOURS = 9;
	const size_t uiTracks = size_t(a_iNumTracks);
	MusicDataSpec oSpec;
	oSpec.m_iNumTracks = a_iNumTracks;
	oSpec.m_vecPans.assign(uiTracks, 0.0f);
	// The first stem plays from the start; the others come in with progress.
	MusicDataKeyFrame oStart{0.0f, std::vector<float>(uiTracks, 0.0f)};
	// With zero stems there is no first volume to set.
	if (!oStart.m_vecVolumes.empty()) oStart.m_vecVolumes[0] = 1.0f;
	// Two key frames, at 0 and 100 percent, in increasing order; the second has all stems at full
	// volume.
	oSpec.m_vecRegular = {oStart, {100.0f, std::vector<float>(uiTracks, 1.0f)}};
	// Sorted by the first byte of the name.
	oSpec.m_vecSnapshots = {
	    {"gallery", 0.5f, 0.5f, 1.0f, 0, std::vector<float>(uiTracks, 0.5f)},
	    {"inked", 0.25f, 1.0f, 0.9f, 1, std::vector<float>(uiTracks, 0.3f)},
	    {"silent", 0.0f, 1.0f, 1.0f, 0, std::vector<float>(uiTracks, 0.0f)},
	    {"vistacam", 1.0f, 1.0f, 1.0f, 2, std::vector<float>(uiTracks, 0.6f)},
	};
	oSpec.m_strSFXGroup = "music_sfx";
	oSpec.m_strSFXPrefix = "mus_";
	oSpec.m_vecStrings = {"music_sfx", "colour_note", "colour_chord"};
	oSpec.m_vecLoadGroups = {0};
	// Colours are numbered from 1 to 9, each with the same two entries.
	for (int32_t i = 0; i < NUM_COLOURS; i++)
		oSpec.m_vecColours.push_back({i + 1, {{0, 1, 0}, {2, 2, 0}}});
	// A beat length of zero gives no beats, where the loop would otherwise never advance. For 4000
	// ms and 500 ms there are eight beats, 0 to 3500, and bars at beats 0 and 4, that is at 0 and
	// 2000. A beat exactly at the end is left out.
	for (uint32_t uiTime = 0, i = 0; a_uiBeatMs != 0 && uiTime < a_uiLengthMs; uiTime += a_uiBeatMs, i++) {
		oSpec.m_vecBeats.push_back(uiTime);
		if (i % BEATS_PER_BAR == 0) oSpec.m_vecBars.push_back(uiTime);
	}
	oSpec.m_vecMelodyChanges = {{0, 1}, {a_uiLengthMs / 2, 2}};
	oSpec.m_vecChordChanges = {{0, 0x1u}};
	oSpec.m_vecScoreMarkers = {25.0f, 50.0f};
	return oSpec;
}

namespace {

// A count that the data cannot hold: even at two bytes an entry, 65536 entries need 131072 bytes,
// far more than the basic description takes up.
constexpr uint32_t MALFORMED_BEYOND = 0x10000;

// One way to spoil the basic file. Either function may be null, and MakeMalformedMusicData then
// skips that stage.
struct MusicDataDamage
{
	const char* m_szName;
	// Changes the description before writing.
	void (*m_fnSpec)(MusicDataSpec&);
	// Changes the written image.
	void (*m_fnImage)(RecordImage&, const MusicDataOffsets&);
};

// The field points at the image's end: the farthest place a container lets a pointer name.
void PointPast(RecordImage& a_rImage, uint32_t a_uiField)
{
	// The end is read at the time of the call, so this belongs after the last append; data added
	// later would give the pointer something to name.
	a_rImage.PatchPointer(a_uiField, a_rImage.Size());
}

// Replaces just the parts whose sizes follow the stem count, so that with nine stems the pans and
// volumes still agree with it and the count itself is the only thing unusual. The length and beat
// passed here do not affect the parts copied.
void SetStems(MusicDataSpec& a_rSpec, int32_t a_iNumTracks)
{
	const MusicDataSpec oSpec = MakeBasicMusicDataSpec(a_iNumTracks, 4000, 500);
	a_rSpec.m_iNumTracks = a_iNumTracks;
	a_rSpec.m_vecPans = oSpec.m_vecPans;
	a_rSpec.m_vecRegular = oSpec.m_vecRegular;
	a_rSpec.m_vecSnapshots = oSpec.m_vecSnapshots;
}

// Each entry uses one of the two stages. Damage that a description can express is made before
// writing; wrong counts, pointers and a cut end are patched in afterwards. The entries lean on the
// basic description: index 1 needs its second regular key frame, and eight colours are one fewer
// than its nine. Cutting at + 12 keeps the score markers' eight-byte head and one of the two
// floats, which works because that record is written last.
const MusicDataDamage s_aMusicDataDamage[] = {
    {"no MusicData", [](MusicDataSpec& s) { s.m_bKeyFrameSymbol = false; }, nullptr},
    {"no MusicSFXGroup", [](MusicDataSpec& s) { s.m_bSFXGroupSymbol = false; }, nullptr},
    {"no MusicStringList", [](MusicDataSpec& s) { s.m_bStringListSymbol = false; }, nullptr},
    {"nine stems", [](MusicDataSpec& s) { SetStems(s, 9); }, nullptr},
    {"negative stems", nullptr, [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiKeyFrameList, 0xFFFFFFFFu); }},
    {"one regular key frame", [](MusicDataSpec& s) { s.m_vecRegular.resize(1); }, nullptr},
    {"regular key frames not increasing", [](MusicDataSpec& s) { s.m_vecRegular[1].m_fPercentage = 0.0f; }, nullptr},
    {"a key frame short of volumes", [](MusicDataSpec& s) { s.m_vecRegular[1].m_vecVolumes.clear(); }, nullptr},
    {"regular count past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiKeyFrameList + MUSICDATA_NUM_REGULAR, MALFORMED_BEYOND); }},
    {"snapshot count past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiKeyFrameList + MUSICDATA_NUM_SNAPSHOTS, MALFORMED_BEYOND); }},
    {"negative snapshot count",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiKeyFrameList + MUSICDATA_NUM_SNAPSHOTS, 0xFFFFFFFFu); }},
    {"snapshot without a name",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchPointer(o.m_uiSnapshotKeyFrames, RecordImage::NULL_TARGET); }},
    {"stream name past the file", nullptr, [](RecordImage& i, const MusicDataOffsets& o) { PointPast(i, o.m_uiKeyFrameList + MUSICDATA_STREAM); }},
    {"stream name leaving its folder", [](MusicDataSpec& s) { s.m_strStream = "../../outside.ogg"; }, nullptr},
    {"project leaving its folder", [](MusicDataSpec& s) { s.m_strProject = "/Plom07"; }, nullptr},
    {"string count past the table",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiStringList, MALFORMED_BEYOND); }},
    {"string past the file", nullptr, [](RecordImage& i, const MusicDataOffsets& o) { PointPast(i, o.m_uiStringTable); }},
    {"eight building colours", [](MusicDataSpec& s) { s.m_vecColours.resize(8); }, nullptr},
    {"building colour entries past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiColourRecords + 4, MALFORMED_BEYOND); }},
    {"load-group count past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiLoadGroups, MALFORMED_BEYOND); }},
    {"beat count past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiSyncPoints + MUSICDATA_SYNC_NUM_BEATS, MALFORMED_BEYOND); }},
    {"negative chord count",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiSyncPoints + MUSICDATA_SYNC_NUM_CHORDS, 0xFFFFFFFFu); }},
    {"beats past the file", nullptr, [](RecordImage& i, const MusicDataOffsets& o) { PointPast(i, o.m_uiSyncPoints + MUSICDATA_SYNC_BEATS); }},
    {"score marker count past the file",
     nullptr,
     [](RecordImage& i, const MusicDataOffsets& o) { i.PatchWord(o.m_uiScoreMarkers, MALFORMED_BEYOND); }},
    {"score markers cut short", nullptr, [](RecordImage& i, const MusicDataOffsets& o) { i.Truncate(o.m_uiScoreMarkers + 12); }},
    {"a score marker not a number", [](MusicDataSpec& s) { s.m_vecScoreMarkers[0] = std::nanf(""); }, nullptr},
};

} // namespace

// Starts each variant from a fresh description and image, so damage does not carry over from one
// to the next.
std::vector<MusicDataVariant> MakeMalformedMusicData()
{
	std::vector<MusicDataVariant> vecVariants;
	for (const MusicDataDamage& rDamage : s_aMusicDataDamage) {
		MusicDataSpec oSpec = MakeBasicMusicDataSpec(4, 4000, 500);
		if (rDamage.m_fnSpec != nullptr) rDamage.m_fnSpec(oSpec);
		RecordImage oImage;
		MusicDataOffsets oOffsets;
		// The description has to be changed before this call and the image after it, since the
		// field offsets are known only once the records are written.
		WriteMusicData(oImage, oSpec, &oOffsets);
		if (rDamage.m_fnImage != nullptr) rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
