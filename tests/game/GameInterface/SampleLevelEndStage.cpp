/*
 * Wins the running level and follows its end through the score screen and the reward screen to the
 * front end, driving it only with frames and the accept key. Each step polls the game for a
 * bounded number of frames and then checks screen state, pixels or text. The order is fixed: the
 * result must be recorded before Continue is pressed, and the rewards must all be shown before the
 * key leaves them. Screens are looked up under the in-game root, so the lookups work only while
 * the level's root exists.
 */
#include "tests/game/GameInterface/SampleLevelEndStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIText.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "game/XUI/InGame/APlomScoreMenu.h"
#include "tests/game/GameInterface/SampleLevelParticleStage.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/game/GameInterface/SampleLevelTextCheck.h"
#include "tools/sampledata/SampleEndScreens.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The gold medal's face and the reward row backs, as the frame's pixels hold them (red in the
// lowest byte).
constexpr TUINT32 kEndStageGoldMedal = FrameColour(SampleData::END_MEDAL_COLOURS[2]);
// With red in the lowest byte this reads as red 0x30, green 0x40, blue 0x70.
constexpr TUINT32 kEndStageRewardRow = 0x704030;
// The end countdown, the fades and the screens' timelines, in frames.
constexpr int kEndStageFrames = 600;
constexpr int kEndStageFirstStoryLevel = 0;
// Used twice: as the number of rewards the screen holds, and as the index its next reward must
// reach once all have been shown.
constexpr TINT kEndStageFirstGoldRewards = 6;

// The screen of that id under the root, as its class; null while there is none.
template <class T>
T* EndStageScreen(const TWCHAR* a_wszId)
{
	// The null result covers a missing root, a missing id and an element of another class, so a
	// polling condition can call this before the screen exists.
	APlomInGame* pRoot = APlomInGame::Find();
	return pRoot != nullptr ? Varen::TObject::DynamicCast<T>(pRoot->FindChildElement(a_wszId)) : nullptr;
}

// True while the current page's timeline still plays. False alone does not prove that a page was
// shown, so the first wait on the rewards also checks the reward index.
bool EndStagePageShowing(APlomRewardScreen* a_pScreen)
{
	return APlomRewardScreen::IsTimelinePlaying(a_pScreen->GetPage());
}

// Where the end of the level stands, for a failure's message.
std::string EndStageState()
{
	// Streamed into assertions, which evaluate their message only on failure, so this describes
	// the moment a wait gave up. Most parts add text only when they apply, which keeps the message
	// short.
	AGameStateServices& rServices = AGameStateServices::Get();
	const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	const Varen::TXUIScene* pActive = pXUI->GetActiveScene();
	const AInGameState* pGame = AInGameState::GetCurrent();
	std::string str = "active ";
	str += pActive != nullptr ? pActive->GetClass()->GetName() : "none";
	str += pXUI->GetTransToScene() != nullptr ? ", a transition to" : "";
	str += pGame != nullptr ? ", countdown " + std::to_string(pGame->GetEndCountdown()) : ", no in-game state";
	str += pGame != nullptr && pGame->IsPaused() ? ", paused" : "";
	str += rServices.GetLevelFact(AGameStateServices::LEVELFACT_LevelOver) ? ", over" : ", not over";
	str += rServices.GetLevelFact(AGameStateServices::LEVELFACT_LevelCompleted) ? ", won" : ", not won";
	str += rServices.GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady) ? "" : ", cell not ready";
	str += APlomInGame::Find() != nullptr ? "" : ", no root";
	str += Varen::TXUI::GetSingleton()->FindResource(SampleData::UI_SCORE_MENU_FILE) != nullptr ? "" : ", no score file";
	const TINT iController = pXUI->GetDefaultController();
	const Varen::TXUIElement* pFocus = pActive != nullptr ? pActive->GetFocusElement(iController) : nullptr;
	str += ", controller " + std::to_string(iController) + " focus ";
	str += pFocus != nullptr ? pFocus->GetClass()->GetName() : "none";
	const AGameStateController* pController = AGameStateController::GetSingleton();
	str += ", fade " + std::to_string(pController->GetFadeAlpha(0)) + (pController->IsFading(0) ? " fading" : "");
	// The score screen's own flags show which step it stopped at, and the reward index shows how
	// far the pages got.
	if (const APlomScoreMenu* pScore = EndStageScreen<APlomScoreMenu>(u"ScoreMenu")) {
		str += ", score screen";
		str += pScore->IsWaitingForFade() ? " waiting for its fade" : "";
		str += pScore->IsCommitting() ? " committing" : "";
		str += pScore->IsDone() ? " done" : "";
		str += pScore->IsContinueRequested() ? " continue requested" : "";
		str += pScore->IsLeaving() ? " leaving" : "";
		str += pScore->GetRewardScreen() != nullptr ? " with its reward screen" : "";
		if (const APlomRewardScreen* pRewards = pScore->GetRewardScreen())
			str += " at reward " + std::to_string(pRewards->GetNextReward()) + (pRewards->IsLeaving() ? " leaving" : "");
	}
	else {
		str += ", no score screen";
	}
	return str;
}

// Saves the back buffer under the given name and needs strictly more matching pixels than the
// count: with 1000, exactly 1000 fails. A fatal failure returns from this helper only, so callers
// wrap it in ASSERT_NO_FATAL_FAILURE.
void EndStageShot(const char* a_szFile, TUINT32 a_uiColour, int a_iAtLeast)
{
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), a_szFile));
	EXPECT_GT(CountPixelsNear(pRender, a_uiColour), a_iAtLeast) << a_szFile;
}

// The score panel's time and points read on the panel: each text shows what the screen
// formatted, its glyphs inside the text's box.
void CheckEndStageTexts(APlomScoreMenu* a_pScore)
{
	// Read once, so both texts are measured on the same frame.
	const Frame oFrame = ReadFrame(Varen::TRenderDX11::GetSingleton());
	constexpr TUINT32 uiPanel = FrameColour(SampleData::END_PANEL_COLOUR);
	const struct
	{
		TINT m_iId;
		const TWCHAR* m_wszText;
	} aTexts[] = {{APlomScoreMenu::ID_Time, a_pScore->GetTimeText()}, {APlomScoreMenu::ID_Points, a_pScore->GetPointsText()}};
	for (const auto& rText : aTexts) {
		SCOPED_TRACE(rText.m_iId);
		Varen::TXUIElement* pElement = a_pScore->FindChildElementByID(rText.m_iId);
		// The class is checked first because the static casts below do no checking of their own.
		ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(Varen::TXUIText)));
		ASSERT_NE(static_cast<Varen::TXUIText*>(pElement)->GetText(), nullptr);
		EXPECT_EQ(std::u16string(static_cast<Varen::TXUIText*>(pElement)->GetText()), std::u16string(rText.m_wszText));
		// Two empty strings would pass the comparison above, so the text must also have a first
		// character.
		EXPECT_NE(rText.m_wszText[0], 0);
		const PixelBox oBox = ElementBox(pElement, oFrame);
		// Pixels that stand apart from the panel's colour count as glyphs, so text that is set but
		// not drawn fails here. At least 41 are needed.
		EXPECT_GT(CountPixelsApart(oFrame, oBox, {uiPanel}, 12), 40)
		    << "glyphs in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
	}
}

} // namespace

void CompleteLevel(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey)
{
	AInGameState* pGame = AInGameState::GetCurrent();
	ASSERT_NE(pGame, nullptr);
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	ASSERT_NE(pProfiles, nullptr);
	// A profile already chosen is kept; slot 0 is selected only when there is none.
	if (pProfiles->GetCurrentProfile() == nullptr) pProfiles->SetCurrentSaveSlot(0);
	APlayerProfile* pProfile = pProfiles->GetCurrentProfile();
	ASSERT_NE(pProfile, nullptr);
	// Earlier progress is cleared, so the rank and the six rewards checked below come from this
	// win.
	pProfile->GetData()->Reset();
	const StageSaveFolder oSaves("EndStageSaves");
	// Declared before the level is completed, so the check at the end covers the whole sequence.
	LogLines oLog;

	pStatus->SetSPLevel(kEndStageFirstStoryLevel);
	pStatus->SetLevelMode(AGameStatus::Mode_Normal);
	// The level, mode and medal are set before OnLevelComplete, so they are in place when the
	// result is worked out. The medal's bit is added to player 0's awards and leaves the others as
	// they are.
	pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards |= AGameStatus::AWARD_Medal3;
	pStatus->OnLevelComplete();

	APlomScoreMenu* pScore = nullptr;
	// Finding the screen is not enough: IsDone is also awaited, since the rank and reward checks
	// below read the recorded result.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kEndStageFrames, [&] {
		pScore = EndStageScreen<APlomScoreMenu>(u"ScoreMenu");
		return pScore != nullptr && pScore->IsDone();
	})) << "the level's end opens the score screen, which records the result; " << EndStageState();
	EXPECT_TRUE(pGame->IsPaused());
	EXPECT_EQ(pScore->GetParent(), APlomInGame::Find()) << "hosted by the in-game root";
	EXPECT_TRUE(pProfile->GetData()->HasLevelRank4(kEndStageFirstStoryLevel));
	// The score screen already holds its reward screen here, before Continue is pressed, so the
	// count can be checked ahead of the first page.
	ASSERT_NE(pScore->GetRewardScreen(), nullptr);
	EXPECT_EQ(pScore->GetRewardScreen()->GetNumRewards(), kEndStageFirstGoldRewards);
	ASSERT_NO_FATAL_FAILURE(EndStageShot("tutorial_score.png", kEndStageGoldMedal, 1000));
	ASSERT_NO_FATAL_FAILURE(CheckEndStageTexts(pScore));

	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_RETURN"));
	APlomRewardScreen* pRewards = nullptr;
	// An index above 0 rules out the moment before the first page, when no timeline plays either.
	// The shot is then taken of a page that has finished moving.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kEndStageFrames, [&] {
		pRewards = EndStageScreen<APlomRewardScreen>(u"RewardScreen");
		return pRewards != nullptr && pRewards->GetNextReward() > 0 && !EndStagePageShowing(pRewards);
	})) << "Continue pushes the reward screen, whose first page plays; " << EndStageState();
	ASSERT_NO_FATAL_FAILURE(EndStageShot("tutorial_rewards.png", kEndStageRewardRow, 10000));

	// This press brings up all the remaining rewards: the index must be 6 straight after it, with
	// no further wait.
	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_RETURN"));
	EXPECT_EQ(pRewards->GetNextReward(), kEndStageFirstGoldRewards);
	// The last page must finish playing before the next press, which is the one that leaves the
	// screen.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kEndStageFrames, [&] { return !EndStagePageShowing(pRewards); }));
	ASSERT_TRUE(TapKey(a_fnFrame, a_fnKey, "KEY_RETURN"));
	EXPECT_TRUE(pRewards->IsLeaving());
	// The level's state is gone after this wait, so pGame, pScore and pRewards must not be used
	// below it.
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kEndStageFrames, [] { return AInGameState::GetCurrent() == nullptr; }))
	    << "the fade to black ends the level";
	const AGameStateController* pController = AGameStateController::GetSingleton();
	ASSERT_NE(pController, nullptr);
	ASSERT_NE(pController->GetCurrentGameState(), nullptr);
	// Compared by class name, so renaming that state class means changing this string too.
	EXPECT_STREQ(pController->GetCurrentGameState()->GetClass()->GetName(), "AXUIState") << "the front end";
	// The front end streams its carousel: the stage ends once that load is in.
	EXPECT_TRUE(StageFramesUntil(a_fnFrame, kEndStageFrames, [] { return AGameStateServices::Get().IsStreamingIdle(); }));
	// The level's effects ended with it.
	ASSERT_NO_FATAL_FAILURE(SampleLevelParticles::CheckNothingPlaying());
	// Levels 1 and 2 are the Warning and Error lines, and neither may have appeared since the log
	// was opened.
	EXPECT_EQ(oLog.At(1), std::vector<std::string>{});
	EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
}

} // namespace SampleLevel
} // namespace VarenTest
