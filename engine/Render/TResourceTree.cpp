/*
 * Keeps render resources alive, numbers them and takes them down in two stages. Creation builds an
 * object from its class record, links it under a parent or the root, then gives it a number, the
 * renderer and a name. Destruction marks a resource and its subtree dying and invalidates them,
 * but leaves them linked, so walks over the sibling rings can go on. A later flush unlinks and
 * deletes what was marked. The flag m_bHasDyingResources joins the two stages: marking sets it and
 * the flush loops until it stays clear.
 */
#include "engine/Render/TResourceTree.h"

#include "engine/Varen/TClass.h"

namespace Varen {

namespace {

// Pre-order over a sibling ring and the subtrees below it; a ring is walked once.
TBOOL RecurseRing(TResource* a_pFirst, TResource::t_RecurseTreeCallback a_pCallback, void* a_pUserData)
{
	TResource* pResource = a_pFirst;
	while (pResource != TNULL)
	{
		if (!a_pCallback(pResource, a_pUserData))
			return TFALSE;
		if (pResource->FirstChild() != TNULL && !RecurseRing(pResource->FirstChild(), a_pCallback, a_pUserData))
			return TFALSE;
		// Siblings form a ring, so the last one's Next is the first again. An only child is its
		// own Next and is visited once.
		pResource = pResource->Next();
		if (pResource == a_pFirst)
			break;
	}
	return TTRUE;
}

TBOOL TryInvalidateOne(TResource* a_pResource, void*)
{
	// The answer is dropped on purpose: returning it would let one refusal stop the walk before
	// the remaining resources were asked.
	a_pResource->TryInvalidate();
	return TTRUE;
}

} // namespace

TResourceTree::TResourceTree(TRender* a_pRenderer)
    : m_pRenderer(a_pRenderer), m_uiNextUId(1), m_bHasDyingResources(TFALSE)
{
}

TResourceTree::~TResourceTree()
{
	DestroyAllResources();
}

TResource* TResourceTree::CreateResource(const TClass* a_pClass, const TCHAR* a_szName, TResource* a_pParent)
{
	TASSERT(TNULL != a_pClass);
	if (a_pClass == TNULL)
		return TNULL;
	TASSERT(a_pClass->IsA( &TGetClass( TResource ) ));
	if (!a_pClass->IsA(&TGetClass(TResource)))
		return TNULL;
	return LinkNewResource(a_pClass->CreateObject(), a_szName, a_pParent);
}

TResource* TResourceTree::CreateResourceInPlace(const TClass* a_pClass, void* a_pMemory, const TCHAR* a_szName,
                                                TResource* a_pParent)
{
	TASSERT(TNULL != a_pClass);
	if (a_pClass == TNULL || a_pMemory == TNULL)
		return TNULL;
	TASSERT(a_pClass->IsA( &TGetClass( TResource ) ));
	if (!a_pClass->IsA(&TGetClass(TResource)))
		return TNULL;
	TResource* pResource = LinkNewResource(a_pClass->CreateObjectInPlace(a_pMemory), a_szName, a_pParent);
	// Set before the caller sees the resource, because DeleteResource reads this flag to decide
	// between a bare destructor call and Delete.
	if (pResource != TNULL)
		pResource->AddState(TResourceState_External);
	return pResource;
}

TResource* TResourceTree::LinkNewResource(TObject* a_pObject, const TCHAR* a_szName, TResource* a_pParent)
{
	// The cast is unchecked; both callers have already confirmed with IsA that the class derives
	// from TResource.
	TResource* pResource = static_cast<TResource*>(a_pObject);
	TASSERT(TNULL != pResource);
	if (pResource == TNULL)
		return TNULL;
	Insert((a_pParent != TNULL) ? a_pParent : GetRoot(), pResource);
	// The number must be set before the name, since a null name is built from it: the first
	// resource of a tree gets number 1.
	pResource->SetUId(m_uiNextUId++);
	pResource->SetRenderer(m_pRenderer);
	pResource->SetName(a_szName);
	return pResource;
}

void TResourceTree::DestroyResource(TResource* a_pResource)
{
	TASSERT_SITE(a_pResource->Tree() != TNULL, "TNULL != a_pResource->Tree()", "TASSERT");
	TASSERT(0 == ( a_pResource->GetState() & TResourceState_Dead ));
	// A dying resource is skipped, so a second call, or one made from inside Invalidate, does not
	// mark and invalidate the subtree again.
	if (a_pResource->Tree() != this || a_pResource->IsDead() || a_pResource->IsDying())
		return;

	m_bHasDyingResources = TTRUE;
	// Marked before anything is invalidated, so that code run by Invalidate already sees the
	// resource as dying. Invalidation then goes bottom up, with this resource last.
	a_pResource->AddState(TResourceState_Dying);
	MarkChildrenDying(a_pResource);
	a_pResource->Invalidate();
}

void TResourceTree::MarkChildrenDying(TResource* a_pResource)
{
	TResource* pFirst = a_pResource->FirstChild();
	TResource* pChild = pFirst;
	while (pChild != TNULL)
	{
		// A child that is already dying had its own subtree marked at that time, so the whole
		// branch can be passed over.
		if (!pChild->IsDying())
		{
			m_bHasDyingResources = TTRUE;
			pChild->AddState(TResourceState_Dying);
			MarkChildrenDying(pChild);
			pChild->Invalidate();
		}
		pChild = pChild->Next();
		if (pChild == pFirst)
			break;
	}
}

void TResourceTree::DestroyResourcesOfClass(const TClass* a_pClass, TResource* a_pFirst)
{
	TASSERT(TNULL != a_pClass);
	if (a_pClass != TNULL)
		DestroyRingOfClass(a_pClass, a_pFirst);
}

void TResourceTree::DestroyRingOfClass(const TClass* a_pClass, TResource* a_pFirst)
{
	TResource* pResource = a_pFirst;
	while (pResource != TNULL)
	{
		// Going down first gives matching descendants their own DestroyResource call. When a
		// matching parent follows, MarkChildrenDying finds them dying and passes over them.
		if (pResource->FirstChild() != TNULL)
			DestroyRingOfClass(a_pClass, pResource->FirstChild());
		if (!pResource->IsDying() && pResource->IsA(a_pClass))
			DestroyResource(pResource);
		pResource = pResource->Next();
		if (pResource == a_pFirst)
			break;
	}
}

void TResourceTree::DestroyAllResources()
{
	TResource* pFirst = ChildOfRoot();
	TResource* pResource = pFirst;
	while (pResource != TNULL)
	{
		DestroyResource(pResource);
		pResource = pResource->Next();
		if (pResource == pFirst)
			break;
	}
	FlushDyingResources();
}

void TResourceTree::FlushDyingResources()
{
	while (m_bHasDyingResources)
	{
		// Cleared before the walk, not after: an OnDestroy that destroys another resource sets it
		// again, and that request gets a further pass.
		m_bHasDyingResources = TFALSE;
		FlushChildren(GetRoot());
	}
}

void TResourceTree::TryInvalidateAllResources()
{
	RecurseTree(&TryInvalidateOne, TNULL, TNULL);
	// The flush waits until the walk has ended, because deleting during it would free nodes that
	// RecurseRing still has to step from.
	FlushDyingResources();
}

// Deleting a dying child only unlinks that child (and its subtree), so the next sibling,
// taken before, stays valid; the ring ends where the parent's current first child is.
void TResourceTree::FlushChildren(TResource* a_pParent)
{
	TResource* pResource = a_pParent->FirstChild();
	while (pResource != TNULL)
	{
		TResource* pNext = pResource->Next();
		// In a ring A, B, C with A dying, B becomes the first child once A is gone. At C, Next is
		// B, which equals the current first child, so the loop ends.
		if (pNext == a_pParent->FirstChild())
			pNext = TNULL;
		if (pResource->IsDying())
			DeleteResource(pResource);
		else
			FlushChildren(pResource);
		pResource = pNext;
	}
}

void TResourceTree::DeleteResource(TResource* a_pResource)
{
	// Each call unlinks the child it deletes, so FirstChild is read anew until none is left.
	// Children go with their parent whatever their own state.
	while (a_pResource->FirstChild() != TNULL)
		DeleteResource(a_pResource->FirstChild());

	TASSERT(TFALSE == a_pResource->IsValid());
	if (a_pResource->IsCreated())
		a_pResource->OnDestroy();
	// Unlinking comes before destruction because the destructor of TResource requires an unlinked
	// object.
	Remove(a_pResource, TFALSE);
	if (a_pResource->IsExternal())
		a_pResource->~TResource();
	else
		a_pResource->Delete();
}

void TResourceTree::MoveResourceToBack(TResource* a_pResource)
{
	if (a_pResource->Tree() != this)
		return;
	TResource* pParent = a_pResource->Parent();
	if (pParent != TNULL)
		ReInsert(pParent, a_pResource);
}

TBOOL TResourceTree::RecurseTree(TResource::t_RecurseTreeCallback a_pCallback, TResource* a_pStart,
                                 void* a_pUserData)
{
	if (a_pStart == TNULL)
		return RecurseRing(ChildOfRoot(), a_pCallback, a_pUserData);
	if (!a_pCallback(a_pStart, a_pUserData))
		return TFALSE;
	// Starts from the first child, because handing a_pStart itself to RecurseRing would also visit
	// its siblings.
	return RecurseRing(a_pStart->FirstChild(), a_pCallback, a_pUserData);
}

} // namespace Varen
