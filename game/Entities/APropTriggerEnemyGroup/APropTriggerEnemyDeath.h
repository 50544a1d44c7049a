#pragma once
// A trigger volume that kills every enemy entering it (a pit, a crusher): the enemy gets the
// instant-death message; nothing goes along the links and the hero is not heard.

#include "game/Entities/APropTrigger.h"

class APropTriggerEnemyDeath : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerEnemyDeath, APropTrigger)

public:
	static constexpr TINT32 MESSAGE_InstantDeath = 16;

	APropTriggerEnemyDeath() = default;
	~APropTriggerEnemyDeath() override = default;

	// Enemies only.
	TBOOL CanBeTriggeredBy(ABaseEntity* a_pActivator) override;
	// The activator dies; without one nothing happens.
	void OnTriggered() override;
};
