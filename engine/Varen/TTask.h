#pragma once
// A node of the scheduler's task tree. Created by TScheduler::CreateTask, brought to life by
// Create, updated each frame while created and active, destroyed by the scheduler's dying
// pass after MarkDying.

#include "engine/Varen/TNodeTree.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TRefCounted.h"

namespace Varen {

class TScheduler;

class TTask : public TObject, public TRefCounted, public TNodeTree<TTask>::TNode
{
	TDECLARE_CLASS(TTask, TObject)

public:
	enum : TUINT32
	{
		FLAGS_CREATED = 1,
		FLAGS_ACTIVE = 2,
		FLAGS_DYING = 4,
	};

	TTask() : m_ulFlags(0) {}
	// A task must be out of the tree when it is deleted.
	~TTask() override;

	// OnCreate, then created and active. A task whose OnCreate fails is destroyed here: do
	// not use it after a false result.
	virtual TBOOL Create();
	// Deletes a task that was never created; always false.
	virtual TBOOL CreateFailed();
	// Resets every child; true only when each of them returned true.
	virtual TBOOL Reset();

	virtual TBOOL OnCreate() { return TTRUE; }
	// False keeps the update pass out of the task's children this frame.
	virtual TBOOL OnUpdate(TFLOAT a_fDeltaTime);
	virtual void OnPreDestroy() {}
	virtual void OnDestroy() {}
	// False keeps the child alive.
	virtual TBOOL OnChildDying(TTask* a_pChild);
	// The task no longer exists; its pointer only identifies it.
	virtual void OnChildDied(TClass* a_pClass, TTask* a_pDeletedTask);
	virtual void OnActivate() {}
	virtual void OnDeactivate() {}

	TBOOL IsCreated() const { return (m_ulFlags & FLAGS_CREATED) != 0; }
	TBOOL IsActive() const { return (m_ulFlags & FLAGS_ACTIVE) != 0; }
	TBOOL IsDying() const { return (m_ulFlags & FLAGS_DYING) != 0; }

	void Activate(TBOOL a_bActivate);
	void MarkDying();
	// The system manager's scheduler; null without a system manager.
	static TScheduler* GetScheduler();
	// Moves the task with its subtree to the end of a_pParent's children; nothing for null.
	void SetParent(TTask* a_pParent);

	TUINT32 m_ulFlags;

private:
	// Unlinks and deletes this task. Its children move to its parent first, so no node is
	// left pointing at it.
	void Discard();
};

} // namespace Varen
