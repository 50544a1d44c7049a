#pragma once
// The sample's in-game root scene file "ingame.xur" (in-game package): the persistent scene
// "InGame", of class APlomInGame, with the parts the class finds by load-order id: four layers
// (ids 1 to 4), the cursor-trail anchor (5) and the four trail controls (6 to 9, trail 3 to
// trail 0); and the scene "NavRingIcon" that the hero's navigation ring makes each icon from, its
// child "Icon" (the tint's) and its ranges "Normal" and "Display" (the sample's icons draw nothing).

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile InGameSceneFile();

} // namespace SampleData
