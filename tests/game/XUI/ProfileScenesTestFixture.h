#pragma once
// The profile scenes of the sample writer under a front-end root made from "frontend.xur", over
// the application's save image with the four profiles, a language of the scenes' texts and save
// storage held in memory. A scene is entered from a plain start scene under the root, as a menu
// enters the next; the UI is ticked at the game's frame rate. Saving runs in one of three ways:
// with no save/load object (the menus then go on as when saving is off), with the save/load
// object, and with its storage failing every write.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/MemoryCard/SaveStorageFake.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleProfileScenes.h"

namespace ProfileScenesTest {

constexpr TFLOAT PROFILE_SCENES_FRAME = Varen::TXUITimelineControl::SECONDS_PER_FRAME;
// Frames a transition may take before a test gives up on it.
constexpr int PROFILE_SCENES_MAX_FRAMES = 240;

enum class SaveMode
{
	NoSaveLoad,
	Saves,
	Fails,
};

// The name of a case of a test over the three ways.
inline std::string SaveModeCaseName(const testing::TestParamInfo<SaveMode>& a_rInfo)
{
	return a_rInfo.param == SaveMode::NoSaveLoad ? "NoSaveLoad" : a_rInfo.param == SaveMode::Saves ? "Saves" : "Fails";
}

// The locale texts the scenes read.
inline std::map<int, std::u16string> ProfileScenesTexts()
{
	return {{350, u"Done"},          {469, u"New profile"}, {472, u"Profile %d"}, {473, u"Delete"},
	        {475, u"Empty slot"},    {870, u"Delete profile"}, {301, u"Are you sure?"}};
}

class ProfileScenesFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<VarenFormatsTest::MemoryFiles>();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		APlomMenuClasses::Register();
		m_pMusic = std::make_unique<AMusicManager>();
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		for (const SampleData::UIPackage& rPackage : SampleData::UIPackages())
			if (rPackage.m_strFile == "commonskin.vrb")
				m_pFiles->System().Bytes("commonskin.vrb") = SampleData::WriteUIPackage(rPackage);
		SampleData::UIPackage oPackage{"profilescenes.vrb", SampleData::ProfileSceneFiles(), {}};
		oPackage.m_vecFiles.push_back(SampleData::FrontEndSceneFile());
		oPackage.m_vecFiles.push_back(SampleData::ConfirmationSceneFile());
		oPackage.m_vecFiles.push_back(PlainSceneFile("mainmenu.xur", u"MainMenu"));
		oPackage.m_vecFiles.push_back(PlainSceneFile("profilestart.xur", u"Start"));
		m_pFiles->System().Bytes("profilescenes.vrb") = SampleData::WriteUIPackage(oPackage);
		ASSERT_TRUE(pXUI->LoadCommonSkin("mem:commonskin.vrb", "commonskin.xur"));
		ASSERT_TRUE(pXUI->LoadSecondSkin("mem:profilescenes.vrb", "profilestart.xur"));

		m_oApplication.CreateSaveData();
		AGameStateServices::SetApplication(&m_oApplication);
		m_pProfiles = std::make_unique<APlayerProfileManager>(m_oApplication.GetSaveData());
		SyncProfilesWithSlots();
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(ProfileScenesTexts());

		Varen::TXUIScene* pRoot = pXUI->CreateSceneByIndex(pXUI->FindResource("frontend.xur"), 0);
		ASSERT_TRUE(pRoot != nullptr && pRoot->IsA(&TGetClass(APlomFrontEnd)));
		m_pRoot = static_cast<APlomFrontEnd*>(pRoot);
		pXUI->SetActiveScene(m_pRoot);
		m_pStart = CreateUnderRoot("profilestart.xur");
		ASSERT_NE(m_pStart, nullptr);
	}

	void TearDown() override
	{
		Varen::TXUI::DestroySingleton();
		m_pLocale.reset();
		m_pSaveLoad.reset();
		m_pStorage.reset();
		m_pProfiles.reset();
		AGameStateServices::SetApplication(TNULL);
		m_pMusic.reset();
		Varen::T2GUI::Close();
		m_pFiles.reset();
	}

	void UseSaveMode(SaveMode a_eMode)
	{
		m_pSaveLoad.reset();
		m_pStorage.reset();
		if (a_eMode == SaveMode::NoSaveLoad) return;
		m_pStorage = std::make_unique<VarenTest::SaveStorageFake>();
		m_pStorage->m_bFailWrites = a_eMode == SaveMode::Fails;
		m_pSaveLoad = std::make_unique<SaveLoadSKU>(m_oApplication.GetSaveData());
	}

	// Another language, with these texts.
	void UseTexts(const std::map<int, std::u16string>& a_rTexts)
	{
		m_pLocale.reset();
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(a_rTexts);
	}

	int Writes() const { return m_pStorage != nullptr ? m_pStorage->m_iWrites : 0; }

	EnSaveData::SaveGameSlot& Slot(int a_iSlot) { return *m_oApplication.GetSaveData()->GetSlot(a_iSlot); }

	// A slot holding a profile of that name, which the profile manager counts as used.
	void UseSlot(int a_iSlot, const char16_t* a_wszName)
	{
		Slot(a_iSlot).m_bUsedSlot = 1;
		std::memset(Slot(a_iSlot).m_oData.m_wszName, 0, sizeof(Slot(a_iSlot).m_oData.m_wszName));
		for (int i = 0; a_wszName[i] != 0 && i < EnSaveData::NAME_LENGTH; ++i) Slot(a_iSlot).m_oData.m_wszName[i] = a_wszName[i];
		SyncProfilesWithSlots();
	}

	// As the start-up does after loading: a profile is used exactly when its slot is.
	void SyncProfilesWithSlots()
	{
		for (int i = 0; i < APlayerProfileManager::NUMPROFILES; ++i)
			m_pProfiles->GetProfile(i)->SetInUse(Slot(i).IsUsed());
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
		for (int i = 0; i < a_iFrames; ++i) Varen::TXUI::GetSingleton()->Update(PROFILE_SCENES_FRAME);
	}

	// Ticks until no scene is transitioning; false when that does not happen.
	bool TickUntilSettled()
	{
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		for (int i = 0; i < PROFILE_SCENES_MAX_FRAMES; ++i) {
			if (pXUI->GetTransToScene() == nullptr && pXUI->GetTransBackFromScene() == nullptr) return true;
			Tick();
		}
		return false;
	}

	// The scene the UI is moving to; its id, or "" for none.
	std::u16string TransToId() const
	{
		Varen::TXUIScene* pScene = Varen::TXUI::GetSingleton()->GetTransToScene();
		return pScene != nullptr && pScene->GetID() != nullptr ? std::u16string(pScene->GetID()) : u"";
	}

	// Whether the main menu has been entered from that scene (its transition may have ended).
	bool MainMenuEnteredFrom(const Varen::TXUIScene* a_pFrom) const
	{
		Varen::TXUIScene* pMainMenu = APlomMenu::FindSceneByID(m_pRoot, u"MainMenu");
		return pMainMenu != nullptr && pMainMenu->GetBackScene() == a_pFrom;
	}

	std::u16string ProfileText() const
	{
		Varen::TXUIElement* pText = m_pRoot->GetProfileNameText();
		const TWCHAR* wszText = pText != nullptr ? static_cast<Varen::TXUIText*>(pText)->GetText() : nullptr;
		return wszText != nullptr ? std::u16string(wszText) : u"";
	}

	static std::u16string TextOf(Varen::TXUIControl* a_pControl)
	{
		const TWCHAR* wszText = a_pControl != nullptr ? a_pControl->GetText() : nullptr;
		return wszText != nullptr ? std::u16string(wszText) : u"";
	}

	AApplication m_oApplication;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	APlomFrontEnd* m_pRoot = nullptr;
	Varen::TXUIScene* m_pStart = nullptr;

private:
	static SampleData::UIFile PlainSceneFile(const std::string& a_strResource, const std::u16string& a_strScene)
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

	std::unique_ptr<VarenFormatsTest::MemoryFiles> m_pFiles;
	std::unique_ptr<AMusicManager> m_pMusic;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	std::unique_ptr<VarenTest::SaveStorageFake> m_pStorage;
	std::unique_ptr<SaveLoadSKU> m_pSaveLoad;
};

} // namespace ProfileScenesTest
