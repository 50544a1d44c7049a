#pragma once
// A plain switch prop: message 3 fires its link targets, every time or ("TriggerOnce") once.

#include "engine/Core/TTypes.h"
#include "game/Entities/AProp.h"

class APropSwitch : public AProp
{
	TDECLARE_CLASS(APropSwitch, AProp)

public:
	static constexpr TINT32 MESSAGE_FIRE = 3;

	APropSwitch();

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;

	TBOOL HasFired() const { return m_bFired; }

private:
	TBOOL m_bFired;
	TBOOL m_bTriggerOnce;
};
