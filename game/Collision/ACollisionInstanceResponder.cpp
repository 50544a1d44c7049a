/*
 * Turns contact callbacks of a collision instance's body into game reactions: confirmed contacts
 * go to the sound manager if one exists, and added contacts may knock the body through its mover.
 * The other body's layer is tested first, then the kind in its owner record.
 */
#include "game/Collision/ACollisionInstanceResponder.h"

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Sound/APhysicsSoundManager.h"

void ACollisionInstanceResponder::OnContactPointConfirmed(Varen::TPhysicsCollisionInfo& a_rInfo)
{
	if (APhysicsSoundManager* pSounds = APhysicsSoundManager::GetSingleton()) pSounds->OnContact(a_rInfo);
}

void ACollisionInstanceResponderMover::OnContactPointAdded(Varen::TPhysicsCollisionInfo& a_rInfo)
{
	const Varen::TPhysicsObjectContainer* pOther = a_rInfo.m_other.m_pBody;
	if (m_pMover == TNULL || pOther == TNULL) return;
	if (!(Varen::TPhysicsManager::GetCollisionLayer(pOther) & KNOCKING_LAYERS)) return;
	const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(pOther->m_pUserData);
	if (pOwner == TNULL) return;
	if (pOwner->m_eKind == ACollisionOwnerKind::TerrainInstance) m_pMover->OnHit();
	// Only the hero has to pass the size test; another terrain instance knocks the body whatever
	// the hit size is.
	if (pOwner->m_eKind == ACollisionOwnerKind::Hero && IsBigEnough(static_cast<ABaseEntity*>(pOwner->m_pOwner)))
		m_pMover->OnHit();
}

TBOOL ACollisionInstanceResponderMover::IsBigEnough(ABaseEntity* a_pHero) const
{
	if (a_pHero == TNULL || !a_pHero->IsA(&TGetClass(APlomEntity))) return TFALSE;
	// With a hit size of 3, a size of 2 knocks the body and a size of 1 does not.
	return static_cast<APlomEntity*>(a_pHero)->GetPlomSize() >= GetHitSize() - 1;
}
