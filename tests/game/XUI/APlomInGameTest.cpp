// The in-game root scene: usage, the pause-proof tick flag on its transitions, the walk that
// closes overlay scenes, and, over scene files written with the scene builder, the arming by
// the in-game state, the five steps of its exit, the cursor trails and missing parts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;

namespace {

// Reads the flag shared by the whole game which lets certain entities tick during a pause. It
// outlives each scene, so tests must put it back to false.
TBOOL InGameTickFlag()
{
	return AGameStateServices::Get().GetTickEntitiesWhilePaused();
}

// Notes of the stand-in pause menu, in order.
std::vector<std::string> s_vecAPlomInGameMenuLog;
// The scene whose exit the stand-in watches, and the pop-up it closes.
APlomInGame* s_pAPlomInGameRoot = TNULL;
TXUIScene* s_pAPlomInGameConfirmation = TNULL;

// Stands for the pause menu (a class of its own name, so the root neither pauses nor resumes
// through it): when it is shown again it notes which of the root scene's earlier exit steps
// have run.
class APlomInGameTestPauseMenu : public TXUIScene
{
	TDECLARE_CLASS(APlomInGameTestPauseMenu, TXUIScene)

public:
	// Writes one note each time the menu is shown while a root is being watched. Each word records
	// one condition at that moment, so the finished string tells which exit steps came before this
	// one and which had not yet run.
	void SetVisible(TBOOL a_bVisible) override
	{
		// The base runs first so that the menu really is visible when the note is taken. Hiding,
		// and showing before a test sets the root, leave no note.
		TXUIScene::SetVisible(a_bVisible);
		if (!a_bVisible || s_pAPlomInGameRoot == TNULL) return;
		std::string strNote = "shown:";
		if (TXUI::GetSingleton()->GetActiveScene() == TNULL) strNote += " inactive";
		if (s_pAPlomInGameConfirmation != TNULL &&
		    (s_pAPlomInGameConfirmation->GetSceneFlags() & SCENEFLAG_ENDREQUESTED) != 0)
			strNote += " confirmation-ending";
		if (GetParent() == s_pAPlomInGameRoot) strNote += " hosted";
		if (s_pAPlomInGameRoot->GetUsage() == APlomInGame::Usage_PauseMenu) strNote += " usage-0";
		if ((s_pAPlomInGameRoot->GetSceneFlags() & SCENEFLAG_ENDREQUESTED) != 0) strNote += " root-ending";
		s_vecAPlomInGameMenuLog.push_back(strNote);
	}
};

// Not linked into the class tree: only the scene files' class overrides name it.
constinit TClass APlomInGameTestPauseMenu::ms_oClass(
    "APlomInGameTestPauseMenu", &TGetClass(TXUIScene), &TCreateObject<APlomInGameTestPauseMenu>,
    &TCreateObjectInPlace<APlomInGameTestPauseMenu>, &TClassNoOperation, &TClassNoOperation, TUINT16(0), TUINT16(1),
    TUINT32(sizeof(APlomInGameTestPauseMenu)), TUINT32(alignof(APlomInGameTestPauseMenu)));

// A scene of its own id, made in code.
class APlomInGameTestScene : public TXUIScene
{
public:
	// The tests pass string literals, so the id remains valid for the life of the scene.
	explicit APlomInGameTestScene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// The root's children in load order 1..9: four fillers, the anchor (5) and trails 3..0 (6..9).
const std::vector<std::u16string> kAPlomInGameRootChildren = {u"Part1",  u"Part2",  u"Part3",  u"Part4", u"Anchor",
                                                              u"Trail3", u"Trail2", u"Trail1", u"Trail0"};

// Runs the root over written scene files inside a live XUI system, so that pushing, popping and
// transitions take their real course over several updates.
class APlomInGameSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		T2GUI::Open(TNULL);
		new TXUI;
		APlomXUIClasses::Register();
		TXUIResource::RegisterOverrideClass(&TGetClass(APlomInGameTestPauseMenu));
		std::vector<std::u16string> vecNoTrail0 = kAPlomInGameRootChildren;
		// Drops the last name, "Trail0", for the "Broken" root, which therefore has the anchor and
		// only three of its four trails.
		vecNoTrail0.pop_back();
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
		    m_oFiles, {{"ingame.xur",
		                {{u"InGame", kAPlomInGameRootChildren, {}, u"APlomInGame"},
		                 {u"Broken", vecNoTrail0, {}, u"APlomInGame"}}},
		               {"pausemenu.xur", {{u"PauseMenu", {}, {}, u"APlomInGameTestPauseMenu"}}},
		               {"scoremenu.xur", {{u"ScoreMenu", {}, {}}}}}));
		// The services object is shared between tests, so the flag is set to a known state here as
		// well as in TearDown().
		AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
		s_vecAPlomInGameMenuLog.clear();
	}
	void TearDown() override
	{
		s_pAPlomInGameRoot = TNULL;
		s_pAPlomInGameConfirmation = TNULL;
		TXUI::DestroySingleton();
		T2GUI::Close();
		TXUIResource::UnregisterOverrideClass(&TGetClass(APlomInGameTestPauseMenu));
		AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
	}

	static TXUI& XUI() { return *TXUI::GetSingleton(); }
	// Updates the whole XUI system and not just one scene, because transitions and the removal of
	// ended scenes move forward only there.
	static void Tick(int a_iFrames)
	{
		for (int i = 0; i < a_iFrames; ++i) XUI().Update(1.0f / 60.0f);
	}
	// Ticks until the scene is the active one, at most a second.
	static bool TickUntilActive(TXUIScene* a_pScene)
	{
		// The limit of 60 frames keeps a transition that never ends from hanging the run; the
		// caller sees false instead.
		for (int i = 0; i < 60 && XUI().GetActiveScene() != a_pScene; ++i) Tick(1);
		return XUI().GetActiveScene() == a_pScene;
	}
	// Pops the scene and ticks until its exit is complete, at most a second.
	static void PopAndFinish(TXUIScene* a_pScene)
	{
		XUI().PopScene(a_pScene);
		// A scene remains the one being left until its exit is complete. If that takes more than
		// 60 frames, the check after the loop fails.
		for (int i = 0; i < 60 && XUI().GetTransBackFromScene() == a_pScene; ++i) Tick(1);
		EXPECT_EQ(XUI().GetTransBackFromScene(), nullptr);
	}
	static TXUIElement* Trail(APlomInGame* a_pRoot, int a_iIndex) { return a_pRoot->GetCursorTrail(a_iIndex); }
	// The ids of a parent's children, in order.
	static std::vector<std::u16string> ChildIds(T2GUIElement* a_pParent)
	{
		std::vector<std::u16string> vecIds;
		for (T2GUIElement* pChild = a_pParent->GetFirstChild(); pChild != TNULL; pChild = a_pParent->GetNextChild(pChild)) {
			const TWCHAR* wszId = static_cast<TXUIElement*>(pChild)->GetID();
			// A missing id becomes an empty string, since a std::u16string cannot be built from a
			// null pointer. Elements made in code without an id therefore appear as u"" in the
			// expected lists.
			vecIds.push_back(wszId != TNULL ? wszId : u"");
		}
		return vecIds;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
};

} // namespace

TEST(APlomInGameTest, UsageStartsAtNoneAndIsWritten)
{
	APlomInGame oScene;
	EXPECT_EQ(oScene.GetUsage(), APlomInGame::Usage_None);
	oScene.SetUsage(APlomInGame::Usage_EndMenu);
	EXPECT_EQ(oScene.GetUsage(), APlomInGame::Usage_EndMenu);
	EXPECT_TRUE(oScene.PlayBackgroundMovie(u"POSTGAME_REWARDS_LOOP.bik", TTRUE));
	EXPECT_TRUE(TClass::Find("aplomingame") != TNULL);
}

TEST(APlomInGameTest, HidingAndGoingOutLetPauseProofEntitiesTick)
{
	APlomInGame oScene;
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
	// Called directly, without a transition, to show that going out alone sets the flag. The calls
	// below show the same for hiding, while showing clears it however often it is repeated.
	oScene.TransBackFrom();
	EXPECT_TRUE(InGameTickFlag());

	oScene.SetVisible(TTRUE);
	EXPECT_FALSE(InGameTickFlag());
	oScene.SetVisible(TTRUE);
	EXPECT_FALSE(InGameTickFlag());
	oScene.SetVisible(TFALSE);
	EXPECT_TRUE(InGameTickFlag());
	// This test has no fixture to tidy up after it, so it puts the shared flag back itself.
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
}

TEST(APlomInGameTest, CloseOverlayScenesKeepsTheFirstHud)
{
	APlomInGame oScene;
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), nullptr);

	auto pHud = std::make_unique<APlomHud>();
	TXUIScene* pNear = new TXUIScene();
	TXUIScene* pFar = new TXUIScene();
	// Links the chain from its far end: root to pNear to pFar to HUD. The walk drops the two plain
	// scenes and stops at the HUD, which becomes the root's direct back scene.
	pFar->SetBackScene(pHud.get());
	pNear->SetBackScene(pFar);
	oScene.SetBackScene(pNear);
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), pHud.get());
	// The HUD was declared after oScene and so is destroyed first; the link is cut here so that
	// the root does not keep a pointer to it.
	oScene.SetBackScene(TNULL);

	// With no HUD in the chain there is nothing to stop at, so the walk runs to the end and leaves
	// no back scene.
	TXUIScene* pOnly = new TXUIScene();
	oScene.SetBackScene(pOnly);
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), nullptr);
}

TEST_F(APlomInGameSceneTest, ThePauseMenuIsHostedPlayedAndPushedOverTheActiveScene)
{
	// Despite its name this is a plain scene from "scoremenu.xur". It only has to be the active
	// scene, so that the root has something to be pushed over.
	TXUIScene* pHud = XUI().CreateScene(XUI().FindResource("scoremenu.xur"), u"ScoreMenu", TFALSE);
	ASSERT_TRUE(pHud != TNULL);
	XUI().SetActiveScene(pHud);
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	EXPECT_EQ(pRoot->GetParent(), XUI().GetCanvas()) << "found again, the root is back on the canvas";
	pRoot->OpenPauseMenu("pausemenu.xur", u"TransToNormal", u"EndTransToNormal");

	TXUIScene* pMenu = XUI().FindScene(u"PauseMenu");
	ASSERT_TRUE(pMenu != TNULL);
	EXPECT_TRUE(pMenu->IsA(&TGetClass(APlomInGameTestPauseMenu)));
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_PauseMenu);
	// The menu is added as the last child, behind the trails, and the check below expects it to
	// hold the focus for player 0.
	EXPECT_EQ(ChildIds(pRoot).back(), u"PauseMenu");
	EXPECT_EQ(pRoot->GetFocusElement(0), pMenu);
	// Pushing only starts the transition: the root is the scene being entered at once, but becomes
	// active only after some updates.
	EXPECT_EQ(XUI().GetTransToScene(), pRoot);
	EXPECT_EQ(pRoot->GetBackScene(), pHud);
	EXPECT_TRUE(TickUntilActive(pRoot));
}

TEST_F(APlomInGameSceneTest, AnEndMenuIsANewSceneOfItsFile)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	pRoot->OpenEndMenu("scoremenu.xur");
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_EndMenu);
	EXPECT_EQ(ChildIds(pRoot).back(), u"ScoreMenu");
	EXPECT_EQ(XUI().GetTransToScene(), pRoot);
}

TEST_F(APlomInGameSceneTest, AMissingMenuArmsNothingAndIsReportedOncePerName)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	VarenTest::LogCapture oLog;
	// Four failing calls with two different file names. Only two lines may be logged, so a name
	// already reported must stay silent in the second round.
	for (int i = 0; i < 2; ++i) {
		pRoot->OpenPauseMenu("mppausemenu.xur", u"TransTo", u"EndTransTo");
		pRoot->OpenEndMenu("timeupmenu.xur");
	}
	EXPECT_EQ(oLog.WithLevels(), (std::vector<std::string>{
	                                 "1 APlomInGame: scene 'mppausemenu.xur' not found; no scene is shown",
	                                 "1 APlomInGame: scene 'timeupmenu.xur' not found; no scene is shown"}));
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_None);
	// A failed open must leave the root as it was: no usage set, no transition started and no
	// child added.
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	EXPECT_EQ(ChildIds(pRoot), kAPlomInGameRootChildren);
}

TEST_F(APlomInGameSceneTest, LeavingRunsItsFiveStepsInOrder)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	pRoot->OpenPauseMenu("pausemenu.xur", u"TransToNormal", u"EndTransToNormal");
	ASSERT_TRUE(TickUntilActive(pRoot));
	TXUIElement* pMenu = pRoot->FindChildControl(u"PauseMenu");
	ASSERT_TRUE(pMenu != TNULL);
	// The pause menu's confirmation pop-up is up and flagged to close with the root.
	TXUIScene* pConfirmation = new APlomInGameTestScene(u"Confirmation");
	pRoot->AddChildTail(pConfirmation);
	// Asks the root to close the pop-up as part of its own exit. The flag is used up there and
	// must read false afterwards.
	pRoot->SetConfirmationClosed(TTRUE);
	// Half transparent, so that the exit has something to restore; the menu must be fully opaque
	// again when it is unlinked.
	pMenu->SetOpacity(0.5f);
	s_pAPlomInGameRoot = pRoot;
	s_pAPlomInGameConfirmation = pConfirmation;
	s_vecAPlomInGameMenuLog.clear();

	PopAndFinish(pRoot);
	// Steps 1 and 2 have run when the menu is shown again; 3, 4 and 5 have not.
	EXPECT_EQ(s_vecAPlomInGameMenuLog, (std::vector<std::string>{"shown: inactive confirmation-ending hosted usage-0"}));
	// The pop-up has been removed by now, so the pointer is cleared before anything can show the
	// menu again and read through it.
	s_pAPlomInGameConfirmation = TNULL;
	EXPECT_EQ(pRoot->FindChildControl(u"Confirmation"), nullptr) << "removed at the end of its tick";
	EXPECT_FALSE(pRoot->IsConfirmationClosed());
	EXPECT_EQ(pMenu->GetFlags_Opacity(), 1.0f);
	EXPECT_EQ(pMenu->GetParent(), nullptr) << "the pause menu is unlinked";
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_None);
	EXPECT_EQ(pRoot->GetParent(), nullptr) << "the base ends the persistent root, which leaves the canvas";
}

TEST_F(APlomInGameSceneTest, LeavingAnEndMenuNeitherResumesNorUnlinksThePauseMenu)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	TXUIScene* pMenu = XUI().CreateScene(XUI().FindResource("pausemenu.xur"), u"PauseMenu", TTRUE);
	ASSERT_TRUE(pMenu != TNULL);
	// The pause menu is made a child by hand while the root is opened as an end menu. This shows
	// that the usage, not the presence of the menu, decides whether the exit resumes and unlinks
	// it.
	pRoot->AddChildTail(pMenu);
	pRoot->OpenEndMenu("scoremenu.xur");
	ASSERT_TRUE(TickUntilActive(pRoot));
	s_pAPlomInGameRoot = pRoot;
	s_vecAPlomInGameMenuLog.clear();

	PopAndFinish(pRoot);
	// An empty log means that the pause menu was not shown again at any time during the exit.
	EXPECT_TRUE(s_vecAPlomInGameMenuLog.empty());
	EXPECT_EQ(pMenu->GetParent(), pRoot);
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_None);
}

TEST_F(APlomInGameSceneTest, ComingInShowsTheTrailsAndStopsPauseProofTicksGoingOutUndoesBoth)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	for (int i = 0; i < APlomInGame::NUMTRAILS; ++i) ASSERT_TRUE(Trail(pRoot, i) != TNULL) << i;
	pRoot->OpenEndMenu("scoremenu.xur");
	// Hidden while the scene comes in, they show when it is in.
	pRoot->SetCursorTrailsVisible(TFALSE);
	// The trails and the flag are both set to the opposite of what is expected, so the checks
	// after the transition pass only if coming in really changed them.
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TTRUE);
	ASSERT_TRUE(TickUntilActive(pRoot));
	for (int i = 0; i < APlomInGame::NUMTRAILS; ++i)
		EXPECT_TRUE(Trail(pRoot, i)->GetFlag(T2GUIElement::FLAGS_VISIBLE)) << i;
	EXPECT_FALSE(InGameTickFlag());

	// No update follows the pop, so hiding the trails and setting the flag must happen as the exit
	// begins and not when it is complete.
	XUI().PopScene(pRoot);
	for (int i = 0; i < APlomInGame::NUMTRAILS; ++i)
		EXPECT_FALSE(Trail(pRoot, i)->GetFlag(T2GUIElement::FLAGS_VISIBLE)) << i;
	EXPECT_TRUE(InGameTickFlag());
}

TEST_F(APlomInGameSceneTest, APendingMoveGoesBeforeAPendingRestore)
{
	APlomInGame* pRoot = APlomInGame::Find();
	ASSERT_TRUE(pRoot != TNULL);
	EXPECT_EQ(ChildIds(pRoot), kAPlomInGameRootChildren);
	APlomInGameTestScene oHelp(u"Help");
	TXUIElement* pPage = new TXUIElement();
	TXUIElement* pAfter = new TXUIElement();
	oHelp.AddChildTail(pPage);
	oHelp.AddChildTail(pAfter);

	// The restore is requested first, yet the move must be carried out first. Otherwise the trails
	// would be put back before they had left and then stay in the help scene.
	APlomInGame::RequestRestoreCursorTrails();
	APlomInGame::RequestMoveCursorTrails(&oHelp, pPage);
	// Each tick handles at most one of the two requests, which is why the restore is still pending
	// after the first. The zero time step shows that no elapsed time is needed.
	pRoot->Tick(0.0f);
	EXPECT_FALSE(APlomInGame::IsMovePending());
	EXPECT_TRUE(APlomInGame::IsRestorePending());
	// The trails go in directly behind the given page and before the element that followed it, in
	// rising order. The two unnamed elements show as empty ids at both ends.
	EXPECT_EQ(ChildIds(&oHelp), (std::vector<std::u16string>{u"", u"Trail0", u"Trail1", u"Trail2", u"Trail3", u""}));

	pRoot->Tick(0.0f);
	EXPECT_FALSE(APlomInGame::IsRestorePending());
	EXPECT_EQ(ChildIds(&oHelp).size(), 2u);
	// Back in the root they follow the anchor as 0 to 3, while the file loaded them as 3 to 0. The
	// place is restored but not the original order.
	EXPECT_EQ(ChildIds(pRoot), (std::vector<std::u16string>{u"Part1", u"Part2", u"Part3", u"Part4", u"Anchor",
	                                                        u"Trail0", u"Trail1", u"Trail2", u"Trail3"}));
}

TEST_F(APlomInGameSceneTest, MissingPartsAreNoOpsReportedOnce)
{
	// Installed before the scene is made, because the first report, for the missing trail, comes
	// during creation.
	VarenTest::AssertCapture oAsserts;
	TXUIScene* pScene = XUI().CreateScene(XUI().FindResource("ingame.xur"), u"Broken", TTRUE);
	ASSERT_TRUE(pScene != TNULL && pScene->IsA(&TGetClass(APlomInGame)));
	APlomInGame* pBroken = static_cast<APlomInGame*>(pScene);
	EXPECT_EQ(Trail(pBroken, 0), nullptr);
	EXPECT_EQ(oAsserts.Count(), 1u) << "the missing trail, when the scene is made";

	// Twice through a pause without "PauseMenu" and a confirmation flag without "Confirmation".
	for (int i = 0; i < 2; ++i) {
		pBroken->SetUsage(APlomInGame::Usage_PauseMenu);
		XUI().PushScene(TNULL, pBroken);
		ASSERT_TRUE(TickUntilActive(pBroken));
		pBroken->SetConfirmationClosed(TTRUE);
		PopAndFinish(pBroken);
		// Leaving takes the persistent root off the canvas, so it is added again before the second
		// round can push it.
		XUI().GetCanvas()->AddChildTail(pBroken);
		EXPECT_EQ(pBroken->GetUsage(), APlomInGame::Usage_None);
		EXPECT_FALSE(pBroken->IsConfirmationClosed());
	}
	// Both calls pass over the trail that is not there. They add no report, so the total stays at
	// one from creation plus four from the first round through the pause.
	pBroken->SetCursorTrailsVisible(TTRUE);
	pBroken->RestoreCursorTrails();
	// Pausing, closing the pop-up, showing the menu again and resuming: one report each.
	EXPECT_EQ(oAsserts.Count(), 5u);
}
