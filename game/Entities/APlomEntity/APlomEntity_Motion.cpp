// The hero's motion routines: stick shaping, the launch arcs, the wall jump, the staged attack on
// another player's hero and the size change.

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector2.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Input/APlomInputMap.h"

using Varen::TVector4;

namespace {

// Whether the body is a vehicle the hero cannot brake against from the side: a car, tank,
// monorail or paint tanker (vehicle types 0, 4, 5, 7).
TBOOL IsBrakeFreeVehicle(const Varen::TPhysicsObjectContainer* a_pBody)
{
	// The user data counts as an entity only after the kind check: m_pOwner is cast to
	// ABaseEntity, so an owner of another kind has to be turned away first. A null body or a body
	// without an owner gives TFALSE, which UpdateBrake reads as an ordinary wall.
	const auto* pOwner = a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
	if (pOwner == TNULL || pOwner->m_eKind != ACollisionOwnerKind::Entity) return TFALSE;
	const TINT iType = APlomNeighbours::Get().GetCarType(static_cast<ABaseEntity*>(pOwner->m_pOwner));
	return iType == 0 || iType == 4 || iType == 5 || iType == 7;
}

// Layers the wall-jump ray and the Z-jump flight's sweeps test.
constexpr TUINT32 WALLJUMP_RAY_LAYERS = 129;
constexpr TUINT32 ZFLIGHT_SWEEP_LAYERS = 131;
constexpr TUINT32 SURFACE_SLIPPERY = APlomEntity::SURFACE_ICE | APlomEntity::SURFACE_ROCKSLIDE;
// Two grades of poor grip. SURFACE_SLIPPERY (ice, rockslide) stops jumps and ground Z-jumps;
// SURFACE_SLICK adds glass and stops braking and ground friction. Glass therefore still allows a
// jump but not a brake.
constexpr TUINT32 SURFACE_SLICK = SURFACE_SLIPPERY | APlomEntity::SURFACE_GLASS;
// Compared with a squared horizontal speed, so the cut-off is a speed of 0.1.
constexpr TFLOAT FRICTION_STOP_SQ = 0.01f;
constexpr TFLOAT COS_70 = 0.34202014f;
constexpr TINT ANIMSTATE_NOCONTROL = 12;
constexpr TINT ZSTATE_FROZEN = 1;
constexpr TFLOAT JUMP_LIFT = 0.2f;
// Also the divisor guard in TryJump: below this speed the velocity is not normalised and nothing
// is carried into the jump.
constexpr TFLOAT MIN_CARRY_SPEED = 0.05f;
constexpr TFLOAT ZJUMP_PUSHOFF = 0.2f;
// A pressure switch whose up axis is within this of vertical lies flat.
constexpr TFLOAT FLAT_SWITCH_Y = 0.8f;
constexpr TFLOAT FLAT_SWITCH_BLEND = 0.2f;
// Both flight limits are squared distances: the hero has arrived within about 0.71 units, and a
// target has to move more than 0.5 units before the arc is aimed again.
constexpr TFLOAT ZFLIGHT_ARRIVED_SQ = 0.5f;
constexpr TFLOAT ZFLIGHT_RETARGET_SQ = 0.25f;
constexpr TINT ANIMSTATE_TAKEOFF = 20;
constexpr TINT ANIMSTATE_JUMP = 4;
// Z-jump component states.
constexpr TINT ZSTATE_ATTACKFLIGHT = 9;
// e - 1: the exponential curves reach 1 at the end of their range.
constexpr TFLOAT EXP_RANGE = 1.7182817f;
// Squared deflection, so the stick counts as moved from about 0.032 of its travel. ApplyRollInput
// also uses it as a squared speed when it asks whether the ball rests on moving ground.
constexpr TFLOAT MIN_STICK_SQ = 0.001f;
constexpr TFLOAT ATTACK_STAGE_TIME = 0.5f;
constexpr TFLOAT ATTACK_REACHED_SQ = 0.5f;
// Height of the first attack stage's aim point above the higher of the launch and target points.
constexpr TFLOAT ATTACK_RISE = 8.0f;
constexpr TFLOAT ATTACK_PUSH_SPEED = 30.0f;
constexpr TFLOAT LAUNCH_GRACE = 0.05f;
constexpr TFLOAT WALLJUMP_STANDOFF = 0.1f;
constexpr TFLOAT SIZE_CHANGE_TIME = 0.6f;
constexpr TINT RUMBLE_SIZECHANGE = 4;
constexpr TINT ANIMSTATE_RAINBOW = 31;

// The Z-jump component states from which StartZJump will launch. State 8 gets separate treatment
// there, for pressure switches and for the jump sound.
TBOOL IsLockedZState(TINT a_iState)
{
	return a_iState == 1 || a_iState == 4 || a_iState == 8 || a_iState == 10;
}

// Exact comparison without tolerance, and w is ignored. It catches zero-length flights and sweeps,
// not merely short ones.
TBOOL SamePoint(const TVector4& a_rvA, const TVector4& a_rvB)
{
	return a_rvA.x == a_rvB.x && a_rvA.y == a_rvB.y && a_rvA.z == a_rvB.z;
}

TVector4 Lerp(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_f)
{
	// The result is a point (w = 1), ready for SetBodyPosition. The fraction is not clamped here;
	// SweepBody delivers one within 0 to 1.
	return TVector4(a_rvFrom.x + (a_rvTo.x - a_rvFrom.x) * a_f, a_rvFrom.y + (a_rvTo.y - a_rvFrom.y) * a_f,
	                a_rvFrom.z + (a_rvTo.z - a_rvFrom.z) * a_f, 1.0f);
}

// Zero gives 0, not 1. ShapeStickInput depends on that to return 0 for a centred stick whatever
// its curve yields.
TFLOAT Sign(TFLOAT a_f)
{
	return a_f > 0.0f ? 1.0f : (a_f < 0.0f ? -1.0f : 0.0f);
}

// The launch solvers test their result with this before handing it out, so that an overflow or NaN
// does not reach the physics body as a velocity.
TBOOL IsFiniteVector(const TVector4& a_rv)
{
	return std::isfinite(a_rv.x) && std::isfinite(a_rv.y) && std::isfinite(a_rv.z);
}

// The unit vector along a_rv, or zero for a vector too short to have a direction.
TVector4 UnitOrZero(const TVector4& a_rv)
{
	TFLOAT fLength = a_rv.Magnitude();
	// Written as a negated comparison so that a NaN length also ends up as the zero vector.
	// Callers test the result for zero to learn that there was no direction.
	if (!(fLength > 1e-6f)) return TVector4(0, 0, 0, 0);
	return TVector4(a_rv.x / fLength, a_rv.y / fLength, a_rv.z / fLength, 0.0f);
}

} // namespace

TFLOAT APlomEntity::ShapeStickInput(TFLOAT a_fInput)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	// Without common properties the stick stays linear and is merely limited to -1..1.
	if (pCommon == TNULL) return std::clamp(a_fInput, -1.0f, 1.0f);
	return ShapeStickInput(a_fInput, *pCommon);
}

// Maps the deflection through two bands split at the inner threshold and puts the sign back at the
// end. With inner 0.2, outer 0.8, inner value 0.3 and outer curve 1, an input of 0.5 gives 0.3 +
// 0.7 / 0.6 * 0.3 = 0.65, and -0.5 gives -0.65. From 0.8 upwards the result is 1.
TFLOAT APlomEntity::ShapeStickInput(TFLOAT a_fInput, const PlomEntityCommonProperties& a_rCommon)
{
	const TFLOAT fSign = Sign(a_fInput);
	const TFLOAT b = std::fabs(a_fInput);
	const TFLOAT fInner = a_rCommon.m_fStickInnerThreshold;
	const TFLOAT fOuter = a_rCommon.m_fStickOuterThreshold;
	const TFLOAT fValue = a_rCommon.m_fStickInnerValue;
	TFLOAT r = 0.0f;
	// Tested before the inner band, so an outer threshold at or below the inner one leaves no
	// middle band and the division by their difference is not reached.
	if (b >= fOuter) {
		r = 1.0f;
	} else if (b >= fInner) {
		// Here fOuter > b >= fInner, so the range is not empty.
		TFLOAT fExtra = 0.0f;
		if (a_rCommon.m_iStickOuterCurve == 1)
			fExtra = (1.0f - fValue) / (fOuter - fInner) * (b - fInner);
		else if (a_rCommon.m_iStickOuterCurve == 2)
			fExtra = (std::exp(b - fInner) - 1.0f) * (1.0f - fValue) / (fOuter - fInner) / EXP_RANGE;
		// A curve number other than 1 or 2 adds nothing, so the whole middle band then stays at
		// the inner value.
		r = fValue + fExtra;
	} else if (a_rCommon.m_iStickInnerCurve == 1) {
		// b is not negative and lies below fInner here, so fInner is above zero and can divide.
		// The line runs from 0 up to the inner value, where the middle band takes over.
		r = fValue * b / fInner;
	} else if (a_rCommon.m_iStickInnerCurve == 2) {
		// The exponential's argument is the constant 1: every deflection gives the inner value.
		r = (std::exp(1.0f) - 1.0f) * fValue / EXP_RANGE;
	}
	// The clamp works on the magnitude, so the sign must come last. It also turns a centred stick
	// into 0 when the inner curve is the constant one.
	return std::clamp(r, 0.0f, 1.0f) * fSign;
}

// Solves the ballistic arc for the speed when the launch angle is given. y grows downwards, so
// gravity is positive and a rising launch has negative y. For a level target 10 away at 45 degrees
// with gravity 20, the squared speed is 20 * 100 / (2 * 0.5 * 10) = 200, the horizontal speed 10,
// the vertical -10 and the flight time 1. A return of 0 means there is no arc, and the velocity is
// then zero.
TFLOAT APlomEntity::CalcLaunchVelocityForAngle(TFLOAT a_fTrajectory, const TVector4& a_rvPos,
                                               const TVector4& a_rvTarget, TFLOAT a_fGravity, TVector4& a_rvVelocity)
{
	a_rvVelocity = TVector4(0, 0, 0, 0);
	const TVector4 d(a_rvTarget.x - a_rvPos.x, a_rvTarget.y - a_rvPos.y, a_rvTarget.z - a_rvPos.z, 0.0f);
	const TFLOAT D = d.MagnitudeXZ();
	// Coincident points, a vertical or flat angle, and a target straight above or below have no
	// arc: the formula divides by zero or takes a root of a negative there.
	if (!(a_fTrajectory > 0.0f && a_fTrajectory < Varen::TMath::HALF_PI) || !(D > 0.0f)) return 0.0f;
	// Height of the target above the launch point, turned positive because y grows downwards.
	const TFLOAT h = -d.y;
	const TFLOAT fCos = std::cos(a_fTrajectory);
	const TFLOAT fSpeedSq = a_fGravity * D * D / (2.0f * fCos * fCos * (D * std::tan(a_fTrajectory) - h));
	// A target on or above the straight line of launch makes the bracket zero or negative, so the
	// squared speed is infinite or negative: no speed reaches it at this angle.
	if (!(fSpeedSq > 0.0f) || !std::isfinite(fSpeedSq)) return 0.0f;
	const TFLOAT fSpeed = std::sqrt(fSpeedSq);
	const TFLOAT fHorizontal = fSpeed * fCos;
	const TVector4 vVelocity(d.x / D * fHorizontal, -std::sin(a_fTrajectory) * fSpeed, d.z / D * fHorizontal, 0.0f);
	// Gravity leaves the horizontal speed alone, so the horizontal distance by itself gives the
	// flight time.
	const TFLOAT fTime = D / fHorizontal;
	if (!IsFiniteVector(vVelocity) || !(fTime > 0.0f) || !std::isfinite(fTime)) return 0.0f;
	// Written after the last check, so a caller that gets 0 back also holds the zero vector set at
	// the top.
	a_rvVelocity = vVelocity;
	return fTime;
}

// Solves the arc for a flight time of straight distance over speed. a_fSpeed is thus the average
// pace along the line, not the launch speed: for a level target 20 away at speed 20 with gravity
// 20 the time is 1, the horizontal part 20 and the vertical part -10, about 22.4 together. Unlike
// the angle solver it also serves a target straight above or below.
TFLOAT APlomEntity::CalcLaunchVelocityForSpeed(const TVector4& a_rvPos, const TVector4& a_rvTarget, TFLOAT a_fSpeed,
                                               TFLOAT a_fGravity, TVector4& a_rvVelocity)
{
	a_rvVelocity = TVector4(0, 0, 0, 0);
	const TVector4 d(a_rvTarget.x - a_rvPos.x, a_rvTarget.y - a_rvPos.y, a_rvTarget.z - a_rvPos.z, 0.0f);
	const TFLOAT L = d.Magnitude();
	if (!(L > 0.0f) || !(a_fSpeed > 0.0f) || !std::isfinite(L) || !std::isfinite(a_fSpeed)) return 0.0f;
	const TFLOAT D = d.MagnitudeXZ();
	const TFLOAT fTime = L / a_fSpeed;
	// The straight-line vertical speed less half of what gravity adds over the flight, so that the
	// two add up to d.y at fTime.
	TVector4 vVelocity(0, d.y / fTime - 0.5f * a_fGravity * fTime, 0, 0.0f);
	// With no horizontal distance x and z stay 0, which avoids dividing by D and leaves a purely
	// vertical flight.
	if (D > 0.0f) {
		const TFLOAT fHorizontal = D / L * a_fSpeed;
		vVelocity.x = d.x / D * fHorizontal;
		vVelocity.z = d.z / D * fHorizontal;
	}
	if (!IsFiniteVector(vVelocity) || !(fTime > 0.0f) || !std::isfinite(fTime)) return 0.0f;
	a_rvVelocity = vVelocity;
	return fTime;
}

TFLOAT APlomEntity::BlendLaunchAngle(const TVector4& a_rvPos, const TVector4& a_rvTarget, TFLOAT a_fBlend)
{
	const TVector4 d(a_rvTarget.x - a_rvPos.x, a_rvTarget.y - a_rvPos.y, a_rvTarget.z - a_rvPos.z, 0.0f);
	const TFLOAT fAngle = std::atan2(std::fabs(d.y), d.MagnitudeXZ());
	return fAngle + (Varen::TMath::HALF_PI - fAngle) * a_fBlend;
}

TBOOL APlomEntity::CalcWallJumpDirection(const TVector4& a_rvWallNormal, TFLOAT a_fAlong, TFLOAT a_fUp,
                                         TVector4& a_rvDirection)
{
	// Along axis t = up x n with up = (0, -1, 0).
	const TVector4 n = UnitOrZero(a_rvWallNormal);
	const TVector4 t = UnitOrZero(TVector4(-n.z, 0.0f, n.x, 0.0f));
	// Side to jump towards. Past half deflection along the wall the jump goes diagonally, the
	// along axis plus the normal, which is 45 degrees off an upright wall. Otherwise the up value
	// must be under -0.75, and the jump leaves straight along the normal. For a normal of (0, 0,
	// 1) and along 1, the direction is (-0.71, 0, 0.71).
	TFLOAT j = 0.0f;
	if (a_fAlong > 0.5f)
		j = 1.0f;
	else if (a_fAlong < -0.5f)
		j = -1.0f;
	else if (!(a_fUp < -0.75f))
		return TFALSE;
	a_rvDirection = UnitOrZero(TVector4(t.x * j + n.x, t.y * j + n.y, t.z * j + n.z, 0.0f));
	// A zero normal leaves a zero direction, which is reported as no jump.
	return a_rvDirection.MagnitudeSq() > 0.0f;
}

// Launches a stuck hero off the wall from input already turned into wall axes. Every test, the arc
// included, comes before the first change to the body, so TFALSE leaves the hero as he was.
TBOOL APlomEntity::TryWallJump(TFLOAT a_fAlong, TFLOAT a_fUp)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL) return TFALSE;
	if (m_eState != STATE_STUCKWALL) return TFALSE;
	const TVector4& n = m_oMotion.m_vWallNormal;
	// A wall facing down too much gives no footing.
	if (n.y > s_fCos70) return TFALSE;
	// Down now and up in the previous state: a held button does not repeat the jump. The other
	// jump routines use the same test.
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	if (a_fAlong * a_fAlong + a_fUp * a_fUp <= MIN_STICK_SQ) return TFALSE;
	TVector4 vDirection;
	if (!CalcWallJumpDirection(n, a_fAlong, a_fUp, vDirection)) return TFALSE;

	const TBOOL bInked = CurrentColour() == COLOUR_INK;
	// Ink shortens the reach, and the arc is then solved for the nearer target, so the jump gets
	// weaker without further handling.
	const TFLOAT fReach = pCommon->m_fWallJumpDistance * (bInked ? pCommon->m_fInkedPenalty : 1.0f);
	const TVector4 vStart = GetBodyPosition();
	TVector4 vTarget(vStart.x + vDirection.x * fReach, vStart.y + vDirection.y * fReach,
	                 vStart.z + vDirection.z * fReach, 1.0f);
	Varen::TPhysicsRay oRay{vStart, vTarget, WALLJUMP_RAY_LAYERS};
	Varen::TPhysicsContact oContact;
	// The fraction runs along the full reach. With reach 5, a hit at 0.4 and radius 0.5 the target
	// lies 5 * 0.4 - 0.5 = 1.5 away. A hit closer than the radius gives distance 0, for which the
	// arc solver finds no flight and the jump is refused.
	if (pPhysics->CollideRay(oRay, oContact)) {
		// Stop a radius short of the hit so that the ball lands against it, not inside it.
		const TFLOAT fDistance = std::max(fReach * oContact.m_fFraction - pSize->m_fRadius, 0.0f);
		vTarget = TVector4(vStart.x + vDirection.x * fDistance, vStart.y + vDirection.y * fDistance,
		                   vStart.z + vDirection.z * fDistance, 1.0f);
	}
	// The property is an angle in radians; dividing by a right angle turns it into the 0..1 blend
	// that BlendLaunchAngle takes.
	const TFLOAT fAngle = BlendLaunchAngle(vStart, vTarget, pCommon->m_fWallJumpAngleBlend / Varen::TMath::HALF_PI);
	TVector4 vVelocity;
	if (CalcLaunchVelocityForAngle(fAngle, vStart, vTarget, LAUNCH_GRAVITY, vVelocity) <= 0.0f) return TFALSE;

	// Out of the simulation and back: no contact of the wall survives the launch.
	TASSERT_SITE(m_eState != STATE_DEAD, "STATE_DEAD != m_eState", "TASSERT");
	// The spin is read before the body leaves the simulation and handed back together with the
	// launch velocity, so the ball keeps rolling through the launch.
	TVector4 vAngular;
	pPhysics->GetAngularVelocity(m_pBody, vAngular);
	pPhysics->RemoveBody(m_pBody, TTRUE);
	pPhysics->AddBody(m_pBody);
	SetKitVelocities(vVelocity, vAngular);
	m_vLaunchDirection = UnitOrZero(vVelocity);
	// Moved a little off the wall along its normal, so that the ball does not start its flight
	// against the surface it is leaving.
	const TVector4 vOff(vStart.x + n.x * WALLJUMP_STANDOFF, vStart.y + n.y * WALLJUMP_STANDOFF,
	                    vStart.z + n.z * WALLJUMP_STANDOFF, 1.0f);
	SetBodyPosition(vOff);
	// ApplyWallInput measures the climb height from this point, so a landing on the next wall
	// starts with a new allowance.
	m_vLaunchPosition = vOff;
	// Clearing the descending flag goes with the new launch position: ApplyWallInput sets it once
	// the climb is used up, and it would otherwise carry over to the next wall.
	m_uiFlags = (m_uiFlags | BFLAG_WALLJUMPED) & ~BFLAG_DESCENDING;
	// While this is above zero, TryJump and TryZJumpFromGround refuse to launch.
	m_fJumpGrace = LAUNCH_GRACE;
	SetState(STATE_BALLISTIC);
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	rNeighbours.PlayJumpSound(this);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->StartAttack(0.0f);
	m_fStretchTime = pSize->m_fLaunchStretchTime;
	return TTRUE;
}

// Puts the attack back to its idle stage, from which the next UpdateZPlayerAttack call starts over
// at stage 1.
void APlomEntity::ResetZPlayerAttack()
{
	m_iZPlayerAttackStage = Z_ATTACKSTAGE_NONE;
	m_fZPlayerAttackTime = 0.0f;
}

TBOOL APlomEntity::IsZAttackingPlayer() const
{
	// The state test comes first and guards the pointer: the attack flight state has to imply that
	// a component exists.
	return GetZJumpState() == ZSTATE_ATTACKFLIGHT && m_pZJumpComponent->IsLockedOnPlayer();
}

// One step of the attack on another hero; TTRUE means it is over. Stage 1 rises towards a point
// above the flight's midpoint, stage 2 chases the target's current position, stage 3 flies to the
// last position taken in stage 2, and then one final push ends it. A finished stage falls through
// to the next in the same call, so several may pass in one step.
TBOOL APlomEntity::UpdateZPlayerAttack(TFLOAT a_fDeltaTime)
{
	APlomZJumpComponent* pZJump = m_pZJumpComponent;
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	ABaseEntity* pEntTarget = pZJump != TNULL ? pZJump->GetLockedEntity() : TNULL;
	TASSERT_SITE(pEntTarget != TNULL, "pTarget->m_eType == APlomZJumpComponent::PriorityTarget::TARGET_ENTITY",
	             "TASSERT");
	TASSERT_SITE(pEntTarget == TNULL || pEntTarget->IsFlagged(FLAG_Player), "pEntTarget->GetFlags() & FLAG_Player",
	             "TASSERT");
	TASSERT_SITE(pEntTarget == TNULL || pEntTarget->IsExactly(&TGetClass(APlomEntity)),
	             "pEntTarget->IsExactly( &TGetClass( APlomEntity ) )", "TASSERT");
	TASSERT_SITE(m_iZPlayerAttackStage >= Z_ATTACKSTAGE_NONE && m_iZPlayerAttackStage < Z_ATTACKSTAGE_COUNT,
	             "m_iZPlayerAttackStage >= Z_ATTACKSTAGE_NONE && m_iZPlayerAttackStage < Z_ATTACKSTAGE_COUNT", "TASSERT");
	// A target that is no hero ends the attack rather than being used as one.
	if (pCommon == TNULL || pEntTarget == TNULL || !pEntTarget->IsFlagged(FLAG_Player) ||
	    !pEntTarget->IsExactly(&TGetClass(APlomEntity)) || m_iZPlayerAttackStage < Z_ATTACKSTAGE_NONE ||
	    m_iZPlayerAttackStage >= Z_ATTACKSTAGE_COUNT) {
		ResetZPlayerAttack();
		return TTRUE;
	}
	// The cast relies on the exact class test just above.
	const APlomEntity* pTargetHero = static_cast<const APlomEntity*>(pEntTarget);
	const TFLOAT fSpeed = pCommon->m_fZJumpSpeed;

	// The first step starts the clock at 0 without counting its delta, so stage 1 gets its full
	// time.
	if (m_iZPlayerAttackStage == Z_ATTACKSTAGE_NONE) {
		m_iZPlayerAttackStage = 1;
		m_fZPlayerAttackTime = 0.0f;
	} else {
		m_fZPlayerAttackTime += a_fDeltaTime;
	}
	const TVector4 vBody = GetBodyPosition();
	// Restarting the clock with the stage gives each stage its own half second.
	auto NextStage = [this]() {
		m_iZPlayerAttackStage++;
		m_fZPlayerAttackTime = 0.0f;
	};

	if (m_iZPlayerAttackStage == 1) {
		// Refreshed during the rise too, so stage 2 starts out from a current aim position.
		pZJump->SetAimPos(pTargetHero->GetBodyPosition());
		TVector4 vLaunch;
		TVector4 vLaunchTarget;
		if (pZJump->GetFlightPoints(vLaunch, vLaunchTarget)) {
			// Rise above the midpoint of the flight first.
			TVector4 c((vLaunch.x + vLaunchTarget.x) * 0.5f, std::min(vLaunch.y, vLaunchTarget.y) - ATTACK_RISE,
			           (vLaunch.z + vLaunchTarget.z) * 0.5f, 1.0f);
			TVector4 vToC(c.x - vBody.x, c.y - vBody.y, c.z - vBody.z, 0.0f);
			// The stage ends on reaching the point, at about 0.71 units, or after half a second,
			// whichever comes first. The time limit keeps a blocked hero from pressing on towards
			// a point he cannot reach.
			if (vToC.MagnitudeSq() >= ATTACK_REACHED_SQ && m_fZPlayerAttackTime <= ATTACK_STAGE_TIME) {
				TVector4 vVelocity;
				// The arc is solved again from the present position on each step of the rise. If
				// there is none, the old velocity stays and the stage still ends by its clock.
				if (CalcLaunchVelocityForSpeed(vBody, c, fSpeed, LAUNCH_GRAVITY, vVelocity) > 0.0f) {
					SetLinearVelocity(vVelocity);
					m_vLaunchDirection = UnitOrZero(vVelocity);
				}
				return TFALSE;
			}
		}
		NextStage();
	}
	// Stages 2 and 3 share the steering and differ in the aim. If stage 2 ends by arriving, the
	// aim is as close for stage 3, which then ends at once; if it ends on time, stage 3 has a
	// fresh half second to reach the frozen aim.
	while (m_iZPlayerAttackStage == 2 || m_iZPlayerAttackStage == 3) {
		if (m_iZPlayerAttackStage == 2) pZJump->SetAimPos(pTargetHero->GetBodyPosition());
		const TVector4 vTracked = pZJump->GetAimPos();
		const TVector4 vTo(vTracked.x - vBody.x, vTracked.y - vBody.y, vTracked.z - vBody.z, 0.0f);
		if (m_fZPlayerAttackTime <= ATTACK_STAGE_TIME && vTo.MagnitudeSq() >= ATTACK_REACHED_SQ) {
			const TVector4 vDirection = UnitOrZero(vTo);
			// Straight at the aim at full Z-jump speed. This replaces the whole velocity, so
			// gravity does not build up between the steps.
			SetLinearVelocity(TVector4(vDirection.x * fSpeed, vDirection.y * fSpeed, vDirection.z * fSpeed, 0.0f));
			m_vLaunchDirection = vDirection;
			return TFALSE;
		}
		NextStage();
	}
	const TVector4 vTracked = pZJump->GetAimPos();
	const TVector4 vDirection =
	    UnitOrZero(TVector4(vTracked.x - vBody.x, vTracked.y - vBody.y, vTracked.z - vBody.z, 0.0f));
	// The closing push goes towards the frozen aim, not to where the target is now. If the body is
	// exactly on the aim the direction is zero and the hero stops.
	SetLinearVelocity(TVector4(vDirection.x * ATTACK_PUSH_SPEED, vDirection.y * ATTACK_PUSH_SPEED,
	                           vDirection.z * ATTACK_PUSH_SPEED, 0.0f));
	m_vLaunchDirection = vDirection;
	ResetZPlayerAttack();
	return TTRUE;
}

// Brings body, spring and bounds in line with m_iSize. m_iAppliedSize still holds the previous
// size until the last line, and both the radius shift and the choice of sound depend on that.
void APlomEntity::ApplySizeChange()
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const PlomEntityProperties* pOld = FindSizeProperties(m_iAppliedSize);
	const PlomEntityProperties* pNew = FindSizeProperties(m_iSize);
	TASSERT(pNew != TNULL);
	if (pNew == TNULL) return;

	m_fSizeChangeTime = SIZE_CHANGE_TIME;
	// The HUD effect is skipped for a white hero in multiplayer game type 1, unless all heroes
	// there are uncoloured.
	if (m_pHud != TNULL && (CurrentColour() != COLOUR_WHITE || rNeighbours.GetMultiPlayerGameType() != 1 ||
	                        rNeighbours.AreAllPlomsUncoloured()))
		rNeighbours.PlaySizeChangeHud(this);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->ReplayLockHud();

	// Without properties for the previous size the radii count as equal, and the ball is not
	// shifted.
	const TFLOAT fOldRadius = pOld != TNULL ? pOld->m_fRadius : pNew->m_fRadius;
	if (m_oMotion.m_uiContactFlags & (CONTACT_GROUND | CONTACT_PHYSICSGROUND)) {
		// The bottom of the ball (y grows downwards) stays on the ground.
		TVector4 vPosition = m_oPhysicsMatrix.GetTranslation();
		// Growing from radius 0.5 to 1 at y = 10 moves the centre to 9.5, and the bottom stays at
		// 10.5. Without the shift a growing ball would be sunk into the ground and a shrinking one
		// would hang above it.
		vPosition.y += fOldRadius - pNew->m_fRadius;
		SetBodyPosition(vPosition);
		if ((m_uiFlags & BFLAG_RAINBOW) && rNeighbours.GetAnimState(this) == ANIMSTATE_RAINBOW)
			m_vAnchorPosition = vPosition;
	}
	RebuildBody();

	m_oPositionSpring.m_vStiffness.Set(pNew->m_fSpringStiffness, pNew->m_fSpringStiffness, pNew->m_fSpringStiffness,
	                                   0.0f);
	// The root is the critical damping of a spring, 2 * sqrt(stiffness * mass), and the ratio
	// scales it. Stiffness 100, mass 1 and ratio 0.5 give 20 * 0.5 = 10. It must be worked out
	// anew whenever the stiffness changes, or the ratio no longer holds.
	const TFLOAT fDamping = Varen::TMath::Sqrt(4.0f * pNew->m_fSpringStiffness * m_oPositionSpring.m_fMass) *
	                        pNew->m_fSpringDampingRatio;
	m_oPositionSpring.m_vDamping.Set(fDamping, fDamping, fDamping, 0.0f);
	const TFLOAT r = pNew->m_fRadius;
	SetBoundingExtents(TVector4(r, r, r, 0.0f));
	m_fBoundingRadius = r;

	rNeighbours.Rumble(this, RUMBLE_SIZECHANGE);
	// Compares with the size applied before, so it has to run ahead of the assignment below. An
	// equal size counts as growing.
	rNeighbours.PlaySizeSound(this, m_iSize >= m_iAppliedSize);
	m_iAppliedSize = m_iSize;
}

// The ordinary jump, taken from rolling or, for a ball wedged in place, from the air. It keeps
// part of the horizontal velocity, sets its own vertical speed and switches to the ballistic
// state.
TBOOL APlomEntity::TryJump(TFLOAT)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL) return TFALSE;
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	if (m_fJumpGrace > 0.0f || m_iLeechbotsAttached > 0 || rNeighbours.GetAnimState(this) == 12) return TFALSE;
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	const TBOOL bSlippery = (m_oMotion.m_uiGroundSurface & SURFACE_SLIPPERY) != 0;
	const TBOOL bGround = (m_oMotion.m_uiContactFlags & CONTACT_GROUND) && !bSlippery;
	// Wedged for more than 0.4 and not moving. This stands in for a proper ground contact, so that
	// a ball caught between surfaces can still free itself.
	const TBOOL bStuck = m_fStuckTime > 0.4f && m_fMovingTime <= 0.0f;
	// A slippery ground rules out both ways of jumping from a roll, even for a stuck ball; the
	// jump from the ballistic state below does not look at the surface.
	const TBOOL bFromRoll = m_eState == STATE_ROLL && (bGround || (bStuck && !bSlippery));
	const TBOOL bFromAir = m_eState == STATE_BALLISTIC && bStuck;
	if (!bFromRoll && !bFromAir) return TFALSE;

	const TBOOL bInked = CurrentColour() == COLOUR_INK;
	TVector4 v;
	pPhysics->GetLinearVelocity(m_pBody, v);
	const TFLOAT fSpeed = v.Magnitude();
	TVector4 vVelocity(0, 0, 0, 0);
	if (fSpeed >= MIN_CARRY_SPEED) {
		// The carry is taken from the full speed but applied to x and z alone. For a velocity of
		// (3, 4, 0) and a factor of 0.5 the speed is 5, the carry 2.5 and the kept x 3 / 5 * 2.5 =
		// 1.5.
		const TFLOAT fCarry = fSpeed * pCommon->m_fJumpCarryFactor * (bInked ? pCommon->m_fInkedPenalty : 1.0f);
		vVelocity = TVector4(v.x / fSpeed * fCarry, 0.0f, v.z / fSpeed * fCarry, 0.0f);
	}
	// The old vertical velocity is dropped for the jump's own.
	vVelocity.y = -(bInked ? pCommon->m_fInkedJumpSpeed : pCommon->m_fJumpSpeed);
	TVector4 vLifted = GetBodyPosition();
	// Up is negative y. The lift takes the ball off its contact before the launch velocity is set.
	vLifted.y -= JUMP_LIFT;
	SetBodyPosition(vLifted);
	SetLinearVelocity(vVelocity);
	m_vLaunchPosition = vLifted;
	m_vLaunchDirection = UnitOrZero(vVelocity);
	m_uiFlags &= ~BFLAG_DESCENDING;
	rNeighbours.PlayJumpSound(this);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->StartAttack(0.0f);
	if (rNeighbours.GetAnimState(this) == ANIMSTATE_TAKEOFF) rNeighbours.SetAnimState(this, ANIMSTATE_JUMP);
	m_fStretchTime = pSize->m_fLaunchStretchTime;
	m_fJumpGrace = LAUNCH_GRACE;
	SetState(STATE_BALLISTIC);
	return TTRUE;
}

// Shared launch of the Z-jump routines. It solves the arc to the locked target, asks the component
// to start the flight and then relaunches the body. It does not set the hero's state: each caller
// does what its own case needs after TTRUE.
TBOOL APlomEntity::StartZJump(TFLOAT, const TVector4& a_rvPushOff)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL) return TFALSE;
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const TINT iZState = GetZJumpState();
	if (!IsLockedZState(iZState)) return TFALSE;
	TVector4 vTarget;
	TFLOAT fHeightOffset = 0.0f;
	if (m_pZJumpComponent == TNULL || !m_pZJumpComponent->GetAimTarget(vTarget, fHeightOffset)) return TFALSE;
	// Raises the aim by the component's offset, since up is negative y. UpdateZAttackFlight
	// applies the same correction, and the two must agree or the flight would at once seem to have
	// a moved target.
	vTarget.y -= fHeightOffset;
	vTarget.w = 1.0f;
	const TVector4 vBody = GetBodyPosition();
	const TVector4 vStart(vBody.x + a_rvPushOff.x * ZJUMP_PUSHOFF, vBody.y + a_rvPushOff.y * ZJUMP_PUSHOFF,
	                      vBody.z + a_rvPushOff.z * ZJUMP_PUSHOFF, 1.0f);

	// These zeros are the result when the hero already stands on the target: the flight starts
	// with time 0 and no velocity. For a state 8 lock on something other than a pressure switch
	// the solver is still asked, finds no arc, and the launch is refused.
	TVector4 vVelocity(0, 0, 0, 0);
	TFLOAT fTime = 0.0f;
	ABaseEntity* pEntity = m_pZJumpComponent->GetLockedEntity();
	const TBOOL bSwitch = iZState == 8 && pEntity != TNULL && rNeighbours.IsPressureSwitch(pEntity);
	if (bSwitch && pEntity->GetTransform().m_f22 > FLAT_SWITCH_Y) {
		// A switch lying flat is landed on from above.
		fTime = CalcLaunchVelocityForAngle(BlendLaunchAngle(vStart, vTarget, FLAT_SWITCH_BLEND), vStart, vTarget,
		                                   LAUNCH_GRAVITY, vVelocity);
		if (fTime <= 0.0f) return TFALSE;
	} else if (!SamePoint(vStart, vTarget) || (iZState == 8 && !bSwitch)) {
		// (Otherwise the hero is already there: the flight ends at once with no arc.)
		fTime = CalcLaunchVelocityForSpeed(vStart, vTarget, pCommon->m_fZJumpSpeed, LAUNCH_GRAVITY, vVelocity);
		if (fTime <= 0.0f) return TFALSE;
	}
	// A Z-jump launch plays the jump sound too; from a target lock only when there is an arc.
	if (iZState == 8 || fTime > 0.0f) rNeighbours.PlayJumpSound(this);
	// The component can still refuse, so the body is moved only after this call.
	if (!m_pZJumpComponent->StartAttack(fTime)) return TFALSE;

	TASSERT_SITE(m_eState != STATE_DEAD, "STATE_DEAD != m_eState", "TASSERT");
	SetBodyPosition(vStart);
	// As in the wall jump, the spin is saved before the body is taken out and put back, then set
	// again with the new velocity.
	TVector4 vAngular;
	pPhysics->GetAngularVelocity(m_pBody, vAngular);
	pPhysics->RemoveBody(m_pBody, TTRUE);
	pPhysics->AddBody(m_pBody);
	SetKitVelocities(vVelocity, vAngular);
	// UpdateZAttackFlight solves its corrected arcs from this point, so it must match the position
	// the body really starts from.
	m_vLaunchPosition = vStart;
	m_vLaunchDirection = UnitOrZero(vVelocity);
	m_uiFlags &= ~BFLAG_DESCENDING;
	m_fStretchTime = pSize->m_fLaunchStretchTime;
	m_fJumpGrace = LAUNCH_GRACE;
	return TTRUE;
}

// The hero stays in the float state after this launch, so BFLAG_FLOATJUMP is what keeps a second
// press from launching him again.
TBOOL APlomEntity::TryZJumpFromLiquid(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_FLOAT || (m_uiFlags & BFLAG_FLOATJUMP)) return TFALSE;
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	if (!StartZJump(a_fDeltaTime, TVector4(0, 0, 0, 0))) return TFALSE;
	m_uiFlags |= BFLAG_FLOATJUMP;
	return TTRUE;
}

TBOOL APlomEntity::TryZJumpFromGround(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_ROLL || !IsLockedZState(GetZJumpState())) return TFALSE;
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	if (!(m_oMotion.m_uiContactFlags & CONTACT_GROUND) || (m_oMotion.m_uiGroundSurface & SURFACE_SLIPPERY)) return TFALSE;
	if (m_fJumpGrace > 0.0f || m_iLeechbotsAttached > 0) return TFALSE;
	if (!StartZJump(a_fDeltaTime, m_oMotion.m_vContactNormal)) return TFALSE;
	SetState(STATE_BALLISTIC);
	return TTRUE;
}

// Same as from the ground, but pushed off along the wall normal, which starts the arc clear of the
// wall.
TBOOL APlomEntity::TryZJumpFromWall(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_STUCKWALL) return TFALSE;
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	if (!StartZJump(a_fDeltaTime, m_oMotion.m_vWallNormal)) return TFALSE;
	SetState(STATE_BALLISTIC);
	return TTRUE;
}

// There is no surface to leave in the air, so the push-off is zero and the arc starts where the
// body is.
TBOOL APlomEntity::TryZJumpFromAir(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_BALLISTIC || m_iLeechbotsAttached > 0) return TFALSE;
	if (!(m_uiButtons & BUTTON_JUMP) || (m_uiPrevButtons & BUTTON_JUMP)) return TFALSE;
	if (!StartZJump(a_fDeltaTime, TVector4(0, 0, 0, 0))) return TFALSE;
	SetState(STATE_BALLISTIC);
	return TTRUE;
}

// Sweeps a sphere of the hero's radius and tells how much of the way is free. TTRUE means
// something was hit.
TBOOL APlomEntity::SweepBody(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT& a_rfFraction) const
{
	// Set before the early returns: UpdateZAttackFlight uses the fraction without looking at the
	// result, and 1 then means the whole way.
	a_rfFraction = 1.0f;
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || pSize == TNULL || SamePoint(a_rvFrom, a_rvTo)) return TFALSE;
	const Varen::TSphereData oSphere(pSize->m_fRadius);
	Varen::TMatrix44 oStart = Varen::TMatrix44::IDENTITY;
	oStart.SetTranslation(a_rvFrom);
	Varen::TPhysicsContact oHit;
	if (!pPhysics->SweepShape(oSphere, oStart, a_rvTo, ZFLIGHT_SWEEP_LAYERS, oHit)) return TFALSE;
	a_rfFraction = std::clamp(oHit.m_fFraction, 0.0f, 1.0f);
	return TTRUE;
}

// One step of the flight to a locked target; TTRUE means the flight is over. It normally lets the
// physics carry the body along the launched arc and steps in when the target has moved or a
// contact has disturbed the flight.
TBOOL APlomEntity::UpdateZAttackFlight(TFLOAT a_fDeltaTime)
{
	APlomZJumpComponent* pZJump = m_pZJumpComponent;
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	TVector4 vTarget;
	TFLOAT fHeightOffset = 0.0f;
	if (pCommon == TNULL || pZJump == TNULL || !pZJump->GetAimTarget(vTarget, fHeightOffset)) return TTRUE;
	ABaseEntity* pEntity = pZJump->GetLockedEntity();
	// Another player's hero is chased in stages instead. This comes before the dead test, so that
	// test does not apply to him.
	if (pEntity != TNULL && pEntity->IsFlagged(FLAG_Player)) return UpdateZPlayerAttack(a_fDeltaTime);
	if (pEntity != TNULL && pEntity->IsFlagged(FLAG_Dead)) return TTRUE;
	vTarget.y -= fHeightOffset;
	vTarget.w = 1.0f;
	const TVector4 vBody = GetBodyPosition();
	if ((vTarget - vBody).MagnitudeSq() < ZFLIGHT_ARRIVED_SQ) return TTRUE;

	const TFLOAT fElapsed = pZJump->GetFlightTime();
	const TFLOAT fTotal = pZJump->GetFlightDuration();
	TFLOAT fFraction = 1.0f;
	// The lower bound on the total also protects the division further down.
	if (fElapsed >= fTotal || fTotal < 1e-5f) {
		// Time is up: the rest of the way at once, as far as the way is free.
		SweepBody(vBody, vTarget, fFraction);
		SetBodyPosition(Lerp(vBody, vTarget, fFraction));
		return TTRUE;
	}
	const TVector4 vTracked = pZJump->GetAimPos();
	// Without a disturbance the arc still leads to the target, so the body is left to the physics.
	if ((vTarget - vTracked).MagnitudeSq() <= ZFLIGHT_RETARGET_SQ && !(m_uiFlags & BFLAG_PHYSICSCONTACT)) return TFALSE;

	// Re-aim the arc from the launch point and put the body where the new arc is now.
	TVector4 vVelocity;
	const TFLOAT fTime =
	    CalcLaunchVelocityForSpeed(m_vLaunchPosition, vTarget, pCommon->m_fZJumpSpeed, LAUNCH_GRAVITY, vVelocity);
	if (fTime <= 0.0f) return TFALSE;
	// Progress is kept as a share of the component's duration and carried over to the new arc.
	// Half way through a flight of 1.0, a new arc of 1.4 is entered at t = 0.7.
	const TFLOAT r = fElapsed / fTotal;
	TFLOAT t = r * fTime;
	// x and z move evenly, so the share places them directly; y follows the ballistic formula. At
	// r = 1 the three meet in the target.
	TVector4 vOnArc(m_vLaunchPosition.x + (vTarget.x - m_vLaunchPosition.x) * r,
	                m_vLaunchPosition.y + vVelocity.y * t + 0.5f * LAUNCH_GRAVITY * t * t,
	                m_vLaunchPosition.z + (vTarget.z - m_vLaunchPosition.z) * r, 1.0f);
	if (SweepBody(vBody, vOnArc, fFraction)) {
		vOnArc = Lerp(vBody, vOnArc, fFraction);
		// The body stops short of its place on the arc, so the time is cut by the same share
		// before gravity is added to the velocity.
		t *= fFraction;
	}
	SetBodyPosition(vOnArc);
	m_vLaunchDirection = UnitOrZero(vVelocity);
	// vVelocity is the speed at launch; gravity over t turns it into the speed at this place on
	// the arc. The launch direction above is taken before that.
	vVelocity.y += LAUNCH_GRAVITY * t;
	SetLinearVelocity(vVelocity);
	// Remembered as the new reference, so that the next step corrects again only if the target
	// moves on from here.
	pZJump->SetAimPos(vTarget);
	return TFALSE;
}

// Holds the ball while the brake button is down and sets the spring target that squashes it. TTRUE
// means the brake is on.
TBOOL APlomEntity::UpdateBrake(TFLOAT)
{
	TASSERT_SITE(m_eState == STATE_ROLL, "STATE_ROLL == m_eState", "TASSERT");
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	// The side of a car, tank, monorail or paint tanker gives no grip unless it is also the ground.
	const TBOOL bVehicleSide = m_oMotion.m_pWallBody != m_oMotion.m_pGroundBody && IsBrakeFreeVehicle(m_oMotion.m_pWallBody);
	const TBOOL bBrake = pSize != TNULL && m_pBody != TNULL && (m_uiButtons & BUTTON_BRAKE) && !bVehicleSide &&
	                     !(m_uiFlags & (BFLAG_RECOIL | BFLAG_INFORCEFIELD)) && m_iLeechbotsAttached <= 0 &&
	                     !(m_oMotion.m_uiGroundSurface & SURFACE_SLICK) && !(m_oMotion.m_uiWallSurface & SURFACE_STAMPER);
	if (!bBrake) {
		// Dropping the anchor here makes the next braking take a new one from wherever the ball is
		// then.
		m_uiFlags &= ~(BFLAG_ANCHORED | BFLAG_SLAMMING);
		return TFALSE;
	}
	const TVector4& vGround = m_oMotion.m_vGroundVelocity;
	// Pinning is for ground that stands still. On moving ground a fixed anchor would hold the ball
	// back while the ground goes on beneath it.
	if (vGround.x == 0.0f && vGround.y == 0.0f && vGround.z == 0.0f) {
		// The anchor is taken once per braking. Taken afresh each step, it would follow the small
		// drifts it is there to cancel.
		if (!(m_uiFlags & BFLAG_ANCHORED)) {
			m_uiFlags |= BFLAG_ANCHORED;
			m_vAnchorPosition = GetBodyPosition();
		}
		SetBodyPosition(m_vAnchorPosition);
		ZeroVelocities();
	}
	m_uiFlags |= BFLAG_SLAMMING;
	// Read after the pinning, so the spring target belongs to the position the ball is held at.
	const TVector4 vBody = GetBodyPosition();
	if (m_uiFlags & BFLAG_SPRAYING) {
		m_oPositionSpring.m_vTarget = vBody;
	} else {
		// Squashed toward the contact by half the contact offset.
		const TFLOAT fOffset = -0.5f * pSize->m_fContactOffset * pSize->m_fRadius;
		const TVector4& n = m_oMotion.m_vContactNormal;
		m_oPositionSpring.m_vTarget = TVector4(vBody.x + n.x * fOffset, vBody.y + n.y * fOffset, vBody.z + n.z * fOffset, 1.0f);
	}
	return TTRUE;
}

// Slows the horizontal velocity, measured against moving ground, while sparing the part along
// a_rvDirection as long as that is under the limit. For (3, 0, 4), direction (1, 0, 0), limit 5
// and friction times delta 0.1, the 3 is kept and the 4 becomes 3.6. A zero direction with limit 0
// spares nothing.
void APlomEntity::ApplyGroundFriction(TFLOAT a_fDeltaTime, TFLOAT a_fFriction, const TVector4& a_rvDirection,
                                      TFLOAT a_fLimit)
{
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL || m_pBody == TNULL || (m_oMotion.m_uiGroundSurface & SURFACE_SLICK)) return;
	const TBOOL bMovingGround = (m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) != 0;
	const TVector4& vGround = m_oMotion.m_vGroundVelocity;
	TVector4 v;
	pPhysics->GetLinearVelocity(m_pBody, v);
	// Friction acts on the speed relative to the ground, so a ball at rest on a moving platform is
	// not slowed. The ground's velocity is added back at the end.
	if (bMovingGround) v -= vGround;
	const TFLOAT a = v.DotProduct(a_rvDirection);
	// The push the stick asks for, while under the limit, is spared the friction.
	TVector4 vKeep(0, 0, 0, 0);
	if (a < a_fLimit) vKeep = TVector4(a_rvDirection.x * a, a_rvDirection.y * a, a_rvDirection.z * a, 0.0f);
	v -= vKeep;
	const TFLOAT fScale = 1.0f - a_fFriction * a_fDeltaTime;
	v.x *= fScale;
	v.z *= fScale;
	// Scaling alone would approach zero without getting there; this brings the remainder to a full
	// stop. The spared part is added afterwards and is not cut.
	if (v.MagnitudeSqXZ() < FRICTION_STOP_SQ) v.x = v.z = 0.0f;
	v += vKeep;
	if (bMovingGround) v += vGround;
	SetLinearVelocity(TVector4(v.x, v.y, v.z, 0.0f));
}

void APlomEntity::GetStickInput(TFLOAT& a_rfX, TFLOAT& a_rfY) const
{
	// Cleared first, so a hero without a controller, without an input map or in the no-control
	// state reads as a centred stick.
	a_rfX = a_rfY = 0.0f;
	const APlomInputMap* pInput = APlomInputMap::GetInstance();
	if (pInput == TNULL || m_iController < 0) return;
	if (APlomNeighbours::Get().GetAnimState(const_cast<APlomEntity*>(this)) == ANIMSTATE_NOCONTROL) return;
	const Varen::TVector2& rvMove = pInput->GetPlayerInput(m_iController).m_vMove;
	a_rfX = rvMove.x;
	a_rfY = rvMove.y;
}

// The level direction from the camera to the hero. On TFALSE the output is untouched, and callers
// keep their previous reference.
TBOOL APlomEntity::GetCameraDirection(TVector4& a_rvDirection) const
{
	const ACamera* pCamera = GetCamera();
	if (pCamera == TNULL) return TFALSE;
	const Varen::TMatrix44& rMatrix = pCamera->GetMatrix().m_mTransform;
	const TVector4 vBody = GetBodyPosition();
	TVector4 d = UnitOrZero(TVector4(vBody.x - rMatrix.m_f41, 0.0f, vBody.z - rMatrix.m_f43, 0.0f));
	// A camera straight above or below the hero gives no level direction.
	if (d.MagnitudeSq() == 0.0f) return TFALSE;
	// An upside-down camera (screen-down row pointing up) turns the controls round.
	if (rMatrix.m_f22 <= 0.0f) d = TVector4(-d.x, 0.0f, -d.z, 0.0f);
	a_rvDirection = d;
	return TTRUE;
}

// Keeps the direction the stick is measured against in step with the camera, but delays a sudden
// swing. While the hero moves faster than 1 and the camera is more than 70 degrees off the
// reference, the old reference stays until the hold time runs out, so that a camera cut does not
// turn a held stick round mid-roll.
void APlomEntity::UpdateControlReference(TFLOAT a_fDeltaTime)
{
	TVector4 d;
	if (!GetCameraDirection(d)) return;
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	TVector4 v(0, 0, 0, 0);
	if (pPhysics != TNULL && m_pBody != TNULL) pPhysics->GetLinearVelocity(m_pBody, v);
	if (v.MagnitudeSq() > 1.0f && d.DotProduct(m_vControlDirection) < COS_70) {
		// With a hold time of 0.5 and steps of 0.02 the old reference lasts about 25 steps. The
		// timer is filled again below, once camera and reference agree or the hero is slow.
		m_fControlDirectionHold -= a_fDeltaTime;
		if (m_fControlDirectionHold > 0.0f) return;
		m_vControlDirection = d;
		return;
	}
	m_vControlDirection = d;
	m_fControlDirectionHold = pCommon != TNULL ? pCommon->m_fControlHoldTime : 0.0f;
}

// Takes the camera's direction at once, without the hold.
void APlomEntity::ResetControlReference()
{
	TVector4 d;
	if (GetCameraDirection(d)) m_vControlDirection = d;
}

// Builds the level axes that stick up and stick right push along. A missing reference falls back
// to +z, so the forward axis is never zero.
void APlomEntity::GetControlAxes(TVector4& a_rvForward, TVector4& a_rvRight) const
{
	TVector4 vReference = UnitOrZero(TVector4(m_vControlDirection.x, 0.0f, m_vControlDirection.z, 0.0f));
	if (vReference.MagnitudeSq() == 0.0f) vReference = TVector4(0, 0, 1, 0);
	TVector4 vForward = vReference;
	if (const ACamera* pCamera = GetCamera()) {
		const Varen::TMatrix44& rMatrix = pCamera->GetMatrix().m_mTransform;
		// The steeper the camera looks down, the more the screen's up direction is forward.
		const TFLOAT p = std::clamp(rMatrix.m_f32, 0.0f, 1.0f);
		// For a level camera p is 0 and the screen's up row has no level part, so forward is the
		// reference. Looking straight down p is 1, the reference drops out and forward is the
		// screen's up direction. In between the two are mixed.
		vForward = UnitOrZero(TVector4(vReference.x * (1.0f - p) - rMatrix.m_f21, 0.0f,
		                               vReference.z * (1.0f - p) - rMatrix.m_f23, 0.0f));
		if (vForward.MagnitudeSq() == 0.0f) vForward = vReference;
	}
	a_rvForward = vForward;
	// forward x up, up = (0, -1, 0).
	a_rvRight = TVector4(vForward.z, 0.0f, -vForward.x, 0.0f);
}

void APlomEntity::UpdateRollMovement(TFLOAT a_fDeltaTime)
{
	TFLOAT fX;
	TFLOAT fY;
	GetStickInput(fX, fY);
	ApplyRollInput(a_fDeltaTime, fX, fY);
}

// Drives a rolling ball: first friction or the match with moving ground, then torque, then a
// direct push if the ball is on the ground. The positive delta is a precondition because the
// ground match divides by it.
void APlomEntity::ApplyRollInput(TFLOAT a_fDeltaTime, TFLOAT a_fStickX, TFLOAT a_fStickY)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL || !(a_fDeltaTime > 0.0f)) return;
	TVector4 v;
	pPhysics->GetLinearVelocity(m_pBody, v);
	// A frozen hero loses his horizontal speed but keeps falling.
	if (GetZJumpState() == ZSTATE_FROZEN) {
		SetLinearVelocity(TVector4(0.0f, v.y, 0.0f, 0.0f));
		return;
	}
	const TUINT32 uiGround = m_oMotion.m_uiGroundSurface;
	const TFLOAT fStickSq = a_fStickX * a_fStickX + a_fStickY * a_fStickY;
	// A diagonal such as (1, 1) has length 1.41 and is cut to 1, so diagonals are no faster than
	// straight pushes.
	TFLOAT k = ShapeStickInput(std::min(std::sqrt(fStickSq), 1.0f));
	if (uiGround & SURFACE_SLICK) k *= 0.9f;
	TVector4 vForward;
	TVector4 vRight;
	GetControlAxes(vForward, vRight);
	// Not normalised: its length follows the stick's deflection, and the speed test below weighs
	// the velocity by it.
	const TVector4 d(vForward.x * a_fStickY + vRight.x * a_fStickX, 0.0f, vForward.z * a_fStickY + vRight.z * a_fStickX,
	                 0.0f);
	const TBOOL bMoving = fStickSq > MIN_STICK_SQ;
	const TVector4& vGround = m_oMotion.m_vGroundVelocity;
	const TBOOL bStillGround = vGround.x == 0.0f && vGround.y == 0.0f && vGround.z == 0.0f;
	const TFLOAT fLimit = pSize->m_fMaxSpeed * k;

	if (!(m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) || bStillGround) {
		ApplyGroundFriction(a_fDeltaTime, pCommon->m_fGroundFriction, d, fLimit);
		m_uiFlags &= ~BFLAG_RIDING;
	} else {
		// Match the moving ground: fully while riding with the stick released, a tenth otherwise.
		const TVector4 vRelative = v - vGround;
		// The share of the speed difference to remove in this step.
		TFLOAT fFactor = 0.1f;
		if (m_uiFlags & BFLAG_RIDING) {
			if (bMoving)
				m_uiFlags &= ~BFLAG_RIDING;
			else
				fFactor = 1.0f;
		} else if (!bMoving && vRelative.MagnitudeSqXZ() < MIN_STICK_SQ) {
			fFactor = 1.0f;
		}
		// The acceleration that takes away the share within one step. A difference of 2 with
		// factor 0.1 and a step of 0.02 gives -10, which is 0.2 over the step. The vertical part
		// is left to gravity and the contact.
		const TFLOAT fScale = -fFactor / a_fDeltaTime;
		const TVector4 vAcceleration(vRelative.x * fScale, 0.0f, vRelative.z * fScale, 0.0f);
		pPhysics->ApplyMassForceAtPoint(m_pBody, GetBodyPosition(), vAcceleration);
		if (m_uiFlags & BFLAG_RIDING)
			ApplyGroundFriction(a_fDeltaTime, pCommon->m_fGroundFriction, UnitOrZero(vAcceleration), fLimit);
	}

	// The stick stops driving once the speed along its direction reaches the limit; it does not
	// brake a ball that is already faster.
	if (!bMoving || !(fLimit > v.DotProduct(d))) return;
	// Applied after the limit was worked out, so ink weakens torque and push and lowers the spin
	// cap but leaves the speed limit alone.
	if (CurrentColour() == COLOUR_INK) k *= pCommon->m_fInkedPenalty;
	TVector4 w;
	pPhysics->GetAngularVelocity(m_pBody, w);
	// Past the spin cap the torque stops, while the push below goes on.
	if (w.Magnitude() < pSize->m_fMaxSpin * k) {
		const TFLOAT fTorque = k * pSize->m_fRollTorque;
		// Rolling forward turns the ball about the right axis and rolling sideways about the
		// forward axis, so each stick direction drives the other's axis.
		pPhysics->ApplyTorque(m_pBody, TVector4(vRight.x * -(a_fStickY * fTorque), 0.0f, vRight.z * -(a_fStickY * fTorque), 0.0f));
		pPhysics->ApplyTorque(m_pBody, TVector4(vForward.x * a_fStickX * fTorque, 0.0f, vForward.z * a_fStickX * fTorque, 0.0f));
	}
	if (!(m_oMotion.m_uiContactFlags & CONTACT_GROUND)) return;
	// Comes on top of the 0.9 already in k: on glass the push is 0.9 * 0.02 = 0.018 times the
	// shaped deflection.
	TFLOAT f = 1.0f;
	if (uiGround & SURFACE_SLIPPERY)
		f = 0.2f;
	else if (uiGround & SURFACE_GLASS)
		f = 0.02f;
	// A stuck ball pushes harder.
	const TFLOAT g = (m_fStuckTime > 0.5f && m_fMovingTime <= 0.0f) ? 3.0f : 1.0f;
	const TFLOAT fImpulse = k * g * pSize->m_fRollImpulse * f;
	// The stick enters twice, shaped in k and raw here, so small deflections push much more gently
	// than full ones.
	pPhysics->ApplyForce(m_pBody, TVector4(vForward.x * a_fStickY * fImpulse, 0.0f, vForward.z * a_fStickY * fImpulse, 0.0f));
	pPhysics->ApplyForce(m_pBody, TVector4(vRight.x * a_fStickX * fImpulse, 0.0f, vRight.z * a_fStickX * fImpulse, 0.0f));
}

void APlomEntity::UpdateAirControl(TFLOAT)
{
	TFLOAT fX;
	TFLOAT fY;
	GetStickInput(fX, fY);
	ApplyAirInput(fX, fY);
}

void APlomEntity::ApplyAirInput(TFLOAT a_fStickX, TFLOAT a_fStickY)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL) return;
	// The air control factor scales the speed limit below as well as the push.
	const TFLOAT k =
	    ShapeStickInput(std::min(std::sqrt(a_fStickX * a_fStickX + a_fStickY * a_fStickY), 1.0f)) * pCommon->m_fAirControl;
	TVector4 vForward;
	TVector4 vRight;
	GetControlAxes(vForward, vRight);
	// Normalised here, unlike in the roll, so the speed test uses the real speed along the stick.
	// A centred stick gives a zero direction and a limit of 0, and the test then returns.
	const TVector4 d = UnitOrZero(TVector4(vForward.x * a_fStickY + vRight.x * a_fStickX, 0.0f,
	                                       vForward.z * a_fStickY + vRight.z * a_fStickX, 0.0f));
	TVector4 v;
	pPhysics->GetLinearVelocity(m_pBody, v);
	if (!(pSize->m_fMaxSpeed * k > v.DotProduct(d))) return;
	const TFLOAT fImpulse = k * pSize->m_fRollImpulse;
	pPhysics->ApplyForce(m_pBody, TVector4(vForward.x * a_fStickY * fImpulse, 0.0f, vForward.z * a_fStickY * fImpulse, 0.0f));
	pPhysics->ApplyForce(m_pBody, TVector4(vRight.x * a_fStickX * fImpulse, 0.0f, vRight.z * a_fStickX * fImpulse, 0.0f));
}

// Turns the stick into wall axes and passes on the along and up values; the axes themselves are
// not needed for the jump.
TBOOL APlomEntity::TryWallJump(TFLOAT)
{
	TFLOAT fX;
	TFLOAT fY;
	GetStickInput(fX, fY);
	if (fX * fX + fY * fY <= MIN_STICK_SQ) return TFALSE;
	TVector4 vAlongAxis;
	TVector4 vUpAxis;
	TFLOAT fAlong;
	TFLOAT fUp;
	GetWallInput(fX, fY, vAlongAxis, vUpAxis, fAlong, fUp);
	return TryWallJump(fAlong, fUp);
}

// Turns the stick into movement along and up a wall and returns both axes. For a wall with normal
// (0, 0, 1) the along axis is (-1, 0, 0) and the up axis (0, -1, 0), which is up because y grows
// downwards.
void APlomEntity::GetWallInput(TFLOAT a_fStickX, TFLOAT a_fStickY, TVector4& a_rvAlongAxis, TVector4& a_rvUpAxis,
                               TFLOAT& a_rfAlong, TFLOAT& a_rfUp) const
{
	const TVector4 n = UnitOrZero(m_oMotion.m_vWallNormal);
	// t = up x n, u = n x t, with up = (0, -1, 0).
	const TVector4 t = UnitOrZero(TVector4(-n.z, 0.0f, n.x, 0.0f));
	const TVector4 u(n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x, 0.0f);
	a_rvAlongAxis = t;
	a_rvUpAxis = u;
	TVector4 F;
	TVector4 R;
	if (const ACamera* pCamera = GetCamera()) {
		const Varen::TMatrix44& rMatrix = pCamera->GetMatrix().m_mTransform;
		F = UnitOrZero(TVector4(rMatrix.m_f31, 0.0f, rMatrix.m_f33, 0.0f));
		R = UnitOrZero(TVector4(rMatrix.m_f11, 0.0f, rMatrix.m_f13, 0.0f));
	} else {
		GetControlAxes(F, R);
	}
	const TFLOAT a = t.DotProduct(F);
	const TFLOAT b = t.DotProduct(R);
	// How upright the wall is: 1 for a vertical wall, shrinking towards 0 as it tilts flat. It
	// weakens the up input on slanted walls.
	const TFLOAT c = -u.y;
	// -1 when the camera looks at the wall, 1 when it looks away from it, 0 when it looks exactly
	// along it.
	const TFLOAT fSign = Sign(n.DotProduct(F));
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	if (pCommon != TNULL && pCommon->m_bWallInputCameraRelative) {
		// With the camera squarely facing the wall b is 1, a is 0 and the sign -1, so on an
		// upright wall the stick passes through unchanged. Looking along the wall with a at 1 and
		// b at 0, stick up moves along the wall and stick right becomes down.
		a_rfAlong = b * a_fStickX * -fSign * b + a * a_fStickY * c;
		a_rfUp = c * a_fStickY * b - a_fStickX * c * a;
	} else {
		// The camera's level axes are perpendicular units, so the bracket is normally 1 and stick
		// right means the same wall direction wherever the camera stands.
		a_rfAlong = a_fStickX * (a * a + b * b);
		a_rfUp = c * a_fStickY;
	}
}

void APlomEntity::UpdateWallMovement(TFLOAT a_fDeltaTime)
{
	TFLOAT fX;
	TFLOAT fY;
	GetStickInput(fX, fY);
	ApplyWallInput(a_fDeltaTime, fX, fY);
}

// Moves a hero who is stuck to a wall: friction without input, otherwise torque and, while in
// contact, a push that depends on whether the climb is used up.
void APlomEntity::ApplyWallInput(TFLOAT a_fDeltaTime, TFLOAT a_fStickX, TFLOAT a_fStickY)
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pCommon == TNULL || pSize == TNULL || pPhysics == TNULL || m_pBody == TNULL) return;
	const TFLOAT fStickSq = a_fStickX * a_fStickX + a_fStickY * a_fStickY;
	if (fStickSq < MIN_STICK_SQ) {
		// The zero direction and limit spare no part of the velocity, so the ball slows down
		// whichever way it slides.
		ApplyGroundFriction(a_fDeltaTime, pCommon->m_fGroundFriction, TVector4(0, 0, 0, 0), 0.0f);
		return;
	}
	const TFLOAT k = ShapeStickInput(std::min(std::sqrt(fStickSq), 1.0f));
	TVector4 v;
	pPhysics->GetLinearVelocity(m_pBody, v);
	// Tests the whole speed, not the part along the stick, so a ball at full speed gets no push in
	// another direction either until it slows.
	if (v.Magnitude() >= pSize->m_fMaxSpeed * k) return;
	TVector4 t;
	TVector4 u;
	TFLOAT fAlong;
	TFLOAT fUp;
	GetWallInput(a_fStickX, a_fStickY, t, u, fAlong, fUp);
	// Cuts the zone off and stretches the rest, so full input still gives 1: with a zone of 0.2, a
	// value of 0.6 becomes 0.4 / 0.8 = 0.5. The zone must stay below 1.
	auto DeadZone = [](TFLOAT a_fValue, TFLOAT a_fZone) {
		return Sign(a_fValue) * std::max(std::fabs(a_fValue) - a_fZone, 0.0f) / (1.0f - a_fZone);
	};
	fAlong = DeadZone(fAlong * k, pCommon->m_fWallAlongDeadZone);
	fUp = DeadZone(fUp * k, pCommon->m_fWallUpDeadZone);
	auto Scaled = [](const TVector4& a_rv, TFLOAT a_f) { return TVector4(a_rv.x * a_f, a_rv.y * a_f, a_rv.z * a_f, 0.0f); };

	TVector4 w;
	pPhysics->GetAngularVelocity(m_pBody, w);
	if (w.Magnitude() < pSize->m_fMaxSpin * k) {
		// As on the ground, the ball turns about the axis across its motion: the up axis for
		// moving along, the along axis for climbing.
		pPhysics->ApplyTorque(m_pBody, Scaled(u, pCommon->m_fWallAlongFactor * fAlong * pSize->m_fRollTorque));
		pPhysics->ApplyTorque(m_pBody, Scaled(t, pCommon->m_fWallUpFactor * fUp * pSize->m_fRollTorque));
	}
	if (!(m_uiFlags & (BFLAG_PHYSICSCONTACT | BFLAG_TOUCHING))) return;
	const TVector4 vBody = GetBodyPosition();
	// The climb is capped once the ball slides down or has risen the climb height.
	if (v.y > 0.0f || m_vLaunchPosition.y - vBody.y > pCommon->m_fWallClimbHeight) {
		// The flag stays on while the hero is on this wall; the launch routines clear it when they
		// set a new launch position.
		m_uiFlags |= BFLAG_DESCENDING;
		m_vFallStart = vBody;
		// Negative y speed is upward, so this stops the climb at once and leaves a downward slide
		// running.
		if (v.y < 0.0f) SetLinearVelocity(TVector4(v.x, 0.0f, v.z, 0.0f));
	}
	if (m_uiFlags & BFLAG_DESCENDING) {
		pPhysics->ApplyForce(m_pBody, Scaled(t, pCommon->m_fWallAlongFactor * fAlong * pSize->m_fRollImpulse));
		pPhysics->ApplyForce(m_pBody, Scaled(u, pCommon->m_fWallUpFactor * fUp * pSize->m_fRollImpulse));
	} else {
		// While the climb lasts both pushes are halved, and the up push does without the wall-up
		// factor.
		pPhysics->ApplyForce(m_pBody, Scaled(t, pCommon->m_fWallAlongFactor * 0.5f * fAlong * pSize->m_fRollImpulse));
		pPhysics->ApplyForce(m_pBody, Scaled(u, 0.5f * fUp * pSize->m_fRollImpulse));
	}
}
