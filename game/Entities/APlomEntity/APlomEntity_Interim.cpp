// Messages are answered once the hero's message handling lands beside this class; until then a
// message changes nothing. This file goes away with it.
#include "game/Entities/APlomEntity/APlomEntity.h"

void APlomEntity::OnMessage(ABaseEntity*, AEntityIOPacket*) {}
