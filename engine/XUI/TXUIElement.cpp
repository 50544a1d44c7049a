/*
 * Builds live elements from scene records and keeps their geometry, opacity and clipping
 * consistent from load to draw. Create copies a record's fields, then CreateChildren picks a class
 * for each child record, constructs it, recurses through Create and links the result. Setters
 * mostly just store packed values and set dirty bits; PreRender settles the transform, multiplies
 * opacity with the parent's and hands over to the 2D element, so a parent must be prepared before
 * its children. A size change travels down through ResizeTo and ApplyAnchors. The clip stack, last
 * resize ratio, pivot result and numbering counters are static, hence shared by all elements.
 */
#include "engine/XUI/TXUIElement.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

// Never created by name: plain elements are made only by code.
TDEFINE_CLASS_ABSTRACT(TXUIElement, TObject);

T2Vector<TVector2, TXUIElement::CLIPSTACKSIZE> TXUIElement::s_oClipStack;
TVector2 TXUIElement::s_vLastResizeRatio(0.0f, 0.0f);
TVector2 TXUIElement::s_vPivotResult(0.0f, 0.0f);
TINT TXUIElement::s_iUIDCounter = 0;
TINT TXUIElement::s_iGenerateUIDs = 0;

namespace {

// The scales equal the masks of the two opacity fields, so 1.0 fills its field exactly: 127 in
// seven bits, 255 in eight.
constexpr TFLOAT XUIELEMENT_OPACITY_STEPS = 127.0f;
constexpr TFLOAT XUIELEMENT_COMBINED_STEPS = 255.0f;

// While XUI updates and draws, the XUI system's renderer is the 2D GUI's current one.
T2GUIRenderer* XUIElementRenderer()
{
	// Null while there is no GUI instance; callers then skip the drawing calls but keep their own
	// state up to date.
	T2GUI* pGUI = T2GUI::GetInstance();
	return pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
}

// Rounded to nearest, halves away from zero. A value with no 32-bit result gives 0x80000000, as
// the processor's conversion does, so that the field's check reports it.
TUINT32 XUIElementRoundToField(TFLOAT a_fValue)
{
	// Must come before the range test, which NaN would also fail: NaN becomes 0 and passes the
	// field's check, where the range test would give 0x80000000.
	if (std::isnan(a_fValue)) return 0;
	TFLOAT fRounded = std::round(a_fValue);
	// The upper bound is exclusive because 2^31 itself doesn't fit a signed 32-bit integer, while
	// -2^31 does.
	if (!(fRounded >= -2147483648.0f && fRounded < 2147483648.0f)) return 0x80000000u;
	// Negatives wrap to large unsigned values, so the field's check sees them: -0.5 * 127 = -63.5
	// rounds to -64, which is 0xFFFFFFC0.
	return TUINT32(TINT32(fRounded));
}

} // namespace

void TXUIElement::PackedPivot::Set(TFLOAT a_fX, TFLOAT a_fY)
{
	// The 16-bit store covers -1024 up to just under 1024 pixels. 1.5 is stored as 48, but 1024
	// gives 32768, which wraps and reads back as -1024. A product outside the 32-bit range, or
	// NaN, is stored as 0.
	TFLOAT afScaled[2] = {a_fX * TFLOAT(ONE), a_fY * TFLOAT(ONE)};
	TINT16 aiStored[2];
	for (TINT i = 0; i < 2; i++) {
		TFLOAT fScaled = afScaled[i];
		aiStored[i] = (fScaled >= -2147483648.0f && fScaled < 2147483648.0f)
		                  ? TINT16(TUINT16(TUINT32(TINT32(fScaled))))
		                  : TINT16(0);
	}
	m_iX = aiStored[0];
	m_iY = aiStored[1];
}

// The transform starts dirty so that the first UpdateTransform builds it. The position scale is
// given in raw sixths, so 6 means 1.0, and a UID of -1 means not numbered.
TXUIElement::TXUIElement()
    : m_pObjectData(TNULL), m_wszId(TNULL), m_vScale(FixedVector2::ONE, FixedVector2::ONE),
      m_vPositionScale(6, 6), m_fRotation(0.0f),
      m_uiFlags(XUIFLAGS_TRANSFORMDIRTY | XUIFLAGS_TIMELINERECURSION |
                (XUIFLAGS_COMBINEDOPACITY_MASK << XUIFLAGS_COMBINEDOPACITY_SHIFT) |
                (XUIFLAGS_OPACITY_MASK << XUIFLAGS_OPACITY_SHIFT)),
      m_iUID(-1)
{
	// The position is the top-left corner relative to the parent's top-left corner.
	SetAnchorAndPivot(ANCHOR_TOPLEFT, ANCHOR_TOPLEFT);
	// Qualified because this class's own m_uiFlags hides the 2D element's. The bit is what
	// UpdateCombinedOpacity and ApplyAnchors test before casting a 2D node to TXUIElement.
	T2GUIElement::m_uiFlags |= FLAGS_XUIELEMENT;
}

TXUIElement::~TXUIElement()
{
	// Each child is unlinked before it is deleted, so the next GetFirstChild gives its sibling and
	// the loop ends when the list is empty.
	while (T2GUIElement* pChild = GetFirstChild()) {
		pChild->Unlink();
		delete pChild;
	}
	Unlink();
}

// ---- Flag word ----

void TXUIElement::SetFlags(TUINT32 a_uiFlags, TUINT32 a_uiMask, TUINT32 a_uiShift)
{
	TASSERT_SITE((a_uiFlags & a_uiMask) == a_uiFlags, "( a_uiFlags & a_uiMask ) == a_uiFlags", "TASSERT");
	// Values are passed unshifted. Storing state 2 with mask 0xF and shift 6 clears bits 0x3C0 and
	// then sets 0x80, leaving the other fields alone.
	m_uiFlags = (m_uiFlags & ~(a_uiMask << a_uiShift)) | ((a_uiFlags & a_uiMask) << a_uiShift);
}

void TXUIElement::OrFlags(TUINT32 a_uiFlags, TUINT32 a_uiMask, TUINT32 a_uiShift)
{
	TASSERT_SITE((a_uiFlags & a_uiMask) == a_uiFlags, "( a_uiFlags & a_uiMask ) == a_uiFlags", "TASSERT");
	m_uiFlags |= (a_uiFlags & a_uiMask) << a_uiShift;
}

TBOOL TXUIElement::IsFocusedState() const
{
	// A pressed control (state 3) does not count as focused here.
	TUINT32 uiState = GetState();
	return uiState == STATE_FOCUSED || uiState == STATE_SWITCHINGTABS;
}

void TXUIElement::SetDisableTimelineRecursion(TBOOL a_bDisable)
{
	if (a_bDisable) m_uiFlags &= ~TUINT32(XUIFLAGS_TIMELINERECURSION);
	else m_uiFlags |= XUIFLAGS_TIMELINERECURSION;
}

TBOOL TXUIElement::IsVisible() const
{
	// Looks at this element alone; hiding an ancestor does not change the answer.
	return GetFlag(FLAGS_VISIBLE) && (GetRenderMask() & s_uiGlobalVisMask) != 0;
}

void TXUIElement::SetAnchor(TINT a_iAnchor)
{
	SetFlags(TUINT32(a_iAnchor), XUIFLAGS_ANCHOR_MASK, XUIFLAGS_ANCHOR_SHIFT);
}

// ---- Opacity ----

TFLOAT TXUIElement::GetFlags_Opacity() const
{
	return TFLOAT((m_uiFlags >> XUIFLAGS_OPACITY_SHIFT) & XUIFLAGS_OPACITY_MASK) / XUIELEMENT_OPACITY_STEPS;
}

void TXUIElement::SetOpacity(TFLOAT a_fOpacity)
{
	// Nothing is clamped here. 0.5 gives 63.5, stored as 64 and read back as about 0.504; 1.5
	// gives 191, which SetFlags reports and cuts to 63.
	SetFlags(XUIElementRoundToField(a_fOpacity * XUIELEMENT_OPACITY_STEPS), XUIFLAGS_OPACITY_MASK,
	         XUIFLAGS_OPACITY_SHIFT);
}

TFLOAT TXUIElement::GetCombinedOpacity() const
{
	return TFLOAT((m_uiFlags >> XUIFLAGS_COMBINEDOPACITY_SHIFT) & XUIFLAGS_COMBINEDOPACITY_MASK) /
	       XUIELEMENT_COMBINED_STEPS;
}

void TXUIElement::SetCombinedOpacity(TFLOAT a_fOpacity)
{
	SetFlags(XUIElementRoundToField(a_fOpacity * XUIELEMENT_COMBINED_STEPS), XUIFLAGS_COMBINEDOPACITY_MASK,
	         XUIFLAGS_COMBINEDOPACITY_SHIFT);
}

void TXUIElement::UpdateCombinedOpacity()
{
	// Reads the parent's combined value as last stored, so the parent must have been updated
	// first. Both factors are at most 1, so the product fits its field: an own field of 32 under
	// an opaque parent gives 32 / 127 * 255 = 64.25, stored as 64.
	TFLOAT fCombined = GetFlags_Opacity();
	T2GUIElement* pParent = GetParent();
	if (pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT))
		fCombined *= static_cast<TXUIElement*>(pParent)->GetCombinedOpacity();
	SetCombinedOpacity(fCombined);
}

// ---- Placement ----

void TXUIElement::SetPosition(TFLOAT a_fX, TFLOAT a_fY)
{
	m_vPosition.Set(a_fX, a_fY);
	m_uiFlags |= XUIFLAGS_POSITIONDIRTY;
}

void TXUIElement::SetPackedPosition(const TVector2& a_rvPosition)
{
	// If the transform is already up to date, the move stays unseen until something sets a dirty
	// bit. Create can use this because the constructor leaves the transform dirty.
	m_vPosition.Set(a_rvPosition.x, a_rvPosition.y);
}

void TXUIElement::SetScale(TFLOAT a_fX, TFLOAT a_fY)
{
	m_vScale.SetX(a_fX);
	m_vScale.SetY(a_fY);
	m_uiFlags |= XUIFLAGS_TRANSFORMDIRTY;
}

const TVector2* TXUIElement::GetPivot() const
{
	// The result is shared by all elements, so copy it before asking another element for its
	// pivot.
	s_vPivotResult.Set(m_vPivot.GetX(), m_vPivot.GetY());
	return &s_vPivotResult;
}

void TXUIElement::UpdateTransform()
{
	// A rebuild also writes the position, so it clears both bits. The translation goes in last,
	// after the identity reset and untouched by the rotation and scale.
	if (m_uiFlags & XUIFLAGS_TRANSFORMDIRTY) {
		m_Transform.SetIdentity();
		m_Transform.Rotate(m_fRotation);
		m_Transform.Scale(m_vScale.GetX(), m_vScale.GetY());
		m_uiFlags &= ~TUINT32(XUIFLAGS_POSITIONDIRTY | XUIFLAGS_TRANSFORMDIRTY);
		m_Transform.GetPosition().Set(GetX(), GetY());
	} else if (m_uiFlags & XUIFLAGS_POSITIONDIRTY) {
		// Only the translation is replaced; the rotation and scale already in the matrix stay
		// valid.
		m_uiFlags &= ~TUINT32(XUIFLAGS_POSITIONDIRTY);
		m_Transform.GetPosition().Set(GetX(), GetY());
	}
}

void TXUIElement::GetScreenTransform(T2GUITransform* a_pOutTransform)
{
	// Setters leave the local transform stale until it is needed, so pending changes are settled
	// before the 2D element works out the screen transform.
	UpdateTransform();
	T2GUIElement::GetScreenTransform(a_pOutTransform);
}

// ---- Frame ----

TBOOL TXUIElement::SkipTick() const
{
	return GetState() == STATE_HIDDEN;
}

TBOOL TXUIElement::SkipRender() const
{
	// Tests the stored fields, so an opacity that rounds to 0 counts as invisible: 0.003 * 127 =
	// 0.38 is stored as 0. Only the element's own opacity is tested, not the combined one.
	return ((m_uiFlags >> XUIFLAGS_OPACITY_SHIFT) & XUIFLAGS_OPACITY_MASK) == 0 || m_vScale.m_iX == 0 ||
	       m_vScale.m_iY == 0 || !IsVisible();
}

void TXUIElement::PreRender()
{
	// Rotation and scale act about the pivot: the pivot's translation goes below the element's
	// transform, whose pivot offset the 2D element reduces by the same vector.
	T2GUIRenderer* pRenderer = XUIElementRenderer();
	if (pRenderer != TNULL) {
		T2GUITransform oPivot;
		oPivot.GetPosition().Set(m_vPivot.GetX(), m_vPivot.GetY());
		pRenderer->PushTransform(oPivot, TVector2(0.0f, 0.0f), TVector2(0.0f, 0.0f));
	}
	// Both updates must precede the alpha below and the 2D element's PreRender, or the element
	// would draw with last frame's values.
	UpdateTransform();
	UpdateCombinedOpacity();
	// The colour's alpha carries the product of the opacities down the tree.
	SetAlpha(GetCombinedOpacity());
	T2GUIElement::PreRender();
}

void TXUIElement::PostRender()
{
	T2GUIRenderer* pRenderer = XUIElementRenderer();
	// Balances the pivot push in PreRender under the same null test, so each PreRender needs
	// exactly one PostRender.
	if (pRenderer != TNULL) pRenderer->PopTransform();
	T2GUIElement::PostRender();
}

// ---- Resizing ----

void TXUIElement::SetWidth(TFLOAT a_fWidth)
{
	TASSERT(a_fWidth >= 0.0f);
	// The other axis is passed on in stored sixths, so it isn't converted again and cannot drift.
	ResizeTo(ToSixths(a_fWidth), m_iHeight);
}

void TXUIElement::SetHeight(TFLOAT a_fHeight)
{
	TASSERT(a_fHeight >= 0.0f);
	ResizeTo(m_iWidth, ToSixths(a_fHeight));
}

void TXUIElement::SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	// Both axes change in one step, so the children are anchored once with the full delta.
	ResizeTo(ToSixths(a_fWidth), ToSixths(a_fHeight));
}

void TXUIElement::ResizeTo(TINT16 a_iWidth, TINT16 a_iHeight)
{
	// Compared after packing, so changes that vanish in sixths do nothing: 100.1 pixels truncates
	// to 600, the same as 100.
	if (a_iWidth == m_iWidth && a_iHeight == m_iHeight) return;
	// Taken from the stored sizes, old minus new, so growth is negative: widening from 100 to 130
	// gives -30.
	TVector2 vDelta(FromSixths(m_iWidth) - FromSixths(a_iWidth), FromSixths(m_iHeight) - FromSixths(a_iHeight));
	m_iWidth = a_iWidth;
	m_iHeight = a_iHeight;
	ApplyAnchors(vDelta);
}

void TXUIElement::ApplyAnchors(const TVector2& a_rvDelta)
{
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode)) {
		// Plain 2D children have no anchor rules, and the cast below is valid only with this flag.
		if (!pNode->GetFlag(FLAGS_XUIELEMENT)) continue;
		TXUIElement* pChild = static_cast<TXUIElement*>(pNode);
		// A skin visual keeps its size; its children follow the same rules.
		if (pChild->IsVisual()) {
			pChild->ApplyAnchors(a_rvDelta);
			continue;
		}

		TFLOAT fWidth, fHeight;
		pChild->GetDimensions(fWidth, fHeight);
		// Holds 1 / old size for now and is multiplied by the new size further down: a width going
		// from 40 to 70 ends as 1.75. An axis of size 0 gives a ratio of 0.
		s_vLastResizeRatio.Set(fWidth != 0.0f ? 1.0f / fWidth : 0.0f, fHeight != 0.0f ? 1.0f / fHeight : 0.0f);

		TUINT32 uiAnchor = pChild->GetAnchorFlags();
		if (uiAnchor & XUIANCHOR_RIGHT) {
			// Anchored to both sides, the child stretches; to the right alone, it moves. The
			// child's width is measured before its own scale, hence the division: with a delta of
			// -30 and scale 2 the width grows by 15, which covers 30 in the parent.
			if (uiAnchor & XUIANCHOR_LEFT) fWidth -= a_rvDelta.x / pChild->GetScaleX();
			else pChild->SetPosition(pChild->GetX() - a_rvDelta.x, pChild->GetY());
		}
		if (uiAnchor & XUIANCHOR_BOTTOM) {
			if (uiAnchor & XUIANCHOR_TOP) fHeight -= a_rvDelta.y / pChild->GetScaleY();
			else pChild->SetPosition(pChild->GetX(), pChild->GetY() - a_rvDelta.y);
		}

		// The ratio must be complete before SetDimensions, which can anchor the child's own
		// children and overwrite this static with theirs.
		s_vLastResizeRatio.x *= fWidth;
		s_vLastResizeRatio.y *= fHeight;
		pChild->SetDimensions(fWidth, fHeight);

		// Centring moves by half the change, so a delta of -30 shifts the child 15 to the right.
		if (uiAnchor & XUIANCHOR_CENTREX) pChild->SetPosition(pChild->GetX() - a_rvDelta.x * 0.5f, pChild->GetY());
		if (uiAnchor & XUIANCHOR_CENTREY) pChild->SetPosition(pChild->GetX(), pChild->GetY() - a_rvDelta.y * 0.5f);
	}
}

// ---- Creation ----

TBOOL TXUIElement::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	m_pObjectData = a_pRecord;
	const TWCHAR* wszId = a_pResource->GetString(a_pRecord->m_uiId);
	// The id path names the string-table entries of texts; the canvas takes no part in it. A
	// push that did not fit pushed nothing and is not popped.
	TBOOL bPushedID = !IsExactly(GetXUIClass(XUICLASS_CANVAS)) && a_pResource->PushID(wszId);
	m_wszId = wszId;

	// The number is taken before the children are created, so a parent's is lower than those of
	// its descendants. Unnamed elements keep -1.
	if (s_iGenerateUIDs == 0 && wszId[0] != 0 && !IsXUIClass(XUICLASS_LISTITEM) && !IsXUIClass(XUICLASS_SCROLLEND))
		m_iUID = s_iUIDCounter++;

	// The record's sizes are already in sixths and are stored directly; going through ResizeTo
	// would treat loading as a resize and run the anchor rules.
	m_iWidth = a_pRecord->m_iWidth;
	m_iHeight = a_pRecord->m_iHeight;
	// A negative index means the record has no such value, and the constructor's default stays.
	if (a_pRecord->m_iPosition >= 0) SetPackedPosition(a_pResource->GetVector(a_pRecord->m_iPosition));
	if (a_pRecord->m_iRotation >= 0) m_fRotation = a_pResource->GetZRotation(a_pRecord->m_iRotation);
	if (a_pRecord->m_iScale >= 0) {
		TVector2 vScale = a_pResource->GetVector(a_pRecord->m_iScale);
		m_vScale.SetX(vScale.x);
		m_vScale.SetY(vScale.y);
	}

	TFLOAT fOpacity = TFLOAT(a_pRecord->m_uiOpacity) * (1.0f / 255.0f);
	// Keeps the rounded value within the seven-bit field. A record opacity of 128 gives about
	// 0.502 and is stored as 64.
	fOpacity = fOpacity < 0.0f ? 0.0f : (fOpacity > 1.0f ? 1.0f : fOpacity);
	SetOpacity(fOpacity);

	TUINT32 uiRecordFlags = a_pRecord->m_uiFlags;
	SetFlags((uiRecordFlags >> XURXUIElementData::Flags_AnchorShift) & XURXUIElementData::Flags_AnchorMask,
	         XUIFLAGS_ANCHOR_MASK, XUIFLAGS_ANCHOR_SHIFT);
	if (a_pRecord->m_iPivot >= 0) {
		TVector2 vPivot = a_pResource->GetVector(a_pRecord->m_iPivot);
		m_vPivot.Set(vPivot.x, vPivot.y);
	}
	SetVisible((uiRecordFlags & XURXUIElementData::Flags_Show) != 0);
	SetFlags(uiRecordFlags & XURXUIElementData::Flags_BlendModeMask, XUIFLAGS_BLEND_MASK, XUIFLAGS_BLEND_SHIFT);
	SetDisableTimelineRecursion((uiRecordFlags & XURXUIElementData::Flags_DisableTimelineRecursion) != 0);
	if (uiRecordFlags & XURXUIElementData::Flags_ClipChildren) m_uiFlags |= XUIFLAGS_CLIPCHILDREN;
	else m_uiFlags &= ~TUINT32(XUIFLAGS_CLIPCHILDREN);

	// Runs while this element's id is still pushed, so the children's id paths include it; the pop
	// has to wait until they are done.
	if (a_bCreateChildren) CreateChildren(a_pResource, a_pRecord);
	if (bPushedID) a_pResource->PopID();
	return TTRUE;
}

void TXUIElement::CreateChildren(TXUIResource* a_pResource, XURXUIElementData* a_pRecord)
{
	for (TUINT32 i = 0; i < a_pRecord->GetNumChildren(); i++) {
		XURXUIObjectData* pChildRecord = a_pRecord->GetChild(i);
		TClass* pClass = pChildRecord != TNULL ? pChildRecord->GetClass() : TNULL;
		if (pClass == TNULL) continue;
		// Lists create their items and scroll ends themselves.
		if (DerivesFrom(pClass, XUICLASS_LISTITEM) || DerivesFrom(pClass, XUICLASS_SCROLLEND)) continue;
		// Guards the cast to TXUIElement after construction; a record of another class is reported
		// and skipped, and its siblings are still created.
		if (!pClass->IsA(&TGetClass(TXUIElement))) {
			TASSERT_SITE(TFALSE, "( a_pObject == TNULL ) || a_pObject->IsA( &TGetClass( TXUIElement ) )", "TASSERT");
			continue;
		}
		// A control record may name a registered class below its own class to create instead;
		// any other class would read the record as a level it does not have.
		XURXUIControlData* pControlRecord =
		    XURXUIControlData::FromElementData(static_cast<XURXUIElementData*>(pChildRecord));
		if (pControlRecord != TNULL && pControlRecord->m_uiClassOverride != 0 &&
		    pClass->IsA(&TGetClass(TXUIControl))) {
			const TWCHAR* wszOverride = a_pResource->GetString(pControlRecord->m_uiClassOverride);
			// A name that finds no class keeps the record's class silently; only a class that is
			// found but does not derive from it is logged.
			TClass* pOverride = TXUIResource::FindOverrideClass(wszOverride);
			if (pOverride != TNULL && pOverride->IsA(pClass)) pClass = pOverride;
			else if (pOverride != TNULL)
				TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: class override %s is no %s; the record's class is kept\n",
				           pOverride->GetName(), pClass->GetName());
		}

		// Objects of the registry's classes live on the current XUI heap.
		TUINT32 uiAlignment = pClass->GetAlignment() > 16 ? pClass->GetAlignment() : 16;
		void* pMemory = TMemory::AllocAligned(uiAlignment, pClass->GetSize(), TXUI::s_pHeap);
		TObject* pObject = pClass->CreateObjectInPlace(pMemory);
		if (pObject == TNULL) {
			// Nothing was constructed in the block, so it is freed directly without a destructor
			// call.
			TMemory::Free(pMemory);
			continue;
		}
		// TObject is the second base, so this cast shifts the pointer to the start of the element;
		// the raw memory address must not be used in its place.
		TXUIElement* pChild = static_cast<TXUIElement*>(pObject);
		// Only element-level records carry a run-time class.
		pChild->Create(a_pResource, static_cast<XURXUIElementData*>(pChildRecord), TTRUE);
		// Linked only after Create, so while a child and its subtree are being created it has no
		// parent to walk up to. OnCreated follows the link and can rely on both parent and
		// subtree.
		AddChildTail(pChild);
		pChild->OnCreated();
	}
}

// ---- Colours ----

TUINT32 TXUIElement::MakeColour(TFLOAT a_fRed, TFLOAT a_fGreen, TFLOAT a_fBlue, TFLOAT a_fAlpha)
{
	TASSERT(a_fRed >= 0.0f && a_fRed <= 1.0f);
	TASSERT(a_fGreen >= 0.0f && a_fGreen <= 1.0f);
	TASSERT(a_fBlue >= 0.0f && a_fBlue <= 1.0f);
	TASSERT(a_fAlpha >= 0.0f && a_fAlpha <= 1.0f);
	// A reported channel is packed clamped, so that it stays within its byte.
	auto fnByte = [](TFLOAT a_fChannel) {
		// NaN fails the first comparison and becomes 0.
		TFLOAT fClamped = (a_fChannel >= 0.0f) ? (a_fChannel <= 1.0f ? a_fChannel : 1.0f) : 0.0f;
		// Truncates, so 0.5 gives 127 rather than 128; only a full 1.0 reaches 255.
		return TUINT32(fClamped * 255.0f);
	};
	return (fnByte(a_fAlpha) << 24) | (fnByte(a_fRed) << 16) | (fnByte(a_fGreen) << 8) | fnByte(a_fBlue);
}

void TXUIElement::SplitColour(TUINT32 a_uiColour, TFLOAT& a_rfAlpha, TFLOAT& a_rfRed, TFLOAT& a_rfGreen,
                              TFLOAT& a_rfBlue)
{
	a_rfAlpha = TFLOAT((a_uiColour >> 24) & 0xFF) / 255.0f;
	a_rfRed = TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f;
	a_rfGreen = TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f;
	a_rfBlue = TFLOAT(a_uiColour & 0xFF) / 255.0f;
}

TUINT32 TXUIElement::LerpColour(TUINT32 a_uiA, TUINT32 a_uiB, TFLOAT a_fT)
{
	TFLOAT afA[4], afB[4];
	SplitColour(a_uiA, afA[0], afA[1], afA[2], afA[3]);
	SplitColour(a_uiB, afB[0], afB[1], afB[2], afB[3]);
	TFLOAT afOut[4];
	// The arrays run alpha, red, green, blue, while MakeColour takes alpha last, hence the
	// reordered indices below. A factor outside 0..1 extrapolates and can leave the range
	// MakeColour accepts, which it reports and clamps.
	for (TINT i = 0; i < 4; i++) afOut[i] = afA[i] + (afB[i] - afA[i]) * a_fT;
	return MakeColour(afOut[1], afOut[2], afOut[3], afOut[0]);
}

// ---- Clipping ----

void TXUIElement::PushClipRect(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	// A full stack begins no clip either, so that every begin has its end.
	TASSERT_SITE(s_oClipStack.Size() < CLIPSTACKSIZE, "m_iNumElements < CAPACITY", "TASSERT");
	if (s_oClipStack.Size() >= CLIPSTACKSIZE) return;
	TVector2 vHalf(a_fWidth * 0.5f, a_fHeight * 0.5f);
	T2GUIRenderer* pRenderer = XUIElementRenderer();
	// The corners lie around the origin with the positive y edge second: 200 x 100 gives (-100,
	// 50, 100, -50).
	if (pRenderer != TNULL) pRenderer->BeginClip(-vHalf.x, vHalf.y, vHalf.x, -vHalf.y);
	// Stored even without a renderer, so that pushes and pops stay balanced.
	s_oClipStack.PushBack(vHalf);
}

void TXUIElement::PopClipRect()
{
	TASSERT_SITE(!s_oClipStack.IsEmpty(), "m_iNumElements > 0", "TASSERT");
	if (s_oClipStack.IsEmpty()) return;
	T2GUIRenderer* pRenderer = XUIElementRenderer();
	// Copied out because the entry is removed before the one below it is read into the same
	// variable.
	TVector2 vHalf = s_oClipStack.Back();
	if (pRenderer != TNULL) pRenderer->EndClip(-vHalf.x, vHalf.y, vHalf.x, -vHalf.y);
	s_oClipStack.PopBack();
	if (s_oClipStack.IsEmpty() || pRenderer == TNULL) return;
	vHalf = s_oClipStack.Back();
	pRenderer->BeginClip(-vHalf.x, vHalf.y, vHalf.x, -vHalf.y);
}

// ---- Hooks that controls and scenes override ----

void TXUIElement::SetPresenters(const TWCHAR*, const TWCHAR*, TINT, TINT, TINT) {}
// These hooks are empty rather than pure, so callers can address any element without checking its
// class first.
void TXUIElement::SetTextPresenters(const TWCHAR*, TINT, TINT) {}
void TXUIElement::SetTextPresenterData(const void*, const void*, TINT) {}
void TXUIElement::SetImagePresenters(const TWCHAR*, TINT) {}
void TXUIElement::OnCreated() {}
TBOOL TXUIElement::IsCheckable() { return TFALSE; }
TBOOL TXUIElement::IsEnabled() { return TTRUE; }
TBOOL TXUIElement::IsChecked() { return TFALSE; }
void TXUIElement::ResolveNavLinks(TXUIElement*) {}
TBOOL TXUIElement::ProcessEvent(TINT, const TWCHAR*) { return TFALSE; }
// False means not handled, so a notification bubbling up from a control goes on to the next
// ancestor.
TBOOL TXUIElement::OnPress(TXUIControl*, TINT) { return TFALSE; }
TBOOL TXUIElement::OnChildSetFocus(TXUIControl*) { return TFALSE; }
TBOOL TXUIElement::OnChildCheck(TXUIControl*) { return TFALSE; }
TBOOL TXUIElement::OnChildTabChanged(TXUIControl*) { return TFALSE; }

} // namespace Varen
