/*
 * Implements an XUI node that owns a timeline and relays calls to its children. Creation builds
 * the element and its children first, then the timeline control, which is started at once. Play,
 * range and stop requests act on the group's control before the base class version runs, and Tick
 * keeps the same order. Presenter calls walk the direct children: text and image presenters are
 * filled or hidden here, while other children receive the call themselves, so a nested group
 * repeats the walk one level down.
 */
#include "engine/XUI/TXUIGroup.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

// Registered below as the class's factory; the group lands on whichever heap TXUI::s_pHeap names
// at the moment of the call.
TObject* CreateXUIGroup()
{
	return new (TXUI::s_pHeap) TXUIGroup;
}

// Calls a_fnVisit on each direct child that is an XUI element, in child order.
template <class VISIT>
void ForEachXUIChild(T2GUIElement* a_pParent, VISIT a_fnVisit)
{
	for (T2GUIElement* pChild = a_pParent->GetFirstChild(); pChild != TNULL;) {
		// The visit may not unlink the child, but look ahead all the same.
		T2GUIElement* pNext = a_pParent->GetNextChild(pChild);
		// The flag test is what makes the downcast valid, since static_cast checks nothing;
		// children without the flag are skipped.
		if (pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) a_fnVisit(static_cast<TXUIElement*>(pChild));
		pChild = pNext;
	}
}

// Null for any other class, so callers can use the result as both the type test and the pointer.
TXUITextPresenter* AsTextPresenter(TXUIElement* a_pElement)
{
	return a_pElement->IsA(&TGetClass(TXUITextPresenter)) ? static_cast<TXUITextPresenter*>(a_pElement) : TNULL;
}

TXUIImagePresenter* AsImagePresenter(TXUIElement* a_pElement)
{
	return a_pElement->IsA(&TGetClass(TXUIImagePresenter)) ? static_cast<TXUIImagePresenter*>(a_pElement) : TNULL;
}

// A text presenter of that association shows the text; any other is hidden.
void PresentText(TXUITextPresenter* a_pPresenter, const TWCHAR* a_wszText, TINT a_iAssoc, TINT a_iLength)
{
	// Null text hides even a matching presenter. With text given and association 2, a presenter of
	// index 2 is shown and one of index 0 is hidden.
	if (a_wszText != TNULL && TINT(a_pPresenter->GetDataIndex()) == a_iAssoc) {
		a_pPresenter->SetText(a_wszText, a_iLength);
		a_pPresenter->SetVisible(TTRUE);
	} else {
		a_pPresenter->SetVisible(TFALSE);
	}
}

void PresentImage(TXUIImagePresenter* a_pPresenter, const TWCHAR* a_wszPath, TINT a_iAssoc)
{
	if (a_wszPath != TNULL && TINT(a_pPresenter->GetDataAssoc()) == a_iAssoc) {
		a_pPresenter->SetImage(a_wszPath);
		a_pPresenter->SetVisible(TTRUE);
	} else {
		a_pPresenter->SetVisible(TFALSE);
	}
}

} // namespace

TDEFINE_CLASS_FULL(TXUIGroup, TXUIElement, &CreateXUIGroup, &TCreateObjectInPlace<TXUIGroup>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIGroup));

TXUIGroup::TXUIGroup() : m_oTimelineControl(this) {}

TXUIGroup::~TXUIGroup() = default;

void TXUIGroup::Tick(TFLOAT a_fDeltaTime)
{
	m_oTimelineControl.Update(a_fDeltaTime);
	TXUIElement::Tick(a_fDeltaTime);
}

TBOOL TXUIGroup::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	// The caller's flag is left unnamed and TTRUE is passed instead, so a group asks for its
	// children whatever the caller wanted. They are created before the timeline control below.
	TXUIElement::Create(a_pResource, a_pRecord, TTRUE);
	m_oTimelineControl.Create(a_pResource, a_pRecord);
	m_oTimelineControl.PlayNamedFrameRange(TXUITimelineControl::FRAME_NONE, TXUITimelineControl::FRAME_NONE, 0);
	return TTRUE;
}

// ---- Timelines ----

void TXUIGroup::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	m_oTimelineControl.PlayNamedFrameRange(a_iFrom, a_iTo, 0);
	TXUIElement::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void TXUIGroup::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	m_oTimelineControl.PlayRange(a_wszFrom, a_wszTo);
	TXUIElement::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void TXUIGroup::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	m_oTimelineControl.SetTimelineRange(a_fBegin, a_fEnd);
	TXUIElement::SetTimelineRange(a_fBegin, a_fEnd);
}

void TXUIGroup::StopTimeline()
{
	m_oTimelineControl.Stop();
	TXUIElement::StopTimeline();
}

void TXUIGroup::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Index 0 must stop here: the index is unsigned, so subtracting 1 would wrap to 4294967295.
	// Index 2 reaches the element level as 1.
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIGroup::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

// ---- Presenters ----

void TXUIGroup::SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex, TINT a_iImageIndex,
                              TINT a_iTextFlags)
{
	// Text and image are handled in one walk, so a null for either one hides the presenters of
	// that kind among the direct children. The walk does not go below a presenter.
	ForEachXUIChild(this, [&](TXUIElement* a_pChild) {
		if (TXUITextPresenter* pText = AsTextPresenter(a_pChild))
			PresentText(pText, a_wszText, a_iTextIndex, a_iTextFlags);
		else if (TXUIImagePresenter* pImage = AsImagePresenter(a_pChild))
			PresentImage(pImage, a_wszImage, a_iImageIndex);
		else
			a_pChild->SetPresenters(a_wszText, a_wszImage, a_iTextIndex, a_iImageIndex, a_iTextFlags);
	});
}

void TXUIGroup::SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength)
{
	// Image presenters are left as they are, neither hidden nor forwarded to, so setting text does
	// not disturb an image already on show.
	ForEachXUIChild(this, [&](TXUIElement* a_pChild) {
		if (TXUITextPresenter* pText = AsTextPresenter(a_pChild)) PresentText(pText, a_wszText, a_iIndex, a_iLength);
		else if (AsImagePresenter(a_pChild) == TNULL) a_pChild->SetTextPresenters(a_wszText, a_iIndex, a_iLength);
	});
}

void TXUIGroup::SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex)
{
	ForEachXUIChild(this, [&](TXUIElement* a_pChild) {
		if (TXUITextPresenter* pText = AsTextPresenter(a_pChild)) {
			// The index alone decides here; the data pointer is not tested as PresentText tests
			// its text. The extra pointer is handed on as TUINT32 values with its const removed,
			// so it must point at such values.
			if (TINT(pText->GetDataIndex()) == a_iIndex) {
				pText->SetTextData(static_cast<const TUINT8*>(a_pData),
				                   static_cast<TUINT32*>(const_cast<void*>(a_pExtra)));
				pText->SetVisible(TTRUE);
			} else {
				pText->SetVisible(TFALSE);
			}
		} else if (AsImagePresenter(a_pChild) == TNULL) {
			// Deeper presenters answer to association 0 whatever this group was given.
			a_pChild->SetTextPresenterData(a_pData, a_pExtra, 0);
		}
	});
}

void TXUIGroup::SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex)
{
	// The mirror of SetTextPresenters: text presenters keep their state, and the index is passed
	// down unchanged.
	ForEachXUIChild(this, [&](TXUIElement* a_pChild) {
		if (TXUIImagePresenter* pImage = AsImagePresenter(a_pChild)) PresentImage(pImage, a_wszImage, a_iIndex);
		else if (AsTextPresenter(a_pChild) == TNULL) a_pChild->SetImagePresenters(a_wszImage, a_iIndex);
	});
}

void TXUIGroup::ResolveNavLinks(TXUIElement* a_pRoot)
{
	// The same root goes to each child, so nested groups resolve against it and not against
	// themselves.
	ForEachXUIChild(this, [a_pRoot](TXUIElement* a_pChild) { a_pChild->ResolveNavLinks(a_pRoot); });
}

} // namespace Varen
