#pragma once
// The hero's sample models, written into the character pack, at the model radius 3.6 that the
// hero scales to its size (below in units of that radius): the ball ("plomball_body.txs",
// a sphere of radius 1) with its ears ("plomball_ears.txs", two small cones on top), and the
// character ("plom_bodya.txs") with the hero's bones and its five meshes (body, lips, left and
// right eye, skeleton), and its shadow ("plom_shad.txs", the volume the stencil shadow draws: a
// cylinder of radius 1 and height 1 wound inside out, with the character's bones and its base
// sequences). Multiplayer adds "_mp" to the four names and writes the shield
// ("mp_shield.txs") and the crown ("crown.txs"). Every mesh is white, so that the hero's tint
// shows as it is; the textures the hero's materials name ("plom_silhouette.tga",
// "rim_add_plom.tga", the multiplayer silhouette and shield sphere map) are written too, and
// the textures of the ribbon trail and of the Z-jump's target arrows ("zjumpoffscreen.tga").
//
// The world's up is -y: the ears sit at negative y.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

// The sample level's body colour of a white hero (0xAARRGGBB): a warm white.
constexpr uint32_t HERO_WHITE_BODY = 0xFFF0E0D0;

// The character's sequences: every record name of the sample animation table, each with its
// "<name>_eyes" overlay, and "Idle_Angered_Eyes".
const std::vector<std::string>& HeroSequences();
// Bones of the character, root first.
const std::vector<std::string>& HeroBones();

void AddHeroModels(VarenFormats::SkinModelWriter& a_rPack, bool a_bMultiplayer);
// A container of the hero's models alone.
std::vector<uint8_t> WriteHeroModels(bool a_bMultiplayer);

} // namespace SampleData
