#pragma once
// The sample's single-player HUD scene file "hud.xur" (in-game package, which both modes load): the scene
// "HUD", of class APlomHud, with the parts its classes find by load-order id:
//   the main element (1), a group over the canvas holding the timer, the goal and the challenge
//     panel, whose frames show the panel: hidden at "EndChallengeToNormal", fading in from
//     "NormalToChallenge" to "EndNormalToChallenge";
//   the timer (5, an APlomTimerHud, top middle) with its fill 6, its bar 7 (fill 8) and time-up 15;
//   the goal (25, an APlomGoalHud, top right);
//   the challenge panel (69, an APlomChallengeStatusHud, right, below the goal): the counters'
//     group 70, whose frames "Paint1" to "Paint6" show the layout "ChallengePaint<n>" of that
//     many counters (a swatch "Paint<k>" and a number "PaintNumber<k>" each), the general
//     counter "GenericCounter" (119) and the kind (157), whose caption names the kind on its
//     frame ("Paint", "Landmark", "Combat", "Race");
//   the running score (159, an APlomScoreHud, top left) with its bonuses 161 to 168 below it;
//   the paint meter (170, an APlomSizeHud, bottom left);
//   the lives (204, an APlomLifeHud, bottom right);
//   the four floating scores (220 to 223, APlomScoreFloatHud, dressed by "HudScoreFloat");
//   the help prompt (339, an APlomHelpHud, bottom middle, dressed by "HudHelpPrompt"), which the
//     HUD registers as the help trigger's help box.
// The numbers between are taken by plain groups; parts the sample leaves out are absent. Each
// number is a text presenter (data association 0) of its part's visual in the in-game skin, in
// the game's font, white, under a small caption in the UI's default font.

#include <cstdint>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char* UI_HUD_SCENE_FILE = "hud.xur";
// The numbers' panels (opaque, 0xAARRGGBB), their captions and their values.
constexpr uint32_t HUD_PANEL_COLOUR = 0xFF101828u;
constexpr uint32_t HUD_CAPTION_COLOUR = 0xFFC8D8F0u;
constexpr uint32_t HUD_VALUE_COLOUR = 0xFFFFFFFFu;

UIFile HudSceneFile();

// "hud_2p.xur" (in-game package, for two local players in any level): the scene "HUD_2P", of
// class APlomHud_2P, with its parts at their load-order ids: player 2's panel (1, an
// APlomMultiPlayerHud on the right half) with its tint 2, running score 3, markers "Threat" 4 and
// "PlayerMarker" 7, Z-jump gauge 5, score float 6, paint meter 8 and placing 9; player 1's panel
// (11, on the left half) with the same parts at 12 to 19; the timer 23, the winner 24, the
// countdown 39 (dressed by the in-game skin's "HudCountdown"), the message 90 with its text 91
// and the wings 92. Each panel shows a backdrop of its player's colour at the bottom left of its
// half. Authored for a 1920 x 1080 canvas.
constexpr const char* UI_HUD_2P_SCENE_FILE = "hud_2p.xur";
constexpr float HUD_2P_PANEL_WIDTH = 960.0f;
constexpr float HUD_2P_HEIGHT = 1080.0f;
constexpr float HUD_2P_BACKDROP_X = 40.0f;
constexpr float HUD_2P_BACKDROP_Y = 980.0f;
constexpr float HUD_2P_BACKDROP_WIDTH = 400.0f;
constexpr float HUD_2P_BACKDROP_HEIGHT = 60.0f;
// ARGB of player 1's and player 2's backdrops.
constexpr uint32_t HUD_2P_PANEL_COLOURS[2] = {0xFFD03030u, 0xFF3050D0u};
// The countdown: a rectangle in the middle of the screen, shown while "ReadySetGo" plays (its
// frames 1 to HUD_COUNTDOWN_FRAMES, at 60 a second).
constexpr float HUD_COUNTDOWN_X = 760.0f;
constexpr float HUD_COUNTDOWN_Y = 440.0f;
constexpr float HUD_COUNTDOWN_WIDTH = 400.0f;
constexpr float HUD_COUNTDOWN_HEIGHT = 200.0f;
constexpr uint32_t HUD_COUNTDOWN_COLOUR = 0xFFF0D020u;
constexpr uint32_t HUD_COUNTDOWN_FRAMES = 60;
UIFile Hud2PSceneFile();

// "lifelost.xur" (single-player in-game package): the scene "LifeLost", of class
// APlomLifeLostHud, with the wipe marker 1 (dressed by the in-game skin's "HudWipe", a black
// square that darkens over "Hide" and clears over "Show", HUD_WIPE_FRAMES each), the labels of
// the message 4 and the lives 5 above the middle of the screen, and the challenge indicator 7.
constexpr const char* UI_LIFELOST_SCENE_FILE = "lifelost.xur";
constexpr float HUD_WIPE_SIZE = 240.0f;
constexpr uint32_t HUD_WIPE_FRAMES = 20;
UIFile LifeLostSceneFile();

// The in-game skin's visuals of the HUD's parts: "HudScore", "HudTimer", "HudGoal" and "HudLives"
// (a dark panel, its caption and the number); "HudSizeMeter", the paint meter: the hero's ball
// "Plom", its rainbow form "RainbowPlom" and the meter "PlomPaintMeter" holding "Plom1" (with the
// fill "top" over the base line "body"), both meter timelines running from "Empty" (frame 0) to
// "Full" (frame HUD_METER_FULL_FRAME), each stopping there, and the amount below the bar;
// "HudBonus" (a bonus, hidden at "Normal", shown over "Show", fading over "Accumulate");
// "HudNumber" (a number alone) and "HudChallengeKind" (a caption per kind); "HudHelpPrompt", a
// help prompt (the speakers' heads "RevHead1" to "RevHead4" and the text, shown over "Show",
// gone over "Hide" to "EndNormal"), which the HUD's and the letterbox's prompts wear;
// "HudScoreFloat", a floating score's text (shown over "Display", "DisplayBad" and "TimePickup",
// hidden at their ends and at "Normal"); "HudPlacing", a split panel's placing text; "HudPlain",
// which draws nothing; "HudCountdown" and "HudWipe" of the split HUD's countdown and the
// life-lost wipe (above).
constexpr uint32_t HUD_METER_FULL_FRAME = 60;
// "HudChallengeKind"'s size: the longest caption, "LANDMARK CHALLENGE" and a language's tag, on one
// line.
constexpr float HUD_CHALLENGE_KIND_WIDTH = 420.0f;
constexpr float HUD_CHALLENGE_KIND_HEIGHT = 40.0f;
UIFile WithHudSkinVisuals(UIFile a_oSkin);

} // namespace SampleData
