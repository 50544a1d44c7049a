#pragma once
// The models and textures the sample levels' placed things name, in every level's region pack:
//   "building_a.txs" and "building_b.txs": world models of the cube's grey material, a block
//     8 x 10 x 8 and a tower 8 x 14 x 8 standing on their origin (up is -y): the tutorial's two
//     buildings and its landmark's idle and transformed looks.
//   "godray.txs": a tall pale yellow shaft, 1 x 8 x 1, hanging from its origin.
//   "idle_tree.txs": a brown trunk under a green crown, 3 high.
//   "civ1.txs" to "civ3.txs": citizens, 1.6 high, a body in a colour each under a head, each
//     mesh of a material of its own (a citizen gives each a sphere-map pass); "civshell.txs":
//     the grey shell a citizen is freed from, a little larger.
//   "car_pimp.txs": a low pink car body, 2 x 1 x 4.
//   "landmark_target_new.txs": the landmark's target marker, a gold ring of four bars round the
//     origin, 3 across, upright across the x axis (the side a docking hero comes from), with a
//     slab of collision filling it (its walls of "glass", LevelKitGeometry.h).
//   Textures: "spawner_colour.tga" (a street spawner's closed door, dark grey) and
//     "prop_doorway_spawner2.tga" to "_4.tga" (a citizen spawner's door as it opens: grey, light
//     grey, white).
// None of the other models has collision.

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

void AddLevelModels(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
