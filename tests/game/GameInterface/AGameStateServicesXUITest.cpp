// The game states' user-interface operations through the default services: without the XUI
// system the neutral answers, with it the system's scenes, slots and facts.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GameInterface/AGameStateServices.h"

namespace {

// A scene with an id of its own.
class AGameStateServicesXUIScene : public Varen::TXUIScene
{
public:
	explicit AGameStateServicesXUIScene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

::TXUIScene* AGameStateServicesXUIHandle(Varen::TXUIScene* a_pScene)
{
	return reinterpret_cast<::TXUIScene*>(a_pScene);
}

class AGameStateServicesXUITest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
	}
	void TearDown() override
	{
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	static Varen::TXUI& XUI() { return *Varen::TXUI::GetSingleton(); }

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
	Varen::TXUI::DestroySingleton();
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));
	EXPECT_EQ(m_oServices.CreateScene("ingame.xur", TNULL), nullptr);
	EXPECT_EQ(m_oServices.GetActiveScene(), nullptr);
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_None);
	m_oServices.PushScene(TNULL);
	m_oServices.DestroyAllScenes();
	m_oServices.Tick(AGameStateServices::SYSTEM_UIInput, 1.0f / 60.0f);
}

TEST_F(AGameStateServicesXUITest, FactsFollowTheActiveSceneItsBackSceneAndTheSystemsSlots)
{
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_None);

	AGameStateServicesXUIScene* pMenu = AddScene(u"Menu");
	m_oServices.SetActiveScene(AGameStateServicesXUIHandle(pMenu));
	EXPECT_EQ(XUI().GetActiveScene(), pMenu);
	EXPECT_EQ(m_oServices.GetActiveScene(), AGameStateServicesXUIHandle(pMenu));
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_Other);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));

	XUI().SetPressPending(TTRUE);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	XUI().SetPressPending(TFALSE);
	pMenu->SetBackScene(pMenu);
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_MenuAcceptsInput));
	pMenu->SetBackScene(TNULL);

	AGameStateServicesXUIScene* pTransition = AddScene(u"Transition");
	m_oServices.SetActiveScene(AGameStateServicesXUIHandle(pTransition));
	EXPECT_EQ(m_oServices.GetActiveSceneKind(), AGameStateServices::SCENEKIND_Transition);
	// A letterbox whose timeline does not play has stopped.
	AGameStateServicesXUIScene* pLetterBox = AddScene(u"LetterBox");
	m_oServices.SetActiveScene(AGameStateServicesXUIHandle(pLetterBox));
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_LetterboxSceneStopped));
}

TEST_F(AGameStateServicesXUITest, ScenesArePushedFromTheActiveOneShownFromTheOutermostAndDestroyedByReset)
{
	EXPECT_EQ(m_oServices.CreateScene("missing.xur", u"Menu"), nullptr);
	AGameStateServicesXUIScene* pA = AddScene(u"A");
	AGameStateServicesXUIScene* pB = AddScene(u"B");
	m_oServices.SetActiveScene(AGameStateServicesXUIHandle(pA));
	m_oServices.PushScene(TNULL);
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	m_oServices.PushScene(AGameStateServicesXUIHandle(pB));
	EXPECT_EQ(XUI().GetTransToScene(), pB);
	EXPECT_EQ(pB->GetBackScene(), pA);
	EXPECT_TRUE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));

	// A panel scene inside A: hiding it hides A.
	AGameStateServicesXUIScene* pPanel = new AGameStateServicesXUIScene(u"Panel");
	pA->AddChildTail(pPanel);
	m_oServices.SetSceneVisible(AGameStateServicesXUIHandle(pPanel), TFALSE);
	EXPECT_FALSE(pA->IsVisible());
	EXPECT_TRUE(pPanel->IsVisible());
	m_oServices.SetSceneVisible(AGameStateServicesXUIHandle(pPanel), TTRUE);
	EXPECT_TRUE(pA->IsVisible());

	m_oServices.DestroyAllScenes();
	EXPECT_EQ(XUI().GetCanvas()->GetFirstChild(), nullptr);
	EXPECT_EQ(m_oServices.GetActiveScene(), nullptr);
	EXPECT_FALSE(m_oServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending));
}

} // namespace
