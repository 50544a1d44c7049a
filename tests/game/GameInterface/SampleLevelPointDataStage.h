#pragma once
// The sample-level test's checks of the tutorial's point data (SampleLevelPointDataStage.cpp).

namespace VarenTest {
namespace SampleLevel {

// While the level is up: the game status holds tutorial's "PointData.vrb", its starts, respawn
// points and gate camera as makesampledata wrote them.
void CheckPointData();
// Once the level is left: nothing of it stays bound.
void CheckPointDataCleared();

} // namespace SampleLevel
} // namespace VarenTest
