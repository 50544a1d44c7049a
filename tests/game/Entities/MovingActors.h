#pragma once
// Movers for the AI tests: a collision-physics stand-in that gives every body the velocity the
// test sets, and a hero with a body and a collision object of its own (moving with that velocity).

#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace AITest {

// Every body moves at the velocity the test sets.
class VelocityPhysics : public ACollisionPhysics
{
public:
	VelocityPhysics() : m_pPrevious(ACollisionPhysics::Install(this)) {}
	~VelocityPhysics() override { ACollisionPhysics::Install(m_pPrevious); }
	void GetLinearVelocity(const Varen::TPhysicsObjectContainer*, Varen::TVector4& a_rvOut) override { a_rvOut = m_vVelocity; }

	Varen::TVector4 m_vVelocity = Varen::TVector4(0, 0, 0, 0);

private:
	ACollisionPhysics* m_pPrevious;
};

class ATestHero : public APlomEntity
{
public:
	ATestHero() : m_oObject(this, ACollisionObject::OwnerType::Hero, 0xFF)
	{
		SetFlags(GetFlags() | FLAG_Player);
		APlomEntityTestAccess::Body(*this) = &m_oBody;
	}
	~ATestHero() override { APlomEntityTestAccess::Body(*this) = nullptr; }

	ACollisionObject m_oObject;
	Varen::TPhysicsObjectContainer m_oBody{};
};

} // namespace AITest
