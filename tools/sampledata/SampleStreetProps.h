#pragma once
// The street's pickup and its pool (SampleStreet.h). An energy pickup hangs over the hero's line
// just past the revolutionary, where the roll after the briefing takes it. At the dead end a
// shallow pool of ink lies across the road: the hero rolls into it after the soldier, is inked,
// and inks the dead end's building it comes to rest against (and the last east building it rolls
// along); a trigger box at the pool's near edge turns the ink to water a moment later, which
// washes the hero white, so that it no longer inks the building once its ink has faded. The pool
// is the level kit's pool (LevelKitWater.h).

#include <cstdint>
#include <vector>

#include "tools/sampledata/LevelKitEntities.h"

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

// The pickup: an APickupEnergy of this many points, a violet box (this RGB) spinning over the
// hero's line.
constexpr int32_t STREET_PICKUP_ENERGY = 250;
constexpr uint32_t STREET_PICKUP_RGB = 0x7040FF;
constexpr float STREET_PICKUP_X = 5.0f;
constexpr float STREET_PICKUP_Z = -38.0f;
// The pool: the road's width from its near edge to the dead end, its surface a little above the
// road (y grows downwards), its ink turning to water this long after the hero enters the trigger
// box along its near edge.
constexpr float STREET_POOL_HALF_WIDTH = 6.0f;
constexpr float STREET_POOL_Z0 = 98.0f;
constexpr float STREET_POOL_Z1 = 110.0f;
constexpr float STREET_POOL_SURFACE = 0.3f;
constexpr float STREET_POOL_TURN_DELAY = 2.5f;

// The pickup, the pool and the pool's trigger, appended to the street's placed entities.
void AddStreetProps(std::vector<KitEntity>& a_rEntities);

// Their models (the pickup's box, the pool's water and ink surfaces), materials and textures,
// written into the street's region pack.
void AddStreetPropModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
