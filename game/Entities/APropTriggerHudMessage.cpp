/*
 * Splits its behaviour on m_iInteractionType. With INTERACTION_None, OnMessage and OnTriggered
 * hand straight over to the help trigger; with another value they keep player 0's hero informed
 * through SetHudMessageTrigger. Firing sets that pointer to this zone, while leaving, a paint hit
 * that leads to the exit and the destructor clear it. Such a hit also takes the zone out of the
 * simulation, and OnReset puts it back.
 */
#include "game/Entities/APropTriggerHudMessage.h"

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

TDEFINE_CLASS(APropTriggerHudMessage, APropTriggerHelp);

namespace {

// Whether the hero's Z-jump aims at a paint trigger of exactly the base class that leads to the
// level exit.
TBOOL AimsAtLevelExitPaintTrigger(APlomEntity* a_pHero)
{
	ABaseEntity* pTarget = APropNeighbours::Get().GetZJumpTarget(a_pHero);
	if (pTarget == TNULL || pTarget->GetClass() != &TGetClass(APropTrigger)) return TFALSE;
	const APropTrigger* pTrigger = static_cast<const APropTrigger*>(pTarget);
	// A paint requirement of 0 still passes; a negative one does not.
	return pTrigger->GetPaintRequired() >= 0 && pTrigger->LeadsToLevelExit();
}

} // namespace

APropTriggerHudMessage::APropTriggerHudMessage() : m_iInteractionType(INTERACTION_None) {}

APropTriggerHudMessage::~APropTriggerHudMessage()
{
	APlomEntity* pHero = APropNeighbours::Get().GetPlayerHero(0);
	// Cleared only if the hero still names this zone, so one entered since keeps its place.
	if (pHero != TNULL && pHero->GetHudMessageTrigger() == this) pHero->SetHudMessageTrigger(TNULL);
}

void APropTriggerHudMessage::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	a_rData.GetInt8(m_iInteractionType, "InteractionType");
	APropTriggerHelp::ReadParams(a_rData);
}

void APropTriggerHudMessage::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (m_iInteractionType == INTERACTION_None) {
		APropTriggerHelp::OnMessage(a_pCaller, a_pPacket);
		return;
	}
	const TINT iMessage = a_pPacket->GetMessage();
	APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pCaller);
	// The message ends here even if the player-flagged caller is no APlomEntity and has no pointer
	// to clear.
	if (iMessage == MESSAGE_LEFT && a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
		if (pHero != TNULL) pHero->SetHudMessageTrigger(TNULL);
		return;
	}
	if (iMessage == MESSAGE_ZJUMPHIT && pHero != TNULL && AimsAtLevelExitPaintTrigger(pHero)) {
		pHero->SetHudMessageTrigger(TNULL);
		RemoveFromSimulation();
		return;
	}
	// Interaction zones skip the help trigger's arming.
	APropTrigger::OnMessage(a_pCaller, a_pPacket);
}

void APropTriggerHudMessage::OnTriggered()
{
	if (m_iInteractionType == INTERACTION_None) {
		APropTriggerHelp::OnTriggered();
		return;
	}
	// Player 0's hero is told whoever fired the trigger; m_pActivator is not consulted.
	if (APlomEntity* pHero = APropNeighbours::Get().GetPlayerHero(0)) pHero->SetHudMessageTrigger(this);
}

void APropTriggerHudMessage::OnReset(ABaseEntity* a_pCaller)
{
	if (m_iInteractionType != INTERACTION_None) AddToSimulation();
	APropTriggerHelp::OnReset(a_pCaller);
}
