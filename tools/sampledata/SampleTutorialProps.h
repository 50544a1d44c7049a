#pragma once
// The tutorial's lessons (SampleTutorial.h): where each stands along the course, the entities that
// teach it and act in it, and their models. The course runs north along x 0, the ground at y 0
// (y grows downwards); each lesson starts with a help trigger across the course.
//
// - Roll (just ahead of the start): a help box; a voice-over trigger; the energy, bonus, pattern and
//   stencil pickups hanging over the line; a critter idling and a flag waving beside it.
// - Paint bot: a help box, then a red paint bot on the line.
// - Paint: the paint challenge's revolutionary, a help box, the two grey buildings on the right
//   (rolled along with their podiums), then a paintable crate on the line.
// - Jump: a help box; past the jump, a time bonus on the line, a life over it and a power-up.
// - Z-lock: the Z-jump challenge's revolutionary, a checkpoint, a help box, an interaction prompt
//   over the hero at the wall's foot and the Z-jump set: its entry point at the foot of the
//   terrace's wall, its last node over its pad.
// - Navigation ring: a help box; a yellow paint bot beside the line and grey buildings off the
//   terrace for the ring to point at; a pressure plate on the line that raises a gate ahead
//   beside it; a trigger that shows a god ray and starts an effect at its foot down on the last
//   stretch, and plays a sound; a trigger that shows a hidden critter; a tree.
// - Exit: down the ramp to the exit in front of the dead end.

#include <cstdint>
#include <vector>

#include "tools/sampledata/LevelKitEntities.h"

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

// ---- The course along z ----
// The hero's line: rolling north with W and D held, it runs along the east side's walls and
// podiums (their faces at x 7), where the lessons put what it takes and touches.
constexpr float TUTORIAL_EAST_FACE = 7.0f;
constexpr float TUTORIAL_LINE_X = 6.0f;
constexpr float TUTORIAL_START_X = 5.0f;
constexpr float TUTORIAL_START_Z = -28.0f;
constexpr float TUTORIAL_PAINT_BOT_Z = 28.0f;
constexpr float TUTORIAL_PAINT_CHALLENGE_X = 0.0f;
constexpr float TUTORIAL_PAINT_CHALLENGE_Z = 40.0f;
// The paint lesson's buildings: their podiums' fronts on the east face, from z 45 to 93; its help
// where the roll goes on from the challenge's briefing, before the first building.
constexpr float TUTORIAL_PAINT_Z0 = 45.0f;
constexpr float TUTORIAL_PAINT_Z1 = 93.0f;
constexpr float TUTORIAL_PAINT_HELP_Z = 38.0f;
// The jump lesson: its help's box (z 76 to 80) north of where the hero waits out the paint
// challenge's end panel (the second building's touch wins it; the roll stops with its centre
// between z 69 and 73, its body's front short of 75), so that the hero enters it only once the
// panel has gone, before it takes off; its pickups on the line past the jump.
constexpr float TUTORIAL_JUMP_Z = 78.0f;
constexpr float TUTORIAL_JUMP_PICKUPS_Z = 96.0f;
constexpr float TUTORIAL_ZJUMP_CHALLENGE_X = 0.0f;
constexpr float TUTORIAL_ZJUMP_CHALLENGE_Z = 122.0f;
// The terrace, 2 high from x -10 to the east face, where a parapet 1.2 over it runs: its east
// part from z 140 (the wall the first stretch's roll comes to rest against), beside it a ramp
// up from the west part of the path (x -8 to -1, z 140 to 152), then whole from z 152 to its
// ramp down at z 190, which comes down to the ground at z 202.
constexpr float TUTORIAL_WEST_X = -10.0f;
constexpr float TUTORIAL_TERRACE_Z0 = 140.0f;
constexpr float TUTORIAL_UP_RAMP_X1 = -1.0f;
constexpr float TUTORIAL_TERRACE_TOP_Z0 = 152.0f;
constexpr float TUTORIAL_TERRACE_Z1 = 190.0f;
constexpr float TUTORIAL_TERRACE_HEIGHT = 2.0f;
constexpr float TUTORIAL_RAMP_Z1 = 202.0f;
// The exit, its door behind it, and the dead end's building.
constexpr float TUTORIAL_EXIT_X = 4.0f;
constexpr float TUTORIAL_EXIT_Z = 234.0f;
constexpr float TUTORIAL_DEAD_END_Z = 240.0f;

// The Z-jump set of the lesson: its entry point on the ground in the corner of the terrace wall and
// the east wall, where the roll comes to rest; its last node south-west of it over the path, on a
// pad (collision only, a hair over the path, from x -8 to 2 and z 126 to 134.5, clear of the
// hero at rest against the terrace wall) that the hop comes down on: the hop is done there.
constexpr float TUTORIAL_ZJUMP_X = 5.5f;
constexpr float TUTORIAL_ZJUMP_ENTRY_Z = 138.5f;
constexpr float TUTORIAL_ZJUMP_LAST_X = -4.0f;
constexpr float TUTORIAL_ZJUMP_LAST_Z = 130.0f;
constexpr float TUTORIAL_ZJUMP_PAD_TOP = 0.02f;
constexpr float TUTORIAL_ZJUMP_LAST_HEIGHT = TUTORIAL_ZJUMP_PAD_TOP + 1.0f;
constexpr float TUTORIAL_ZJUMP_PAD_X0 = -8.0f;
constexpr float TUTORIAL_ZJUMP_PAD_X1 = 2.0f;
constexpr float TUTORIAL_ZJUMP_PAD_Z0 = 126.0f;
constexpr float TUTORIAL_ZJUMP_PAD_Z1 = 134.5f;

// Ids: the challenges' GUIDs are their revolutionaries' entity ids.
constexpr int32_t TUTORIAL_ID_PAINT_CHALLENGE = 300;
constexpr int32_t TUTORIAL_ID_ZJUMP_CHALLENGE = 301;
constexpr int32_t TUTORIAL_ID_EXIT_DOOR = 90;
constexpr int32_t TUTORIAL_ID_EXIT_GRATE = 91;
// The roll lesson's critter on the line, the navigation ring lesson's gate, sound action and
// hidden critter, whose acts the developer mode's log names.
constexpr int32_t TUTORIAL_ID_CRITTER = 20;
constexpr int32_t TUTORIAL_ID_GATE = 73;
constexpr int32_t TUTORIAL_ID_SOUND = 78;
constexpr int32_t TUTORIAL_ID_HIDDEN_CRITTER = 80;
constexpr int32_t TUTORIAL_ID_EXIT = 92;

// Help texts (locale string ids, SampleStrings.cpp): the lessons' and the challenges'.
constexpr int32_t TUTORIAL_STRING_ROLL = 1740;
constexpr int32_t TUTORIAL_STRING_PAINT_BOT = 1741;
constexpr int32_t TUTORIAL_STRING_PAINT = 1742;
constexpr int32_t TUTORIAL_STRING_JUMP = 1743;
constexpr int32_t TUTORIAL_STRING_ZLOCK = 1744;
constexpr int32_t TUTORIAL_STRING_NAV_RING = 1745;
constexpr int32_t TUTORIAL_STRING_PAINT_CHALLENGE = 1746;
constexpr int32_t TUTORIAL_STRING_ZJUMP_CHALLENGE = 1747;

// The pickups' colours (RGB), each a box of its own spinning over the line; the roll's energy
// pickup's points.
constexpr uint32_t TUTORIAL_PICKUP_RGB[6] = {0x7040FF, 0xFFD020, 0x20C0FF, 0xFF60C0, 0x40E060, 0xFF8020};
constexpr int32_t TUTORIAL_PICKUP_ENERGY = 250;
// The gate's colour.
constexpr uint32_t TUTORIAL_GATE_RGB = 0x3070C0;

// The Z-jump's pad model.
constexpr const char* TUTORIAL_ZJUMP_PAD = "tutorial_zjump_pad";

// The lessons' entities (the exit among them), appended to the course's.
void AddTutorialProps(std::vector<KitEntity>& a_rEntities);

// Their models (pickups, critter, crate, gate, pad), materials and textures, written into the
// course's region pack.
void AddTutorialPropModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
