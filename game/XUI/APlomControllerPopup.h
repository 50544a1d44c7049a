#pragma once
// The message that stops play while the input device of one of several local players is
// missing. One persistent scene ("ControllerPopup" of "controllerscreen.xur"); the game states
// run one of its checks once a frame. Opening freezes the game, sound, music, a full-screen
// movie, the viewport-0 fade and the pointer cursor; closing gives each back as it was.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomControllerPopup : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomControllerPopup, Varen::TXUIScene)

public:
	enum POPUPSTATE : TINT
	{
		POPUPSTATE_Hidden,
		POPUPSTATE_Opening,
		POPUPSTATE_Shown,
		POPUPSTATE_Closing,
	};

	static constexpr TINT MESSAGE_LENGTH = 128;
	// Locale strings: a player's controller is missing (with the player's number), any missing.
	static constexpr TINT STRING_PlayerControllerMissing = 2040;
	static constexpr TINT STRING_ControllerMissing = 2039;

	APlomControllerPopup();
	~APlomControllerPopup() override;

	// The in-game state's check: true when every player has a controller (a shown popup is
	// closed), false while one is missing (the popup is shown or stays). The frame time is
	// unused.
	TBOOL CheckInGameControllers(TFLOAT a_fDeltaTime);
	// The same outside the game.
	TBOOL CheckControllers(TFLOAT a_fDeltaTime);
	// False while the UI system runs a scene transition, or while a press is pending unless
	// pending presses are ignored.
	TBOOL CanShowOrHide() const;
	void SetIgnorePressPending(TBOOL a_bIgnore) { m_bIgnorePressPending = a_bIgnore; }

	TINT GetPopupState() const { return m_ePopupState; }
	TINT GetMissingPlayer() const { return m_iMissingPlayer; }
	const TWCHAR* GetMessage() const { return m_wszMessage; }

	// The persistent popup of the UI system, null when it was not made.
	static APlomControllerPopup* Find();

	// The first player (0-based number) without a present device among a_iNumPlayers, -1
	// when all are present; with fewer than two players nobody is missing.
	static TINT FindMissingPlayer(TINT a_iNumPlayers);

	// ---- TXUIElement ----
	void OnCreated() override;

	// ---- Scene ----
	void TransTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackFromComplete() override;

private:
	TBOOL Check(TBOOL a_bInGame);
	// Shows the popup for a_iMissing and sets the message.
	void Show(TINT a_iMissing, TBOOL a_bInGame);
	void SetMessageText(TINT a_iMissing, TBOOL a_bInGame);
	static void PauseGUISounds(TBOOL a_bPaused);

	TINT m_ePopupState;
	TINT m_iMissingPlayer;
	TWCHAR m_wszMessage[MESSAGE_LENGTH];
	TBOOL m_bGameWasPaused;
	TBOOL m_bCursorWasActive;
	TBOOL m_bSavedFadeVisible;
	TFLOAT m_fSavedFadeAlpha;
	TBOOL m_bMoviePausedByPopup;
	TBOOL m_bCanvasWasVisible;
	TBOOL m_bIgnorePressPending;
};
