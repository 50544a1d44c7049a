/*
 * Carries a task through creation, activation, reset and removal from the tree. A failed creation
 * ends at once in Discard, while a living task dies through MarkDying, which passes it to the
 * scheduler held by the system manager.
 */
#include "engine/Varen/TTask.h"

#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TTask, TObject);

TTask::~TTask()
{
	TASSERT(IsLinked() == TFALSE);
}

TBOOL TTask::Create()
{
	TASSERT(IsCreated() == TFALSE);
	if (IsCreated())
		return TTRUE;
	if (!OnCreate()) {
		OnDestroy();
		Discard();
		return TFALSE;
	}
	// Set before Activate, so that OnActivate already sees a created task.
	m_ulFlags |= FLAGS_CREATED;
	Activate(TTRUE);
	return TTRUE;
}

TBOOL TTask::CreateFailed()
{
	TASSERT(IsCreated() == TFALSE);
	if (!IsCreated())
		Discard();
	return TFALSE;
}

TBOOL TTask::Reset()
{
	TBOOL bAll = TTRUE;
	TTask* pFirst = FirstChild();
	if (pFirst == TNULL)
		return bAll;
	TTask* pChild = pFirst;
	// Siblings form a ring, so the walk ends on reaching the first child again. A failure does not
	// stop it.
	do {
		if (!pChild->Reset())
			bAll = TFALSE;
		pChild = pChild->Next();
	} while (pChild != pFirst);
	return bAll;
}

TBOOL TTask::OnUpdate(TFLOAT)
{
	return TTRUE;
}

TBOOL TTask::OnChildDying(TTask*)
{
	return TTRUE;
}

void TTask::OnChildDied(TClass*, TTask*) {}

void TTask::Activate(TBOOL a_bActivate)
{
	TUINT32 ulOld = m_ulFlags;
	if (a_bActivate)
		m_ulFlags |= FLAGS_ACTIVE;
	else
		m_ulFlags &= ~TUINT32(FLAGS_ACTIVE);
	// The hooks run only on a real change; activating an active task calls nothing.
	if (ulOld == m_ulFlags)
		return;
	if (a_bActivate)
		OnActivate();
	else
		OnDeactivate();
}

void TTask::MarkDying()
{
	TScheduler* pScheduler = GetScheduler();
	TASSERT(pScheduler != TNULL);
	if (pScheduler != TNULL)
		pScheduler->MarkTaskDying(this);
}

TScheduler* TTask::GetScheduler()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL ? pSystem->GetScheduler() : TNULL;
}

void TTask::SetParent(TTask* a_pParent)
{
	if (a_pParent == TNULL || a_pParent->Tree() == TNULL)
		return;
	a_pParent->Tree()->ReInsert(a_pParent, this);
}

void TTask::Discard()
{
	if (IsLinked())
		Tree()->Remove(this, TTRUE);
	// Unlinking comes first because the destructor asserts that the task is out of the tree.
	Delete();
}

} // namespace Varen
