#pragma once
// The level kit's pool (LevelKit.h): an APropWater of water or ink lying a little above the
// ground, its two surfaces world models of the materials the pool converts between,
// "new_watergood" (water, added over what lies under it) and "ink_pool" (ink, blended over it),
// which the world shader draws with its water noise and, while the liquid turns, its
// transition. The water's surface carries the liquid's collision, which the pool marks as water
// or ink. One pool a level: its models are "<prefix>_pool_water" and "<prefix>_pool_ink", their
// textures "<prefix>_water.tga" and "<prefix>_ink.tga".

#include <cstdint>

#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/LevelKitEntities.h"

namespace SampleData {

// Centred on (x, z), m_fHalfWidth across x and m_fHalfDepth along z, its surface m_fSurface above
// the ground. Ink at first when m_bInk, turned to water (not back) m_fTurnDelay after a trigger's
// message; water stays water. It neither fills nor drains.
struct KitPool
{
	int32_t m_iID;
	float m_fX, m_fZ;
	float m_fHalfWidth, m_fHalfDepth;
	float m_fSurface;
	bool m_bInk;
	float m_fTurnDelay;
};

KitEntity KitPoolEntity(const char* a_szPrefix, const KitPool& a_rPool);
// Its two surfaces, their materials and textures, for the level's region pack.
void AddKitPoolModels(VarenFormats::SkinModelWriter& a_rPack, const char* a_szPrefix, const KitPool& a_rPool);

} // namespace SampleData
