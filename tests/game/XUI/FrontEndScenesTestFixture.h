#pragma once
// What the front-end scene fixtures share: the common skin and a package of the test's scenes in
// memory files, a front-end root made from "frontend.xur" that the scenes hang under, a plain
// start scene they are entered from as a menu enters the next, the UI ticked at the game's frame
// rate, and a full-screen movie player that records what it is asked to play.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleUI.h"

namespace FrontEndScenesTest {

constexpr TFLOAT FRONTEND_SCENES_FRAME = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// Frames a transition may take before a test gives up on it.
constexpr int FRONTEND_SCENES_MAX_FRAMES = 240;

// A full-screen canvas holding one full-screen scene of that id.
inline SampleData::UIFile PlainSceneFile(const std::string& a_strResource, const std::u16string& a_strScene)
{
	SampleData::UIElement oScene;
	oScene.m_strType = u"XuiScene";
	oScene.m_strId = a_strScene;
	oScene.m_fWidth = 1920.0f;
	oScene.m_fHeight = 1080.0f;
	SampleData::UIElement oCanvas;
	oCanvas.m_strType = u"XuiCanvas";
	oCanvas.m_fWidth = 1920.0f;
	oCanvas.m_fHeight = 1080.0f;
	oCanvas.m_vecChildren.push_back(oScene);
	return {a_strResource, oCanvas};
}

// Movies play until stopped or ended; names in m_setMissing do not open. m_vecPlays holds the
// names asked for, m_vecFlags their flags.
class FrontEndMoviePlayer final : public AMoviePlayer
{
public:
	TBOOL PlayMovie(const TCHAR* a_szName, TINT, TUINT32 a_uiFlags) override
	{
		m_vecPlays.push_back(a_szName);
		m_vecFlags.push_back(a_uiFlags);
		m_bPlaying = m_setMissing.count(a_szName) == 0;
		return m_bPlaying;
	}
	void StopMovie() override
	{
		++m_iStops;
		m_bPlaying = TFALSE;
	}
	void PauseMovie(TBOOL) override {}
	TBOOL IsMoviePlaying() override { return m_bPlaying; }
	TBOOL IsMoviePaused() override { return TFALSE; }
	void Render(TFLOAT) override {}

	std::vector<std::string> m_vecPlays;
	std::vector<TUINT32> m_vecFlags;
	std::set<std::string> m_setMissing;
	TBOOL m_bPlaying = TFALSE;
	TINT m_iStops = 0;
};

class FrontEndScenesFixture : public testing::Test
{
protected:
	// Writes the common skin and a_oPackage, with the front-end root, a "MainMenu" scene and the
	// "Start" scene of a_szStartFile added, and loads them as the common and the second skin.
	static void LoadFrontEndSkins(VarenFormatsTest::MemoryFiles& a_rFiles, SampleData::UIPackage a_oPackage,
	                              const char* a_szStartFile)
	{
		for (const SampleData::UIPackage& rPackage : SampleData::UIPackages())
			if (rPackage.m_strFile == "commonskin.vrb")
				a_rFiles.System().Bytes("commonskin.vrb") = SampleData::WriteUIPackage(rPackage);
		a_oPackage.m_vecFiles.push_back(SampleData::FrontEndSceneFile());
		a_oPackage.m_vecFiles.push_back(PlainSceneFile("mainmenu.xur", u"MainMenu"));
		a_oPackage.m_vecFiles.push_back(PlainSceneFile(a_szStartFile, u"Start"));
		a_rFiles.System().Bytes(a_oPackage.m_strFile) = SampleData::WriteUIPackage(a_oPackage);
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		ASSERT_TRUE(pXUI->LoadCommonSkin("mem:commonskin.vrb", "commonskin.xur"));
		ASSERT_TRUE(pXUI->LoadSecondSkin(("mem:" + a_oPackage.m_strFile).c_str(), a_szStartFile));
	}

	// The front-end root made active, and the start scene under it.
	void CreateRootAndStart(const char* a_szStartFile)
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		Varen::TXUIScene* pRoot = pXUI->CreateSceneByIndex(pXUI->FindResource("frontend.xur"), 0);
		ASSERT_TRUE(pRoot != nullptr && pRoot->IsA(&TGetClass(APlomFrontEnd)));
		m_pRoot = static_cast<APlomFrontEnd*>(pRoot);
		pXUI->SetActiveScene(m_pRoot);
		m_pStart = CreateUnderRoot(a_szStartFile);
		ASSERT_NE(m_pStart, nullptr);
	}

	Varen::TXUIScene* CreateUnderRoot(const char* a_szFile)
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		Varen::TXUIResource* pResource = pXUI->FindResource(a_szFile);
		Varen::TXUIScene* pScene = pResource != nullptr ? pXUI->CreateSceneByIndex(pResource, 0) : nullptr;
		if (pScene == nullptr) return nullptr;
		pScene->Unlink();
		m_pRoot->AddChildTail(pScene);
		return pScene;
	}

	// Enters scene 0 of the file from the start scene and ticks until its transition has ended;
	// null (the test failed) when the file has no scene of that class or the transition hangs.
	template <class T>
	T* Enter(const char* a_szFile)
	{
		Varen::TXUIScene* pScene = CreateUnderRoot(a_szFile);
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(T))) << a_szFile;
		if (pScene == nullptr || !pScene->IsA(&TGetClass(T))) return nullptr;
		Varen::TXUI::GetSingleton()->PushScene(m_pStart, pScene);
		EXPECT_TRUE(TickUntilSettled()) << a_szFile;
		return static_cast<T*>(pScene);
	}

	void Tick(int a_iFrames = 1)
	{
		for (int i = 0; i < a_iFrames; ++i) TickFrame();
	}

	// Ticks until no scene is transitioning; false when that does not happen.
	bool TickUntilSettled()
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		for (int i = 0; i < FRONTEND_SCENES_MAX_FRAMES; ++i) {
			if (pXUI->GetTransToScene() == nullptr && pXUI->GetTransBackFromScene() == nullptr) return true;
			Tick();
		}
		return false;
	}

	APlomFrontEnd* m_pRoot = nullptr;
	Varen::TXUIScene* m_pStart = nullptr;

private:
	// One frame of what the fixture runs: the UI.
	virtual void TickFrame() { Varen::TXUI::GetSingleton()->Update(FRONTEND_SCENES_FRAME); }
};

} // namespace FrontEndScenesTest
