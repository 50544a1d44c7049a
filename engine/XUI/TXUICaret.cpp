/*
 * Registers the caret class with a factory that allocates from the XUI heap, and sends timeline
 * changes up the base chain, where every class level consumes one object index.
 */
#include "engine/XUI/TXUICaret.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"

namespace Varen {

namespace {

TObject* CreateXUICaret()
{
	return new (TXUI::s_pHeap) TXUICaret;
}

} // namespace

TDEFINE_CLASS_FULL(TXUICaret, TXUIControl, &CreateXUICaret, &TCreateObjectInPlace<TXUICaret>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUICaret));

TBOOL TXUICaret::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	return TTRUE;
}

void TXUICaret::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	// Object 1 arrives as 0, the control's own properties; object 2 arrives as 1 and is passed on
	// to the element.
	TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUICaret::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex < 2) return;
	// Skips the control level and takes off both indices at once: object 2 becomes element object
	// 0.
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
