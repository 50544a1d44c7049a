/*
 * Routes timeline properties past the label's own level, which has none, to the base class that
 * handles them. Each override takes the levels it answers for off the object index before passing
 * the call on.
 */
#include "engine/XUI/TXUILabel.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"

namespace Varen {

namespace {

TObject* CreateXUILabel()
{
	return new (TXUI::s_pHeap) TXUILabel;
}

// Levels below the element that carry no float properties: the label's and the control's.
constexpr TUINT32 XUILABEL_NONFLOAT_LEVELS = 2;

} // namespace

TDEFINE_CLASS_FULL(TXUILabel, TXUIControl, &CreateXUILabel, &TCreateObjectInPlace<TXUILabel>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUILabel));

void TXUILabel::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUILabel::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex < XUILABEL_NONFLOAT_LEVELS) return;
	// Calls the element directly, passing over the control's override, so both levels come off
	// here: object index 2 arrives as element level 0.
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - XUILABEL_NONFLOAT_LEVELS, a_uiPropIndex,
	                                    a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
