#pragma once
// What the scripted props (doors, switches, FX props, the sky switch) ask of the subsystems built
// after them: the game status and its level data, the player manager's cameras, the user
// interface's scenes and HUD, the music's sector steps and the challenge manager. One instance is
// installed at a time (tests install a recording one); the default answers as a single-player
// program without those subsystems: no camera sequence runs, no HUD scene is up, the level has no
// sectors, and every call does nothing. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Sound/ASoundInterface.h"

class ABaseEntity;
class APropDoor;

class AScriptPropNeighbours
{
public:
	static constexpr TINT NUM_SECTORS = 10;

	AScriptPropNeighbours() = default;
	virtual ~AScriptPropNeighbours() = default;

	AScriptPropNeighbours(const AScriptPropNeighbours&) = delete;
	AScriptPropNeighbours& operator=(const AScriptPropNeighbours&) = delete;

	// The installed instance, or the default one.
	static AScriptPropNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AScriptPropNeighbours* Install(AScriptPropNeighbours* a_pNeighbours);

	// Not built yet: AGameStatus: the level-start door and the sprint gate.
	virtual void SetLevelStartGate(APropDoor*) {}
	virtual APropDoor* GetSprintGate() { return TNULL; }
	virtual void SetSprintGate(APropDoor*) {}
	// Not built yet: AGameStatus::GetPointDataFunction's first point of type 14: its rotation and
	// its pair of fractions of the intro's blend window; false when the level has none.
	virtual TBOOL GetLevelStartPoint(Varen::TMatrix44& /*a_rRotation*/, TFLOAT& /*a_rfStart*/, TFLOAT& /*a_rfEnd*/)
	{
		return TFALSE;
	}

	// Not built yet: APlayerManager: a player's key-frame camera shot, whether the player is in a
	// camera sequence, its camera mode (1 follow, 4 key-frame, 5 the shot on screen) and pending
	// mode (-1 none).
	virtual void PlayKeyFrameCamera(TINT /*a_iPlayer*/, TINT /*a_iShot*/) {}
	virtual TBOOL IsInCameraSequence(TINT /*a_iPlayer*/) { return TFALSE; }
	virtual TINT GetCameraMode(TINT /*a_iPlayer*/) { return 1; }
	virtual TINT GetPendingCameraMode(TINT /*a_iPlayer*/) { return -1; }
	// Not built yet: the scripted-camera queue of player 0 (QueueSSCamera, IsSSCameraQueued) and
	// whether player 0 plays a shot with the shot's phase (5: on screen).
	virtual void QueueSSCamera(TINT /*a_iShot*/) {}
	virtual TBOOL IsSSCameraQueued(TINT /*a_iShot*/) { return TFALSE; }
	virtual TBOOL IsPlayingCameraShot(TINT /*a_iShot*/) { return TFALSE; }
	virtual TINT GetCameraShotPhase() { return 0; }

	// Not built yet: TXUI: the active scene is the in-game HUD (APlomHud), or the letterbox HUD
	// (APlomLetterBoxHud), with no scene transition to or back from and no control press pending.
	virtual TBOOL IsHudIdle() { return TFALSE; }
	virtual TBOOL IsLetterBoxHudIdle() { return TFALSE; }
	// Not built yet: no scene transition and no control press pending.
	virtual TBOOL IsUIIdle() { return TTRUE; }
	// Not built yet: APlomHud::QueueSwitchBanner, APlomLetterBoxHud::DisplaySwitchHint, the HUD's
	// sector element (reset, or marked complete), and scene 0 of "challengeend.xur"
	// (APlomChallengeEndHud) given the next sector target and pushed.
	virtual void QueueSwitchBanner() {}
	virtual void DisplaySwitchHint() {}
	virtual void ResetSectorHud() {}
	virtual void CompleteSectorHud() {}
	virtual void PushChallengeEndHud(TINT /*a_iNextTarget*/) {}

	// Not built yet: AGameStatus: sprint level, the level's sector score and percentage tables
	// (NUM_SECTORS entries each), player 0's points and paint percentage (-1 when the level mode
	// counts neither), the level data's pause and all-sectors-open flags, its sector-switch count,
	// the next sector target, and floating or HUD-line messages (AGameStatus::ShowHudMessage).
	virtual TBOOL IsSprintLevel() { return TFALSE; }
	virtual TINT GetSectorScore(TINT /*a_iSector*/) { return 0; }
	virtual TINT GetSectorPercentage(TINT /*a_iSector*/) { return 0; }
	virtual TINT GetPoints(TINT /*a_iPlayer*/) { return 0; }
	// Player 0's two paint counters and the level's two totals.
	virtual void GetPaintCounts(TINT& a_riPainted, TINT& a_riTotal) { a_riPainted = a_riTotal = 0; }
	virtual TBOOL IsLevelPaused() { return TFALSE; }
	virtual TBOOL AreAllSectorsOpen() { return TFALSE; }
	virtual void AddSectorSwitch() {}
	virtual void SetNextSector(TINT /*a_iTarget*/, TINT /*a_iSector*/) {}
	virtual TINT GetNextSectorTarget() { return 0; }
	virtual void ShowHudMessage(const TWCHAR* /*a_szText*/, TINT /*a_iType*/, const Varen::TVector4* /*a_pvPosition*/,
	                            TINT /*a_iPlayer*/) {}
	// Not built yet: APointDataFunction::SetPointsEnabled for the level's current sector tag.
	virtual void EnableCurrentSectorPoints() {}
	// Not built yet: player 0's hero: in STATE_ROLL; bit 28 of its flag word set.
	virtual TBOOL IsHeroRolling() { return TTRUE; }
	virtual void SetHeroSectorFlag() {}
	// Not built yet: APlayerManager: a hero's player index (-1 for none).
	virtual TINT GetPlayerIndex(ABaseEntity*) { return -1; }

	// Not built yet: AMusicManager::OnSectorSwitch.
	virtual void OnSectorSwitch() {}
	// Not built yet: AChallengeManager: its progress count, whether it is ending a challenge, and
	// whether a current challenge with linked challenges runs.
	virtual TINT GetChallengeProgress() { return 0; }
	virtual TBOOL IsChallengeEnding() { return TFALSE; }
	virtual TBOOL HasLinkedChallengeRunning() { return TFALSE; }

	// Not built yet: the sound event's primary parameter (Event::getParameterByIndex -1) given a
	// velocity (EventParameter::setVelocity): the pressure switch's ticking speeds up with it.
	virtual void SetEventVelocity(ASoundEvent /*a_oEvent*/, TFLOAT /*a_fVelocity*/) {}

	// Not built yet: T2Locale's string of an id (null when none).
	virtual const TWCHAR* GetLocaleString(TINT /*a_iId*/) { return TNULL; }

private:
	static AScriptPropNeighbours* ms_pInstalled;
};
