#pragma once
// The page with the ways out of a finished multiplayer level: play it again (the screen fades
// to black, then the level restarts and the end screens go) or quit to the front end once the
// shared confirmation dialog says yes.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomConfirmationMenu;

class APlomMultiplayerGameOver : public APlomMenu
{
	TDECLARE_CLASS(APlomMultiplayerGameOver, APlomMenu)

public:
	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_Quit = 4,
		ID_Restart = 6,
	};

	// Locale strings of the quit confirmation.
	enum : TINT
	{
		STRING_QUIT_TITLE = 76,
		STRING_QUIT_QUESTION = 185,
	};

	static constexpr TFLOAT RESTART_FADE_TIME = 0.5f;

	APlomMultiplayerGameOver();
	~APlomMultiplayerGameOver() override;

	// ---- T2GUIElement ----
	// Once a restart's fade is black: restart, drop the end screens and go.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// Restart fades out; Quit asks first; others are not handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- APlomMenu ----
	// Yes (the dialog has faded out): the in-game state is asked to quit.
	void OnConfirm(TBOOL a_bYes) override;

	Varen::TXUIControl* GetRestart() const { return m_pRestart; }
	Varen::TXUIControl* GetQuit() const { return m_pQuit; }
	TBOOL IsRestarting() const { return m_bRestarting; }

private:
	void AskQuit();
	void Restart();
	// Deletes the scenes behind this page, following the back scenes.
	void DeleteBackChain();

	Varen::TXUIControl* m_pRestart;
	Varen::TXUIControl* m_pQuit;
	TBOOL m_bRestarting;
};
