/*
 * Turns an accept or a press event into a flip of the checked flag. Both routes end in
 * ChangeChecked, which stores the value, replays the visual state and then walks up the ancestors
 * until one takes the change. Timeline changes lose one object index per class level on their way
 * to the bases.
 */
#include "engine/XUI/TXUICheckBox.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/XURXUICheckBoxData.h"

namespace Varen {

namespace {

TObject* CreateXUICheckBox()
{
	return new (TXUI::s_pHeap) TXUICheckBox;
}

} // namespace

TDEFINE_CLASS_FULL(TXUICheckBox, TXUIControl, &CreateXUICheckBox, &TCreateObjectInPlace<TXUICheckBox>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUICheckBox));

TXUICheckBox::TXUICheckBox() : m_bChecked(TFALSE), m_uiPressKey(0)
{
	// PlayVisualState asks IsChecked only of checkable controls; without this flag the check
	// frames would not play.
	SetCheckable(TTRUE);
}

TBOOL TXUICheckBox::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	// Written directly, so creation neither replays the visual nor tells the ancestors.
	m_bChecked = TFALSE;
	return TTRUE;
}

void TXUICheckBox::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                     TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex < XURXUICheckBoxData::Prop_NUMOF, "a_uiPropIndex < XURXUICheckBoxData::Prop_NUMOF",
	             "TASSERT");
	m_uiPressKey = StepValue(a_uiFrom, a_uiTo, a_fScalar);
}

void TXUICheckBox::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUICheckBox::HandleButtonDown(TINT a_iCommand, TINT a_iController)
{
	if (a_iCommand != 0 || !IsEnabled()) return TFALSE;
	SetPressController(a_iController);
	return OnPressEvent();
}

TBOOL TXUICheckBox::OnPressEvent()
{
	if (!IsEnabled()) return TFALSE;
	SetChecked(!m_bChecked);
	return TTRUE;
}

TBOOL TXUICheckBox::OnPressEnd()
{
	// Focus comes before the base call, so the ancestors' OnPress finds the box focused. Coming
	// from the pressed state, SetFocus shows just the end frame of the focus range.
	SetFocus(TTRUE, TFALSE, TTRUE);
	return TXUIControl::OnPressEnd();
}

void TXUICheckBox::SetChecked(TBOOL a_bChecked)
{
	ChangeChecked(a_bChecked);
}

TBOOL TXUICheckBox::ChangeChecked(TBOOL a_bChecked)
{
	if (a_bChecked == m_bChecked) return TFALSE;
	m_bChecked = a_bChecked;
	// Must follow the store: the frame range is chosen from IsChecked.
	PlayVisualState(TFALSE, TFALSE, TFALSE);

	// A box outside any tree has no one to tell.
	if (GetParent() == TNULL) return TTRUE;
	TASSERT_SITE(TTRUE == GetParent()->GetFlag(T2GUIElement::FLAGS_XUIELEMENT),
	             "TTRUE == GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
	// The cast below holds only for flagged elements, so the walk ends at the first parent without
	// the XUI flag.
	for (T2GUIElement* pParent = GetParent(); pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT);
	     pParent = pParent->GetParent()) {
		if (static_cast<TXUIElement*>(pParent)->OnChildCheck(this)) break;
	}
	return TTRUE;
}

} // namespace Varen
