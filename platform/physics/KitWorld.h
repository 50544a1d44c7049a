#pragma once
// A kit world: Bullet's discrete dynamics world with the kit's rules for bodies, the pair
// filter and the step. A world steps on the calling thread; two worlds step one after the
// other (see docs/physics.md).

#include "engine/Core/TTypes.h"
#include "platform/physics/KitCollisionFilter.h"
#include "platform/physics/PhysicsKit.h"

class btDiscreteDynamicsWorld;
class btDynamicsWorld;

namespace PhysicsKit {

class KitRigidBody;
struct KitWorldParts;

struct KitWorldDesc
{
	KitVector4 m_vGravity;
	KitVector4 m_vBroadPhaseMin;
	KitVector4 m_vBroadPhaseMax;
	TFLOAT m_fExpectedMaxLinearVelocity;
	TFLOAT m_fExpectedMinStepTime;
	TINT m_iSolverIterations;
	TFLOAT m_fSolverTau;
	TFLOAT m_fSolverDamping;

	KitWorldDesc();
};

class KitWorld
{
public:
	explicit KitWorld(const KitWorldDesc& a_rDesc);
	// Bodies still in the world are removed first.
	~KitWorld();

	KitWorld(const KitWorld&) = delete;
	KitWorld& operator=(const KitWorld&) = delete;

	const KitWorldDesc& GetDesc() const { return m_oDesc; }

	// The world holds a reference on each body in it. A body added without activation keeps
	// the activation it has (a new dynamic body is active).
	void AddBody(KitRigidBody* a_pBody, TBOOL a_bActivate);
	void AddBodies(KitRigidBody* const* a_ppBodies, TINT a_iCount, TBOOL a_bActivate);
	void RemoveBody(KitRigidBody* a_pBody);
	void RemoveBodies(KitRigidBody* const* a_ppBodies, TINT a_iCount);
	TINT GetNumBodies() const { return m_iNumBodies; }
	// Bodies that had their trigger listener when they entered the world.
	TINT GetNumTriggers() const;
	KitRigidBody* GetTrigger(TINT a_iIndex) const;

	// Null restores the default rule: a pair collides when one of it is dynamic.
	void SetCollisionFilter(const KitCollisionFilter* a_pFilter) { m_pFilter = a_pFilter; }
	const KitCollisionFilter* GetCollisionFilter() const { return m_pFilter; }
	// Drops the body's pairs and finds them again under the current filter words.
	void UpdateCollisionFilterOnBody(KitRigidBody* a_pBody);

	// One step of a_fDeltaTime seconds: keyframed bodies move along their velocities and every
	// moving body notes the velocity it begins with, then Bullet simulates, then speeds over the bodies' limits are clamped; then contacts and
	// trigger overlaps are reported (KitContact.h).
	void Step(TFLOAT a_fDeltaTime);
	TINT GetNumSteps() const { return m_iNumSteps; }

	btDiscreteDynamicsWorld* GetBulletWorld() const;

private:
	friend class KitRigidBody;

	// Out of the broad phase and back, keeping the world's reference; used when a body's
	// kind or filter changes.
	void Reinsert(KitRigidBody* a_pBody);
	void InsertBullet(KitRigidBody* a_pBody);
	static void PostTick(btDynamicsWorld* a_pWorld, TFLOAT a_fTimeStep);

	KitWorldDesc m_oDesc;
	KitWorldParts* m_pParts;
	const KitCollisionFilter* m_pFilter;
	TINT m_iNumBodies;
	TINT m_iNumSteps;
};

} // namespace PhysicsKit
