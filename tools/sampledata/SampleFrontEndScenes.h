#pragma once
// The sample's front-end scene files (front-end package) and backdrop clips.
//
// "frontend.xur": the root scene "FrontEnd", of class APlomFrontEnd. Its own backdrop figure
// (unnamed, so it takes no load-order id) lies under the parts the class finds by load-order
// id: the video element (1), the four cursor trails (2 to 5: trail 3 first) and the
// profile-name text (6). The root names the frames "Normal" and the four slides. Beside it, the
// scenes "CursorTrailDrip" and "CursorTrailSplat" that the trails hang from their points.
// "confirmation.xur": "Confirmation", an APlomConfirmationMenu of 800 x 400: its panel (no id), the
// accent bar (1), the title bar (2) and a rule (3) of it, No (4), Yes (5), title (6) and message
// (7). It stands at a quarter of the canvas: the in-game screens that ask double its position,
// which puts it in the middle there.
// "saveloadconfirm2.xur": scene 0 holds "Confirm", an APlomSaveLoadConfirm, with its message
// and the button "Ok" (no "Cancel").
// "controllerscreen.xur": "ControllerPopup", an APlomControllerPopup, with the control
// "Message" and the frames "Normal" to "EndNormal".
//
// The backdrop clips are the loops of the title, the main menu and the ten map stages, each of a
// solid colour of its own, under "Movies/" as the UI movie element asks for them.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// Where the yes/no dialog stands.
constexpr float CONFIRMATION_X = 280.0f;
constexpr float CONFIRMATION_Y = 170.0f;

// The front end's own backdrop figure over the whole canvas (0xAARRGGBB).
constexpr uint32_t FRONTEND_BACKDROP_COLOUR = 0xFF6A3C8C;

struct BackdropClip
{
	const char* m_szName; // the movie table's entry without ".bik"
	uint32_t m_uiColourRGB;
};

constexpr uint32_t BACKDROP_CLIP_WIDTH = 160;
constexpr uint32_t BACKDROP_CLIP_HEIGHT = 90;
constexpr uint32_t BACKDROP_CLIP_FPS = 10;
constexpr uint32_t BACKDROP_CLIP_FRAMES = 20;

constexpr BackdropClip BACKDROP_CLIPS[] = {
    {"LOOP_TITLE", 0xD07020},  {"LOOP_MAINMENU", 0x20A0A0}, {"LOOP_MAP_01", 0x808020}, {"LOOP_MAP_02", 0x802080},
    {"LOOP_MAP_03", 0x208040}, {"LOOP_MAP_04", 0xC04080},   {"LOOP_MAP_05", 0x4080C0}, {"LOOP_MAP_06", 0xA0A0A0},
    {"LOOP_MAP_07", 0x604020}, {"LOOP_MAP_08", 0x20C0E0},   {"LOOP_MAP_09", 0xE0C020}, {"LOOP_MAP_10", 0x506070},
};

UIFile FrontEndSceneFile();
UIFile ConfirmationSceneFile();
UIFile SaveLoadConfirmSceneFile();
UIFile ControllerScreenFile();

// Below the data folder: "Movies/<name in lower case>.bik.ogv".
std::string BackdropClipPath(const BackdropClip& a_rClip);
std::vector<uint8_t> BackdropClipFile(const BackdropClip& a_rClip);

} // namespace SampleData
