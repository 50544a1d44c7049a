#pragma once
// The sample's level selection: "levelselection.xur" of the front-end carousel package.
//
// "LevelSelection", an APlomLevelSelection whose parts stand at the load-order ids the class
// reads (the places between are taken by small unnamed-looking "Dummy<n>" figures): the free-paint
// indicator (1), the ten level buttons in a column from level 0 (5, the default focus) down,
// linked up and down, their "new" markers (111 to 120), the second speaker (85) and the two
// sprint markers (107, 108). The level panel (15, a scene) holds the name, time and score texts
// (20, 23, 25), the medals control (24), the sprint buttons (33 sprint 0, 32 sprint 1), play
// (34), the level preview (35, a scene) and the music panel (56, a scene with id "MusicScene"),
// which holds the track carousel (58, an APlomTrackList of the visual "TrackCarousel"), its field (59), the track name (60),
// the arrows (61 next, 62 previous) and the first speaker (63). Everything stays in the left
// third of the screen, where no backdrop movie is looked at.

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr float LEVELSELECTION_X = 120.0f;
constexpr float LEVELSELECTION_Y = 120.0f;
constexpr float LEVELSELECTION_BUTTON_WIDTH = 300.0f;
constexpr float LEVELSELECTION_BUTTON_HEIGHT = 60.0f;
constexpr float LEVELSELECTION_BUTTON_GAP = 16.0f;

UIFile LevelSelectionSceneFile();
// The skin with the track carousel's visuals added: "TrackCarousel", whose list item is the
// template of the carousel's items, and "TrackItem", the item's visual (one second of timeline,
// the frames "Flip1" and "Flip2", and the children "Locked", "Static" and "XuiMPFrame").
UIFile WithTrackCarouselVisuals(UIFile a_oSkin);

} // namespace SampleData
