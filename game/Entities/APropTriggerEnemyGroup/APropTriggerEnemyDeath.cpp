#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyDeath.h"

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/Enemies/AEnemy.h"

TDEFINE_CLASS(APropTriggerEnemyDeath, APropTrigger);

TBOOL APropTriggerEnemyDeath::CanBeTriggeredBy(ABaseEntity* a_pActivator)
{
	return a_pActivator != TNULL && a_pActivator->IsA(&TGetClass(AEnemy));
}

void APropTriggerEnemyDeath::OnTriggered()
{
	// With a delay the activator is the one of the last firing without delay.
	if (m_pActivator == TNULL) return;
	AEntityIOPacket oPacket(MESSAGE_InstantDeath, 0);
	m_pActivator->OnMessage(this, &oPacket);
}
