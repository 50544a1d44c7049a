// The ground motor's per-frame update and its frame move.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APropPlatform.h"
#include "game/Terrain2/ATerrain2Interface.h"

namespace TMath = Varen::TMath;
using Varen::TVector4;

namespace {

// Ground nearer than this carries the owner: Move then adds no gravity when that ground is
// standable.
constexpr TFLOAT REST_GROUND_DISTANCE = 0.03f;
// Equal to the distance within which ProbeGround lists an entity as a contact, so an entity listed
// there as ground also passes the test in TouchEntities.
constexpr TFLOAT TOUCH_GROUND_DISTANCE = 0.15f;
// More than this far below the origin the owner has fallen out of the world.
constexpr TFLOAT FALL_OUT_Y = 200.0f;

TBOOL IsStandableState(TINT a_eState)
{
	return a_eState == AGndMotorComponent::GROUND_World || a_eState == AGndMotorComponent::GROUND_Entity;
}

TBOOL IsSteepState(TINT a_eState)
{
	return a_eState == AGndMotorComponent::GROUND_WorldSteep || a_eState == AGndMotorComponent::GROUND_EntitySteep;
}

// Returns null for a null object and for one that is not an entity, so callers need one check.
ABaseEntity* EntityOf(ACollisionObject* a_pObject)
{
	return a_pObject != TNULL && a_pObject->IsEntity() ? static_cast<ABaseEntity*>(a_pObject->GetOwner()) : TNULL;
}

// Whether the object's collide mask and the owner's group mask share a bit.
TBOOL BlocksOwner(ACollisionObject* a_pObject, const ABaseEntity* a_pOwner)
{
	// Just the low eight bits of the group flags take part: flags of 0x104 are compared as 0x04.
	return (a_pObject->GetCollideMask() & (a_pOwner->GetGroupFlags() & 0xFF)) != 0;
}

// Friction or drag b taken off v on each axis where it is smaller; friction stops an axis it
// would reverse, drag leaves it.
void Brake(TVector4& a_rvVelocity, const TVector4& a_rvBrake, TBOOL a_bStopAxis)
{
	TFLOAT* pfV = &a_rvVelocity.x;
	const TFLOAT* pfB = &a_rvBrake.x;
	for (TINT i = 0; i < 3; i++) {
		// Both callers scale the brake from the velocity's own direction, so with a positive
		// factor subtracting slows the axis. A brake of 0.5 takes 2 to 1.5; on a speed of 0.1,
		// friction gives 0 and drag leaves 0.1.
		if (TMath::Abs(pfB[i]) < TMath::Abs(pfV[i]))
			pfV[i] -= pfB[i];
		else if (a_bStopAxis && TMath::Abs(pfB[i]) > 0.0f)
			pfV[i] = 0.0f;
	}
}

// The part of the vertical move asked for that the owner made. A move held up (on a kerb's edge,
// against a wall) makes less than it asked; a step climbed or a push off a surface lifts the
// owner without giving it a speed upwards.
TFLOAT MadeVertically(TFLOAT a_fMade, TFLOAT a_fAsked)
{
	// Limits the result to between zero and the move asked for. Asked 0.5 and made 0.2 gives 0.2;
	// asked 0.5 but lifted by 0.3, which is -0.3, gives 0; asked -0.1 and made -0.4 gives -0.1.
	TMath::Clamp(a_fMade, TMath::Min(a_fAsked, 0.0f), TMath::Max(a_fAsked, 0.0f));
	return a_fMade;
}

} // namespace

TBOOL AGndMotorComponent::IsPathfindingEnabled() const
{
	APathfindingComponent* pPathfinding = GetOwner()->GetPathfindingComponent();
	return pPathfinding != TNULL && pPathfinding->IsEnabled();
}

// Coasting means nothing drives the owner, so friction may slow it. Without pathfinding this
// depends on the acceleration, so Move must ask before it adds gravity and before it clears the
// acceleration.
TBOOL AGndMotorComponent::IsCoasting() const
{
	if (!IsPathfindingEnabled()) return m_vAcceleration.MagnitudeSq() < TMath::FLOATEPSILON;
	const APathfindingComponent::NAVSTATE eState = GetOwner()->GetPathfindingComponent()->GetNavigatorState();
	return eState != APathfindingComponent::NAVSTATE_Moving && eState != APathfindingComponent::NAVSTATE_Finished;
}

// Runs one frame in a fixed order: clear contacts, decide whether the owner rests, probe, move,
// then store the position. The probes fill the contacts and ground state that Move uses, so they
// have to come first.
void AGndMotorComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) {
		// Until the terrain under the owner is ready, the frame is skipped before anything
		// changes, so a pending FLAG_ProbeContacts survives to a later frame.
		if (!pTerrain->IsPosReady(&pOwner->GetPosition(), TFALSE)) return;
	}
	m_lContacts.Clear();
	m_uiFlags &= ~FLAG_AtRest;

	if (IsOnGround(REST_GROUND_DISTANCE) || GetGravity() <= TMath::FLOATEPSILON) {
		const TBOOL bStill = TMath::Abs(m_vVelocity.x) < TMath::FLOATEPSILON && TMath::Abs(m_vVelocity.z) < TMath::FLOATEPSILON && m_vVelocity.y >= 0.0f;
		const TBOOL bUndriven = m_fImpulseTime <= 0.0f && m_vAcceleration.MagnitudeSq() <= TMath::FLOATEPSILON;
		// Resting needs no horizontal speed, no upward speed, no impulse and no acceleration. The
		// two flags keep the owner awake regardless.
		if (bStill && bUndriven && !(m_uiFlags & (FLAG_ProbeContacts | FLAG_KeepAwake))) {
			m_vVelocity.y = 0.0f;
			m_fSpeed = 0.0f;
			m_uiFlags |= FLAG_AtRest;
		}
	}
	if (m_uiFlags & FLAG_AtRest) {
		const TVector4& rvPosition = pOwner->GetPosition();
		// Something other than this update has moved the owner since the last frame, so the
		// remembered ground may no longer be under it and must be probed again.
		if (TMath::Abs(rvPosition.x - m_vLastPosition.x) > TMath::FLOATEPSILON || TMath::Abs(rvPosition.y - m_vLastPosition.y) > TMath::FLOATEPSILON ||
		    TMath::Abs(rvPosition.z - m_vLastPosition.z) > TMath::FLOATEPSILON)
			m_uiFlags &= ~FLAG_AtRest;
	}
	if (m_uiFlags & FLAG_ProbeContacts) ProbeContacts(a_fDeltaTime);
	// A resting owner keeps its last ground state and saves the probe, unless the last Move found
	// it being pushed.
	if (!(m_uiFlags & FLAG_AtRest) || m_bPushed) UpdateGround(a_fDeltaTime);

	if (IsPathfindingEnabled()) {
		switch (m_eMoveMode) {
		case MOVEMODE_Walk: Move(a_fDeltaTime); break;
		case MOVEMODE_Jump: UpdateJump(a_fDeltaTime); break;
		case MOVEMODE_Free: UpdateFree(a_fDeltaTime); break;
		default: break;
		}
		m_fMoveDeltaTime = 0.0f;
	} else {
		Move(a_fDeltaTime);
	}

	m_vLastPosition = pOwner->GetPosition();
	// The owner's handler is asked first. If it returns false, the owner is put back 200 above the
	// origin at the same x and z, without speed.
	if (m_vLastPosition.y > FALL_OUT_Y && !pOwner->OnFellOutOfWorld()) {
		pOwner->SetPosition(TVector4(m_vLastPosition.x, -FALL_OUT_Y, m_vLastPosition.z, m_vLastPosition.w));
		m_vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
		// Taken again so that the next frame's rest test does not mistake this relocation for an
		// outside move.
		m_vLastPosition = pOwner->GetPosition();
	}
	m_uiFlags &= ~FLAG_ProbeContacts;
}

// Updates m_vVelocity for the frame. While an impulse lasts, acceleration, friction, facing and
// the speed limit are all skipped, so the impulse plays out with gravity and its own drag.
void AGndMotorComponent::IntegrateVelocity(TFLOAT a_fDeltaTime, TBOOL a_bOnGround, TBOOL a_bCoasting)
{
	if (m_fImpulseTime > 0.0f) {
		m_fImpulseTime -= a_fDeltaTime;
		// Move put gravity into m_vAcceleration, which this branch does not read, so it is added
		// here directly.
		if (!a_bOnGround) m_vVelocity.y += GetGravity() * GetTraction().y * a_fDeltaTime;
		if (m_fImpulseDrag > 0.0f) {
			TVector4 vDrag = m_vVelocity;
			vDrag.Normalise();
			vDrag.Multiply(m_fImpulseDrag * a_fDeltaTime);
			Brake(m_vVelocity, vDrag, TFALSE);
		}
		return;
	}
	const TVector4& rvTraction = GetTraction();
	m_vVelocity.x += m_vAcceleration.x * rvTraction.x * a_fDeltaTime;
	m_vVelocity.y += m_vAcceleration.y * rvTraction.y * a_fDeltaTime;
	m_vVelocity.z += m_vAcceleration.z * rvTraction.z * a_fDeltaTime;
	// A zero velocity has no direction to normalise. Velocity (3, 0, 4) with friction 10 on x and
	// z over 0.1 gives a brake of (0.6, 0, 0.8) and leaves (2.4, 0, 3.2).
	if (a_bCoasting && m_vVelocity.MagnitudeSq() > 0.0f) {
		const TVector4& rvFriction = GetFriction();
		TVector4 vFriction = m_vVelocity;
		vFriction.Normalise();
		vFriction.Set(vFriction.x * rvFriction.x * a_fDeltaTime, vFriction.y * rvFriction.y * a_fDeltaTime,
		              vFriction.z * rvFriction.z * a_fDeltaTime, 1.0f);
		Brake(m_vVelocity, vFriction, TTRUE);
	}
	// With pathfinding enabled the facing belongs to the move targets, so it is not overwritten
	// here.
	if (!a_bCoasting && !IsPathfindingEnabled()) {
		m_vFacing.Set(m_vVelocity.x, 0.0f, m_vVelocity.z, 1.0f);
		m_vFacing.NormaliseXZ();
	}
	m_vVelocity.ClampMagnitudeXZ(m_fMaxSpeed);
}

TBOOL AGndMotorComponent::IsTouchingPlatform() const
{
	for (TINT i = 0; i < m_lContacts.Size(); i++) {
		ABaseEntity* pEntity = EntityOf(m_lContacts[i].m_pObject);
		if (pEntity != TNULL && pEntity->IsA(&TGetClass(APropPlatform))) return TTRUE;
	}
	return TFALSE;
}

// Gathers the velocity that touched entities give the owner into m_vPushVelocity, which Move must
// have zeroed first. Returns whether any of them blocks the owner, which decides if Move looks for
// an overlap.
TBOOL AGndMotorComponent::TouchEntities(TBOOL a_bCoasting)
{
	ABaseEntity* pOwner = GetOwner();
	TBOOL bTouchedSolid = TFALSE;
	for (TINT i = 0; i < m_lContacts.Size(); i++) {
		ACollisionObject* pObject = m_lContacts[i].m_pObject;
		ABaseEntity* pEntity = EntityOf(pObject);
		if (pEntity == TNULL) continue;
		// An entity that does not block the owner pushes it at any ground distance and does not
		// count as solid.
		if (!BlocksOwner(pObject, pOwner)) {
			m_bPushed = TTRUE;
			m_vPushVelocity += pEntity->GetSurfaceVelocity(m_vVelocity, pOwner);
			continue;
		}
		if (m_fGroundDistance <= TOUCH_GROUND_DISTANCE) {
			m_vPushVelocity += pEntity->GetSurfaceVelocity(m_vVelocity, pOwner);
			// An owner that is not steering turns with the entity that carries it.
			if (a_bCoasting) {
				TVector4 vFacing;
				Varen::TQuaternion::RotateVector(vFacing, pEntity->GetSurfaceRotation(pOwner), m_vFacing);
				vFacing.w = 1.0f;
				vFacing.NormaliseXZ();
				m_vFacing = vFacing;
			}
		}
		bTouchedSolid = TTRUE;
	}
	return bTouchedSolid;
}

// Tells the pathfinding component what stopped the move. It must be present, which Move ensures by
// checking IsPathfindingEnabled. When several contacts block, the last in the list sets both the
// result and the blocker.
void AGndMotorComponent::ReportBlocking()
{
	ABaseEntity* pOwner = GetOwner();
	APathfindingComponent* pPathfinding = pOwner->GetPathfindingComponent();
	for (TINT i = 0; i < m_lContacts.Size(); i++) {
		ACollisionObject* pObject = m_lContacts[i].m_pObject;
		const TVector4& rvNormal = m_lContacts[i].m_vNormal;
		// A normal that points up at least as far as the standable limit is ground underfoot and
		// not an obstacle.
		if (pObject == TNULL || rvNormal.y <= -s_fMaxStandableGroundDot) continue;
		if (!pObject->IsEntity()) {
			TASSERT_MSG(pObject->GetFlags() & ACollisionObject::FLAG_OwnerType0,
			            "HASANYFLAG( pObject->GetFlags(), ACollisionObject::FLAG_OwnerType0 )");
			m_eMoveResult = MOVERESULT_Blocked;
			pPathfinding->SetBlocker(pObject, rvNormal);
		} else if (BlocksOwner(pObject, pOwner)) {
			m_eMoveResult = MOVERESULT_BlockedByEntity;
			pPathfinding->SetBlocker(pObject, rvNormal);
		}
	}
}

// Turns acceleration, gravity and pushes into one swept move, then derives the velocity from the
// distance really covered. That way an owner held by a wall does not keep the speed it was
// refused.
void AGndMotorComponent::Move(TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	APathfindingComponent* pPathfinding = pOwner->GetPathfindingComponent();
	if (pPathfinding != TNULL) pPathfinding->SetBlocker(TNULL, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	m_eMoveResult = MOVERESULT_Moved;
	const TBOOL bCoasting = IsCoasting();

	const TINT eState = m_eGroundState;
	const TFLOAT fDistance = m_fGroundDistance;
	const TBOOL bOnGround = IsStandableState(eState) && fDistance < REST_GROUND_DISTANCE;
	const TBOOL bOnSteep = IsSteepState(eState) && fDistance < REST_GROUND_DISTANCE;
	const TBOOL bPlayer = (pOwner->GetFlags() & ABaseEntity::FLAG_Player) != 0;
	if (bOnGround || (bPlayer && bOnSteep)) {
		// Upward speed is negative y, so a jump just begun is not cancelled. A player on steep
		// ground keeps its vertical speed too.
		if (m_vVelocity.y >= -TMath::FLOATEPSILON && !(bPlayer && IsSteepState(eState)) && (m_uiFlags & FLAG_SnapToGround))
			m_vVelocity.y = 0.0f;
	} else {
		m_vAcceleration.y += GetGravity();
	}
	IntegrateVelocity(a_fDeltaTime, bOnGround, bCoasting);
	// Positive y is down, so this limits falling and leaves rising alone.
	if (m_vVelocity.y > m_fMaxFallSpeed) m_vVelocity.y = m_fMaxFallSpeed;

	// The acceleration lasts one frame; whatever drives the owner has to supply it again.
	m_vAcceleration.Set(0.0f, 0.0f, 0.0f, 1.0f);
	m_bPushed = TFALSE;
	m_vPushVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
	const TBOOL bTouchedSolid = TouchEntities(bCoasting);

	TVector4 vFrameVelocity = m_vVelocity;
	// Limited before the push is added, so a fast platform can carry the owner beyond its own top
	// speed.
	vFrameVelocity.ClampMagnitudeXZ(m_fTopSpeed);
	vFrameVelocity += m_vPushVelocity;

	// Entity ground is left out because it may move; with gravity present, only world ground lets
	// the move be skipped.
	const TBOOL bRestingGround = (eState == GROUND_World && fDistance < REST_GROUND_DISTANCE) || GetGravity() <= TMath::FLOATEPSILON;
	if (bRestingGround && TMath::Abs(vFrameVelocity.x) < TMath::FLOATEPSILON && TMath::Abs(vFrameVelocity.z) < TMath::FLOATEPSILON &&
	    TMath::Abs(vFrameVelocity.y) < TMath::FLOATEPSILON && m_fImpulseTime <= 0.0f &&
	    !(m_uiFlags & (FLAG_ProbeContacts | FLAG_KeepAwake)) && !m_bPushed) {
		m_vVelocity.y = 0.0f;
		m_fSpeed = 0.0f;
		return;
	}

	TVector4 vFrameMove = vFrameVelocity;
	vFrameMove.Multiply(a_fDeltaTime);
	vFrameMove.w = 0.0f;
	TASSERT_MSG(vFrameMove.IsReasonable(), "vFrameMove.IsReasonable()");

	const TVector4 vOldPosition = pOwner->GetPosition();
	TVector4 vNewPosition;
	const TVector4 vMade = AMoveHelper::Move(pOwner, vFrameMove, &m_lContacts, TFALSE, TVector4(0.0f, 0.0f, 0.0f, 0.0f),
	                                         TNULL, TFALSE, m_pMovePhantom, vNewPosition);
	if (vMade.MagnitudeSq() > 0.0f && a_fDeltaTime > 0.0f) {
		m_vMoveDirection.Set(vNewPosition.x - vOldPosition.x, 0.0f, vNewPosition.z - vOldPosition.z, 1.0f);
		m_vMoveDirection.NormaliseXZ();
		pOwner->SetPosition(vNewPosition);
		const TFLOAT fMadeY = MadeVertically(vNewPosition.y - vOldPosition.y, vFrameMove.y);
		// The push is taken off again, or it would be added a second time next frame. Covering 0.3
		// in 0.1 seconds with a push of 1 leaves an own speed of 2.
		m_vVelocity.Set(vMade.x / a_fDeltaTime - m_vPushVelocity.x, fMadeY / a_fDeltaTime - m_vPushVelocity.y,
		                vMade.z / a_fDeltaTime - m_vPushVelocity.z, 1.0f);
		m_fSpeed = m_vVelocity.MagnitudeXZ();
	} else {
		m_fSpeed = 0.0f;
		m_vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
	}

	if (IsPathfindingEnabled()) ReportBlocking();
	// A character falling onto a platform lands on it in this frame.
	if (!IsOnGround(REST_GROUND_DISTANCE) && IsTouchingPlatform()) UpdateGround(a_fDeltaTime);
	if (bTouchedSolid) ResolveEntityOverlap();
}
