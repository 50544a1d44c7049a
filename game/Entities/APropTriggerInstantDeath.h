#pragma once
// A trigger volume that kills the hero who enters it: the hero alone gets the instant-death
// message; the volume sends nothing along its links.

#include "game/Entities/APropTrigger.h"

class APropTriggerInstantDeath : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerInstantDeath, APropTrigger)

public:
	static constexpr TINT32 MESSAGE_INSTANTDEATH = 16;

	APropTriggerInstantDeath() = default;
	~APropTriggerInstantDeath() override = default;

	// Heroes only.
	TBOOL CanBeTriggeredBy(ABaseEntity* a_pActivator) override;
	// The activator dies; without one nothing is sent (reported).
	void OnTriggered() override;
};
