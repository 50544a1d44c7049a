#pragma once
// Turns the kit's contact events of bodies with responders into the manager's collision
// records. One serves every body of its manager: the kit keeps a listener pointer per body,
// so nothing is made or deleted with a body.

#include "engine/Core/TTypes.h"
#include "platform/physics/KitContact.h"

namespace Varen {

class TPhysicsManager;

class TPhysicsManagerCollisionListener final : public PhysicsKit::KitContactListener
{
public:
	explicit TPhysicsManagerCollisionListener(TPhysicsManager& a_rManager) : m_rManager(a_rManager) {}

	void* ContactPointAdded(PhysicsKit::KitContactPoint& a_rPoint) override;
	void ContactPointConfirmed(const PhysicsKit::KitContactPoint& a_rPoint) override;
	void ContactProcess(const PhysicsKit::KitContactPoint* a_pPoints, TINT a_iCount) override;
	void ContactPointMaterial(PhysicsKit::KitContactPoint& a_rPoint) override;
	void ContactPointRemoved(void* a_pUserData) override;

private:
	void RecordPoint(const PhysicsKit::KitContactPoint& a_rPoint, TUINT16 a_uiKind, TBOOL a_bMatchInfo);

	TPhysicsManager& m_rManager;
};

} // namespace Varen
