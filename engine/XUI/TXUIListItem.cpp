/*
 * Implements list items that press as check boxes or as push buttons, decided by one checkable
 * flag that Create takes from the record. SetChecked is where the two part: a checkable item
 * changes its check and tells the list, any other enters the pressed state. The list is looked up
 * from the parent on each call, so no pointer to it is stored.
 */
#include "engine/XUI/TXUIListItem.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/XURXUIListItemData.h"

namespace Varen {

namespace {

TObject* CreateXUIListItem()
{
	return new (TXUI::s_pHeap) TXUIListItem;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIListItem, TXUICheckBox, &CreateXUIListItem, &TCreateObjectInPlace<TXUIListItem>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIListItem));

TXUIListItem::TXUIListItem()
{
	SetCheckable(TFALSE);
}

TBOOL TXUIListItem::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUICheckBox::Create(a_pResource, a_pRecord, a_bCreateChildren);
	const XURXUIListItemData* pRecord = XURXUIListItemData::FromElementData(a_pRecord);
	// Comes after the base creation so that the list-item record has the last word on the flag; a
	// null record here leaves a push button.
	SetCheckable(pRecord != TNULL && pRecord->m_bCheckable);
	return TTRUE;
}

void TXUIListItem::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                     TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUICheckBox::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIListItem::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUICheckBox::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUIListItem::OnPressEvent()
{
	if (!IsEnabled()) return TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	// Set before the check box handles the event, so the mark is already in place during that
	// handling.
	if (!IsCheckable() && pXUI != TNULL) pXUI->SetPressPending(TTRUE);
	return TXUICheckBox::OnPressEvent();
}

TBOOL TXUIListItem::OnPressEnd()
{
	TASSERT_SITE(GetParent() == TNULL || GetParent()->GetFlag(FLAGS_XUIELEMENT),
	             "pParent->GetFlag( FLAGS_XUIELEMENT )", "TASSERT");
	TXUIList* pList = GetParentList();
	if (pList != TNULL) pList->OnItemPress(this);
	return TXUICheckBox::OnPressEnd();
}

void TXUIListItem::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill)
{
	// Calls the control level directly, so a SetFocus override in a class between would not run
	// for list items.
	TXUIControl::SetFocus(a_bFocus, a_bInit, a_bKill);
}

void TXUIListItem::SetChecked(TBOOL a_bChecked)
{
	if (IsCheckable()) {
		ChangeChecked(a_bChecked);
		TXUIList* pList = GetParentList();
		if (pList != TNULL) pList->OnItemChecked(this);
		return;
	}
	// A second call during a press does not restart the visual.
	if (GetState() == STATE_PRESSED) return;
	SetFlags(STATE_PRESSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	PlayVisualState(TFALSE, TFALSE, TFALSE);
}

TXUIList* TXUIListItem::GetParentList()
{
	T2GUIElement* pParent = GetParent();
	TXUIList* pList = TNULL;
	// The flag test has to precede the static_cast, since a plain T2GUIElement parent is no
	// TXUIElement.
	if (pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT))
		pList = TObject::DynamicCast<TXUIList>(static_cast<TXUIElement*>(pParent));
	TASSERT_SITE(pList != TNULL, "pParent->IsA( &TGetClass( TXUIList ) )", "TASSERT");
	return pList;
}

} // namespace Varen
