#include "tests/game/GameInterface/SampleLevelChallengeStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// Frames the trigger volume and the challenge may take to answer.
constexpr int kChallengeStageFrames = 60;
// Another colour than the wanted one, which the second target takes as any colour.
constexpr TUINT8 kChallengeStageOtherColour = 3;
// The hero is set down this far above the floor inside the sphere.
constexpr float kChallengeStageDrop = -2.0f;
// Beyond the sphere's radius of 10 along x.
constexpr float kChallengeStageOutside = 14.0f;
constexpr int kChallengeStageWarningLevel = 1;

ABuildingInstance* StartCellBuilding(int a_iInstance)
{
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pTerrain == nullptr) return nullptr;
	const TINT iIndex = TINT(&pTerrain->GetCell(0, 5)->instances.Get()[a_iInstance] - pTerrain->GetInstances());
	return ABuildingManager::GetSingleton()->GetInstanceBuilding(iIndex);
}

// The building takes the colour and reports the change as its painting does, without its city
// block: the block's messages ask the locale for strings the sample's table does not hold.
void Paint(ABuildingInstance& a_rBuilding, TUINT8 a_uiColour)
{
	a_rBuilding.m_uiCurrentColour = a_uiColour;
	APaintNeighbours::Get().NotifyBuildingPainted(&a_rBuilding);
}

bool FramesUntilChallenge(const std::function<bool()>& a_fnFrame, const std::function<bool()>& a_fnDone)
{
	for (int i = 0; i < kChallengeStageFrames && !a_fnDone(); i++)
		if (!a_fnFrame()) return false;
	return a_fnDone();
}

} // namespace

void CheckPaintChallenge(const std::function<bool()>& a_fnFrame, const LogLines& a_rLog)
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	ASSERT_NE(pManager, nullptr);
	ASSERT_EQ(pManager->GetTotalNumChallenges(), 3);
	AChallenge* pPaint = pManager->FindChallenge(SampleData::ID_PAINT_CHALLENGE);
	AChallenge* pRace = pManager->FindChallenge(SampleData::ID_RACE_CHALLENGE);
	AChallenge* pNull = pManager->FindChallenge(SampleData::ID_NULL_CHALLENGE);
	ASSERT_TRUE(pPaint != nullptr && pRace != nullptr && pNull != nullptr);
	EXPECT_EQ(pPaint->GetType(), AChallenge::Type_Paint);
	EXPECT_TRUE(pPaint->IsAvailable());
	EXPECT_TRUE(pRace->IsAvailable()) << "its waypoint set exists";
	EXPECT_FALSE(pNull->IsAvailable()) << "it waits for the paint challenge";
	EXPECT_EQ(pManager->GetNumCountedChallenges(), 2);
	ARevolutionary* pRevolutionary = pPaint->GetRevolutionary();
	ASSERT_NE(pRevolutionary, nullptr);
	EXPECT_EQ(pRevolutionary->GetID(), SampleData::ID_PAINT_CHALLENGE);
	ABuildingInstance* pFirst = StartCellBuilding(SampleData::PAINT_TARGET_A);
	ABuildingInstance* pSecond = StartCellBuilding(SampleData::PAINT_TARGET_B);
	ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
	APlomEntity* pHero = APlayerManager::GetSingleton()->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	const std::vector<std::string> vecWarnings = a_rLog.At(kChallengeStageWarningLevel);
	const Varen::TVector4 vHeroWas = pHero->GetBodyPosition();

	// Outside the sphere for a frame, then inside: the trigger volume hears it enter.
	pHero->SetBodyPosition(Varen::TVector4(SampleData::PAINT_CHALLENGE_X - kChallengeStageOutside, kChallengeStageDrop,
	                                       SampleData::PAINT_CHALLENGE_Z, 1.0f));
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pManager->GetPendingChallenge(), nullptr);
	pHero->SetBodyPosition(Varen::TVector4(SampleData::PAINT_CHALLENGE_X, kChallengeStageDrop, SampleData::PAINT_CHALLENGE_Z, 1.0f));
	ASSERT_TRUE(FramesUntilChallenge(a_fnFrame, [&] { return pManager->GetPendingChallenge() == pPaint; }))
	    << "the sphere makes the challenge pending";
	EXPECT_FALSE(pManager->IsBriefingRequested()) << "the sphere alone waits for the talk";
	pManager->StartPendingChallenge();
	ASSERT_EQ(pManager->GetCurrentChallenge(), pPaint);
	EXPECT_EQ(pRevolutionary->GetState(), ARevolutionary::STATE_ChallengeRunning);

	Paint(*pFirst, TUINT8(SampleData::PAINT_CHALLENGE_COLOUR));
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pManager->GetCurrentChallenge(), pPaint) << "one target is left";
	Paint(*pSecond, kChallengeStageOtherColour);
	ASSERT_TRUE(FramesUntilChallenge(a_fnFrame, [&] { return pPaint->IsCompleted(); }));
	EXPECT_EQ(pManager->GetCurrentChallenge(), nullptr);
	EXPECT_FALSE(pManager->IsChallengeEnding());
	EXPECT_EQ(pManager->GetTotalCompletedChallenges(), 1);
	EXPECT_NE(pRevolutionary->GetState(), ARevolutionary::STATE_ChallengeRunning) << "the revolutionary went down";
	EXPECT_TRUE(pNull->IsAvailable()) << "the paint challenge unlocked it";
	EXPECT_EQ(a_rLog.At(kChallengeStageWarningLevel), vecWarnings) << "no Warning line from the challenge";

	// Back as the level started: the buildings grey, the challenges reset as a restart resets
	// them (the revolutionary waits again), the hero where it was.
	pFirst->m_uiCurrentColour = TUINT8(APaintNeighbours::COLOUR_WHITE);
	pSecond->m_uiCurrentColour = TUINT8(APaintNeighbours::COLOUR_WHITE);
	pManager->ResetChallenges();
	EXPECT_EQ(pRevolutionary->GetState(), ARevolutionary::STATE_Waiting);
	EXPECT_FALSE(pNull->IsAvailable());
	pHero->SetBodyPosition(vHeroWas);
	ASSERT_TRUE(a_fnFrame());
}

} // namespace SampleLevel
} // namespace VarenTest
