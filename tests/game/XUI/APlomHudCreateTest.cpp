// The HUD's creation on a scene of probes that log what is played on them, a recording of the
// gameplay calls it makes, and the game status, challenge manager and player manager it hands
// its parts to; then the targeting reticle following a hero whose turret count a test drives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AScoringProperties.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/HudSceneTestFiles.h"
#include "tests/game/XUI/HudTestScene.h"
#include "tools/formats/ScorePropertiesWriter.h"

using namespace HudSceneTest;

namespace {

// The HUD with a message element, logging when its creation asks for it.
class APlomHudCreateTestHud : public APlomHud
{
public:
	// Both elements are members, not parts of the loaded scene, so the scene file needs no message
	// of its own. The "message" entry marks where this step falls in the creation.
	Varen::TXUIElement* GetMessageElement(Varen::TXUIElement*& a_rpText) override
	{
		PlayLog().push_back("message");
		a_rpText = &m_oText;
		return &m_oMessage;
	}

	Varen::TXUIControl m_oMessage;
	Varen::TXUIControl m_oText;
};

// Logs the gauge the HUD gives a hero's Z-jump component.
class APlomHudCreateNeighbours : public AMultiPlayerHudNeighbours
{
public:
	void SetZJumpGauge(TINT a_iPlayer, Varen::TXUIElement* a_pGauge) override
	{
		std::string strId;
		// A null gauge or null id leaves the name empty, so the entry would read "zjump 0:". Each
		// wide character is cut to a char, which keeps ASCII ids such as ZJumpGauge intact.
		for (const TWCHAR* p = a_pGauge != TNULL ? a_pGauge->GetID() : TNULL; p != TNULL && *p != 0; ++p) strId += char(*p);
		PlayLog().push_back("zjump " + std::to_string(a_iPlayer) + ":" + strId);
	}
};

// The parts from id 151 on sit in one plain scene (id 150): an element holds fewer than 256
// children, and finding by id searches nested scenes.
std::vector<uint8_t> APlomHudCreateSceneFile()
{
	// A nested scene names the class it is to be built as, and each class named here is also in
	// the list SetUp hands to the scene fixture. A class added here needs adding there too.
	std::vector<HudScenePart> vecUpper = {
	    HudProbe(u"Part158", APlomHud::ID_Control158),
	    HudNestedScene(u"Score", APlomHud::ID_ScoreHud, {}, u"APlomScoreHud"),
	    HudNestedScene(u"Size", APlomHud::ID_SizeHud, {}, u"APlomSizeHud"),
	    HudProbe(u"Citizens", APlomHud::ID_CitizensCounter),
	    HudNestedScene(u"Life", APlomHud::ID_LifeHud, {}, u"APlomLifeHud"),
	    HudProbe(u"Splats", APlomHud::ID_SplatGroup),
	    HudProbe(u"Shake", APlomHud::ID_ShakeHud),
	    HudProbe(u"ZJumpGauge", APlomHud::ID_ZJumpGauge),
	    HudProbe(u"Reticle", APlomHud::ID_Reticle),
	    HudProbe(u"Medal", APlomHud::ID_MedalBanner),
	    HudProbe(u"Marker", APlomHud::ID_ZJumpMarker),
	};
	// Names and ids run on together: i = 2 gives Float2 with id ID_ScoreFloatFirst + 2. The floats
	// have to be in vecUpper before it is moved into the Upper scene below.
	for (int i = 0; i < 4; ++i)
		vecUpper.push_back(HudNestedScene(u"Float" + std::u16string(1, char16_t(u'0' + i)), APlomHud::ID_ScoreFloatFirst + i,
		                                  {}, u"APlomScoreFloatHud"));
	HudScenePart oUpper = HudNestedScene(u"Upper", 150, {}, u"", std::move(vecUpper));
	HudScenePart oInk = HudProbe(u"InkOverlay", APlomHud::ID_InkOverlay);
	// The mask takes the id right after its overlay's. The test reads its colour back to see that
	// the creation reached a child of the overlay.
	oInk.m_vecChildren.push_back(HudProbe(u"Mask", APlomHud::ID_InkOverlay + 1));
	return BuildHudSceneFile(u"HUD", {HudProbe(u"Main", APlomHud::ID_MainElement), std::move(oInk),
	                                  HudNestedScene(u"Timer", APlomHud::ID_TimerHud, {}, u"APlomTimerHud"),
	                                  HudProbe(u"Tint", 24), HudNestedScene(u"Goal", APlomHud::ID_GoalHud, {}, u"APlomGoalHud"),
	                                  HudNestedScene(u"Status", APlomHud::ID_ChallengeStatusHud, {}, u"APlomChallengeStatusHud"),
	                                  std::move(oUpper)});
}

// One row of the creation table: the level to start and the exact log its HUD must leave.
struct APlomHudCreateCase
{
	const char* m_szCase;
	TINT m_iPlayers;
	TINT m_iMode;
	// Index 0 is the first level, the one whose story start plays a range on the main element; the
	// rows with index 3 expect no such range.
	TINT m_iLevelIndex;
	TBOOL m_bSprint;
	// Everything logged, in order.
	std::vector<std::string> m_vecLog;
};

// What the recording neighbours log when player 0 is given the part named ZJumpGauge; the
// one-player rows share it.
const std::string kAPlomHudCreateGauge = "zjump 0:ZJumpGauge";

} // namespace

// Holds the game objects the HUD reaches while it is created. A test calls StartLevel and then
// Create, because the creation reads the mode, the goal and the player count that StartLevel
// leaves behind.
class APlomHudCreateTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The recorder goes in before any HUD exists, and the one it replaces is kept so that
		// TearDown can put it back.
		m_pPreviousNeighbours = AMultiPlayerHudNeighbours::Install(&m_oNeighbours);
		{
			// The scoring record, read while the files stand in for the data.
			GameTest::ContainerFiles oFiles;
			VarenFormats::RecordImage oImage;
			VarenFormats::WriteScoreProperties(oImage, VarenFormats::DefaultScoreProperties());
			oFiles.Add(AScoringProperties::FILE_NAME, oImage);
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_pFiles = std::make_unique<HudSceneFixture>(
		    APlomHudCreateSceneFile(),
		    std::vector<Varen::TClass*>{&TGetClass(APlomTimerHud), &TGetClass(APlomGoalHud),
		                                &TGetClass(APlomChallengeStatusHud), &TGetClass(APlomScoreHud),
		                                &TGetClass(APlomSizeHud), &TGetClass(APlomLifeHud), &TGetClass(APlomScoreFloatHud)});
		ASSERT_TRUE(m_pFiles->IsLoaded());
	}
	// The HUD goes first: its destruction clears its pointers in the level data, so the status has
	// to be alive still. The table test also calls this by hand between rows.
	void TearDown() override
	{
		m_pHud.reset();
		m_pFiles.reset();
		m_pStatus.reset();
		AMultiPlayerHudNeighbours::Install(m_pPreviousNeighbours);
	}

	void StartLevel(const APlomHudCreateCase& a_rCase)
	{
		// Cleared so that the sprint flag of an earlier row cannot carry over into the next.
		m_oProps = {};
		m_oProps.m_sprintLevel = a_rCase.m_bSprint ? 1 : 0;
		// Index and mode are set before StartLevel, so the level starts with them in place. The
		// goal is set after it and before the HUD exists, so the HUD has to pick up the 4000 when
		// it is created.
		m_pStatus->SetLevelIndex(a_rCase.m_iLevelIndex);
		m_pStatus->SetLevelMode(a_rCase.m_iMode);
		m_pStatus->StartLevel(&m_oProps);
		m_pStatus->GetLevelData().SetGoal(4000, 0);
		m_oPlayers.SetNumPlayers(a_rCase.m_iPlayers);
	}

	void Create()
	{
		// Emptied here so that the log compared later holds only what the creation itself causes.
		PlayLog().clear();
		// The assignment builds the new HUD before it destroys an old one. A test that creates a
		// second HUD therefore resets m_pHud first, so that the two never overlap.
		m_pHud = std::make_unique<APlomHudCreateTestHud>();
		// A failed ASSERT leaves only this helper; the calling test carries on.
		ASSERT_TRUE(m_pFiles->CreateAs(m_pHud.get(), u"HUD"));
	}

	Varen::TXUIElement* Part(const char16_t* a_wszId) { return m_pHud->FindChildElement(a_wszId); }

	APlomHudCreateNeighbours m_oNeighbours;
	AMultiPlayerHudNeighbours* m_pPreviousNeighbours = nullptr;
	std::unique_ptr<AGameStatus> m_pStatus;
	AGameStatus::LevelProperties m_oProps = {};
	APlayerManager m_oPlayers;
	// One manager serves all rows of the table. The null status panel expected for free paint
	// therefore also shows that nothing is left from the sprint row before it.
	AChallengeManager m_oChallenges;
	std::unique_ptr<HudSceneFixture> m_pFiles;
	std::unique_ptr<APlomHudCreateTestHud> m_pHud;
};

TEST_F(APlomHudCreateTest, StepsRunInOrderForEachKindOfLevel)
{
	// The sprint row has both triggers, the sprint flag and level index 0, so it logs two ranges
	// with the gauge entry between them. That pins the challenge range before the gauge and the
	// story's start after it.
	const APlomHudCreateCase aCases[] = {
	    {"a later story level", 1, AGameStatus::Mode_Normal, 3, TFALSE, {"message", kAPlomHudCreateGauge}},
	    {"a sprint opening the story: its challenge range, then the story's start",
	     1,
	     AGameStatus::Mode_Normal,
	     0,
	     TTRUE,
	     {"message", "Main:EndNormalToChallenge-EndNormalToChallenge", kAPlomHudCreateGauge,
	      "Main:StartSPLevel-EndStartSPLevel"}},
	    {"free paint in the first level", 1, AGameStatus::Mode_FreePaint, 0, TFALSE,
	     {"message", "Main:FreePaintHud-EndFreePaintHud", kAPlomHudCreateGauge}},
	    {"two players stop after the message", 2, AGameStatus::Mode_Normal, 3, TFALSE, {"message"}},
	};
	for (const APlomHudCreateCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		// Each row gets its own status, files and HUD. The first pass throws away what the
		// framework's own SetUp built, and the framework's TearDown clears up after the last row.
		TearDown();
		SetUp();
		StartLevel(rCase);
		Create();
		// The whole list is compared, so an extra, missing or misplaced step fails as well.
		EXPECT_EQ(PlayLog(), rCase.m_vecLog);
		EXPECT_FALSE(m_pHud->m_oMessage.IsVisible()) << "the message starts hidden";
		EXPECT_EQ(m_pHud->GetSceneFlags() & Varen::TXUIScene::SCENEFLAG_HITTEST, 0);
		const AGameStatus::LevelData& rData = m_pStatus->GetLevelData();
		const bool bOne = rCase.m_iPlayers == 1;
		EXPECT_EQ(m_pHud->GetTimerHud() != nullptr, bOne);
		// Hidden here means zero opacity, not a missing part: in the sprint row GetTimerHud still
		// returns the timer.
		EXPECT_EQ(Part(u"Timer")->GetFlags_Opacity() == 0.0f, bool(rCase.m_bSprint)) << "a sprint hides the timer";
		EXPECT_EQ(rData.m_pCitizenCounter, bOne ? Part(u"Citizens") : nullptr);
		EXPECT_EQ(rData.m_pScoreHud, bOne ? Part(u"Score") : nullptr) << "element 159 keeps the running score";
		EXPECT_EQ(rData.m_pGoalHud, bOne ? Part(u"Goal") : nullptr);
		// The challenge panel needs both a single player and a mode other than free paint.
		EXPECT_EQ(m_oChallenges.GetStatusHud(),
		          bOne && rCase.m_iMode != AGameStatus::Mode_FreePaint ? Part(u"Status") : nullptr);
		for (TINT i = 0; i < 4; ++i)
			EXPECT_EQ(rData.m_apScoreFloats[i], bOne ? m_pHud->FindChildControlByID(APlomHud::ID_ScoreFloatFirst + i) : nullptr);
		// With two players the creation has stopped before the remaining parts, so only the shake
		// part is checked to be unset and the rest of the row is skipped.
		if (!bOne) {
			EXPECT_EQ(m_pHud->GetShakeHud(), nullptr);
			continue;
		}
		EXPECT_EQ(std::u16string(m_pHud->GetGoalText()), u"4000");
		auto* pSize = static_cast<APlomSizeHud*>(Part(u"Size"));
		// Of all the tint slots only slot 1 is filled, with the part that has id 24; every other
		// slot must stay null.
		for (TINT i = 0; i < APlomSizeHud::NUMTINTELEMENTS; ++i)
			EXPECT_EQ(pSize->GetTintElement(i), i == 1 ? Part(u"Tint") : nullptr) << "tint slot " << i;
		EXPECT_EQ(m_pHud->GetLifeHud(), Part(u"Life"));
		EXPECT_EQ(m_pHud->GetShakeHud(), Part(u"Shake"));
		EXPECT_EQ(m_pHud->GetZJumpMarker(), Part(u"Marker"));
		EXPECT_FALSE(Part(u"Splats")->IsVisible());
		// An ASSERT because the next line goes through the pointer. A failure ends the whole test,
		// later rows included.
		ASSERT_NE(m_pHud->GetInkOverlay(), nullptr);
		EXPECT_EQ(m_pHud->GetInkOverlay()->FindChildElement(u"Mask")->GetColour(), 0xFF000000u);
	}
}

TEST_F(APlomHudCreateTest, TheGoalPanelShowsOnlyWhenTheLevelHasAGoal)
{
	StartLevel({"a story level", 1, AGameStatus::Mode_Normal, 3, TFALSE, {}});
	Create();
	EXPECT_TRUE(Part(u"Goal")->IsVisible()) << "a goal of 4000";
	m_pHud.reset();
	// Changed while no HUD exists, so the second HUD can learn of the missing goal only from the
	// level data during its creation. The later change to 250 has to reach the living HUD instead.
	m_pStatus->GetLevelData().SetGoal(-1, 0);
	Create();
	EXPECT_FALSE(Part(u"Goal")->IsVisible()) << "no goal";
	m_pStatus->GetLevelData().SetGoal(250, 0);
	EXPECT_TRUE(Part(u"Goal")->IsVisible()) << "a goal set later shows it";
}

// Covers both halves of the link: points are added with the score part registered and again after
// the HUD has gone, when the level data must keep count alone. 250 + 50 gives the 300 at the end.
TEST_F(APlomHudCreateTest, DestroyingTheHudTakesItsPartsBackFromTheLevelData)
{
	StartLevel({"a story level", 1, AGameStatus::Mode_Normal, 3, TFALSE, {}});
	Create();
	ASSERT_NE(m_pStatus->GetLevelData().m_pScoreHud, nullptr);
	m_pStatus->GetLevelData().AddPoints(0, 250, 0);
	EXPECT_EQ(m_pStatus->GetLevelData().GetPoints(0), 250) << "points pass through the running score";
	m_pHud.reset();
	EXPECT_EQ(m_pStatus->GetLevelData().m_pScoreHud, nullptr);
	EXPECT_EQ(m_pStatus->GetLevelData().m_pGoalHud, nullptr);
	EXPECT_EQ(m_pStatus->GetLevelData().m_pCitizenCounter, nullptr);
	m_pStatus->GetLevelData().AddPoints(0, 50, 0);
	EXPECT_EQ(m_pStatus->GetLevelData().GetPoints(0), 300);
}

// ---- The targeting reticle ----

namespace {

constexpr TFLOAT kHudReticleFrame = 1.0f / 60.0f;

// Loads the HUD from a scene file through the XUI singleton, unlike the fixture above. The HUD and
// its visual are plain pointers into that scene, which the fixture does not delete.
class APlomHudReticleTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		APlomXUIClasses::Register();
		ASSERT_TRUE(VarenTest::LoadHudTestScene(m_oFiles));
		Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pScene = rXUI.CreateSceneByIndex(rXUI.FindResource("hud.xur"), 0);
		// The type is checked before the static_cast below, and the null check comes first so that
		// IsA is not called on a missing scene.
		ASSERT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomHud)));
		rXUI.SetActiveScene(pScene);
		m_pHud = static_cast<APlomHud*>(pScene);
		m_oPlayers.SetNumPlayers(1);
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = &m_oHero;
		auto* pReticle = static_cast<Varen::TXUIControl*>(m_pHud->FindChildControl(u"Reticle"));
		ASSERT_NE(pReticle, nullptr);
		m_pVisual = pReticle->GetVisual();
		ASSERT_NE(m_pVisual, nullptr);
	}
	void TearDown() override
	{
		// m_oHero is declared after m_oPlayers and so is destroyed before it; clearing the link
		// keeps the player data from pointing at a hero that is gone.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	void Tick(TINT a_iFrames)
	{
		for (TINT i = 0; i < a_iFrames; ++i) m_pHud->Tick(kHudReticleFrame);
	}
	// The reticle's visual runs the range that starts at a_uiFrame (10 "Targeted", 20
	// "StopTargeted"); the frame's own tick has moved it on by one.
	bool VisualRuns(uint32_t a_uiFrame)
	{
		// The three-frame window leaves some slack for ticks: 10 accepts frames 10 to 12 and 20
		// accepts 20 to 22, so the two ranges cannot be mistaken for each other.
		const uint32_t uiFrame = VarenTest::HudTestFrameOf(AGameStatus::GetElementTimeline(m_pVisual)->GetTime());
		return uiFrame >= a_uiFrame && uiFrame <= a_uiFrame + 2;
	}
	TUINT32 CircleColour() { return m_pVisual->FindChildElement(u"Circle")->GetColour(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	APlayerManager m_oPlayers;
	APlomEntity m_oHero;
	APlomHud* m_pHud = nullptr;
	Varen::TXUIElement* m_pVisual = nullptr;
};

} // namespace

TEST_F(APlomHudReticleTest, TheReticleLingersASecondAfterTheTargetIsLost)
{
	Tick(1);
	EXPECT_FALSE(m_pHud->IsTargeted());
	m_oHero.AddTargettingTurret();
	Tick(1);
	EXPECT_TRUE(m_pHud->IsTargeted());
	EXPECT_TRUE(VisualRuns(10)) << "\"Targeted\"";
	m_pHud->PlayTargetFire();
	EXPECT_EQ(CircleColour(), APlomHud::s_uiReticleFireColour);
	EXPECT_TRUE(m_pHud->ProcessEvent(9, u"EndFire"));
	EXPECT_EQ(CircleColour(), 0xFFFFFFFFu) << "white again at the end of the shot";

	m_oHero.RemoveTargettingTurret();
	Tick(1);
	EXPECT_FALSE(m_pHud->IsTargeted());
	EXPECT_TRUE(VisualRuns(20)) << "\"StopTargeted\"";
	// The tick that notices the loss already takes one frame off the linger, hence the full time
	// less 1/60 second.
	EXPECT_NEAR(m_pHud->GetReticleLinger(), APlomHud::RETICLELINGER - kHudReticleFrame, 1e-5f);
	Tick(30);
	EXPECT_GT(m_pHud->GetReticleLinger(), 0.0f) << "half a second on it still follows";
	EXPECT_FALSE(m_pHud->ProcessEvent(9, u"EndFire")) << "a shot's end is not the HUD's while lingering";

	// Targeted again within the second: it follows on without a gap, and lingers afresh after.
	m_oHero.AddTargettingTurret();
	Tick(1);
	EXPECT_TRUE(m_pHud->IsTargeted());
	EXPECT_TRUE(VisualRuns(10));
	m_oHero.RemoveTargettingTurret();
	// 59 frames are just short of a second. Had the linger not started afresh, the 31 frames used
	// up after the first loss would have made it run out well before this.
	Tick(59);
	EXPECT_GT(m_pHud->GetReticleLinger(), 0.0f);
	// 61 frames since the loss, one more than a second, so rounding in the summed frame times
	// cannot decide the result.
	Tick(2);
	EXPECT_LE(m_pHud->GetReticleLinger(), 0.0f) << "a second after the loss it stops";
	Tick(5);
	EXPECT_FALSE(m_pHud->IsTargeted());
}
