#pragma once
// A placed entity without model or box that switches the level's sky to its second setting when
// triggered (message 1). The switch happens once; a reset does not switch it back.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"

class APropSkyTransition : public ABaseEntity
{
	TDECLARE_CLASS(APropSkyTransition, ABaseEntity)

public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
};
