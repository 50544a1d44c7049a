// The game status's HUD elements are XUI elements: the citizen counter shows its text and plays
// its ranges, the wing element is hidden when it is registered and at each level start, and the
// counter is parked at "EndNormal" when the level's data is reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIElement.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AScoringNeighbours.h"
#include "tests/game/IO/GameTestContainers.h"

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
	Varen::TUtil::LogSink fnPrevious = Varen::TUtil::SetLogSink([](TINT, const TCHAR*) {});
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
	Varen::TUtil::SetLogSink(fnPrevious);
}

} // namespace
