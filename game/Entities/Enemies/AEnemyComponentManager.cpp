/*
 * Keeps each enemy component it is given on one of two lists and walks the updated one, even when
 * components change lists during the walk. Update records the next component in m_pCursor before
 * it calls OnUpdate. Insert and SetParked push the cursor on when they move the very component it
 * names: with A, B, C on the list, A parking B sends the walk to C. Outside a walk the cursor is
 * null.
 */
#include "game/Entities/Enemies/AEnemyComponentManager.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/Enemies/AEnemy.h"

using Varen::T2DList;

typedef T2DList<AEntityComponent2> ComponentList;

void AEnemyComponentManager::StepCursorPast(AEntityComponent2* a_pComponent)
{
	if (a_pComponent != m_pCursor) return;
	ComponentList::Iterator it(a_pComponent);
	++it;
	m_pCursor = it != m_aLists[LIST_Updated].End() ? it.Get() : TNULL;
}

void AEnemyComponentManager::Insert(AEntityComponent2* a_pComponent, TBOOL a_bUpdated)
{
	if (a_pComponent == TNULL) return;
	// Must come before Remove, because the step follows the component's links to its successor.
	StepCursorPast(a_pComponent);
	if (a_pComponent->IsLinked()) a_pComponent->Remove();
	m_aLists[a_bUpdated ? LIST_Updated : LIST_Parked].PushBack(a_pComponent);
}

void AEnemyComponentManager::SetParked(AEnemy* a_pEnemy, TBOOL a_bParked)
{
	AEntityComponent2* pComponent = a_pEnemy->GetComponent(m_eKind);
	if (pComponent == TNULL) return;
	TASSERT(pComponent->IsLinked());
	StepCursorPast(pComponent);
	if (pComponent->IsLinked()) pComponent->Remove();
	m_aLists[a_bParked ? LIST_Parked : LIST_Updated].PushBack(pComponent);
}

void AEnemyComponentManager::Update(TFLOAT a_fDeltaTime)
{
	ComponentList& rList = m_aLists[LIST_Updated];
	ComponentList::Iterator it = rList.Begin();
	while (it != rList.End()) {
		AEntityComponent2* pComponent = it.Get();
		++it;
		m_pCursor = it != rList.End() ? it.Get() : TNULL;
		ABaseEntity* pEntity = pComponent->GetOwner();
		TASSERT((pEntity == TNULL) || pEntity->IsA(&TGetClass(AEnemy)));
		AEnemy* pEnemy = AEnemy::FromEntity(pEntity);
		if (pEnemy != TNULL && pEnemy->IsActive() && pComponent->IsEnabled()) pComponent->OnUpdate(a_fDeltaTime);
		// Read from the cursor again, since OnUpdate may have moved the next component and left
		// the old iterator on another list.
		it = m_pCursor != TNULL ? ComponentList::Iterator(m_pCursor) : rList.End();
	}
	m_pCursor = TNULL;
}

void AEnemyComponentManager::Clear()
{
	for (ComponentList& rList : m_aLists) rList.RemoveAll();
	m_pCursor = TNULL;
}
