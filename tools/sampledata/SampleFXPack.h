#pragma once
// The shared effects pack "Plom_FX/AssetPack.vrb", which every region of every level loads: the
// textures and models the game looks up by name wherever the hero plays.
//   Textures: "pattern_barcode.tga" (the ink pattern: light grey bars on near-white, laid over
//     an inked building's facade, which it multiplies), "water_noise.tga" and
//     "watertransition.tga" (the water's refraction noise and its transition, soft grey
//     noise), "shockwave_noise.tga" (the hero's shockwave, soft noise), "spheremap_windows.tga"
//     (the windows' reflection: a pale sky over a dim ground), "test_splat.tga" (the paint
//     decals' 2 x 2 atlas of four white splats, blobs with droplets, fading out at their rims and
//     clear at their cells' edges) and "thread.tga" (the hero's thread: white, fading across its
//     width).
//   Models, none with collision: "fx_shadow.txs" (a unit square on the ground, up -y, of a black
//     disc fading out at its rim), "pickup_plom.txs" (a magenta box), "pickup_time_1.txs" to
//     "_3.txs" (one to three small gold boxes side by side), "pickup_challengelocation.txs"
//     (a tall yellow marker), "distort_wave.txs" (a world model: one flat square of the
//     material "distort_wave", which the hero draws as its shockwave's refraction) and
//     "plom_respawn_camera.txs" (nothing to draw: the respawn camera's bone "camera_Loc" behind
//     and above the hero, sequences "respawn_loop" and "respawn_end").

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

constexpr const char* FX_PACK_PATH = "Plom_FX/AssetPack.vrb";
constexpr const char* INK_PATTERN_TEXTURE = "pattern_barcode.tga";
// The ink pattern's bars and gaps (grey levels, 0..255): light enough that an inked facade's
// fade back to grey and its windows show through.
constexpr uint8_t INK_PATTERN_BAR = 208;
constexpr uint8_t INK_PATTERN_GAP = 250;
// Half the side of the shadow's square, which its caster scales by its shadow's size.
constexpr float FX_SHADOW_HALF = 0.5f;
// The respawn camera's bone, from the hero (y up is negative, the hero faces +z).
constexpr float RESPAWN_CAMERA_HEIGHT = 3.0f;
constexpr float RESPAWN_CAMERA_DISTANCE = 7.0f;

// The pack, its "Name" symbol FX_PACK_PATH.
std::vector<uint8_t> SampleFXPack();
// Its "test_splat.tga": cells of SPLAT_ATLAS_CELL texels, splat c in row c / 2, column c % 2.
constexpr uint32_t SPLAT_ATLAS_CELL = 32;
VarenFormats::SkinModelWriter::Texture SplatAtlasTexture();

} // namespace SampleData
