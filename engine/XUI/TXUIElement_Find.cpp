// Class queries, finding elements by name and number, and hit testing.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

namespace {

// The classes are looked up by the names they register.
const TCHAR* const s_aszXUIElementClassNames[] = {
    "TXUICanvas", "TXUIVisual", "TXUIListItem", "TXUIScrollEnd",
    "TXUIControl", "TXUIGroup", "TXUIScene", "TXUIRadioGroup",
};

// Path components before a backslash hold at most this many characters.
constexpr TINT XUIELEMENT_PATH_PART_SIZE = 256;

} // namespace

// a_eClass indexes the table unchecked, so it must be below XUICLASS_NUMOF. The name table has to
// follow the order of the enum.
TClass* TXUIElement::GetXUIClass(XUICLASS a_eClass)
{
	// Catches a name that is missing from the table, but not two names in the wrong order.
	static_assert(TARRAYSIZE(s_aszXUIElementClassNames) == XUICLASS_NUMOF);
	// Every class record links itself during static initialisation, so one lookup each holds.
	static TClass* s_apClasses[XUICLASS_NUMOF];
	static TBOOL s_bLookedUp = TFALSE;
	if (!s_bLookedUp) {
		for (TINT i = 0; i < XUICLASS_NUMOF; i++)
			s_apClasses[i] = TClass::Find(s_aszXUIElementClassNames[i], &TGetClass(TXUIElement));
		// The flag, not the pointers, marks the table as filled: a name without a class leaves a
		// null slot, which DerivesFrom answers with false.
		s_bLookedUp = TTRUE;
	}
	return s_apClasses[a_eClass];
}

// a_pClass is dereferenced, so it must not be null.
TBOOL TXUIElement::DerivesFrom(const TClass* a_pClass, XUICLASS a_eClass)
{
	TClass* pBase = GetXUIClass(a_eClass);
	return pBase != TNULL && a_pClass->IsA(pBase);
}

TBOOL TXUIElement::IsControl() const
{
	return IsXUIClass(XUICLASS_CONTROL);
}

TBOOL TXUIElement::IsVisual() const
{
	return IsXUIClass(XUICLASS_VISUAL);
}

// FindChild descends into these kinds alone. Any other element can be found itself, but what lies
// below it stays hidden from searches.
TBOOL TXUIElement::IsSearchContainer(const TXUIElement* a_pElement)
{
	return a_pElement->IsXUIClass(XUICLASS_GROUP) || a_pElement->IsXUIClass(XUICLASS_SCENE) ||
	       a_pElement->IsXUIClass(XUICLASS_RADIOGROUP);
}

// The climb ends at the first parent that is no XUI element, even if a control sits higher up,
// because the cast holds only under that flag.
TXUIElement* TXUIElement::GetParentControl()
{
	T2GUIElement* pParent = GetParent();
	while (pParent != TNULL && pParent->GetFlag(FLAGS_XUIELEMENT)) {
		TXUIElement* pElement = static_cast<TXUIElement*>(pParent);
		if (pElement->IsControl()) return pElement;
		pParent = pParent->GetParent();
	}
	return TNULL;
}

// ---- Finding ----

template <class MATCH>
TXUIElement* TXUIElement::FindChild(MATCH a_fnMatch)
{
	// Depth first, with a child tested before its own descendants. With a group A holding X,
	// followed by a sibling X, the X inside A is returned.
	for (T2GUIElement* pNode = GetFirstChild(); pNode != TNULL; pNode = GetNextChild(pNode)) {
		if (!pNode->GetFlag(FLAGS_XUIELEMENT)) continue;
		TXUIElement* pChild = static_cast<TXUIElement*>(pNode);
		// Skips the visual and its whole subtree.
		if (pChild->IsVisual()) continue;
		if (a_fnMatch(pChild)) return pChild;
		if (IsSearchContainer(pChild)) {
			TXUIElement* pFound = pChild->FindChild(a_fnMatch);
			if (pFound != TNULL) return pFound;
		}
	}
	return TNULL;
}

// a_wszName must contain a backslash, which both callers check first; the length is computed from
// its position.
TXUIElement* TXUIElement::FindPathPrefix(const TWCHAR* a_wszName, const TWCHAR*& a_rwszRest)
{
	const TWCHAR* pBackslash = T2String16::FindChar(a_wszName, u'\\');
	TINT iLength = TINT(pBackslash - a_wszName);
	a_rwszRest = pBackslash + 1;
	// The terminator takes one slot: a part of 255 characters passes, one of 256 finds nothing.
	if (iLength >= XUIELEMENT_PATH_PART_SIZE) return TNULL;
	TWCHAR wszPart[XUIELEMENT_PATH_PART_SIZE];
	T2String16::Copy(wszPart, a_wszName, iLength);
	wszPart[iLength] = 0;
	// The part holds no backslash, so this call takes the single-name branch and cannot come back
	// here.
	return FindChildElement(wszPart);
}

TXUIElement* TXUIElement::FindChildElement(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return TNULL;
	// "A\B\C" finds A, then looks for "B\C" below it. The first A found is final: if it has no B,
	// a second A is not tried.
	if (T2String16::FindChar(a_wszName, u'\\') != TNULL) {
		const TWCHAR* wszRest;
		TXUIElement* pPrefix = FindPathPrefix(a_wszName, wszRest);
		return pPrefix != TNULL ? pPrefix->FindChildElement(wszRest) : TNULL;
	}
	return FindChild([a_wszName](TXUIElement* a_pChild) {
		// Elements without a name are never matched.
		return a_pChild->m_wszId != TNULL && a_pChild->m_wszId[0] != 0 &&
		       T2String16::Compare(a_pChild->m_wszId, a_wszName) == 0;
	});
}

// Only the last part of a path has to be a control; the parts before it may be any element that
// FindChildElement finds.
TXUIElement* TXUIElement::FindChildControl(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return TNULL;
	if (T2String16::FindChar(a_wszName, u'\\') != TNULL) {
		const TWCHAR* wszRest;
		TXUIElement* pPrefix = FindPathPrefix(a_wszName, wszRest);
		return pPrefix != TNULL ? pPrefix->FindChildControl(wszRest) : TNULL;
	}
	return FindChild([a_wszName](TXUIElement* a_pChild) {
		return a_pChild->IsControl() && a_pChild->m_wszId != TNULL && a_pChild->m_wszId[0] != 0 &&
		       T2String16::Compare(a_pChild->m_wszId, a_wszName) == 0;
	});
}

TXUIElement* TXUIElement::FindChildElementByID(TINT a_iID)
{
	// -1 stands for no number, so elements that carry it are not returned.
	if (a_iID == -1) return TNULL;
	return FindChild([a_iID](TXUIElement* a_pChild) {
		return a_pChild->m_wszId != TNULL && a_pChild->m_wszId[0] != 0 && a_pChild->m_iUID == a_iID;
	});
}

TXUIElement* TXUIElement::FindChildControlByID(TINT a_iID)
{
	if (a_iID == -1) return TNULL;
	return FindChild([a_iID](TXUIElement* a_pChild) {
		return a_pChild->IsControl() && a_pChild->m_wszId != TNULL && a_pChild->m_wszId[0] != 0 &&
		       a_pChild->m_iUID == a_iID;
	});
}

// ---- Hit testing ----

TXUIElement* TXUIElement::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	// A hidden or fully transparent element takes its whole subtree out of the hit test.
	if (!IsVisible() || ((m_uiFlags >> XUIFLAGS_OPACITY_SHIFT) & XUIFLAGS_OPACITY_MASK) == 0) return TNULL;

	// The scale multiplies down the tree (0.5 inside 0.5 gives 0.25) and serves just for the size
	// limit. The point itself stays in screen space.
	TVector2 vChildScale(a_rvScale.x * GetScaleX(), a_rvScale.y * GetScaleY());
	if (TMath::Abs(vChildScale.x) < MIN_HITTEST_SCALE || TMath::Abs(vChildScale.y) < MIN_HITTEST_SCALE) return TNULL;

	// Topmost first: the last child draws over the others.
	for (T2GUIElementNode* pNode = m_Children.GetPrev(); pNode != &m_Children; pNode = pNode->GetPrev()) {
		// m_Children heads the ring and is no element, so the loop ends on it before this cast.
		T2GUIElement* pElement = static_cast<T2GUIElement*>(pNode);
		TASSERT_SITE(pElement->GetFlag(FLAGS_XUIELEMENT),
		             "TTRUE == pChild->GetFlag( T2GUIElement::FLAGS_XUIELEMENT )", "TASSERT");
		if (!pElement->GetFlag(FLAGS_XUIELEMENT)) continue;
		TXUIElement* pChild = static_cast<TXUIElement*>(pElement);
		if (pChild->IsVisual()) continue;
		TXUIElement* pFound = pChild->GetElementAt(a_rvPoint, vChildScale, a_iController);
		if (pFound != TNULL) return pFound;
	}
	// Reached when no child was hit. An element that is no control still passes on its children's
	// hits, and children are tested even where they reach outside this element.
	return (IsControl() && HitTest(a_rvPoint)) ? this : TNULL;
}

TBOOL TXUIElement::HitTest(const TVector2& a_rvPoint)
{
	TASSERT_SITE(TMath::Abs(GetScaleX()) > 0.0f && TMath::Abs(GetScaleY()) > 0.0f && IsVisible() &&
	                 GetFlags_Opacity() > 0.0f,
	             "TMath::Abs( m_vScale.GetX() ) > 0.0f && TMath::Abs( m_vScale.GetY() ) > 0.0f && IsVisible() && "
	             "GetFlags_Opacity() > 0.0f",
	             "TASSERT");
	// The point is brought into local space through the inverse of the screen transform, which a
	// zero scale does not have.
	T2GUITransform oInverse;
	GetInvScreenTransform(&oInverse);
	TVector2 vLocal;
	oInverse.Transform(a_rvPoint, vLocal);
	return IsPointInside(vLocal);
}

} // namespace Varen
