// The props' user-interface operations through the default neighbours, over the XUI system with
// scene files of their names: the letterbox pushed and popped, help scenes made and pushed.

#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Entities/APropNeighbours.h"
#include "game/XUI/APlomXUIClasses.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/support/AssertCapture.h"

namespace {

class APropNeighboursXUITest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The GUI opens before the XUI system and closes after it. The game's scene classes are
		// registered before the files load, because helphud.xur names one of them, APlomHelpScene;
		// the letterbox scene names none, which the refusal test relies on.
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		APlomXUIClasses::Register();
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
		    m_oFiles,
		    {{"letterbox.xur", {{u"LetterBox", {}, {}}}}, {"helphud.xur", {{u"HelpScene", {}, {}, u"APlomHelpScene"}}}}));
	}
	void TearDown() override
	{
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	static Varen::TXUI& XUI() { return *Varen::TXUI::GetSingleton(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	APropNeighbours m_oNeighbours;
};

TEST_F(APropNeighboursXUITest, TheLetterboxIsPushedFromTheActiveSceneAndOnlyItIsPopped)
{
	Varen::TXUIScene* pHud = m_oNeighbours.CreateHelpScene("helphud.xur", APropNeighbours::HELPSCENE_Speech);
	ASSERT_NE(pHud, nullptr);
	XUI().SetActiveScene(pHud);
	// Only the letterbox leaves this way.
	m_oNeighbours.PopLetterBox();
	// The active scene is the help scene, so the pop must leave it alone and start no transition.
	EXPECT_EQ(XUI().GetTransBackFromScene(), nullptr);

	m_oNeighbours.PushLetterBox();
	Varen::TXUIScene* pLetterBox = XUI().GetTransToScene();
	ASSERT_NE(pLetterBox, nullptr);
	EXPECT_EQ(Varen::T2String16::Compare(pLetterBox->GetID(), u"LetterBox"), 0);
	EXPECT_EQ(pLetterBox->GetBackScene(), pHud);

	// Completes the push by hand: the letterbox becomes the active scene and the transition ends,
	// which is the state in which a pop may act.
	XUI().SetActiveScene(pLetterBox);
	XUI().EndTransTo();
	m_oNeighbours.PopLetterBox();
	EXPECT_EQ(XUI().GetTransBackFromScene(), pLetterBox);
}

TEST_F(APropNeighboursXUITest, HelpScenesAreTheFirstSceneOfTheirFileAndNullWithoutIt)
{
	Varen::TXUIScene* pScene = m_oNeighbours.CreateHelpScene("helphud.xur", APropNeighbours::HELPSCENE_Speech);
	ASSERT_NE(pScene, nullptr);
	EXPECT_EQ(pScene->GetParent(), XUI().GetCanvas());
	// The fixture holds no file of this name.
	EXPECT_EQ(m_oNeighbours.CreateHelpScene("help_zjump.xur", APropNeighbours::HELPSCENE_FullScreen), nullptr);
	{
		// A speech scene of another class is refused.
		VarenTest::AssertCapture oAsserts;
		EXPECT_EQ(m_oNeighbours.CreateHelpScene("letterbox.xur", APropNeighbours::HELPSCENE_Speech), nullptr);
		EXPECT_TRUE(oAsserts.Saw("APlomHelpScene"));
	}

	// A null scene is ignored, so no transition starts.
	m_oNeighbours.PushScene(TNULL, TNULL);
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	m_oNeighbours.PushScene(TNULL, pScene);
	EXPECT_EQ(XUI().GetTransToScene(), pScene);
	EXPECT_EQ(pScene->GetBackScene(), nullptr) << "no scene was active";

	// Without the system nothing is made or pushed.
	Varen::TXUI::DestroySingleton();
	EXPECT_EQ(m_oNeighbours.CreateHelpScene("helphud.xur", APropNeighbours::HELPSCENE_Speech), nullptr);
	// Neither call has an expectation; the check is that both return without the system.
	m_oNeighbours.PushLetterBox();
	m_oNeighbours.PopLetterBox();
	// TearDown destroys the singleton again, so one has to exist by then.
	new Varen::TXUI;
}

} // namespace
