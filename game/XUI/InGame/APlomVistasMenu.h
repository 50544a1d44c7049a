#pragma once
// The level's vistas once it is over: up to four buttons, one per vista camera, each labelled
// with the rating the city earns from that view, and Continue. A vista button starts the player
// manager's vista sequence; Continue opens the score screen, or leaves the level in free paint.
// No code opens this screen: a scene file names its class.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomVistasMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomVistasMenu, APlomMenu)

public:
	static constexpr TINT NUM_VISTAS = 4;
	// Locale strings of the story levels' names: this one plus the level number.
	static constexpr TINT STRING_FIRST_LEVEL_NAME = 124;
	static constexpr TINT NUM_NAMED_LEVELS = 10;
	static constexpr TINT VISTA_PLAYER = 0;
	static constexpr TFLOAT MUSIC_FADE_IN_TIME = 0.75f;
	static constexpr const TCHAR* MUSIC_SNAPSHOT = "vistacam";
	static constexpr const TCHAR* SCORE_MENU_FILE = "scoremenu.xur";
	static constexpr const TWCHAR* BACKGROUND_MOVIE = u"POSTGAME_CAMERAS_LOOP.bik";

	APlomVistasMenu();

	// ---- TXUIElement ----
	// Not the menu's own step: pauses play, names the level and rates each vista.
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	// The root scene's background movie, then the menu's step.
	void OnTransToComplete() override;

	// The locale string of a level's name; -1 for a level without one.
	static TINT GetLevelNameString(TINT a_iLevel);

	Varen::TXUIControl* GetVistaButton(TINT a_iVista) const { return m_apButtons[a_iVista]; }
	Varen::TXUIControl* GetContinue() const { return m_pContinue; }

private:
	void ShowLevelName();
	void RateVistas();
	void OpenScoreMenu();

	Varen::TXUIControl* m_apButtons[NUM_VISTAS];
	Varen::TXUIControl* m_pContinue;
};
