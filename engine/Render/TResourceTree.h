#pragma once
// The renderer's tree of render resources with their life cycle: creation from a class
// record, deferred destruction (a destroyed resource and its subtree are marked dying and
// invalidated) and the flush that deletes dying resources, children first. Every resource
// is linked into a TResourceTree, never into a plain TNodeTree.

#include "engine/Core/TTypes.h"
#include "engine/Render/TResource.h"
#include "engine/Varen/TNodeTree.h"

namespace Varen {

class TClass;
class TRender;

class TResourceTree : public TNodeTree<TResource>
{
public:
	// a_pRenderer is given to every resource created here.
	explicit TResourceTree(TRender* a_pRenderer);
	// Destroys and flushes every resource still in the tree.
	~TResourceTree();

	// Links a new instance of a_pClass below a_pParent (the top level for null), numbers and
	// names it. Does not call TResource::Create. Null when the class is not a resource class
	// or cannot create one.
	TResource* CreateResource(const TClass* a_pClass, const TCHAR* a_szName, TResource* a_pParent);
	// The same in the caller's memory; the flush then destructs it without freeing.
	TResource* CreateResourceInPlace(const TClass* a_pClass, void* a_pMemory, const TCHAR* a_szName,
	                                 TResource* a_pParent);

	// Marks the resource and its subtree dying and invalidates them; deletes nothing.
	void DestroyResource(TResource* a_pResource);
	// Destroys every live resource of a_pClass (or derived) in the ring starting at a_pFirst
	// and below it, children first.
	void DestroyResourcesOfClass(const TClass* a_pClass, TResource* a_pFirst);
	// Destroys every resource, then flushes.
	void DestroyAllResources();
	// Deletes dying resources; repeats while deleting marked further resources dying.
	void FlushDyingResources();
	// Calls TResource::TryInvalidate on every resource in pre-order, then flushes.
	void TryInvalidateAllResources();

	// Moves a resource below a parent (not the top level) to the end of its siblings.
	void MoveResourceToBack(TResource* a_pResource);

	// Pre-order walk over a_pStart and its subtree, or every top-level ring for null.
	TBOOL RecurseTree(TResource::t_RecurseTreeCallback a_pCallback, TResource* a_pStart, void* a_pUserData);

	TRender* GetRenderer() const { return m_pRenderer; }
	TUINT32 GetNextUId() const { return m_uiNextUId; }
	TBOOL HasDyingResources() const { return m_bHasDyingResources; }

private:
	TResource* LinkNewResource(TObject* a_pObject, const TCHAR* a_szName, TResource* a_pParent);
	void MarkChildrenDying(TResource* a_pResource);
	void DestroyRingOfClass(const TClass* a_pClass, TResource* a_pFirst);
	void FlushChildren(TResource* a_pParent);
	void DeleteResource(TResource* a_pResource);

	TRender* m_pRenderer;
	// Starts at 1.
	TUINT32 m_uiNextUId;
	TBOOL m_bHasDyingResources;
};

} // namespace Varen
