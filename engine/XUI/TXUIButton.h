#pragma once
// The push button of the XUI tree ("XuiButton"). An accept command starts a press: the button
// enters the pressed state and plays its "Press" range while the UI system takes no further
// command; when the visual reaches "EndPress" the press completes, focus returns and the
// ancestors are told through OnPress. The derived buttons (back, message-box, navigation) keep
// this sequence.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIButton : public TXUIControl
{
	TDECLARE_CLASS(TXUIButton, TXUIControl)

public:
	// Controllers from this index up are refused as press controllers.
	static constexpr TINT MAX_PRESS_CONTROLLER = 0x7F;

	TXUIButton();

	// ---- TXUIElement ----
	// The control's creation; the record's PressKey is not taken.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the button level (PressKey, stepped); higher ones go to the control.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// The button and control levels have no float property; object 2 and up go to the element.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// Enters the pressed state and plays "Press" with the UI system's press pending; false when
	// already pressed or disabled.
	TBOOL OnPressEvent() override;
	// Focus back (the visual jumps to "EndFocus"), then OnPress to the ancestors; whether one
	// took it.
	TBOOL OnPressEnd() override;
	// Accept while no press controller is recorded: records the controller and starts a press.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	TUINT32 GetPressKey() const { return m_uiPressKey; }

private:
	TUINT32 m_uiPressKey;
};

} // namespace Varen
