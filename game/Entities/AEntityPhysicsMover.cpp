#include "game/Entities/AEntityPhysicsMover.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityPhysicsData.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;

void AEntityPhysicsMover::Update(TFLOAT, TPhysicsManager*)
{
	TPhysicsObjectContainer* pBody = m_pData->m_pBody;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (pBody == TNULL || !pBody->IsInSimulation() || rPhysics.GetNumStepsThisFrame() >= 1) return;
	if (pBody->m_uiMotionType == TPhysicsManager::MotionType_Static || pBody->m_uiMotionType == TPhysicsManager::MotionType_Dynamic)
		return;
	// The entity's matrix turned half a turn about its own up axis, as its model is drawn.
	TMatrix44 mEntity = m_pEntity->GetTransform();
	mEntity.AsBasisVector4(0).Negate4();
	mEntity.AsBasisVector4(2).Negate4();
	TMatrix44 mTarget;
	mTarget.Multiply(mEntity, m_pData->m_oShapeOffset);
	rPhysics.DriveKeyframedBody(pBody, mTarget, rPhysics.GetFrameStepTime());
}

void AEntityPhysicsMover::GetLinearVelocity(TPhysicsManager*, Varen::TVector4& a_rvOut) const
{
	ACollisionPhysics::Get().GetLinearVelocity(m_pData->m_pBody, a_rvOut);
}

void AEntityPhysicsMover::SetBodyTransform(const TMatrix44& a_rMatrix)
{
	TPhysicsObjectContainer* pBody = m_pData->m_pBody;
	if (pBody == TNULL) return;
	pBody->m_pTransform->Multiply(a_rMatrix, m_pData->m_oShapeOffset);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	rPhysics.UpdateBodyTransform(pBody);
	if (pBody->m_uiMotionType != TPhysicsManager::MotionType_Static) rPhysics.ZeroVelocities(pBody);
}
