#pragma once
// The game type of a local match: four buttons "MatchType1".."MatchType4" for the types 0..3.
// In the front end a choice opens the multiplayer level selection; inside a running game it
// restarts the level with the new type and returns straight to the heads-up display.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
} // namespace Varen

class APlomMatchTypeMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomMatchTypeMenu, APlomMenu)

public:
	static constexpr TINT NUM_BUTTONS = 4;
	static constexpr TINT NAME_SIZE = 16;

	enum : TINT
	{
		MOVIE_TRANS = 53,
		MOVIE_LOOP = 52,
	};

	APlomMatchTypeMenu();

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackTo() override;
	void OnTransBackFromComplete() override;

	Varen::TXUIControl* GetMatchTypeButton(TINT a_iIndex) const { return m_apMatchTypeButtons[a_iIndex]; }
	TBOOL IsRestarting() const { return m_bRestarting; }

private:
	// Inside the game: restart the level, drop the menus above the heads-up display, leave.
	void RestartInGame();

	Varen::TXUIControl* m_apMatchTypeButtons[NUM_BUTTONS];
	TBOOL m_bRestarting;
};
