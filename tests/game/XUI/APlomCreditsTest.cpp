// The credits over written containers and a "credits.xur" of line scenes that scroll for one
// second: the roll's timing, the rings of line scenes, the wait for the last names, and
// containers that fail their checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/XUI/FrontEnd/APlomCreditsMenu.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/CreditsWriter.h"
#include "tools/sampledata/SampleCredits.h"

namespace {

using VarenFormats::CreditsBlockSpec;
using VarenFormats::CreditsSpec;

// The UI's frame: one timeline frame.
constexpr TFLOAT kCreditsFrame = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// The test scenes scroll for GAMEXUITEST_TIMELINE_FRAMES frames, then stop.
const std::vector<VarenTest::GameXUITestFrame> kCreditsScrollFrames = {
    {u"Scroll", 0}, {u"EndScroll", VarenTest::GAMEXUITEST_TIMELINE_FRAMES, 1}};

// A text shown by the credits, and when.
struct CreditsShown
{
	TFLOAT m_fTime;
	std::u16string m_strText;
};

std::u16string CreditsText(uint32_t a_uiId)
{
	std::u16string strText = u"s";
	for (char c : std::to_string(a_uiId)) strText += char16_t(c);
	return strText;
}

std::u16string CreditsSceneText(Varen::TXUIScene* a_pScene)
{
	Varen::TXUIControl* pName = Varen::TXUICastControl(a_pScene->FindChildControl(u"Name"));
	const TWCHAR* wszText = pName != TNULL ? pName->GetText() : TNULL;
	return wszText != TNULL ? std::u16string(wszText) : std::u16string();
}

Varen::T2GUIElement* CreditsLastChild(const Varen::T2GUIElement& a_rParent)
{
	Varen::T2GUIElement* pLast = a_rParent.GetFirstChild();
	for (Varen::T2GUIElement* pNext = pLast; pNext != TNULL; pNext = a_rParent.GetNextChild(pNext)) pLast = pNext;
	return pLast;
}

// Tells the test when it pops itself, and when the UI system deletes it.
class APlomCreditsTestMenu final : public APlomCreditsMenu
{
public:
	APlomCreditsTestMenu(TBOOL& a_rbPopped, APlomCreditsMenu*& a_rpOwner) : m_rbPopped(a_rbPopped), m_rpOwner(a_rpOwner) {}
	~APlomCreditsTestMenu() override { m_rpOwner = nullptr; }
	void TransBackFrom() override
	{
		m_rbPopped = TTRUE;
		APlomCreditsMenu::TransBackFrom();
	}

private:
	TBOOL& m_rbPopped;
	APlomCreditsMenu*& m_rpOwner;
};

class APlomCreditsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::TFileManager::GetSingleton()->SetSystemPath("mem");
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{});
		if (m_bWithoutLineScenes) return;
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
		    m_oFiles, {{"credits.xur",
		                {{u"NameScene", {u"Name"}, kCreditsScrollFrames}, {u"TitleScene", {u"Name"}, kCreditsScrollFrames}}}}));
	}
	void TearDown() override
	{
		Leave();
		m_pLocale.reset();
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		Varen::TFileManager::GetSingleton()->SetSystemPath("");
	}

	// The menu over that container (none when null), created and entered.
	APlomCreditsMenu& Enter(const std::vector<uint8_t>* a_pFile)
	{
		if (a_pFile != nullptr) m_oFiles.System().Bytes(APlomCreditsMenu::CREDITS_FILE) = *a_pFile;
		m_pMenu = new APlomCreditsTestMenu(m_bPopped, m_pMenu);
		Varen::TXUI::GetSingleton()->GetCanvas()->AddChildTail(m_pMenu);
		m_pMenu->OnCreated();
		Varen::TXUI::GetSingleton()->PushScene(TNULL, m_pMenu);
		m_pMenu->OnTransToComplete();
		return *m_pMenu;
	}
	APlomCreditsMenu& Enter(const CreditsSpec& a_rSpec)
	{
		const std::vector<uint8_t> vecFile = VarenFormats::WriteCreditsContainer(a_rSpec);
		return Enter(&vecFile);
	}

	// Ends what the menu started with the UI system and deletes it, unless the system has.
	void Leave()
	{
		Varen::TXUI::GetSingleton()->EndTransBackFrom();
		delete m_pMenu;
		m_bPopped = TFALSE;
		m_pLastSeen = nullptr;
	}

	// The sample's container, its ids moved into the test locale, over the sample's scenes.
	APlomCreditsMenu& EnterSampleCredits()
	{
		SampleData::UIPackage oPackage{"samplecredits.vrb", {SampleData::CreditsSceneFile()}, {}};
		m_oFiles.System().Bytes("samplecredits.vrb") = SampleData::WriteUIPackage(oPackage);
		EXPECT_TRUE(Varen::TXUI::GetSingleton()->LoadCommonSkin("mem:samplecredits.vrb", "credits.xur"));
		CreditsSpec oSpec = SampleData::CreditsSpec();
		for (CreditsBlockSpec& rBlock : oSpec.m_vecBlocks) {
			rBlock.m_uiTitle -= 1000;
			for (uint32_t& ruiLine : rBlock.m_vecLines) ruiLine -= 1000;
		}
		return Enter(oSpec);
	}

	// The menu popped itself; the UI system may have deleted it since.
	TBOOL IsClosing() const { return m_bPopped; }

	// The menu's last child when it is a line scene newly shown, with its text.
	Varen::TXUIScene* NewestLine()
	{
		Varen::TXUIScene* pLast = static_cast<Varen::TXUIScene*>(CreditsLastChild(*m_pMenu));
		if (pLast == m_pLastSeen) return TNULL;
		m_pLastSeen = pLast;
		return pLast;
	}

	// Ticks frames of a_fFrame until the menu closes or a_fSeconds pass; the texts shown on
	// the way, the title of entry at 0.
	std::vector<CreditsShown> Roll(TFLOAT a_fFrame, TFLOAT a_fSeconds)
	{
		std::vector<CreditsShown> vecShown;
		if (Varen::TXUIScene* pLine = NewestLine()) vecShown.push_back({0.0f, CreditsSceneText(pLine)});
		const TINT iFrames = TINT(std::lround(a_fSeconds / a_fFrame));
		for (TINT i = 1; i <= iFrames && !IsClosing(); i++) {
			m_pMenu->Tick(a_fFrame);
			if (IsClosing()) break;
			if (Varen::TXUIScene* pLine = NewestLine()) vecShown.push_back({TFLOAT(i) * a_fFrame, CreditsSceneText(pLine)});
		}
		return vecShown;
	}

	// Set by a fixture before SetUp: "credits.xur" is not loaded.
	bool m_bWithoutLineScenes = false;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	APlomCreditsMenu* m_pMenu = nullptr;
	TBOOL m_bPopped = TFALSE;
	Varen::TXUIScene* m_pLastSeen = nullptr;
};

// Without the line scenes' file.
class APlomCreditsWithoutScenesTest : public APlomCreditsTest
{
protected:
	APlomCreditsWithoutScenesTest() { m_bWithoutLineScenes = true; }
};

struct CreditsTimingCase
{
	const char* m_szName;
	TFLOAT m_fFrame;
	TFLOAT m_fTitleDelay;
	TFLOAT m_fLineDelay;
	TFLOAT m_fLastLineDelay;
	std::vector<TFLOAT> m_vecTimes; // the title, its three lines, the next title
};

const CreditsTimingCase kCreditsTimingCases[] = {
    {"UIFrames", kCreditsFrame, 2.0f, 1.0f, 3.0f, {0.0f, 2.0f, 3.0f, 4.0f, 7.0f}},
    // Whole-second frames: the title's timer runs 0.75 s below zero; the next line still waits
    // its full 1.5 s, so it comes two frames later, not one.
    {"OvershootNotCarried", 1.0f, 2.25f, 1.5f, 1.0f, {0.0f, 3.0f, 5.0f, 7.0f, 8.0f}},
};

TEST_F(APlomCreditsTest, TitlesAndLinesFollowTheirDelays)
{
	for (const CreditsTimingCase& rCase : kCreditsTimingCases) {
		SCOPED_TRACE(rCase.m_szName);
		CreditsSpec oSpec;
		oSpec.m_vecBlocks = {{10, {11, 12, 13}}, {20, {}}};
		oSpec.m_fTitleDelay = rCase.m_fTitleDelay;
		oSpec.m_fLineDelay = rCase.m_fLineDelay;
		oSpec.m_fLastLineDelay = rCase.m_fLastLineDelay;
		Enter(oSpec);
		const std::vector<CreditsShown> vecShown = Roll(rCase.m_fFrame, 8.5f);

		const uint32_t auiTexts[] = {10, 11, 12, 13, 20};
		ASSERT_EQ(vecShown.size(), rCase.m_vecTimes.size());
		for (size_t i = 0; i < vecShown.size(); i++) {
			EXPECT_EQ(vecShown[i].m_strText, CreditsText(auiTexts[i]));
			EXPECT_NEAR(vecShown[i].m_fTime, rCase.m_vecTimes[i], rCase.m_fFrame * 1.01f) << i;
			if (rCase.m_fFrame >= 1.0f) {
				EXPECT_EQ(vecShown[i].m_fTime, rCase.m_vecTimes[i]) << i;
			}
		}
		Leave();
	}
}

TEST_F(APlomCreditsTest, TheThirtyThirdLiveLineReusesTheFirstNameScene)
{
	CreditsSpec oSpec;
	CreditsBlockSpec oBlock{1, {}};
	for (uint32_t i = 0; i < APlomCreditsMenu::NUM_NAME_SCENES + 1; i++) oBlock.m_vecLines.push_back(100 + i);
	oSpec.m_vecBlocks = {oBlock};
	oSpec.m_fTitleDelay = kCreditsFrame / 2.0f;
	oSpec.m_fLineDelay = kCreditsFrame / 2.0f;
	APlomCreditsMenu& rMenu = Enter(oSpec);
	// One line a frame: the first 32 fill the ring while every one still scrolls.
	Roll(kCreditsFrame, kCreditsFrame * APlomCreditsMenu::NUM_NAME_SCENES);
	Varen::TXUIScene* pFirst = rMenu.GetNameScene(0);
	EXPECT_EQ(CreditsSceneText(pFirst), CreditsText(100));
	EXPECT_TRUE(pFirst->GetTimelineControl()->IsPlaying());
	const TFLOAT fScrolled = pFirst->GetTimelineControl()->GetTime();
	EXPECT_GT(fScrolled, 0.0f);

	rMenu.Tick(kCreditsFrame);
	EXPECT_EQ(CreditsLastChild(rMenu), pFirst);
	EXPECT_EQ(CreditsSceneText(pFirst), CreditsText(100 + APlomCreditsMenu::NUM_NAME_SCENES));
	EXPECT_LT(pFirst->GetTimelineControl()->GetTime(), fScrolled);
	EXPECT_EQ(CreditsSceneText(rMenu.GetNameScene(1)), CreditsText(101));
	// Taken from its place, not linked twice: 32 names and the title.
	TINT iChildren = 0;
	for (Varen::T2GUIElement* pChild = rMenu.GetFirstChild(); pChild != TNULL; pChild = rMenu.GetNextChild(pChild))
		iChildren++;
	EXPECT_EQ(iChildren, APlomCreditsMenu::NUM_NAME_SCENES + 1);
}

TEST_F(APlomCreditsTest, TheMenuWaitsForEveryNameToScrollAwayThenTheClosingDelay)
{
	CreditsSpec oSpec;
	oSpec.m_vecBlocks = {{1, {2}}};
	oSpec.m_fTitleDelay = 0.1f;
	oSpec.m_fLastLineDelay = 0.1f;
	oSpec.m_fCloseDelay = 0.0f;
	APlomCreditsMenu& rMenu = Enter(oSpec);
	Roll(kCreditsFrame, 0.15f);
	Varen::TXUIScene* pName = rMenu.GetNameScene(0);
	ASSERT_EQ(CreditsSceneText(pName), CreditsText(2));

	// Every block is done at 0.2 s; the name scrolls on for a second.
	TINT iFrames = 0;
	for (; iFrames < 600; iFrames++) {
		ASSERT_FALSE(IsClosing()) << iFrames;
		if (!pName->GetTimelineControl()->IsPlaying()) break;
		EXPECT_FALSE(rMenu.IsFinished());
		rMenu.Tick(kCreditsFrame);
	}
	EXPECT_GT(TFLOAT(iFrames) * kCreditsFrame, 0.8f);
	EXPECT_EQ(rMenu.GetCurrentBlock(), 1);
	rMenu.Tick(kCreditsFrame);
	EXPECT_TRUE(IsClosing());
}

TEST_F(APlomCreditsTest, TheClosingDelayRunsOnceTheNamesAreGone)
{
	CreditsSpec oSpec;
	oSpec.m_vecBlocks = {{1, {}}};
	oSpec.m_fTitleDelay = 0.5f;
	oSpec.m_fCloseDelay = 1.0f;
	Enter(oSpec);
	// A title alone does not hold the menu: 0.5 s of roll, then a second of waiting.
	Roll(kCreditsFrame, 1.4f);
	EXPECT_TRUE(m_pMenu->IsFinished());
	EXPECT_FALSE(IsClosing());
	Roll(kCreditsFrame, 0.2f);
	EXPECT_TRUE(IsClosing());
}

TEST_F(APlomCreditsTest, BackLeavesTheRollAtOnce)
{
	CreditsSpec oSpec;
	oSpec.m_vecBlocks = {{1, {}}};
	oSpec.m_fTitleDelay = 0.5f;
	oSpec.m_fCloseDelay = 1.0f;
	Enter(oSpec);
	Roll(kCreditsFrame, 0.1f);
	EXPECT_FALSE(IsClosing());
	EXPECT_TRUE(m_pMenu->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0));
	EXPECT_TRUE(IsClosing());
}

TEST_F(APlomCreditsTest, APendingPressHoldsTheRoll)
{
	CreditsSpec oSpec;
	oSpec.m_vecBlocks = {{1, {2}}};
	oSpec.m_fTitleDelay = 0.5f;
	APlomCreditsMenu& rMenu = Enter(oSpec);
	Varen::TXUI::GetSingleton()->SetPressPending(TTRUE);
	Roll(kCreditsFrame, 1.0f);
	EXPECT_EQ(rMenu.GetCurrentLine(), 0);
	Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);
	Roll(kCreditsFrame, 0.6f);
	EXPECT_EQ(rMenu.GetCurrentLine(), 1);
}

struct CreditsBadCase
{
	const char* m_szName;
	void (*m_fnBreak)(CreditsSpec& a_rSpec);
};

const CreditsBadCase kCreditsBadCases[] = {
    {"NoBlocksSymbol", [](CreditsSpec& a_rSpec) { a_rSpec.m_bSymbol = false; }},
    {"MoreBlocksThanHeld", [](CreditsSpec& a_rSpec) { a_rSpec.m_iCount = 3; }},
    {"HugeBlockCount", [](CreditsSpec& a_rSpec) { a_rSpec.m_iCount = 0x40000000; }},
    {"NegativeBlockCount", [](CreditsSpec& a_rSpec) { a_rSpec.m_iCount = -1; }},
    {"MoreLinesThanHeld", [](CreditsSpec& a_rSpec) { a_rSpec.m_vecBlocks[1].m_iCount = 40; }},
    {"NegativeLineCount", [](CreditsSpec& a_rSpec) { a_rSpec.m_vecBlocks[0].m_iCount = -2; }},
    {"LinesWithoutTable", [](CreditsSpec& a_rSpec) { a_rSpec.m_vecBlocks[0] = {1, {}, 2}; }},
    {"TitleBeyondStrings", [](CreditsSpec& a_rSpec) { a_rSpec.m_vecBlocks[1].m_uiTitle = HelpTest::HELPTEST_LOCALE_STRINGS; }},
    {"LineBeyondStrings", [](CreditsSpec& a_rSpec) { a_rSpec.m_vecBlocks[0].m_vecLines[1] = 0xFFFFFFFFu; }},
};

TEST_F(APlomCreditsTest, CreditsThatFailTheirChecksCloseAtOnce)
{
	for (const CreditsBadCase& rCase : kCreditsBadCases) {
		SCOPED_TRACE(rCase.m_szName);
		CreditsSpec oSpec;
		oSpec.m_vecBlocks = {{1, {2, 3}}, {4, {5}}};
		rCase.m_fnBreak(oSpec);
		VarenTest::LogCapture oLog;
		APlomCreditsMenu& rMenu = Enter(oSpec);
		EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "APlomCreditsMenu: "), 1u);
		EXPECT_EQ(rMenu.GetBlocks(), nullptr);
		EXPECT_EQ(rMenu.GetFirstChild(), nullptr);
		rMenu.Tick(kCreditsFrame);
		EXPECT_TRUE(IsClosing());
		Leave();
	}
	// The same container unbroken rolls.
	CreditsSpec oSound;
	oSound.m_vecBlocks = {{1, {2, 3}}, {4, {5}}};
	EXPECT_NE(Enter(oSound).GetBlocks(), nullptr);
}

TEST_F(APlomCreditsTest, MissingCreditsCloseAtOnce)
{
	VarenTest::LogCapture oLog;
	APlomCreditsMenu& rMenu = Enter(nullptr);
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "did not load"), 1u);
	EXPECT_EQ(rMenu.GetBlocks(), nullptr);
	rMenu.Tick(kCreditsFrame);
	EXPECT_TRUE(IsClosing());
}

// Line scenes that the sample lacks are one Warning, in the credits' name; the credits still run.
TEST_F(APlomCreditsWithoutScenesTest, AMissingSceneFileIsReportedOnceInTheMenusName)
{
	CreditsSpec oSpec;
	oSpec.m_vecBlocks = {{1, {2, 3}}, {4, {5}}};
	VarenTest::LogCapture oLog;
	APlomCreditsMenu& rMenu = Enter(oSpec);
	EXPECT_NE(rMenu.GetBlocks(), nullptr);
	rMenu.Tick(kCreditsFrame);
	EXPECT_EQ(oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"1 APlomCreditsMenu: scene 'credits.xur' not found; no scene is shown"});
}

// The sample's scenes and container: the container passes against the sample locale's 2048
// strings, and with its ids moved into the test locale the credits roll to their end.
TEST_F(APlomCreditsTest, TheSampleCreditsRollToTheirEndAndClose)
{
	{
		std::vector<uint8_t> vecSample = SampleData::CreditsContainer();
		Varen::TVRB oVRB;
		ASSERT_EQ(oVRB.LoadFromFile(m_oFiles.System().Wrap(vecSample)), Varen::TVRB::ERROR_OK);
		EXPECT_NE(APlomCreditsMenu::ReadBlocks(oVRB, 2048), nullptr);
		EXPECT_EQ(APlomCreditsMenu::ReadBlocks(oVRB, SampleData::CREDITS_FIRST_STRING + 6), nullptr);
		oVRB.Close();
	}
	APlomCreditsMenu& rMenu = EnterSampleCredits();
	ASSERT_NE(rMenu.GetNameScene(APlomCreditsMenu::NUM_NAME_SCENES - 1), nullptr);
	ASSERT_NE(rMenu.GetTitleScene(APlomCreditsMenu::NUM_TITLE_SCENES - 1), nullptr);
	// The sample's scroll, not the test scenes'.
	const TFLOAT fScroll = TFLOAT(SampleData::CREDITS_SCROLL_FRAMES) * Varen::TXUITimelineControl::SECONDS_PER_FRAME;
	EXPECT_FLOAT_EQ(rMenu.GetNameScene(0)->GetNamedFrameTime(u"EndScroll"), fScroll);
	const std::vector<CreditsShown> vecShown = Roll(kCreditsFrame, 30.0f);
	EXPECT_EQ(vecShown.size(), 7u);
	EXPECT_EQ(vecShown.back().m_strText, CreditsText(SampleData::CREDITS_FIRST_STRING + 6 - 1000));
	EXPECT_TRUE(IsClosing());
	// The last line comes after both titles' delays, the lines' and the last line's; it scrolls,
	// then the closing delay.
	const CreditsSpec oSpec = SampleData::CreditsSpec();
	const TFLOAT fLast = 2.0f * oSpec.m_fTitleDelay + 3.0f * oSpec.m_fLineDelay + oSpec.m_fLastLineDelay;
	EXPECT_NEAR(vecShown.back().m_fTime, fLast, kCreditsFrame * 3.0f);
}

// The box of a shown line's text on the canvas (top and bottom), or none when the line is not
// drawn: not in the menu, or its text transparent.
std::optional<std::pair<TFLOAT, TFLOAT>> CreditsShownBox(Varen::TXUIScene* a_pLine, const APlomCreditsMenu& a_rMenu)
{
	Varen::TXUIControl* pName = Varen::TXUICastControl(a_pLine->FindChildControl(u"Name"));
	if (a_pLine->GetParent() != &a_rMenu || pName == TNULL || !a_pLine->IsVisible() || pName->GetFlags_Opacity() <= 0.0f)
		return std::nullopt;
	Varen::T2GUITransform oTransform;
	pName->GetScreenTransform(&oTransform);
	Varen::TVector2 vTop;
	Varen::TVector2 vBottom;
	oTransform.Transform(Varen::TVector2(0.0f, -pName->GetHeight() / 2.0f), vTop);
	oTransform.Transform(Varen::TVector2(0.0f, pName->GetHeight() / 2.0f), vBottom);
	return std::pair{vTop.y, vBottom.y};
}

// Every line the sample's roll shows, titles and names, keeps clear of every other shown line in
// every frame: no two texts are drawn at one place.
TEST_F(APlomCreditsTest, TheSampleCreditsNeverDrawTwoLinesAtOnePlace)
{
	APlomCreditsMenu& rMenu = EnterSampleCredits();
	TINT iMostShown = 0;
	std::string strOverlap;
	for (TINT iFrame = 0; iFrame < 3000 && !IsClosing() && strOverlap.empty(); ++iFrame) {
		std::vector<std::pair<TFLOAT, TFLOAT>> vecBoxes;
		for (TINT i = 0; i < APlomCreditsMenu::NUM_NAME_SCENES + APlomCreditsMenu::NUM_TITLE_SCENES; ++i) {
			Varen::TXUIScene* pLine = i < APlomCreditsMenu::NUM_NAME_SCENES ? rMenu.GetNameScene(i)
			                                                                : rMenu.GetTitleScene(i - APlomCreditsMenu::NUM_NAME_SCENES);
			if (const auto oBox = CreditsShownBox(pLine, rMenu)) vecBoxes.push_back(*oBox);
		}
		iMostShown = std::max(iMostShown, TINT(vecBoxes.size()));
		for (size_t a = 0; a < vecBoxes.size(); ++a)
			for (size_t b = a + 1; b < vecBoxes.size() && strOverlap.empty(); ++b)
				if (std::min(vecBoxes[a].second, vecBoxes[b].second) - std::max(vecBoxes[a].first, vecBoxes[b].first) > 1.0f)
					strOverlap = "frame " + std::to_string(iFrame) + ": lines at " + std::to_string(vecBoxes[a].first) + " and " +
					             std::to_string(vecBoxes[b].first);
		rMenu.Tick(kCreditsFrame);
	}
	ASSERT_EQ(strOverlap, "");
	EXPECT_TRUE(IsClosing());
	// The roll shows several lines at once, so the check had pairs to compare.
	EXPECT_GE(iMostShown, 3);
}

} // namespace
