#pragma once
// The end of a level that was not won (scene 0 of "timeupmenu.xur", hosted by the in-game root):
// the game-over music plays, Retry fades to black and restarts the level, Quit asks first
// through the shared confirmation dialog and leaves the level on yes.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomTimeupMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomTimeupMenu, APlomMenu)

public:
	// Load-order ids of the parts.
	enum : TINT
	{
		ID_Title = 2,
		ID_AltTitle = 3,
		ID_Quit = 4,
		ID_Retry = 5,
	};

	// Locale strings of the quit confirmation.
	enum : TINT
	{
		STRING_QUIT_TITLE = 76,
		STRING_QUIT_QUESTION = 185,
	};

	static constexpr TFLOAT FADE_TIME = 0.5f;
	static constexpr TINT SOUND_CATEGORY_INGAME = 2;
	static constexpr const TCHAR* CONFIRMATION_FILE = "confirmation.xur";

	APlomTimeupMenu();

	// ---- T2GUIElement ----
	// A finished fade-out restarts; a finished fade-in gives the pointer back.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// Retry and Quit; every press is taken while the retry fades out.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- APlomMenu ----
	void OnConfirm(TBOOL a_bYes) override;

	// The alternative title shows for a single-player game whose player 1 has no lives left, a
	// sprint without a medal, and a won free-paint level.
	static TBOOL UsesAlternativeTitle();

	TBOOL IsRetrying() const { return m_bRetrying; }

private:
	void Retry();
	void OpenConfirmation();
	void Restart();

	Varen::TXUIControl* m_pRetry;
	Varen::TXUIControl* m_pQuit;
	TBOOL m_bRetrying;
};
