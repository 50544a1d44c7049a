/*
 * Connects a control's skin to its animation and its content. Play, stop and time calls go to the
 * embedded timeline control, and play and stop then continue into the base element. The presenter
 * methods share one walk over the direct children: plain GUI children are skipped, presenters of
 * the wanted kind are matched by index, and other XUI children get the same virtual call, which
 * carries it down into nested elements. Create must run before playback means anything, since it
 * builds the children first and then the timelines that animate them.
 */
#include "engine/XUI/TXUIVisual.h"

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

// Visuals live on the current XUI heap like every XUI object.
TObject* CreateXUIVisual()
{
	return new (TXUI::s_pHeap) TXUIVisual;
}

// The child as an XUI element; null for plain 2D GUI children, which the walks skip.
TXUIElement* AsXUIVisualChild(T2GUIElement* a_pChild)
{
	// The flag is what makes the static_cast valid; a child without it is not a TXUIElement.
	return a_pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT) ? static_cast<TXUIElement*>(a_pChild) : TNULL;
}

TXUITextPresenter* AsXUIVisualTextPresenter(TXUIElement* a_pElement)
{
	return a_pElement->IsA(&TGetClass(TXUITextPresenter)) ? static_cast<TXUITextPresenter*>(a_pElement) : TNULL;
}

TXUIImagePresenter* AsXUIVisualImagePresenter(TXUIElement* a_pElement)
{
	return a_pElement->IsA(&TGetClass(TXUIImagePresenter)) ? static_cast<TXUIImagePresenter*>(a_pElement) : TNULL;
}

// An image presenter of a_iIndex shows the image when there is one; every other one hides.
void ShowXUIVisualImage(TXUIImagePresenter* a_pPresenter, const TWCHAR* a_wszImage, TINT a_iIndex)
{
	// With presenters of index 0 and 1 and a_iIndex 1, the second gets the image and shows while
	// the first hides. A null image hides both, and a hidden presenter is not given a new image,
	// as SetImage is skipped.
	const TBOOL bShow = a_wszImage != TNULL && TINT(a_pPresenter->GetDataAssoc()) == a_iIndex;
	if (bShow) a_pPresenter->SetImage(a_wszImage);
	a_pPresenter->SetVisible(bShow);
}

} // namespace

TDEFINE_CLASS_FULL(TXUIVisual, TXUIElement, &CreateXUIVisual, &TCreateObjectInPlace<TXUIVisual>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIVisual));

// The timeline control takes this element as its owner: it looks for animated elements below it
// and sends frame events to it.
TXUIVisual::TXUIVisual() : m_oTimelineControl(this) {}

TXUIVisual::~TXUIVisual() = default;

void TXUIVisual::Tick(TFLOAT a_fDeltaTime)
{
	// The timelines move first, so the children tick with the values posed for this frame rather
	// than those of the frame before.
	m_oTimelineControl.Update(a_fDeltaTime);
	TXUIElement::Tick(a_fDeltaTime);
}

// The caller's choice about children is ignored, because the timelines need them.
TBOOL TXUIVisual::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	const TBOOL bCreated = TXUIElement::Create(a_pResource, a_pRecord, TTRUE);
	// Must follow the base Create: the timelines look up their animated elements by walking the
	// children, which do not exist before it.
	m_oTimelineControl.Create(a_pResource, a_pRecord);
	// FRAME_NONE at both ends selects everything instead of a named range, so a new visual
	// animates without waiting for its control to ask for a state.
	m_oTimelineControl.PlayNamedFrameRange(TXUITimelineControl::FRAME_NONE, TXUITimelineControl::FRAME_NONE, 0);
	return bCreated;
}

// ---- Timelines ----

void TXUIVisual::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	// Variant 0 means the standard frame names are used as they are, with no number appended.
	m_oTimelineControl.PlayNamedFrameRange(a_iFrom, a_iTo, 0);
	TXUIElement::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void TXUIVisual::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	m_oTimelineControl.PlayRange(a_wszFrom, a_wszTo);
	TXUIElement::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void TXUIVisual::StopTimeline()
{
	m_oTimelineControl.Stop();
	TXUIElement::StopTimeline();
}

void TXUIVisual::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                   TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Besides dropping the value, this return protects the subtraction below: the index is
	// unsigned, so 0 - 1 would wrap to 4294967295.
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUIVisual::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex == 0) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

TFLOAT TXUIVisual::GetNamedFrameTime(const TWCHAR* a_wszName) const
{
	return m_oTimelineControl.GetNamedFrameTime(a_wszName);
}

void TXUIVisual::SetTime(TFLOAT a_fTime)
{
	// Asking for the current time again does no posing work. A visual that was never posed has
	// time -1, so a first SetTime(0) still differs and poses it.
	if (a_fTime != m_oTimelineControl.GetTime()) m_oTimelineControl.SetTime(a_fTime, TFALSE);
}

// ---- Presenters ----

void TXUIVisual::SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex,
                               TINT a_iImageIndex, TINT a_iTextFlags)
{
	// Each call decides the visibility of every presenter it reaches. After a call for text index
	// 0, a call for index 1 hides the first text again; SetTextPresenters is the one to use for
	// filling several indices in turn.
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		TXUIElement* pElement = AsXUIVisualChild(pChild);
		if (pElement == TNULL) continue;
		if (TXUITextPresenter* pText = AsXUIVisualTextPresenter(pElement)) {
			const TBOOL bShow = a_wszText != TNULL && TINT(pText->GetDataIndex()) == a_iTextIndex;
			if (bShow) pText->SetText(a_wszText, a_iTextFlags);
			pText->SetVisible(bShow);
		} else if (TXUIImagePresenter* pImage = AsXUIVisualImagePresenter(pElement)) {
			ShowXUIVisualImage(pImage, a_wszImage, a_iImageIndex);
		} else {
			// Neither kind of presenter: the element gets both contents and both indices
			// unchanged, so presenters nested deeper follow the same rules.
			pElement->SetPresenters(a_wszText, a_wszImage, a_iTextIndex, a_iImageIndex, a_iTextFlags);
		}
	}
}

void TXUIVisual::SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength)
{
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		TXUIElement* pElement = AsXUIVisualChild(pChild);
		if (pElement == TNULL) continue;
		TXUITextPresenter* pText = AsXUIVisualTextPresenter(pElement);
		if (pText == TNULL) {
			// The call goes down even with a null text; the null test applies only where a
			// presenter is found.
			pElement->SetTextPresenters(a_wszText, a_iIndex, a_iLength);
		} else if (a_wszText != TNULL && TINT(pText->GetDataIndex()) == a_iIndex) {
			// Presenters of other indices keep their text and visibility, so calls for index 0 and
			// then index 1 leave both texts showing.
			pText->SetText(a_wszText, a_iLength);
			pText->SetVisible(TTRUE);
		}
	}
}

void TXUIVisual::SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex)
{
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		TXUIElement* pElement = AsXUIVisualChild(pChild);
		if (pElement == TNULL) continue;
		TXUITextPresenter* pText = AsXUIVisualTextPresenter(pElement);
		if (pText == TNULL) {
			// The two pointers travel down untyped and get their element types only at a matching
			// presenter. Null pointers are not filtered here: they reach SetTextData as they are.
			pElement->SetTextPresenterData(a_pData, a_pExtra, a_iIndex);
		} else if (TINT(pText->GetDataIndex()) == a_iIndex) {
			// The presenter swaps the table's first entry while it draws, so the table is writable.
			pText->SetTextData(static_cast<const TUINT8*>(a_pData),
			                   const_cast<TUINT32*>(static_cast<const TUINT32*>(a_pExtra)));
		}
	}
}

void TXUIVisual::SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex)
{
	for (T2GUIElement* pChild = GetFirstChild(); pChild != TNULL; pChild = GetNextChild(pChild)) {
		TXUIElement* pElement = AsXUIVisualChild(pChild);
		if (pElement == TNULL) continue;
		// Text presenters are not singled out here: they take the else branch like any other XUI
		// child, and their own visibility is not set by this method.
		if (TXUIImagePresenter* pImage = AsXUIVisualImagePresenter(pElement))
			ShowXUIVisualImage(pImage, a_wszImage, a_iIndex);
		else
			pElement->SetImagePresenters(a_wszImage, a_iIndex);
	}
}

} // namespace Varen
