/*
 * Implements the life cycle of a resource as bits in m_State, together with its name and its place
 * in a resource tree. Create sets the created bit, Validate and Invalidate switch the valid bit,
 * OnDestroy trades created for dying, and the destructor adds dead. Destruction, re-parenting and
 * tree walks are passed on to the TResourceTree that holds the resource, so they do nothing while
 * it is in no tree.
 */
#include "engine/Render/TResource.h"

#include <cstring>
#include <new>

#include "engine/Render/TResourceTree.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// Null resources start from zeroed memory.
TObject* CreateNullResource()
{
	void* pMemory = ::operator new(sizeof(TNullResource));
	// Zeroing has to come before construction; afterwards it would erase what the constructor set.
	std::memset(pMemory, 0, sizeof(TNullResource));
	return new (pMemory) TNullResource;
}

// The caller supplies the storage, which must be at least sizeof(TNullResource) bytes and aligned
// for that class.
TObject* CreateNullResourceInPlace(void* a_pMemory)
{
	std::memset(a_pMemory, 0, sizeof(TNullResource));
	return new (a_pMemory) TNullResource;
}

} // namespace

TDEFINE_CLASS(TResource, TObject);
TDEFINE_CLASS_FULL(TNullResource, TResource, &CreateNullResource, &CreateNullResourceInPlace, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TNullResource));

// The id starts at 0, so SetName(TNULL) gives "res:0" until another id is assigned.
TResource::TResource() : m_pRenderer(TNULL), m_szName{}, m_State(0), m_uiUId(0) {}

TResource::~TResource()
{
	TASSERT(0 == ( m_State & TResourceState_Dead ));
	m_State |= TResourceState_Dead;
}

TBOOL TResource::Create()
{
	TASSERT(TFALSE == IsCreated());
	m_State |= TResourceState_Created;
	return TTRUE;
}

TBOOL TResource::Validate()
{
	TResource* pParent = IsLinked() ? Parent() : TNULL;
	TASSERT_SITE((pParent == TNULL) || (TFALSE == pParent->IsDying()),
	             "( TNULL == Parent() ) || ( TFALSE == Parent()->IsDying() )", "TASSERT");
	TASSERT(!( m_State & TResourceState_Dying ));
	// A dying parent is only reported; the resource's own dying state is what makes validation
	// fail.
	if (IsDying())
		return TFALSE;
	m_State |= TResourceState_Valid;
	return TTRUE;
}

void TResource::Invalidate()
{
	m_State &= TUINT8(~TResourceState_Valid);
}

void TResource::DestroyResource()
{
	TResourceTree* pTree = GetResourceTree();
	TASSERT_SITE(pTree != TNULL, "TNULL != a_pResource->Tree()", "TASSERT");
	if (pTree != TNULL)
		pTree->DestroyResource(this);
}

TBOOL TResource::TryInvalidate()
{
	return TTRUE;
}

TBOOL TResource::TryValidate()
{
	return TTRUE;
}

void TResource::OnDestroy()
{
	TASSERT_MSG(TTRUE == IsCreated(), "Tried to destroy resource that wasn't created");
	// One assignment clears created and sets dying, leaving the valid bit as it was. The assertion
	// above must run first, while the created bit is still there.
	m_State = TUINT8((m_State & ~TResourceState_Created) | TResourceState_Dying);
}

void TResource::SetName(const TCHAR* a_szName)
{
	if (a_szName == TNULL)
	{
		T2String8::Format(m_szName, MAXNAMELEN + 1, "res:%u", m_uiUId);
		return;
	}

	const TINT iLength = T2String8::Length(a_szName);
	// A name that is too long is reported and then still copied in shortened form, so the resource
	// always ends up with a name from this call.
	if (iLength > MAXNAMELEN)
	{
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TResource: the name \"%s\" is longer than %d characters; its first %d are kept",
		           a_szName, MAXNAMELEN, MAXNAMELEN);
		TASSERT_SITE(iLength <= TINT(MAXNAMELEN), "T2String8::Length( name ) <= TINT( MAXNAMELEN )", "TASSERT");
	}
	T2String8::CopySafe(m_szName, a_szName, MAXNAMELEN + 1);
}

void TResource::SetParent(TResource* a_pParent)
{
	TASSERT_SITE((a_pParent == TNULL) || IsDying() || !a_pParent->IsDying(),
	             "( TNULL == a_pParent ) || ( TTRUE == IsDying() ) || ( TFALSE == a_pParent->IsDying() )",
	             "TASSERT");
	TASSERT(TNULL != Tree());
	if (Tree() == TNULL)
		return;

	if (a_pParent != TNULL)
	{
		// Linking below its own subtree would cut the resource off from the root in a cycle.
		TBOOL bInsideOwnSubtree = TFALSE;
		// Climbs from the new parent towards the root looking for this resource. If A holds B and
		// B holds C, A.SetParent(C) visits C, B, then A and is refused. Starting at the parent
		// itself also catches a resource being made its own parent.
		for (TResource* pAncestor = a_pParent; pAncestor != TNULL && !bInsideOwnSubtree;
		     pAncestor = pAncestor->IsLinked() ? pAncestor->Parent() : TNULL)
			bInsideOwnSubtree = (pAncestor == this);
		TASSERT_MSG(a_pParent->Tree() == Tree() && !bInsideOwnSubtree,
		            "The new parent must be in the same tree and outside the resource's subtree");
		if (a_pParent->Tree() != Tree() || bInsideOwnSubtree)
			return;
	}
	Tree()->ReInsert(a_pParent, this);
}

TBOOL TResource::RecurseTree(t_RecurseTreeCallback a_pCallback, TResource* a_pStart, void* a_pUserData)
{
	TASSERT(TNULL != Tree());
	TASSERT(TNULL != a_pCallback);
	TResourceTree* pTree = GetResourceTree();
	if (pTree == TNULL || a_pCallback == TNULL)
		return TFALSE;
	// This resource only selects the tree; a_pStart is handed on unchanged to say where the walk
	// begins.
	return pTree->RecurseTree(a_pCallback, a_pStart, a_pUserData);
}

TResourceTree* TResource::GetResourceTree() const
{
	// The cast is unchecked, so a resource may only be linked into trees that are TResourceTree
	// objects. A null tree stays null, which the callers test for.
	return static_cast<TResourceTree*>(Tree());
}

} // namespace Varen
