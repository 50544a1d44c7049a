#pragma once
// Writes "PhysicsSoundsData.vrb" (symbol "PhysicsSoundsList"), little-endian, pointers relocated:
//   list (16): 0 material count, 4 first material, 8 name count, 12 name table (pointers);
//   material (68): 0 surface name, 4 surface flags (0), 8 slide time, 12 slide fade-out,
//     16 impact threshold, 20 slide threshold, 24 impact cooldown, 28..36 reserved (1, 1, 0.25),
//     40 minimum impact speed, 44 full-volume speed, 48 reserved (0.5, 3), 56 flags,
//     60 impact event, 62 slide event, 64 slide group, 66 impact group (name indices, int16).
// Values are written as given; the malformed files damage one field each.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct PhysicsMaterialSpec
{
	std::string m_strSurface = "default";
	float m_fSlideTime = 0.25f;
	float m_fSlideFadeOut = 0.25f;
	float m_fImpactThreshold = 0.5f;
	float m_fSlideThreshold = 0.1f;
	float m_fImpactCooldown = 0.4f;
	float m_fMinImpactSpeed = 1.0f;
	float m_fFullVolumeSpeed = 10.0f;
	uint32_t m_uiFlags = 0;
	int16_t m_iImpactEvent = -1;
	int16_t m_iSlideEvent = -1;
	int16_t m_iSlideGroup = -1;
	int16_t m_iImpactGroup = -1;
};

struct PhysicsSoundSpec
{
	std::vector<std::string> m_vecNames;
	std::vector<PhysicsMaterialSpec> m_vecMaterials;
};

enum : uint32_t
{
	PHYSICSSOUND_LIST_SIZE = 16,
	PHYSICSSOUND_MATERIAL_SIZE = 68,
	PHYSICSSOUND_NUM_MATERIALS = 0,
	PHYSICSSOUND_MATERIALS = 4,
	PHYSICSSOUND_NUM_NAMES = 8,
	PHYSICSSOUND_NAMES = 12,
	PHYSICSSOUND_MATERIAL_IMPACT_WINS = 0x10,
};

struct PhysicsSoundOffsets
{
	uint32_t m_uiList = 0;
	uint32_t m_uiMaterials = 0;
	uint32_t m_uiNames = 0;
	std::vector<uint32_t> m_vecSurfaceNames;
};

// Appends the records and the symbol; returns the list's offset.
uint32_t WritePhysicsSounds(RecordImage& a_rImage, const PhysicsSoundSpec& a_rSpec, PhysicsSoundOffsets* a_pOffsets = nullptr);
std::vector<uint8_t> MakePhysicsSoundFile(const PhysicsSoundSpec& a_rSpec);

// Names 0 "physics/impacts", 1 "physics/slides", 2 "impact", 3 "slide"; materials "default"
// (impact and slide), "metal" (impact, wins over the other surface) and "water" (no sounds).
PhysicsSoundSpec MakeBasicPhysicsSounds();

struct PhysicsSoundVariant
{
	std::string m_strName;
	std::vector<uint8_t> m_vecFile;
};

// Files the loader must refuse, each the basic data with one fault.
std::vector<PhysicsSoundVariant> MakeMalformedPhysicsSounds();

} // namespace VarenFormats
