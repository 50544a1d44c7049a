#pragma once
// What the split-screen HUD scenes ask of the rest of the game: the players' heroes on screen and
// under attack, their Z-jump gauges, the gameplay input, the music, one sound and the display's
// shape. One instance is installed at a time (tests install a recording one); the default answers
// from the player manager, the renderer, the input map and the sound and music systems.

#include "engine/Core/TTypes.h"

namespace Varen {
class TXUIElement;
}

class AMultiPlayerHudNeighbours
{
public:
	AMultiPlayerHudNeighbours() = default;
	virtual ~AMultiPlayerHudNeighbours() = default;

	AMultiPlayerHudNeighbours(const AMultiPlayerHudNeighbours&) = delete;
	AMultiPlayerHudNeighbours& operator=(const AMultiPlayerHudNeighbours&) = delete;

	// The installed instance, or the default one.
	static AMultiPlayerHudNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AMultiPlayerHudNeighbours* Install(AMultiPlayerHudNeighbours* a_pNeighbours);

	// Another player's hero holds a Z-jump lock on this player's hero.
	virtual TBOOL IsTargetedByOtherPlayer(TINT a_iPlayer);
	// The player's hero's foot in display pixels, through the viewport that shows its current
	// camera (the viewport's x and y added); false without a hero, camera or viewport.
	virtual TBOOL GetHeroScreenPoint(TINT a_iPlayer, TFLOAT& a_rfX, TFLOAT& a_rfY);
	// Display pixels to the XUI canvas's units (ARenderer::ScreenToGUI); unchanged without a renderer.
	virtual void ScreenToCanvas(TFLOAT& a_rfX, TFLOAT& a_rfY);

	// The player's hero's Z-jump component gets the gauge, or its horizontal HUD offset.
	virtual void SetZJumpGauge(TINT a_iPlayer, Varen::TXUIElement* a_pGauge);
	virtual void SetZJumpOffsetX(TINT a_iPlayer, TFLOAT a_fOffsetX);
	// The display's aspect mode is 16:9 (also without a renderer).
	virtual TBOOL IsWidescreen();

	// The players' input is ignored with no time limit, or taken again.
	virtual void IgnorePlayerInput();
	virtual void StopIgnoringPlayerInput();
	virtual void ResumeMusic();
	// ASoundInterface::PlayEvent, a miss reported in the requester's name.
	void PlaySound(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySoundFor(a_iGroup, a_iSound, a_szRequester);
	}
	virtual void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester);
};
