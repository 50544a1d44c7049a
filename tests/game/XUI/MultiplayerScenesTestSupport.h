#pragma once
// The local multiplayer set-up as the game runs it: the sample's multiplayer scene files and
// front-end root loaded into the XUI system, the input interface over the scripted back end (a
// keyboard and the four XInput pads), its events reaching the scenes through the XUI input
// listener, a language whose text i is "s<i>", the player manager, the game status, a profile
// and a state controller whose top state the test chooses.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/game/App/LevelTableImage.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/TitleScenesTestSupport.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleLevelSelection.h"
#include "tools/sampledata/SampleMultiplayerScenes.h"
#include "tools/formats/RecordImage.h"

namespace MultiplayerTest {

constexpr TFLOAT MP_FRAME = 1.0f / 60.0f;
// DirectInput scan codes of the keys the menus answer.
constexpr TUINT32 MP_SCAN_RETURN = 0x1C;
constexpr TUINT32 MP_SCAN_ESCAPE = 0x01;
constexpr TUINT32 MP_SCAN_UP = 0xC8;
constexpr TUINT32 MP_SCAN_DOWN = 0xD0;
constexpr TUINT32 MP_SCAN_LEFT = 0xCB;
constexpr TUINT32 MP_SCAN_RIGHT = 0xCD;

// "s<i>", the test language's text i.
inline std::u16string MPString(int a_iId)
{
	std::u16string str = u"s";
	for (char c : std::to_string(a_iId)) str += char16_t(c);
	return str;
}

inline std::u16string MPNumber(int a_iNumber)
{
	std::u16string str;
	for (char c : std::to_string(a_iNumber)) str += char16_t(c);
	return str;
}

class MultiplayerScenesFixture : public VarenTest::InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		TitleScenesTest::MovieLog().clear();
		m_pKeys = &m_oBackend.AddKeyboard();
		CreateInterface();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		m_pXUI = Varen::TXUI::GetSingleton();
		m_pXUI->SetCreateMovieCallback(&TitleScenesTest::CreateTitleMovie);
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();

		using namespace SampleData;
		UIElement oCanvas;
		oCanvas.m_strType = u"XuiCanvas";
		oCanvas.m_fWidth = 1920.0f;
		oCanvas.m_fHeight = 1080.0f;
		UIElement oInGame = oCanvas;
		UIElement oInGameScene;
		oInGameScene.m_strType = u"XuiScene";
		oInGameScene.m_strId = u"InGame";
		oInGameScene.m_fWidth = 1920.0f;
		oInGameScene.m_fHeight = 1080.0f;
		oInGameScene.m_oControl = UIControl{{}, {std::nullopt}};
		oInGame.m_vecChildren.push_back(oInGameScene);
		UIElement oStart = oCanvas;
		oInGameScene.m_strId = u"Start";
		oStart.m_vecChildren.push_back(oInGameScene);
		std::vector<UIFile> vecFiles = {WithMultiplayerVisuals(WithLevelSelectionVisuals({"mpskin.xur", oCanvas})),
		                                FrontEndSceneFile(), UIFile{"mpingame.xur", oInGame},
		                                UIFile{"mpstart.xur", oStart}};
		for (UIFile& rFile : MultiplayerSceneFiles()) vecFiles.push_back(std::move(rFile));
		for (UIFile& rFile : DebugSceneFiles()) vecFiles.push_back(std::move(rFile));
		m_oFiles.System().Bytes("multiplayer.vrb") = WriteUIPackage({"multiplayer.vrb", std::move(vecFiles), {}});
		ASSERT_TRUE(m_pXUI->LoadCommonSkin("mem:multiplayer.vrb", "mpskin.xur"));
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{});

		m_pStatus = std::make_unique<AGameStatus>();
		m_pProfiles = std::make_unique<APlayerProfileManager>(&m_oSave);
		m_pProfiles->SetCurrentSaveSlot(0);
		ASSERT_NE(m_pProfiles->GetCurrentProfile(), nullptr);
		m_pController = std::make_unique<VarenTest::ControllerScope>();
		m_pRoot = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource("frontend.xur"), 0);
		ASSERT_TRUE(m_pRoot != nullptr && m_pRoot->IsA(&TGetClass(APlomFrontEnd)));
		m_pXUI->SetActiveScene(m_pRoot);
	}

	void TearDown() override
	{
		if (m_pLevels != nullptr) m_pLevels->Close();
		m_pLevels.reset();
		if (m_pXUI != nullptr) m_pXUI->Reset();
		m_pController.reset();
		if (m_pProfiles != nullptr) m_pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
		m_pProfiles.reset();
		m_pStatus.reset();
		m_pLocale.reset();
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
		Varen::TXUIPointerInputListener::SetMultiplayerEngagementActive(TFALSE);
		Varen::TInputDevice::SetAssignmentLocked(TFALSE);
		Varen::TInputDevice::ResetPlayerDevices();
		InputTest::TearDown();
	}

	// Loads a level table of these records (name, identifier, listed) as the game's.
	void LoadLevels(const std::vector<GameTest::LevelTableEntry>& a_rvecRecords)
	{
		const VarenFormats::RecordImage oImage = GameTest::MakeLevelTableImage(a_rvecRecords);
		// The table is a singleton: the one before goes first.
		if (m_pLevels != nullptr) m_pLevels->Close();
		m_pLevels.reset();
		m_oFiles.System().Bytes("mplevels.vrb") = oImage.ToVRB();
		m_pLevels = std::make_unique<ALevelInformation>();
		ASSERT_TRUE(m_pLevels->Load("mem:mplevels.vrb"));
	}

	// Scene 0 of a resource made a child of a_pParent.
	Varen::TXUIScene* CreateUnder(Varen::TXUIScene* a_pParent, const char* a_szResource)
	{
		Varen::TXUIScene* pScene = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource(a_szResource), 0);
		if (pScene == nullptr || a_pParent == nullptr) return pScene;
		pScene->Unlink();
		a_pParent->AddChildTail(pScene);
		return pScene;
	}

	// Scene 0 of the resource under the root (or a new "InGame" root), pushed from a start
	// scene beside it and settled.
	template <class T>
	T* Enter(const char* a_szResource, TBOOL a_bInGame = TFALSE)
	{
		Varen::TXUIScene* pParent = m_pRoot;
		if (a_bInGame) pParent = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource("mpingame.xur"), 0);
		m_pStart = CreateUnder(pParent, "mpstart.xur");
		Varen::TXUIScene* pScene = CreateUnder(pParent, a_szResource);
		if (pScene == nullptr || m_pStart == nullptr || !pScene->IsA(&TGetClass(T))) return nullptr;
		m_pXUI->PushScene(m_pStart, pScene);
		Settle();
		return static_cast<T*>(pScene);
	}

	// The menu in front: the active (top-level) scene's focus for the default controller.
	Varen::TXUIElement* Current() const
	{
		Varen::TXUIScene* pActive = m_pXUI->GetActiveScene();
		return pActive != nullptr ? pActive->GetFocusElement(m_pXUI->GetDefaultController()) : nullptr;
	}

	// Frames until no scene transition runs.
	void Settle()
	{
		// A push or pop starts its transition on the next update.
		Frames(1);
		for (int i = 0; i < 180 && (m_pXUI->GetTransToScene() != nullptr || m_pXUI->GetTransBackFromScene() != nullptr); ++i)
			Frames(1);
	}

	// One game frame: the devices' events, then the user interface.
	void Frames(int a_iCount, TFLOAT a_fDeltaTime = MP_FRAME)
	{
		for (int i = 0; i < a_iCount; ++i) {
			Frame(a_fDeltaTime);
			m_pXUI->Update(a_fDeltaTime);
		}
	}

	void PressKey(TUINT32 a_uiScanCode)
	{
		m_pKeys->PushKey(a_uiScanCode, TTRUE);
		Frames(1);
		m_pKeys->PushKey(a_uiScanCode, TFALSE);
		Frames(1);
	}

	// XInput pad a_iPad (connected from now on) holds a_uiButtons for a frame.
	void PressPad(TINT a_iPad, TUINT16 a_uiButtons)
	{
		m_oBackend.m_aSlots[a_iPad].m_bConnected = TTRUE;
		m_oBackend.m_aSlots[a_iPad].m_oState.Gamepad.wButtons = a_uiButtons;
		m_oBackend.m_aSlots[a_iPad].m_oState.dwPacketNumber++;
		Frames(1);
		m_oBackend.m_aSlots[a_iPad].m_oState.Gamepad.wButtons = 0;
		m_oBackend.m_aSlots[a_iPad].m_oState.dwPacketNumber++;
		Frames(1);
	}

	void SetPadConnected(TINT a_iPad, TBOOL a_bConnected)
	{
		m_oBackend.m_aSlots[a_iPad].m_bConnected = a_bConnected;
		Frames(1);
	}

	Varen::TInputDevice* Pad(TINT a_iPad) const
	{
		return m_pInterface->GetDeviceByIndex<Varen::TInputDeviceController_XInput>(a_iPad);
	}
	TINT PadIndex(TINT a_iPad) const { return Pad(a_iPad)->GetRegistryIndex(); }
	TINT KeyboardIndex() const
	{
		return m_pInterface->GetDeviceByIndex<Varen::TInputDeviceKeyboard>(0)->GetRegistryIndex();
	}

	EnSaveData::ProfileData& Profile() { return *m_pProfiles->GetCurrentProfile()->GetData(); }

	// The menu state on top of the controller, as in the front end.
	AXUIState* PushMenuState()
	{
		AXUIState::SceneAssets oAssets;
		oAssets.m_sResourceName = "menu.xur";
		AXUIState* pState = new AXUIState(oAssets);
		(*m_pController)->PushState(pState);
		return pState;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	VarenTest::FakeServices m_oServices;
	Input::ScriptedDevice* m_pKeys = nullptr;
	Varen::TXUI* m_pXUI = nullptr;
	Varen::TXUIScene* m_pRoot = nullptr;
	Varen::TXUIScene* m_pStart = nullptr;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	AMusicManager m_oMusic;
	APlayerManager m_oPlayers;
	EnSaveData m_oSave;
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	std::unique_ptr<VarenTest::ControllerScope> m_pController;
	std::unique_ptr<ALevelInformation> m_pLevels;
};

} // namespace MultiplayerTest
