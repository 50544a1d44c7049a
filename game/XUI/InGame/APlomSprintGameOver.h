#pragma once
// The choice after a sprint (scene 0 of "sprintgameover.xur"): retry the sprint or go back to
// the front end. Either choice fades to black first; a retry then restarts the level, deletes
// the end screens behind this one and closes the in-game root.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomSprintGameOver : public APlomMenu
{
	TDECLARE_CLASS(APlomSprintGameOver, APlomMenu)

public:
	// Load-order ids of the buttons.
	enum : TINT
	{
		ID_Retry = 5,
		ID_Quit = 6,
	};

	static constexpr TFLOAT FADE_OUT_TIME = 0.5f;

	APlomSprintGameOver();

	// ---- T2GUIElement ----
	// Once the fade is black: restart, or leave to the front end.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// Retry and Quit fade out; nothing while a fade runs.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// The restart of an end screen: deletes the scenes behind a_pScreen, pops its parent scene
	// and lets it end on its next tick.
	static void CloseAfterRestart(Varen::TXUIScene* a_pScreen);

	TBOOL IsFading() const { return m_bFading; }
	TBOOL IsRetry() const { return m_bRetry; }

private:
	void StartFadeOut();

	Varen::TXUIControl* m_pRetry;
	Varen::TXUIControl* m_pQuit;
	TBOOL m_bFading;
	TBOOL m_bRetry;
};
