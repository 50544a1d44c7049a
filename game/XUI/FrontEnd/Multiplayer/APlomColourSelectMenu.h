#pragma once
// The turn-based colour choice of the local multiplayer set-up: with the number of players
// settled, the players pick their paint colour one after the other on one set of seven colour
// buttons ("CHOOSE COLOR P<n>"); a picked button is replaced by a mark with the player's label.
// After the last pick the multiplayer level selection opens at once.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
} // namespace Varen

class APlomColourSelectMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomColourSelectMenu, APlomMenu)

public:
	static constexpr TINT NUM_COLOURS = 7;
	static constexpr TINT TEXT_SIZE = 256;

	// Load-order ids.
	enum : TINT
	{
		ID_Label = 5,
		ID_OkAnimation = 20,
		ID_OkButton = 21,
	};
	static const TINT s_aiButtonIDs[NUM_COLOURS];
	static const TINT s_aiMarkIDs[NUM_COLOURS];

	enum : TINT
	{
		MOVIE_TRANS = 53,
		MOVIE_LOOP = 56,
	};
	// The mark of player p's pick reads string STRING_FIRST_MARK + p.
	static constexpr TINT STRING_FIRST_MARK = 173;

	APlomColourSelectMenu();
	// Pointer input, the any-controller flags, the focus entries and the default controller back.
	~APlomColourSelectMenu() override;

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// True for the OK control.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	void TransBackTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackToComplete() override;

	void SetPromptText(TWCHAR* a_wszLabel);
	void ResetPicker();
	static TINT WrapIndex(TINT a_iValue, TINT a_iModulus);
	// Up and down: the other row, skipping picked (hidden) buttons along it; a_iButton when the
	// other row has none left.
	static TINT StepUpDown(TINT a_iButton, const TBOOL* a_pbVisible);

	TINT GetPickingPlayer() const { return m_iPickingPlayer; }
	// The OK control's appearance has been started.
	TBOOL IsOkShown() const { return m_bOkShown; }
	Varen::TXUIControl* GetOkButton() const { return m_pOkButton; }
	Varen::TXUIControl* GetColourButton(TINT a_iButton) const { return m_apColourButtons[a_iButton]; }
	Varen::TXUIControl* GetChosenMark(TINT a_iButton) const { return m_apChosenMarks[a_iButton]; }
	// The first colour button in a focused state; -1 when none.
	TINT GetFocusedButton() const;
	static const TWCHAR* GetLabelText(TBOOL a_bAfterPick) { return a_bAfterPick ? s_wszPickLabel : s_wszStartLabel; }

private:
	static TINT NumPlayers();
	void FocusButton(TINT a_iButton, TINT a_iController);
	void ClearSceneFocus();

	Varen::TXUIControl* m_pOkButton;
	Varen::TXUIControl* m_apColourButtons[NUM_COLOURS];
	Varen::TXUIControl* m_apChosenMarks[NUM_COLOURS];
	TINT m_iPickingPlayer;
	TBOOL m_bOkShown;

	// Shared by every instance: the label written when the choice starts, and after each pick.
	static TWCHAR s_wszStartLabel[TEXT_SIZE];
	static TWCHAR s_wszPickLabel[TEXT_SIZE];
};
