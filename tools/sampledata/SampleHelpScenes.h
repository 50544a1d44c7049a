#pragma once
// The sample's help and briefing scene files (in-game package):
// "helphud.xur": "HelpHud", an APlomHelpScene: speech bubble (1, "ShowSpeech"/"HideSpeech"
//   ranges), the text (5, an APlomTextReveal label), the count icon (6), four speaker faces (7 to
//   10), the count text (11) and the prompt (12).
// "challenge.xur": "Challenge", an APlomChallengeScene: the answer panel (3, "Ok"/"YesNo" ranges)
//   with No (4), Yes (5) and Ok (6), element 9, the spoken text (10, an APlomTextReveal label),
//   the more-pages mark (11), the question (20), stars (21), type icon (22) and time (23); the
//   scene slides out with "SlideOut".

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile HelpHudSceneFile();
UIFile ChallengeSceneFile();

} // namespace SampleData
