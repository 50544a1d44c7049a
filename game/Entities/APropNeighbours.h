#pragma once
// What the level-scripting props and triggers (trigger volumes, time bonuses, doors, switches,
// FX props, the sky switch, help, HUD-message and level flow triggers) ask of the subsystems built
// after them: the game status with its level data and clock, the player manager's cameras, the
// user interface's scenes, HUD and help boxes, the music, the challenge manager and the options.
// One instance is installed at a time (tests install a recording one); the default answers as a
// single-player program without those subsystems: no clock, challenge or camera sequence runs, no
// HUD or help scene is up, the level has no sectors, every count is 0 and every call does
// nothing. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Sound/ASoundInterface.h"

class ABaseEntity;
class APlomEntity;
class APlomHelpHud;
class APropGrassBomb;
class APropDoor;
class APropTriggerHelp;
namespace Varen {
class TXUIScene;
}

class APropNeighbours
{
public:
	static constexpr TINT NUM_SECTORS = 10;

	// The help scenes that CreateHelpScene makes, by the class scene 0 of their resource must
	// have.
	enum HELPSCENE : TINT
	{
		HELPSCENE_Speech,     // APlomHelpScene of "helphud.xur"
		HELPSCENE_FullScreen, // APlomHelpFullScreen of "<topic>.xur"
	};

	APropNeighbours() = default;
	virtual ~APropNeighbours() = default;

	APropNeighbours(const APropNeighbours&) = delete;
	APropNeighbours& operator=(const APropNeighbours&) = delete;

	// The installed instance, or the default one.
	static APropNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APropNeighbours* Install(APropNeighbours* a_pNeighbours);

	// --- Game status and level data ---
	// AGameStatus::GetLevelTimeLeft and SetLevelTimeLeft, in seconds (0 for a level without a
	// running clock or a game status).
	virtual TFLOAT GetLevelTimeLeft();
	virtual void SetLevelTimeLeft(TFLOAT a_fSeconds);
	// AGameStatus: the level-start gate and the level-end (sprint) gate.
	virtual void SetLevelStartGate(APropDoor* a_pDoor);
	virtual APropDoor* GetSprintGate();
	virtual void SetSprintGate(APropDoor* a_pDoor);
	// The level's point data's first point of type 14 (the gate camera): its rotation and its
	// pair of fractions of the intro's blend window; false when the level has none.
	virtual TBOOL GetLevelStartPoint(Varen::TMatrix44& a_rRotation, TFLOAT& a_rfStart, TFLOAT& a_rfEnd);
	// AGameStatus: sprint level (the level properties' flag), the story level's index (-1 for
	// none), and the level timer's pause flag.
	virtual TBOOL IsSprintLevel();
	virtual TINT GetStoryLevelIndex();
	virtual TBOOL IsLevelPaused();
	virtual void SetLevelPaused(TBOOL a_bPaused);
	// A player's points in the level data (0 without a game status).
	virtual TINT GetPoints(TINT a_iPlayer);
	// AGameStatus (0 or nothing without one): the level's sector score and percentage tables
	// (NUM_SECTORS entries each), the level data's all-sectors-open flag, its sector-switch count,
	// the next sector target, and floating or HUD-line messages (AGameStatus::ShowHudMessage).
	virtual TINT GetSectorScore(TINT a_iSector);
	virtual TINT GetSectorPercentage(TINT a_iSector);
	// Player 0's two paint counters and the level's two totals.
	virtual void GetPaintCounts(TINT& a_riPainted, TINT& a_riTotal);
	virtual TBOOL AreAllSectorsOpen();
	virtual void AddSectorSwitch();
	virtual void SetNextSector(TINT a_iTarget, TINT a_iSector);
	virtual TINT GetNextSectorTarget();
	virtual void ShowHudMessage(const TWCHAR* a_szText, TINT a_iType, const Varen::TVector4* a_pvPosition,
	                            TINT a_iPlayer);
	// The point data's respawn points tagged with the level's current sector switched on.
	virtual void EnableCurrentSectorPoints();
	// The level data's counted help points: the level's total (level count 5) and player 0's
	// found count; nothing and 0 without the game status.
	virtual void AddHelpPointToTotal();
	virtual void AddHelpPointFound();
	virtual TINT GetHelpPointsTotal();
	virtual TINT GetHelpPointsFound();
	// AGameStatus::OnLevelComplete.
	virtual void OnLevelComplete();

	// --- Players, heroes and cameras ---
	// APlayerManager's cameras (without the manager nothing plays and every player follows): a
	// player's key-frame camera shot, whether the player is in a camera sequence
	// (PlomData::IsInCameraSequence), its camera mode (1 follow, 4 key-frame) and pending mode
	// (-1 none).
	virtual void PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot);
	virtual TBOOL IsInCameraSequence(TINT a_iPlayer);
	virtual TINT GetCameraMode(TINT a_iPlayer);
	virtual TINT GetPendingCameraMode(TINT a_iPlayer);
	// The shot queue of player 0 (APlayerManager::QueueSSCamera, IsSSCameraQueued), and whether
	// player 0's key-frame camera plays the shot, with its transition state (5: on screen).
	virtual void QueueSSCamera(TINT a_iShot);
	virtual TBOOL IsSSCameraQueued(TINT a_iShot);
	virtual TBOOL IsPlayingCameraShot(TINT a_iShot);
	virtual TINT GetCameraShotPhase();
	// APlayerManager::GetPlayerPlom (null for none) and a hero's player index (-1 for none).
	virtual APlomEntity* GetPlayerHero(TINT a_iPlayer);
	virtual TINT GetPlayerIndex(ABaseEntity* a_pEntity);
	// The player record's hold flag (APlayerManager::GetRegionFlag); false without the manager.
	virtual TBOOL IsPlayerHeld(TINT a_iPlayer);
	// Whether player 0's hero is in STATE_ROLL (false without one); a sector switch's mark on its
	// flag word, which the hero keeps for itself.
	static constexpr TUINT32 HEROFLAG_SectorSwitch = 0x10000000;
	virtual TBOOL IsHeroRolling();
	virtual void SetHeroSectorFlag();
	// The entity of the hero's current Z-jump target (APlomZJumpComponent::GetCurrentTarget); null
	// for none or a target that is no entity.
	virtual ABaseEntity* GetZJumpTarget(APlomEntity* a_pHero);
	// Whether the hero's level-exit animation still runs (APlomAnimationComponent); false without
	// the component.
	virtual TBOOL IsHeroExitAnimationRunning(APlomEntity* a_pHero);
	// Whether the hero's wind-cannon entry animation still runs; false without the component.
	virtual TBOOL IsHeroCannonEntryRunning(APlomEntity* a_pHero);
	// The translation of GetCurrentCameraTransform; false without a camera.
	TBOOL GetCurrentCameraPosition(Varen::TVector4& a_rvOut);

	// --- User interface ---
	// A TransTo or TransBackFrom scene is set or a control press is pending (the game states'
	// services); the active scene is the in-game root (APlomInGame).
	virtual TBOOL IsUIChanging();
	virtual TBOOL IsInGameRootActive();
	// The active scene is the in-game HUD, with no scene transition to or back from and no
	// control press pending.
	virtual TBOOL IsHudIdle();
	// The same for the letterbox HUD (APlomLetterBoxHud).
	virtual TBOOL IsLetterBoxHudIdle();
	// The main HUD's switch banner.
	virtual void QueueSwitchBanner();
	// The letterbox HUD's switch hint (APlomLetterBoxHud::DisplaySwitchHint); nothing without the
	// letterbox.
	virtual void DisplaySwitchHint();
	// The level's goal HUD: frozen while an opened gate that another follows shows (reset), or
	// marked at its last gate (complete); nothing without it.
	virtual void ResetSectorHud();
	virtual void CompleteSectorHud();
	// Scene 0 of "challengeend.xur" given the next sector target and pushed; nothing without it.
	virtual void PushChallengeEndHud(TINT a_iNextTarget);
	// Scene 0 of "letterbox.xur" pushed from the current scene; nothing without it.
	virtual void PushLetterBox();
	// Scene 0 of the resource (TXUI::FindResource, TXUI::CreateSceneByIndex); null when the
	// resource or the scene is missing.
	// A full-screen help scene must be an APlomHelpFullScreen and a speech scene an
	// APlomHelpScene; another class is reported and deleted (null).
	virtual Varen::TXUIScene* CreateHelpScene(const TCHAR* a_szResource, HELPSCENE a_eKind);
	// TXUI::PushScene (a null a_pFrom: the current scene); nothing for a null scene.
	virtual void PushScene(Varen::TXUIScene* a_pFrom, Varen::TXUIScene* a_pScene);
	// APlomHelpScene::SetText (the text replaces the message id's when not null), SetSpeaker and
	// ShowCountPage (found, total); nothing for another scene.
	virtual void SetHelpText(Varen::TXUIScene* a_pScene, TINT a_iMessageID, const TWCHAR* a_wszText);
	virtual void SetHelpSpeaker(Varen::TXUIScene* a_pScene, TINT a_iSpeaker);
	virtual void ShowHelpCountPage(Varen::TXUIScene* a_pScene, TINT a_iFound, TINT a_iTotal);
	// SetHelpProp of a full-screen or speech scene.
	virtual void SetSceneHelpTrigger(Varen::TXUIScene* a_pScene, APropTriggerHelp* a_pTrigger);
	// APlomHelpFullScreen::SetTopic and SetTitle; nothing for another scene.
	virtual void SetFullscreenTopic(Varen::TXUIScene* a_pScene, TINT a_iTopic);
	virtual void SetFullscreenTitle(Varen::TXUIScene* a_pScene, const TWCHAR* a_wszTitle);
	// APlomHelpHud::ShowHelp (message id, seconds, speaker, text) and Hide; nothing for null.
	virtual void ShowHelpBox(APlomHelpHud* a_pBox, TINT a_iMessageID, TFLOAT a_fTime, TINT a_iSpeaker,
	                         const TWCHAR* a_wszText);
	virtual void HideHelpBox(APlomHelpHud* a_pBox);
	// The options' hints flag, which allows the help scene and boxes outside the in-game root
	// scene; false without options.
	virtual TBOOL IsHelpAllowedAnywhere();

	// --- Challenges ---
	// AChallengeManager::QuitChallenge, which ends the running challenge when it allows it (or
	// always when forced).
	virtual void QuitChallenge(TBOOL a_bForce);
	// AChallengeManager::GetCurrentChallenge with AChallenge::GetTimeLeft (0 without a running
	// challenge) and AChallenge::AddTime.
	virtual TFLOAT GetChallengeTimeLeft();
	virtual void AddChallengeTime(TINT a_iSeconds);
	// AChallengeManager: its progress count, whether it is ending a challenge, whether a current
	// challenge with linked challenges runs, and its briefing flag; 0 and false without it.
	virtual TINT GetChallengeProgress();
	virtual TBOOL IsChallengeEnding();
	virtual TBOOL HasLinkedChallengeRunning();
	virtual TBOOL IsChallengeBriefingUp();

	// --- Music, sound and strings ---
	// AMusicManager::DropProgressToFirstMarker and PlayLevelComplete; nothing without the music.
	virtual void OnSectorSwitch();
	virtual void PlayLevelCompleteMusic();
	// The velocity of the event's primary parameter (EventParameter::setVelocity), in its units a
	// second; nothing for a null or stale event or one without parameters.
	virtual void SetEventVelocity(ASoundEvent a_oEvent, TFLOAT a_fVelocity);
	// T2Locale's string of an id (null without a locale, empty for an unknown id).
	virtual const TWCHAR* GetLocaleString(TINT a_iId);

	// APositionalSoundManager::AddEntitySound and RemoveSound of a sound that follows an entity (a
	// hazard's loop, a grass bomb's hum).
	virtual void StartEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound);
	virtual void StopEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound);
	// APositionalSoundManager::AddEntitySound with its answer (false: no loop was started), and
	// SetSoundEmitterDisabled of one of the level's emitters (an index at or beyond the level's
	// emitter count is ignored).
	virtual TBOOL AddEntitySound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound);
	virtual void SetEmitterEnabled(TUINT32 a_uiEmitter, TBOOL a_bEnabled);

	// ---- Hazards ----
	// ASoundInterface::PlayEvent3D of a hazard's switching sound at its position, a miss reported
	// in the requester's name.
	void PlayHazardSound(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                     const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayHazardSoundFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlayHazardSoundFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);
	// The hazards' random numbers: an integer in [0, a_iUpper) (0 for an upper bound of 0 or
	// less) and a float in [a_fMin, a_fMax).
	virtual TINT HazardRandomInt(TINT a_iUpper);
	virtual TFLOAT HazardRandomFloat(TFLOAT a_fMin, TFLOAT a_fMax);
	// TRenderDX11::SetPixelShaderConstants of one register; nothing without a renderer.
	virtual void SetPixelShaderConstant(TINT a_iRegister, const Varen::TVector4& a_rvValue);
	// ---- End of hazards ----
	// ---- Grass bombs ----
	// AGameStatus::LevelData, when the game status exists: the level's grass-bomb count (level
	// count 4) and a player's count of bombs set off.
	virtual void AddLevelGrassBomb();
	virtual void OnGrassBombUsed(TINT a_iPlayer);
	// The game status's end-sequence flag: while it is set the in-game state ends the boss level.
	virtual void SetBossLevelComplete(TBOOL a_bComplete);
	// APlayerManager's shot holds (a_iDelta holds added, or removed when negative), the player
	// record's in-sequence flag and APlayerManager::GetCurrentPlayerPlom.
	virtual void ChangeSSCameraDelay(TINT a_iDelta);
	virtual void SetPlayerInSequence(TINT a_iPlayer, TBOOL a_bInSequence);
	virtual APlomEntity* GetCurrentPlayerHero();
	// AGameStatus's boss-completion grass bomb (null for none, or without a game status).
	virtual APropGrassBomb* GetBossGrassBomb();
	virtual void SetBossGrassBomb(APropGrassBomb* a_pBomb);
	// Whether the hero's body is in the physics simulation; false without a body.
	virtual TBOOL IsHeroBodyInSimulation(APlomEntity* a_pHero);
	// The active scene popped when it is the letterbox (id "LetterBox").
	virtual void PopLetterBox();
	// The letterbox HUD's grass-bomb hint (APlomLetterBoxHud::DisplayGrassBombHint); nothing
	// without the letterbox.
	virtual void DisplayGrassBombHint();
	// ACameraManager's current camera: its transform; false without one.
	virtual TBOOL GetCurrentCameraTransform(Varen::TMatrix44& a_rOut);
	// ANedCameraFunction's forced fixed-camera region; a negative id releases it.
	virtual void SetForcedCameraRegion(TINT a_iRegion);
	// AGameStateController's fade of viewport 0: whether it fades in; a fade out to white over
	// a_fSeconds, from alpha 0, drawn beneath the user interface.
	virtual TBOOL IsViewportFadingIn();
	virtual void FadeToWhite(TFLOAT a_fSeconds);
	// AMusicManager's mix snapshot of a name, and its end; nothing without the music.
	virtual void SetMusicSnapshot(const TCHAR* a_szName);
	virtual void EndMusicSnapshot();
	// ---- End of the grass bombs ----
	// ---- Water and hydrants ----
	// Whether a sphere lies in the view of an active viewport (AXYZViewportManager::IsSphereVisible);
	// false without the renderer's viewports.
	virtual TBOOL IsSphereVisible(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius);
	// ACameraManager's count of active cameras (0 without the manager).
	virtual TINT GetNumActiveCameras();
	// ---- End of water and hydrants ----

private:
	static APropNeighbours* ms_pInstalled;
};
