#pragma once
// The sample-level test's checks of the loaded tutorial, by topic, each in a stage file of its
// own; the test body calls them while the level is up.

namespace VarenTest {
namespace SampleLevel {

class LogLines;

// Enemies (SampleLevelEnemyStages.cpp).
void CheckSoldiers(const LogLines& a_rLog);
void CheckLeechBots();
void CheckStationaryLeechBot();
void CheckSquad();
void CheckStreetSpawnerAndGroup();

// Vehicles and the turret (SampleLevelVehicleStages.cpp).
void CheckVehicles(const LogLines& a_rLog);

// Props, hazards, placed civilians and critters, the water's textures (SampleLevelPropStages.cpp).
void CheckConveyorCiviliansAndCritters();
void CheckHazards();
void CheckWaterTextures(bool a_bLevelLoaded);
void CheckGrassBombAndPaintBot();

} // namespace SampleLevel
} // namespace VarenTest
