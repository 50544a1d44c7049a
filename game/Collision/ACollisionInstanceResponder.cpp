#include "game/Collision/ACollisionInstanceResponder.h"

void ACollisionInstanceResponder::OnContactPointConfirmed(Varen::TPhysicsCollisionInfo&)
{
	// Not built yet: APhysicsSoundManager's contact sound of the confirmed contact.
}

void ACollisionInstanceResponderMover::OnContactPointAdded(Varen::TPhysicsCollisionInfo&)
{
	if (m_pMover == TNULL) return;
	// Not built yet: ACollisionInstanceMover::OnHit, when the other body's layer has 0x004 or
	// 0x040 and its owner is a terrain instance, or the hero (APlomEntity::GetPlomSize at least
	// the hit size - 1). No mover exists until then, so nothing gets here.
}
