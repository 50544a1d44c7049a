/*
 * Relays a fire message to the linked targets; the fired mark is set before sending, so a target
 * that fires back cannot set off a once-only switch twice.
 */
#include "game/Entities/APropSwitch.h"

#include "game/Entities/AEntityIOPacket.h"

TDEFINE_CLASS(APropSwitch, AProp);

APropSwitch::APropSwitch() : m_bFired(TFALSE), m_bTriggerOnce(TFALSE) {}

void APropSwitch::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	a_rData.GetBool(m_bTriggerOnce, "TriggerOnce");
}

void APropSwitch::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket->GetMessage() == MESSAGE_FIRE && !(m_bFired && m_bTriggerOnce)) {
		m_bFired = TTRUE;
		SendToTargets(this);
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}
