#pragma once
// Hears the kit's trigger overlaps and records them as the manager's trigger events. One
// serves every trigger body of its manager.

#include "platform/physics/KitContact.h"

namespace Varen {

class TPhysicsManager;

class TPhysicsTriggerShape final : public PhysicsKit::KitTriggerListener
{
public:
	explicit TPhysicsTriggerShape(TPhysicsManager& a_rManager) : m_rManager(a_rManager) {}

	void TriggerEnter(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther) override;
	void TriggerLeave(PhysicsKit::KitRigidBody* a_pTrigger, PhysicsKit::KitRigidBody* a_pOther) override;

private:
	TPhysicsManager& m_rManager;
};

} // namespace Varen
