// The letterbox, paint-vision, vista and medal-panel scenes: what their creation does to the
// heroes, cursors and registrations, what their endings undo, the letterbox bars and hints,
// the vision overlay leaving only during play, and the vista's count and closing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/XUI/TXUI.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"
#include "game/XUI/InGame/HUD/APlomMedalsHud.h"
#include "game/XUI/InGame/HUD/APlomVisionHud.h"
#include "game/XUI/InGame/HUD/APlomVistaHud.h"
#include "tests/game/XUI/OverlayHudTestFake.h"
#include "tests/game/XUI/OverlayHudTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace OverlayHudTest;

namespace {

const std::string kCinematicLetterBoxFile = "letterbox.xur";
const std::string kCinematicVisionFile = "plomvision.xur";
const std::string kCinematicVistaFile = "vista.xur";
const std::string kCinematicMedalsFile = "medals.xur";

// Whether the log holds these lines in this order (others may stand between).
bool CinematicLogHasInOrder(const std::vector<std::string>& a_rvecLog, const std::vector<std::string>& a_rvecLines)
{
	// The search goes on behind the last match, so one entry cannot serve two lines. For a log of
	// A, B, C the lines A, C are found, but C, A are not, since nothing is left after C.
	auto it = a_rvecLog.begin();
	for (const std::string& rLine : a_rvecLines) {
		it = std::find(it, a_rvecLog.end(), rLine);
		if (it == a_rvecLog.end()) return false;
		++it;
	}
	return true;
}

bool CinematicLogHas(const std::vector<std::string>& a_rvecLog, const std::string& a_strLine)
{
	return std::find(a_rvecLog.begin(), a_rvecLog.end(), a_strLine) != a_rvecLog.end();
}

// Builds four scene files and loads them before each test; the tests then create scenes directly
// or show them through the driver, and read the effects on the game from m_oFake.
class CinematicHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		Varen::TXUIResource::RegisterOverrideClass(&TGetClass(APlomHelpHud));
		m_oDriver.AddSkinVisual(u"HintVisual", Ranges({{u"Normal", u"EndNormal"}, {u"Display", u"EndDisplay"}}));
		// The "Medals" image sits inside the visual and not in the scene, so the panel has to look
		// for it through its medal control.
		m_oDriver.AddSkinVisual(u"MedalVisual", Ranges({{u"Normal", u"EndNormal"}}),
		                        {SkinElement(m_oDriver, u"XuiImage", u"Medals")});
		WriteLetterBox(u"LetterBox", u"APlomHelpHud");
		WriteLetterBox(u"LetterBoxPlainHelp", u"");
		WriteVision();
		WriteVista();
		WriteMedals();
		ASSERT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<OverlayHudLocale>();
	}

	// Called twice for the same file with different scene ids. The class name decides the help
	// part: with a name it is a XuiScene of that class, with an empty one a plain XuiControl that
	// the letterbox must turn down.
	void WriteLetterBox(const std::u16string& a_strId, const std::u16string& a_strHelpClass)
	{
		SceneFile oFile(m_oDriver, kCinematicLetterBoxFile);
		std::vector<XURBlockSpec> vecParts;
		vecParts.push_back(oFile.Control(u"Hidden"));
		// Ids follow load order, so filler brings the help part to ID_HelpHud. Bars then follows
		// with no padding, so it must stay right behind Help.
		oFile.PadTo(vecParts, APlomLetterBoxHud::ID_HelpHud);
		// This part is built by the driver and not by oFile, so it has to be added to the running
		// count by hand, or the later PadTo calls would miss their ids.
		oFile.CountElement();
		UiTest::UiControlProps oHelp;
		oHelp.m_strClassOverride = a_strHelpClass;
		vecParts.push_back(m_oDriver.Control(a_strHelpClass.empty() ? u"XuiControl" : u"XuiScene", u"Help",
		                                     {0.0f, 0.0f, 20.0f, 10.0f}, oHelp, {}, {}, kCinematicLetterBoxFile));
		vecParts.push_back(oFile.Control(u"Bars"));
		oFile.PadTo(vecParts, APlomLetterBoxHud::ID_SwitchHint);
		vecParts.push_back(oFile.Control(u"SwitchHint", u"HintVisual"));
		oFile.PadTo(vecParts, APlomLetterBoxHud::ID_GrassBombHint);
		vecParts.push_back(oFile.Control(u"GrassBombHint", u"HintVisual"));
		oFile.AddScene(a_strId, u"APlomLetterBoxHud", u"", std::move(vecParts));
	}
	void WriteVision()
	{
		SceneFile oFile(m_oDriver, kCinematicVisionFile);
		std::vector<XURBlockSpec> vecParts;
		vecParts.push_back(oFile.Control(u"Tint"));
		AddFramedScene(m_oDriver, kCinematicVisionFile, u"Vision", u"APlomVisionHud", std::move(vecParts),
		               {{u"Normal", u"EndNormal"}});
	}
	void WriteVista()
	{
		SceneFile oFile(m_oDriver, kCinematicVistaFile);
		std::vector<XURBlockSpec> vecParts;
		// After the padding the order of the parts is what gives them their ids: Extra, Count,
		// Unused, Hidden, Second, Title, Continue, Ok. Unused is there to hold its place.
		oFile.PadTo(vecParts, APlomVistaHud::ID_Extra);
		vecParts.push_back(oFile.Control(u"Extra"));
		vecParts.push_back(m_oDriver.Element(u"XuiText", u"Count", {0.0f, 0.0f, 50.0f, 10.0f}, {UiDriver::Absent()}, {},
		                                     kCinematicVistaFile));
		oFile.CountElement();
		vecParts.push_back(oFile.Control(u"Unused"));
		vecParts.push_back(oFile.Control(u"Hidden"));
		vecParts.push_back(oFile.Control(u"Second"));
		oFile.CountElement();
		vecParts.push_back(m_oDriver.Element(u"XuiText", u"Title", {0.0f, 0.0f, 50.0f, 10.0f}, {UiDriver::Absent()}, {},
		                                     kCinematicVistaFile));
		vecParts.push_back(oFile.Control(u"Continue"));
		vecParts.push_back(oFile.Control(u"Ok"));
		AddFramedScene(m_oDriver, kCinematicVistaFile, u"Vista", u"APlomVistaHud", std::move(vecParts),
		               {{u"Normal", u"EndNormal"}}, u"Ok");
	}
	void WriteMedals()
	{
		SceneFile oFile(m_oDriver, kCinematicMedalsFile);
		AddFramedScene(m_oDriver, kCinematicMedalsFile, u"MedalPanel", u"APlomMedalsHud",
		               {oFile.Control(u"Medal", u"MedalVisual")}, {{u"Normal", u"EndNormal"}});
		// The owner at load-order id 323 and its text at 325; the ids before it in two holders
		// (an element holds fewer than 256 children).
		std::vector<XURBlockSpec> vecParts;
		// Holder1 takes id 1 with pads 2 to 200, Holder201 takes 201 with pads 202 to 322, which
		// puts Owner at 323, Pad324 at 324 and OwnerText at 325. The holders have 199 and 121
		// children, both below the limit.
		for (int iHolder : {1, 201}) {
			std::vector<XURBlockSpec> vecPads;
			for (int i = iHolder + 1; i < (iHolder == 1 ? 201 : 323); ++i)
				vecPads.push_back(MedalsElement(u"Pad" + SceneFile::Number(i), {}));
			vecParts.push_back(MedalsElement(u"Holder" + SceneFile::Number(iHolder), std::move(vecPads)));
		}
		vecParts.push_back(m_oDriver.Control(u"XuiControl", u"Owner", {0.0f, 0.0f, 20.0f, 10.0f}, {}, {},
		                                     {MedalsElement(u"Pad324", {}), MedalsElement(u"OwnerText", {})},
		                                     kCinematicMedalsFile));
		m_oDriver.AddScene(m_oDriver.Control(u"XuiScene", u"OwnerHost", {0.0f, 0.0f, 800.0f, 600.0f}, {}, {},
		                                     std::move(vecParts), kCinematicMedalsFile),
		                   kCinematicMedalsFile);
	}
	XURBlockSpec MedalsElement(const std::u16string& a_strId, std::vector<XURBlockSpec> a_vecChildren)
	{
		return m_oDriver.Element(u"XuiGroup", a_strId, {0.0f, 0.0f, 10.0f, 10.0f}, {UiDriver::Absent()},
		                         std::move(a_vecChildren), kCinematicMedalsFile);
	}

	template <class T>
	T* Make(const std::string& a_strFile, const std::u16string& a_strId)
	{
		return CreateScene<T>(a_strFile, a_strId);
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	// Held by pointer since it is created only after the load and one test replaces it with
	// another text.
	std::unique_ptr<OverlayHudLocale> m_pLocale;
	// The game side as the scenes see it: tests set its state fields, the scenes register
	// themselves in its pointers, and m_vecLog keeps the calls in order.
	OverlayHudFake m_oFake;
};

// ---- Letterbox ----

struct CinematicBarsCase
{
	// -1 stands for single player; another value such as 2 keeps the bars hidden even in a camera
	// sequence.
	TINT m_iGameType;
	TBOOL m_bCameraSequence;
	bool m_bBars;
};

const CinematicBarsCase kCinematicBars[] = {
    {-1, TTRUE, true},
    {-1, TFALSE, false},
    {2, TTRUE, false},
};

TEST_F(CinematicHudTest, TheLetterBoxHoldsTheHeroesAndShowsBarsOnlyInASinglePlayerCameraSequence)
{
	for (const CinematicBarsCase& rCase : kCinematicBars) {
		m_oFake.m_iGameType = rCase.m_iGameType;
		m_oFake.m_bCameraSequence = rCase.m_bCameraSequence;
		m_oFake.m_iPlayers = 2;
		// The log is compared whole, so lines from the previous round and its deletion have to go
		// first.
		m_oFake.m_vecLog.clear();
		APlomLetterBoxHud* pBox = Make<APlomLetterBoxHud>(kCinematicLetterBoxFile, u"LetterBox");
		ASSERT_NE(pBox, nullptr);
		ASSERT_NE(pBox->GetBars(), nullptr);
		EXPECT_EQ(pBox->GetBars()->IsVisible(), rCase.m_bBars) << rCase.m_iGameType << " " << rCase.m_bCameraSequence;
		EXPECT_EQ(APlomLetterBoxHud::GetCurrent(), pBox);
		EXPECT_NE(APlomLetterBoxHud::GetHelpHud(), nullptr);
		EXPECT_EQ(m_oFake.m_pLetterBoxHelp, APlomLetterBoxHud::GetHelpHud());
		EXPECT_FALSE(pBox->FindChildControlByID(APlomLetterBoxHud::ID_Hidden)->IsVisible());
		EXPECT_EQ(pBox->GetSceneFlags() & Varen::TXUIScene::SCENEFLAG_HITTEST, 0);
		EXPECT_EQ(m_oFake.m_vecLog, (std::vector<std::string>{"Suspend hero0", "Suspend hero1", "Sequence on"}));
		// The destructor must clear the static current box and help prompt and the game's pointer
		// to the prompt, which would otherwise point at freed objects.
		delete pBox;
		EXPECT_EQ(APlomLetterBoxHud::GetCurrent(), nullptr);
		EXPECT_EQ(APlomLetterBoxHud::GetHelpHud(), nullptr);
		EXPECT_EQ(m_oFake.m_pLetterBoxHelp, nullptr);
	}
}

TEST_F(CinematicHudTest, ASprintLevelKeepsItsSequenceFlag)
{
	m_oFake.m_bSprint = true;
	APlomLetterBoxHud* pBox = Make<APlomLetterBoxHud>(kCinematicLetterBoxFile, u"LetterBox");
	ASSERT_NE(pBox, nullptr);
	EXPECT_FALSE(CinematicLogHas(m_oFake.m_vecLog, "Sequence on"));
}

// Leaving the letterbox gives each hero at least 2 s of hold time; its destructor does it again.
TEST_F(CinematicHudTest, LeavingTheLetterBoxRaisesShortHoldTimesToTwoSeconds)
{
	m_oFake.m_iPlayers = 2;
	// Shown through the driver and not just created, so that PopScene runs the leaving transition,
	// which the one second of ticks completes.
	Varen::TXUIScene* pBox = m_oDriver.Show(u"LetterBox", kCinematicLetterBoxFile);
	ASSERT_NE(pBox, nullptr);
	m_oFake.Hero(0)->SetHoldTime(5.0f);
	m_oFake.Hero(1)->SetHoldTime(1.0f);
	m_oFake.m_vecLog.clear();
	Varen::TXUI::GetSingleton()->PopScene(pBox);
	m_oDriver.TickSeconds(1.0f);
	EXPECT_EQ(APlomLetterBoxHud::GetCurrent(), nullptr);
	// 5.0 is above the two seconds and is not cut down to them; the bound of 4.0 allows for the
	// second that was ticked. 1.0 is raised to 2.0.
	EXPECT_GE(m_oFake.Hero(0)->GetHoldTime(), 4.0f);
	EXPECT_FLOAT_EQ(m_oFake.Hero(1)->GetHoldTime(), 2.0f);
	EXPECT_TRUE(CinematicLogHasInOrder(m_oFake.m_vecLog,
	                                   {"ClearHelpShown", "Resume hero0", "Resume hero1", "Sequence off"}));

	APlomLetterBoxHud* pOther = Make<APlomLetterBoxHud>(kCinematicLetterBoxFile, u"LetterBox");
	ASSERT_NE(pOther, nullptr);
	m_oFake.Hero(1)->SetHoldTime(0.5f);
	// This box was never shown, so the rise from 0.5 to 2.0 can only come from the destructor.
	delete pOther;
	EXPECT_FLOAT_EQ(m_oFake.Hero(1)->GetHoldTime(), 2.0f);
}

TEST_F(CinematicHudTest, TheLetterBoxHintsPlayWhenPresentAndTheBarsFollowThePlayerManager)
{
	APlomLetterBoxHud* pBox = Make<APlomLetterBoxHud>(kCinematicLetterBoxFile, u"LetterBox");
	ASSERT_NE(pBox, nullptr);
	pBox->DisplaySwitchHint();
	EXPECT_EQ(UiDriver::Frame(pBox->FindChildControlByID(APlomLetterBoxHud::ID_SwitchHint)), "Display");
	// Each hint plays on its own: the grass bomb hint must not move with the switch hint.
	EXPECT_NE(UiDriver::Frame(pBox->FindChildControlByID(APlomLetterBoxHud::ID_GrassBombHint)), "Display");
	pBox->DisplayGrassBombHint();
	EXPECT_EQ(UiDriver::Frame(pBox->FindChildControlByID(APlomLetterBoxHud::ID_GrassBombHint)), "Display");
	pBox->SetBarsVisible(TTRUE);
	EXPECT_TRUE(pBox->GetBars()->IsVisible());
	pBox->SetBarsVisible(TFALSE);
	EXPECT_FALSE(pBox->GetBars()->IsVisible());
}

TEST_F(CinematicHudTest, AHelpPromptOfAnotherClassIsReportedAndLeftOut)
{
	// Catches the assertion so that the test can go on and show that the box still becomes
	// current, only without a help prompt.
	VarenTest::AssertCapture oNotAHelpHud;
	APlomLetterBoxHud* pBox = Make<APlomLetterBoxHud>(kCinematicLetterBoxFile, u"LetterBoxPlainHelp");
	ASSERT_NE(pBox, nullptr);
	EXPECT_TRUE(oNotAHelpHud.Saw("APlomHelpHud"));
	EXPECT_EQ(APlomLetterBoxHud::GetHelpHud(), nullptr);
	EXPECT_EQ(APlomLetterBoxHud::GetCurrent(), pBox);
}

// ---- Vision overlay ----

TEST_F(CinematicHudTest, TheVisionOverlayHidesTheHeroAndTintsItselfAndTheCursor)
{
	m_oFake.m_iColour = 3;
	APlomVisionHud* pVision = Make<APlomVisionHud>(kCinematicVisionFile, u"Vision");
	ASSERT_NE(pVision, nullptr);
	const TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(3);
	char szLook[32];
	snprintf(szLook, sizeof(szLook), "Vision look %08X", uiARGB);
	// Creation fades the hero to 0, sets the look and turns the cursors on, in this order and with
	// nothing else logged.
	EXPECT_EQ(m_oFake.m_vecLog, (std::vector<std::string>{"Fade hero0 0 10", szLook, "Cursors on"}));
	EXPECT_EQ(pVision->GetColour(), 3u);
	EXPECT_EQ(pVision->FindChildElementByID(APlomVisionHud::ID_Tint)->GetColour(), uiARGB);
	EXPECT_EQ(pVision->GetSceneFlags() & Varen::TXUIScene::SCENEFLAG_HITTEST, 0);
	ASSERT_NE(pVision->GetTimelineControl()->GetCurrentFrame(), nullptr);
	EXPECT_EQ(std::u16string(pVision->GetTimelineControl()->GetCurrentFrame()->m_wszName), u"Normal");

	m_oFake.m_iColour = 16;
	// A tick of zero length is enough for the overlay to take over a new colour, so the change
	// does not depend on elapsed time.
	pVision->Tick(0.0f);
	EXPECT_EQ(pVision->GetColour(), 16u);
	EXPECT_EQ(pVision->FindChildElementByID(APlomVisionHud::ID_Tint)->GetColour(), APlomColourComponent::GetPaintARGB(16));

	// Cleared so that the log holds only what the destructor does: it undoes the look and the
	// cursors, but the hero's fade back is not part of it.
	m_oFake.m_vecLog.clear();
	delete pVision;
	EXPECT_EQ(m_oFake.m_vecLog, (std::vector<std::string>{"Vision look off", "Cursors off"}));
}

TEST_F(CinematicHudTest, ReleasingVisionWhilePausedPopsTheOverlayOnlyOnceResumed)
{
	Varen::TXUIScene* pVision = m_oDriver.Show(u"Vision", kCinematicVisionFile);
	ASSERT_NE(pVision, nullptr);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	m_oFake.m_bPaused = true;
	// The vision control is let go during the pause, yet the overlay has to stay up until the game
	// runs again.
	m_oFake.m_bVisionHeld = false;
	m_oDriver.TickSeconds(0.5f);
	EXPECT_EQ(pXUI->GetActiveScene(), pVision);
	m_oFake.m_vecLog.clear();
	m_oFake.m_bPaused = false;
	m_oDriver.TickSeconds(1.0f);
	EXPECT_NE(pXUI->GetActiveScene(), pVision);
	// The hero's vision ends before the game is unpaused; the fade back to 1 and the exit come
	// after it.
	EXPECT_TRUE(CinematicLogHasInOrder(m_oFake.m_vecLog,
	                                   {"ClearVision hero0", "Unpause", "Fade hero0 1 10", "VisionExit hero0"}));
}

// The hero's death closes the overlay through the hero's neighbours.
TEST_F(CinematicHudTest, TheHerosDeathClosesTheVisionOverlay)
{
	Varen::TXUIScene* pVision = m_oDriver.Show(u"Vision", kCinematicVisionFile);
	ASSERT_NE(pVision, nullptr);
	APlomNeighbours oHeroNeighbours;
	oHeroNeighbours.ClosePlomVision(m_oFake.Hero(0));
	m_oDriver.TickSeconds(1.0f);
	EXPECT_NE(Varen::TXUI::GetSingleton()->GetActiveScene(), pVision);
	EXPECT_TRUE(CinematicLogHas(m_oFake.m_vecLog, "ClearVision hero0"));
}

TEST_F(CinematicHudTest, TheVisionOverlayReportsAMissingInGameStateAndFollowCamera)
{
	APlomVisionHud* pVision = Make<APlomVisionHud>(kCinematicVisionFile, u"Vision");
	ASSERT_NE(pVision, nullptr);
	VarenTest::AssertCapture oWrongState;
	m_oFake.m_bInGame = false;
	m_oFake.m_bFollowCamera = false;
	pVision->Tick(0.0f);
	EXPECT_TRUE(oWrongState.Saw("AInGameState"));
	// Cleared so that the second check cannot pass on the first report.
	oWrongState.Clear();
	// Calls the end of the leaving transition directly. Without the in-game state there is nothing
	// to unpause, but the hero's vision must still end.
	pVision->OnTransBackFromComplete();
	EXPECT_TRUE(oWrongState.Saw("APlomFollowCamera"));
	EXPECT_FALSE(CinematicLogHas(m_oFake.m_vecLog, "Unpause"));
	EXPECT_TRUE(CinematicLogHas(m_oFake.m_vecLog, "VisionExit hero0"));
}

// ---- Vista ----

TEST_F(CinematicHudTest, TheVistaRegistersShowsItsRatingAndHidesItsSpareParts)
{
	struct CinematicVistaCase
	{
		TBOOL m_bLevelOver;
		bool m_bContinueShown;
		bool m_bOkShown;
	};
	// Continue and Ok exclude each other: a finished level shows Continue, otherwise Ok is shown.
	for (const CinematicVistaCase& rCase : {CinematicVistaCase{TFALSE, false, true}, CinematicVistaCase{TTRUE, true, false}}) {
		m_oFake.m_bLevelOver = rCase.m_bLevelOver;
		// The rating picks the title text: 85 is expected as "s85".
		m_oFake.m_iVistaRating = 85;
		APlomVistaHud* pVista = Make<APlomVistaHud>(kCinematicVistaFile, u"Vista");
		ASSERT_NE(pVista, nullptr);
		EXPECT_EQ(m_oFake.m_pVistaHud, pVista);
		EXPECT_EQ(OverlayTextOf(pVista->GetTitle()), u"s85");
		ASSERT_NE(pVista->GetHidden(), nullptr);
		EXPECT_FALSE(pVista->GetHidden()->IsVisible());
		EXPECT_NE(pVista->GetSecond(), nullptr);
		EXPECT_NE(pVista->GetExtra(), nullptr);
		EXPECT_EQ(pVista->FindChildControlByID(APlomVistaHud::ID_Continue)->IsVisible(), rCase.m_bContinueShown);
		EXPECT_EQ(pVista->FindChildControl(u"Ok")->IsVisible(), rCase.m_bOkShown);
		m_oFake.m_vecLog.clear();
		delete pVista;
		EXPECT_EQ(m_oFake.m_pVistaHud, nullptr);
		EXPECT_EQ(m_oFake.m_vecLog, (std::vector<std::string>{"BlockInput 100"}));
	}
}

// The count string is a language text: its one number is filled in, and a text with any other
// conversion is shown as it stands.
TEST_F(CinematicHudTest, TheVistaCountFillsOneNumberAndShowsAnyOtherTextAsItStands)
{
	struct CinematicCountCase
	{
		std::u16string m_strText;
		std::u16string m_strShown;
	};
	// The first text takes 7 for its %d. The second also asks for a %s, for which SetCount has no
	// value, so filling it in would read an argument that was never passed.
	for (const CinematicCountCase& rCase : {CinematicCountCase{u"Vistas found: %d", u"Vistas found: 7"},
	                                        CinematicCountCase{u"Vistas %d %s", u"Vistas %d %s"}}) {
		// The old locale has to go before the new one is built; a plain assignment would build the
		// new one first and destroy the old one after it, so the old destructor could undo the new
		// setup.
		m_pLocale.reset();
		m_pLocale = std::make_unique<OverlayHudLocale>(rCase.m_strText);
		APlomVistaHud* pVista = Make<APlomVistaHud>(kCinematicVistaFile, u"Vista");
		ASSERT_NE(pVista, nullptr);
		pVista->SetCount(7);
		EXPECT_EQ(std::u16string(pVista->GetCountText()), rCase.m_strShown);
		ASSERT_NE(pVista->GetCount(), nullptr);
		EXPECT_EQ(static_cast<Varen::TXUIText*>(pVista->GetCount())->GetText(), pVista->GetCountText());
		delete pVista;
	}
}

TEST_F(CinematicHudTest, AcceptClosesTheVistaOnlyOnceItIsShown)
{
	Varen::TXUIScene* pVista = m_oDriver.Show(u"Vista", kCinematicVistaFile);
	ASSERT_NE(pVista, nullptr);
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// In state 6 the vista is not closable yet, so accept must neither close it nor cause a vista
	// update.
	m_oFake.m_iVistaState = 6;
	pVista->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, 0);
	m_oDriver.TickSeconds(0.5f);
	EXPECT_EQ(pXUI->GetActiveScene(), pVista);
	EXPECT_EQ(m_oFake.m_iVistaUpdates, 0);

	m_oFake.m_iVistaState = APlomVistaHud::VISTASTATE_CLOSABLE;
	// The same press in the closable state is handled; leaving then ends the vista, seen as
	// "EndVista 0" once the ticks have run.
	EXPECT_TRUE(pVista->HandleButtonDown(Varen::TXUIScene::BUTTON_ACCEPT, 0));
	m_oDriver.TickSeconds(1.0f);
	EXPECT_NE(pXUI->GetActiveScene(), pVista);
	EXPECT_TRUE(CinematicLogHas(m_oFake.m_vecLog, "EndVista 0"));
}

// ---- Medal panel ----

TEST_F(CinematicHudTest, TheMedalPanelRegistersFindsItsPartsAndResets)
{
	APlomMedalsHud* pPanel = Make<APlomMedalsHud>(kCinematicMedalsFile, u"MedalPanel");
	ASSERT_NE(pPanel, nullptr);
	EXPECT_EQ(m_oFake.m_pMedalsHud, pPanel);
	ASSERT_NE(pPanel->GetMedals(), nullptr);
	EXPECT_EQ(std::u16string(pPanel->GetMedals()->GetID()), u"Medals");
	EXPECT_EQ(pPanel->GetOwner(), nullptr);

	Varen::TXUIScene* pHost = Make<Varen::TXUIScene>(kCinematicMedalsFile, u"OwnerHost");
	ASSERT_NE(pHost, nullptr);
	Varen::TXUIElement* pOwner = pHost->FindChildControl(u"Owner");
	// Setting the owner also has to find its text, which is why the scene places OwnerText at the
	// fixed id 325.
	pPanel->SetOwner(pOwner);
	EXPECT_EQ(pPanel->GetOwner(), pOwner);
	ASSERT_NE(pPanel->GetOwnerText(), nullptr);
	EXPECT_EQ(std::u16string(pPanel->GetOwnerText()->GetID()), u"OwnerText");

	pPanel->Reset();
	ASSERT_NE(pPanel->GetTimelineControl()->GetCurrentFrame(), nullptr);
	EXPECT_EQ(std::u16string(pPanel->GetTimelineControl()->GetCurrentFrame()->m_wszName), u"Normal");
	delete pPanel;
	EXPECT_EQ(m_oFake.m_pMedalsHud, nullptr);
}

} // namespace
