#include "tests/game/GameInterface/SampleLevelChallengeStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/XUI/InGame/APlomChallengeScene.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// Seconds the trigger volume and the challenge may take to answer.
constexpr TFLOAT kChallengeStageWait = 1.5f;
// Seconds the briefing may take to open, and to close once answered (the revolutionary goes back
// down before the answer is processed).
constexpr TFLOAT kChallengeStageBriefingWait = 6.0f;
// The mouse's move, in pixels each way: a nudge that hovers none of the briefing's buttons.
constexpr TINT kChallengeStagePointerMove = 2;
// Another colour than the wanted one, which the second target takes as any colour.
constexpr TUINT8 kChallengeStageOtherColour = 3;
// The hero starts this far west of the sphere's centre (its radius is 10), rolling east.
constexpr TFLOAT kChallengeStageRunUp = 16.0f;
constexpr TFLOAT kChallengeStageSpeed = 15.0f;
constexpr int kChallengeStageWarningLevel = 1;
constexpr int kChallengeStageErrorLevel = 2;

ABuildingInstance* ChallengeStageBuilding(int a_iInstance)
{
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pTerrain == nullptr) return nullptr;
	const TINT iIndex = TINT(&pTerrain->GetCell(0, 5)->instances.Get()[a_iInstance] - pTerrain->GetInstances());
	return ABuildingManager::GetSingleton()->GetInstanceBuilding(iIndex);
}

// The building takes the colour and reports the change as its painting does, without its city
// block: the block's messages ask the locale for strings the sample's table does not hold.
void PaintChallengeTarget(ABuildingInstance& a_rBuilding, TUINT8 a_uiColour)
{
	a_rBuilding.m_uiCurrentColour = a_uiColour;
	APaintNeighbours::Get().NotifyBuildingPainted(&a_rBuilding);
}

bool FramesUntilChallenge(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime, const std::function<bool()>& a_fnDone,
                          TFLOAT a_fWait = kChallengeStageWait)
{
	for (TFLOAT fWaited = 0.0f; fWaited < a_fWait && !a_fnDone(); fWaited += a_fFrameTime)
		if (!a_fnFrame()) return false;
	return a_fnDone();
}

// The briefing when it is the active scene and no transition runs.
APlomChallengeScene* ChallengeStageBriefing()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pXUI == nullptr || pXUI->GetTransToScene() != nullptr) return nullptr;
	return Varen::TObject::DynamicCast<APlomChallengeScene>(pXUI->GetActiveScene());
}

// The active scene and what holds the briefing back, for a failure's message.
std::string ChallengeStageUIState()
{
	std::string str = ActiveSceneState();
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	str += pManager->IsBriefingRequested() ? ", briefing requested" : "";
	str += pManager->IsBriefingOpen() ? ", briefing open" : "";
	const AChallenge* pPending = pManager->GetPendingChallenge();
	if (pPending != nullptr && pPending->GetRevolutionary() != nullptr)
		str += ", revolutionary state " + std::to_string(pPending->GetRevolutionary()->GetState());
	return str;
}

APlomChallengeEndHud* ChallengeStageEndHud()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != nullptr ? Varen::TObject::DynamicCast<APlomChallengeEndHud>(pXUI->GetActiveScene()) : nullptr;
}

std::string ChallengeStageCameraState()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != nullptr ? pCameras->GetCurrentCamera() : nullptr;
	if (pCamera == nullptr) return "none";
	return "type " + std::to_string(pCamera->GetType()) + " settled " + std::to_string(pCamera->IsSettled()) +
	       " flagged " + std::to_string(pCamera->IsFollowingFlaggedTarget());
}

} // namespace

void CheckPaintChallenge(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey,
                         const std::function<void(TINT, TINT)>& a_fnMouseMove, TFLOAT a_fFrameTime, const LogLines& a_rLog)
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
	EXPECT_EQ(pManager->GetTotalCompletedChallenges(), 0);
	ASSERT_EQ(pManager->GetCurrentChallenge(), nullptr);
	ARevolutionary* pRevolutionary = pPaint->GetRevolutionary();
	ASSERT_NE(pRevolutionary, nullptr);
	EXPECT_EQ(pRevolutionary->GetID(), SampleData::ID_PAINT_CHALLENGE);
	ABuildingInstance* pFirst = ChallengeStageBuilding(SampleData::PAINT_TARGET_A);
	ABuildingInstance* pSecond = ChallengeStageBuilding(SampleData::PAINT_TARGET_B);
	ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
	APlomEntity* pHero = APlayerManager::GetSingleton()->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	const std::vector<std::string> vecWarnings = a_rLog.At(kChallengeStageWarningLevel);
	const std::vector<std::string> vecErrors = a_rLog.At(kChallengeStageErrorLevel);
	const Varen::TVector4 vHeroWas = pHero->GetBodyPosition();
	const TUINT8 uiFirstWas = pFirst->m_uiCurrentColour;
	const TUINT8 uiSecondWas = pSecond->m_uiCurrentColour;

	// West of the sphere on the test's floor, rolling east into it: the trigger volume hears it
	// enter.
	pHero->SetBodyPosition(Varen::TVector4(SampleData::PAINT_CHALLENGE_X - kChallengeStageRunUp, -pHero->GetRadius() - 0.1f,
	                                       SampleData::PAINT_CHALLENGE_Z, 1.0f));
	pHero->ZeroVelocities();
	pHero->SetState(APlomEntity::STATE_BALLISTIC);
	Varen::TPhysicsManager::SetLinearVelocity(pHero->GetBody(), Varen::TVector4(kChallengeStageSpeed, 0.0f, 0.0f, 0.0f));
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pManager->GetPendingChallenge(), nullptr) << "still outside";
	ASSERT_TRUE(FramesUntilChallenge(a_fnFrame, a_fFrameTime, [&] { return pManager->GetPendingChallenge() == pPaint; }))
	    << "the sphere makes the challenge pending; the hero got to x " << pHero->GetBodyPosition().x;
	EXPECT_GT(pHero->GetBodyPosition().x, SampleData::PAINT_CHALLENGE_X - kChallengeStageRunUp + 1.0f) << "it rolled in";
	pHero->ZeroVelocities();
	// The revolutionary calls the hero over: its briefing opens over the main HUD with only Ok
	// (the challenge may not be abandoned), which the accept key presses.
	APlomChallengeScene* pBriefing = nullptr;
	ASSERT_TRUE(FramesUntilChallenge(
	    a_fnFrame, a_fFrameTime,
	    [&] {
		    pBriefing = ChallengeStageBriefing();
		    return pBriefing != nullptr && pBriefing->GetButtons() != nullptr && pBriefing->GetButtons()->IsVisible();
	    },
	    kChallengeStageBriefingWait))
	    << "the briefing of \"challenge.xur\" is up with its answer panel; " << ChallengeStageUIState();
	EXPECT_EQ(pManager->GetBriefingScene(), pBriefing);
	EXPECT_EQ(pManager->GetCurrentChallenge(), nullptr) << "the briefing waits for the answer";
	ASSERT_NE(pBriefing->GetOk(), nullptr);
	EXPECT_TRUE(pBriefing->GetOk()->IsFocusedState());
	EXPECT_FALSE(pHero->IsFlagged(ABaseEntity::FLAG_Visible)) << "the hero is hidden while the revolutionary talks";
	// The briefing takes the pointer: a mouse move shows the cursor, which hides once the mouse has
	// been still for 3 s of game time.
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	ASSERT_NE(pGUI, nullptr);
	EXPECT_TRUE(pGUI->AreCursorsEnabled());
	const Varen::TXUIPointerInputListener* pPointer = Varen::TXUI::GetSingleton()->GetPointerInputListener();
	ASSERT_NE(pPointer, nullptr);
	const TINT iPointerX = pPointer->GetPointerX();
	a_fnMouseMove(kChallengeStagePointerMove, kChallengeStagePointerMove);
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pPointer->GetPointerX(), iPointerX + kChallengeStagePointerMove);
	EXPECT_TRUE(pGUI->IsCursorShown());
	EXPECT_TRUE(pGUI->GetCursor()->IsActive());
	TFLOAT fStill = a_fFrameTime;
	while (pGUI->IsCursorShown() && fStill < 2.0f * AGUIManager::CURSOR_SHOW_TIME) {
		ASSERT_TRUE(a_fnFrame());
		fStill += a_fFrameTime;
	}
	EXPECT_FALSE(pGUI->IsCursorShown());
	EXPECT_FALSE(pGUI->GetCursor()->IsActive());
	EXPECT_NEAR(fStill, AGUIManager::CURSOR_SHOW_TIME, 1.5f * a_fFrameTime) << "hidden after 3 s without a move";
	// The mouse back where it was (the free camera turns with it) shows the cursor again.
	a_fnMouseMove(-kChallengeStagePointerMove, -kChallengeStagePointerMove);
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pPointer->GetPointerX(), iPointerX);
	EXPECT_TRUE(pGUI->IsCursorShown());
	ASSERT_EQ(ChallengeStageBriefing(), pBriefing) << "the briefing waits for its answer";
	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_RETURN"));
	ASSERT_TRUE(FramesUntilChallenge(
	    a_fnFrame, a_fFrameTime,
	    [&] {
		    const Varen::TXUIScene* pActive = Varen::TXUI::GetSingleton()->GetActiveScene();
		    return pManager->GetCurrentChallenge() == pPaint && pActive != nullptr && pActive->IsA(&TGetClass(APlomHud));
	    },
	    kChallengeStageBriefingWait))
	    << "Ok started the challenge and play is back on the main HUD; " << ChallengeStageUIState();
	EXPECT_FALSE(pManager->IsBriefingOpen());
	EXPECT_TRUE(pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_EQ(pRevolutionary->GetState(), ARevolutionary::STATE_Waiting) << "its briefing ended";

	PaintChallengeTarget(*pFirst, TUINT8(SampleData::PAINT_CHALLENGE_COLOUR));
	ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(pManager->GetCurrentChallenge(), pPaint) << "one target is left";
	EXPECT_FALSE(pPaint->IsCompleted());
	// The result screen waits for the follow camera to settle on the hero: the test's free camera
	// gives way to it until the screen is gone.
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	ASSERT_NE(pCameras, nullptr);
	ASSERT_NE(pCameras->SetCurrentCamera(ACamera::CT_FOLLOW, 0, TTRUE), nullptr);
	PaintChallengeTarget(*pSecond, kChallengeStageOtherColour);
	// The result screen shows the success for its time, then hands the challenge back.
	ASSERT_TRUE(FramesUntilChallenge(a_fnFrame, a_fFrameTime, [&] { return ChallengeStageEndHud() != nullptr; }))
	    << "the challenge's result screen";
	EXPECT_EQ(ChallengeStageEndHud()->GetChallenge(), pPaint);
	EXPECT_FALSE(ChallengeStageEndHud()->IsFailed());
	EXPECT_FALSE(pPaint->IsCompleted()) << "completed when the screen closes";
	APlomChallengeEndHud* pEnd = ChallengeStageEndHud();
	ASSERT_TRUE(FramesUntilChallenge(a_fnFrame, a_fFrameTime, [&] { return pPaint->IsCompleted(); },
	                                 APlomChallengeEndHud::RESULT_SHOW_TIME + 2.0f * kChallengeStageWait))
	    << "shown " << pEnd->IsShown() << ", timer " << pEnd->GetTimer() << ", camera " << ChallengeStageCameraState()
	    << ", UI transition " << (Varen::TXUI::GetSingleton()->GetTransToScene() != nullptr) << " back "
	    << (Varen::TXUI::GetSingleton()->GetTransBackFromScene() != nullptr) << " press "
	    << Varen::TXUI::GetSingleton()->IsPressPending();
	EXPECT_EQ(ChallengeStageEndHud(), nullptr);
	ShowFreeCamera();
	EXPECT_EQ(pManager->GetCurrentChallenge(), nullptr);
	EXPECT_FALSE(pManager->IsChallengeEnding());
	EXPECT_EQ(pManager->GetTotalCompletedChallenges(), 1);
	const TINT iDown = pRevolutionary->GetState();
	EXPECT_TRUE(iDown == ARevolutionary::STATE_GoingDown || iDown == ARevolutionary::STATE_ChallengeOver ||
	            iDown == ARevolutionary::STATE_Waiting)
	    << "the revolutionary went down; state " << iDown;
	EXPECT_TRUE(pNull->IsAvailable()) << "the paint challenge unlocked it";
	EXPECT_EQ(a_rLog.At(kChallengeStageWarningLevel), vecWarnings) << "no Warning line from the challenge";
	EXPECT_EQ(a_rLog.At(kChallengeStageErrorLevel), vecErrors) << "no Error line from the challenge";

	// Back as the level started: the buildings' colours, the challenges reset as a restart resets
	// them (the revolutionary waits again), the hero where it was.
	pFirst->m_uiCurrentColour = uiFirstWas;
	pSecond->m_uiCurrentColour = uiSecondWas;
	pManager->ResetChallenges();
	EXPECT_EQ(pRevolutionary->GetState(), ARevolutionary::STATE_Waiting);
	EXPECT_FALSE(pNull->IsAvailable());
	EXPECT_EQ(pManager->GetCurrentChallenge(), nullptr);
	pHero->SetBodyPosition(vHeroWas);
	pHero->ZeroVelocities();
	// Its ribbon trail restarts there, as a respawn restarts it: else the trail would follow the
	// jump back in one long strip across the view.
	APlomNeighbours::Get().RestartRibbonTrail(pHero, vHeroWas);
	ASSERT_TRUE(a_fnFrame());
}

} // namespace SampleLevel
} // namespace VarenTest
