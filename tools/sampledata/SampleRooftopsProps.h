#pragma once
// The rooftops' entities, challenges and props (SampleRooftops.h), in the order the route meets
// them:
// - the street and roof A: a red paint bot on the line; the revolutionary of the uber challenge, a
//   chain of a combat challenge (knock over the elite baton soldier of roof A) and a paint
//   challenge (the east walls of roofs B and C, beside which the hero rolls and lands); an FX
//   surface the hero rolls through; a hot plate and an electric trap beside the line that a
//   trigger on the line switches on together through their hazard container (and that brings the
//   tower of the east column back: a first-frame trigger switched its cell off); the lift in the
//   west half, started by a trigger on the line; the launcher at the north end that throws the
//   hero up onto roof B;
// - roof B: a checkpoint; a trigger that turns the sky; a turret on the lower roof across the
//   street firing at the hero; a push zone on the line blowing the hero on north; a launcher on
//   the line at the north end that throws the hero over the bridge onto roof C;
// - roof C: a checkpoint; a second red bot; a trigger that switches the wind cannon on; a full
//   leech bot of the red bots' paint on the line; an ink jet and its launcher; a launcher at the
//   north end throwing the hero over the gap onto roof D, beside the wind cannon and its lid;
//   the street in the gap kills a hero that falls into it;
// - roof D: triggers on the line that open the exit's door and wake the boss; a grass bomb beside
//   the line, armed once the score is reached; the jetbike spawner and its ink jet; the boss with
//   its round's stage trigger (the pillar on a platform, to paint red), its liquid and its hazard
//   container; the exit.

#include <cstdint>

#include "tools/sampledata/LevelKit.h"
#include "tools/sampledata/SampleRooftops.h"

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

// Roof buildings by index (SampleRooftops.cpp): the east walls of roofs B and C, which the paint
// challenge wants, and the pillar of the boss's round on roof D.
constexpr int32_t ROOFTOPS_BUILDING_WallB = 4;
constexpr int32_t ROOFTOPS_BUILDING_WallC = 8;
constexpr int32_t ROOFTOPS_BUILDING_Pillar = 12;
constexpr float ROOFTOPS_PILLAR_X0 = -8.0f;
constexpr float ROOFTOPS_PILLAR_Z0 = 248.0f;
// The lower roof across the street that the turret stands on.
constexpr float ROOFTOPS_TURRET_ROOF = 12.0f;
// The colour of the red bots, which the boss's round wants.
constexpr int32_t ROOFTOPS_PAINT_COLOUR = 4;
// The red paint bot on roof A's line, just past the ramp's top.
constexpr float ROOFTOPS_PAINT_BOT_Z = ROOFTOPS_A_Z0 + 4.0f;
// The grass bomb arms at this score.
constexpr int32_t ROOFTOPS_GRASS_BOMB_SCORE = 300;

// The ids of the props beside the line that a reader of the run's log sees acting.
constexpr int32_t ROOFTOPS_ID_EXIT_DOOR = 30;
constexpr int32_t ROOFTOPS_ID_LIFT = 40;
constexpr int32_t ROOFTOPS_ID_PUSH_ZONE = 61;
constexpr int32_t ROOFTOPS_ID_HOT_PLATE = 50;
constexpr int32_t ROOFTOPS_ID_ELECTRIC_TRAP = 51;
constexpr int32_t ROOFTOPS_ID_TURRET = 70;
constexpr int32_t ROOFTOPS_ID_SKY = 80;
constexpr int32_t ROOFTOPS_ID_CELL_OFF = 90;
constexpr int32_t ROOFTOPS_ID_CELL_ON = 92;
constexpr int32_t ROOFTOPS_ID_CANNON = 100;
constexpr int32_t ROOFTOPS_ID_BOSS = 150;
constexpr int32_t ROOFTOPS_ID_INK_JET = 130;
constexpr int32_t ROOFTOPS_ID_JETBIKE = 132;
constexpr int32_t ROOFTOPS_ID_JETBIKE_SPAWNER = 133;
constexpr int32_t ROOFTOPS_ID_GRASS_BOMB = 140;

// The entities, enemy pools, waypoint sets and challenges, added to a level whose buildings are
// laid (their terrain indices name the pillar).
void AddRooftopsEntities(KitLevel& a_rLevel);

// The props' models (the lift's slab, the boss's liquid), written into the level's region pack.
void AddRooftopsPropModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
