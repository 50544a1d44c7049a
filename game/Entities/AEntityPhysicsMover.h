#pragma once
// The custom physics mover of an entity whose body follows the entity rather than the reverse:
// on the first fixed step of each physics update it drives the keyframed body to the entity's
// transform over the update's time, and on demand it places the body there at once.

#include "engine/Core/TTypes.h"
#include "engine/Physics/TPhysicsMotionBase.h"

namespace Varen {
class TMatrix44;
class TVector4;
} // namespace Varen

class ABaseEntity;
class AEntityPhysicsData;

class AEntityPhysicsMover : public Varen::TPhysicsMotionBase
{
public:
	AEntityPhysicsMover(ABaseEntity* a_pEntity, AEntityPhysicsData* a_pData) : m_pEntity(a_pEntity), m_pData(a_pData) {}

	void OnManagerDestroyed() override {}
	void Update(TFLOAT a_fTimeStep, Varen::TPhysicsManager* a_pManager) override;

	void GetLinearVelocity(Varen::TPhysicsManager* a_pManager, Varen::TVector4& a_rvOut) const;
	// The body at a_rMatrix followed by the shape offset, pushed at once, its velocities zeroed
	// unless it is static.
	void SetBodyTransform(const Varen::TMatrix44& a_rMatrix);

	// The bone-following form: the steps drive the body to a bone of the entity's model (its pose
	// in the world, with the model's animation) instead of to the entity; -1 follows the entity,
	// as does a bone the model cannot place.
	void FollowBone(TINT a_iBone) { m_iFollowBone = a_iBone; }
	TINT GetFollowBone() const { return m_iFollowBone; }

private:
	// The followed bone's world matrix; false when there is none to follow.
	TBOOL GetFollowedBone(Varen::TMatrix44& a_rOut) const;

	ABaseEntity* m_pEntity;
	AEntityPhysicsData* m_pData;
	TINT m_iFollowBone = -1;
};
