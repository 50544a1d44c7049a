#include "tests/game/FrontEndSweep/SampleRouteFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameInterface/AInGameState.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/sampledata/LevelKitEntities.h"
#include "tools/sampledata/SampleExitDoor.h"

namespace RouteTest {

namespace {

using ScoreField = VarenFormats::ScorePropertiesSpec;

// A float of the sample hero's common record, by its byte offset (the game's record's field).
float SampleHeroCommon(size_t a_uiOffset)
{
	const uint32_t uiWord = VarenFormats::DefaultPlomProperties().m_aCommon[a_uiOffset / 4];
	float fValue;
	std::memcpy(&fValue, &uiWord, sizeof(fValue));
	return fValue;
}

double HeroLaunchSpeed()
{
	return SampleHeroCommon(offsetof(PlomEntityCommonProperties, m_fZJumpSpeed));
}

// A Z-jump's flight from as far as the hero locks onto its target.
double ZJumpSeconds()
{
	return SampleHeroCommon(offsetof(PlomEntityCommonProperties, m_fZTargetRadius)) / HeroLaunchSpeed();
}

// The reward of a challenge's stars on the first try; none for a part of an uber challenge.
int ChallengeReward(const VarenFormats::ChallengeSpec& a_rChallenge)
{
	if ((a_rChallenge.m_uiFlags & ChallengeData::DATA_SubChallenge) != 0) return 0;
	const uint32_t auiStars[] = {ChallengeData::DATA_Difficulty1, ChallengeData::DATA_Difficulty2, ChallengeData::DATA_Difficulty3};
	for (uint32_t i = 0; i < 3; ++i)
		if ((a_rChallenge.m_uiFlags & auiStars[i]) != 0)
			return int(std::trunc(double(ScorePoints(ScoreField::FIELD_ChallengeReward1 + i)) * double(AChallenge::FIRST_TRY_FACTOR)));
	return 0;
}

int ChallengeTargetPoints(VarenFormats::ChallengeKind a_eKind)
{
	switch (a_eKind) {
	case VarenFormats::CHALLENGEKIND_Paint: return ScorePoints(ScoreField::FIELD_BuildingPoints);
	case VarenFormats::CHALLENGEKIND_Car: return ScorePoints(ScoreField::FIELD_CarPainted);
	case VarenFormats::CHALLENGEKIND_Civilian: return ScorePoints(ScoreField::FIELD_CitizenFreed);
	default: return 0;
	}
}

} // namespace

int ScorePoints(uint32_t a_uiField)
{
	return int(VarenFormats::DefaultScoreProperties().m_auiWords[a_uiField]);
}

int ChallengeWorth(const std::vector<VarenFormats::ChallengeSpec>& a_rChallenges, VarenFormats::ChallengeKind a_eKind)
{
	const auto fnKind = [&](const VarenFormats::ChallengeSpec& a_rChallenge) { return a_rChallenge.m_eKind == a_eKind; };
	const auto itChallenge = std::find_if(a_rChallenges.begin(), a_rChallenges.end(), fnKind);
	if (std::count_if(a_rChallenges.begin(), a_rChallenges.end(), fnKind) != 1) {
		ADD_FAILURE() << "the level has no challenge of kind " << int(a_eKind) << ", or more than one";
		return 0;
	}
	return ChallengeReward(*itChallenge) + int(itChallenge->m_vecTargets.size()) * ChallengeTargetPoints(a_eKind);
}

int LandmarkWorth(const SampleData::KitLandmark& a_rLandmark)
{
	const VarenFormats::LandmarkSpec& rData = a_rLandmark.m_oData;
	return int(rData.m_vecTriggers.size()) * int(rData.m_uiPaintsPerTrigger) * ScorePoints(ScoreField::FIELD_LandmarkUnitPoints);
}

int BuildingsOfRank(const SampleData::KitLevel& a_rLevel, int32_t a_iRank)
{
	return int(std::count_if(a_rLevel.m_vecBuildings.begin(), a_rLevel.m_vecBuildings.end(),
	                         [&](const SampleData::KitBuilding& a_rBuilding) { return a_rBuilding.m_iMPRank == a_iRank; }));
}

double JumpSeconds()
{
	const double dClimb = SampleHeroCommon(offsetof(PlomEntityCommonProperties, m_fWallClimbHeight));
	return 2.0 * std::sqrt(2.0 * dClimb / double(APlomProperties::GRAVITY));
}

double LongestFlightSeconds(const SampleData::KitLevel& a_rLevel)
{
	double dLongest = JumpSeconds();
	// A Z-jump onto a node of a set from as far as the hero locks onto it, and the hold there till
	// the next hop must start.
	if (!a_rLevel.m_vecZJumpNodes.empty())
		dLongest = std::max(dLongest, ZJumpSeconds() + SampleHeroCommon(offsetof(PlomEntityCommonProperties, m_fZJumpHopTime)));
	for (const SampleData::KitEntity& rEntity : a_rLevel.m_vecEntities)
		for (const SampleData::KitParam& rParam : rEntity.m_vecParams) {
			if (rParam.m_strName != "TargetPos" || rParam.m_vecVectors.empty()) continue;
			// From the far side of the thrower's box, through which a launcher carries the hero at the
			// launch speed too.
			const auto& rTarget = rParam.m_vecVectors.front();
			const auto& rHalf = rEntity.m_afExtents;
			const double dX = rTarget[0] - rEntity.m_afMatrix[12], dY = rTarget[1] - rEntity.m_afMatrix[13];
			const double dZ = rTarget[2] - rEntity.m_afMatrix[14];
			const double dBox = std::sqrt(rHalf[0] * rHalf[0] + rHalf[1] * rHalf[1] + rHalf[2] * rHalf[2]);
			const double dThrow = std::sqrt(dX * dX + dY * dY + dZ * dZ) + dBox;
			dLongest = std::max(dLongest, dThrow / HeroLaunchSpeed());
		}
	return dLongest;
}

double ExitRideSeconds()
{
	return ZJumpSeconds() + double(SampleData::EXIT_DOOR_CAMERA_SECONDS) + double(AInGameState::END_COUNTDOWN);
}

} // namespace RouteTest
