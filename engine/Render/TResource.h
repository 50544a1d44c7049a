#pragma once
// Render resources: objects the renderer owns on behalf of the device. They hang in the
// renderer's resource tree (TResourceTree), which creates them, marks them dying and deletes
// them later in a flush.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TNodeTree.h"
#include "engine/Varen/TObject.h"

namespace Varen {

class TRender;
class TResourceTree;

enum TResourceState : TUINT8
{
	TResourceState_Valid = 0x01,
	TResourceState_Created = 0x02,
	TResourceState_Dying = 0x04,
	TResourceState_External = 0x08,
	TResourceState_Dead = 0x10,
};

class TResource : public TObject, public TNodeTree<TResource>::TNode
{
	TDECLARE_CLASS(TResource, TObject)

public:
	static constexpr TINT MAXNAMELEN = 14;

	// False stops the walk.
	typedef TBOOL (*t_RecurseTreeCallback)(TResource* a_pResource, void* a_pUserData);

	TResource();
	// The resource must be unlinked; it is marked dead.
	~TResource() override;

	// A derived creation ends by calling this.
	virtual TBOOL Create();
	// False for a dying resource, which never becomes valid again.
	virtual TBOOL Validate();
	virtual void Invalidate();
	// Hands the resource to its tree to be marked dying.
	virtual void DestroyResource();
	virtual TBOOL TryInvalidate();
	virtual TBOOL TryValidate();
	// Called by the flush on a created resource just before it is unlinked and deleted.
	virtual void OnDestroy();

	TBOOL IsValid() const { return (m_State & (TResourceState_Created | TResourceState_Valid)) ==
		                            (TResourceState_Created | TResourceState_Valid); }
	TBOOL IsCreated() const { return (m_State & TResourceState_Created) != 0; }
	TBOOL IsDying() const { return (m_State & TResourceState_Dying) != 0; }
	TBOOL IsExternal() const { return (m_State & TResourceState_External) != 0; }
	TBOOL IsDead() const { return (m_State & TResourceState_Dead) != 0; }
	TUINT8 GetState() const { return m_State; }
	void AddState(TUINT8 a_uiState) { m_State |= a_uiState; }

	// Null names the resource "res:" and its number; a longer name than MAXNAMELEN is
	// reported and cut to fit.
	void SetName(const TCHAR* a_szName);
	const TCHAR* GetName() const { return m_szName; }

	TRender* GetRenderer() const { return m_pRenderer; }
	void SetRenderer(TRender* a_pRenderer) { m_pRenderer = a_pRenderer; }
	TUINT32 GetUId() const { return m_uiUId; }
	void SetUId(TUINT32 a_uiUId) { m_uiUId = a_uiUId; }

	// Moves the resource with its subtree to the end of a_pParent's children (the top level
	// for null). A parent inside the resource's own subtree or in another tree is refused.
	void SetParent(TResource* a_pParent);

	// Depth-first pre-order over a_pStart and its subtree, or over the whole tree for null.
	// False as soon as a callback answers false.
	TBOOL RecurseTree(t_RecurseTreeCallback a_pCallback, TResource* a_pStart, void* a_pUserData);

	// The tree the resource is linked into, null when unlinked.
	TResourceTree* GetResourceTree() const;

private:
	TRender* m_pRenderer;
	TCHAR m_szName[MAXNAMELEN + 1];
	TUINT8 m_State;
	TUINT32 m_uiUId;
};

// A resource without content: a named grouping node.
class TNullResource : public TResource
{
	TDECLARE_CLASS(TNullResource, TResource)

public:
	TNullResource() = default;
	~TNullResource() override = default;
};

} // namespace Varen
