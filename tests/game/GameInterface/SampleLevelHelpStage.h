#pragma once
// Sample-level stage: the level's help trigger asks for its full-screen topic ("help_mixcolour");
// the in-game state pauses play, streams the topic's package and opens it over the HUD, filled
// with the topic's two page strings and the file's own last page. Accept pages through it,
// reaching the last page plays "Confirm" and focuses "Next", whose page's text, once revealed,
// reads on its panel (saved as "help_topic.png"), and "Next" closes it: the HUD is back and play
// runs again.

#include <functional>

namespace SampleLevelHelp {

// a_fnFrame runs one frame, false when the game stopped.
void CheckHelpTopic(const std::function<bool()>& a_fnFrame);

} // namespace SampleLevelHelp
