/*
 * Splits a press into a start and an end. HandleButtonDown records the controller and calls the
 * virtual OnPressEvent, which marks the press as pending and switches the visual; OnPressEnd
 * finishes it later. The recorded press controller also serves as the lock against a second
 * accept. Timeline calls carry an object index counted from the most derived class, so each level
 * handles 0 and passes the rest down reduced.
 */
#include "engine/XUI/TXUIButton.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIButtonData.h"

namespace Varen {

namespace {

TObject* CreateXUIButton()
{
	return new (TXUI::s_pHeap) TXUIButton;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIButton, TXUIControl, &CreateXUIButton, &TCreateObjectInPlace<TXUIButton>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIButton));

TXUIButton::TXUIButton() : m_uiPressKey(0) {}

TBOOL TXUIButton::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	return TTRUE;
}

void TXUIButton::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                   TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex < XURXUIButtonData::Prop_NUMOF, "a_uiPropIndex < XURXUIButtonData::Prop_NUMOF",
	             "TASSERT");
	m_uiPressKey = StepValue(a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIButton::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The button and control levels have no float property.
	if (a_uiObjectIndex < 2) return;
	// Skips two levels at once, going past the control straight to the element: index 3 arrives
	// there as 1.
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUIButton::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (GetPressController() != NO_CONTROLLER || a_iButton != TXUIScene::BUTTON_ACCEPT) return TFALSE;
	TASSERT_SITE(a_iController < MAX_PRESS_CONTROLLER, "a_iController < 0x7F", "TASSERT");
	// A controller that does not fit the press controller is not recorded: the press then
	// reports the default controller.
	if (a_iController >= 0 && a_iController < MAX_PRESS_CONTROLLER) SetPressController(a_iController);
	return OnPressEvent();
}

TBOOL TXUIButton::OnPressEvent()
{
	// Tested before anything is changed, so a refused press leaves the pending flag and the visual
	// as they were.
	if (GetState() == STATE_PRESSED || !IsEnabled()) return TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL) pXUI->SetPressPending(TTRUE);
	// The state goes in first because PlayVisualState is given no state of its own.
	SetFlags(STATE_PRESSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	PlayVisualState(TFALSE, TFALSE, TFALSE);
	return TTRUE;
}

TBOOL TXUIButton::OnPressEnd()
{
	// Focus is restored before the control's press end, so ancestors hear of the press with the
	// focus call already made.
	SetFocus(TTRUE, TFALSE, TTRUE);
	return TXUIControl::OnPressEnd();
}

} // namespace Varen
