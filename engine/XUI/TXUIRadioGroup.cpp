/*
 * Collects an XUI control's direct radio-button children into an array and routes commands, focus,
 * hit tests and checking through it. Create builds the array and picks the first button as
 * current; commands and hit tests then shift the current control through MoveCurrent, while
 * SetFocus passes focus changes on to it. The array borrows its pointers from the element tree, so
 * the group may use them only while those children live. Until Create has found a button, commands
 * and focus changes have no effect.
 */
#include "engine/XUI/TXUIRadioGroup.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

namespace {

TObject* CreateXUIRadioGroup()
{
	return new (TXUI::s_pHeap) TXUIRadioGroup;
}

// The child as a radio button when it is an XUI element of that class; null otherwise.
TXUIRadioButton* RadioButtonChild(T2GUIElement* a_pChild)
{
	// The flag has to be tested before the cast: a child list holds plain T2GUIElement objects
	// too, and IsA may only be called on an XUI element.
	if (!a_pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) return TNULL;
	TXUIElement* pElement = static_cast<TXUIElement*>(a_pChild);
	return pElement->IsA(&TGetClass(TXUIRadioButton)) ? static_cast<TXUIRadioButton*>(pElement) : TNULL;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIRadioGroup, TXUIControl, &CreateXUIRadioGroup, &TCreateObjectInPlace<TXUIRadioGroup>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIRadioGroup));

TXUIRadioGroup::TXUIRadioGroup() : m_uiNumButtons(0), m_pCurrent(TNULL), m_apButtons(TNULL) {}

TXUIRadioGroup::~TXUIRadioGroup()
{
	delete[] m_apButtons;
}

TBOOL TXUIRadioGroup::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	// Create may run again on the same object. The old array goes and the count returns to 0,
	// because the loop below adds to it.
	delete[] m_apButtons;
	m_apButtons = TNULL;
	m_uiNumButtons = 0;
	m_pCurrent = TNULL;

	// The first walk counts so that the array gets its exact size; the second applies the same
	// test, so it fills every slot and no more.
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild))
		if (RadioButtonChild(pChild) != TNULL) m_uiNumButtons++;
	if (m_uiNumButtons == 0) return TTRUE;

	m_apButtons = new (TXUI::s_pHeap) TXUIRadioButton*[m_uiNumButtons];
	TUINT32 uiButton = 0;
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		TXUIRadioButton* pButton = RadioButtonChild(pChild);
		if (pButton == TNULL) continue;
		m_apButtons[uiButton++] = pButton;
		pButton->ResolveNavLinks(this);
	}
	m_pCurrent = m_apButtons[0];
	return TTRUE;
}

TXUIRadioButton* TXUIRadioGroup::GetButton(TUINT32 a_uiIndex) const
{
	// An empty group has a count of 0, so its null array is never indexed.
	return a_uiIndex < m_uiNumButtons ? m_apButtons[a_uiIndex] : TNULL;
}

TBOOL TXUIRadioGroup::IsGroupButton(const TXUIElement* a_pElement) const
{
	// Compares addresses only and never looks inside a_pElement, so any element may be asked
	// about; null gives false.
	for (TUINT32 i = 0; i < m_uiNumButtons; ++i)
		if (m_apButtons[i] == a_pElement) return TTRUE;
	return TFALSE;
}

void TXUIRadioGroup::MoveCurrent(TXUIControl* a_pTarget)
{
	// The old control loses focus before the new one gains it, so the two are not shown focused
	// together.
	if (m_pCurrent != TNULL) m_pCurrent->SetFocus(TFALSE, TFALSE, TTRUE);
	a_pTarget->SetFocus(TTRUE, TFALSE, TTRUE);
	m_pCurrent = a_pTarget;
}

// ---- Commands, focus and pointer ----

TBOOL TXUIRadioGroup::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (m_uiNumButtons == 0 || pXUI == TNULL || a_iController != pXUI->GetDefaultController() || m_pCurrent == TNULL)
		return TFALSE;

	TINT iDirection;
	switch (a_iButton) {
		case TXUIScene::BUTTON_ACCEPT:
			if (!m_pCurrent->IsEnabled()) return TFALSE;
			// With three buttons and the second one current, the calls pass false, true, false.
			for (TUINT32 i = 0; i < m_uiNumButtons; ++i) m_apButtons[i]->SetChecked(m_apButtons[i] == m_pCurrent);
			return TTRUE;
		case TXUIScene::BUTTON_UP: iDirection = XURXUIControlData::NAV_UP; break;
		case TXUIScene::BUTTON_DOWN: iDirection = XURXUIControlData::NAV_DOWN; break;
		case TXUIScene::BUTTON_LEFT: iDirection = XURXUIControlData::NAV_LEFT; break;
		case TXUIScene::BUTTON_RIGHT: iDirection = XURXUIControlData::NAV_RIGHT; break;
		default: return TFALSE;
	}

	TXUIControl* pTarget = m_pCurrent->GetNavLink(iDirection);
	// With no link that way, or with the current control unfocused, the command counts as not
	// taken and nothing moves.
	if (pTarget == TNULL || !m_pCurrent->IsFocusedState()) return TFALSE;
	TASSERT_SITE(pTarget->IsA(&TGetClass(TXUIRadioButton)), "pNewFocus->IsA( &TGetClass( TXUIRadioButton ) )",
	             "TASSERT");
	MoveCurrent(pTarget);
	return TTRUE;
}

void TXUIRadioGroup::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill)
{
	if (m_uiNumButtons == 0) return;
	// The current control gets true for the kill argument whatever the caller passed; a_bKill
	// reaches only the group's own focus change below.
	if (m_pCurrent != TNULL) m_pCurrent->SetFocus(a_bFocus, a_bInit, TTRUE);
	TXUIControl::SetFocus(a_bFocus, a_bInit, a_bKill);
}

TXUIElement* TXUIRadioGroup::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	if (!IsVisible()) return TNULL;
	TXUIElement* pHit = TXUIElement::GetElementAt(a_rvPoint, a_rvScale, a_iController);
	if (pHit == TNULL) return TNULL;
	// A hit on the control that is already current is left alone, so repeated hit tests do not
	// restart its focus change. IsGroupButton has matched the pointer to an array entry, which is
	// what makes the cast valid.
	if (pHit != m_pCurrent && IsGroupButton(pHit)) MoveCurrent(static_cast<TXUIRadioButton*>(pHit));
	return this;
}

// ---- Checking ----

TXUIRadioButton* TXUIRadioGroup::GetCheckedButton() const
{
	for (TUINT32 i = 0; i < m_uiNumButtons; ++i)
		if (m_apButtons[i]->IsChecked()) return m_apButtons[i];
	return TNULL;
}

void TXUIRadioGroup::SetCheckedButton(TXUIRadioButton* a_pButton)
{
	if (!IsGroupButton(a_pButton)) return;
	// The others are unchecked before a_pButton is checked, so two buttons are not left checked in
	// between.
	for (TUINT32 i = 0; i < m_uiNumButtons; ++i)
		if (m_apButtons[i] != a_pButton) m_apButtons[i]->SetChecked(TFALSE);
	a_pButton->SetChecked(TTRUE);
}

// ---- Timelines ----

void TXUIRadioGroup::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	// Each class level takes one index off: object 3 here is object 2 for the control.
	TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIRadioGroup::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                            TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// This call goes straight to TXUIElement, past the control, so two levels come off at once:
	// object 2 becomes 0. Without the test, 0 and 1 would wrap to huge unsigned indices.
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
