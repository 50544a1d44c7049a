#pragma once
// The sample's full-screen help topic "help_mixcolour" (topic 8, two page strings), a package of
// its own in every language folder ("help_mixcolour.vrb", holding "help_mixcolour.xur"):
// scene 0 "help_mixcolour", an APlomHelpFullScreen laid out on the canvas shrunk by the scale the
// topic gives its scene (so that, scaled, it covers the canvas), with the backgrounds "bg1", "bg2" and
// "bg-gradient"; the tab scene "TabScene" (TabCount 3) of three pages "Tab1".."Tab3", each with
// a "Message" reveal label on a dark panel (the last page's text is the file's own), its frame
// "XuiNineGridColored" and the switch ranges "1To2", "2To3", "3To1"; the buttons "Next" and
// "Prev"; and on the scene's timeline its transitions and "Confirm".."EndConfirm".
// The level's help trigger opens the topic on request only (the hero never sets it off).

#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// The help trigger's topic and the package's stem.
constexpr int HELP_TOPIC_SAMPLE = 8;
constexpr const char* HELP_TOPIC_SAMPLE_NAME = "help_mixcolour";
constexpr int HELP_TOPIC_SAMPLE_PAGES = 3;
// The text of the last page, which the topic leaves as the file has it.
constexpr const char16_t* HELP_TOPIC_SAMPLE_LAST_PAGE = u"Mix two colours by rolling through both.";
// The panel under each page's "Message" (opaque, 0xAARRGGBB).
constexpr uint32_t HELP_TOPIC_PAGE_COLOUR = 0xFF182838u;

// The help trigger of the sample level that opens the topic.
constexpr int32_t ID_HELP_TOPIC_TRIGGER = 298;
constexpr float HELP_TOPIC_TRIGGER_X = -150.0f;
constexpr float HELP_TOPIC_TRIGGER_Z = -150.0f;

UIPackage HelpTopicPackage();
// "loadtransition.xur" (in-game package): "Transition", the plain scene a full-screen help topic
// opens over while its package streams; a black backdrop ("Backdrop", load-order id 1) faded in
// by "TransTo".."EndTransTo".
UIFile LoadTransitionFile();
VarenFormats::PlacedEntityBuilder::Entity HelpTopicTrigger();

} // namespace SampleData
