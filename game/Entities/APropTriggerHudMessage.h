#pragma once
// A help trigger that can also be an interaction zone. Without an interaction type it is exactly a
// help trigger; with one, entering it tells player 0's hero about the zone instead of showing
// help (the interaction HUD shows its prompt for type 0), leaving it or paying a paint trigger
// that leads to the level exit forgets it, and it hears every other message as a plain trigger.

#include "engine/Core/TTypes.h"
#include "game/Entities/APropTriggerHelp.h"

class APropTriggerHudMessage : public APropTriggerHelp
{
	TDECLARE_CLASS(APropTriggerHudMessage, APropTriggerHelp)

public:
	static constexpr TINT INTERACTION_None = -1;

	APropTriggerHudMessage();
	~APropTriggerHudMessage() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// With an interaction type the box goes back into the world first.
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnTriggered() override;

	TINT GetInteractionType() const { return m_iInteractionType; }

private:
	TINT8 m_iInteractionType;
};
