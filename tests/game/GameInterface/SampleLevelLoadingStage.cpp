#include "tests/game/GameInterface/SampleLevelLoadingStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/game/GameInterface/SampleLevelTextCheck.h"

namespace SampleLevelLoading {

namespace {

// The sample screen's backdrop and its first layer's picture (0xAARRGGBB), as the frame's pixels
// hold them (red in the lowest byte).
constexpr TUINT32 kLoadingStageBackdrop = 0x38241C;
constexpr TUINT32 kLoadingStageFirstLayer = 0xA56E3A;
// The pictures of the other layers, and the back of the speech bubbles.
constexpr TUINT32 kLoadingStageLaterLayers[] = {0x4D50C0, 0x59BB9B, 0x30A0F0, 0xA26480};
constexpr TUINT32 kLoadingStageBubbleBack = 0x50342A;
// Frames the wait-for-OK stage takes to show on the screen.
constexpr int kLoadingStageFrames = 10;
// A glyph's pixel stands apart from the backdrop by more than this, and a line of text covers
// more than so many pixels.
constexpr int kLoadingStageGlyphTolerance = 12;
constexpr int kLoadingStageGlyphPixels = 100;

std::u16string LoadingStageText(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == nullptr || !a_pElement->IsControl()) return u"<none>";
	const TWCHAR* wszText = static_cast<Varen::TXUIControl*>(a_pElement)->GetText();
	return wszText != nullptr ? wszText : u"<null>";
}

// Before any press only the first page shows: the later pages' pictures, bubbles and buttons are
// transparent, and the first bubble's text reads on its back.
void CheckOnlyFirstPageShows(APlomLoadingScreen* a_pScreen, Varen::TRenderDX11* a_pRender,
                             const VarenTest::SampleLevel::Frame& a_rFrame)
{
	for (int i = 1; i < a_pScreen->GetNumLayers(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(a_pScreen->GetSpeechBubble(i)->GetFlags_Opacity(), 0.0f);
		EXPECT_EQ(a_pScreen->GetButton(i)->GetFlags_Opacity(), 0.0f);
		EXPECT_EQ(VarenTest::SampleLevel::CountPixelsNear(a_pRender, kLoadingStageLaterLayers[i - 1]), 0) << "its picture";
	}
	Varen::TXUIControl* pBubble = a_pScreen->GetSpeechBubble(0);
	EXPECT_EQ(pBubble->GetFlags_Opacity(), 1.0f);
	Varen::TXUITextPresenter* pText = VarenTest::SampleLevel::ControlTextPresenter(pBubble);
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(VarenTest::SampleLevel::PresentedText(pText), LoadingStageText(pBubble));
	const VarenTest::SampleLevel::PixelBox oBox = VarenTest::SampleLevel::ElementBox(pBubble, a_rFrame);
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsApart(a_rFrame, oBox, {kLoadingStageBubbleBack}, kLoadingStageGlyphTolerance),
	          kLoadingStageGlyphPixels)
	    << "the first bubble's text in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
}

} // namespace

void ContinueFromLoadingScreen(const std::function<bool()>& a_fnFrame, ALoadLevelState* a_pLoad)
{
	VarenTest::SampleLevel::LogLines oLog;
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	ASSERT_NE(pXUI, nullptr);
	auto* pScreen = Varen::TObject::DynamicCast<APlomLoadingScreen>(pXUI->GetActiveScene());
	ASSERT_NE(pScreen, nullptr) << "the loading screen is in front";
	EXPECT_EQ(pScreen->GetLoadLevelState(), a_pLoad) << "made while the loading state stood in front";
	EXPECT_EQ(LoadingStageText(pScreen->FindChildControl(u"LevelName")), u"Tutorial");
	ASSERT_EQ(pScreen->GetNumLayers(), APlomLoadingScreen::NUM_DEFAULT_LAYERS);
	EXPECT_FALSE(pScreen->IsOrdered());
	for (int i = 0; i < pScreen->GetNumLayers(); ++i) {
		SCOPED_TRACE(i);
		ASSERT_NE(pScreen->GetButton(i), nullptr);
		EXPECT_EQ(LoadingStageText(pScreen->GetSpeechBubble(i)),
		          Varen::T2Locale::GetSingleton()->GetString(APlomLoadingScreen::sm_aiDefaultTexts[i]));
	}

	for (int i = 0; i < kLoadingStageFrames && !pScreen->IsWaitingForOK(); ++i) ASSERT_TRUE(a_fnFrame());
	ASSERT_TRUE(pScreen->IsWaitingForOK());
	EXPECT_TRUE(pScreen->FindChildElement(u"Continue")->IsVisible());
	EXPECT_FALSE(pScreen->FindChildElement(u"LoadingIndicator")->IsVisible());
	EXPECT_FALSE(pScreen->FindChildElement(u"XuiFigure_key")->IsVisible());
	ASSERT_TRUE(a_fnFrame());
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
	                                              pRender->GetBackBuffer(), "tutorial_loading.png"));
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsNear(pRender, kLoadingStageBackdrop), 10000) << "the backdrop";
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsNear(pRender, kLoadingStageFirstLayer), 10000) << "the first layer";
	const VarenTest::SampleLevel::Frame oFrame = VarenTest::SampleLevel::ReadFrame(pRender);
	ASSERT_NO_FATAL_FAILURE(CheckOnlyFirstPageShows(pScreen, pRender, oFrame));
	// "Continue" reads on the backdrop: glyphs inside its box, and the backdrop round them.
	Varen::TXUIElement* pContinue = pScreen->FindChildElement(u"Continue");
	const VarenTest::SampleLevel::PixelBox oBox = VarenTest::SampleLevel::ElementBox(pContinue, oFrame);
	EXPECT_GT(oBox.Width(), 100);
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsApart(oFrame, oBox, {kLoadingStageBackdrop}, kLoadingStageGlyphTolerance),
	          kLoadingStageGlyphPixels)
	    << "the text of \"Continue\" in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
	const VarenTest::SampleLevel::PixelBox oBelow = {oBox.m_iLeft, oBox.m_iBottom, oBox.m_iRight, oBox.m_iBottom + oBox.Height()};
	EXPECT_EQ(VarenTest::SampleLevel::CountPixelsApart(oFrame, oBelow, {kLoadingStageBackdrop}, kLoadingStageGlyphTolerance), 0)
	    << "nothing but the backdrop below it";

	// The player's accept, as the input listener sends it.
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, pXUI->GetDefaultController());
	EXPECT_EQ(a_pLoad->GetState(), ALoadLevelState::STATE_Done);
	EXPECT_TRUE(AGameStateController::GetSingleton()->IsFadingOut(0));
	EXPECT_EQ(oLog.At(1), std::vector<std::string>{});
	EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
}

} // namespace SampleLevelLoading
