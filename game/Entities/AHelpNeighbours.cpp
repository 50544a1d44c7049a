/*
 * Gives the help code one replaceable object to ask about other subsystems. Get returns the
 * installed instance or a default built on first use; three queries are answered here from the
 * game states' services and the hero's Z-jump component.
 */
#include "game/Entities/AHelpNeighbours.h"

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/GameInterface/AGameStateServices.h"

AHelpNeighbours* AHelpNeighbours::ms_pInstalled = TNULL;

AHelpNeighbours& AHelpNeighbours::Get()
{
	static AHelpNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AHelpNeighbours* AHelpNeighbours::Install(AHelpNeighbours* a_pNeighbours)
{
	AHelpNeighbours* pPrevious = ms_pInstalled;
	// The pointer is only borrowed: the installed object must outlive its installation.
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TBOOL AHelpNeighbours::IsInGameRootActive()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_InGame;
}

TBOOL AHelpNeighbours::IsUIBusy()
{
	return AGameStateServices::Get().GetUIFact(AGameStateServices::UIFACT_TransitionPending);
}

ABaseEntity* AHelpNeighbours::GetZJumpTarget(APlomEntity* a_pHero)
{
	const APlomZJumpComponent* pZJump = a_pHero != TNULL ? a_pHero->GetZJumpComponent() : TNULL;
	const APlomZJumpComponent::PriorityTarget* pTarget = pZJump != TNULL ? pZJump->GetCurrentTarget() : TNULL;
	// The type is tested first because the static_cast checks nothing.
	if (pTarget == TNULL || pTarget->m_eType != APlomZJumpComponent::PriorityTarget::TARGET_ENTITY) return TNULL;
	return static_cast<ABaseEntity*>(pTarget->m_pObject);
}
