/*
 * Writes voice-mapping records into a RecordImage and makes whole files from them, some of them
 * damaged on purpose. The writer lays out the header, then the line array, then for each line its
 * variants followed by their samples; pointers go in as null and are patched once the target's
 * offset is known. The malformed files come from a damage table: each row starts from a new copy
 * of the basic mapping and changes either the specification before writing or the finished image
 * after it, where it finds its fields through the offsets the writer hands back.
 */
#include "tools/formats/VOMappingWriter.h"

#include <limits>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

uint32_t WriteVOMapping(RecordImage& a_rImage, const std::vector<VOLineSpec>& a_rvecLines, VOMappingOffsets* a_pOffsets)
{
	VOMappingOffsets oOffsets;
	a_rImage.Align(4);
	// The header ends with the count word, so the line array's offset is not known yet and the
	// pointer is patched below.
	oOffsets.m_uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rvecLines.size()));
	oOffsets.m_uiLines = a_rImage.Size();
	a_rImage.PatchPointer(oOffsets.m_uiHeader, oOffsets.m_uiLines);
	for (const VOLineSpec& rLine : a_rvecLines) {
		a_rImage.AppendWord(uint32_t(rLine.m_iVoiceKey));
		a_rImage.AppendWord(0);
		a_rImage.AppendWord(uint32_t(rLine.m_vecVariants.size()));
		a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	}
	for (size_t i = 0; i < a_rvecLines.size(); i++) {
		const uint32_t uiVariants = a_rImage.Size();
		// A line without variants gets an entry too, so index i here matches line i. Its pointer
		// then names the place where the next data goes, not null, and the count of 0 tells that
		// nothing is there.
		oOffsets.m_vecVariants.push_back(uiVariants);
		a_rImage.PatchPointer(oOffsets.m_uiLines + uint32_t(i) * VOMAPPING_LINE_SIZE + VOMAPPING_LINE_VARIANTS, uiVariants);
		for (const VOVariantSpec& rVariant : a_rvecLines[i].m_vecVariants) {
			a_rImage.AppendFloat(rVariant.m_fIntervalMs);
			a_rImage.AppendWord(uint32_t(rVariant.m_iClipLengthMs));
			a_rImage.AppendWord(uint32_t(rVariant.m_vecSamples.size()));
			a_rImage.AppendWord(uint32_t(rVariant.m_iSubSound));
			a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		}
		// Samples wait until the line's whole variant array is written, because variants must stay
		// 20 bytes apart: variant 1's samples pointer is at uiVariants + 20 + 16.
		const std::vector<VOVariantSpec>& rVariants = a_rvecLines[i].m_vecVariants;
		for (size_t j = 0; j < rVariants.size(); j++) {
			// Such a variant keeps the null pointer beside its sample count of 0.
			if (rVariants[j].m_vecSamples.empty()) continue;
			const uint32_t uiSamples = a_rImage.Append(rVariants[j].m_vecSamples.data(), rVariants[j].m_vecSamples.size() * sizeof(int16_t));
			a_rImage.PatchPointer(uiVariants + uint32_t(j) * VOMAPPING_VARIANT_SIZE + VOMAPPING_VARIANT_SAMPLES, uiSamples);
			// Samples take 2 bytes each, so an odd count ends off a word boundary: 3 samples fill
			// 6 bytes and need 2 more before the next line's variants can start.
			a_rImage.Align(4);
		}
	}
	a_rImage.Symbol("VOMapping", oOffsets.m_uiHeader);
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiHeader;
}

std::vector<uint8_t> MakeVOMappingFile(const std::vector<VOLineSpec>& a_rvecLines)
{
	RecordImage oImage;
	WriteVOMapping(oImage, a_rvecLines);
	return oImage.ToVRB();
}

std::vector<VOLineSpec> MakeBasicVOMapping()
{
	// Four samples 100 ms apart cover the 400 ms clip. The damage table indexes into this mapping,
	// so it must keep at least two lines, two variants in the first and one in the second.
	VOVariantSpec oRising;
	oRising.m_fIntervalMs = 100.0f;
	oRising.m_iClipLengthMs = 400;
	oRising.m_vecSamples = {0, 3277, 16384, 32767};
	VOVariantSpec oFirst = oRising;
	oFirst.m_iSubSound = 0;
	VOVariantSpec oSecond = oRising;
	oSecond.m_iSubSound = 1;
	// Keeps the defaults: sub-sound -1, a clip length of 1000 ms and no samples.
	VOVariantSpec oSilent;
	VOVariantSpec oOther = oRising;
	oOther.m_iSubSound = 2;
	return {{96, {oFirst, oSecond, oSilent}}, {228, {oOther}}};
}

namespace {

// One row of damage, with exactly one of the two functions set. Plain values can be spoiled in the
// specification, since the writer copies them; counts and pointers are derived from the vectors
// while writing, so they can be spoiled only in the image.
struct VOMappingDamage
{
	const char* m_szName;
	void (*m_fnSpec)(std::vector<VOLineSpec>&);
	void (*m_fnImage)(RecordImage&, const VOMappingOffsets&);
};

// Far past the end of any image: a count that leaves the file.
constexpr uint32_t VOMAPPING_BEYOND = 0x100000u;

// The field points at the image's end: the farthest place a container lets a pointer name.
void VOMappingPointPast(RecordImage& a_rImage, uint32_t a_uiField)
{
	a_rImage.PatchPointer(a_uiField, a_rImage.Size());
}

uint32_t FirstVariant(const VOMappingOffsets& a_rOffsets, uint32_t a_uiField)
{
	return a_rOffsets.m_vecVariants[0] + a_uiField;
}

// 0xFFFFFFFF reads as -1 in a signed 32-bit count. The 4000 variants would need 80000 bytes, far
// more than the basic mapping fills.
const VOMappingDamage s_aVOMappingDamage[] = {
    {"negative line count", nullptr, [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(o.m_uiHeader + VOMAPPING_NUM_LINES, 0xFFFFFFFFu); }},
    {"line count past the file", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(o.m_uiHeader + VOMAPPING_NUM_LINES, VOMAPPING_BEYOND); }},
    {"lines outside the file", nullptr, [](RecordImage& i, const VOMappingOffsets& o) { VOMappingPointPast(i, o.m_uiHeader); }},
    {"voice key beyond 16 bits", [](std::vector<VOLineSpec>& l) { l[0].m_iVoiceKey = 70000; }, nullptr},
    {"negative variant count", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(o.m_uiLines + VOMAPPING_LINE_NUM_VARIANTS, 0xFFFFFFFFu); }},
    {"variant count past the file", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(o.m_uiLines + VOMAPPING_LINE_NUM_VARIANTS, 4000); }},
    {"variants outside the file", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { VOMappingPointPast(i, o.m_uiLines + VOMAPPING_LINE_VARIANTS); }},
    {"sub-sound below -1", [](std::vector<VOLineSpec>& l) { l[0].m_vecVariants[0].m_iSubSound = -2; }, nullptr},
    {"sub-sound beyond 16 bits", [](std::vector<VOLineSpec>& l) { l[1].m_vecVariants[0].m_iSubSound = 40000; }, nullptr},
    {"clip length 0", [](std::vector<VOLineSpec>& l) { l[0].m_vecVariants[1].m_iClipLengthMs = 0; }, nullptr},
    {"negative clip length", [](std::vector<VOLineSpec>& l) { l[0].m_vecVariants[0].m_iClipLengthMs = -400; }, nullptr},
    {"sample interval 0", [](std::vector<VOLineSpec>& l) { l[1].m_vecVariants[0].m_fIntervalMs = 0.0f; }, nullptr},
    {"sample interval not a number",
     [](std::vector<VOLineSpec>& l) { l[0].m_vecVariants[0].m_fIntervalMs = std::numeric_limits<float>::quiet_NaN(); }, nullptr},
    {"negative sample count", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(FirstVariant(o, VOMAPPING_VARIANT_NUM_SAMPLES), 0xFFFFFFFFu); }},
    {"sample count past the file", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { i.PatchWord(FirstVariant(o, VOMAPPING_VARIANT_NUM_SAMPLES), VOMAPPING_BEYOND); }},
    {"samples outside the file", nullptr,
     [](RecordImage& i, const VOMappingOffsets& o) { VOMappingPointPast(i, FirstVariant(o, VOMAPPING_VARIANT_SAMPLES)); }},
};

} // namespace

std::vector<VOMappingVariant> MakeMalformedVOMappings()
{
	std::vector<VOMappingVariant> vecVariants;
	for (const VOMappingDamage& rDamage : s_aVOMappingDamage) {
		// Built anew for each row, so one row's damage does not reach the next.
		std::vector<VOLineSpec> vecLines = MakeBasicVOMapping();
		if (rDamage.m_fnSpec != nullptr) rDamage.m_fnSpec(vecLines);
		RecordImage oImage;
		VOMappingOffsets oOffsets;
		// The offsets belong to this very image, so the image function must run after the write
		// and before ToVRB.
		WriteVOMapping(oImage, vecLines, &oOffsets);
		if (rDamage.m_fnImage != nullptr) rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
