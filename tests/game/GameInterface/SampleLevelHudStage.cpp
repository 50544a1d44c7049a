#include "tests/game/GameInterface/SampleLevelHudStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/GameInterface/SampleLevelTextCheck.h"
#include "tools/sampledata/SampleHudScenes.h"

namespace SampleLevelHud {

namespace {

using VarenTest::SampleLevel::PixelBox;

// A number of the HUD: its part, and the text the part printed.
struct HudStageNumber
{
	const char* m_szName;
	Varen::TXUIElement* m_pPart;
	std::u16string m_strText;
};

// The HUD's panels as the frame holds them (red in the lowest byte); a glyph's pixel stands apart
// from it by more than the tolerance.
constexpr TUINT32 HUD_STAGE_PANEL = VarenTest::SampleLevel::FrameColour(SampleData::HUD_PANEL_COLOUR);
constexpr int HUD_STAGE_GLYPH_TOLERANCE = 12;
// A digit or two of the game's font cover more than this many pixels.
constexpr int HUD_STAGE_GLYPH_PIXELS = 20;
// The longest a fade of the level may still run.
constexpr int HUD_STAGE_FADE_FRAMES = 120;

// The frame after one more, read; its shot saved as a_szShot.
VarenTest::SampleLevel::Frame HudStageShot(const std::function<bool()>& a_fnFrame, const char* a_szShot)
{
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	if (pRender == nullptr || !a_fnFrame()) return {};
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(), pRender->GetBackBuffer(), a_szShot));
	return VarenTest::SampleLevel::ReadFrame(pRender);
}

// The number's presenter shows its part's text, with glyph pixels inside the presenter's box, on
// the part's panel; the box's pixels.
std::vector<TUINT32> CheckHudStageNumber(const HudStageNumber& a_rNumber, const VarenTest::SampleLevel::Frame& a_rFrame)
{
	SCOPED_TRACE(a_rNumber.m_szName);
	Varen::TXUITextPresenter* pPresenter = VarenTest::SampleLevel::ControlTextPresenter(a_rNumber.m_pPart);
	EXPECT_NE(pPresenter, nullptr) << "a text presenter in the part's visual";
	if (pPresenter == nullptr) return {};
	EXPECT_FALSE(a_rNumber.m_strText.empty());
	EXPECT_EQ(VarenTest::SampleLevel::PresentedText(pPresenter), a_rNumber.m_strText);
	const PixelBox oBox = VarenTest::SampleLevel::ElementBox(pPresenter, a_rFrame);
	EXPECT_GT(oBox.Width(), 20);
	EXPECT_GT(oBox.Height(), 10);
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsApart(a_rFrame, oBox, {HUD_STAGE_PANEL}, HUD_STAGE_GLYPH_TOLERANCE),
	          HUD_STAGE_GLYPH_PIXELS)
	    << "glyphs in the box (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
	// The panel shows round the text: the box's corner is the panel's.
	const PixelBox oCorner = {oBox.m_iLeft, oBox.m_iBottom - 2, oBox.m_iLeft + 2, oBox.m_iBottom};
	EXPECT_EQ(VarenTest::SampleLevel::CountPixelsApart(a_rFrame, oCorner, {HUD_STAGE_PANEL}, HUD_STAGE_GLYPH_TOLERANCE), 0)
	    << "the panel under the text";
	return VarenTest::SampleLevel::BoxPixels(a_rFrame, oBox);
}

// The sample's second placed pickup: energy, worth 100 points.
constexpr TINT HUD_STAGE_ENERGY_PICKUP = 1;

std::u16string HudStageDecimal(int a_iValue)
{
	std::u16string strOut;
	for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
	return strOut;
}

// The meter's timeline stands at a_fShare of the way from "Empty" to "Full".
void CheckMeterAt(APlomSizeHud* a_pSize, Varen::TXUITimelineControl* a_pMeter, float a_fShare)
{
	const float fEmpty = a_pMeter->GetNamedFrameTime(u"Empty");
	const float fFull = a_pMeter->GetNamedFrameTime(u"Full");
	EXPECT_FLOAT_EQ(a_pSize->GetMeterEmptyTime(), fEmpty);
	EXPECT_FLOAT_EQ(a_pSize->GetMeterFullTime(), fFull);
	EXPECT_GT(fFull, fEmpty);
	EXPECT_NEAR(a_pMeter->GetTime(), fEmpty + (fFull - fEmpty) * a_fShare, 1e-4f);
}

// The hero's paint on the meter from the level's start (the tutorial's start size 0 gives 10),
// kept through the HUD's activation and focus; through the hero's meter seam, 100 parks it at
// "Full".
void CheckPaintMeter(APlomHud* a_pHud)
{
	Varen::TXUIElement* pElement = a_pHud->FindChildElementByID(APlomHud::ID_SizeHud);
	ASSERT_TRUE(pElement != nullptr && pElement->IsA(&TGetClass(APlomSizeHud))) << "element 170 of hud.xur";
	auto* pSize = static_cast<APlomSizeHud*>(pElement);
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	EXPECT_EQ(pHero->GetHud(), pSize) << "the hero feeds the paint meter";
	const TINT iPoints = TINT(pHero->GetPoints());
	EXPECT_EQ(pSize->GetShownAmount(), iPoints) << "the hero's starting paint";
	Varen::TXUIElement* pVisual = pSize->GetVisual();
	ASSERT_NE(pVisual, nullptr) << "the in-game skin's \"HudSizeMeter\"";
	Varen::TXUIElement* pMeterGroup = pVisual->FindChildElement(u"PlomPaintMeter");
	ASSERT_TRUE(pMeterGroup != nullptr && pMeterGroup->IsA(&TGetClass(Varen::TXUIGroup)));
	Varen::TXUITimelineControl* pMeter = static_cast<Varen::TXUIGroup*>(pMeterGroup)->GetTimelineControl();
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, float(iPoints) / 100.0f)) << "the start paint, as first shown";
	APlomNeighbours::Get().SetHudPaintAmount(pHero, 100);
	EXPECT_EQ(pSize->GetShownAmount(), 100);
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, 1.0f)) << "the meter parked at \"Full\"";
	APlomNeighbours::Get().SetHudPaintAmount(pHero, TUINT32(iPoints));
	EXPECT_EQ(pSize->GetShownAmount(), iPoints);
	ASSERT_NO_FATAL_FAILURE(CheckMeterAt(pSize, pMeter, float(iPoints) / 100.0f));
}

} // namespace

std::vector<PixelBox> HudPartBoxes(const VarenTest::SampleLevel::Frame& a_rFrame)
{
	std::vector<PixelBox> vecBoxes;
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud == nullptr) return vecBoxes;
	for (TINT iId : {TINT(APlomHud::ID_TimerHud), TINT(APlomHud::ID_GoalHud), TINT(APlomHud::ID_ChallengeStatusHud),
	                 TINT(APlomHud::ID_ScoreHud), TINT(APlomHud::ID_SizeHud), TINT(APlomHud::ID_LifeHud)})
		if (Varen::TXUIElement* pPart = pHud->FindChildElementByID(iId)) vecBoxes.push_back(VarenTest::SampleLevel::ElementBox(pPart, a_rFrame));
	return vecBoxes;
}

void CheckHud()
{
	APlomHud* pHud = APlomHud::GetSingleton();
	ASSERT_NE(pHud, nullptr) << "the player manager makes the HUD at level start";
	EXPECT_EQ(Varen::T2String16::Compare(pHud->GetID(), u"HUD"), 0);
	EXPECT_NE(pHud->GetMainElement(), nullptr);

	APlomTimerHud* pTimer = pHud->GetTimerHud();
	ASSERT_NE(pTimer, nullptr) << "control 5 of hud.xur";
	ASSERT_NE(pTimer->GetTimeText(), nullptr);
	const std::u16string strTime = pTimer->GetTimeText();
	EXPECT_NE(strTime.find(u':'), std::u16string::npos) << "the level time as m:ss";

	ASSERT_NE(pHud->GetGoalHud(), nullptr) << "element 25 of hud.xur";
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	EXPECT_EQ(std::u16string(pHud->GetGoalText()), HudStageDecimal(pStatus->GetLevelData().m_iGoalValue));
	EXPECT_EQ(pStatus->GetLevelData().m_pGoalHud, pHud->GetGoalHud());

	ASSERT_NE(pHud->GetScoreHud(), nullptr) << "element 159 of hud.xur";
	EXPECT_EQ(pStatus->GetLevelData().m_pScoreHud, pHud->GetScoreHud());
	ASSERT_NO_FATAL_FAILURE(CheckPaintMeter(pHud));

	Varen::TXUIElement* pLives = pHud->GetLifeHud();
	ASSERT_TRUE(pLives != nullptr && pLives->IsA(&TGetClass(APlomLifeHud))) << "element 204 of hud.xur";
	APlayerManager::PlomData* pPlayer = APlayerManager::GetSingleton()->GetPlomData(TUINT8(0));
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->m_pLifeHud, pLives);
	EXPECT_EQ(std::u16string(static_cast<APlomLifeHud*>(pLives)->GetLivesText()), HudStageDecimal(pPlayer->m_iLives));

	// The help triggers' help box: without it no help of the HUD shows.
	Varen::TXUIElement* pHelp = pHud->FindChildControlByID(APlomHud::ID_HelpPrompt);
	ASSERT_TRUE(pHelp != nullptr && pHelp->IsA(&TGetClass(APlomHelpHud))) << "control 339 of hud.xur";
	EXPECT_EQ(APropTriggerHelp::GetHudHelpBox(), pHelp);
}

void CheckScoreCountsUp(const std::function<bool()>& a_fnFrame)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_TRUE(pHud != nullptr && pStatus != nullptr);
	APlomScoreHud* pScore = pHud->GetScoreHud();
	ASSERT_NE(pScore, nullptr);
	APlomTimerHud* pTimer = pHud->GetTimerHud();
	ASSERT_NE(pTimer, nullptr);
	auto* pSize = static_cast<APlomSizeHud*>(pHud->FindChildElementByID(APlomHud::ID_SizeHud));
	auto* pLives = static_cast<APlomLifeHud*>(pHud->GetLifeHud());
	ASSERT_TRUE(pSize != nullptr && pLives != nullptr);
	// The numbers as play shows them, once the level's fade has cleared the screen.
	const AGameStateController* pFades = AGameStateController::GetSingleton();
	ASSERT_NE(pFades, nullptr);
	for (int i = 0; i < HUD_STAGE_FADE_FRAMES && (pFades->IsFading(0) || pFades->GetFadeAlpha(0) != 0.0f); ++i)
		ASSERT_TRUE(a_fnFrame());
	const VarenTest::SampleLevel::Frame oBefore = HudStageShot(a_fnFrame, "hud_before.png");
	ASSERT_FALSE(oBefore.m_vecPixels.empty());
	const std::u16string strScoreBefore = pScore->GetScoreText();
	const std::u16string strTimeBefore = pTimer->GetTimeText();
	const std::vector<TUINT32> vecScoreBefore = CheckHudStageNumber({"score", pScore, strScoreBefore}, oBefore);
	CheckHudStageNumber({"timer", pTimer, strTimeBefore}, oBefore);
	CheckHudStageNumber({"paint", pSize, pSize->GetAmountText()}, oBefore);
	CheckHudStageNumber({"lives", pLives, pLives->GetLivesText()}, oBefore);

	// The hero rests on an energy pickup until the pickup manager finds the touch.
	APickupEnergy* pPickup = Varen::TObject::DynamicCast<APickupEnergy>(ABaseEntity::FindIDEntity(HUD_STAGE_ENERGY_PICKUP));
	ASSERT_NE(pPickup, nullptr);
	APlomEntity* pHero = APlayerManager::GetSingleton()->GetPlayerPlom(0);
	ASSERT_NE(pHero, nullptr);
	const Varen::TVector4 vHeroWas = pHero->GetBodyPosition();
	const TINT iBefore = pStatus->GetLevelData().GetPoints(0);
	pHero->SetBodyPosition(pPickup->GetPosition());
	pHero->ZeroVelocities();
	for (int i = 0; i < 60 && pStatus->GetLevelData().GetPoints(0) == iBefore; ++i) ASSERT_TRUE(a_fnFrame());
	const TINT iPoints = pStatus->GetLevelData().GetPoints(0);
	EXPECT_EQ(iPoints - iBefore, pPickup->GetEnergy()) << "the running score adds the pickup's energy at once";
	pHero->SetBodyPosition(vHeroWas);
	pHero->ZeroVelocities();
	APlomNeighbours::Get().RestartRibbonTrail(pHero, vHeroWas);
	const std::u16string strPoints = HudStageDecimal(iPoints);
	for (int i = 0; i < 300 && std::u16string(pScore->GetScoreText()) != strPoints; ++i) ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(std::u16string(pScore->GetScoreText()), strPoints) << "the score's text counts up to the points";
	EXPECT_EQ(pScore->GetShownScore(), iPoints);

	// The new score and a later time show on screen in their places, the score drawn apart from
	// before; the goal shows once the points have introduced it.
	for (int i = 0; i < 90 && strTimeBefore == pTimer->GetTimeText(); ++i) ASSERT_TRUE(a_fnFrame());
	ASSERT_NE(strTimeBefore, pTimer->GetTimeText()) << "the level time runs";
	const VarenTest::SampleLevel::Frame oAfter = HudStageShot(a_fnFrame, "hud_after.png");
	ASSERT_FALSE(oAfter.m_vecPixels.empty());
	EXPECT_NE(CheckHudStageNumber({"score", pScore, strPoints}, oAfter), vecScoreBefore);
	// The time's new text shows; two times of as many digits may draw alike while the sample
	// font's glyphs are blocks.
	CheckHudStageNumber({"timer", pTimer, pTimer->GetTimeText()}, oAfter);
	EXPECT_EQ(pHud->GetGoalHud()->GetFlags_Opacity(), 1.0f) << "introduced by the points";
	// A level without a goal keeps the goal panel hidden.
	if (pStatus->GetLevelData().m_iGoalValue == -1) {
		EXPECT_FALSE(pHud->GetGoalHud()->IsVisible()) << "no goal, no goal panel";
		return;
	}
	// The goal HUD prints the gate ahead once the level data sets it; before, the HUD's text of the
	// level's goal stands in its presenter.
	APlomGoalHud* pGoal = pHud->GetGoalHud();
	const std::u16string strGoal = pGoal->GetGoalText()[0] != 0 ? pGoal->GetGoalText() : pHud->GetGoalText();
	CheckHudStageNumber({"goal", pGoal, strGoal}, oAfter);
}

} // namespace SampleLevelHud
