#pragma once
// The tutorial's players: hero 0 as the player manager makes it at the level's start.

#include <functional>

class APlomEntity;

namespace VarenTest {
namespace SampleLevel {

// Right after the start delay: one player, hero 0 at the start point with its follow camera on
// the full screen; with a_bLookAtBall (the first play of a boot) the frame, saved as
// "tutorial_players.png", shows its ball where the hero's start projects. a_fnFrame plays one
// frame.
void SeeStartingPlayer(const std::function<bool()>& a_fnFrame, bool a_bLookAtBall);

} // namespace SampleLevel
} // namespace VarenTest
