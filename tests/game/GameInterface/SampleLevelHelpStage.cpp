/*
 * Drives one full-screen help topic from request to close, frame by frame. The entry point queues
 * the topic on the in-game state, waits until the help scene is active and takes input, compares
 * each page's message, then sends accepts until the last page shows. There the helpers check the
 * rendered frame: the layout from element boxes, the text from pixels that differ from the panel
 * colour. A final accept must bring back the HUD, resume play and clear the topic. The waits are
 * bounded by frame counts, so a stuck step fails instead of hanging.
 */
#include "tests/game/GameInterface/SampleLevelHelpStage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITabScene.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomHelpFullScreen.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/game/GameInterface/SampleLevelTextCheck.h"
#include "tools/sampledata/SampleHelpTopic.h"

namespace SampleLevelHelp {

namespace {

// Frames the stage waits at most for the topic to open, a page to turn, or the topic to close;
// for a page's text to reveal itself.
constexpr int kHelpStageWaitFrames = 120;
constexpr int kHelpStageRevealFrames = 600;
// A glyph's pixel stands apart from the page's panel by more than this; a line of text covers
// more than so many pixels.
constexpr int kHelpStageGlyphTolerance = 12;
constexpr int kHelpStageGlyphPixels = 200;

// Null both when there is no XUI and when no scene is active, so the wait conditions can call it
// on any frame.
Varen::TXUIScene* HelpStageActiveScene()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != nullptr ? pXUI->GetActiveScene() : nullptr;
}

// Null while another scene, such as the HUD, is active; the type test comes before the static
// cast, which does no check of its own.
APlomHelpFullScreen* HelpStageOpenTopic()
{
	Varen::TXUIScene* pScene = HelpStageActiveScene();
	return pScene != nullptr && pScene->IsA(&TGetClass(APlomHelpFullScreen)) ? static_cast<APlomHelpFullScreen*>(pScene)
	                                                                         : nullptr;
}

std::u16string HelpStageMessage(APlomHelpFullScreen* a_pHelp, TUINT32 a_uiPage)
{
	Varen::TXUIScene* pPage = a_pHelp->GetTabScene()->GetTab(a_uiPage);
	Varen::TXUIElement* pMessage = pPage != nullptr ? pPage->FindChildElement(u"Message") : nullptr;
	if (pMessage == nullptr || !pMessage->IsControl()) return u"<none>";
	const TWCHAR* wszText = static_cast<Varen::TXUIControl*>(pMessage)->GetText();
	return wszText != nullptr ? wszText : u"<null>";
}

// A missing string becomes empty text, which differs from the "<null>" marker of HelpStageMessage,
// so a string missing on both sides still fails the comparison.
std::u16string HelpStageString(TINT a_iString)
{
	const TWCHAR* wszText = Varen::T2Locale::GetSingleton()->GetString(a_iString);
	return wszText != nullptr ? wszText : u"";
}

// The page's frame stands wholly inside the screen, centred across it, and both buttons too: a
// box clipped by an edge touches it.
void CheckHelpStageFits(APlomHelpFullScreen* a_pHelp, const VarenTest::SampleLevel::Frame& a_rFrame)
{
	const int iWidth = int(a_rFrame.m_uiWidth);
	const int iHeight = int(a_rFrame.m_uiHeight);
	const std::pair<const char*, Varen::TXUIElement*> aElements[] = {
	    {"frame", a_pHelp->GetTabScene()->FindChildElement(u"XuiNineGridColored")},
	    {"Next", a_pHelp->GetNext()},
	    {"Prev", a_pHelp->GetPrev()}};
	for (const auto& [szName, pElement] : aElements) {
		ASSERT_NE(pElement, nullptr) << szName;
		const VarenTest::SampleLevel::PixelBox oBox = VarenTest::SampleLevel::ElementBox(pElement, a_rFrame);
		EXPECT_TRUE(oBox.m_iLeft > 0 && oBox.m_iTop > 0 && oBox.m_iRight < iWidth && oBox.m_iBottom < iHeight && oBox.Width() > 0 &&
		            oBox.Height() > 0)
		    << szName << " in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
	}
	const VarenTest::SampleLevel::PixelBox oFrameBox = VarenTest::SampleLevel::ElementBox(aElements[0].second, a_rFrame);
	// Equal margins make left plus right equal the width: in a 1280 pixel frame, a box from 320 to
	// 960 sums to 1280. The tolerance of 2 on the sum lets the centre be off by one pixel.
	EXPECT_NEAR(oFrameBox.m_iLeft + oFrameBox.m_iRight, iWidth, 2) << "the frame centred across the screen";
}

// The last page's message reads on its panel once revealed: its presenter holds the page's text,
// whose glyphs stand inside the presenter's box (saved as "help_topic.png").
void CheckHelpStageLastPage(const std::function<bool()>& a_fnFrame, APlomHelpFullScreen* a_pHelp)
{
	Varen::TXUIScene* pPage = a_pHelp->GetTabScene()->GetTab(a_pHelp->GetTabScene()->GetNumTabs() - 1);
	ASSERT_NE(pPage, nullptr);
	Varen::TXUIElement* pMessage = pPage->FindChildElement(u"Message");
	ASSERT_TRUE(pMessage != nullptr && pMessage->IsA(&TGetClass(APlomTextReveal)));
	const APlomTextReveal* pReveal = static_cast<APlomTextReveal*>(pMessage);
	// The length must be above zero, or a message with no text yet would count as revealed, with 0
	// of 0 characters.
	ASSERT_TRUE(VarenTest::SampleLevel::StageFramesUntil(a_fnFrame, kHelpStageRevealFrames, [pReveal] {
		return pReveal->GetLength() > 0 && pReveal->GetRevealedCount() == pReveal->GetLength();
	})) << "the page's text is revealed: " << pReveal->GetRevealedCount() << " of " << pReveal->GetLength();
	// One more frame after the reveal completes, so that the captured back buffer shows the whole
	// text.
	ASSERT_TRUE(a_fnFrame());
	Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
	ASSERT_NE(pRender, nullptr);
	EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(), pRender->GetBackBuffer(),
	                                              "help_topic.png"));
	Varen::TXUITextPresenter* pText = VarenTest::SampleLevel::ControlTextPresenter(pMessage);
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(VarenTest::SampleLevel::PresentedText(pText), std::u16string(SampleData::HELP_TOPIC_SAMPLE_LAST_PAGE));
	// No frame runs between the saved shot and this read, so the pixel checks judge the same
	// picture.
	const VarenTest::SampleLevel::Frame oFrame = VarenTest::SampleLevel::ReadFrame(pRender);
	CheckHelpStageFits(a_pHelp, oFrame);
	const VarenTest::SampleLevel::PixelBox oBox = VarenTest::SampleLevel::ElementBox(pText, oFrame);
	EXPECT_GT(VarenTest::SampleLevel::CountPixelsApart(
	              oFrame, oBox, {VarenTest::SampleLevel::FrameColour(SampleData::HELP_TOPIC_PAGE_COLOUR)}, kHelpStageGlyphTolerance),
	          kHelpStageGlyphPixels)
	    << "the page's glyphs in (" << oBox.m_iLeft << ", " << oBox.m_iTop << ") - (" << oBox.m_iRight << ", " << oBox.m_iBottom << ")";
}

// An accept from the default controller, as the input listener sends it.
void HelpStageAccept()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	pXUI->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, pXUI->GetDefaultController());
}

} // namespace

void CheckHelpTopic(const std::function<bool()>& a_fnFrame)
{
	AInGameState* pGame = AInGameState::GetCurrent();
	ASSERT_NE(pGame, nullptr);
	ASSERT_TRUE(HelpStageActiveScene() != nullptr && HelpStageActiveScene()->IsA(&TGetClass(APlomHud)));
	auto* pTrigger = Varen::TObject::DynamicCast<APropTriggerHelp>(ABaseEntity::FindIDEntity(SampleData::ID_HELP_TOPIC_TRIGGER));
	ASSERT_NE(pTrigger, nullptr) << "the level's help trigger";
	EXPECT_EQ(pTrigger->GetTopic(), SampleData::HELP_TOPIC_SAMPLE);

	// The trigger's request, as a help trigger of the full-screen kind makes it.
	TCHAR szPath[APropTriggerHelp::HELP_PATH_SIZE];
	// The path depends on the current language: with the code "en" it begins "data/xui/en/".
	std::snprintf(szPath, sizeof(szPath), "data/xui/%s/%s.vrb", ALocaleManager::GetCurrentLanguageCode(),
	              SampleData::HELP_TOPIC_SAMPLE_NAME);
	// The topic number is set before the request is queued, and the last check of the stage
	// expects it to be back at -1.
	APropTriggerHelp::SetFullscreenTopic(pTrigger->GetTopic());
	pGame->QueueFullscreenHelp(APropTriggerHelp::GetHelpVRB(), szPath, pTrigger);

	// An active scene is not enough: input must be unblocked too, since the accepts below are sent
	// straight to XUI.
	ASSERT_TRUE(VarenTest::SampleLevel::StageFramesUntil(a_fnFrame, kHelpStageWaitFrames, [] {
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		return HelpStageOpenTopic() != nullptr && !pXUI->IsInputBlocked();
	})) << "the topic did not open";
	APlomHelpFullScreen* pHelp = HelpStageOpenTopic();
	EXPECT_TRUE(pGame->IsPaused());
	EXPECT_EQ(pHelp->GetTopic(), SampleData::HELP_TOPIC_SAMPLE);
	EXPECT_EQ(pHelp->GetHelpProp(), pTrigger);
	ASSERT_NE(pHelp->GetTabScene(), nullptr);
	ASSERT_EQ(pHelp->GetTabScene()->GetNumTabs(), TUINT32(SampleData::HELP_TOPIC_SAMPLE_PAGES));
	EXPECT_EQ(HelpStageMessage(pHelp, 0), HelpStageString(497));
	EXPECT_EQ(HelpStageMessage(pHelp, 1), HelpStageString(498));
	EXPECT_EQ(HelpStageMessage(pHelp, 2), std::u16string(SampleData::HELP_TOPIC_SAMPLE_LAST_PAGE));

	Varen::TXUITabScene* pTabs = pHelp->GetTabScene();
	// Starts at 1 because page 0 is already open. With three pages this sends two accepts and ends
	// on index 2; the accept that closes the topic comes later.
	for (TUINT32 uiPage = 1; uiPage < pTabs->GetNumTabs(); ++uiPage) {
		HelpStageAccept();
		// The tab index must change within the accept itself, before any frame runs; the wait
		// below is only for the switch to finish, so that the next accept does not land in the
		// middle of it.
		EXPECT_EQ(pTabs->GetCurrentTab(), uiPage);
		ASSERT_TRUE(VarenTest::SampleLevel::StageFramesUntil(a_fnFrame, kHelpStageWaitFrames,
		                                                     [pTabs] { return !pTabs->IsSwitching(); }));
	}
	EXPECT_EQ(pHelp->GetFocusElement(Varen::TXUI::GetSingleton()->GetDefaultController()), pHelp->GetNext());
	ASSERT_TRUE(a_fnFrame());
	EXPECT_TRUE(pHelp->GetPrev()->IsVisible());
	EXPECT_EQ(std::u16string(pHelp->GetNext()->GetText()), HelpStageString(APlomHelpFullScreen::STRING_NEXT_LAST));
	// A fatal assertion only returns from the helper it is in, so this wrapper is what stops the
	// stage before the closing accept.
	ASSERT_NO_FATAL_FAILURE(CheckHelpStageLastPage(a_fnFrame, pHelp));

	// "Next" on the last page: its press ends, the topic closes over the HUD.
	HelpStageAccept();
	// The active scene may be null on the way back, so it is tested before its type; input must
	// also be free again before the closing state is checked.
	ASSERT_TRUE(VarenTest::SampleLevel::StageFramesUntil(a_fnFrame, kHelpStageWaitFrames, [] {
		Varen::TXUIScene* pScene = HelpStageActiveScene();
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomHud)) && !Varen::TXUI::GetSingleton()->IsInputBlocked();
	})) << "the topic did not close";
	ASSERT_TRUE(a_fnFrame());
	EXPECT_FALSE(pGame->IsPaused());
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
}

} // namespace SampleLevelHelp
