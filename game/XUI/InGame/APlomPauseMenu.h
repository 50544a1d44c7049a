#pragma once
// The menu over play while a player pauses ("PauseMenu" of "pausemenu.xur", "mppausemenu.xur" in
// multiplayer). It lives detached as a persistent scene and is hosted by the in-game root
// scene, whose opening transition calls PauseGame and whose closing transition calls
// UnpauseGame. While open the world stands still, in-game sounds, voice and music are paused,
// the pointer cursor is on and the pausing controller drives the menu as controller 0. Quit,
// Reset and Challenge ask first through the shared confirmation dialog.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomConfirmationMenu;
struct ChallengeData;

class APlomPauseMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomPauseMenu, APlomMenu)

public:
	// What the confirmation last opened asks.
	enum CONFIRM : TINT32
	{
		CONFIRM_NONE = -1,
		CONFIRM_QUIT = 0,
		CONFIRM_RESET = 1,
		CONFIRM_CHALLENGE = 2,
	};

	// Locale strings of the confirmations.
	enum : TINT
	{
		STRING_QUIT_TITLE = 76,
		STRING_CHALLENGE_TITLE = 183,
		STRING_CHALLENGE_LOCKED = 184,
		STRING_QUIT_QUESTION = 185,
		STRING_QUESTION = 301,
		STRING_RESET_TITLE = 383,
	};

	// The cursor count saved while the GUI manager's cursor is active.
	static constexpr TINT SAVED_CURSORS_ACTIVE = 4;
	static constexpr TINT SOUND_CATEGORY_INGAME = 2;
	static constexpr TINT STREAM_PAUSE_SOURCE = 0;
	static constexpr TFLOAT PAUSE_PITCH = 0.1f;
	static constexpr TFLOAT PAUSE_PITCH_TIME = 0.7f;
	// The input-map action the closing press holds, so play does not see it as new.
	static constexpr TUINT32 RESUME_HELD_ACTIONS = 0x8;
	static constexpr TFLOAT VISION_EXIT_VISIBILITY = 1.0f;
	static constexpr TFLOAT VISION_EXIT_RATE = 10.0f;

	APlomPauseMenu();
	~APlomPauseMenu() override;

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Finds the entries ("Challenge" only outside multiplayer), then the menu's own step.
	void OnCreated() override;
	// Resume closes; Quit, Challenge and Reset open their confirmation; others are not handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	// Back resumes.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- APlomMenu ----
	void OnConfirm(TBOOL a_bYes) override;

	// Freezes play for the menu. A second call while the menu is open (the window regained
	// focus) keeps what the first one saved and only applies the pause again.
	void PauseGame();
	// Undoes PauseGame once the root scene has closed.
	void UnpauseGame();
	// Leaves paint vision and closes the menu by popping the root scene.
	void RequestResume();

	// Copies the player-to-device table aside, once per pause.
	void SaveInputAssignment();
	// Puts a saved table back; nothing without one.
	void RestoreInputAssignment();
	// The shared "Confirmation" dialog, moved under this menu's parent; null when it is missing.
	APlomConfirmationMenu* CreateConfirmation();
	void ShowConfirmation();
	// A challenge runs and its data allows abandoning it.
	static TBOOL CanAbandonChallenge();

	// The challenge summary: the type icon of a_iType (null data leaves stars and text), the
	// stars and summary text of the data.
	void ShowSummary(TINT a_iType, const ChallengeData* a_pData);
	// The "Difficulty" range of the challenge data's flags: one, two or three stars.
	static void GetStarFrames(TUINT32 a_uiDataFlags, const TWCHAR*& a_rwszFrom, const TWCHAR*& a_rwszTo);
	// The "Type" frame of a challenge type; null leaves the icon as it is.
	static const TWCHAR* GetTypeFrame(TINT a_iType);

	Varen::TXUIControl* GetResume() const { return m_pResume; }
	Varen::TXUIControl* GetOptions() const { return m_pOptions; }
	Varen::TXUIControl* GetQuit() const { return m_pQuit; }
	Varen::TXUIControl* GetChallenge() const { return m_pChallenge; }
	Varen::TXUIControl* GetReset() const { return m_pReset; }
	TINT GetSavedCursors() const { return m_iSavedCursors; }
	TBOOL GetSavedFadeVisible() const { return m_bSavedFadeVisible; }
	TFLOAT GetSavedFadeAlpha() const { return m_fSavedFadeAlpha; }
	CONFIRM GetConfirm() const { return m_eConfirm; }
	TBOOL IsCheatMessageHidden() const { return m_bCheatMessageHidden; }
	APlomConfirmationMenu* GetConfirmation() const { return m_pConfirmation; }
	TBOOL HasSavedDeviceTable() const { return m_pSavedDeviceTable != TNULL; }
	TINT GetSavedController() const { return m_iSavedController; }
	TBOOL IsPaused() const { return m_bPaused; }

private:
	void ShowChallengeSummary();
	void SetSummaryText(TINT a_iStringId);
	// Asks the confirmation of that purpose; title and question are locale strings.
	APlomConfirmationMenu* OpenConfirmation(CONFIRM a_eConfirm, TINT a_iTitle, TINT a_iQuestion);
	void ExitPaintVision();
	// The scene the menu is hosted in (the in-game root); null while detached.
	Varen::TXUIScene* ParentScene() const;
	// Tells the root scene that a confirmation closes with it.
	void MarkConfirmationClosed();

	Varen::TXUIControl* m_pResume;
	Varen::TXUIControl* m_pOptions;
	Varen::TXUIControl* m_pQuit;
	Varen::TXUIControl* m_pChallenge;
	Varen::TXUIControl* m_pReset;
	TINT32 m_iSavedCursors;
	TBOOL m_bSavedFadeVisible;
	TFLOAT m_fSavedFadeAlpha;
	CONFIRM m_eConfirm;
	TBOOL m_bCheatMessageHidden;
	APlomConfirmationMenu* m_pConfirmation;
	// The engine's player-to-device table, held from the first PauseGame to the restore.
	TINT* m_pSavedDeviceTable;
	TINT32 m_iSavedController;
	// PauseGame ran and UnpauseGame has not yet.
	TBOOL m_bPaused;
};
