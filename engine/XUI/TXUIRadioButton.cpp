/*
 * Holds the checked flag, shows the end frame that fits it and tells the ancestors about a new
 * check. A press only ever checks the button; unchecking needs a call of SetChecked with false,
 * which changes the frame but notifies no one.
 */
#include "engine/XUI/TXUIRadioButton.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIRadioButtonData.h"

namespace Varen {

namespace {

TObject* CreateXUIRadioButton()
{
	return new (TXUI::s_pHeap) TXUIRadioButton;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIRadioButton, TXUIControl, &CreateXUIRadioButton, &TCreateObjectInPlace<TXUIRadioButton>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIRadioButton));

TXUIRadioButton::TXUIRadioButton() : m_bChecked(TFALSE), m_uiPressKey(0)
{
	SetCheckable(TTRUE);
}

TBOOL TXUIRadioButton::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	return TTRUE;
}

void TXUIRadioButton::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex < XURXUIRadioButtonData::Prop_NUMOF,
	             "a_uiPropIndex < XURXUIRadioButtonData::Prop_NUMOF", "TASSERT");
	m_uiPressKey = StepValue(a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIRadioButton::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                             TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUIRadioButton::OnPressEvent()
{
	// A press on a button that is already checked still answers true, though SetChecked then does
	// nothing.
	if (GetState() == STATE_PRESSED || !IsEnabled()) return TFALSE;
	SetChecked(TTRUE);
	return TTRUE;
}

void TXUIRadioButton::SetChecked(TBOOL a_bChecked)
{
	// Setting the same state again returns here, so the ancestors hear of each change to checked
	// just once.
	if (a_bChecked == m_bChecked || !IsEnabled()) return;
	m_bChecked = a_bChecked;

	using TLC = TXUITimelineControl;
	TINT iFrame;
	// Only the focused state picks the focus frames; every other state shows the normal ones.
	if (GetState() == STATE_FOCUSED) iFrame = a_bChecked ? TLC::FRAME_ENDFOCUSCHECK : TLC::FRAME_ENDFOCUS;
	else iFrame = a_bChecked ? TLC::FRAME_ENDNORMALCHECK : TLC::FRAME_ENDNORMAL;
	PlayNamedFrameRange(iFrame, iFrame);
	if (!a_bChecked) return;

	T2GUIElement* pParent = GetParent();
	// A button outside any tree has no one to tell.
	if (pParent == TNULL) return;
	TASSERT_SITE(TTRUE == pParent->GetFlag(T2GUIElement::FLAGS_XUIELEMENT),
	             "TTRUE == GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
	// The flag test makes the cast valid and ends the walk at the first ancestor that is not an
	// XUI element. The checked flag is already set, so an ancestor asking IsChecked in
	// OnChildCheck gets true.
	for (; pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT); pParent = pParent->GetParent())
		if (static_cast<TXUIElement*>(pParent)->OnChildCheck(this)) return;
}

} // namespace Varen
