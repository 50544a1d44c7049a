/*
 * Implements the element tree: linking children, placing them and passing Tick and Render down to
 * them. A parent decides whether a child is skipped, then calls its PreRender, Render and
 * PostRender, so each child draws inside its parent's pushed transform. Placement starts from the
 * parent's anchor point and this element's pivot offset, both measured from the centre of a
 * rectangle. GetScreenTransform works out the same kind of placement without a renderer by
 * recursing through the parents.
 */
#include "engine/GUI/T2GUIElement.h"

#include "engine/Core/TDebug.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"

namespace Varen {

namespace {

constexpr TFLOAT SIXTHS_PER_UNIT = 6.0f;
constexpr TFLOAT UNITS_PER_SIXTH = 0.16666667f;

const TVector2 s_vT2GUIElementZeroPivot(0.0f, 0.0f);

// Direction of a grid index's column or row: -1, 0 or +1; indices past the grid give 0.
void GridDirection(TUINT8 a_uiIndex, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	if (a_uiIndex >= T2GUIElement::ANCHOR_NUMOF) {
		a_rfX = 0.0f;
		a_rfY = 0.0f;
		return;
	}
	// Index 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, so the direction is (+1, 0), the middle of
	// the right edge.
	a_rfX = TFLOAT(a_uiIndex % 3) - 1.0f;
	a_rfY = TFLOAT(a_uiIndex / 3) - 1.0f;
}

} // namespace

void T2GUIElementNode::InsertAfter(T2GUIElementNode* a_pNode)
{
	m_pPrev = a_pNode;
	m_pNext = a_pNode->m_pNext;
	// The old neighbour must be reached through a_pNode->m_pNext before the next line overwrites
	// that link.
	a_pNode->m_pNext->m_pPrev = this;
	a_pNode->m_pNext = this;
}

void T2GUIElementNode::InsertBefore(T2GUIElementNode* a_pNode)
{
	m_pNext = a_pNode;
	m_pPrev = a_pNode->m_pPrev;
	a_pNode->m_pPrev->m_pNext = this;
	a_pNode->m_pPrev = this;
}

// On a self-linked node all four writes store the node's own address, so a repeated call changes
// nothing. The parent pointer of an element is not touched; Unlink clears that as well.
void T2GUIElementNode::Remove()
{
	m_pPrev->m_pNext = m_pNext;
	m_pNext->m_pPrev = m_pPrev;
	m_pPrev = this;
	m_pNext = this;
}

TUINT8 T2GUIElement::s_uiGlobalVisMask = 0xFF;

TINT16 T2GUIElement::ToSixths(TFLOAT a_fValue)
{
	TFLOAT fScaled = a_fValue * SIXTHS_PER_UNIT;
	// Outside the 32-bit range (or not a number) the conversion is undefined: give 0.
	if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
	// The signed conversion drops the fraction, and the unsigned casts keep the low 16 bits. 10.1
	// becomes 60.6, then 60, and reads back as about 10. Values past the range wrap: 6000 gives
	// 36000, stored as -29536.
	return TINT16(TUINT16(TUINT32(TINT32(fScaled))));
}

TFLOAT T2GUIElement::FromSixths(TINT16 a_iSixths)
{
	return TFLOAT(a_iSixths) * UNITS_PER_SIXTH;
}

TUINT32 T2GUIElement::WithAlpha(TUINT32 a_uiColour, TFLOAT a_fAlpha)
{
	TFLOAT fAlpha = a_fAlpha * 255.0f;
	TUINT32 uiAlpha = 0;
	// Alpha is not clamped: 0.5 gives 127, but 1.5 gives 382, whose low byte is 126. A value
	// outside the 32-bit range, or not a number, gives 0.
	if (fAlpha >= -2147483648.0f && fAlpha < 2147483648.0f) uiAlpha = TUINT32(TINT32(fAlpha)) & 0xFF;
	return (a_uiColour & 0x00FFFFFF) | (uiAlpha << 24);
}

// The starting point is the rectangle's centre. For 200 x 100, the top-left anchor adds (-100,
// -50) and the centre anchor adds nothing.
void T2GUIElement::AnchorOffset(TUINT8 a_uiAnchor, TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	TFLOAT fX;
	TFLOAT fY;
	GridDirection(a_uiAnchor, fX, fY);
	*a_pX += fX * a_fWidth * 0.5f;
	*a_pY += fY * a_fHeight * 0.5f;
}

// The sign is opposite to AnchorOffset's. For 200 x 100, a top-left pivot adds (+100, +50), moving
// the centre so that the top-left corner lands on the anchor point.
void T2GUIElement::PivotOffset(TUINT8 a_uiPivot, TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	TFLOAT fX;
	TFLOAT fY;
	GridDirection(a_uiPivot, fX, fY);
	*a_pX -= fX * a_fWidth * 0.5f;
	*a_pY -= fY * a_fHeight * 0.5f;
}

T2GUIElement::T2GUIElement()
    : m_pParent(TNULL), m_iWidth(0), m_iHeight(0), m_uiColour(DEFAULT_COLOUR), m_fnRenderCallback(TNULL),
      m_uiRenderMask(DEFAULT_RENDER_MASK), m_uiAnchor(ANCHOR_CENTRE), m_uiPivot(ANCHOR_CENTRE),
      m_uiFlags(FLAGS_VISIBLE | FLAGS_BIT1)
{
}

// Children are detached, not deleted, so whoever created them still has to free them. The base
// destructor then takes this element out of its parent's ring.
T2GUIElement::~T2GUIElement()
{
	TASSERT_SITE(m_Children.GetNext() == &m_Children, "m_Children.m_pNext == &m_Children", "TASSERT");
	// Children left behind would keep pointers into this element: detach them.
	while (T2GUIElement* pChild = GetFirstChild())
		pChild->Unlink();
}

// The saved next sibling must stay in this ring while a child ticks, because the walk ends only on
// reaching m_Children.
void T2GUIElement::Tick(TFLOAT a_fDeltaTime)
{
	T2GUIElementNode* pNode = m_Children.GetNext();
	while (pNode != &m_Children) {
		// Read first: the child may unlink itself while it ticks.
		T2GUIElementNode* pNext = pNode->GetNext();
		T2GUIElement* pChild = static_cast<T2GUIElement*>(pNode);
		if (!pChild->SkipTick()) pChild->Tick(a_fDeltaTime);
		pNode = pNext;
	}
}

TBOOL T2GUIElement::SkipTick() const
{
	// Visibility plays no part here, so hidden elements go on ticking unless a subclass overrides
	// this.
	return TFALSE;
}

// Skipping an element also skips everything below it, since its Render is what draws its children.
// A render mask of 0x02 against a global mask of 0x01 shares no bit and is skipped.
TBOOL T2GUIElement::SkipRender() const
{
	return !GetFlag(FLAGS_VISIBLE) || (m_uiRenderMask & s_uiGlobalVisMask) == 0;
}

void T2GUIElement::GetAnchorPointAndPivotOffset(TVector2& a_rvAnchor, TVector2& a_rvPivotOffset)
{
	a_rvAnchor = TVector2(0.0f, 0.0f);
	// Without a parent the anchor stays at the origin.
	if (m_pParent != TNULL) {
		TFLOAT fWidth;
		TFLOAT fHeight;
		m_pParent->GetDimensions(fWidth, fHeight);
		AnchorOffset(m_uiAnchor, &a_rvAnchor.x, &a_rvAnchor.y, fWidth, fHeight);
	}
	a_rvPivotOffset = TVector2(0.0f, 0.0f);
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	PivotOffset(m_uiPivot, &a_rvPivotOffset.x, &a_rvPivotOffset.y, fWidth, fHeight);
	// Moves the XUI pivot point to the origin before the element's matrix is applied, so rotation
	// turns about it. GetScreenTransform adds the vector back after the matrix.
	if (GetFlag(FLAGS_XUIELEMENT)) {
		const TVector2* pPivot = GetPivot();
		a_rvPivotOffset.x -= pPivot->x;
		a_rvPivotOffset.y -= pPivot->y;
	}
}

// Each push needs the matching pop in PostRender. Both look up the current renderer themselves, so
// it must not change between the two calls.
void T2GUIElement::PreRender()
{
	T2GUIRenderer* pRenderer = T2GUI::GetCurrentRenderer();
	if (pRenderer == TNULL) return;
	TVector2 vAnchor;
	TVector2 vPivotOffset;
	GetAnchorPointAndPivotOffset(vAnchor, vPivotOffset);
	pRenderer->PushTransform(m_Transform, vAnchor, vPivotOffset);
}

void T2GUIElement::Render()
{
	T2GUIElementNode* pNode = m_Children.GetNext();
	while (pNode != &m_Children) {
		T2GUIElementNode* pNext = pNode->GetNext();
		T2GUIElement* pChild = static_cast<T2GUIElement*>(pNode);
		if (!pChild->SkipRender()) {
			pChild->PreRender();
			pChild->Render();
			pChild->PostRender();
		}
		pNode = pNext;
	}
	// Runs before PostRender, while this element's transform is still pushed.
	if (m_fnRenderCallback != TNULL) m_fnRenderCallback(this);
}

void T2GUIElement::PostRender()
{
	T2GUIRenderer* pRenderer = T2GUI::GetCurrentRenderer();
	if (pRenderer != TNULL) pRenderer->PopTransform();
}

void T2GUIElement::GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	a_rfWidth = FromSixths(m_iWidth);
	a_rfHeight = FromSixths(m_iHeight);
}

TFLOAT T2GUIElement::GetWidth()
{
	return FromSixths(m_iWidth);
}

TFLOAT T2GUIElement::GetHeight()
{
	return FromSixths(m_iHeight);
}

void T2GUIElement::SetWidth(TFLOAT a_fWidth)
{
	TASSERT(a_fWidth >= 0.0f);
	m_iWidth = ToSixths(a_fWidth);
}

void T2GUIElement::SetHeight(TFLOAT a_fHeight)
{
	TASSERT(a_fHeight >= 0.0f);
	m_iHeight = ToSixths(a_fHeight);
}

// Unlike SetWidth and SetHeight, this does not assert that the sizes are non-negative.
void T2GUIElement::SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	m_iWidth = ToSixths(a_fWidth);
	m_iHeight = ToSixths(a_fHeight);
}

// Goes through the virtual GetDimensions, so a subclass that overrides the size also changes its
// bounds and the result of IsPointInside.
void T2GUIElement::GetMins(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	a_rfX = -fWidth * 0.5f;
	a_rfY = -fHeight * 0.5f;
}

void T2GUIElement::GetMaxs(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	a_rfX = fWidth * 0.5f;
	a_rfY = fHeight * 0.5f;
}

void T2GUIElement::SetColour(TUINT32 a_uiColour)
{
	m_uiColour = a_uiColour;
}

void T2GUIElement::SetAlpha(TFLOAT a_fAlpha)
{
	m_uiColour = WithAlpha(m_uiColour, a_fAlpha);
}

TFLOAT T2GUIElement::GetAlpha() const
{
	// The stored byte limits precision: after SetAlpha(0.5f) this returns 127 / 255, about 0.498.
	return TFLOAT(m_uiColour >> 24) / 255.0f;
}

void T2GUIElement::SetVisible(TBOOL a_bVisible)
{
	if (a_bVisible)
		m_uiFlags |= FLAGS_VISIBLE;
	else
		m_uiFlags &= ~FLAGS_VISIBLE;
}

void T2GUIElement::SetFlagBit1(TBOOL a_bSet)
{
	if (a_bSet)
		m_uiFlags |= FLAGS_BIT1;
	else
		m_uiFlags &= ~FLAGS_BIT1;
}

void T2GUIElement::GetScreenTransform(T2GUITransform* a_pOutTransform)
{
	TVector2 vAnchor;
	TVector2 vPivotOffset;
	GetAnchorPointAndPivotOffset(vAnchor, vPivotOffset);

	T2GUITransform oParent;
	// Recurses up to the root, so the cost grows with the element's depth; nothing is cached.
	if (m_pParent != TNULL) m_pParent->GetScreenTransform(&oParent);
	TVector2 vAnchorOnScreen;
	oParent.Transform(vAnchor, vAnchorOnScreen);
	// The anchor has to be transformed with the parent's old position before that position is
	// replaced.
	oParent.m_Pos = vAnchorOnScreen;

	// Works on a copy, so the element's own transform stays unchanged.
	T2GUITransform oLocal = m_Transform;
	TVector2 vPivotInParent;
	oLocal.Transform(vPivotOffset, vPivotInParent);
	oLocal.m_Pos = vPivotInParent;
	if (GetFlag(FLAGS_XUIELEMENT)) {
		const TVector2* pPivot = GetPivot();
		oLocal.m_Pos.x += pPivot->x;
		oLocal.m_Pos.y += pPivot->y;
	}

	T2GUITransform::Multiply(*a_pOutTransform, oParent, oLocal);
}

// The point must already be in this element's frame; GetInvScreenTransform gives the mapping from
// the screen. For 200 x 100, (100, 50) is inside and (100.5, 0) is not.
TBOOL T2GUIElement::IsPointInside(const TVector2& a_rPoint)
{
	TFLOAT fMinX;
	TFLOAT fMinY;
	TFLOAT fMaxX;
	TFLOAT fMaxY;
	GetMins(fMinX, fMinY);
	GetMaxs(fMaxX, fMaxY);
	return a_rPoint.x >= fMinX && a_rPoint.x <= fMaxX && a_rPoint.y >= fMinY && a_rPoint.y <= fMaxY;
}

const TVector2* T2GUIElement::GetPivot() const
{
	return &s_vT2GUIElementZeroPivot;
}

T2GUIElement* T2GUIElement::GetFirstChild() const
{
	T2GUIElementNode* pFirst = m_Children.GetNext();
	// The sentinel is a plain node and not an element, so it must be recognised before the cast.
	return pFirst != &m_Children ? static_cast<T2GUIElement*>(pFirst) : TNULL;
}

// a_pChild must be in this element's list, otherwise the end is not recognised, as only this
// sentinel is compared.
T2GUIElement* T2GUIElement::GetNextChild(const T2GUIElement* a_pChild) const
{
	T2GUIElementNode* pNext = a_pChild->GetNext();
	return pNext != &m_Children ? static_cast<T2GUIElement*>(pNext) : TNULL;
}

void T2GUIElement::SetTransform(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle)
{
	// Resetting first makes the angle replace any earlier rotation instead of adding to it.
	m_Transform.SetIdentity();
	m_Transform.Rotate(a_fAngle);
	m_Transform.m_Pos = TVector2(a_fX, a_fY);
}

void T2GUIElement::SetAnchorAndPivot(TUINT8 a_uiAnchor, TUINT8 a_uiPivot)
{
	m_uiAnchor = a_uiAnchor;
	m_uiPivot = a_uiPivot;
}

void T2GUIElement::AddChildTail(T2GUIElement* a_pElement)
{
	// The insert overwrites both links, so the element must leave its old ring first, or its
	// former neighbours would still point at it.
	a_pElement->Remove();
	a_pElement->m_pParent = this;
	// In a ring, the place before the sentinel is the end of the list.
	a_pElement->InsertBefore(&m_Children);
}

void T2GUIElement::AddChildHead(T2GUIElement* a_pElement)
{
	a_pElement->Remove();
	a_pElement->m_pParent = this;
	a_pElement->InsertAfter(&m_Children);
}

// Without a_bSetParent only the links are written, so the element must already be unlinked and its
// parent pointer is left as it was. a_pNext must be another element than a_pElement.
void T2GUIElement::InsertChildBefore(T2GUIElement* a_pElement, T2GUIElement* a_pNext, TBOOL a_bSetParent)
{
	if (a_bSetParent) {
		a_pElement->Remove();
		a_pElement->m_pParent = this;
	}
	TASSERT(a_pNext->m_pParent == this);
	a_pElement->InsertBefore(a_pNext);
}

void T2GUIElement::InsertChildAfter(T2GUIElement* a_pElement, T2GUIElement* a_pPrevious, TBOOL a_bSetParent)
{
	if (a_bSetParent) {
		a_pElement->Remove();
		a_pElement->m_pParent = this;
	}
	TASSERT(a_pPrevious->m_pParent == this);
	a_pElement->InsertAfter(a_pPrevious);
}

T2GUIElement* T2GUIElement::Unlink()
{
	Remove();
	m_pParent = TNULL;
	return this;
}

void T2GUIElement::GetInvScreenTransform(T2GUITransform* a_pOutTransform)
{
	T2GUITransform oScreen;
	GetScreenTransform(&oScreen);
	oScreen.GetInverse(*a_pOutTransform);
}

// Uses the size passed in, not the element's own, and leaves out the XUI pivot vector.
void T2GUIElement::ApplyPivot(TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight) const
{
	PivotOffset(m_uiPivot, a_pX, a_pY, a_fWidth, a_fHeight);
}

} // namespace Varen
