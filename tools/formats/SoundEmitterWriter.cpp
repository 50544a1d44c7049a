/*
 * Writes a header with a pointer and a count, followed by a contiguous array of 48-byte emitter
 * records. The values are not checked, which lets the malformed files go through the same writer.
 * Those are made either by changing the emitter list before it is written or by patching the
 * finished image.
 */
#include "tools/formats/SoundEmitterWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

uint32_t WriteSoundEmitters(RecordImage& a_rImage, const std::vector<SoundEmitterSpec>& a_rvecEmitters, SoundEmitterOffsets* a_pOffsets)
{
	SoundEmitterOffsets oOffsets;
	a_rImage.Align(16);
	oOffsets.m_uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rvecEmitters.size()));
	// The 8-byte header is padded, so the first emitter starts 16 bytes after the header.
	a_rImage.Align(16);
	oOffsets.m_uiEmitters = a_rImage.Size();
	if (!a_rvecEmitters.empty()) a_rImage.PatchPointer(oOffsets.m_uiHeader, oOffsets.m_uiEmitters);
	for (const SoundEmitterSpec& rEmitter : a_rvecEmitters) {
		a_rImage.AppendFloats(rEmitter.m_afPosition, 3);
		a_rImage.AppendFloat(1.0f);
		// Covers bytes 16 to 31: owner, event, the reserved word and distance.
		a_rImage.AppendZeros(16);
		// The casts to uint16_t stop a negative sound id from spreading its sign into the group
		// half: -5 becomes 0xFFFB. Sound 85 in group 5 gives 0x00050055.
		a_rImage.AppendWord(uint32_t(uint16_t(rEmitter.m_iSoundID)) | uint32_t(uint16_t(rEmitter.m_iGroupID)) << 16);
		a_rImage.AppendWord(rEmitter.m_uiFlags);
		a_rImage.AppendWord(0xFFFFFFFFu);
		a_rImage.AppendWord(0);
	}
	a_rImage.Symbol("SoundEmitterHeader", oOffsets.m_uiHeader);
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiHeader;
}

std::vector<uint8_t> MakeSoundEmitterFile(const std::vector<SoundEmitterSpec>& a_rvecEmitters)
{
	RecordImage oImage;
	WriteSoundEmitters(oImage, a_rvecEmitters);
	return oImage.ToVRB();
}

std::vector<SoundEmitterSpec> MakeBasicSoundEmitters()
{
	// The group comes before the sound in the braces, following the member order of the spec.
	return {{{10.0f, 0.0f, 0.0f}, 5, 85, 0}, {{0.0f, 0.0f, 20.0f}, 5, 94, 0}, {{-10.0f, 0.0f, 0.0f}, 5, 85, SOUNDEMITTER_START_DISABLED}};
}

namespace {

// An entry sets one of the two functions and leaves the other null: m_fnSpec runs before writing,
// m_fnImage after it.
struct SoundEmitterDamage
{
	const char* m_szName;
	void (*m_fnSpec)(std::vector<SoundEmitterSpec>&);
	void (*m_fnImage)(RecordImage&, const SoundEmitterOffsets&);
};

// The indices 1 and 2 and the cut at 2 * 48 + 20 = 116 bytes need the three basic emitters; the
// cut leaves 20 bytes of the third.
const SoundEmitterDamage s_aSoundEmitterDamage[] = {
    {"emitter count past the file", nullptr,
     [](RecordImage& i, const SoundEmitterOffsets& o) { i.PatchWord(o.m_uiHeader + SOUNDEMITTER_NUM_EMITTERS, 0x100000u); }},
    {"emitters outside the file", nullptr, [](RecordImage& i, const SoundEmitterOffsets& o) { i.PatchPointer(o.m_uiHeader, i.Size()); }},
    {"emitters cut short", nullptr, [](RecordImage& i, const SoundEmitterOffsets& o) { i.Truncate(o.m_uiEmitters + SOUNDEMITTER_RECORD_SIZE * 2 + 20); }},
    {"negative group id", [](std::vector<SoundEmitterSpec>& e) { e[1].m_iGroupID = -1; }, nullptr},
    {"negative sound id", [](std::vector<SoundEmitterSpec>& e) { e[2].m_iSoundID = -5; }, nullptr},
};

} // namespace

std::vector<SoundEmitterVariant> MakeMalformedSoundEmitters()
{
	std::vector<SoundEmitterVariant> vecVariants;
	for (const SoundEmitterDamage& rDamage : s_aSoundEmitterDamage) {
		std::vector<SoundEmitterSpec> vecEmitters = MakeBasicSoundEmitters();
		if (rDamage.m_fnSpec != nullptr) rDamage.m_fnSpec(vecEmitters);
		RecordImage oImage;
		SoundEmitterOffsets oOffsets;
		WriteSoundEmitters(oImage, vecEmitters, &oOffsets);
		if (rDamage.m_fnImage != nullptr) rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
