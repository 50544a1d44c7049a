#pragma once
// The harbour, the story's second level (HARBOUR_LEVEL, folder HARBOUR_FOLDER), written with the
// level kit (LevelKit.h): a quay along a basin of water, warehouses to paint behind their loading
// docks, a road between them running north (+z) to the harbour mouth. The hero starts at the road's
// south end; four revolutionaries beside the road brief it in turn on a paint challenge (the three
// warehouses past the paint bot, opening the exit and a door that lets civilians out), a car
// challenge (the car that sets off ahead of the hero on its loop of the road), a civilian challenge
// (two grey citizens standing on the road) and a landmark challenge (the lighthouse's target,
// docked and painted with three presses of jump). On the quay across the road soldiers come for the
// hero and die at its kerb; a tank beyond the basin fires across it, a ferry crosses it, gulls sit
// on the road. At the road's end the hero bursts a hydrant, rolls into the water of the harbour
// mouth and Z-jumps into the exit (SampleHarbourEntities.h).

#include <cstdint>

#include "tools/sampledata/LevelKit.h"

namespace SampleData {

// The story's second level's name ("Bridge"), by which the story level selection starts it.
constexpr const char* HARBOUR_LEVEL = "Bridge";
constexpr const char* HARBOUR_FOLDER = "Harbour";
// The environment name of the level's record: "data/envfx/<name>.vrb".
constexpr const char* HARBOUR_ENVIRONMENT = "harbour";

// The harbour as the kit writes it.
const KitLevel& HarbourLevel();

} // namespace SampleData
