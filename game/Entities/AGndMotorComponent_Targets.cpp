// The ground motor's move targets: walk, jump or fly to the navigator's goal.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector2.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

namespace TMath = Varen::TMath;
using Varen::TVector4;

namespace {

// Nearer than this to the goal, the motor turns to the goal's facing instead of its travel.
constexpr TFLOAT FACE_GOAL_DISTANCE = 0.3f;
// How far above and below the feet the platform's edge test looks.
constexpr TFLOAT EDGE_PROBE_RISE = 0.5f;
// FlyTo may gain this much speed per second, which over a frame of 0.016 is 160, so in practice
// m_fMaxSpeed is the limit unless it is larger than that.
constexpr TFLOAT FLY_ACCELERATION = 10000.0f;

} // namespace

// Stores the mode that OnUpdate dispatches on and prepares velocity, facing or a jump arc for it.
// The owner itself is moved later, in OnUpdate. An unknown mode is reported as blocked, and
// OnUpdate then moves nothing.
TINT AGndMotorComponent::SetMoveTarget(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime, TINT a_eMode)
{
	m_eMoveMode = MOVEMODE(a_eMode);
	m_fMoveDeltaTime = a_fDeltaTime;
	switch (a_eMode) {
	case MOVEMODE_Walk:
		// Dropping the old arc makes the next jump plan a new one from where the owner then
		// stands.
		if (m_JumpParabola.HasValidTrajectory()) m_JumpParabola.Invalidate();
		return WalkTo(a_rTarget, a_fDeltaTime);
	case MOVEMODE_Jump: return JumpTo(a_rTarget);
	case MOVEMODE_Free: return FlyTo(a_rTarget, a_fDeltaTime);
	default: return MOVERESULT_Blocked;
	}
}

// Free movement stops on all three axes and stays in its mode. A jump falls back to walking, where
// gravity applies again, and like walking it keeps its vertical speed so that a fall goes on.
void AGndMotorComponent::Stop()
{
	if (IsPathfindingEnabled() && m_eMoveMode != MOVEMODE_Walk) {
		if (m_eMoveMode != MOVEMODE_Jump) {
			m_fSpeed = 0.0f;
			m_vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
			return;
		}
		m_eMoveMode = MOVEMODE_Walk;
	}
	m_vVelocity.x = 0.0f;
	m_vVelocity.z = 0.0f;
	m_fSpeed = 0.0f;
}

// Aims the horizontal velocity at the goal and leaves y to gravity. The velocity holds a unit
// direction until the scaling at the end.
TINT AGndMotorComponent::WalkTo(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	const TVector4& rvPosition = pOwner->GetPosition();
	const TVector4& rvGoal = a_rTarget.GetGoal();
	TVector4 vDelta(rvGoal.x - rvPosition.x, rvGoal.y - rvPosition.y, rvGoal.z - rvPosition.z, 1.0f);
	const TFLOAT fDistance = vDelta.MagnitudeXZ();
	const TBOOL bGoalFacing = a_rTarget.m_vFacing.MagnitudeSqXZ() > TMath::FLOATEPSILON;
	if (fDistance <= TMath::FLOATEPSILON) {
		if (bGoalFacing) {
			m_vFacing = a_rTarget.m_vFacing;
			TASSERT_MSG(m_vFacing.IsNormalised(), "m_vFacing.IsNormalised()");
		}
		return MOVERESULT_Moved;
	}
	m_vVelocity.x = vDelta.x / fDistance;
	m_vVelocity.z = vDelta.z / fDistance;
	vDelta.Normalise();

	if (!bGoalFacing || fDistance >= FACE_GOAL_DISTANCE) {
		m_vFacing.Set(m_vVelocity.x, 0.0f, m_vVelocity.z, 1.0f);
	} else {
		m_vFacing = a_rTarget.m_vFacing;
		TASSERT_MSG(m_vFacing.IsNormalised(), "m_vFacing.IsNormalised()");
	}

	// On an entity, the ground beyond the goal may end, so a ray checks for standable ground there
	// before the owner walks on.
	if (m_eGroundState == GROUND_Entity) {
		const TFLOAT fRadius = pOwner->GetBoundingExtents().x;
		const TFLOAT fLength = pOwner->GetBoundingExtents().y + EDGE_PROBE_RISE;
		const TFLOAT fPushX = m_vPushVelocity.x * a_fDeltaTime;
		const TFLOAT fPushZ = m_vPushVelocity.z * a_fDeltaTime;
		// Starts one box radius past the goal, drawn back by this frame's platform push. Apart
		// from the slope term, it begins 0.5 above the feet; with a half height of 1 the ray is
		// 1.5 long and ends 1 below them.
		const TVector4 vStart(rvGoal.x + vDelta.x * fRadius - fPushX, rvPosition.y - EDGE_PROBE_RISE + vDelta.y * fRadius,
		                      rvGoal.z + vDelta.z * fRadius - fPushZ, 1.0f);
		TFLOAT fHit = fLength;
		TVector4 vNormal;
		ACollisionObject* pHit = ACollisionManager2::RayTest(vStart, TVector4(0.0f, 1.0f, 0.0f, 0.0f), fHit, vNormal,
		                                                     pOwner->GetCollisionObject(), TNULL,
		                                                     AAICollisionLayers::MASK_MoveNoHero, TNULL);
		if (!IsStandable(pHit, TVector4(0.0f, 0.0f, 0.0f, 1.0f))) {
			m_fSpeed = 0.0f;
			return MOVERESULT_Blocked;
		}
	}

	m_fSpeed = m_fMaxSpeed;
	m_vMoveDirection.Set(m_vVelocity.x, 0.0f, m_vVelocity.z, 1.0f);
	TASSERT_MSG(Varen::TVector2(m_vVelocity.x, m_vVelocity.z).IsNormalised(), "TVector2( m_vVelocity.x, m_vVelocity.z ).IsNormalised()");
	TFLOAT fScale = m_fSpeed;
	const TFLOAT fStride = m_fSpeed * a_fDeltaTime;
	// Shortens the last stride so it ends on the goal. At speed 5 over 0.02 the stride is 0.1;
	// with 0.05 left the speed is halved to 2.5. A zero frame time gives a zero stride and never
	// reaches the division.
	if (fDistance < fStride) fScale *= fDistance / fStride;
	m_vVelocity.x *= fScale;
	m_vVelocity.z *= fScale;
	// This is the result of the last Move, so an obstacle met there is reported with the next
	// target.
	return m_eMoveResult;
}

// The first call plans the arc and turns the owner along it; later calls only follow its progress
// while UpdateJump does the moving. Running past the total time ends the jump normally, while an
// earlier landing is reported as blocked.
TINT AGndMotorComponent::JumpTo(const AIMoveGoal_t& a_rTarget)
{
	ABaseEntity* pOwner = GetOwner();
	if (!m_JumpParabola.HasValidTrajectory()) {
		AAIJumpTrajectory::JumpParams oParams;
		oParams.m_pOwner = pOwner;
		oParams.m_vStart = pOwner->GetPosition();
		oParams.m_vEnd = a_rTarget.GetGoal();
		oParams.m_iTestEndGround = 1;
		if (!m_JumpParabola.Create(oParams)) return MOVERESULT_Blocked;
		m_vFacing.Set(oParams.m_vEnd.x - oParams.m_vStart.x, 0.0f, oParams.m_vEnd.z - oParams.m_vStart.z, 1.0f);
		m_vFacing.NormaliseXZ();
		return MOVERESULT_Moved;
	}
	// In flight the ground found earlier no longer holds.
	m_eGroundState = GROUND_None;
	if (m_JumpParabola.GetTime() > m_JumpParabola.GetTotalTime()) {
		m_JumpParabola.Invalidate();
		return MOVERESULT_Moved;
	}
	if (m_JumpParabola.CheckLanding(0.0f)) {
		m_JumpParabola.Invalidate();
		return MOVERESULT_Blocked;
	}
	return MOVERESULT_Moved;
}

// Places the owner straight on the arc, without a collision sweep. The arc's velocity is copied so
// that it carries over if the mode changes.
void AGndMotorComponent::UpdateJump(TFLOAT a_fDeltaTime)
{
	if (!m_JumpParabola.HasValidTrajectory()) return;
	// The step that ends the flight lands on the arc's end (the position is held at the total
	// time), not a frame short of it.
	m_JumpParabola.Update(a_fDeltaTime);
	TVector4 vPosition;
	m_JumpParabola.GetPosition(vPosition, 0.0f);
	GetOwner()->SetPosition(vPosition);
	m_JumpParabola.GetVelocity(m_vVelocity);
	m_vVelocity.w = 1.0f;
}

// Like WalkTo but on all three axes, with no edge test and with the speed built up from its
// current value. Within the epsilon of the goal it returns without touching the velocity.
TINT AGndMotorComponent::FlyTo(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime)
{
	const TVector4& rvPosition = GetOwner()->GetPosition();
	const TVector4& rvGoal = a_rTarget.GetGoal();
	TVector4 vDelta(rvGoal.x - rvPosition.x, rvGoal.y - rvPosition.y, rvGoal.z - rvPosition.z, 1.0f);
	const TFLOAT fDistance = vDelta.Magnitude();
	if (fDistance <= TMath::FLOATEPSILON) return MOVERESULT_Moved;
	m_vVelocity.Set(vDelta.x / fDistance, vDelta.y / fDistance, vDelta.z / fDistance, 1.0f);

	const TBOOL bGoalFacing = a_rTarget.m_vFacing.MagnitudeSqXZ() > TMath::FLOATEPSILON;
	// A goal's facing is used from any distance here, whereas WalkTo waits until it is near.
	m_vFacing = bGoalFacing ? a_rTarget.m_vFacing : m_vVelocity;
	m_vFacing.w = 1.0f;
	m_vFacing.NormaliseXZ();

	if (m_fSpeed < m_fMaxSpeed) m_fSpeed += TMath::Min(a_fDeltaTime * FLY_ACCELERATION, m_fMaxSpeed - m_fSpeed);
	m_vMoveDirection = m_vVelocity;
	TASSERT_MSG(m_vVelocity.IsNormalised(), "m_vVelocity.IsNormalised()");
	TFLOAT fScale = m_fSpeed;
	const TFLOAT fStride = m_fSpeed * a_fDeltaTime;
	// Ends the last stride on the goal: a stride of 0.4 with 0.1 left uses a quarter of the speed.
	if (fStride > fDistance) fScale *= fDistance / fStride;
	m_vVelocity.Set(m_vVelocity.x * fScale, m_vVelocity.y * fScale, m_vVelocity.z * fScale, 1.0f);
	return MOVERESULT_Moved;
}

// Sweeps the owner by the velocity FlyTo set, without gravity or platform pushes. Contacts go into
// a local list, so m_lContacts is left as the probes filled it.
void AGndMotorComponent::UpdateFree(TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	AMoveHelper::ContactList lContacts;
	TVector4 vMove(m_vVelocity.x * a_fDeltaTime, m_vVelocity.y * a_fDeltaTime, m_vVelocity.z * a_fDeltaTime, 0.0f);
	const TVector4 vOldPosition = pOwner->GetPosition();
	TVector4 vNewPosition;
	const TVector4 vMade = AMoveHelper::Move(pOwner, vMove, &lContacts, TFALSE, TVector4(0.0f, 0.0f, 0.0f, 0.0f), TNULL,
	                                         TFALSE, TNULL, vNewPosition);
	// Nothing moved, or no time passed to divide by.
	if (vMade.MagnitudeSq() <= 0.0f || a_fDeltaTime <= 0.0f) {
		m_vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
		return;
	}
	TFLOAT fRise = vMade.y;
	for (TINT i = 0; i < lContacts.Size(); i++) {
		ACollisionObject* pObject = lContacts[i].m_pObject;
		const TVector4& rvNormal = lContacts[i].m_vNormal;
		if (pObject != TNULL && pObject->IsEntity() && pObject->GetOwner() != TNULL)
			static_cast<ABaseEntity*>(pObject->GetOwner())->OnCharacterContact(pOwner, vNewPosition, rvNormal);
		// A normal with positive y points down, so the owner has met something overhead. Its
		// upward speed, which is negative, is dropped so that it does not keep pressing against
		// it.
		if (rvNormal.y > 0.0f && fRise < 0.0f) fRise = 0.0f;
	}
	m_vMoveDirection.Set(vNewPosition.x - vOldPosition.x, 0.0f, vNewPosition.z - vOldPosition.z, 1.0f);
	m_vMoveDirection.NormaliseXZ();
	pOwner->SetPosition(vNewPosition);
	m_vVelocity.Set(vMade.x / a_fDeltaTime, fRise / a_fDeltaTime, vMade.z / a_fDeltaTime, 1.0f);
}
