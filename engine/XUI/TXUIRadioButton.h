#pragma once
// A radio button ("XuiRadioButton"): shows its checked or unchecked state and tells its
// ancestors when it becomes checked. It takes no command itself: its radio group does.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIRadioButton : public TXUIControl
{
	TDECLARE_CLASS(TXUIRadioButton, TXUIControl)

public:
	// Checkable, unchecked.
	TXUIRadioButton();

	// ---- TXUIElement ----
	// The control's creation; the checked flag stays.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the radio level (PressKey, stepped); higher ones go to the control.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// The radio and control levels have no float property; object 2 and up go to the element.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	TBOOL IsChecked() override { return m_bChecked; }

	// ---- TXUIControl ----
	// Checks the button; false when it is pressed or disabled. The UI keeps taking commands.
	TBOOL OnPressEvent() override;

	// A change on an enabled button shows its end frame at once ("EndFocusCheck", "EndFocus",
	// "EndNormalCheck" or "EndNormal"); becoming checked sends OnChildCheck up the ancestors
	// until one takes it.
	virtual void SetChecked(TBOOL a_bChecked);

	TUINT32 GetPressKey() const { return m_uiPressKey; }

private:
	TBOOL m_bChecked;
	TUINT32 m_uiPressKey;
};

} // namespace Varen
