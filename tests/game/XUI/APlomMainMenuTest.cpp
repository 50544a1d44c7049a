// The main menu on the sample's scene files: the arrows and the options screen, its "new" markers
// and the press that clears one, the reveal of a marker unlocked while away, when its loop movie
// starts, the scenes it frees on the way from the name entry, back to the splash, and the quit
// question.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/XUI/TXUIControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/FrontEnd/APlomOptionsMenu.h"
#include "game/XUI/FrontEnd/APlomSplash.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/XUI/TitleScenesTestSupport.h"
#include "tools/sampledata/SampleOptionsScene.h"
#include "tools/sampledata/SampleUI.h"

using namespace Varen;
using namespace TitleScenesTest;

namespace {

// A scene between the splash and the main menu (profile choice, name entry) that says when it
// is deleted.
class MainMenuTestPassage : public TXUIScene
{
public:
	explicit MainMenuTestPassage(int& a_riDeleted) : m_riDeleted(a_riDeleted) {}
	~MainMenuTestPassage() override { ++m_riDeleted; }

private:
	int& m_riDeleted;
};

class MainMenuTestLevels : public TXUIScene
{
public:
	MainMenuTestLevels() { m_wszId = APlomMainMenu::LEVELS_SCENE; }
};

class APlomMainMenuTest : public TitleScenesFixture
{
protected:
	void SetUp() override
	{
		TitleScenesFixture::SetUp();
		{
			// Without a scoring record the construction logs an Error line.
			GameTest::ContainerFiles oContainers;
			m_pStatus = std::make_unique<AGameStatus>();
		}
		m_pProfiles->SetCurrentSaveSlot(0);
		m_pProfiles->SetCurrentProfileName(u"Tester");
		// The level selection is made with the front end's packages and kept.
		MakeLevelSelection();
	}

	void TearDown() override
	{
		TitleScenesFixture::TearDown();
		m_pStatus.reset();
	}

	// The level selection: made with the front end's packages and kept.
	void MakeLevelSelection()
	{
		m_pLevels = new MainMenuTestLevels;
		m_pLevels->SetPersistent();
	}

	EnSaveData::ProfileData& Profile() const { return *m_pProfiles->GetCurrentProfile()->GetData(); }

	APlomMainMenu* MakeMainMenu()
	{
		TXUIScene* pScene = MakeChildScene("mainmenu.xur");
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomMainMenu)));
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomMainMenu)) ? static_cast<APlomMainMenu*>(pScene) : nullptr;
	}

	// The main menu entered from the splash.
	APlomMainMenu* EnterFromSplash()
	{
		m_pSplash = MakeChildScene("splash.xur");
		m_pXUI->PushScene(nullptr, m_pSplash);
		EXPECT_TRUE(SettleTransitions());
		APlomMainMenu* pMenu = MakeMainMenu();
		if (pMenu == nullptr) return nullptr;
		m_pXUI->PushScene(m_pSplash, pMenu);
		return pMenu;
	}

	size_t LoopStarts() const
	{
		return size_t(std::count(MovieLog().begin(), MovieLog().end(), std::string("LOOP_MAINMENU")));
	}

	std::unique_ptr<AGameStatus> m_pStatus;
	TXUIScene* m_pLevels = nullptr;
	TXUIScene* m_pSplash = nullptr;
};

} // namespace

TEST_F(APlomMainMenuTest, TheStoryButtonHasTheFocusAndQuitIsReachedByTheArrows)
{
	APlomMainMenu* pMenu = EnterFromSplash();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(SettleTransitions());
	ASSERT_NE(pMenu->GetStoryButton(), nullptr);
	EXPECT_EQ(pMenu->GetFocusElement(0), pMenu->GetStoryButton());
	for (int i = 0; i < 10 && pMenu->GetFocusElement(0) != pMenu->GetQuitButton(); ++i)
		m_pXUI->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0);
	EXPECT_EQ(pMenu->GetFocusElement(0), pMenu->GetQuitButton());
}

// The arrows walk the column as the keyboard does, a frame at a time, with the sample's skin
// dressing the buttons: a focused button waits for its press (its focus animation stops at its
// end; played on, it ran into the press frames and free paint or options opened by themselves),
// and the press of "Options" opens the options screen in place of the menu.
TEST_F(APlomMainMenuTest, TheArrowsReachOptionsWhosePressOpensTheOptionsScreen)
{
	using namespace SampleData;
	m_oFiles.System().Bytes("skinned.vrb") =
	    WriteUIPackage({"skinned.vrb",
	                    {UIPackages().front().m_vecFiles.front(), FrontEndSceneFile(), SplashSceneFile(),
	                     MainMenuSceneFile(), OptionsSceneFile()},
	                    {}});
	m_pXUI->Reset();
	ASSERT_TRUE(m_pXUI->LoadCommonSkin("mem:skinned.vrb", "commonskin.xur"));
	ResetFrontEnd();
	MakeLevelSelection();
	APlomMainMenu* pMenu = EnterFromSplash();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(SettleTransitions());
	TXUIElement* pOptions = pMenu->FindChildElement(u"Options");
	ASSERT_NE(pOptions, nullptr);
	for (int i = 0; i < 10 && pMenu->GetFocusElement(0) != pOptions; ++i) {
		m_pXUI->HandleButtonDown(TXUIScene::BUTTON_DOWN, 0);
		Frames(60);
		ASSERT_EQ(m_pLevels->GetParent(), nullptr) << "a focused button pressed itself";
		ASSERT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"Options"), nullptr) << "a focused button pressed itself";
	}
	ASSERT_EQ(pMenu->GetFocusElement(0), pOptions);
	Frames(60);
	ASSERT_EQ(APlomMenu::FindSceneByID(m_pRoot, u"Options"), nullptr) << "a focused button pressed itself";

	EXPECT_TRUE(m_pXUI->HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
	Frames(60);
	ASSERT_TRUE(SettleTransitions());
	TXUIScene* pScreen = APlomMenu::FindSceneByID(m_pRoot, u"Options");
	ASSERT_NE(pScreen, nullptr);
	EXPECT_TRUE(pScreen->IsA(&TGetClass(APlomOptionsMenu)));
	EXPECT_TRUE(pScreen->IsVisible());
	EXPECT_FALSE(pMenu->IsVisible());
}

TEST_F(APlomMainMenuTest, FreePaintClearsItsNewBitAndItsMarkerStaysHiddenNextTime)
{
	Profile().m_uiNewFlags |= APlomMainMenu::NEWFLAG_FREE_PAINT;
	APlomMainMenu* pMenu = EnterFromSplash();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(SettleTransitions());
	ASSERT_NE(pMenu->GetFreePaintMarker(), nullptr);
	EXPECT_TRUE(pMenu->GetFreePaintMarker()->IsVisible());

	pMenu->OnPress(pMenu->GetFreePaintButton(), 0);
	EXPECT_EQ(Profile().m_uiNewFlags & APlomMainMenu::NEWFLAG_FREE_PAINT, 0u);
	EXPECT_EQ(m_pStatus->GetLevelMode(), APlomMainMenu::LEVELMODE_FREE_PAINT);
	EXPECT_EQ(m_pXUI->GetTransToScene(), m_pLevels);
	EXPECT_EQ(m_pLevels->GetParent(), m_pRoot);
	EXPECT_EQ(pMenu->GetTransitionVariant(), APlomMainMenu::LEVELS_TRANSITION_VARIANT);

	APlomMainMenu* pNext = MakeMainMenu();
	ASSERT_NE(pNext, nullptr);
	ASSERT_NE(pNext->GetFreePaintMarker(), nullptr);
	EXPECT_FALSE(pNext->GetFreePaintMarker()->IsVisible());

	// The story button leaves the bit alone and sets story mode.
	Profile().m_uiNewFlags |= APlomMainMenu::NEWFLAG_FREE_PAINT;
	ASSERT_TRUE(SettleTransitions());
	pNext->OnPress(pNext->GetStoryButton(), 0);
	EXPECT_NE(Profile().m_uiNewFlags & APlomMainMenu::NEWFLAG_FREE_PAINT, 0u);
	EXPECT_EQ(m_pStatus->GetLevelMode(), APlomMainMenu::LEVELMODE_STORY);
}

TEST_F(APlomMainMenuTest, AMarkerUnlockedWhileAwayStaysHiddenUntilTheTransitionEndsAndIsRevealedOnce)
{
	struct MainMenuMarkerCase
	{
		const char* m_szName;
		TBOOL m_bExtended;
		TUINT32 m_uiBit;
		TXUIControl* (APlomMainMenu::*m_fnMarker)() const;
	};
	const MainMenuMarkerCase aCases[] = {
	    {"free paint", TFALSE, APlomMainMenu::NEWFLAG_FREE_PAINT, &APlomMainMenu::GetFreePaintMarker},
	    {"entry", TFALSE, APlomMainMenu::NEWFLAG_ENTRY, &APlomMainMenu::GetFlag10Marker},
	    {"extended entry", TTRUE, APlomMainMenu::NEWFLAGEXT_ENTRY, &APlomMainMenu::GetFlag200Marker},
	};
	for (const MainMenuMarkerCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		ResetFrontEnd();
		MakeLevelSelection();
		TUINT32& ruiNew = rCase.m_bExtended ? Profile().m_uiNewFlagsExtended : Profile().m_uiNewFlags;
		TUINT32& ruiReveal = rCase.m_bExtended ? Profile().m_uiRevealFlagsExtended : Profile().m_uiRevealFlags;
		ruiNew = ruiReveal = rCase.m_uiBit;

		APlomMainMenu* pMenu = EnterFromSplash();
		ASSERT_NE(pMenu, nullptr);
		TXUIControl* pMarker = (pMenu->*rCase.m_fnMarker)();
		ASSERT_NE(pMarker, nullptr);
		EXPECT_FALSE(pMarker->IsVisible()) << "hidden while the menu comes in";
		ASSERT_TRUE(SettleTransitions());
		EXPECT_TRUE(pMarker->IsVisible());
		EXPECT_EQ(ruiReveal, 0u);
		EXPECT_EQ(ruiNew, rCase.m_uiBit);

		// Back from the level selection it shows as a plain new item.
		pMenu->OnPress(pMenu->GetStoryButton(), 0);
		ASSERT_TRUE(SettleTransitions());
		m_pXUI->PopScene(m_pLevels);
		EXPECT_TRUE(pMarker->IsVisible());
		ASSERT_TRUE(SettleTransitions());
		EXPECT_TRUE(pMarker->IsVisible());
	}
}

TEST_F(APlomMainMenuTest, TheLoopMovieStartsAtOnceAfterALevelAndAtTheEndOfTheWayInFromTheSplash)
{
	// After a level the menu is the first scene.
	APlomMainMenu* pFirst = MakeMainMenu();
	ASSERT_NE(pFirst, nullptr);
	m_pXUI->PushScene(nullptr, pFirst);
	EXPECT_EQ(LoopStarts(), 1u) << "at TransTo";
	MovieLog().clear();

	ResetFrontEnd();
	MakeLevelSelection();
	APlomMainMenu* pMenu = EnterFromSplash();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(LoopStarts(), 0u) << "not at TransTo";
	ASSERT_TRUE(SettleTransitions());
	EXPECT_EQ(LoopStarts(), 1u);
}

TEST_F(APlomMainMenuTest, AfterALevelBackLeadsToTheSplashOfTheFrontEndWhichWaitsHiddenTillThen)
{
	// The menu state makes the splash under the root and enters the menu as the first scene. The
	// splash waits hidden: shown, it would draw its prompt and put its loop over the menu's.
	m_pSplash = MakeChildScene("splash.xur");
	APlomMainMenu* pMenu = MakeMainMenu();
	ASSERT_NE(pMenu, nullptr);
	m_pXUI->PushScene(nullptr, pMenu);
	pMenu->EnterAfterLevel(Root());
	ASSERT_TRUE(SettleTransitions());
	EXPECT_EQ(pMenu->GetBackScene(), m_pSplash);
	EXPECT_FALSE(m_pSplash->IsVisible());
	EXPECT_EQ(m_pSplash->GetState(), TXUIScene::STATE_HIDDEN);
	EXPECT_TRUE(pMenu->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(m_pXUI->GetTransToScene(), m_pSplash);
	EXPECT_TRUE(m_pSplash->IsVisible());
}

TEST_F(APlomMainMenuTest, EnteredFromTheNameEntryItFreesTheProfileScenesAndBackLeadsToTheSplash)
{
	m_pSplash = MakeChildScene("splash.xur");
	m_pXUI->PushScene(nullptr, m_pSplash);
	ASSERT_TRUE(SettleTransitions());
	int iDeleted = 0;
	auto* pProfileChoice = new MainMenuTestPassage(iDeleted);
	auto* pNameEntry = new MainMenuTestPassage(iDeleted);
	m_pRoot->AddChildTail(pProfileChoice);
	m_pRoot->AddChildTail(pNameEntry);
	pProfileChoice->SetBackScene(m_pSplash);
	pNameEntry->SetBackScene(pProfileChoice);

	APlomMainMenu* pMenu = MakeMainMenu();
	ASSERT_NE(pMenu, nullptr);
	m_pXUI->PushScene(pNameEntry, pMenu);
	ASSERT_TRUE(SettleTransitions());
	EXPECT_EQ(iDeleted, 2);
	EXPECT_EQ(pMenu->GetBackScene(), m_pSplash);

	EXPECT_TRUE(pMenu->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(m_pXUI->GetTransBackFromScene(), pMenu);
	EXPECT_EQ(m_pXUI->GetTransToScene(), m_pSplash);
}

TEST_F(APlomMainMenuTest, QuitAsksAndOnlyYesEndsTheMainLoop)
{
	APlomMainMenu* pMenu = EnterFromSplash();
	ASSERT_NE(pMenu, nullptr);
	ASSERT_TRUE(SettleTransitions());
	pMenu->OnPress(pMenu->GetQuitButton(), 0);
	TXUIScene* pQuestion = m_pXUI->GetTransToScene();
	ASSERT_TRUE(pQuestion != nullptr && pQuestion->IsA(&TGetClass(APlomConfirmationMenu)));
	EXPECT_TRUE(m_pXUI->IsPopup());
	EXPECT_EQ(pQuestion->GetParent(), m_pRoot);

	pMenu->OnConfirm(TFALSE);
	EXPECT_FALSE(m_oApplication.IsDestroyed());
	pMenu->OnConfirm(TTRUE);
	EXPECT_TRUE(m_oApplication.IsDestroyed());
}

