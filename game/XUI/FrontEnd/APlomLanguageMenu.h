#pragma once
// The language step ("language.xur"): a scene that shows nothing and asks nothing. Each update
// it applies the game's language, reloads the language's skins and packages and asks the menu
// state to leave for the save/load start state.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomLanguageMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomLanguageMenu, APlomMenu)

public:
	APlomLanguageMenu();

	// ---- T2GUIElement ----
	// Not the scene's own tick: the step runs until the state ends, and only while the menu
	// state holding this scene is the current state.
	void Tick(TFLOAT a_fDeltaTime) override;
	void Render() override;

	// ---- TXUIElement ----
	// Only clears the selection; no back-button texts.
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	TINT GetSelection() const { return m_iSelection; }

private:
	TINT m_iSelection;
};
