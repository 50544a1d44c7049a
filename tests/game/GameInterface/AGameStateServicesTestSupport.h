#pragma once
// Fakes for the game-state tests: neighbour services that write each call into a trace and
// answer what the test sets, with fades that run until the test finishes them, and a movie
// player whose movies play until the test ends them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Varen/TApplication.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Movie/AMoviePlayer.h"

namespace VarenTest {

using Trace = std::vector<std::string>;

inline const char* SystemName(AGameStateServices::SYSTEM a_eSystem)
{
	static const char* const s_aszNames[] = {
	    "streamingsound", "cheats",      "buildings", "challenges", "gamestatus",     "positionalsound",
	    "physicssound",   "enemies",     "paint",     "civs",       "physics",
	    "stencilshadow",  "projectiles", "pickups",   "players",    "gndmotors",      "envfx",
	    "envparticles",   "shaderfx",    "uiinput",   "popup",      "soundloader",    "subtitle",
	};
	return s_aszNames[a_eSystem];
}

class FakeServices : public AGameStateServices
{
public:
	FakeServices() { m_pPrevious = Install(this); }
	~FakeServices() override { Install(m_pPrevious); }

	void FadeIn(TFLOAT a_fDuration, TINT a_iViewport) override { StartFade(a_fDuration, a_iViewport, 0.0f, "fadein"); }
	void FadeOut(TFLOAT a_fDuration, TINT a_iViewport) override { StartFade(a_fDuration, a_iViewport, 1.0f, "fadeout"); }
	TBOOL IsFading(TINT a_iViewport) override { return m_abFading[a_iViewport]; }
	TFLOAT GetFadeAlpha(TINT a_iViewport) override { return m_afAlpha[a_iViewport]; }
	void SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport) override { m_afAlpha[a_iViewport] = a_fAlpha; }
	TBOOL IsFadeVisible(TINT a_iViewport) override { return m_abVisible[a_iViewport]; }
	void SetFadeVisible(TBOOL a_bVisible, TINT a_iViewport) override { m_abVisible[a_iViewport] = a_bVisible; }
	void SetFadeBehindUI(TBOOL a_bBehind) override { Note(a_bBehind ? "fadebehindui on" : "fadebehindui off"); }
	// Completes every running fade.
	void FinishFades()
	{
		for (int i = 0; i < NUM_FADE_VIEWPORTS; i++) {
			if (m_abFading[i]) m_afAlpha[i] = m_afTarget[i];
			m_abFading[i] = TFALSE;
		}
	}

	void SetTickEntitiesWhilePaused(TBOOL a_bTick) override { m_bTickEntities = a_bTick; }
	TBOOL GetTickEntitiesWhilePaused() override { return m_bTickEntities; }

	void Tick(SYSTEM a_eSystem, TFLOAT) override { Note(SystemName(a_eSystem)); }
	TBOOL CheckInGameControllers(TFLOAT) override { return m_bControllersPresent; }
	TBOOL GetLevelFact(LEVELFACT a_eFact) override
	{
		auto it = m_mapLevelFacts.find(a_eFact);
		return it != m_mapLevelFacts.end() ? it->second : AGameStateServices::GetLevelFact(a_eFact);
	}
	TBOOL GetUIFact(UIFACT a_eFact) override
	{
		auto it = m_mapUIFacts.find(a_eFact);
		return it != m_mapUIFacts.end() ? it->second : AGameStateServices::GetUIFact(a_eFact);
	}
	TBOOL IsStreamingIdle() override { return m_bStreamingIdle; }
	TINT GetSoundLoaderState() override { return m_iSoundLoaderState; }
	TBOOL IsSkipPressed() override { return m_bSkipPressed; }
	TBOOL IsCameraSequencePlaying() override { return m_bCameraSequencePlaying; }
	void StopCameraSequence() override
	{
		Note("stopsequence");
		m_bCameraSequencePlaying = TFALSE;
	}

	TXUIScene* CreateScene(const TCHAR* a_szResource, const TWCHAR*) override
	{
		Note(std::string("create ") + a_szResource);
		m_vecScenes.push_back(a_szResource);
		return SceneAt(m_vecScenes.size() - 1);
	}
	void PushScene(TXUIScene* a_pScene) override { Note("push " + NameOf(a_pScene)); }
	void PopScene(TXUIScene* a_pScene) override { Note("pop " + NameOf(a_pScene)); }
	void DestroyAllScenes() override { Note("destroyallscenes"); }
	TXUIScene* GetActiveScene() override { return m_pActiveScene; }
	void SetActiveScene(TXUIScene* a_pScene) override { m_pActiveScene = a_pScene; }
	void SetSceneVisible(TXUIScene* a_pScene, TBOOL a_bVisible) override
	{
		Note((a_bVisible ? "show " : "hide ") + NameOf(a_pScene));
	}
	std::string NameOf(TXUIScene* a_pScene) const
	{
		for (size_t i = 0; i < m_vecScenes.size(); i++)
			if (SceneAt(i) == a_pScene) return m_vecScenes[i];
		return "none";
	}
	TXUIScene* SceneAt(size_t a_uiIndex) const
	{
		return reinterpret_cast<TXUIScene*>(const_cast<char*>(m_acSceneTokens) + a_uiIndex % sizeof(m_acSceneTokens));
	}

	void GoTo(ROUTE a_eRoute) override
	{
		static const char* const s_aszRoutes[] = {"goto mainmenu", "goto levelselection", "goto bossend"};
		Note(s_aszRoutes[a_eRoute]);
	}
	void LoadLevelByName(const TCHAR* a_szName, const TWCHAR*) override { Note(std::string("load ") + a_szName); }
	void EndLevel() override { Note("endlevel"); }
	void SetBatchDeferral(TBOOL a_bDefer, TINT) override { Note(a_bDefer ? "defer on" : "defer off"); }
	void SetPositionalSoundsPaused(TBOOL) override { Note("pausepositional"); }
	void OpenEndMenu(const TCHAR* a_szScene) override { Note(std::string("endmenu ") + a_szScene); }
	void OpenPauseMenu(const TCHAR* a_szScene, const TCHAR* a_szFrom, const TCHAR*) override
	{
		Note(std::string("pausemenu ") + a_szScene + " " + a_szFrom);
	}
	TBOOL IsNormalPauseAnimation() override { return m_bNormalPauseAnimation; }

	void StartSaveLoad() override { Note("saveload"); }
	TINT GetSaveLoadResult() override { return m_iSaveLoadResult; }
	TUINT8* GetSaveBuffer() override { return m_vecSaveBuffer.empty() ? TNULL : m_vecSaveBuffer.data(); }
	TBOOL IsSaveSlotUsed(TINT a_iSlot) override { return m_abSlotUsed[a_iSlot]; }
	void ClearProfileInUse(TINT a_iSlot) override { Note("clearprofile " + std::to_string(a_iSlot)); }
	void ApplyOptions() override { Note("applyoptions"); }

	// The trace since the last call.
	Trace Take()
	{
		Trace oTrace;
		oTrace.swap(m_vecTrace);
		return oTrace;
	}
	void Note(const std::string& a_strEvent) { m_vecTrace.push_back(a_strEvent); }

	Trace m_vecTrace;
	std::map<LEVELFACT, TBOOL> m_mapLevelFacts;
	std::map<UIFACT, TBOOL> m_mapUIFacts;
	TBOOL m_bControllersPresent = TTRUE;
	TBOOL m_bStreamingIdle = TTRUE;
	TBOOL m_bTickEntities = TTRUE;
	TINT m_iSoundLoaderState = 5;
	TBOOL m_bSkipPressed = TFALSE;
	TBOOL m_bCameraSequencePlaying = TTRUE;
	TBOOL m_bNormalPauseAnimation = TTRUE;
	TINT m_iSaveLoadResult = 0;
	std::vector<TUINT8> m_vecSaveBuffer;
	TBOOL m_abSlotUsed[4] = {TFALSE, TFALSE, TFALSE, TFALSE};
	TXUIScene* m_pActiveScene = TNULL;
	std::vector<std::string> m_vecScenes;
	TFLOAT m_afAlpha[NUM_FADE_VIEWPORTS] = {};
	TFLOAT m_afTarget[NUM_FADE_VIEWPORTS] = {};
	TBOOL m_abFading[NUM_FADE_VIEWPORTS] = {};
	TBOOL m_abVisible[NUM_FADE_VIEWPORTS] = {};

private:
	void StartFade(TFLOAT a_fDuration, TINT a_iViewport, TFLOAT a_fTarget, const char* a_szName)
	{
		char szEvent[64];
		snprintf(szEvent, sizeof(szEvent), "%s %.1f", a_szName, double(a_fDuration));
		Note(szEvent);
		m_afTarget[a_iViewport] = a_fTarget;
		m_abFading[a_iViewport] = TTRUE;
	}

	AGameStateServices* m_pPrevious;
	char m_acSceneTokens[64] = {};
};

// Movies play until EndMovie; names in a_setMissing do not open.
class FakeMoviePlayer : public AMoviePlayer
{
public:
	explicit FakeMoviePlayer(FakeServices* a_pServices) : m_pServices(a_pServices) {}

	TBOOL PlayMovie(const TCHAR* a_szName, TINT a_iTrack, TUINT32) override
	{
		m_pServices->Note(std::string("play ") + a_szName + " " + std::to_string(a_iTrack));
		m_bPlaying = a_szName != TNULL && m_strMissing != a_szName;
		m_bPaused = TFALSE;
		return m_bPlaying;
	}
	void StopMovie() override
	{
		m_pServices->Note("stopmovie");
		m_bPlaying = TFALSE;
	}
	void PauseMovie(TBOOL a_bPause) override { m_bPaused = a_bPause; }
	TBOOL IsMoviePlaying() override { return m_bPlaying; }
	TBOOL IsMoviePaused() override { return m_bPaused; }
	void EndMovie() { m_bPlaying = TFALSE; }

	std::string m_strMissing;
	TBOOL m_bPlaying = TFALSE;
	TBOOL m_bPaused = TFALSE;

private:
	FakeServices* m_pServices;
};

// A state controller with its base state, torn down in order.
class ControllerScope
{
public:
	ControllerScope() : m_pController(new AGameStateController(&m_oApplication)) { m_pController->Create(); }
	~ControllerScope()
	{
		m_pController->ResetToBase();
		m_pController->Destroy();
		delete m_pController;
	}
	AGameStateController* operator->() const { return m_pController; }
	AGameStateController& Get() const { return *m_pController; }

private:
	Varen::TApplication m_oApplication;
	AGameStateController* m_pController;
};

} // namespace VarenTest
