#include "game/Entities/APropSkyTransition.h"

#include "game/Entities/AEntityIOPacket.h"
#include "game/Fx/AEnvironmentFX.h"

TDEFINE_CLASS(APropSkyTransition, ABaseEntity);

void APropSkyTransition::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket->GetMessage() != AEntityIOPacket::MESSAGE_TRIGGER) return;
	if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->StartSkySpace();
}
