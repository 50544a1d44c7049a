/*
 * Registers three HTML element classes with the class system and shifts the object index of their
 * timeline keys. Each class adds one level on top of its base, so a key for index 0 is dropped and
 * a higher index is lowered before the base class sees it. Creation, ticking and drawing are not
 * overridden here and come from TXUIElement or TXUIControl.
 */
#include "engine/XUI/TXUIHtml.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"

namespace Varen {

namespace {

// One factory template serves the three classes; each instance has the plain function signature
// that the class entries below take a pointer to.
template <class T>
TObject* CreateXUIHtmlObject()
{
	return new (TXUI::s_pHeap) T;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIHTMLPresenter, TXUIElement, &CreateXUIHtmlObject<TXUIHTMLPresenter>,
                   &TCreateObjectInPlace<TXUIHTMLPresenter>, &TClassNoOperation, &TClassNoOperation, 0, 1,
                   alignof(TXUIHTMLPresenter));
TDEFINE_CLASS_FULL(TXUIHTMLElement, TXUIElement, &CreateXUIHtmlObject<TXUIHTMLElement>,
                   &TCreateObjectInPlace<TXUIHTMLElement>, &TClassNoOperation, &TClassNoOperation, 0, 1,
                   alignof(TXUIHTMLElement));
TDEFINE_CLASS_FULL(TXUIHTMLControl, TXUIControl, &CreateXUIHtmlObject<TXUIHTMLControl>,
                   &TCreateObjectInPlace<TXUIHTMLControl>, &TClassNoOperation, &TClassNoOperation, 0, 1,
                   alignof(TXUIHTMLControl));

void TXUIHTMLPresenter::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// The guard also protects the subtraction: 0 - 1 on an unsigned index would wrap to a huge
	// value. Index 1 becomes the element's own index 0.
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIHTMLPresenter::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                               TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

void TXUIHTMLElement::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIHTMLElement::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                             TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

void TXUIHTMLControl::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Index 1 is the control level here and is passed to TXUIControl as 0; index 3 is passed as 2.
	if (a_uiObjectIndex == 0) return;
	TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIHTMLControl::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                             TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// Two levels are taken off at once because this call goes straight to TXUIElement, past
	// TXUIControl. Index 3 arrives as 1, where the property version above hands 2 to the control.
	// The base and the subtracted number must change together.
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
