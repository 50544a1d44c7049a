/*
 * Turns an enemy component record into a spawn: Create keeps its type and two values, and
 * HandleAction passes them to AEnemyManager with the owner's transform at that moment.
 */
#include "game/Entities/AIOEnemyComponent.h"

#include "engine/Math/TMatrix44.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/Enemies/AEnemyManager.h"

AIOEnemyComponent::AIOEnemyComponent(AIOEntity* a_pOwner) : AIOEntityComponent(AIOComponentData::ENEMY_COMPONENT, a_pOwner) {}

void AIOEnemyComponent::Create(const AIOComponentData* a_pData, Varen::TVRB*)
{
	CheckType(a_pData->componentType == AIOComponentData::ENEMY_COMPONENT);
	const AIOEnemyComponentData* pData = a_pData->GetData<AIOEnemyComponentData>();
	if (pData == TNULL) return;
	m_iEnemyType = pData->enemyType;
	// Both values are narrowed here, so a valueB of 300 is kept as 44.
	m_iValueA = TINT16(pData->valueA);
	m_uiValueB = TUINT8(pData->valueB);
}

TBOOL AIOEnemyComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	if (a_pAction->action != IOACTION_SpawnEnemy) return TFALSE;
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) {
		const Varen::TMatrix44& rTransform = m_pOwner->GetTransform();
		Varen::TVector4 vFacing = rTransform.AsBasisVector4(Varen::TMatrix44::BASISVECTOR_FORWARD);
		vFacing.w = 1.0f;
		pManager->Spawn(m_iEnemyType, rTransform.GetTranslation(), vFacing, TNULL, m_uiValueB, m_iValueA, TFALSE, TNULL, 0);
	}
	// The action counts as answered even without a manager, which ends the owner's search for a
	// component to take it.
	return TTRUE;
}
