/*
 * Serialises a level's challenges into a RecordImage as a table of counts and pointers, one record
 * array per kind, and the data those records point at. WriteChallengeData groups the specs by kind
 * and reserves the zeroed records first. WriteHeader and WriteKindFields then append each record's
 * arrays at the end of the image and patch offsets and values back into the reserved space. Fields
 * that are not patched therefore stay 0.
 */
#include "tools/formats/ChallengeDataWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

constexpr uint32_t SYMBOL_SIZE = 72;
constexpr uint32_t HEADER_SIZE = 56;
// Indexed by ChallengeKind, so the order must follow the enum. Each size is HEADER_SIZE plus the
// kind's fields: 8 bytes for a target pointer and count, 16 for race's four words, 4 for the
// single word of null and uber.
constexpr uint32_t RECORD_SIZES[CHALLENGEKIND_NUMOF] = {64, 64, 64, 72, 64, 64, 64, 60, 60};

// Packs two 16-bit values into one word. The low half is masked so that a negative value can't
// spill into the high half: Halves(-1, 0) is 0x0000FFFF.
uint32_t Halves(int32_t a_iLow, int32_t a_iHigh)
{
	return (uint32_t(a_iLow) & 0xFFFFu) | (uint32_t(a_iHigh) << 16);
}

uint32_t AppendMatrix(RecordImage& a_rImage, const ChallengeMatrix& a_rMatrix)
{
	a_rImage.Align(16);
	return a_rImage.AppendFloats(a_rMatrix.data(), a_rMatrix.size());
}

// The words, or no target when there are none.
uint32_t AppendWords(RecordImage& a_rImage, const std::vector<int32_t>& a_rWords)
{
	if (a_rWords.empty()) return RecordImage::NULL_TARGET;
	const uint32_t uiOffset = a_rImage.Size();
	for (int32_t iWord : a_rWords) a_rImage.AppendWord(uint32_t(iWord));
	return uiOffset;
}

// Lets the value list be shorter than the target list; the caller chooses the default for its
// kind.
int32_t ValueOf(const ChallengeSpec& a_rSpec, size_t a_uiTarget, int32_t a_iDefault)
{
	return a_uiTarget < a_rSpec.m_vecTargetValues.size() ? a_rSpec.m_vecTargetValues[a_uiTarget] : a_iDefault;
}

// Expects a_uiRecord to be reserved already, because the appended arrays land behind it and only
// their offsets go into the record.
void WriteHeader(RecordImage& a_rImage, uint32_t a_uiRecord, const ChallengeSpec& a_rSpec)
{
	a_rImage.PatchPointer(a_uiRecord, AppendMatrix(a_rImage, a_rSpec.m_afTransform));
	a_rImage.PatchPointer(a_uiRecord + 4, AppendWords(a_rImage, a_rSpec.m_vecLinkedGUIDs));

	uint32_t uiRegions = RecordImage::NULL_TARGET;
	if (!a_rSpec.m_vecCameraRegions.empty()) {
		uiRegions = a_rImage.Append(a_rSpec.m_vecCameraRegions.data(), a_rSpec.m_vecCameraRegions.size() * 2);
		// The ids take 2 bytes each, so an odd number of them leaves the image off a word
		// boundary; three ids need 2 bytes of padding.
		a_rImage.Align(4);
	}
	a_rImage.PatchPointer(a_uiRecord + 8, uiRegions);

	uint32_t uiBoxes = RecordImage::NULL_TARGET;
	if (!a_rSpec.m_vecTriggerBoxes.empty()) {
		// The whole table is reserved before any box is written. Each matrix and extent goes to
		// the end of the image, so entries appended one at a time would not be contiguous.
		uiBoxes = a_rImage.AppendZeros(a_rSpec.m_vecTriggerBoxes.size() * 8);
		for (size_t i = 0; i < a_rSpec.m_vecTriggerBoxes.size(); i++) {
			const ChallengeBoxSpec& rBox = a_rSpec.m_vecTriggerBoxes[i];
			a_rImage.PatchPointer(uiBoxes + uint32_t(i) * 8, AppendMatrix(a_rImage, rBox.m_afTransform));
			// Follows directly on the 64-byte aligned matrix, which keeps the extents 16-aligned
			// too.
			a_rImage.PatchPointer(uiBoxes + uint32_t(i) * 8 + 4, a_rImage.AppendFloats(rBox.m_afHalfExtents.data(), 4));
		}
	}
	a_rImage.PatchPointer(a_uiRecord + 12, uiBoxes);
	a_rImage.PatchPointer(a_uiRecord + 16, AppendWords(a_rImage, a_rSpec.m_vecEntities));

	a_rImage.PatchWord(a_uiRecord + 20, a_rSpec.m_uiFlags);
	a_rImage.PatchWord(a_uiRecord + 24, uint32_t(a_rSpec.m_iDescriptionText));
	a_rImage.PatchWord(a_uiRecord + 28, uint32_t(a_rSpec.m_iSummaryText));
	a_rImage.PatchWord(a_uiRecord + 32, uint32_t(a_rSpec.m_iAlreadyDoneText));
	a_rImage.PatchWord(a_uiRecord + 36, uint32_t(a_rSpec.m_iGUID));
	a_rImage.PatchWord(a_uiRecord + 40, Halves(a_rSpec.m_iTime, 0));
	a_rImage.PatchWord(a_uiRecord + 44, Halves(a_rSpec.m_iIntroShot, a_rSpec.m_iOutroShot));
	const uint32_t uiCounts = (uint32_t(a_rSpec.m_vecCameraRegions.size()) & 0xFF) |
	                          (uint32_t(a_rSpec.m_vecEntities.size()) & 0xFF) << 8;
	// Moves the region count to byte 50 and the entity count to byte 51, leaving bytes 48 and 49
	// zero. Two regions and three entities give 0x03020000. Each count has eight bits, so lists
	// must stay below 256 entries to match it.
	a_rImage.PatchWord(a_uiRecord + 48, uiCounts << 16);
	a_rImage.PatchWord(a_uiRecord + 52, (uint32_t(a_rSpec.m_vecLinkedGUIDs.size()) & 0xFF) |
	                                        (uint32_t(a_rSpec.m_vecTriggerBoxes.size()) & 0xFF) << 8);
}

// The kind's target array: a_uiStride bytes a target, its first word the target's id.
uint32_t AppendTargets(RecordImage& a_rImage, const ChallengeSpec& a_rSpec, uint32_t a_uiStride)
{
	if (a_rSpec.m_vecTargets.empty()) return RecordImage::NULL_TARGET;
	const uint32_t uiTargets = a_rImage.AppendZeros(a_rSpec.m_vecTargets.size() * a_uiStride);
	for (size_t i = 0; i < a_rSpec.m_vecTargets.size(); i++) {
		const uint32_t uiTarget = uiTargets + uint32_t(i) * a_uiStride;
		a_rImage.PatchWord(uiTarget, uint32_t(a_rSpec.m_vecTargets[i]));
		// The colour goes into the low half and the done field above it starts at 0. A missing
		// colour is written as 0xFFFF.
		if (a_rSpec.m_eKind == CHALLENGEKIND_Paint) a_rImage.PatchWord(uiTarget + 4, Halves(ValueOf(a_rSpec, i, -1), 0));
		if (a_rSpec.m_eKind == CHALLENGEKIND_Combat) a_rImage.PatchWord(uiTarget + 8, uint32_t(ValueOf(a_rSpec, i, 0)));
	}
	return uiTargets;
}

// Fills the part of the record after the common header. Kinds with targets pick a stride and share
// the pointer and count at the end; the others write plain words and return early.
void WriteKindFields(RecordImage& a_rImage, uint32_t a_uiRecord, const ChallengeSpec& a_rSpec)
{
	const uint32_t uiFields = a_uiRecord + HEADER_SIZE;
	uint32_t uiStride = 0;
	switch (a_rSpec.m_eKind) {
	case CHALLENGEKIND_Paint:
	case CHALLENGEKIND_ZJump: uiStride = 8; break;
	case CHALLENGEKIND_Combat: uiStride = 16; break;
	case CHALLENGEKIND_Landmark: uiStride = 4; break;
	case CHALLENGEKIND_Civilian:
	case CHALLENGEKIND_Car: uiStride = 12; break;
	case CHALLENGEKIND_Race:
		for (uint32_t i = 0; i < 4; i++) a_rImage.PatchWord(uiFields + i * 4, uint32_t(a_rSpec.m_aiWords[i]));
		return;
	// Null and uber records end after this word, so a second field would run into the next record.
	default: a_rImage.PatchWord(uiFields, uint32_t(a_rSpec.m_aiWords[0])); return;
	}
	a_rImage.PatchPointer(uiFields, AppendTargets(a_rImage, a_rSpec, uiStride));
	a_rImage.PatchWord(uiFields + 4, uint32_t(a_rSpec.m_vecTargets.size()));
}

} // namespace

ChallengeMatrix ChallengePlacement(float a_fX, float a_fY, float a_fZ, float a_fScale)
{
	return {a_fScale, 0.0f, 0.0f, 0.0f, 0.0f, a_fScale, 0.0f, 0.0f, 0.0f, 0.0f, a_fScale, 0.0f, a_fX, a_fY, a_fZ, 1.0f};
}

// The kind must be below CHALLENGEKIND_NUMOF, as the table is indexed unchecked.
uint32_t ChallengeRecordSize(ChallengeKind a_eKind)
{
	return RECORD_SIZES[a_eKind];
}

uint32_t WriteChallengeData(RecordImage& a_rImage, const ChallengeDataSpec& a_rSpec)
{
	a_rImage.Align(16);
	const uint32_t uiSymbol = a_rImage.AppendZeros(SYMBOL_SIZE);
	// Holds pointers into a_rSpec, which must stay unchanged until the records are written.
	// Pushing in spec order keeps that order within each kind.
	std::vector<std::vector<const ChallengeSpec*>> vecByKind(CHALLENGEKIND_NUMOF);
	for (const ChallengeSpec& rSpec : a_rSpec.m_vecChallenges) vecByKind[rSpec.m_eKind].push_back(&rSpec);

	// Remembers where each record was reserved, so that the details are appended after the arrays
	// of all kinds.
	std::vector<std::pair<uint32_t, const ChallengeSpec*>> vecRecords;
	for (int k = 0; k < CHALLENGEKIND_NUMOF; k++) {
		const uint32_t uiCount = uint32_t(vecByKind[k].size());
		// Each kind has 8 bytes in the symbol: race, kind 3, has its count at offset 24 and its
		// pointer at 28.
		a_rImage.PatchWord(uiSymbol + uint32_t(k) * 8, uiCount);
		if (uiCount == 0) {
			a_rImage.PatchPointer(uiSymbol + uint32_t(k) * 8 + 4, RecordImage::NULL_TARGET);
			continue;
		}
		const uint32_t uiRecords = a_rImage.AppendZeros(uiCount * RECORD_SIZES[k]);
		a_rImage.PatchPointer(uiSymbol + uint32_t(k) * 8 + 4, uiRecords);
		for (uint32_t i = 0; i < uiCount; i++) vecRecords.emplace_back(uiRecords + i * RECORD_SIZES[k], vecByKind[k][i]);
	}
	for (const auto& [uiRecord, pSpec] : vecRecords) {
		WriteHeader(a_rImage, uiRecord, *pSpec);
		WriteKindFields(a_rImage, uiRecord, *pSpec);
	}
	a_rImage.Symbol("Challenges", uiSymbol);
	return uiSymbol;
}

} // namespace VarenFormats
