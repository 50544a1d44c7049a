/*
 * Writes a list of physics sound materials with their name table, and makes test files from it,
 * both sound and damaged. The writer puts down the header with null pointers, then the texts, the
 * array of name pointers and the materials, and patches the header as each array is placed. The
 * offsets it notes on the way let the damage table find single fields in the finished image. Each
 * damaged file starts from a new copy of the basic list and is changed either before it is written
 * or after.
 */
#include "tools/formats/PhysicsSoundWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Both values pass through uint16_t so that a negative low one does not spread its sign over the
// high half: -1 and 2 give 0x0002FFFF.
uint32_t PhysicsSoundPair(int16_t a_iLow, int16_t a_iHigh)
{
	return uint32_t(uint16_t(a_iLow)) | uint32_t(uint16_t(a_iHigh)) << 16;
}

} // namespace

uint32_t WritePhysicsSounds(RecordImage& a_rImage, const PhysicsSoundSpec& a_rSpec, PhysicsSoundOffsets* a_pOffsets)
{
	PhysicsSoundOffsets oOffsets;
	a_rImage.Align(16);
	oOffsets.m_uiList = a_rImage.AppendWord(uint32_t(a_rSpec.m_vecMaterials.size()));
	// Both pointers stay null when their list is empty, as the patches further down are then
	// skipped.
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecNames.size()));
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);

	std::vector<uint32_t> vecNameTexts;
	for (const std::string& rName : a_rSpec.m_vecNames) vecNameTexts.push_back(a_rImage.AppendText(rName));
	for (const PhysicsMaterialSpec& rMaterial : a_rSpec.m_vecMaterials) oOffsets.m_vecSurfaceNames.push_back(a_rImage.AppendText(rMaterial.m_strSurface));

	// The texts end at any byte, and the name pointers need a word boundary.
	a_rImage.Align(4);
	oOffsets.m_uiNames = a_rImage.Size();
	for (uint32_t uiText : vecNameTexts) a_rImage.AppendPointer(uiText);
	if (!vecNameTexts.empty()) a_rImage.PatchPointer(oOffsets.m_uiList + PHYSICSSOUND_NAMES, oOffsets.m_uiNames);

	a_rImage.Align(16);
	oOffsets.m_uiMaterials = a_rImage.Size();
	for (size_t i = 0; i < a_rSpec.m_vecMaterials.size(); i++) {
		const PhysicsMaterialSpec& rMaterial = a_rSpec.m_vecMaterials[i];
		// A material takes 68 bytes: the name pointer, a zero word, twelve floats and three more
		// words. Only the start of the array is 16-aligned, not each material.
		a_rImage.AppendPointer(oOffsets.m_vecSurfaceNames[i]);
		a_rImage.AppendWord(0);
		const float afTimes[] = {rMaterial.m_fSlideTime,      rMaterial.m_fSlideFadeOut, rMaterial.m_fImpactThreshold,
		                         rMaterial.m_fSlideThreshold, rMaterial.m_fImpactCooldown, 1.0f,
		                         1.0f,                        0.25f,                     rMaterial.m_fMinImpactSpeed,
		                         rMaterial.m_fFullVolumeSpeed, 0.5f,                     3.0f};
		a_rImage.AppendFloats(afTimes, sizeof(afTimes) / sizeof(afTimes[0]));
		a_rImage.AppendWord(rMaterial.m_uiFlags);
		a_rImage.AppendWord(PhysicsSoundPair(rMaterial.m_iImpactEvent, rMaterial.m_iSlideEvent));
		// The halves are the other way round from the events: slide is low here and impact high.
		a_rImage.AppendWord(PhysicsSoundPair(rMaterial.m_iSlideGroup, rMaterial.m_iImpactGroup));
	}
	if (!a_rSpec.m_vecMaterials.empty()) a_rImage.PatchPointer(oOffsets.m_uiList + PHYSICSSOUND_MATERIALS, oOffsets.m_uiMaterials);
	a_rImage.Symbol("PhysicsSoundsList", oOffsets.m_uiList);
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiList;
}

std::vector<uint8_t> MakePhysicsSoundFile(const PhysicsSoundSpec& a_rSpec)
{
	RecordImage oImage;
	WritePhysicsSounds(oImage, a_rSpec);
	return oImage.ToVRB();
}

PhysicsSoundSpec MakeBasicPhysicsSounds()
{
	PhysicsSoundSpec oSpec;
	// Materials refer to these names by index, so the order matters: 0 and 1 serve as groups, 2
	// and 3 as events.
	oSpec.m_vecNames = {"physics/impacts", "physics/slides", "impact", "slide"};
	PhysicsMaterialSpec oDefault;
	oDefault.m_iImpactGroup = 0;
	oDefault.m_iImpactEvent = 2;
	oDefault.m_iSlideGroup = 1;
	oDefault.m_iSlideEvent = 3;
	PhysicsMaterialSpec oMetal = oDefault;
	oMetal.m_strSurface = "metal";
	oMetal.m_uiFlags = PHYSICSSOUND_MATERIAL_IMPACT_WINS;
	oMetal.m_fMinImpactSpeed = 2.0f;
	// Built from a new spec rather than copied from the default material, so it gets none of the
	// indices set above.
	PhysicsMaterialSpec oWater;
	oWater.m_strSurface = "water";
	// The damage table relies on this order and on there being three materials: it cuts into the
	// third and redirects the surface name of the second.
	oSpec.m_vecMaterials = {oDefault, oMetal, oWater};
	return oSpec;
}

namespace {

// One way to spoil a file. The spec function runs before writing and the image function after it;
// a null one is skipped.
struct PhysicsSoundDamage
{
	const char* m_szName;
	void (*m_fnSpec)(PhysicsSoundSpec&);
	void (*m_fnImage)(RecordImage&, const PhysicsSoundOffsets&);
};

// The image changes leave the other fields as written. When the materials are cut short, for
// example, the file ends 30 bytes into the third material while the count still says 3.
const PhysicsSoundDamage s_aPhysicsSoundDamage[] = {
    {"no materials", [](PhysicsSoundSpec& s) { s.m_vecMaterials.clear(); }, nullptr},
    {"negative material count", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchWord(o.m_uiList + PHYSICSSOUND_NUM_MATERIALS, 0xFFFFFFFEu); }},
    {"material count past the file", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchWord(o.m_uiList + PHYSICSSOUND_NUM_MATERIALS, 0x100000u); }},
    {"materials outside the file", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchPointer(o.m_uiList + PHYSICSSOUND_MATERIALS, i.Size()); }},
    {"materials cut short", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.Truncate(o.m_uiMaterials + PHYSICSSOUND_MATERIAL_SIZE * 2 + 30); }},
    {"negative name count", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchWord(o.m_uiList + PHYSICSSOUND_NUM_NAMES, 0xFFFFFFFFu); }},
    {"name count past the file", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchWord(o.m_uiList + PHYSICSSOUND_NUM_NAMES, 0x100000u); }},
    // The last material's name indices are all -1: no terminator before the end of the file.
    {"name running off the file", nullptr, [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchPointer(o.m_uiNames + 4, i.Size() - 4); }},
    {"surface name running off the file", nullptr,
     [](RecordImage& i, const PhysicsSoundOffsets& o) { i.PatchPointer(o.m_uiMaterials + PHYSICSSOUND_MATERIAL_SIZE, i.Size() - 4); }},
};

} // namespace

std::vector<PhysicsSoundVariant> MakeMalformedPhysicsSounds()
{
	std::vector<PhysicsSoundVariant> vecVariants;
	for (const PhysicsSoundDamage& rDamage : s_aPhysicsSoundDamage) {
		// A new spec and image each round keep one kind of damage from carrying over into the
		// next.
		PhysicsSoundSpec oSpec = MakeBasicPhysicsSounds();
		if (rDamage.m_fnSpec != nullptr) rDamage.m_fnSpec(oSpec);
		RecordImage oImage;
		PhysicsSoundOffsets oOffsets;
		WritePhysicsSounds(oImage, oSpec, &oOffsets);
		if (rDamage.m_fnImage != nullptr) rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
