/*
 * Forwards each overlap the kit reports to the manager as an event, first mapping both kit bodies
 * to their engine containers; responders are not called from here.
 */
#include "engine/Physics/TPhysicsTriggerShape.h"

#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"

namespace Varen {

void TPhysicsTriggerShape::TriggerEnter(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther)
{
	m_rManager.AddTriggerEnterEvent(ContainerOf(a_pTrigger), ContainerOf(a_pOther));
}

void TPhysicsTriggerShape::TriggerLeave(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther)
{
	m_rManager.AddTriggerLeaveEvent(ContainerOf(a_pTrigger), ContainerOf(a_pOther));
}

} // namespace Varen
