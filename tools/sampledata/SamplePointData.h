#pragma once
// The sample level's point data ("PointData.vrb"): the places the level road and the player
// manager start, respawn and frame the players at. The world is y-down, the floor at y 0.

#include <cstdint>

#include "tools/formats/RecordImage.h"

namespace SampleData {

// Player 1 starts at the hero's start (x -40, z 33), 3 from the level-start door; player 2
// starts 5 along +x with the gate sequence (flag bit 0). The tutorial is played by one player,
// whose start leaves the door to the level's first-frame trigger.
constexpr float PLAYER_1_START_X = -40.0f;
constexpr float PLAYER_1_START_Z = 33.0f;
constexpr float PLAYER_2_START_X = -35.0f;
// Respawn points: player 1's at its start, one of any player beside the hot plate, and one of
// player 1's beside the sample pressure switch (x -30, z 40), off until that switch (its key)
// turns it on.
constexpr int32_t RESPAWN_SWITCH_KEY = 201;
// The level-start gate's camera, 8 from the start on the door's far side, blends over the middle
// half of the gate sequence.
constexpr float GATE_CAMERA_BLEND_START = 0.25f;
constexpr float GATE_CAMERA_BLEND_END = 0.75f;

VarenFormats::RecordImage PointData();

} // namespace SampleData
