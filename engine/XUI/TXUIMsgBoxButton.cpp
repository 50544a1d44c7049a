/*
 * Registers a button class with its factories and takes its level out of the timeline numbering,
 * so that keys for the button and its bases reach them with the index they expect.
 */
#include "engine/XUI/TXUIMsgBoxButton.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"

namespace Varen {

namespace {

TObject* CreateXUIMsgBoxButton()
{
	return new (TXUI::s_pHeap) TXUIMsgBoxButton;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIMsgBoxButton, TXUIButton, &CreateXUIMsgBoxButton, &TCreateObjectInPlace<TXUIMsgBoxButton>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIMsgBoxButton));

void TXUIMsgBoxButton::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                         TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Object 0 has to return here, as the unsigned subtraction below would wrap; object 1 becomes
	// the button's object 0.
	if (a_uiObjectIndex == 0) return;
	TXUIButton::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIMsgBoxButton::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                              TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIButton::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
