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
#include <utility>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIText.h"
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
#include "tests/game/XUI/FrontEndScenesTestFixture.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tools/sampledata/SampleProfileScenes.h"

namespace ProfileScenesTest {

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

class ProfileScenesFixture : public FrontEndScenesTest::FrontEndScenesFixture
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<VarenFormatsTest::MemoryFiles>();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		APlomMenuClasses::Register();
		m_pMusic = std::make_unique<AMusicManager>();
		SampleData::UIPackage oPackage{"profilescenes.vrb", SampleData::ProfileSceneFiles(), {}};
		oPackage.m_vecFiles.push_back(SampleData::ConfirmationSceneFile());
		ASSERT_NO_FATAL_FAILURE(LoadFrontEndSkins(*m_pFiles, std::move(oPackage), "profilestart.xur"));

		m_oApplication.CreateSaveData();
		AGameStateServices::SetApplication(&m_oApplication);
		m_pProfiles = std::make_unique<APlayerProfileManager>(m_oApplication.GetSaveData());
		SyncProfilesWithSlots();
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(ProfileScenesTexts());
		ASSERT_NO_FATAL_FAILURE(CreateRootAndStart("profilestart.xur"));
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

private:
	std::unique_ptr<VarenFormatsTest::MemoryFiles> m_pFiles;
	std::unique_ptr<AMusicManager> m_pMusic;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	std::unique_ptr<VarenTest::SaveStorageFake> m_pStorage;
	std::unique_ptr<SaveLoadSKU> m_pSaveLoad;
};

} // namespace ProfileScenesTest
