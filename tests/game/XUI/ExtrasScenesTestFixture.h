#pragma once
// The sample's extras scenes under a front-end root made from "frontend.xur", with the common
// skin (whose carousel visuals the extras' carousels use): a profile in slot 0, the game status,
// the GUI manager with its pointer cursor, the state controller's fades, a keyboard and a pad the
// test holds buttons on, a recording backdrop movie, a full-screen movie player that plays until
// stopped or ended, and music that records its calls, keeps its progress and knows whether it is
// paused. A scene is entered from a plain start scene under the root, as a menu enters the next;
// the UI and the fades run at the game's frame rate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDevice.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIMovie.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIVideo.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/Memory/AMemory.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomGallery.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/FrontEndScenesTestFixture.h"
#include "tests/game/XUI/TitleScenesTestSupport.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleUI.h"

namespace ExtrasScenesTest {

constexpr TFLOAT EXTRAS_FRAME = FrontEndScenesTest::FRONTEND_SCENES_FRAME;

// "<movie>[+<audio>][ paused]" for each backdrop movie started, in order.
inline std::vector<std::string>& ExtrasBackdropLog()
{
	static std::vector<std::string> s_vecExtrasBackdrops;
	return s_vecExtrasBackdrops;
}

// Plays until stopped.
class ExtrasBackdrop : public Varen::TXUIMovie
{
public:
	TBOOL Play(const TWCHAR* a_wszMovie, const TWCHAR* a_wszAudio, TBOOL a_bPaused, TFLOAT) override
	{
		std::string strEntry = TitleScenesTest::MovieName(a_wszMovie);
		if (a_wszAudio != nullptr) strEntry += "+" + TitleScenesTest::MovieName(a_wszAudio);
		if (a_bPaused) strEntry += " paused";
		ExtrasBackdropLog().push_back(strEntry);
		m_bPlaying = TTRUE;
		return TTRUE;
	}
	void Stop() override { m_bPlaying = TFALSE; }
	void SetPaused(TBOOL) override {}
	void SetVolume(TFLOAT) override {}
	TBOOL IsFinished() override { return !m_bPlaying; }
	TFLOAT GetWidth() override { return 160.0f; }
	TFLOAT GetHeight() override { return 90.0f; }
	void Update(TFLOAT) override {}
	void Render(TFLOAT, TFLOAT) override {}

	TBOOL m_bPlaying = TFALSE;
};

inline Varen::TXUIMovie* CreateExtrasBackdrop(Varen::TXUI*)
{
	return new ExtrasBackdrop;
}

// Paused at once or after its fade; the recorder's calls as they come.
class ExtrasMusic final : public SoundTest::MusicRecorder
{
public:
	void PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime) override
	{
		SoundTest::MusicRecorder::PauseMusic(a_bPause, a_fFadeTime);
		m_bPaused = a_bPause;
	}
	void AddProgress(TINT a_iPoints) override
	{
		SoundTest::MusicRecorder::AddProgress(a_iPoints);
		AMusicManager::AddProgress(a_iPoints);
	}
};

class ExtrasScenesFixture : public FrontEndScenesTest::FrontEndScenesFixture
{
protected:
	void SetUp() override
	{
		ExtrasBackdropLog().clear();
		Varen::TInputDevice::SetActiveDeviceType(0);
		// The concept picture's tiles come from the pool of frequent allocations.
		m_bOwnPool = !AMemory::IsPoolCreated(AMemory::POOL_FrequentAllocations);
		if (m_bOwnPool) {
			ASSERT_TRUE(AMemory::CreatePool(AMemory::POOL_FrequentAllocations));
		}
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
		m_pController = std::make_unique<VarenTest::ControllerScope>();
		Varen::TFileManager::GetSingleton()->SetSystemPath("mem");
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		pXUI->SetCreateMovieCallback(&CreateExtrasBackdrop);
		APlomMenuClasses::Register();
		ASSERT_NO_FATAL_FAILURE(
		    LoadFrontEndSkins(m_oFiles, {"extrasscenes.vrb", SampleData::ExtrasSceneFiles(), {}}, "extrasstart.xur"));

		m_pProfiles = std::make_unique<APlayerProfileManager>(&m_oSave);
		m_pProfiles->SetCurrentSaveSlot(0);
		ASSERT_NE(m_pProfiles->GetCurrentProfile(), nullptr);
		m_pStatus = std::make_unique<AGameStatus>();
		m_pInput = std::make_unique<TitleScenesTest::TitleInput>();
		m_pInput->AddDevice(&m_oKeyboard);
		m_pInput->AddDevice(&m_oPad);
		m_pGUI = std::make_unique<AGUIManager>();
		ASSERT_NO_FATAL_FAILURE(CreateRootAndStart("extrasstart.xur"));
	}

	void TearDown() override
	{
		m_pInput->RemoveDevice(&m_oPad);
		m_pInput->RemoveDevice(&m_oKeyboard);
		m_pInput.reset();
		Varen::TXUI::DestroySingleton();
		m_pGUI.reset();
		Varen::T2GUIElement::s_uiGlobalVisMask = 0xFF;
		m_pStatus.reset();
		if (m_pProfiles != nullptr) m_pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
		m_pProfiles.reset();
		// The fades hang from the 2D GUI's root.
		m_pController.reset();
		Varen::T2GUI::Close();
		Varen::TFileManager::GetSingleton()->SetSystemPath("");
		if (m_bOwnPool) AMemory::DestroyPool(AMemory::POOL_FrequentAllocations);
		Varen::TInputDevice::SetActiveDeviceType(0);
	}

	EnSaveData::ProfileData& Profile() { return *m_pProfiles->GetCurrentProfile()->GetData(); }

	// The menu the front end shows: its focus element.
	Varen::TXUIElement* Current() const { return m_pRoot->GetFocusElement(0); }

	// The material libraries of a gallery's pictures, where the picture control looks for them.
	void AddGalleryPictures(TINT a_iGallery)
	{
		for (TINT i = 0; i < APlomGallery::GetNumPictures(a_iGallery); ++i) {
			TCHAR szName[APlomGallery::NAME_SIZE];
			APlomGallery::GetPictureName(a_iGallery, i, szName);
			m_oFiles.System().Bytes(std::string("data/matlibs/") + szName + ".vrb") =
			    SampleData::ExtrasPictureLibrary(szName, uint32_t(i));
		}
	}

	static bool CanvasVisible() { return Varen::TXUI::GetSingleton()->GetCanvas()->IsVisible(); }
	static Varen::TXUIPointerInputListener& Pointer() { return *Varen::TXUI::GetSingleton()->GetPointerInputListener(); }
	bool CursorActive() const { return m_pGUI->GetCursor()->IsActive(); }
	bool TrailsVisible() const { return m_pRoot->GetCursorTrail(0) != nullptr && m_pRoot->GetCursorTrail(0)->IsVisible(); }

	std::unique_ptr<VarenTest::ControllerScope> m_pController;
	ExtrasMusic m_oMusic;
	FrontEndScenesTest::FrontEndMoviePlayer m_oMovies;
	TitleScenesTest::TitleKeyboard m_oKeyboard;
	TitleScenesTest::TitlePad m_oPad;
	std::unique_ptr<APlayerProfileManager> m_pProfiles;
	std::unique_ptr<AGameStatus> m_pStatus;
	std::unique_ptr<AGUIManager> m_pGUI;

private:
	// Frames of the fades and the UI.
	void TickFrame() override
	{
		m_pController->Get().UpdateFades(EXTRAS_FRAME);
		Varen::TXUI::GetSingleton()->Update(EXTRAS_FRAME);
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	EnSaveData m_oSave;
	std::unique_ptr<Varen::TInputInterface> m_pInput;
	bool m_bOwnPool = false;
};

} // namespace ExtrasScenesTest
