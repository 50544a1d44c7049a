// The text reveal label in a scene file: characters revealed per frame at the game's frame
// rates, the whole text or nothing at once, a restarted reveal, and the pause while the UI is
// in a transition or dispatching a press.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "tests/engine/XUI/UiDriver.h"

using UiTest::UI_FRAME_SECONDS;
using UiTest::UI_SKIN_FILE;
using UiTest::UiDriver;

namespace {

// Drives one reveal label with hand-made ticks and compares the label's own count with the number
// of characters its presenter draws. The fixture writes a skin visual and a scene, loads both,
// shows the scene and keeps pointers to the two elements. A test sets the text, ticks and reads
// the count through Shown. The text has exactly 40 characters, which the frame counts below depend
// on.
constexpr const char16_t* kTextRevealForty = u"The quick brown fox jumps over a lazy do";

// Scene "Help" holds the reveal label "Text", whose visual's presenter "Shown" draws its text.
class APlomTextRevealTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The scene names APlomTextReveal only as a string, so the class is registered before the
		// scene is loaded and shown.
		APlomMenuClasses::Register();
		const VarenFormats::XURLevelSpec oPresenter =
		    UiDriver::Level({{Varen::XURXUITextPresenterData::Prop_DataAssociation, 0, 4}});
		m_oUi.AddSkinVisual(u"RevealVisual", UiDriver::StandardFrames(),
		                    {m_oUi.Element(u"XuiTextPresenter", u"Shown", {0.0f, 0.0f, 400.0f, 40.0f}, {oPresenter}, {},
		                                   UI_SKIN_FILE)});
		UiTest::UiControlProps oProps;
		oProps.m_strVisual = u"RevealVisual";
		oProps.m_strClassOverride = u"APlomTextReveal";
		m_oUi.AddScene(m_oUi.Scene(
		    u"Help", {m_oUi.Control(u"XuiLabel", u"Text", {0.0f, 0.0f, 400.0f, 40.0f}, oProps, {UiDriver::Absent()})}));
		ASSERT_TRUE(m_oUi.Load());
		ASSERT_NE(m_oUi.Show(u"Help"), nullptr);
		m_pReveal = m_oUi.Get<APlomTextReveal>(u"Help\\Text");
		ASSERT_NE(m_pReveal, nullptr);
		// The unchecked cast holds because the skin visual above gives the id Shown to a
		// XuiTextPresenter.
		m_pShown = static_cast<Varen::TXUITextPresenter*>(m_pReveal->GetVisual()->FindChildElement(u"Shown"));
		ASSERT_NE(m_pShown, nullptr);
	}

	// Characters the presenter draws, checked against the label's count.
	int Shown()
	{
		EXPECT_EQ(m_pShown->GetVisibleChars(), m_pReveal->GetRevealedCount());
		// The presenter keeps the whole text during a reveal; only its visible count changes.
		EXPECT_EQ(m_pShown->GetText(), kTextRevealForty);
		return m_pShown->GetVisibleChars();
	}

	UiDriver m_oUi;
	APlomTextReveal* m_pReveal = nullptr;
	Varen::TXUITextPresenter* m_pShown = nullptr;
};

TEST_F(APlomTextRevealTest, FortyCharactersTakeEightyFramesAtSixtyAndFortyAtThirty)
{
	const struct
	{
		float m_fFrameSeconds;
		int m_iFramesPerCharacter;
	} kTextRevealRates[] = {{UI_FRAME_SECONDS, 2}, {2.0f * UI_FRAME_SECONDS, 1}};
	for (const auto& rRate : kTextRevealRates) {
		SCOPED_TRACE(rRate.m_fFrameSeconds);
		m_pReveal->SetText(kTextRevealForty, -1);
		EXPECT_TRUE(m_pReveal->IsRevealing());
		EXPECT_EQ(m_pReveal->GetLength(), 40);
		EXPECT_EQ(Shown(), 0);
		const int iFrames = 40 * rRate.m_iFramesPerCharacter;
		std::vector<int> vecCounts;
		std::vector<int> vecExpected;
		// The five extra ticks show that the count stays at 40 once the text is complete.
		for (int iFrame = 1; iFrame <= iFrames + 5; ++iFrame) {
			m_pReveal->Tick(rRate.m_fFrameSeconds);
			vecCounts.push_back(Shown());
			// Integer division gives the expected steps: at two frames per character, frame 1
			// gives 0, frame 3 gives 1 and frame 85 gives 42, capped to 40.
			vecExpected.push_back(std::min(iFrame / rRate.m_iFramesPerCharacter, 40));
		}
		EXPECT_EQ(vecCounts, vecExpected);
		// The flag stays after the last character.
		EXPECT_TRUE(m_pReveal->IsRevealing());
	}
}

TEST_F(APlomTextRevealTest, RevealedShowsAllOrNothingAndARestartBeginsAgain)
{
	m_pReveal->SetText(kTextRevealForty, -1);
	for (int i = 0; i < 6; ++i) m_pReveal->Tick(UI_FRAME_SECONDS);
	EXPECT_EQ(Shown(), 3);

	m_pReveal->SetRevealed(TTRUE);
	EXPECT_FALSE(m_pReveal->IsRevealing());
	EXPECT_EQ(Shown(), 40);
	m_pReveal->SetRevealed(TFALSE);
	EXPECT_EQ(Shown(), 0);
	// Two ticks would reveal one character if the reveal still ran, so a count of 0 proves it
	// stopped.
	m_pReveal->Tick(UI_FRAME_SECONDS);
	m_pReveal->Tick(UI_FRAME_SECONDS);
	EXPECT_EQ(Shown(), 0) << "stopped";

	m_pReveal->SetRevealed(TTRUE);
	m_pReveal->RestartReveal();
	EXPECT_TRUE(m_pReveal->IsRevealing());
	EXPECT_EQ(Shown(), 0);
	for (int i = 0; i < 4; ++i) m_pReveal->Tick(UI_FRAME_SECONDS);
	EXPECT_GT(Shown(), 0);
}

TEST_F(APlomTextRevealTest, NothingIsRevealedWhileAPressIsPending)
{
	Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
	m_pReveal->SetText(kTextRevealForty, -1);
	rXUI.SetPressPending(TTRUE);
	for (int i = 0; i < 10; ++i) m_pReveal->Tick(UI_FRAME_SECONDS);
	EXPECT_EQ(Shown(), 0);
	rXUI.SetPressPending(TFALSE);
	// Ten ticks passed while paused, worth five characters. Two more give exactly 1, so the paused
	// time was dropped and not saved up.
	m_pReveal->Tick(UI_FRAME_SECONDS);
	m_pReveal->Tick(UI_FRAME_SECONDS);
	EXPECT_EQ(Shown(), 1);
}

} // namespace
