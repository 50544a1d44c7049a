#pragma once
// The state in which a level is played. Its update ticks the level's systems in a fixed
// order, holds the level while an in-game menu pauses it, runs the end-of-level countdown,
// opens the pause and end menus and leaves for the front end, the boss ending or another
// level. Level start, restart and teardown (OnInsertion, RestartLevel, OnRemoval) are in
// AInGameState_Level.cpp.

#include "engine/Core/TTypes.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AHeroDevKeysLine.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AInGameStateHelper.h"

namespace Varen {
class TVRB;
class TVector3;
} // namespace Varen

class APlomControllerPopup;
class APlomHud;
class APropTriggerHelp;

class AInGameState : public AGameState
{
	TDECLARE_CLASS(AInGameState, AGameState)

public:
	// Seconds.
	static constexpr TFLOAT START_DELAY = 0.2f;
	static constexpr TFLOAT START_FADE_IN = 1.0f;
	static constexpr TFLOAT END_COUNTDOWN = 2.0f;
	static constexpr TFLOAT END_COUNTDOWN_MULTIPLAYER = 3.5f;
	static constexpr TFLOAT END_FADE_OUT = 0.5f;
	static constexpr TFLOAT COUNTDOWN_OFF = -1.0f;
	// Viewport-0 alpha at or above which the end of the start delay resumes the audio.
	static constexpr TFLOAT RESUME_AUDIO_ALPHA = 0.98f;
	// Characters of a help topic, terminator included.
	static constexpr TINT HELP_TOPIC_SIZE = 256;
	// Bodies handed to the physics per frame while its batches are deferred.
	static constexpr TINT PHYSICS_FLUSH_LIMIT = 10;

	AInGameState();
	~AInGameState() override;

	void OnRender() override;
	TBOOL CanUpdateWhilePaused() override;
	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;
	// The level's opening fade-in on viewport 0 starts the split HUD's countdown, once per start.
	void OnFadeComplete(TINT a_iViewport, TBOOL a_bFadedIn) override;
	TBOOL Reserved14() override { return TTRUE; }
	TBOOL Reserved15() override { return TTRUE; }

	// Puts the level back to its start without loading it again.
	void RestartLevel();

	TBOOL IsPaused() const { return m_bPaused; }
	void SetPaused(TBOOL a_bPaused) { m_bPaused = a_bPaused; }
	void RequestExit() { m_bExitRequested = TTRUE; }
	// Leaves for the front end with the level selection in front of the main menu.
	void RequestExitToFrontEnd()
	{
		m_bExitRequested = TTRUE;
		m_bReturnToLevelSelection = TTRUE;
	}
	TBOOL IsExitRequested() const { return m_bExitRequested; }
	// a_iStringId: localised display name, -1 for none. The name is kept, not copied.
	void SetNextLevel(const TCHAR* a_szName, TINT a_iStringId, TINT a_iLevelIndex);
	void RequestNextLevel() { m_bNextLevelRequested = TTRUE; }
	const TCHAR* GetNextLevelName() const { return m_szNextLevelName; }
	TINT GetNextLevelIndex() const { return m_iNextLevelIndex; }
	TBOOL IsNextLevelRequested() const { return m_bNextLevelRequested; }
	const TWCHAR* GetNextLevelDisplayName() const { return m_wszNextLevelDisplayName; }
	// A second topic queued before the first was started is reported and refused. The topic
	// names the container's file, which streams once a HUD or the in-game root is showing.
	void QueueFullscreenHelp(Varen::TVRB* a_pVRB, const TCHAR* a_szTopic, APropTriggerHelp* a_pProp);
	const TCHAR* GetQueuedHelpTopic() const { return m_szHelpTopic; }
	// A streamed help container waits to be opened.
	static TBOOL IsFullscreenHelpLoaded() { return ms_bHelpLoaded; }

	// Level start and restart: wait START_DELAY, then fade in.
	void BeginStartDelay();
	// With one player whose start is a camera sequence the level starts without the delay.
	static TBOOL HasStartDelay();
	// Physics changes of the level are handed to the kit PHYSICS_FLUSH_LIMIT at a time while on;
	// switching it off hands over every queued one at once.
	static void SetPhysicsBatchDeferral(TBOOL a_bOn);
	// The start delay still runs: the level's fade-in has not begun.
	TBOOL IsLevelStartPending() const { return m_bWaitingToStart; }
	// The HUD whose PlayReadySetGo the level's opening fade-in starts; the split HUDs set
	// themselves and clear themselves when they go.
	void SetHud(APlomHud* a_pHud) { m_pHud = a_pHud; }
	APlomHud* GetHud() const { return m_pHud; }
	void StopEndCountdown() { m_fEndCountdown = COUNTDOWN_OFF; }
	TFLOAT GetEndCountdown() const { return m_fEndCountdown; }
	void SetControllerPopup(APlomControllerPopup* a_pPopup) { m_pControllerPopup = a_pPopup; }
	AInGameStateHelper& GetPauseHelper() { return m_oPauseHelper; }

	// Answers 1 when the pause menu opened or an exit is requested.
	TINT UpdatePauseCheck(TFLOAT a_fDeltaTime);
	void ShowTimerAndResumeAudio();
	static void ResumeAudio();
	static void ResumeMusic();
	// The point around which the terrain streams.
	static void GetStreamingFocus(Varen::TVector3& a_rOut);

	// The current state when it is an in-game state, else null.
	static AInGameState* GetCurrent();

	// What the level timer of a sprint level is made from: the running challenge's data says
	// it is untimed, or the challenge's progress total scales the record's percentage.
	struct SprintChallenge
	{
		TBOOL m_bUntimed;
		TINT m_iProgressTotal;
	};
	// The level's timer in seconds (-1 for an untimed sprint); false when the level has none.
	// a_iLevelMode: -1, 0 and 3 take the record's first time limit, 2 the second.
	static TBOOL GetLevelTimer(const ALevelInformation::LevelProperties& a_rLevel, TINT a_iLevelMode,
	                           const SprintChallenge& a_rChallenge, TINT& a_riTimer);

private:
	// Each returns TTRUE when the update ends there with 0.
	TBOOL UpdateQuitAfterFade();
	TBOOL UpdateExit();
	void UpdateStartDelay(TFLOAT a_fDeltaTime);
	// The level's systems; TTRUE when the update ends with 0.
	TBOOL UpdateLevel(TFLOAT a_fDeltaTime);
	// The level over: TTRUE when the update ends with 0.
	TBOOL UpdateEndOfLevel(TFLOAT a_fDeltaTime);
	void UpdateFullscreenHelp();
	void StartFullscreenHelp();
	static void OpenFullscreenHelp();
	// The streaming's completion of a help container; the user value is the help prop.
	static void OnHelpLoaded(Varen::TVRB* a_pVRB, void* a_pUserData);
	static void ClearHelpHandOver();
	void ApplyLevelTimer();
	// A sprint level starts its nearest challenge (hiding the revolutionaries at level start).
	static void StartSprintChallenge(TBOOL a_bLevelStart);
	static void ReleaseChallenges();
	void ResetRespawnPoints();
	void TickWorld(TFLOAT a_fDeltaTime);

	TBOOL m_bExitDelayPassed;
	TBOOL m_bExitRequested;
	TBOOL m_bReturnToLevelSelection;
	TINT m_iPhase;
	AInGameStateHelper m_oPauseHelper;
	TBOOL m_bWaitingToStart;
	TFLOAT m_fStartTimer;
	TFLOAT m_fEndCountdown;
	TBOOL m_bPaused;
	const TCHAR* m_szNextLevelName;
	const TWCHAR* m_wszNextLevelDisplayName;
	TINT m_iNextLevelIndex;
	TBOOL m_bNextLevelRequested;
	TBOOL m_bQuitAfterFade;
	Varen::TVRB* m_pHelpVRB;
	TCHAR m_szHelpTopic[HELP_TOPIC_SIZE];
	APropTriggerHelp* m_pHelpProp;
	APlomControllerPopup* m_pControllerPopup;
	APlomHud* m_pHud;
	// Set by each start delay, taken by the first fade-in after it.
	TBOOL m_bReadySetGoPending;
	// The developer key mode's line about the heroes, once a second of play.
	AHeroDevKeysLine m_oHeroDevKeysLine;

	// The full-screen help hand-over between the streaming's completion and the opening.
	static TBOOL ms_bHelpLoaded;
	static TBOOL ms_bOpenHelpAtOnce;
	static APropTriggerHelp* ms_pWaitingHelpProp;
};
