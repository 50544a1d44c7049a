#pragma once
// The per-level life of the entity framework: the start makes the level's managers before any
// entity exists, the spatial hash is made over the terrain's region once the terrain header is
// known, and the stop destroys them after the entities have gone.

#include "engine/Core/TTypes.h"

namespace TerrainTypes {
struct Header;
}

// Makes the level's managers, in a fixed order; the entity factory and the pools among them.
void StartEntitySystem();
// The spatial hash over region 0 of a checked terrain header: its grid and two 150-unit cells
// beyond it on every side, in squares of about 16 units.
void CreateEntityHash(const TerrainTypes::Header& a_rHeader);
// Destroys, each only when it exists, what the start and the loading stages made.
void StopEntitySystem();
// Which platform groups tick this frame; the time is not used.
void UpdatePlatformTicking(TFLOAT a_fDeltaTime);
