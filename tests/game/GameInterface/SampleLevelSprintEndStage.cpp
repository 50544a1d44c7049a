#include "tests/game/GameInterface/SampleLevelSprintEndStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Entities/AEntityData.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomSprintSummaryMenu.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The summary's kind element in the sample, an opaque 80 x 80 square (0xAARRGGBB 0xFF60A0E0),
// as the frame's pixels hold it (red in the lowest byte).
constexpr TUINT32 kSprintEndStageKind = 0xE0A060;
// The load, and the end countdown with the summary's fade, entry and animation, in frames.
constexpr int kSprintEndStageLoadFrames = 3000;
constexpr int kSprintEndStageEndFrames = 600;
// The sprint the level selection would name for the sample sprint.
constexpr TINT kSprintEndStageSprint = 0;

// The summary hosted in the active in-game root; null without one.
APlomSprintSummaryMenu* SprintEndStageSummary()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	APlomInGame* pRoot = pXUI != nullptr ? Varen::TObject::DynamicCast<APlomInGame>(pXUI->GetActiveScene()) : nullptr;
	if (pRoot == nullptr) return nullptr;
	for (Varen::T2GUIElement* p = pRoot->GetFirstChild(); p != nullptr; p = pRoot->GetNextChild(p))
		if (auto* pSummary = Varen::TObject::DynamicCast<APlomSprintSummaryMenu>(static_cast<Varen::TXUIElement*>(p)))
			return pSummary;
	return nullptr;
}

// What holds the summary back, for a failure's message.
std::string SprintEndStageState(const APlomSprintSummaryMenu* a_pSummary)
{
	const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	const Varen::TXUIScene* pActive = pXUI != nullptr ? pXUI->GetActiveScene() : nullptr;
	std::string str = "active ";
	str += pActive != nullptr ? pActive->GetClass()->GetName() : "none";
	if (a_pSummary == nullptr) return str + ", no summary";
	str += a_pSummary->IsWaitingForFade() ? ", waiting for the fade" : "";
	str += a_pSummary->IsCommitPending() ? ", commit pending" : "";
	str += a_pSummary->GetContinue() == nullptr ? ", no continue" : "";
	str += a_pSummary->GetContinue() != nullptr && !a_pSummary->GetContinue()->IsEnabled() ? ", continue disabled" : "";
	return str;
}

} // namespace

void EndSprintOnSummary(const std::function<bool()>& a_fnFrame)
{
	// The entity data, as the front end's movie state loads it; the application deletes it.
	if (AEntityData::GetSingleton() == nullptr) {
		ASSERT_TRUE((new AEntityData)->Load());
	}
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	AGameStateController* pController = AGameStateController::GetSingleton();
	AInGameState* pGame = nullptr;
	const StageSaveFolder oSaves("SprintEndStageSaves");
	LogLines oLog;
	AssertCapture oReports;
	// As the level selection names the sprint before the load.
	pStatus->SetSprintLevel(kSprintEndStageSprint);
	AGameStateServices::Get().LoadLevelByName(SampleData::SPRINT_LEVEL, u"Venice Sprint");
	ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(pController->GetCurrentGameState());
	ASSERT_NE(pLoad, nullptr);
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kSprintEndStageLoadFrames,
	                             [&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; }));
	pLoad->Continue();
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kSprintEndStageLoadFrames, [&] {
		pGame = AInGameState::GetCurrent();
		return pGame != nullptr && !pGame->IsLevelStartPending();
	}));
	ASSERT_TRUE(pStatus->IsSprint());
	EXPECT_EQ(oLog.At(1), std::vector<std::string>{}) << "the sprint's folder holds the level data it loads";
	EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
	// Won with bronze: the end countdown fades out and the in-game state opens the summary.
	pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards |= APlomSprintSummaryMenu::MEDAL_Bronze;
	pStatus->OnLevelComplete();
	APlomSprintSummaryMenu* pSummary = nullptr;
	ASSERT_TRUE(StageFramesUntil(a_fnFrame, kSprintEndStageEndFrames, [&] {
		pSummary = SprintEndStageSummary();
		return pSummary != nullptr && !pSummary->IsWaitingForFade() && !pSummary->IsCommitPending() &&
		       pSummary->GetContinue() != nullptr && pSummary->GetContinue()->IsEnabled();
	})) << "the summary faded in, committed and played to \"EndSprintsSum\"; " << SprintEndStageState(pSummary);
	EXPECT_TRUE(pGame->IsPaused());
	EXPECT_EQ(std::u16string(pSummary->GetTimeText()).find(u':'), 1u) << "minutes and seconds";
	EXPECT_NE(std::u16string(pSummary->GetResultText()).find(u'/'), std::u16string::npos) << "the paint sprint's count";

	ASSERT_TRUE(a_fnFrame());
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), "sprint_summary.png"));
	EXPECT_GT(CountPixelsNear(pRender, kSprintEndStageKind), 1000) << "the summary's kind element is on screen";
	EXPECT_EQ(oLog.At(1), std::vector<std::string>{});
	EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
	EXPECT_EQ(oReports.Count(), 0u) << (oReports.Count() != 0 ? oReports.Reports()[0].m_strExpression : "");

	pStatus->SetSprintLevel(-1);
	pController->ResetToBase();
	EXPECT_TRUE(StageFramesUntil(a_fnFrame, kSprintEndStageLoadFrames,
	                             [] { return AGameStateServices::Get().IsStreamingIdle(); }));
}

} // namespace SampleLevel
} // namespace VarenTest
