#pragma once
// The first screen of the local multiplayer set-up ("MPEngagement", a child of the front-end
// root). Up to four players join on devices of their own (the keyboard with its accept, a pad
// with BUTTON_CONTEXT_1), each picks one of seven paint colours with a focus of their own and
// confirms it; a confirmed colour is drawn faded on the other rows and refused with a warning.
// With two or more players, all confirmed on distinct colours, the OK control shows and hops;
// player 1 presses it to go on to the multiplayer level selection, handing the number of
// players and their colours to the player manager. While the screen lives, pads do not claim a
// player by themselves and the input listener sends every key and button here with the
// device's registry index.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TInputDevice;
class TXUIControl;
class TXUIElement;
} // namespace Varen

class APlomMultiplayerEngagementMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomMultiplayerEngagementMenu, APlomMenu)

public:
	static constexpr TINT NUM_SLOTS = 4;
	static constexpr TINT NUM_COLOURS = 7;
	// Buttons 0..3 are the top row, 4..6 the bottom row.
	static constexpr TINT TOP_ROW = 4;
	static constexpr TINT BOTTOM_ROW = 3;
	static constexpr TINT TEXT_SIZE = 256;

	enum STATE : TINT
	{
		STATE_ENGAGEMENT = 0,
		STATE_COLOR = 1,
		STATE_READY = 2,
	};

	// Background movies of the front end.
	enum : TINT
	{
		MOVIE_MAINMENU_LOOP = 8,
		MOVIE_TRANS = 53,
		MOVIE_LOOP = 56,
	};

	// Locale strings.
	enum : TINT
	{
		STRING_PLAYER = 457,
		STRING_OK = 465,
		STRING_PAD = 858,
		STRING_KEYBOARD = 859,
		STRING_JOIN = 874,
	};
	static constexpr TWCHAR OK_GLYPH = TWCHAR(128);

	// Load-order ids of the scene: per slot (P1 first), and the OK control's animation.
	static const TINT s_aiJoinPanelIDs[NUM_SLOTS];
	static const TINT s_aiJoinedPanelIDs[NUM_SLOTS];
	static const TINT s_aiJoinTextIDs[NUM_SLOTS];
	static const TINT s_aiLabelIDs[NUM_SLOTS];
	static const TINT s_aiWarningIDs[NUM_SLOTS];
	static const TINT s_aiHiddenControlIDs[NUM_SLOTS];
	static const TINT s_aaiColourButtonIDs[NUM_SLOTS][NUM_COLOURS];
	static const TINT s_aaiChosenMarkIDs[NUM_SLOTS][NUM_COLOURS];
	static constexpr TINT ID_OK_ANIMATION = 78;

	// The paint colour and its ARGB fill of each colour button; the colour select menu shares them.
	static const TINT s_aiPaintColours[NUM_COLOURS];
	static const TUINT32 s_auiColourFills[NUM_COLOURS];

	// The OK control's hop.
	static constexpr TFLOAT OK_UNSET_Y = -9999.0f;
	static constexpr TFLOAT OK_HOP_SPEED = 150.0f;
	static constexpr TFLOAT OK_HOP_GRAVITY = 3.0f * OK_HOP_SPEED;
	static constexpr TFLOAT OK_HOP_DELAY = 2.0f;
	// The join prompts' pulse and the colour-taken warning.
	static constexpr TFLOAT PULSE_MIN = 0.5f;
	static constexpr TFLOAT PULSE_MAX = 1.0f;
	static constexpr TFLOAT WARNING_HOLD = 0.3f;
	static constexpr TFLOAT TAKEN_OPACITY = 0.125f;
	// Marks of a colour two players hold turn and shrink.
	static constexpr TFLOAT CONFLICT_TURN_SPEED = 16.0f;
	static constexpr TFLOAT CONFLICT_SCALE_X = 0.8f;
	static constexpr TFLOAT CONFLICT_SCALE_Y = 0.75f;
	static constexpr TFLOAT MARK_SCALE_X = 1.0f;
	static constexpr TFLOAT MARK_SCALE_Y = 0.95f;

	static constexpr const TCHAR* LEVEL_SELECTION_RESOURCE = "multiplayerlevelselection.xur";

	APlomMultiplayerEngagementMenu();
	// Gives the pointer, the cursors, the default controller and the pads' own claiming back.
	~APlomMultiplayerEngagementMenu() override;

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// a_iController is the registry index of the device. True only for the OK control.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	// Commands of every device, joined or not; a_iController is the device's registry index.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	void TransBackTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackToComplete() override;

	void ResetAllSlots();
	void ResetSlot(TINT a_iSlot);
	void JoinDevice(Varen::TInputDevice* a_pDevice);
	void RemoveDevice(Varen::TInputDevice* a_pDevice);
	// Moves the player of slot a_iFrom to the free slot a_iTo.
	void MoveSlot(TINT a_iFrom, TINT a_iTo);
	void RefreshColourAvailability();
	void FocusColourButton(TINT a_iButton, TINT a_iSlot);
	void FormatControllerLabel(TWCHAR* a_wszText, TINT a_iSlot, Varen::TInputDevice* a_pDevice);

	// ((value mod n) + n) mod n; n > 0.
	static TINT WrapIndex(TINT a_iValue, TINT a_iModulus);
	// The button a left or right move reaches from a_iButton over the visible buttons of its row:
	// at most a row's length of steps, a_iButton itself when no other one is visible.
	// a_pbVisible[j]: button j is visible.
	static TINT StepInRow(TINT a_iButton, TBOOL a_bRight, const TBOOL* a_pbVisible);
	// The button up or down reaches (the other row; no skipping).
	static TINT SwitchRow(TINT a_iButton);

	STATE GetSlotState(TINT a_iSlot) const { return STATE(m_aiState[a_iSlot]); }
	TINT GetSlotDevice(TINT a_iSlot) const { return m_aiDevice[a_iSlot]; }
	TINT GetChosenButton(TINT a_iSlot) const { return m_aiChosenButton[a_iSlot]; }
	TINT GetFocusButton(TINT a_iSlot) const { return m_aiFocusButton[a_iSlot]; }
	const TWCHAR* GetLabelText(TINT a_iSlot) const { return m_awszLabels[a_iSlot]; }
	const TWCHAR* GetOkText() const { return m_wszOkText; }
	Varen::TXUIControl* GetOkButton() const { return m_pOkButton; }
	Varen::TXUIControl* GetColourButton(TINT a_iSlot, TINT a_iButton) const
	{
		return m_aapColourButtons[a_iSlot][a_iButton];
	}
	Varen::TXUIControl* GetChosenMark(TINT a_iSlot, TINT a_iButton) const { return m_aapChosenMarks[a_iSlot][a_iButton]; }
	Varen::TXUIElement* GetWarning(TINT a_iSlot) const { return m_apWarnings[a_iSlot]; }
	TFLOAT GetWarningHold(TINT a_iSlot) const { return m_afWarningHold[a_iSlot]; }
	TFLOAT GetOkHomeY() const { return m_fOkHomeY; }
	TFLOAT GetPulse() const { return m_fPulse; }

	// Pads stop claiming a player by themselves and the listener routes every command here.
	static void SetMultiplayerFlag(TBOOL a_bOn);

private:
	Varen::TXUIElement* Element(TINT a_iID);
	Varen::TXUIControl* Control(TINT a_iID);
	Varen::TXUIScene* ParentScene();
	static Varen::TInputDevice* DeviceByIndex(TINT a_iRegistryIndex);
	static Varen::TInputDevice* Keyboard();
	TINT FindSlot(TINT a_iRegistryIndex) const;
	void WriteOkText();
	static void SetActiveDeviceType(Varen::TInputDevice* a_pDevice, TBOOL a_bAssert);
	void SetLabel(TINT a_iSlot, Varen::TInputDevice* a_pDevice);
	void MoveFocus(TINT a_iSlot, TINT a_iButton);
	void ReleaseColour(TINT a_iSlot);
	void ChooseColour(TINT a_iSlot, TINT a_iController);
	void SendHome();
	void OpenLevelSelection();
	void TickConflicts(TFLOAT a_fDeltaTime, TBOOL& a_rbConflict);
	void TickOkControl(TBOOL a_bConflict);
	void PollPads();
	void TickPulse(TFLOAT a_fDeltaTime);
	void TickOkHop(TFLOAT a_fDeltaTime);
	void TickSlots(TFLOAT a_fDeltaTime);
	void ClearSceneFocus();
	static void SetElementVisible(Varen::TXUIElement* a_pElement, TBOOL a_bVisible);
	static TBOOL IsElementVisible(const Varen::TXUIElement* a_pElement);
	static void Tint(Varen::TXUIElement* a_pElement, TUINT32 a_uiFill);

	TINT m_aiState[NUM_SLOTS];
	Varen::TXUIControl* m_pOkButton;
	TWCHAR m_wszOkText[TEXT_SIZE];
	Varen::TXUIControl* m_aapColourButtons[NUM_SLOTS][NUM_COLOURS];
	Varen::TXUIControl* m_aapChosenMarks[NUM_SLOTS][NUM_COLOURS];
	TINT m_aiDevice[NUM_SLOTS];
	TINT m_aiChosenButton[NUM_SLOTS];
	TINT m_aiFocusButton[NUM_SLOTS];
	TINT m_iEntryDevice;
	TWCHAR m_awszLabels[NUM_SLOTS][TEXT_SIZE];
	TFLOAT m_fPulse;
	TBOOL m_bPulseRising;
	TFLOAT m_fOkHomeY;
	TFLOAT m_fOkBounceDelay;
	TFLOAT m_fOkVelocity;
	TBOOL m_bOkBouncing;
	Varen::TXUIElement* m_apWarnings[NUM_SLOTS];
	TFLOAT m_afWarningHold[NUM_SLOTS];
};
