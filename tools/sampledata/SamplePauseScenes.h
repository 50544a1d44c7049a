#pragma once
// The sample's pause menu and challenge end scene files (single-player in-game package).
//
// "pausemenu.xur": the persistent scene "PauseMenu", of class APlomPauseMenu, over the whole
// canvas: a dimming figure and a panel (unnamed), the buttons "Resume", "Options", "Quit",
// "Challenge" and "Reset" in a column (Resume first, focused by default), the summary controls
// "Difficulty" and "Type" and the label "Summary", and the scene's opening ranges "TransTo",
// "TransToSprint", "TransToNormal" and "TransToChallenge" with their "End" frames.
// "mppausemenu.xur" (multiplayer in-game package): the same scene under the name a multiplayer
// level asks for; it opens with "TransTo".
// "challengeend.xur": scene 0 "ChallengeEnd", an APlomChallengeEndHud, with its parts at their
// load-order ids (named pads between) over a panel: result (3), alternatives (5, 35), info label
// (71), title text (72), Retry (74), Continue (75), gate (77) and gate text (109).

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile PauseMenuSceneFile();
UIFile MPPauseMenuSceneFile();
UIFile ChallengeEndSceneFile();

} // namespace SampleData
