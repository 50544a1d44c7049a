#include "game/Entities/APropTriggerInstantDeath.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

TDEFINE_CLASS(APropTriggerInstantDeath, APropTrigger);

TBOOL APropTriggerInstantDeath::CanBeTriggeredBy(ABaseEntity* a_pActivator)
{
	return a_pActivator != TNULL && a_pActivator->IsA(&TGetClass(APlomEntity));
}

void APropTriggerInstantDeath::OnTriggered()
{
	// With a delay the activator is the one of the last firing without delay.
	ABaseEntity* pEntity = m_pActivator;
	TASSERT_MSG(pEntity, "Instant death volume triggered with no calling entity");
	if (pEntity == TNULL) return;
	AEntityIOPacket oPacket(MESSAGE_INSTANTDEATH, 0);
	pEntity->OnMessage(this, &oPacket);
}
