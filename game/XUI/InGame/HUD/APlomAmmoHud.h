#pragma once
// A small HUD scene bound to one player's hero that shows the hero's paint
// colour: every figure of its visual is tinted with it, and the scene hides
// while the hero has no colour. The hero's colour reaches it through the
// element's colour setter, as a colour index.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomAmmoHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomAmmoHud, Varen::TXUIScene)

public:
	APlomAmmoHud() = default;
	// Leaves the player's hero.
	~APlomAmmoHud() override;

	// Becomes the ammo HUD of the player's hero (which tells it its colour at
	// once); players 0..3.
	void SetPlayer(TUINT8 a_uiPlayer);
	TUINT8 GetPlayer() const { return m_uiPlayer; }

	// ---- T2GUIElement ----
	// a_uiColour is a hero colour index 0..16 (0 none, 16 ink), not an ARGB.
	void SetColour(TUINT32 a_uiColour) override;

private:
	TUINT8 m_uiPlayer = 0;
	TBOOL m_bBound = TFALSE;
};
