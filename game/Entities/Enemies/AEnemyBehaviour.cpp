#include "game/Entities/Enemies/AEnemyBehaviour.h"

#include "game/Entities/Enemies/AEnemy.h"

TBOOL AEnemyBehaviour::sm_bAIFrozen = TFALSE;

void AEnemyBehaviour::InitStatics()
{
	// Not built yet: the line-of-sight functor and the console variables
	// "enemy_show_enemy_list" and "enemy_show_surround_position".
	sm_bAIFrozen = TFALSE;
}

void AEnemyBehaviour::DeinitStatics()
{
	sm_bAIFrozen = TFALSE;
}

TBOOL AEnemyBehaviour::IsHostile(ABaseEntity* a_pEntity)
{
	AEnemy* pEnemy = AEnemy::FromEntity(GetOwner());
	return pEnemy != TNULL && a_pEntity != TNULL && pEnemy->CanTarget(a_pEntity);
}
