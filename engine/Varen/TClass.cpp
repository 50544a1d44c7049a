/*
 * Keeps class records in a tree of parent, first-child and next-sibling links and answers
 * questions by walking it: ancestry, lookup by name, largest size and alignment. AttachToParent
 * enters a record in its parent's child list; walks down the tree meet only attached records,
 * whereas climbing needs just the parent links. Object creation and class set-up go through
 * function pointers that may be null.
 */
#include "engine/Varen/TClass.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TObject.h"

namespace Varen {

TClass::~TClass()
{
	m_pParent = TNULL;
	m_pNextSibling = TNULL;
	m_pFirstChild = TNULL;
	// Catches a class that was initialised but not passed to Deinitialise, which clears the flag.
	if (m_bInitialised && m_fnDeinitialise != TNULL) {
		m_bInitialised = TFALSE;
		m_fnDeinitialise();
	}
}

TObject* TClass::CreateObject() const
{
	return m_fnCreate != TNULL ? m_fnCreate() : TNULL;
}

TObject* TClass::CreateObjectInPlace(void* a_pMemory) const
{
	return m_fnCreateInPlace != TNULL ? m_fnCreateInPlace(a_pMemory) : TNULL;
}

void TClass::Initialise()
{
	// Returns without setting m_bInitialised, so a record with no callback is not marked by this
	// call.
	if (m_fnInitialise == TNULL)
		return;
	TASSERT(TFALSE == m_bInitialised);
	m_fnInitialise();
	m_bInitialised = TTRUE;
}

void TClass::Deinitialise()
{
	if (m_fnDeinitialise == TNULL)
		return;
	TASSERT(TTRUE == m_bInitialised);
	m_bInitialised = TFALSE;
	m_fnDeinitialise();
}

TBOOL TClass::IsA(const TClass* a_pClass) const
{
	// A class without subclasses can only be met as the record itself.
	if (a_pClass->m_pFirstChild == TNULL)
		return this == a_pClass;
	for (const TClass* pClass = this; pClass != TNULL; pClass = pClass->m_pParent) {
		if (pClass == a_pClass)
			return TTRUE;
	}
	return TFALSE;
}

void TClass::RecurseTree(t_RecurseTreeBaseBeginCb a_fnBegin, t_RecurseTreeBaseEndCb a_fnEnd,
                         t_RecurseTreeCheck a_fnCheck, void* a_pUserData)
{
	if (a_fnCheck != TNULL && !a_fnCheck(this, a_pUserData))
		return;
	if (a_fnBegin != TNULL)
		a_fnBegin(this, a_pUserData);
	VisitChildren(a_fnBegin, a_fnEnd, a_fnCheck, a_pUserData);
	if (a_fnEnd != TNULL)
		a_fnEnd(this, a_pUserData);
}

void TClass::VisitChildren(t_RecurseTreeBaseBeginCb a_fnBegin, t_RecurseTreeBaseEndCb a_fnEnd,
                           t_RecurseTreeCheck a_fnCheck, void* a_pUserData)
{
	for (TClass* pChild = m_pFirstChild; pChild != TNULL; pChild = pChild->m_pNextSibling) {
		if (a_fnCheck != TNULL)
			a_fnCheck(pChild, a_pUserData);
		// A child without subclasses gets the check call and nothing more.
		if (pChild->m_pFirstChild == TNULL)
			continue;
		if (a_fnBegin != TNULL)
			a_fnBegin(this, a_pUserData);
		pChild->VisitChildren(a_fnBegin, a_fnEnd, a_fnCheck, a_pUserData);
		if (a_fnEnd != TNULL)
			a_fnEnd(this, a_pUserData);
	}
}

TUINT32 TClass::GetMaxSize() const
{
	// Starts from its own size and takes in the maximum of each subtree: 16 with children of 24
	// and 40 gives 40.
	TUINT32 uiMax = m_uiSize;
	for (const TClass* pChild = m_pFirstChild; pChild != TNULL; pChild = pChild->m_pNextSibling) {
		TUINT32 uiChildMax = pChild->GetMaxSize();
		if (uiChildMax > uiMax)
			uiMax = uiChildMax;
	}
	return uiMax;
}

TUINT32 TClass::GetMaxAlignment() const
{
	TUINT32 uiMax = m_uiAlignment;
	for (const TClass* pChild = m_pFirstChild; pChild != TNULL; pChild = pChild->m_pNextSibling) {
		TUINT32 uiChildMax = pChild->GetMaxAlignment();
		if (uiChildMax > uiMax)
			uiMax = uiChildMax;
	}
	return uiMax;
}

TBOOL TClass::IsAttached() const
{
	if (m_pParent == TNULL)
		return TFALSE;
	for (const TClass* pChild = m_pParent->m_pFirstChild; pChild != TNULL;
	     pChild = pChild->m_pNextSibling) {
		if (pChild == this)
			return TTRUE;
	}
	return TFALSE;
}

TBOOL TClass::AttachToParent()
{
	// Linking twice would corrupt the list: a record already at the head would become its own next
	// sibling, and a walk over the children would not end.
	if (m_pParent == TNULL || IsAttached())
		return TFALSE;
	// New records go to the front, so attaching A, B and C leaves the order C, B, A.
	m_pNextSibling = m_pParent->m_pFirstChild;
	m_pParent->m_pFirstChild = this;
	return TTRUE;
}

static TClass* FindBelow(const TCHAR* a_pcClassName, TClass* a_pClass)
{
	// The case-insensitive test takes the record itself before its children, and the first match
	// ends the search.
	if (T2String8::CompareNoCase(a_pClass->GetName(), a_pcClassName) == 0)
		return a_pClass;
	for (TClass* pChild = a_pClass->GetFirstChild(); pChild != TNULL;
	     pChild = pChild->GetNextSibling()) {
		TClass* pFound = FindBelow(a_pcClassName, pChild);
		if (pFound != TNULL)
			return pFound;
	}
	return TNULL;
}

TClass* TClass::Find(const TCHAR* a_pcClassName, TClass* a_pStart)
{
	TASSERT(a_pcClassName != TNULL);
	if (a_pcClassName == TNULL)
		return TNULL;
	// The second character is only looked at when the first is not the terminator.
	TBOOL bTwoCharacters = a_pcClassName[0] != 0 && a_pcClassName[1] != 0;
	TASSERT_SITE(bTwoCharacters, "a_pcClassName[ 1 ] != 0", "TASSERT");
	// A null start searches from TObject; otherwise only the start and its descendants are
	// considered.
	return FindBelow(a_pcClassName, a_pStart != TNULL ? a_pStart : &TGetClass(TObject));
}

static TINT Depth(const TClass* a_pClass)
{
	// Counts the record itself, so a root has depth 1 and null has 0.
	TINT iDepth = 0;
	for (; a_pClass != TNULL; a_pClass = a_pClass->GetParent())
		iDepth++;
	return iDepth;
}

TClass* TClass::FindCommonBaseClass(TClass* a_pClassA, TClass* a_pClassB)
{
	if (a_pClassA == a_pClassB)
		return a_pClassA;
	// Bring both to the same depth, then climb together: they meet at the deepest shared
	// ancestor whatever the depth of the tree.
	TINT iDepthA = Depth(a_pClassA);
	TINT iDepthB = Depth(a_pClassB);
	// With depths 5 and 3, A climbs two steps and B stays where it is.
	for (; iDepthA > iDepthB; iDepthA--)
		a_pClassA = a_pClassA->m_pParent;
	for (; iDepthB > iDepthA; iDepthB--)
		a_pClassB = a_pClassB->m_pParent;
	// From equal depths both reach null together, so classes without a shared ancestor give TNULL
	// and no null pointer is followed.
	while (a_pClassA != a_pClassB) {
		a_pClassA = a_pClassA->m_pParent;
		a_pClassB = a_pClassB->m_pParent;
	}
	return a_pClassA;
}

static void DumpBegin(TClass*, void* a_pUserData)
{
	++*static_cast<TINT*>(a_pUserData);
}

static void DumpEnd(TClass*, void* a_pUserData)
{
	--*static_cast<TINT*>(a_pUserData);
}

static TBOOL DumpCheck(TClass*, void*)
{
	return TTRUE;
}

void TClass::DumpObjectClassTree()
{
	TClass* pRoot = Find("TObject");
	if (pRoot == TNULL)
		return;
	// Travels as the user pointer: DumpBegin raises it, DumpEnd lowers it, and the paired calls
	// bring it back to 0.
	TINT iDepth = 0;
	pRoot->RecurseTree(&DumpBegin, &DumpEnd, &DumpCheck, &iDepth);
}

} // namespace Varen
