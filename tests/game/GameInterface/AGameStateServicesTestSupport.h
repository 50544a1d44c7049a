#pragma once
// Fakes for the game-state tests: neighbour services that write each call into a trace and
// answer what the test sets, and a movie player whose movies play until the test ends them.
// Fades are the state controller's own; RunningFade reads them.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Varen/TApplication.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Movie/AMoviePlayer.h"

namespace VarenTest {

using Trace = std::vector<std::string>;

// The table is indexed by the enum value, so its entries must stay in the order of SYSTEM.
inline const char* SystemName(AGameStateServices::SYSTEM a_eSystem)
{
	static const char* const s_aszNames[] = {
	    "streamingsound", "cheats",      "buildings", "challenges", "gamestatus",     "positionalsound",
	    "physicssound",   "enemies",     "civs",      "stencilshadow",
	    "projectiles",    "pickups",     "gndmotors", "envfx",      "envparticles",
	    "shaderfx",       "uiinput",     "popup",     "subtitle",
	};
	return s_aszNames[a_eSystem];
}

class FakeServices : public AGameStateServices
{
public:
	// Installs itself and keeps what was installed before, which the destructor puts back. Nested
	// fakes must therefore end in the reverse order of their creation.
	FakeServices() { m_pPrevious = Install(this); }
	~FakeServices() override { Install(m_pPrevious); }

	void SetTickEntitiesWhilePaused(TBOOL a_bTick) override { m_bTickEntities = a_bTick; }
	TBOOL GetTickEntitiesWhilePaused() override { return m_bTickEntities; }

	void Tick(SYSTEM a_eSystem, TFLOAT) override { Note(SystemName(a_eSystem)); }
	TBOOL CheckInGameControllers(TFLOAT) override { return m_bControllersPresent; }
	TBOOL GetLevelFact(LEVELFACT a_eFact) override
	{
		// A fact the test has set wins, even when set to TFALSE; one it has not set gets the
		// default services' answer.
		auto it = m_mapLevelFacts.find(a_eFact);
		return it != m_mapLevelFacts.end() ? it->second : AGameStateServices::GetLevelFact(a_eFact);
	}
	TBOOL GetUIFact(UIFACT a_eFact) override
	{
		auto it = m_mapUIFacts.find(a_eFact);
		return it != m_mapUIFacts.end() ? it->second : AGameStateServices::GetUIFact(a_eFact);
	}
	TBOOL IsStreamingIdle() override { return m_bStreamingIdle; }
	TBOOL IsSkipPressed() override { return m_bSkipPressed; }
	TBOOL IsCameraSequencePlaying() override { return m_bCameraSequencePlaying; }
	void StopCameraSequence() override
	{
		Note("stopsequence");
		// The sequence counts as stopped at once, so a state that asks again right after the call
		// sees it ended.
		m_bCameraSequencePlaying = TFALSE;
	}

	// Records the resource name and returns a token for it. Later calls with that token are traced
	// under the name, as in "push " followed by the resource.
	Varen::TXUIScene* CreateSceneFor(const TCHAR* a_szResource, const TWCHAR*, const TCHAR*) override
	{
		Note(std::string("create ") + a_szResource);
		m_vecScenes.push_back(a_szResource);
		return SceneAt(m_vecScenes.size() - 1);
	}
	void PushScene(Varen::TXUIScene* a_pScene) override { Note("push " + NameOf(a_pScene)); }
	void PopScene(Varen::TXUIScene* a_pScene) override { Note("pop " + NameOf(a_pScene)); }
	void ShowSceneElement(Varen::TXUIScene* a_pScene, TINT a_iLoadOrderID) override
	{
		Note("showelement " + std::to_string(a_iLoadOrderID) + " " + NameOf(a_pScene));
	}
	void DestroyAllScenes() override { Note("destroyallscenes"); }
	Varen::TXUIScene* GetActiveScene() override { return m_pActiveScene; }
	SCENEKIND GetActiveSceneKind() override { return m_eSceneKind; }
	void SetActiveScene(Varen::TXUIScene* a_pScene) override { m_pActiveScene = a_pScene; }
	void SetSceneVisible(Varen::TXUIScene* a_pScene, TBOOL a_bVisible) override
	{
		Note((a_bVisible ? "show " : "hide ") + NameOf(a_pScene));
	}
	// The recorded scenes are tokens, never front ends.
	void SetFrontEndTrailsVisible(Varen::TXUIScene*, TBOOL) override {}
	void EnterFrontEndScene(Varen::TXUIScene*, Varen::TXUIScene*) override {}
	// Works as CreateSceneFor does, but with its own word in the trace, so a test can tell which
	// way a scene was made.
	Varen::TXUIScene* CreateDetachedSceneFor(const TCHAR* a_szResource, const TWCHAR*, const TCHAR*) override
	{
		Note(std::string("detached ") + a_szResource);
		m_vecScenes.push_back(a_szResource);
		return SceneAt(m_vecScenes.size() - 1);
	}
	Varen::TXUIScene* DetachPersistentScene(const TWCHAR*) override
	{
		Note("detach popup");
		return TNULL;
	}
	// Only calls that change something are noted.
	void AddChildScene(Varen::TXUIScene* a_pParent, Varen::TXUIScene* a_pScene) override
	{
		if (a_pParent != TNULL && a_pScene != TNULL) Note("child " + NameOf(a_pScene) + " of " + NameOf(a_pParent));
	}
	void PlaySceneFrames(Varen::TXUIScene* a_pScene, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override
	{
		std::string strRange;
		// Copies each 16-bit unit into a char, which keeps plain ASCII frame names intact.
		for (const TWCHAR* wsz : {a_wszFrom, a_wszTo}) strRange += " " + std::string(wsz, wsz + std::char_traits<char16_t>::length(wsz));
		Note("frames " + NameOf(a_pScene) + strRange);
	}
	void SetBackScene(Varen::TXUIScene* a_pScene, Varen::TXUIScene* a_pBackScene) override
	{
		if (a_pScene != TNULL) Note("back " + NameOf(a_pScene) + " to " + NameOf(a_pBackScene));
	}
	void SetSceneOptions(Varen::TXUIScene* a_pScene, TBOOL a_bPersistent, TINT a_iTransitionSuffix) override
	{
		// Not persistent with a suffix of -1 asks for no change, so it leaves no entry.
		if (a_pScene == TNULL || (!a_bPersistent && a_iTransitionSuffix == -1)) return;
		Note("options " + NameOf(a_pScene) + (a_bPersistent ? " persistent" : "") + " suffix " +
		     std::to_string(a_iTransitionSuffix));
	}
	void DestroyActiveScenes() override { Note("destroyactivescenes"); }
	void SetCanvasVisible(TBOOL a_bVisible) override { Note(a_bVisible ? "showcanvas" : "hidecanvas"); }
	// Turns a token back into its resource name; null and scenes not made here read as "none".
	std::string NameOf(Varen::TXUIScene* a_pScene) const
	{
		for (size_t i = 0; i < m_vecScenes.size(); i++)
			if (SceneAt(i) == a_pScene) return m_vecScenes[i];
		return "none";
	}
	// The token is an address inside a small array, used only for comparison and never to be
	// dereferenced. The first 64 scenes of a fake get different addresses; index 64 comes round to
	// that of index 0.
	Varen::TXUIScene* SceneAt(size_t a_uiIndex) const
	{
		return reinterpret_cast<Varen::TXUIScene*>(const_cast<char*>(m_acSceneTokens) + a_uiIndex % sizeof(m_acSceneTokens));
	}

	void GoTo(ROUTE a_eRoute) override
	{
		// Indexed by ROUTE, so the order of the texts must follow the enum.
		static const char* const s_aszRoutes[] = {"goto mainmenu", "goto levelselection", "goto bossend"};
		Note(s_aszRoutes[a_eRoute]);
	}
	TBOOL LoadLevelByName(const TCHAR* a_szName, const TWCHAR*) override
	{
		Note(std::string("load ") + a_szName);
		// The attempt is noted before this, so a refused load shows up in the trace as well.
		return m_strUnknownLevel != a_szName;
	}
	void EndLevel() override { Note("endlevel"); }
	void SetPositionalSoundsPaused(TBOOL) override { Note("pausepositional"); }


	// The trace since the last call.
	Trace Take()
	{
		Trace oTrace;
		// Swapping with an empty vector hands over the entries and clears the trace in one step.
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
	TBOOL m_bSkipPressed = TFALSE;
	TBOOL m_bCameraSequencePlaying = TTRUE;
	Varen::TXUIScene* m_pActiveScene = TNULL;
	SCENEKIND m_eSceneKind = SCENEKIND_NoUI;
	std::vector<std::string> m_vecScenes;
	// A level name the level table does not hold: its load is refused.
	std::string m_strUnknownLevel;

private:
	// Not owned; only kept to be installed again.
	AGameStateServices* m_pPrevious;
	char m_acSceneTokens[64] = {};
};

// Movies play until EndMovie; names in a_setMissing do not open.
class FakeMoviePlayer : public AMoviePlayer
{
public:
	// Keeps a plain pointer to the services, which must outlive the player.
	explicit FakeMoviePlayer(FakeServices* a_pServices) : m_pServices(a_pServices) {}

	TBOOL PlayMovie(const TCHAR* a_szName, TINT a_iTrack, TUINT32) override
	{
		m_pServices->Note(std::string("play ") + a_szName + " " + std::to_string(a_iTrack));
		m_bPlaying = a_szName != TNULL && m_strMissing != a_szName;
		// A new movie starts running even if the last one was paused.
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
	void Render(TFLOAT) override {}
	// Lets the movie run out by itself. Unlike StopMovie it leaves no entry, so the trace shows
	// whether a state stopped the movie.
	void EndMovie() { m_bPlaying = TFALSE; }

	std::string m_strMissing;
	TBOOL m_bPlaying = TFALSE;
	TBOOL m_bPaused = TFALSE;

private:
	FakeServices* m_pServices;
};

// "fadein 1.0", "fadeout 0.5" (direction and duration) while a fade runs on the viewport,
// else "none".
inline std::string RunningFade(const AGameStateController& a_rController, TINT a_iViewport = 0)
{
	if (!a_rController.IsFading(a_iViewport)) return "none";
	char szFade[32];
	// The duration is rounded to one decimal, so 0.5 and 0.52 give the same text.
	snprintf(szFade, sizeof(szFade), "%s %.1f", a_rController.IsFadingIn(a_iViewport) ? "fadein" : "fadeout",
	         double(a_rController.GetFadeViewport(a_iViewport).m_fDuration));
	return szFade;
}

// Runs every fade of the controller to its end.
inline void FinishFades(AGameStateController& a_rController)
{
	a_rController.UpdateFades(1000.0f);
}

// A state controller with its base state, torn down in order.
class ControllerScope
{
public:
	ControllerScope() : m_pController(new AGameStateController(&m_oApplication)) { m_pController->Create(); }
	~ControllerScope()
	{
		// Pushed states must be gone before Destroy, which reports any that are left, and the
		// controller must still exist to remove them.
		m_pController->ResetToBase();
		m_pController->Destroy();
		delete m_pController;
	}
	AGameStateController* operator->() const { return m_pController; }
	AGameStateController& Get() const { return *m_pController; }

private:
	// Declared before the pointer so that it is constructed when the controller receives its
	// address, and destroyed only after the destructor body has deleted the controller.
	Varen::TApplication m_oApplication;
	AGameStateController* m_pController;
};

} // namespace VarenTest
