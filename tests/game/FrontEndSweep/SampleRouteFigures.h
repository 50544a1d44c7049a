// What a level's sample data says its route is worth and how long its flights last, for the rows
// of the route cases' table (LevelRouteTable.h): the points of the sample's scoring table
// (SampleScoring.h writes the format's default table), a challenge's reward on the first try by
// its stars and its targets' points, a landmark's coats, the hero's jump and throws (the sample
// hero's common record) and the exit's ride.

#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/ScorePropertiesWriter.h"
#include "tools/sampledata/LevelKit.h"

namespace RouteTest {

// A field of the sample's scoring table (VarenFormats::ScorePropertiesSpec::FIELD_...).
int ScorePoints(uint32_t a_uiField);

// What the level's one challenge of kind a_eKind gives won on the first try: the reward of its
// stars (none for a part of an uber challenge), and its targets' points: a paint challenge's
// buildings, a car challenge's cars, a civilian challenge's citizens. Fails the running case and
// gives 0 unless the level has exactly one challenge of that kind.
int ChallengeWorth(const std::vector<VarenFormats::ChallengeSpec>& a_rChallenges, VarenFormats::ChallengeKind a_eKind);

// A landmark's transformation: each of its triggers painted with all its coats.
int LandmarkWorth(const SampleData::KitLandmark& a_rLandmark);

// The level's buildings of multiplayer rank a_iRank (KitBuilding::m_iMPRank).
int BuildingsOfRank(const SampleData::KitLevel& a_rLevel, int32_t a_iRank);

// A jump's flight on level ground: up to the sample hero's climb height and down again.
double JumpSeconds();
// The longest of the jump, the throws of the level's launchers and cannons (each at the hero's
// launch speed, from the far side of the thrower's box to its target) and, on a level with Z-jump sets, a Z-jump onto a
// set's node and the hold there till the next hop.
double LongestFlightSeconds(const SampleData::KitLevel& a_rLevel);
// The last flight of a level an exit ends: the Z-jump into the exit from as far as the hero
// locks onto it, the exit's camera sequence that carries the hero in, and the level's end
// countdown into the end screen.
double ExitRideSeconds();

} // namespace RouteTest
