#pragma once
// The front end's title scenes as the game runs them: the sample's "frontend.xur", "splash.xur",
// "mainmenu.xur", "confirmation.xur" and "saveloadconfirm2.xur" loaded into the XUI system, a
// front-end root made from them, an application with its save image and the profiles over it,
// a save/load object whose save succeeds or fails as the test says, a recording backdrop
// movie and an input interface of a keyboard and pads the test holds buttons on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIMovie.h"
#include "engine/XUI/TXUIVideo.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/AApplication.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleTitleScenes.h"

namespace TitleScenesTest {

// The game's frame.
constexpr TFLOAT FRAME = 1.0f / 60.0f;
// How long a backdrop clip that does not loop plays.
constexpr TFLOAT TITLE_CLIP_SECONDS = 1.0f;

// "<movie>[+<audio>][ loop]" for each backdrop movie started, in order.
inline std::vector<std::string>& MovieLog()
{
	static std::vector<std::string> s_vecTitleMovieLog;
	return s_vecTitleMovieLog;
}

inline std::string Narrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (; a_wszText != nullptr && *a_wszText != 0; ++a_wszText) strText += char(*a_wszText);
	return strText;
}

// The file name without folder and extensions ("LOOP_MAINMENU").
inline std::string MovieName(const TWCHAR* a_wszPath)
{
	std::string strName = Narrow(a_wszPath);
	const size_t uiSlash = strName.find_last_of("\\/");
	if (uiSlash != std::string::npos) strName = strName.substr(uiSlash + 1);
	return strName.substr(0, strName.find('.'));
}

// Plays until stopped.
class TitleMovie : public Varen::TXUIMovie
{
public:
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL, TFLOAT) override
	{
		MovieLog().push_back(MovieName(a_wszMovie) + (a_wszAudio != nullptr ? "+" + MovieName(a_wszAudio) : ""));
		m_bPlaying = TTRUE;
		m_fTime = 0.0f;
		return TTRUE;
	}
	void Stop() override { m_bPlaying = TFALSE; }
	void SetPaused(TBOOL) override {}
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return !m_bPlaying; }
	// A clip that does not loop ends after TITLE_CLIP_SECONDS.
	TFLOAT GetWidth() override { return 160.0f; }
	TFLOAT GetHeight() override { return 90.0f; }
	void Update(TFLOAT a_fDeltaTime) override
	{
		m_fTime += a_fDeltaTime;
		if (m_fTime >= TITLE_CLIP_SECONDS && GetOwner() != nullptr && !GetOwner()->IsLooping()) m_bPlaying = TFALSE;
	}
	void Render(TFLOAT, TFLOAT) override {}

	TBOOL m_bPlaying = TFALSE;
	TFLOAT m_fTime = 0.0f;
};

inline Varen::TXUIMovie* CreateTitleMovie(Varen::TXUI*)
{
	return new TitleMovie;
}

class TitleInput final : public Varen::TInputInterface
{
public:
	TBOOL Initialise() override { return TTRUE; }
	TBOOL Deinitialise() override { return TTRUE; }
};

class TitleKeyboard final : public Varen::TInputDXDeviceKeyboard
{
public:
	TBOOL IsDown(TINT a_iCode) const override { return a_iCode == m_iHeld; }
	TINT m_iHeld = 0;
};

class TitlePad final : public Varen::TInputDeviceController
{
public:
	TBOOL Acquire() override { return TTRUE; }
	TBOOL Unacquire() override { return TTRUE; }
	void Release() override {}
	TBOOL Update(TFLOAT) override { return TTRUE; }
	TINT ProcessEvents(Varen::TEvent*, TFLOAT) override { return 0; }
	TINT GetButtonCount() const override { return 16; }
	TINT GetAxisCount() const override { return 2; }
	TINT GetGamepadType() const override { return Gamepad_XInput; }
	TINT GetAxisInt(TINT, TINT) const override { return 0; }
	TFLOAT GetAxisFloat(TINT, TINT) const override { return 0.0f; }
	TBOOL IsConnected() const override { return m_bConnected; }
	TINT GetVibratorIndex() const override { return 0; }
	TBOOL IsDown(TINT a_iCode) const override { return a_iCode == m_iHeld; }
	TINT m_iHeld = 0;
	TBOOL m_bConnected = TTRUE;
};

// A Wii remote the kit reports connected, with no extension plugged in.
class TitleRemote final : public Varen::TInputWiinDeviceController
{
public:
	TBOOL IsConnected() const override { return TTRUE; }
	TBOOL IsDown(TINT) const override { return TFALSE; }
};

// Saves "run" on the next update: the image is kept as written, or the save fails.
class TitleSaveLoad final : public SaveLoad
{
public:
	explicit TitleSaveLoad(EnSaveData* a_pSaveData) : m_pSaveData(a_pSaveData) {}

	void Load(TINT) override {}
	void Save(TINT) override { m_bPending = TTRUE; }
	void SaveOp5(TINT) override {}
	void SaveOp6(TINT) override {}
	void SaveOp7(TINT) override {}
	void Op8(TINT) override {}
	void LoadAtStart() override {}
	void NewGameLoad() override {}
	void SaveOp3(TINT) override {}
	void Op9(TINT) override {}
	TINT GetResult() override { return m_iResult; }
	void Update(TFLOAT) override
	{
		if (!m_bPending) return;
		m_bPending = TFALSE;
		++m_iSaves;
		m_iResult = m_iOutcome;
		if (m_iOutcome == RESULT_OK)
			m_vecWritten.assign(m_pSaveData->GetBuffer(), m_pSaveData->GetBuffer() + m_pSaveData->GetBufferSize());
	}

	TINT m_iOutcome = RESULT_OK;
	TINT m_iResult = RESULT_NONE;
	TINT m_iSaves = 0;
	TBOOL m_bPending = TFALSE;
	std::vector<uint8_t> m_vecWritten;

private:
	EnSaveData* m_pSaveData;
};

class TitleScenesFixture : public testing::Test
{
protected:
	template <class T>
	T& AddDevice()
	{
		m_vecDevices.push_back(std::make_unique<T>());
		m_pInput->AddDevice(m_vecDevices.back().get());
		return static_cast<T&>(*m_vecDevices.back());
	}

	void SetUp() override
	{
		MovieLog().clear();
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		m_pXUI = Varen::TXUI::GetSingleton();
		m_pXUI->SetCreateMovieCallback(&CreateTitleMovie);
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		using namespace SampleData;
		m_oFiles.System().Bytes("titlescenes.vrb") = WriteUIPackage(
		    {"titlescenes.vrb",
		     {FrontEndSceneFile(), SplashSceneFile(), MainMenuSceneFile(), ConfirmationSceneFile(),
		      SaveLoadConfirmSceneFile()},
		     {}});
		ASSERT_TRUE(m_pXUI->LoadCommonSkin("mem:titlescenes.vrb", "frontend.xur"));

		m_pStates = std::make_unique<AGameStateController>(nullptr);
		m_pStates->Create();
		m_oApplication.CreateSaveData();
		AGameStateServices::SetApplication(&m_oApplication);
		m_pProfiles = std::make_unique<APlayerProfileManager>();
		// As after a load of a save file without profiles.
		for (TINT i = 0; i < APlayerProfileManager::NUMPROFILES; ++i) m_pProfiles->ClearProfileInUse(i);
		m_pSaveLoad = std::make_unique<TitleSaveLoad>(m_oApplication.GetSaveData());

		m_pInput = std::make_unique<TitleInput>();
		m_pInput->AddDevice(&m_oKeyboard);
		Varen::TInputDevice::ResetPlayerDevices();

		ResetFrontEnd();
		ASSERT_TRUE(m_pRoot != nullptr && m_pRoot->IsA(&TGetClass(APlomFrontEnd)));
	}

	void TearDown() override
	{
		for (const std::unique_ptr<Varen::TInputDevice>& rDevice : m_vecDevices) m_pInput->RemoveDevice(rDevice.get());
		m_pInput->RemoveDevice(&m_oKeyboard);
		m_pInput.reset();
		Varen::TInputDevice::ResetPlayerDevices();
		m_pXUI->Reset();
		m_pSaveLoad.reset();
		m_pProfiles.reset();
		AGameStateServices::SetApplication(nullptr);
		// The fades hang from the 2D GUI's root.
		m_pStates->Destroy();
		m_pStates.reset();
		Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	// Devices registered after the keyboard, in order.
	TitlePad& AddPad() { return AddDevice<TitlePad>(); }
	TitleRemote& AddRemote() { return AddDevice<TitleRemote>(); }

	// A new front end: no scene but the root, no transition, no active scene.
	void ResetFrontEnd()
	{
		m_pXUI->Reset();
		m_pRoot = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource("frontend.xur"), 0);
	}

	// Scene 0 of the resource made a child of the root.
	Varen::TXUIScene* MakeChildScene(const char* a_szResource)
	{
		Varen::TXUIScene* pScene = m_pXUI->CreateSceneByIndex(m_pXUI->FindResource(a_szResource), 0);
		if (pScene == nullptr) return nullptr;
		pScene->Unlink();
		m_pRoot->AddChildTail(pScene);
		return pScene;
	}

	void Frames(int a_iCount)
	{
		for (int i = 0; i < a_iCount; ++i) m_pXUI->Update(FRAME);
	}

	// Frames until no scene transition runs; false when one still runs after two seconds.
	bool SettleTransitions()
	{
		for (int i = 0; i < 120; ++i) {
			if (m_pXUI->GetTransToScene() == nullptr && m_pXUI->GetTransBackFromScene() == nullptr) return true;
			Frames(1);
		}
		return false;
	}

	APlomFrontEnd* Root() const { return static_cast<APlomFrontEnd*>(m_pRoot); }
	EnSaveData::SaveGameSlot& Slot(TINT a_iSlot) const { return *m_oApplication.GetSaveData()->GetSlot(a_iSlot); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	Varen::TXUI* m_pXUI = nullptr;
	std::unique_ptr<AGameStateController> m_pStates;
	AMusicManager m_oMusic;
	AApplication m_oApplication;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	std::unique_ptr<TitleSaveLoad> m_pSaveLoad;
	std::unique_ptr<TitleInput> m_pInput;
	TitleKeyboard m_oKeyboard;
	std::vector<std::unique_ptr<Varen::TInputDevice>> m_vecDevices;
	Varen::TXUIScene* m_pRoot = nullptr;
};

} // namespace TitleScenesTest
