#pragma once
// The main menu ("mainmenu.xur"), a child of the front-end root entered from the splash, the
// profile scenes or straight after a level. It opens the level selection for the story levels
// or for free paint, asks before quitting, shows the "new" markers of items unlocked since
// they were last chosen and runs the front end's idle timer. Entering it frees every scene
// between it and the splash, so that back always leads to the splash.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomSplash;

class APlomMainMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomMainMenu, APlomMenu)

public:
	// Load-order ids of "mainmenu.xur".
	enum : TINT
	{
		ID_TOGGLED = 3,
		ID_NEW_ENTRY_EXT = 5,
		ID_STORY = 6,
		ID_NEW_ENTRY = 8,
		ID_FREE_PAINT = 9,
		ID_FLAG10_MARKER = 10,
		ID_FREE_PAINT_MARKER = 11,
		ID_FLAG200_MARKER = 12,
		ID_QUIT = 14,
	};

	// "New" bits of the profile: the new-item word, and the extended word for 0x200.
	static constexpr TUINT32 NEWFLAG_FREE_PAINT = 0x20;
	static constexpr TUINT32 NEWFLAG_ENTRY = 0x10;
	static constexpr TUINT32 NEWFLAGEXT_ENTRY = 0x200;

	static constexpr TINT MOVIE_LOOP_MAINMENU = 8;
	static constexpr TINT LEVELMODE_STORY = 0;
	static constexpr TINT LEVELMODE_FREE_PAINT = 1;
	static constexpr TINT SOUND_FE_LEVELS = 65;
	// Transition frames the menu plays as it leaves for the level selection.
	static constexpr TINT LEVELS_TRANSITION_VARIANT = 5;
	static constexpr const TWCHAR* LEVELS_SCENE = u"LevelSelection";
	static constexpr const TWCHAR* LEVELS_TRANSITION = u"TransTo3";
	static constexpr const TWCHAR* AFTER_LEVEL_TRANSITION = u"TransTo";
	static constexpr const TWCHAR* SPLASH_SCENE = u"Splash";

	enum : TINT
	{
		STRING_QUIT_TITLE = 75,
		STRING_QUIT_MESSAGE = 196,
	};

	APlomMainMenu();

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	// Showing also puts back the saved player devices and makes controller 0 the UI's default.
	void SetVisible(TBOOL a_bVisible) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	// Back returns to the splash.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackTo() override;
	void OnTransToComplete() override;
	void OnTransBackToComplete() override;

	// ---- APlomMenu ----
	// Yes to the quit question ends the main loop.
	void OnConfirm(TBOOL a_bYes) override;
	void ResumeAfterIdleLevel() override;

	// After a level the menu state enters the menu as the first scene; then its transition is
	// the skin's "TransTo" and back leads to the front end's splash, which waits hidden.
	void EnterAfterLevel(APlomFrontEnd* a_pFrontEnd);
	// The splash made behind the menus after a level: hidden and out of the frame's ticks until
	// back returns to it.
	static void HideSplashBehind(APlomSplash* a_pSplash);

	Varen::TXUIControl* GetStoryButton() const { return m_pStoryButton; }
	Varen::TXUIControl* GetFreePaintButton() const { return m_pFreePaintButton; }
	Varen::TXUIControl* GetQuitButton() const { return m_pQuitButton; }
	Varen::TXUIControl* GetFreePaintMarker() const { return m_pFreePaintMarker; }
	Varen::TXUIControl* GetFlag10Marker() const { return m_pFlag10Marker; }
	Varen::TXUIControl* GetFlag200Marker() const { return m_pFlag200Marker; }

private:
	Varen::TXUIControl* FindControl(TINT a_iID);
	APlomFrontEnd* GetFrontEnd();
	void ShowMarkers();
	void RevealMarkers();
	void PlayLoopMovie();
	void OpenLevelSelection();
	void OpenQuitConfirmation();
	// Deletes the scenes between the menu and the splash, which becomes its back scene.
	void PruneBackScenes();

	Varen::TXUIControl* m_pStoryButton;
	Varen::TXUIControl* m_pFreePaintButton;
	Varen::TXUIControl* m_pNewEntryButton;
	Varen::TXUIControl* m_pNewEntryButtonExt;
	Varen::TXUIControl* m_pQuitButton;
	Varen::TXUIControl* m_pFreePaintMarker;
	Varen::TXUIControl* m_pFlag10Marker;
	Varen::TXUIControl* m_pFlag200Marker;
	Varen::TXUIControl* m_pToggledControl;
};
