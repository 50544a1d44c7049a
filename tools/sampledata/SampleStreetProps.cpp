#include "tools/sampledata/SampleStreetProps.h"

#include <vector>

#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/LevelKitWater.h"
#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;

constexpr int32_t STREET_ID_PICKUP = 40;
constexpr int32_t STREET_ID_POOL = 50;
constexpr int32_t STREET_ID_POOL_TRIGGER = 51;
// Over the hero's line at about the middle of the white hero's height.
constexpr float STREET_PICKUP_HEIGHT = 1.5f;
constexpr float STREET_PICKUP_HALF = 0.5f;
// The reach of its touch: its box's half size.
constexpr float STREET_PICKUP_REACH = 2.0f;
// The trigger box along the pool's near edge, as high as the largest hero.
constexpr float STREET_POOL_TRIGGER_HALF_DEPTH = 1.0f;
constexpr float STREET_POOL_TRIGGER_HALF_HEIGHT = 3.0f;

const char* const STREET_PICKUP_MODEL = "street_pickup";
const char* const STREET_PROP_PREFIX = "street";

// Full of ink at first, turned to water by its trigger.
const KitPool STREET_POOL = {STREET_ID_POOL,
                             0.0f,
                             0.5f * (STREET_POOL_Z0 + STREET_POOL_Z1),
                             STREET_POOL_HALF_WIDTH,
                             0.5f * (STREET_POOL_Z1 - STREET_POOL_Z0),
                             STREET_POOL_SURFACE,
                             true,
                             STREET_POOL_TURN_DELAY};

} // namespace

void AddStreetProps(std::vector<KitEntity>& a_rEntities)
{
	typedef KitParam P;
	a_rEntities.push_back(KitPickup("APickupEnergy", STREET_ID_PICKUP, STREET_PICKUP_X, STREET_PICKUP_HEIGHT, STREET_PICKUP_Z,
	                                STREET_PICKUP_MODEL, STREET_PICKUP_REACH, {P::Int("Energy", STREET_PICKUP_ENERGY)}));
	a_rEntities.push_back(KitPoolEntity(STREET_PROP_PREFIX, STREET_POOL));
	a_rEntities.push_back(KitTrigger("APropTrigger", STREET_ID_POOL_TRIGGER, 0.0f, STREET_POOL_Z0 + STREET_POOL_TRIGGER_HALF_DEPTH,
	                                 {STREET_POOL_HALF_WIDTH, STREET_POOL_TRIGGER_HALF_HEIGHT, STREET_POOL_TRIGGER_HALF_DEPTH, 1.0f},
	                                 {P::Int("TriggerOnce", 1)}, {STREET_ID_POOL}));
}

void AddStreetPropModels(SkinModelWriter& a_rPack)
{
	const uint32_t uiRGB = STREET_PICKUP_RGB;
	// Texels are 0xAABBGGRR.
	const uint32_t uiTexel = 0xFF000000u | ((uiRGB & 0xFFu) << 16) | (uiRGB & 0xFF00u) | ((uiRGB >> 16) & 0xFFu);
	a_rPack.AddTexture(SkinModelWriter::Solid("street_pickup.tga", uiTexel));
	AddSampleMaterial(a_rPack, STREET_PICKUP_MODEL, "street_pickup.tga");
	AddSampleModel(a_rPack.Models(), STREET_PICKUP_MODEL,
	               {SampleBoxMesh(STREET_PICKUP_MODEL, {0.0f, 0.0f, 0.0f}, {STREET_PICKUP_HALF, STREET_PICKUP_HALF, STREET_PICKUP_HALF})},
	               1.75f * STREET_PICKUP_HALF);
	AddKitPoolModels(a_rPack, STREET_PROP_PREFIX, STREET_POOL);
}

} // namespace SampleData
