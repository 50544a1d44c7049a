#pragma once
// The lives counter of the heads-up display: the player's lives printed into
// its text presenter and a life-pending animation that runs while the hero is
// about to lose a life. The main HUD binds it to a player; the player record
// keeps a pointer to it for as long as it lives.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomLifeHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomLifeHud, Varen::TXUIScene)

public:
	static constexpr TINT LIVESTEXTLENGTH = 8;

	APlomLifeHud() = default;
	// Leaves its player's record.
	~APlomLifeHud() override;

	// Becomes the lives HUD of the player's record and shows the record's lives.
	void SetPlayer(TUINT8 a_uiPlayer);
	// Prints the number; with a_bAnimate the change animation plays unless a life
	// is pending.
	void SetLives(TINT a_iLives, TBOOL a_bAnimate);
	// Switches the pending animation on a change of the value.
	void SetLifePending(TBOOL a_bPending);

	TUINT8 GetPlayer() const { return m_uiPlayer; }
	TBOOL IsLifePending() const { return m_bLifePending; }
	const TWCHAR* GetLivesText() const { return m_wszLives; }

private:
	void ShowLives(TINT a_iLives, TBOOL a_bAnimate);

	TWCHAR m_wszLives[LIVESTEXTLENGTH] = {};
	TUINT8 m_uiPlayer = 0;
	TBOOL m_bLifePending = TFALSE;
	TBOOL m_bRegistered = TFALSE;
};
