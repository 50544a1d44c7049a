#pragma once
// The title screen ("splash.xur"), the first menu under the front-end root. It plays the title
// movie and its "Show" frames, then waits for any key or pad button, binds the pad pressed to
// player 0, makes sure profile slot 0 holds a profile (creating and saving a default one on the
// first run) and opens the main menu. Back asks whether to quit; a Wii remote without Nunchuk
// is warned about once per run.

#include "engine/Core/TTypes.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TInputDevice;
class TInputInterface;
} // namespace Varen

class APlomSplash : public APlomMenu
{
	TDECLARE_CLASS(APlomSplash, APlomMenu)

public:
	// Load-order id of the prompt that pulses while the splash waits.
	static constexpr TINT ID_PROMPT = 2;
	static constexpr TFLOAT PROMPT_PULSE_TIME = 5.0f;
	static constexpr TINT INFO_TEXT_SIZE = 256;
	// The number locale string 2031 shows.
	static constexpr TINT INFO_NUMBER = 128;
	static constexpr const TWCHAR* DEFAULT_PROFILE_NAME = u"GobbixSave";

	// Backdrop movies of the front end's table.
	enum : TINT
	{
		MOVIE_CUT_TITLE = 0,
		MOVIE_LOOP_TITLE = 1,
		MOVIE_TRANS_MAINMENU = 6,
		MOVIE_LOOP_MAINMENU = 8,
	};

	// Locale strings.
	enum : TINT
	{
		STRING_OK = 3,
		STRING_QUIT_TITLE = 75,
		STRING_QUIT_MESSAGE = 196,
		STRING_INFO = 2031,
		STRING_NUNCHUK_WARNING = 2057,
	};

	// What an input poll found: whether a press counts, and the device it binds to player 0
	// (null: a key with no pad 0 attached).
	struct Press
	{
		TBOOL m_bFound = TFALSE;
		Varen::TInputDevice* m_pDevice = TNULL;
	};

	APlomSplash();

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;

	// ---- TXUIControl ----
	// Back opens the quit confirmation; nothing during a transition or a pending press.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackTo() override;
	// Deletes every scene behind the splash: it is the front end's oldest scene.
	void OnTransToComplete() override;

	// ---- APlomMenu ----
	// The quit confirmation's answer, or the closing of the Nunchuk warning.
	void OnConfirm(TBOOL a_bYes) override;

	// Any key of keyboard 0 from KEY_ESCAPE to KEY_F15 (binding pad 0 when attached), else the
	// lowest attached pad holding one of its six accepting buttons. A held press another screen
	// took (the main menu's back that led here) does not count.
	static Press PollPress(Varen::TInputInterface* a_pInput);

	TBOOL IsShowDone() const { return m_bShowDone; }
	TBOOL IsSaving() const { return m_bSaving; }
	TBOOL IsControllerWarningOpen() const { return m_bControllerWarningOpen; }
	Varen::TXUIScene* GetControllerWarning() const { return m_pControllerWarning; }
	Varen::TXUIElement* GetPromptElement() const { return m_pPromptElement; }
	Varen::TXUIElement* GetInfoLabel() const { return m_pInfoLabel; }
	static TBOOL WasControllerWarningShown() { return s_bControllerWarningShown; }
	// Only for tests: a new run that has not warned yet.
	static void ResetControllerWarningShown() { s_bControllerWarningShown = TFALSE; }

private:
	TBOOL IsInputBlocked() const;
	void UpdateTitleMovie();
	void PollInput();
	void OpenControllerWarning();
	void OpenQuitConfirmation();
	void Proceed();
	void OpenMainMenu();
	void CreateDefaultProfile();
	void OnSaveComplete(TINT a_iResult);
	void SetBackButtonEnabled(TBOOL a_bEnabled);
	APlomFrontEnd* GetFrontEnd();
	static EnSaveData::SaveGameSlot* GetSaveSlot(TINT a_iSlot);
	void PlayTitleCut();

	TBOOL m_bProceed;
	TBOOL m_bShowDone;
	Varen::TXUIElement* m_pPromptElement;
	TFLOAT m_fProceedDelay;
	TFLOAT m_fPromptTimer;
	TBOOL m_bShowStarted;
	TBOOL m_bSaving;
	TBOOL m_bProfileCreated;
	EnSaveData::SaveGameSlot m_oSlotBackup;
	TBOOL m_bControllerWarningOpen;
	Varen::TXUIScene* m_pControllerWarning;
	Varen::TXUIElement* m_pInfoLabel;
	TWCHAR m_wszInfoText[INFO_TEXT_SIZE];
	// The profile's name as the front end shows it: the text element keeps the pointer.
	TWCHAR m_wszProfileName[EnSaveData::NAME_LENGTH + 1];

	// The splash works on profile slot 0 only.
	static constexpr TINT s_iSaveSlot = 0;
	static TBOOL s_bControllerWarningShown;
};
