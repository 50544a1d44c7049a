// Timeline properties of the element level and the forwarding of timeline requests.

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

// For values that cannot be blended: a_uiFrom holds until the scalar reaches 1, so 0.99 still
// gives a_uiFrom and 1.0 gives a_uiTo. The scalar is expected within 0 to 1.
TUINT32 TXUIElement::StepValue(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (std::floor(a_fScalar) == 0.0f) return a_uiFrom;
	TASSERT(a_fScalar == 1.0f);
	return a_uiTo;
}

// Object index 0 is the element's own level; a derived class handles its levels first and passes
// on a reduced index, as TXUIFigure does. a_uiFrom and a_uiTo are resource indices for vectors and
// rotations, and plain values for the stepped properties.
void TXUIElement::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                    TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	TASSERT(a_uiObjectIndex == 0);
	if (a_uiObjectIndex != 0) return;

	switch (a_uiPropIndex) {
	case XURXUIElementData::Prop_Position: {
		TVector2 vPosition;
		vPosition.Lerp(a_pResource->GetVector(TINT(a_uiFrom)), a_pResource->GetVector(TINT(a_uiTo)), a_fScalar);
		PackedPosition oPosition;
		oPosition.Set(vPosition.x * m_vPositionScale.GetX(), vPosition.y * m_vPositionScale.GetY());
		// Compared in packed form, so a move too small to change the stored position does not mark
		// the transform dirty.
		if (oPosition != m_vPosition) {
			m_vPosition = oPosition;
			m_uiFlags |= XUIFLAGS_TRANSFORMDIRTY;
		}
		break;
	}
	case XURXUIElementData::Prop_Scale: {
		TVector2 vScale;
		vScale.Lerp(a_pResource->GetVector(TINT(a_uiFrom)), a_pResource->GetVector(TINT(a_uiTo)), a_fScalar);
		// Converted before the comparison, for the same reason as the position: both sides must be
		// in the stored fixed-point form.
		FixedVector2 oScale(FixedVector2::ToFixed(vScale.x), FixedVector2::ToFixed(vScale.y));
		if (oScale.m_iX != m_vScale.m_iX || oScale.m_iY != m_vScale.m_iY) {
			m_vScale = oScale;
			m_uiFlags |= XUIFLAGS_TRANSFORMDIRTY;
		}
		break;
	}
	case XURXUIElementData::Prop_Rotation: {
		TFLOAT fRotation = TMath::LerpAngle(a_pResource->GetZRotation(TINT(a_uiFrom)),
		                                    a_pResource->GetZRotation(TINT(a_uiTo)), a_fScalar);
		// A rotation that holds still between two keys leaves the transform clean.
		if (fRotation != m_fRotation) {
			m_fRotation = fRotation;
			m_uiFlags |= XUIFLAGS_TRANSFORMDIRTY;
		}
		break;
	}
	case XURXUIElementData::Prop_Anchor:
		// The anchor is a bit field inside m_uiFlags, so it is stepped and written under its mask;
		// a blend of two bit patterns would mean nothing.
		SetFlags(StepValue(a_uiFrom, a_uiTo, a_fScalar), XUIFLAGS_ANCHOR_MASK, XUIFLAGS_ANCHOR_SHIFT);
		break;
	case XURXUIElementData::Prop_Pivot: {
		TVector2 vPivot;
		vPivot.Lerp(a_pResource->GetVector(TINT(a_uiFrom)), a_pResource->GetVector(TINT(a_uiTo)), a_fScalar);
		m_vPivot.Set(vPivot.x, vPivot.y);
		break;
	}
	case XURXUIElementData::Prop_Show:
		// Only the value 1 shows the element; any other value hides it.
		SetVisible(StepValue(a_uiFrom, a_uiTo, a_fScalar) == 1);
		break;
	case XURXUIElementData::Prop_BlendMode:
		SetFlags(StepValue(a_uiFrom, a_uiTo, a_fScalar), XUIFLAGS_BLEND_MASK, XUIFLAGS_BLEND_SHIFT);
		break;
	case XURXUIElementData::Prop_DisableTimelineRecursion:
		// Unlike Prop_Show, any value other than 0 counts as set.
		SetDisableTimelineRecursion(StepValue(a_uiFrom, a_uiTo, a_fScalar) != 0);
		break;
	case XURXUIElementData::Prop_ClipChildren:
		if (StepValue(a_uiFrom, a_uiTo, a_fScalar) == 1) m_uiFlags |= XUIFLAGS_CLIPCHILDREN;
		else m_uiFlags &= ~TUINT32(XUIFLAGS_CLIPCHILDREN);
		break;
	default:
		// Id, Width, Height, Opacity, the unnamed bit and ColorWriteFlags change nothing here.
		break;
	}
}

void TXUIElement::ApplyTimelineFloatProp(TXUIResource*, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                         TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	TASSERT(a_uiObjectIndex == 0);
	if (a_uiObjectIndex != 0) return;

	// Not clamped: 10 to 20 at 0.25 gives 12.5, and a scalar above 1 would run past a_fTo.
	TFLOAT fValue = a_fFrom + (a_fTo - a_fFrom) * a_fScalar;
	switch (a_uiPropIndex) {
	// These three go through their setters rather than the fields, so whatever a setter updates
	// along with the value is kept in step.
	case XURXUIElementData::Prop_Width: SetWidth(fValue); break;
	case XURXUIElementData::Prop_Height: SetHeight(fValue); break;
	case XURXUIElementData::Prop_Opacity: SetOpacity(fValue); break;
	default: break;
	}
}

// ---- Forwarding to the XUI children ----

void TXUIElement::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	// This level plays nothing itself and just hands the range down to its XUI children.
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode)) {
		if (!pNode->GetFlag(FLAGS_XUIELEMENT)) continue;
		TXUIElement* pChild = static_cast<TXUIElement*>(pNode);
		// The child's own setting decides, so a child with recursion disabled shields its whole
		// subtree.
		if (pChild->IsTimelineRecursive()) pChild->PlayNamedFrameRange(a_iFrom, a_iTo);
	}
}

void TXUIElement::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode)) {
		if (!pNode->GetFlag(FLAGS_XUIELEMENT)) continue;
		TXUIElement* pChild = static_cast<TXUIElement*>(pNode);
		// Visuals are left out here, while PlayNamedFrameRange passes the range to them as well.
		if (!pChild->IsVisual() && pChild->IsTimelineRecursive()) pChild->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
	}
}

void TXUIElement::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	// The test is on this element, not on the child as in the play methods: called directly on an
	// element without recursion, this does nothing, while a play call would still reach its
	// children.
	if (!IsTimelineRecursive()) return;
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode))
		if (pNode->GetFlag(FLAGS_XUIELEMENT)) static_cast<TXUIElement*>(pNode)->SetTimelineRange(a_fBegin, a_fEnd);
}

void TXUIElement::StopTimeline()
{
	// Gated like SetTimelineRange, so a stop reaches the same elements as a range does.
	if (!IsTimelineRecursive()) return;
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode))
		if (pNode->GetFlag(FLAGS_XUIELEMENT)) static_cast<TXUIElement*>(pNode)->StopTimeline();
}

} // namespace Varen
