/*
 * Connects the children of a canvas with the timelines that animate them. Create hands the
 * resource and record to the timeline control, and AddChild looks up the timeline for each new
 * child by its ID. A child therefore needs its ID before it is added.
 */
#include "engine/XUI/TXUICanvas.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

// Canvases live on the current XUI heap like every XUI object.
TObject* CreateXUICanvas()
{
	return new (TXUI::s_pHeap) TXUICanvas;
}

} // namespace

TDEFINE_CLASS_FULL(TXUICanvas, TXUIElement, &CreateXUICanvas, &TCreateObjectInPlace<TXUICanvas>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUICanvas));

TXUICanvas::TXUICanvas() : m_oTimelineControl(this) {}

TXUICanvas::~TXUICanvas() = default;

TBOOL TXUICanvas::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	const TBOOL bCreated = TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	m_oTimelineControl.Create(a_pResource, a_pRecord);
	return bCreated;
}

void TXUICanvas::AddChild(T2GUIElement* a_pElement)
{
	if (a_pElement == TNULL) return;
	// Any non-null element joins the child list, even one that fails the flag test below and gets
	// no timeline.
	AddChildTail(a_pElement);
	const TBOOL bXUIElement = a_pElement->GetFlag(FLAGS_XUIELEMENT);
	TASSERT_SITE(bXUIElement, "a_pElement->GetFlag( FLAGS_XUIELEMENT )", "TASSERT");
	if (!bXUIElement) return;
	// The flag test above is what justifies this unchecked cast.
	TXUIElement* pElement = static_cast<TXUIElement*>(a_pElement);
	if (TXUITimeline* pTimeline = m_oTimelineControl.FindTimeline(pElement->GetID()))
		pTimeline->SetControlledElement(pElement);
}

} // namespace Varen
