/*
 * Keeps a keyframed body at its entity, or at a bone of the entity's model. Update drives the body
 * there through the simulation, while SetBodyTransform moves it at once; both apply the shape
 * offset that AEntityPhysicsData holds.
 */
#include "game/Entities/AEntityPhysicsMover.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;

void AEntityPhysicsMover::Update(TFLOAT, TPhysicsManager*)
{
	TPhysicsObjectContainer* pBody = m_pData->m_pBody;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// One drive covers the whole update, because the target is reached over the frame's step time.
	// With three fixed steps, the first drives and the other two return here.
	if (pBody == TNULL || !pBody->IsInSimulation() || rPhysics.GetNumStepsThisFrame() >= 1) return;
	// A static body does not move and a dynamic one is moved by the simulation, so just the
	// keyframed types go on.
	if (pBody->m_uiMotionType == TPhysicsManager::MotionType_Static || pBody->m_uiMotionType == TPhysicsManager::MotionType_Dynamic)
		return;
	TMatrix44 mFollowed;
	if (!GetFollowedBone(mFollowed)) {
		// The entity's matrix turned half a turn about its own up axis, as its model is drawn.
		mFollowed = m_pEntity->GetTransform();
		// Negating two axes is a rotation and not a mirror: x (1,0,0) and z (0,0,1) become
		// (-1,0,0) and (0,0,-1), with y as it was.
		mFollowed.AsBasisVector4(0).Negate4();
		mFollowed.AsBasisVector4(2).Negate4();
	}
	TMatrix44 mTarget;
	mTarget.Multiply(mFollowed, m_pData->m_oShapeOffset);
	rPhysics.DriveKeyframedBody(pBody, mTarget, rPhysics.GetFrameStepTime());
}

TBOOL AEntityPhysicsMover::GetFollowedBone(TMatrix44& a_rOut) const
{
	if (m_iFollowBone < 0) return TFALSE;
	const AEntityModelComponent* pComponent = m_pEntity->GetModelComponent();
	const AModelInstance2* pModel = pComponent != TNULL ? pComponent->GetModelInstance() : TNULL;
	return pModel != TNULL && pModel->GetBoneWorldMatrix(m_iFollowBone, a_rOut);
}

void AEntityPhysicsMover::GetLinearVelocity(TPhysicsManager*, Varen::TVector4& a_rvOut) const
{
	ACollisionPhysics::Get().GetLinearVelocity(m_pData->m_pBody, a_rvOut);
}

// Takes a_rMatrix as given, without the half turn that Update applies to the entity's matrix.
void AEntityPhysicsMover::SetBodyTransform(const TMatrix44& a_rMatrix)
{
	TPhysicsObjectContainer* pBody = m_pData->m_pBody;
	if (pBody == TNULL) return;
	pBody->m_pTransform->Multiply(a_rMatrix, m_pData->m_oShapeOffset);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	rPhysics.UpdateBodyTransform(pBody);
	if (pBody->m_uiMotionType != TPhysicsManager::MotionType_Static) rPhysics.ZeroVelocities(pBody);
}
