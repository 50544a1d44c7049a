#pragma once
// What the prompt, overlay and cinematic HUD scenes ask of the rest of the game: hero 0 and the
// other heroes, the Z-jump component, the challenge offer, the wind cannon, the door, the level
// and game state, the pointer cursor and the vista sequence. One instance is installed at a
// time (tests install a recording one); the default answers from the player manager, the game
// status, the challenge manager, the in-game state and the GUI manager.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TXUIElement;
class TXUIScene;
}

class APlomEntity;
class APlomHelpHud;
class APlomMedalsHud;

class AOverlayHudNeighbours
{
public:
	AOverlayHudNeighbours() = default;
	virtual ~AOverlayHudNeighbours() = default;

	AOverlayHudNeighbours(const AOverlayHudNeighbours&) = delete;
	AOverlayHudNeighbours& operator=(const AOverlayHudNeighbours&) = delete;

	// The installed instance, or the default one.
	static AOverlayHudNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AOverlayHudNeighbours* Install(AOverlayHudNeighbours* a_pNeighbours);

	// --- Heroes ---
	// Active local players (1 without the player manager) and the hero of a player 0..3.
	virtual TINT GetNumPlayers();
	virtual APlomEntity* GetHero(TINT a_iPlayer);
	virtual TINT GetHeroState(APlomEntity* a_pHero);
	virtual TUINT32 GetHeroFlags(APlomEntity* a_pHero);
	virtual Varen::TVector4 GetHeroPosition(APlomEntity* a_pHero);
	// Paint colour index 0..16, 16 when inked.
	virtual TINT GetHeroColour(APlomEntity* a_pHero);
	// Percent of the shakes done in the shake states.
	virtual TINT GetShakeProgress(APlomEntity* a_pHero);
	virtual TINT GetLeechbotsAttached(APlomEntity* a_pHero);
	// AEnemyGrappler::GetShakeOffPercent: the grapplers' remaining strength.
	virtual TINT GetGrapplerShakeOffPercent(APlomEntity* a_pHero);
	virtual TBOOL IsVisionInputHeld(APlomEntity* a_pHero);
	virtual void ClearVisionFlag(APlomEntity* a_pHero);
	virtual void SuspendHeroPhysics(APlomEntity* a_pHero, TBOOL a_bSuspend);
	// The hero model fades toward a_fTarget (0 hidden, 1 shown) at a_fRate.
	virtual void FadeHeroModel(APlomEntity* a_pHero, TFLOAT a_fTarget, TFLOAT a_fRate);
	// A world point to GUI coordinates in the viewport of the hero's camera; false (the point
	// unchanged) without a camera or viewport.
	virtual TBOOL ProjectToHeroView(APlomEntity* a_pHero, Varen::TVector4& a_rvPoint);
	// The hero's follow camera leaves vision; false when its camera is no follow camera.
	virtual TBOOL SetCameraVisionExit(APlomEntity* a_pHero);

	// --- Z-jump component of a hero ---
	virtual TINT GetZJumpState(APlomEntity* a_pHero);
	virtual TBOOL HasZJumpTarget(APlomEntity* a_pHero);
	virtual TBOOL IsSwingTarget(APlomEntity* a_pHero);
	virtual TBOOL CanAttackTarget(APlomEntity* a_pHero);
	virtual TBOOL GetLockedTargetPosition(APlomEntity* a_pHero, Varen::TVector4& a_rvOut);
	virtual TBOOL GetZJumpPointInReach(APlomEntity* a_pHero, Varen::TVector4& a_rvOut);

	// --- Props and challenges ---
	// The pending challenge's position when the challenge manager can offer it.
	virtual TBOOL GetOfferedChallengePosition(Varen::TVector4& a_rvOut);
	// The target of the wind cannon the hero sits in; false when it sits in none.
	virtual TBOOL GetWindCannonTarget(APlomEntity* a_pHero, Varen::TVector4& a_rvOut);
	// The interaction type of the HUD-message trigger the hero stands in; -1 for none.
	virtual TINT GetHudMessageInteractionType(APlomEntity* a_pHero);
	// The game status's door prop: its position and prop state; false for none.
	virtual TBOOL GetDoor(Varen::TVector4& a_rvPosition, TINT& a_riState);
	// The interaction radius of the hero's common properties.
	virtual TFLOAT GetInteractionRadius();
	virtual void ClearHelpShown();
	virtual void SetLetterBoxHelpHud(APlomHelpHud* a_pHelpHud);

	// --- Level and game state ---
	virtual TBOOL IsSprintLevel();
	virtual TINT GetMultiPlayerGameType();
	virtual TBOOL IsInCameraSequence(TINT a_iPlayer);
	// The level data's sequence flag.
	virtual void SetLevelSequence(TBOOL a_bInSequence);
	virtual TBOOL IsLevelOver();
	virtual void SetMedalsHud(APlomMedalsHud* a_pHud);
	virtual APlomMedalsHud* GetMedalsHud();
	// The current game state is the in-game state; its paused flag.
	virtual TBOOL IsInGameState();
	virtual TBOOL IsGamePaused();
	virtual void SetGamePaused(TBOOL a_bPaused);
	virtual void BlockGameInput(TFLOAT a_fSeconds);
	// Keyboard and mouse are the active input device.
	virtual TBOOL IsKeyboardMouse();

	// The main HUD's control of a load-order id; null without the HUD or the control.
	virtual Varen::TXUIElement* GetMainHudControl(TINT a_iId);

	// --- Pointer cursor ---
	virtual void EnableCursors(TBOOL a_bEnable);
	// The cursor's vision look, tinted a_uiARGB when switched on.
	virtual void SetCursorVision(TBOOL a_bOn, TUINT32 a_uiARGB);

	// --- Vista sequence ---
	virtual void SetVistaHud(Varen::TXUIScene* a_pHud);
	// The locale id of the current vista's rating text.
	virtual TINT GetVistaRatingString();
	virtual void UpdateVista(TFLOAT a_fDeltaTime);
	virtual TINT GetVistaState();
	virtual void EndVista(TINT a_iPlayer);
};
