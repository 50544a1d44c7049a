#pragma once
// The sample's help and briefing scene files (in-game package):
// "helphud.xur": "HelpHud", an APlomHelpScene: speech bubble (1, "ShowSpeech"/"HideSpeech"
//   ranges), the text (5, an APlomTextReveal label), the count icon (6), four speaker faces (7 to
//   10), the count text (11) and the prompt (12).
// "challenge.xur": "Challenge", an APlomChallengeScene on a panel over the lower part of the
//   screen: the answer panel (3, "Ok" showing Ok alone, "YesNo" Yes and No) with No (4), Yes (5)
//   and Ok (6), element 9, the spoken text (10, an APlomTextReveal label), the more-pages mark
//   (11), the question (20, in the text's place), the stars (21, dressed by the in-game skin's
//   "ChallengeStars") and the type (22, dressed by "HudChallengeKind"), both disabled so that the
//   pointer never focuses them, and the time (23); the scene slides out with "SlideOut".

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile HelpHudSceneFile();
UIFile ChallengeSceneFile();

// The in-game skin's "ChallengeStars": three stars, of which "Show1Star", "Show2Stars" and
// "Show3Stars" show as many.
UIFile WithChallengeSkinVisuals(UIFile a_oSkin);

} // namespace SampleData
