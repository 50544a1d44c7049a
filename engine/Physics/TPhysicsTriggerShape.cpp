#include "engine/Physics/TPhysicsTriggerShape.h"

#include "engine/Physics/TPhysicsManager.h"
#include "platform/physics/KitRigidBody.h"

namespace Varen {

namespace {

TPhysicsObjectContainer* ContainerOf(const PhysicsKit::KitRigidBody* a_pBody)
{
	return a_pBody ? static_cast<TPhysicsObjectContainer*>(a_pBody->GetUserData()) : TNULL;
}

} // namespace

void TPhysicsTriggerShape::TriggerEnter(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther)
{
	m_rManager.AddTriggerEnterEvent(ContainerOf(a_pTrigger), ContainerOf(a_pOther));
}

void TPhysicsTriggerShape::TriggerLeave(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther)
{
	m_rManager.AddTriggerLeaveEvent(ContainerOf(a_pTrigger), ContainerOf(a_pOther));
}

} // namespace Varen
