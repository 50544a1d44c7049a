// The game status's HUD elements are XUI elements: the citizen counter shows its text and plays
// its ranges, the wing element is hidden when it is registered and at each level start, and the
// counter is parked at "EndNormal" when the level's data is reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AScoringNeighbours.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"

namespace {

// An XUI element that keeps the text and the named-frame ranges it is given.
class HudElementsTestElement : public Varen::TXUIElement
{
public:
	void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength) override
	{
		m_strText = a_wszText;
		m_iTextIndex = a_iIndex;
		m_iTextLength = a_iLength;
	}
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override
	{
		m_vecRanges.push_back(std::u16string(a_wszFrom) + u"-" + a_wszTo);
	}

	std::u16string m_strText;
	TINT m_iTextIndex = -2;
	TINT m_iTextLength = 0;
	std::vector<std::u16string> m_vecRanges;
};

TEST(AGameStatusHudElements, TheCounterShowsItsTextThenPlaysItsRangeOrHides)
{
	AScoringNeighbours oNeighbours;
	HudElementsTestElement oCounter;
	oCounter.SetVisible(TFALSE);
	oNeighbours.ShowCounter(&oCounter, u"2/5", "Murkin", "EndMurkin", TFALSE);
	EXPECT_EQ(oCounter.m_strText, u"2/5");
	EXPECT_EQ(oCounter.m_iTextIndex, 0);
	EXPECT_EQ(oCounter.m_iTextLength, -1);
	EXPECT_TRUE(oCounter.IsVisible());
	EXPECT_EQ(oCounter.m_vecRanges, std::vector<std::u16string>{u"Murkin-EndMurkin"});

	oCounter.m_vecRanges.clear();
	oNeighbours.ShowCounter(&oCounter, u"gone", "TimeBonus", "EndTimeBonus", TTRUE);
	EXPECT_EQ(oCounter.m_strText, u"gone");
	EXPECT_FALSE(oCounter.IsVisible());
	EXPECT_TRUE(oCounter.m_vecRanges.empty());

	oNeighbours.ShowCounter(&oCounter, u"text only", nullptr, nullptr, TFALSE);
	EXPECT_TRUE(oCounter.IsVisible());
	EXPECT_TRUE(oCounter.m_vecRanges.empty());
	oNeighbours.ShowCounter(nullptr, u"nowhere", "Murkin", "EndMurkin", TFALSE);
}

TEST(AGameStatusHudElements, TheWingIsHiddenAndTheCounterParkedAtEachStart)
{
	GameTest::ContainerFiles oFiles;
	// Without a scoring record the construction logs an Error line.
	VarenTest::LogCapture oQuiet;
	{
		AGameStatus oStatus;
		HudElementsTestElement oWing;
		HudElementsTestElement oCounter;
		oStatus.SetWingElement(&oWing);
		EXPECT_FALSE(oWing.IsVisible());
		oWing.SetVisible(TTRUE);
		oStatus.OnLevelStarted();
		EXPECT_FALSE(oWing.IsVisible());

		oStatus.GetLevelData().SetCitizenCounter(&oCounter);
		oStatus.StartLevel(nullptr);
		EXPECT_EQ(oCounter.m_vecRanges, std::vector<std::u16string>{u"EndNormal-EndNormal"});
	}
}

TEST(AGameStatusHudElements, AnElementsTimelineIsTheScenesTheVisualsOrTheControlsVisuals)
{
	Varen::TXUIElement oPlain;
	Varen::TXUIVisual oVisual;
	Varen::TXUIControl oControl;
	Varen::TXUIScene oScene;
	EXPECT_EQ(AGameStatus::GetElementTimeline(nullptr), nullptr);
	EXPECT_EQ(AGameStatus::GetElementTimeline(&oPlain), nullptr);
	EXPECT_EQ(AGameStatus::GetElementTimeline(&oControl), nullptr) << "a control without a visual";
	EXPECT_EQ(AGameStatus::GetElementTimeline(&oVisual), oVisual.GetTimelineControl());
	EXPECT_EQ(AGameStatus::GetElementTimeline(&oScene), oScene.GetTimelineControl());
}

// Counter and wing as scenes of a HUD file, with their named frames over one second.
class AGameStatusHudTimelineTest : public testing::Test
{
protected:
	static constexpr TFLOAT kFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;

	void SetUp() override
	{
		// Without a scoring record the construction logs an Error line. The scene files load
		// from memory files, which the test containers would stand in for.
		{
			GameTest::ContainerFiles oFiles;
			m_pStatus = new AGameStatus;
		}
		Varen::T2GUI::Open(TNULL);
		Varen::TXUI* pXUI = new Varen::TXUI;
		const VarenTest::GameXUITestScene oCounter{
		    u"Counter",
		    {u"Box"},
		    {{u"Murkin", 0}, {u"Bonus", 5}, {u"EndBonus", 15, 1}, {u"LumrinFree", 20}, {u"EndMurkin", 40, 1}}};
		const VarenTest::GameXUITestScene oWing{u"Wing", {u"Box"}, {{u"wingstart", 0}, {u"wingend", 30, 1}}};
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(m_oXUIFiles, {{"hud.xur", {oCounter, oWing}}}));
		m_pCounter = pXUI->CreateScene(pXUI->FindResource("hud.xur"), u"Counter", TFALSE);
		m_pWing = pXUI->CreateScene(pXUI->FindResource("hud.xur"), u"Wing", TFALSE);
		ASSERT_NE(m_pCounter, nullptr);
		ASSERT_NE(m_pWing, nullptr);
	}
	void TearDown() override
	{
		delete m_pStatus;
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	VarenFormatsTest::MemoryFiles m_oXUIFiles;
	VarenTest::LogCapture m_oQuiet;
	AGameStatus* m_pStatus = nullptr;
	Varen::TXUIScene* m_pCounter = nullptr;
	Varen::TXUIScene* m_pWing = nullptr;
};

TEST_F(AGameStatusHudTimelineTest, TheCounterKeepsItsMarksAndItsCitizenRangeGoesBackToLumrinFree)
{
	AGameStatus::LevelData& rData = m_pStatus->GetLevelData();
	rData.SetCitizenCounter(m_pCounter);
	EXPECT_FLOAT_EQ(rData.m_fLumrinFreeTime, 20.0f * kFrame);
	EXPECT_FLOAT_EQ(rData.m_fEndMurkinTime, 40.0f * kFrame);
	rData.SetCitizenCounter(nullptr);
	EXPECT_EQ(rData.m_fLumrinFreeTime, 0.0f);

	Varen::TXUITimelineControl* pTimeline = m_pCounter->GetTimelineControl();
	AScoringNeighbours oNeighbours;
	// Frames into the citizen range, then a range asked for: where the timeline is after it.
	const struct
	{
		TINT m_iFrames;
		const char* m_szFrom;
		const char* m_szTo;
		TFLOAT m_fTimeAfter;
	} aCases[] = {
	    {10, "Murkin", "EndMurkin", 10.0f * kFrame}, // before LumrinFree: the range plays on
	    {25, "Murkin", "EndMurkin", 20.0f * kFrame}, // inside: back to LumrinFree
	    {25, "Bonus", "EndBonus", 5.0f * kFrame},    // another range plays as asked
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iFrames);
		pTimeline->Stop();
		pTimeline->SetTime(0.0f, TFALSE);
		oNeighbours.ShowCounter(m_pCounter, u"1/2", "Murkin", "EndMurkin", TFALSE);
		ASSERT_TRUE(pTimeline->IsPlaying());
		pTimeline->Update(TFLOAT(rCase.m_iFrames) * kFrame);
		oNeighbours.ShowCounter(m_pCounter, u"2/2", rCase.m_szFrom, rCase.m_szTo, TFALSE);
		EXPECT_NEAR(pTimeline->GetTime(), rCase.m_fTimeAfter, 1e-4f);
	}
	// Once the range has stopped at EndMurkin, it is played again from Murkin.
	pTimeline->Update(30.0f * kFrame);
	ASSERT_FALSE(pTimeline->IsPlaying());
	oNeighbours.ShowCounter(m_pCounter, u"2/2", "Murkin", "EndMurkin", TFALSE);
	EXPECT_TRUE(pTimeline->IsPlaying());
	EXPECT_NEAR(pTimeline->GetTime(), 0.0f, 1e-4f);
}

TEST_F(AGameStatusHudTimelineTest, TheWingIsHiddenOnceItsTimelineStops)
{
	// Paint tag places the wing each update.
	m_pStatus->SetMultiPlayerGameType(1);
	m_pStatus->GetLevelData().m_bMultiplayer = TTRUE;
	m_pStatus->SetWingElement(m_pWing);
	EXPECT_FALSE(m_pWing->IsVisible());
	m_pWing->SetVisible(TTRUE);
	m_pWing->PlayNamedFrameRangeByName(u"wingstart", u"wingend");
	m_pStatus->Update(kFrame);
	EXPECT_TRUE(m_pWing->IsVisible()) << "still playing";
	m_pWing->GetTimelineControl()->Update(40.0f * kFrame);
	ASSERT_FALSE(m_pWing->GetTimelineControl()->IsPlaying());
	m_pStatus->Update(kFrame);
	EXPECT_FALSE(m_pWing->IsVisible());
}

} // namespace
