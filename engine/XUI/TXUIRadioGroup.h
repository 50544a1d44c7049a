#pragma once
// The control that owns a set of radio buttons ("XuiRadioGroup"). It takes the UI commands for
// them: it keeps one current radio button, moves it along the buttons' navigation links, shows
// focus on it and, on accept, checks it and unchecks the others. Under the pointer, hovering a
// radio button makes it current, and the group answers the hit test so that a click reaches it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIRadioButton;

class TXUIRadioGroup : public TXUIControl
{
	TDECLARE_CLASS(TXUIRadioGroup, TXUIControl)

public:
	TXUIRadioGroup();
	// Frees the array; the buttons die with the element tree.
	~TXUIRadioGroup() override;

	// ---- TXUIElement ----
	// The control's creation, then the direct radio-button children in child order, their
	// navigation names resolved among the group's descendants; the first becomes current.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The group when anything inside it is hit; a hit radio button becomes current first.
	TXUIElement* GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController) override;
	// Object 0 is its own level, which has no properties; higher ones go to the control.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// From the default controller only: accept checks the current button (when enabled) and
	// unchecks the others; a direction moves the current button along its link in that
	// direction while it is focused. False when not taken.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	// The current button takes the focus change (killing its old range), and the group
	// mirrors it; a group without radio buttons ignores focus.
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override;

	// The first radio button of the group, in child order, that is checked; null when none.
	TXUIRadioButton* GetCheckedButton() const;
	// Unchecks the group's other buttons and checks this one; a button of another group
	// changes nothing.
	void SetCheckedButton(TXUIRadioButton* a_pButton);

	TUINT32 GetNumButtons() const { return m_uiNumButtons; }
	TXUIRadioButton* GetButton(TUINT32 a_uiIndex) const;
	// The current control: one of the buttons, or a navigation target that is not a radio
	// button; null for a group without buttons.
	TXUIControl* GetCurrent() const { return m_pCurrent; }

private:
	TBOOL IsGroupButton(const TXUIElement* a_pElement) const;
	// Moves the focus display from the current control to a_pTarget, which becomes current.
	void MoveCurrent(TXUIControl* a_pTarget);

	TUINT32 m_uiNumButtons;
	TXUIControl* m_pCurrent;
	TXUIRadioButton** m_apButtons;
};

} // namespace Varen
