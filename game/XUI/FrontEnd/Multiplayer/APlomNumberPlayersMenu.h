#pragma once
// The number of players of a local match: buttons for two, three and four players, each usable
// only when that many pads were attached when the menu was made. With two pads or fewer the
// focus stays on the two-player button. Where a choice leads is the button's navigation.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
} // namespace Varen

class APlomNumberPlayersMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomNumberPlayersMenu, APlomMenu)

public:
	static constexpr TINT NUM_BUTTONS = 3;
	// Load-order ids of the buttons for 2, 3 and 4 players.
	static const TINT s_aiButtonIDs[NUM_BUTTONS];
	static constexpr TINT MAX_PADS = 4;

	enum : TINT
	{
		MOVIE_MAINMENU_LOOP = 8,
		MOVIE_BACK = 10,
		MOVIE_TRANS = 51,
		MOVIE_LOOP = 52,
	};

	APlomNumberPlayersMenu();

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Counts the attached pads once.
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackTo() override;
	void TransBackFrom() override;

	TINT GetPadCount() const { return m_iPadCount; }
	Varen::TXUIControl* GetPlayerButton(TINT a_iIndex) const { return m_apPlayerButtons[a_iIndex]; }

private:
	TINT FindButton(const Varen::TXUIControl* a_pControl) const;
	static void SetDesiredPlayers(TINT a_iPlayers);

	Varen::TXUIControl* m_apPlayerButtons[NUM_BUTTONS];
	TINT m_iPadCount;
};
