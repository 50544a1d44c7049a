#include "game/Entities/APathfindingComponent.h"

#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAIPathFinder.h"
#include "game/Entities/AAISteer.h"

APathfindingComponent::APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor)
    : AEntityComponent2(a_pOwner), m_pMotorComponent(a_pMotor), m_pMoveProbe(TNULL), m_pSteer(TNULL),
      m_pPathFinder(TNULL), m_pNavigator(TNULL), m_uiProbeFlags(0), m_uiMoveAbilities(0),
      m_eNavigatorState(NAVSTATE_Idle)
{
	m_pMoveProbe = new AAIMoveProbe(a_pOwner);
	m_pSteer = new AAISteer(a_pOwner, this);
	m_pPathFinder = new AAIPathFinder(a_pOwner, this);
	m_pNavigator = new AAINavigator(a_pOwner);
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
