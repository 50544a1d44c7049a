#pragma once
// The sample's loading screens, each scene 0 of its own container, of class APlomLoadingScreen
// over the whole canvas (the screen zooms to its middle 1280 x 720):
// "loadingscreen.xur": "LoadingScreen", five layers "Layer1".."Layer5", pages over the same box
//   each with its picture, its "SpeechBubble" label (in the skin's "LoadingBubble" look) and its
//   "Button"; its own timeline's "Intro".."EndIntro" (a quarter second) fades the whole page in,
//   transparent until then; the level name, the loading indicator, the pointer hint, "Continue"
//   and the platform prompts.
// "loadingscreen_uptown.xur" (7 layers) and "loadingscreen_downtown.xur" (8): the same for the
//   story's second and third levels, the harbour and the rooftops.
// "loadingscreen_multi.xur": "LoadingScreenMulti", the same with four layers.
// "loadingsprint.xur": "LoadingSprint", the same with four layers without buttons and a row of
//   four character buttons, each with its pulse ring.

#include <string>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

UIFile LoadingScreenSceneFile();
// A story level's loading screen: "loadingscreen.xur"'s parts with a_iLayers layers, as resource
// a_strResource.
UIFile StoryLoadingSceneFile(std::string a_strResource, int a_iLayers);
// The skin with the speech bubbles' look "LoadingBubble" added: an opaque back under the text.
UIFile WithLoadingScreenVisuals(UIFile a_oSkin);
UIFile LoadingMultiSceneFile();
UIFile LoadingSprintSceneFile();

} // namespace SampleData
