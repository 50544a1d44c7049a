// The game states' user-interface operations through the default services: without the XUI
// system the neutral answers, with it the system's scenes, slots and facts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GameInterface/AGameStateServices.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/support/LogCapture.h"

namespace {

// A scene with an id of its own.
class AGameStateServicesXUIScene : public Varen::TXUIScene
{
public:
	// The services tell kinds of scenes apart by this id: the same class counts as a transition
	// under one id and as an ordinary scene under another.
	explicit AGameStateServicesXUIScene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// Gives each test a fresh user-interface system and the default services, not a recording fake, so
// the checks can look directly at the system the services act on.
class AGameStateServicesXUITest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		// The new object is reached through GetSingleton from here on, so its pointer is not kept.
		// The GUI is opened before it and closed after it.
		new Varen::TXUI;
	}
	void TearDown() override
	{
		// A test may have destroyed the system itself, as the first one does.
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	// Dereferences the singleton, so it must not be used once a test has destroyed the system.
	static Varen::TXUI& XUI() { return *Varen::TXUI::GetSingleton(); }

	// Puts the scene on the canvas but does not make it active; a test does that through the
	// services.
	AGameStateServicesXUIScene* AddScene(const TWCHAR* a_wszId)
	{
		AGameStateServicesXUIScene* pScene = new AGameStateServicesXUIScene(a_wszId);
		XUI().GetCanvas()->AddChildTail(pScene);
		return pScene;
	}

	AGameStateServices m_oServices;
};

TEST_F(AGameStateServicesXUITest, WithoutTheSystemNoTransitionIsPendingAndMenusTakeInput)
{
	// From here on no system exists, and each call below must cope with that.
	Varen::TXUI::DestroySingleton();
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	// The answers are those that let a state go on: nothing is pending, input is accepted and the
	// letterbox has stopped, so no state waits for a system that is not there.
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));
	EXPECT_EQ(m_oServices.CreateScene("ingame.xur", TNULL), nullptr);
	EXPECT_EQ(m_oServices.GetActiveScene(), nullptr);
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_NoUI);
	// These have no result to compare; the test only needs them to return without a system.
	m_oServices.PushScene(TNULL);
	m_oServices.DestroyAllScenes();
	m_oServices.Tick(AGameStateServices::SYSTEM_UIInput, 1.0f / 60.0f);
}

TEST_F(AGameStateServicesXUITest, FactsFollowTheActiveSceneItsBackSceneAndTheSystemsSlots)
{
	// A system without an active scene differs from no system at all: menus take no input, and the
	// kind is None, not NoUI.
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_None);

	AGameStateServicesXUIScene* pMenu = AddScene(u"Menu");
	m_oServices.SetActiveScene(pMenu);
	EXPECT_EQ(XUI().GetActiveScene(), pMenu);
	EXPECT_EQ(m_oServices.GetActiveScene(), pMenu);
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_Other);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	// The active scene is not a letterbox, so none counts as stopped, although the same question
	// is answered with yes when there is no system.
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));

	// A press still waiting to be handled counts as a pending transition and keeps menus from
	// taking input until it is cleared.
	XUI().SetPressPending(TTRUE);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	XUI().SetPressPending(TFALSE);
	// An active scene with a back scene takes no input. Which scene it is does not matter here, so
	// the menu serves as its own and is released again below.
	pMenu->SetBackScene(pMenu);
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	pMenu->SetBackScene(TNULL);

	AGameStateServicesXUIScene* pTransition = AddScene(u"Transition");
	m_oServices.SetActiveScene(pTransition);
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_Transition);
	// A letterbox whose timeline does not play has stopped.
	AGameStateServicesXUIScene* pLetterBox = AddScene(u"LetterBox");
	m_oServices.SetActiveScene(pLetterBox);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));
}

TEST_F(AGameStateServicesXUITest, ScenesArePushedFromTheActiveOneShownFromTheOutermostAndDestroyedByReset)
{
	// Neither the file nor the scene exists, so there is nothing to return.
	EXPECT_EQ(m_oServices.CreateScene("missing.xur", u"Menu"), nullptr);
	AGameStateServicesXUIScene* pA = AddScene(u"A");
	AGameStateServicesXUIScene* pB = AddScene(u"B");
	m_oServices.SetActiveScene(pA);
	// Pushing null starts no transition, and the target stays empty.
	m_oServices.PushScene(TNULL);
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	// The push makes B the target and the active scene A its back scene. The transition remains
	// pending, since nothing in this test lets it run.
	m_oServices.PushScene(pB);
	EXPECT_EQ(XUI().GetTransToScene(), pB);
	EXPECT_EQ(pB->GetBackScene(), pA);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));

	// A panel scene inside A: hiding it hides A.
	AGameStateServicesXUIScene* pPanel = new AGameStateServicesXUIScene(u"Panel");
	pA->AddChildTail(pPanel);
	// The call climbs from the panel to the outermost scene and changes that one. The panel's own
	// flag stays set, so showing it again only has to restore A.
	m_oServices.SetSceneVisible(pPanel, TFALSE);
	EXPECT_FALSE(pA->IsVisible());
	EXPECT_TRUE(pPanel->IsVisible());
	m_oServices.SetSceneVisible(pPanel, TTRUE);
	EXPECT_TRUE(pA->IsVisible());

	// The reset empties the canvas and also clears the active scene and the pending transition,
	// which would otherwise refer to deleted scenes.
	m_oServices.DestroyAllScenes();
	EXPECT_EQ(XUI().GetCanvas()->GetFirstChild(), nullptr);
	EXPECT_EQ(m_oServices.GetActiveScene(), nullptr);
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
}

} // namespace

namespace {

// Filled from destructors, after which the scenes can no longer be asked. It outlives each test,
// so users clear it first.
std::vector<std::string> s_vecGameStateServicesDeleted;

// A scene that notes its deletion.
class AGameStateServicesNotedScene : public Varen::TXUIScene
{
public:
	explicit AGameStateServicesNotedScene(const char* a_szName) : m_strName(a_szName) {}
	~AGameStateServicesNotedScene() override { s_vecGameStateServicesDeleted.push_back(m_strName); }

private:
	std::string m_strName;
};

} // namespace

TEST_F(AGameStateServicesXUITest, ADetachedSceneIsPersistentMadeOnceAndKeptOffTheCanvas)
{
	VarenFormatsTest::MemoryFiles oFiles;
	// The file offers a single scene, ControllerPopup. A failure here ends the test, since the
	// steps below would have nothing to load.
	ASSERT_TRUE(VarenTest::LoadGameXUITestResources(oFiles, {{"controllerscreen.xur", {{u"ControllerPopup", {}}}}}));

	// No persistent scene of that name exists yet, so there is none to detach.
	EXPECT_EQ(m_oServices.DetachPersistentScene(u"ControllerPopup"), nullptr);
	Varen::TXUIScene* pPopup = m_oServices.CreateDetachedScene("controllerscreen.xur", u"ControllerPopup");
	ASSERT_NE(pPopup, nullptr);
	EXPECT_TRUE(pPopup->IsPersistent());
	EXPECT_EQ(pPopup->GetParent(), nullptr);
	EXPECT_EQ(XUI().GetCanvas()->GetFirstChild(), nullptr);
	// The second state that asks for it gets the same scene.
	EXPECT_EQ(m_oServices.CreateDetachedScene("controllerscreen.xur", u"ControllerPopup"), pPopup);
	// Two requests led to one persistent scene.
	EXPECT_EQ(XUI().GetNumPersistentScenes(), 1);
	// Puts the popup where a state would show it. Detaching then finds it by name and takes it off
	// its parent without deleting it.
	XUI().GetCanvas()->AddChildTail(pPopup);
	EXPECT_EQ(m_oServices.DetachPersistentScene(u"ControllerPopup"), pPopup);
	EXPECT_EQ(pPopup->GetParent(), nullptr);

	// A persistent scene of that name is looked for first, so the missing file plays no part.
	EXPECT_EQ(m_oServices.CreateDetachedScene("missing.xur", u"ControllerPopup"), pPopup) << "found, not made";
	// The file exists but holds no scene of this name, and no persistent one has it either.
	EXPECT_EQ(m_oServices.CreateDetachedScene("controllerscreen.xur", u"Other"), nullptr);
	// Deletes persistent scenes too, even one that is off the canvas.
	m_oServices.DestroyAllScenes();
	EXPECT_EQ(XUI().GetNumPersistentScenes(), 0);
	// The same request succeeded before the reset; now there is no scene to find and no file to
	// make one from.
	EXPECT_EQ(m_oServices.CreateDetachedScene("missing.xur", u"ControllerPopup"), nullptr);
}

// The states' scene files and scenes that are not there are named with the state that asked
// (by default the caller's file); a persistent scene found while its file is gone is not missing.
TEST_F(AGameStateServicesXUITest, AMissingSceneIsNamedWithTheClassThatAskedForIt)
{
	VarenFormatsTest::MemoryFiles oFiles;
	ASSERT_TRUE(VarenTest::LoadGameXUITestResources(oFiles, {{"controllerscreen.xur", {{u"ControllerPopup", {}}}}}));
	// Started after the resources are loaded, so that only warnings from the requests below are
	// collected.
	VarenTest::LogCapture oLog;
	// Directory and extension are dropped from the given path, which leaves the class name for the
	// warning.
	EXPECT_EQ(m_oServices.CreateScene("black.xur", TNULL, "game/GameInterface/ASaveLoadStartAppState.cpp"), nullptr);
	// Without a path the caller's own file is used, here this test's. The file is there and the
	// scene is not, so the warning names the scene.
	EXPECT_EQ(m_oServices.CreateScene("controllerscreen.xur", u"Absent"), nullptr);
	Varen::TXUIScene* pPopup = m_oServices.CreateDetachedScene("controllerscreen.xur", u"ControllerPopup");
	ASSERT_NE(pPopup, nullptr);
	// Finds the popup made above and must not add a warning, though its file does not exist.
	EXPECT_EQ(m_oServices.CreateDetachedScene("gone.xur", u"ControllerPopup"), pPopup);
	// The file itself is missing, so the warning names the file and not the scene.
	EXPECT_EQ(m_oServices.CreateDetachedScene("gone.xur", u"Other", "ALoadLevelState.cpp"), nullptr);
	// The whole list is compared in order: three failed requests, three warnings, and none for the
	// two that succeeded.
	EXPECT_EQ(oLog.Warnings(), (std::vector<std::string>{
	                               "ASaveLoadStartAppState: scene 'black.xur' not found; no scene is shown",
	                               "AGameStateServicesXUITest: scene 'Absent' not found; no scene is shown",
	                               "ALoadLevelState: scene 'gone.xur' not found; no scene is shown",
	                           }));
	m_oServices.DestroyAllScenes();
}

TEST_F(AGameStateServicesXUITest, ScenesJoinParentsTakeBackScenesAndOptionsAndTheCanvasHides)
{
	AGameStateServicesXUIScene* pFrontEnd = AddScene(u"FrontEnd");
	AGameStateServicesXUIScene* pSplash = AddScene(u"Splash");
	AGameStateServicesXUIScene* pMenu = AddScene(u"Menu");

	// Both scenes sit on the canvas and are moved under the new parent.
	m_oServices.AddChildScene(pFrontEnd, pSplash);
	m_oServices.AddChildScene(pFrontEnd, pMenu);
	// A null on either side must leave the tree as it is.
	m_oServices.AddChildScene(TNULL, pMenu);
	m_oServices.AddChildScene(pFrontEnd, TNULL);
	EXPECT_EQ(pSplash->GetParent(), pFrontEnd);
	EXPECT_EQ(pFrontEnd->GetNextChild(pSplash), pMenu) << "appended last";

	m_oServices.SetBackScene(pMenu, pSplash);
	m_oServices.SetBackScene(TNULL, pSplash);
	EXPECT_EQ(pMenu->GetBackScene(), pSplash);

	// Neither value asks for a change: FALSE does not make the scene persistent, and -1 keeps the
	// transition variant at 0.
	m_oServices.SetSceneOptions(pMenu, TFALSE, -1);
	EXPECT_FALSE(pMenu->IsPersistent());
	EXPECT_EQ(pMenu->GetTransitionVariant(), 0);
	m_oServices.SetSceneOptions(pMenu, TTRUE, 6);
	EXPECT_TRUE(pMenu->IsPersistent());
	EXPECT_EQ(pMenu->GetTransitionVariant(), 6);
	m_oServices.SetSceneOptions(TNULL, TTRUE, 6);

	// Hides the canvas itself, which holds all the scenes on it.
	m_oServices.SetCanvasVisible(TFALSE);
	EXPECT_FALSE(XUI().GetCanvas()->IsVisible());
	m_oServices.SetCanvasVisible(TTRUE);
	EXPECT_TRUE(XUI().GetCanvas()->IsVisible());
	// The persistent menu leaves the canvas with its parent, and is deleted first by the reset.
	pMenu->Unlink();
	m_oServices.DestroyAllScenes();
}

TEST_F(AGameStateServicesXUITest, TheActiveSceneAndTheScenesBehindItAreDeletedFrontToBackOnce)
{
	struct
	{
		const char* m_szCase;
		// Makes the back scene point to the front again. The walk then has to notice where it has
		// been, or it would not end and would meet deleted scenes.
		bool m_bLoop;
		// A persistent scene is taken off the canvas but not deleted, and the walk still goes on
		// to the scene behind it.
		bool m_bPersistentMiddle;
		std::vector<std::string> m_vecDeleted;
	} aCases[] = {
	    {"chain", false, false, {"front", "middle", "back"}},
	    {"persistent middle", false, true, {"front", "back"}},
	    {"back scenes in a ring", true, false, {"front", "middle", "back"}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		// The reset at the end of the previous case has added further names.
		s_vecGameStateServicesDeleted.clear();
		auto* pBack = new AGameStateServicesNotedScene("back");
		auto* pMiddle = new AGameStateServicesNotedScene("middle");
		auto* pFront = new AGameStateServicesNotedScene("front");
		// Not linked to the others, so it must survive the call.
		auto* pOther = new AGameStateServicesNotedScene("other");
		for (Varen::TXUIScene* pScene : {static_cast<Varen::TXUIScene*>(pBack), static_cast<Varen::TXUIScene*>(pMiddle),
		                                 static_cast<Varen::TXUIScene*>(pFront), static_cast<Varen::TXUIScene*>(pOther)})
			XUI().GetCanvas()->AddChildTail(pScene);
		// The scenes stand on the canvas with the back one first, so a deletion order of front,
		// middle, back can only come from following these links.
		pFront->SetBackScene(pMiddle);
		pMiddle->SetBackScene(pBack);
		if (rCase.m_bLoop) pBack->SetBackScene(pFront);
		if (rCase.m_bPersistentMiddle) pMiddle->SetPersistent();
		m_oServices.SetActiveScene(pFront);

		m_oServices.DestroyActiveScenes();
		EXPECT_EQ(s_vecGameStateServicesDeleted, rCase.m_vecDeleted);
		EXPECT_EQ(m_oServices.GetActiveScene(), nullptr);
		// First child and no next one: the unlinked scene is all that is left on the canvas.
		EXPECT_EQ(XUI().GetCanvas()->GetFirstChild(), pOther);
		EXPECT_EQ(XUI().GetCanvas()->GetNextChild(pOther), nullptr);
		if (rCase.m_bPersistentMiddle) {
			// Kept alive but without a parent, so it can be shown again later.
			EXPECT_EQ(pMiddle->GetParent(), nullptr);
		}
		// Deletes the unlinked scene and the persistent one, so that the next case starts with an
		// empty system.
		m_oServices.DestroyAllScenes();
	}
	// With no active scene there is nothing to walk through, and the call must simply return.
	m_oServices.DestroyActiveScenes();
}
