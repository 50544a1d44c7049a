#include "game/Entities/APathfindingComponent.h"

APathfindingComponent::APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor)
    : AEntityComponent2(a_pOwner), m_pMotorComponent(a_pMotor), m_pMoveProbe(TNULL), m_pSteer(TNULL),
      m_pPathFinder(TNULL), m_pNavigator(TNULL), m_uiProbeFlags(0), m_uiMoveAbilities(0),
      m_eNavigatorState(NAVSTATE_Idle)
{
	// Not built yet: the move probe (AAIMoveProbe), the steering (AAISteer), the path finder
	// (AAIPathFinder) and the navigator (AAINavigator) are made here for the owner, in that order.
}

APathfindingComponent::~APathfindingComponent()
{
	delete m_pMoveProbe;
	delete m_pSteer;
	delete m_pPathFinder;
	delete m_pNavigator;
}

void APathfindingComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	AEntityComponent2* apParts[] = {m_pMoveProbe, m_pSteer, m_pPathFinder, m_pNavigator};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->OnUpdate(a_fDeltaTime);
}

void APathfindingComponent::OnReset()
{
	AEntityComponent2* apParts[] = {m_pMoveProbe, m_pSteer, m_pPathFinder, m_pNavigator};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->OnReset();
}
