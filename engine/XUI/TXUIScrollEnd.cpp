/*
 * Passes a scroll marker's skin-record direction back to its parent list. Create stores the
 * direction, and OnScrollEnd later hands it to the list's indicator update, so creation has to
 * come first. The timeline overrides strip the class levels handled here from the object index
 * before passing the rest down.
 */
#include "engine/XUI/TXUIScrollEnd.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/XURXUIScrollEndData.h"

namespace Varen {

namespace {

TObject* CreateXUIScrollEnd()
{
	return new (TXUI::s_pHeap) TXUIScrollEnd;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIScrollEnd, TXUIControl, &CreateXUIScrollEnd, &TCreateObjectInPlace<TXUIScrollEnd>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIScrollEnd));

TXUIScrollEnd::TXUIScrollEnd() : m_uiDirection(0) {}

TBOOL TXUIScrollEnd::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	const XURXUIScrollEndData* pRecord = XURXUIScrollEndData::FromElementData(a_pRecord);
	// If the conversion yields null, the direction keeps the constructor's 0.
	if (pRecord != TNULL) m_uiDirection = pRecord->m_uiDirection;
	return TTRUE;
}

void TXUIScrollEnd::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                      TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Index 0 has to stop here, since the unsigned subtraction below would wrap to a huge index.
	if (a_uiObjectIndex == 0) return;
	TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIScrollEnd::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                           TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// Two levels are dropped and the call goes straight to TXUIElement, so index 2 arrives there
	// as 0.
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TBOOL TXUIScrollEnd::OnScrollEnd()
{
	T2GUIElement* pParent = GetParent();
	TASSERT_SITE(pParent != TNULL && pParent->GetFlag(T2GUIElement::FLAGS_XUIELEMENT),
	             "GetParent()->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
	TXUIList* pList = TNULL;
	// The flag is tested again, apart from the assert, because the static_cast is valid only for a
	// XUI element.
	if (pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT))
		pList = TObject::DynamicCast<TXUIList>(static_cast<TXUIElement*>(pParent));
	TASSERT_SITE(pList != TNULL, "pParent->IsA( &TGetClass( TXUIList ) )", "TASSERT");
	if (pList != TNULL) pList->UpdateScrollIndicator(TINT(m_uiDirection), TFALSE);
	return TTRUE;
}

} // namespace Varen
