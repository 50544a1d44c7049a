#pragma once
// A two-state control ("XuiCheckbox"): an accept toggles its checked flag at once (no press
// animation, no press pending), plays the checked or unchecked frames of the current state on
// its visual and tells its ancestors through OnChildCheck, from the parent up until one takes
// it. List items derive from it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUICheckBox : public TXUIControl
{
	TDECLARE_CLASS(TXUICheckBox, TXUIControl)

public:
	// Unchecked, checkable, press key 0.
	TXUICheckBox();

	// ---- TXUIElement ----
	// The control, then unchecked: every created box starts unchecked.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the check-box level (PressKey, stepped); higher ones go to the control level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 and 1 have no float properties; higher ones go to the element level.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	TBOOL IsChecked() override { return m_bChecked; }

	// ---- TXUIControl ----
	// Toggles an enabled box; false when disabled.
	TBOOL OnPressEvent() override;
	// Reached only when something plays "Press" up to "EndPress": focus back, then the
	// ancestors' OnPress.
	TBOOL OnPressEnd() override;
	// Takes accept (command 0) on an enabled box, recording the controller, even while a
	// press controller is recorded.
	TBOOL HandleButtonDown(TINT a_iCommand, TINT a_iController) override;

	// ---- Check box ----
	// A change is stored, shown and reported to the ancestors; the same value does nothing.
	virtual void SetChecked(TBOOL a_bChecked);

	TUINT32 GetPressKey() const { return m_uiPressKey; }

protected:
	// Stores and shows a changed value and tells the ancestors; false when it was unchanged.
	TBOOL ChangeChecked(TBOOL a_bChecked);

private:
	TBOOL m_bChecked;
	TUINT32 m_uiPressKey;
};

} // namespace Varen
