/*
 * Turns a trigger message into the start of the environment's sky change; other messages are
 * ignored, and without an environment singleton the trigger is dropped without a log line.
 */
#include "game/Entities/APropSkyTransition.h"

#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Fx/AEnvironmentFX.h"

TDEFINE_CLASS(APropSkyTransition, ABaseEntity);

void APropSkyTransition::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket->GetMessage() != AEntityIOPacket::MESSAGE_TRIGGER) return;
	AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton();
	if (pEnvironment == TNULL) return;
	pEnvironment->StartSkySpace();
	AEntityActLog::Line("sky transition %d starts", GetID());
}
