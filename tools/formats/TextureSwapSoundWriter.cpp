/*
 * Writes the texture swap sound map and produces sample files from it, both well-formed and
 * deliberately damaged. The writer lays down a header with null pointers, appends the strings,
 * entries and groups, and patches each pointer once its target's offset is known. It can also
 * report those offsets, which the damage table uses to alter a finished image. Each malformed file
 * starts from the same basic description, so it differs from the good one only by its own damage.
 */
#include "tools/formats/TextureSwapSoundWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

uint32_t WriteTextureSwapSounds(RecordImage& a_rImage, const TextureSwapSoundSpec& a_rSpec, TextureSwapSoundOffsets* a_pOffsets)
{
	TextureSwapSoundOffsets oOffsets;
	a_rImage.Align(16);
	oOffsets.m_uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	// The count is cut to 16 bits and fills the low half of the word; the high half is the unused
	// field and stays zero.
	a_rImage.AppendWord(uint32_t(uint16_t(a_rSpec.m_vecEntries.size())));
	a_rImage.AppendWord(uint32_t(uint16_t(a_rSpec.m_vecGroups.size())));

	std::vector<uint32_t> vecTexts;
	for (const std::string& rString : a_rSpec.m_vecStrings) vecTexts.push_back(a_rImage.AppendText(rString));
	a_rImage.Align(4);
	oOffsets.m_uiStrings = a_rImage.Size();
	for (uint32_t uiText : vecTexts) a_rImage.AppendPointer(uiText);
	// An empty table leaves the header's pointer null; the entries and groups below follow the
	// same rule.
	if (!vecTexts.empty()) a_rImage.PatchPointer(oOffsets.m_uiHeader + 4, oOffsets.m_uiStrings);

	oOffsets.m_uiEntries = a_rImage.Size();
	for (const TextureSwapSoundEntry& rEntry : a_rSpec.m_vecEntries) {
		a_rImage.AppendWord(0);
		// Group in the low half, event in the high half: group 2 and event 3 give 0x00030002. The
		// uint16_t cast keeps a negative group from overwriting the event.
		a_rImage.AppendWord(uint32_t(uint16_t(rEntry.m_iGroup)) | uint32_t(uint16_t(rEntry.m_iEvent)) << 16);
		a_rImage.AppendWord(uint32_t(uint16_t(rEntry.m_iTexture)));
	}
	if (!a_rSpec.m_vecEntries.empty()) a_rImage.PatchPointer(oOffsets.m_uiHeader, oOffsets.m_uiEntries);

	oOffsets.m_uiGroups = a_rImage.Size();
	for (uint16_t uiGroup : a_rSpec.m_vecGroups) a_rImage.Append(&uiGroup, 2);
	// An odd number of 16-bit groups would leave the image off a word boundary.
	a_rImage.Align(4);
	if (!a_rSpec.m_vecGroups.empty()) a_rImage.PatchPointer(oOffsets.m_uiHeader + 8, oOffsets.m_uiGroups);
	a_rImage.Symbol("SoundTextureSwapMap", oOffsets.m_uiHeader);
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiHeader;
}

std::vector<uint8_t> MakeTextureSwapSoundFile(const TextureSwapSoundSpec& a_rSpec)
{
	RecordImage oImage;
	WriteTextureSwapSounds(oImage, a_rSpec);
	return oImage.ToVRB();
}

TextureSwapSoundSpec MakeBasicTextureSwapSounds()
{
	TextureSwapSoundSpec oSpec;
	oSpec.m_vecStrings = {"physics/impacts", "impact", "physics/slides", "slide", "swap_red", "swap_blue", "swap_none", "impact_soft"};
	// Each entry is group, event and texture, as indices into the strings above.
	oSpec.m_vecEntries = {{0, 1, 4}, {2, 3, 4}, {0, 7, 4}, {0, 1, 5}, {0, 1, 6}};
	oSpec.m_vecGroups = {0, 2};
	return oSpec;
}

namespace {

// One kind of damage. m_fnSpec changes the description before it is written and m_fnImage patches
// the written image; a null hook is skipped.
struct TextureSwapSoundDamage
{
	const char* m_szName;
	void (*m_fnSpec)(TextureSwapSoundSpec&);
	void (*m_fnImage)(RecordImage&, const TextureSwapSoundOffsets&);
};

// Entries that index the basic description rely on its contents: texture 8 is just past its eight
// strings, 0 to 7.
const TextureSwapSoundDamage s_aTextureSwapSoundDamage[] = {
    {"negative entry count", nullptr,
     [](RecordImage& i, const TextureSwapSoundOffsets& o) { i.PatchWord(o.m_uiHeader + TEXTURESWAPSOUND_NUM_ENTRIES, 0xFFFFu); }},
    {"entry count past the file", nullptr,
     [](RecordImage& i, const TextureSwapSoundOffsets& o) { i.PatchWord(o.m_uiHeader + TEXTURESWAPSOUND_NUM_ENTRIES, 0x7000u); }},
    {"group count past the file", nullptr,
     [](RecordImage& i, const TextureSwapSoundOffsets& o) { i.PatchWord(o.m_uiHeader + TEXTURESWAPSOUND_NUM_GROUPS, 0x7000u); }},
    {"negative event index", [](TextureSwapSoundSpec& s) { s.m_vecEntries[1].m_iEvent = -1; }, nullptr},
    {"texture index past the strings", [](TextureSwapSoundSpec& s) { s.m_vecEntries[2].m_iTexture = 8; }, nullptr},
    {"group index past the strings", [](TextureSwapSoundSpec& s) { s.m_vecGroups[1] = 0x7FFF; }, nullptr},
    {"string running off the file", nullptr,
     [](RecordImage& i, const TextureSwapSoundOffsets& o) {
	     // Four non-zero bytes become the last of the image, and string 1's pointer, 4 bytes into
	     // the table, is moved onto them, so no terminator follows.
	     i.AppendWord(0x41414141u);
	     i.PatchPointer(o.m_uiStrings + 4, i.Size() - 4);
     }},
};

} // namespace

std::vector<TextureSwapSoundVariant> MakeMalformedTextureSwapSounds()
{
	std::vector<TextureSwapSoundVariant> vecVariants;
	for (const TextureSwapSoundDamage& rDamage : s_aTextureSwapSoundDamage) {
		// A fresh copy each time, so that damage does not carry over to the next variant.
		TextureSwapSoundSpec oSpec = MakeBasicTextureSwapSounds();
		if (rDamage.m_fnSpec != nullptr) rDamage.m_fnSpec(oSpec);
		RecordImage oImage;
		TextureSwapSoundOffsets oOffsets;
		WriteTextureSwapSounds(oImage, oSpec, &oOffsets);
		if (rDamage.m_fnImage != nullptr) rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
