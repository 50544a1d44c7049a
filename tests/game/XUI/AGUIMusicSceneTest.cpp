// The music scene read from a scene file: it registers with the music manager when created,
// pulses on the GUI music controller's beats and leaves the controller when it goes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/ElementTypes/AGUIMusicScene.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace {

// Sets up the GUI, the XUI singleton and the music manager whose controller the scene joins.
class AGUIMusicSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The scene file names its class as text, so the class must be registered before the scene
		// is created.
		APlomMenuClasses::Register();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		m_pMusic = std::make_unique<AMusicManager>();
	}
	void TearDown() override
	{
		// XUI goes while the music manager still exists, because a scene leaves the manager's
		// controller when it is deleted.
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		m_pMusic.reset();
		Varen::T2GUI::Close();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::unique_ptr<AMusicManager> m_pMusic;
};

TEST_F(AGUIMusicSceneTest, TheScenePulsesWithTheBeatsWhileItLives)
{
	// Two named ranges, frames 0 to 10 and 20 to 30, give the beats something to alternate
	// between.
	const VarenTest::GameXUITestScene oPulse{
	    u"Pulse",
	    {u"Box"},
	    {{u"beat_a", 0}, {u"end_beat_a", 10, 1}, {u"beat_b", 20}, {u"end_beat_b", 30, 1}},
	    u"AGUIMusicScene"};
	ASSERT_TRUE(VarenTest::LoadGameXUITestResources(m_oFiles, {{"musicscene.xur", {oPulse}}}));
	Varen::TXUI& rXUI = *Varen::TXUI::GetSingleton();
	Varen::TXUIScene* pScene = rXUI.CreateSceneByIndex(rXUI.FindResource("musicscene.xur"), 0);
	ASSERT_NE(pScene, nullptr);
	ASSERT_TRUE(pScene->IsA(&TGetClass(AGUIMusicScene)));

	AGUIMusicController& rController = *m_pMusic->GetGUIMusicController();
	EXPECT_TRUE(rController.IsRegistered(pScene));
	// The third beat expects beat_a again, so the scene has to wrap round after beat_b. No time is
	// advanced between beats, so the current frame is still the start of the range just chosen.
	for (const char16_t* wszRange : {u"beat_a", u"beat_b", u"beat_a"}) {
		rController.OnBeat();
		const Varen::TXUITimelineControl::NamedFrame* pFrame = pScene->GetTimelineControl()->GetCurrentFrame();
		ASSERT_NE(pFrame, nullptr);
		EXPECT_EQ(std::u16string(pFrame->m_wszName), wszRange);
		EXPECT_TRUE(pScene->GetTimelineControl()->IsPlaying());
	}

	// The test deletes the scene itself, and the count of zero shows that nothing else stayed
	// registered.
	delete pScene;
	EXPECT_FALSE(rController.IsRegistered(pScene));
	EXPECT_EQ(rController.GetNumRegisteredScenes(), 0);
}

} // namespace
