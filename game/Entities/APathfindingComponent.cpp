/*
 * Builds, drives and frees the four movement parts of a character, and reports how an entity is
 * moving. The parts are created with the component and live as long as it does. GetEntityMotion is
 * static and needs no part: it reads a player's velocity from the physics body and any other
 * entity's from the motor its pathfinding component holds.
 */
#include "game/Entities/APathfindingComponent.h"

#include "engine/Core/TDebug.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAIPathFinder.h"
#include "game/Entities/AAISteer.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

APathfindingComponent::APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor)
    : AEntityComponent2(a_pOwner), m_pMotorComponent(a_pMotor), m_pMoveProbe(TNULL), m_pSteer(TNULL),
      m_pPathFinder(TNULL), m_pNavigator(TNULL), m_uiProbeFlags(0), m_uiMoveAbilities(0),
      m_eNavigatorState(NAVSTATE_Idle)
{
	m_pMoveProbe = new AAIMoveProbe(a_pOwner);
	// The steering and path finder receive this component while the parts created after them are
	// still null, so their constructors must not rely on those.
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
	// Only the parts are reset here; the probe flags, abilities, blocker record and navigator
	// state are not touched directly.
	AEntityComponent2* apParts[] = {m_pMoveProbe, m_pSteer, m_pPathFinder, m_pNavigator};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->OnReset();
}

void APathfindingComponent::GetEntityMotion(ABaseEntity* a_pEntity, Varen::TVector4& a_rvDirection, TFLOAT& a_rfSpeed)
{
	// Written first so that each early return below reports an entity at rest.
	a_rvDirection.Set(0.0f, 0.0f, 0.0f, 1.0f);
	a_rfSpeed = 0.0f;
	if (a_pEntity == TNULL) return;
	if (a_pEntity->IsFlagged(ABaseEntity::FLAG_Player)) {
		const TBOOL bHero = a_pEntity->IsA(&TGetClass(APlomEntity));
		TASSERT(bHero);
		if (!bHero) return;
		const APlomEntity* pHero = static_cast<const APlomEntity*>(a_pEntity);
		if (pHero->GetBody() == TNULL) return;
		Varen::TVector4 vVelocity;
		ACollisionPhysics::Get().GetLinearVelocity(pHero->GetBody(), vVelocity);
		// Vertical speed is dropped: a velocity of (3, -9, 4) gives speed 5 and direction (0.6, 0,
		// 0.8).
		a_rvDirection.Set(vVelocity.x, 0.0f, vVelocity.z, 1.0f);
		a_rfSpeed = a_rvDirection.MagnitudeXZ();
		// A zero vector has no direction to normalise, so it stays (0, 0, 0, 1).
		if (a_rfSpeed > 0.0f) a_rvDirection.NormaliseXZ();
		return;
	}
	APathfindingComponent* pPathfinding = a_pEntity->GetPathfindingComponent();
	const AGndMotorComponent* pMotor = pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
	if (pMotor == TNULL) return;
	a_rvDirection = pMotor->GetMoveDirection();
	a_rfSpeed = pMotor->GetSpeed();
}
