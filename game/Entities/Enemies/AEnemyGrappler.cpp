/*
 * Runs an enemy that leaps at a hero, latches on and hangs there until it is shaken off or
 * detached. The strike task steps through wind-up, take-off, airborne and landing states. A hero's
 * touch in leaping mode goes to TryGrab, which enters the grappler in that hero's record in
 * sm_PlayerBones and switches to latched mode. From then on OnUpdate places it each frame from a
 * normal and a tangent kept in the hero's body frame. Mode changes go through SetGrappleMode,
 * which also undoes what the leap or the latch did to motor, collision and physics. A hero must be
 * registered before anything can latch on.
 */
#include "game/Entities/Enemies/AEnemyGrappler.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS_ABSTRACT(AEnemyGrappler, AEnemy);

// One record per registered hero. Occupied places run from 0 without gaps and a grappler's
// m_iBoneIndex equals its place; TryGrab and RemoveFromPlayer keep this true, and the carried time
// in OnUpdate relies on it.
AEnemyGrappler::PlayerBones AEnemyGrappler::sm_PlayerBones[MAX_PLAYERS] = {};

namespace {

// Collision object bits a leaping or latched grappler clears.
constexpr TUINT8 COLLISIONFLAGS_Airborne = ACollisionObject::FLAG_FollowOwner | ACollisionObject::FLAG_OwnerType1;
// The hero's touch message carries the contact point and normal.
struct TouchContact
{
	TVector4 m_vPosition;
	// Expected at unit length: TryGrab asserts this and uses the normal as an axis of the latch
	// frame without scaling it.
	TVector4 m_vNormal;
};
// The cosine of about 8 degrees. A contact normal closer to the vertical than that is too nearly
// parallel to the up vector for a stable cross product.
constexpr TFLOAT TANGENT_SWITCH_DOT = 0.99f;

// Drops the height and scales the rest to unit length. A vector too short to have a direction
// comes back as exactly zero, which is the value PlaceBesideHero tests for.
TVector4 Horizontal(const TVector4& a_rvVector)
{
	TVector4 v(a_rvVector.x, 0.0f, a_rvVector.z, 0.0f);
	const TFLOAT fLength = v.MagnitudeXZ();
	if (fLength <= 1.0e-6f) return TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	v.x /= fLength;
	v.z /= fLength;
	return v;
}

TVector4 EnemyGrapplerRotate(const TMatrix44& a_rRotation, const TVector4& a_rvVector)
{
	TVector4 vOut;
	TMatrix44::RotateVector(vOut, a_rRotation, a_rvVector);
	return vOut;
}

} // namespace

// Both values enter the leap's arithmetic directly, so one that is not finite would spread into
// the motor's speed, gravity and impulse.
TBOOL AEnemyGrappler::CheckEntityData() const
{
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {AEnemyRecordView::Finite(DATA_LeapSpeed),
	                                                             AEnemyRecordView::Finite(DATA_LeapGravityFactor)};
	return AEnemy::CheckEntityData() && GetData().CheckFloats(s_aRanges);
}

// Starts in the unset mode with invalid indices, so the first SetGrappleMode call finds no leap or
// latch to undo.
AEnemyGrappler::AEnemyGrappler()
    : m_uiGrappleMode(GRAPPLEMODE_Unset), m_iPlayerIndex(ENEMYGRAPPLER_INVALID_PLAYERINDEX), m_iShakeCount(0),
      m_pPlayer(TNULL), m_vPlayerNormal(0.0f, -1.0f, 0.0f, 1.0f), m_vTangent(1.0f, 0.0f, 0.0f, 1.0f),
      m_pLiquidRayCastHelper(TNULL), m_iBoneIndex(ENEMYGRAPPLER_INVALID_BONE), m_uiSavedCollisionGroup(0),
      m_uiSavedCollisionFlags(0)
{
	m_uiEnemyFlags |= ENEMYFLAG_Grappler;
}

// Covers a grappler deleted while it still holds its phantom. OnDestroy nulls the pointer, so the
// phantom is not destroyed twice.
AEnemyGrappler::~AEnemyGrappler()
{
	if (m_pLiquidRayCastHelper != TNULL) ACollisionPhysics::Get().DestroyPhantom(m_pLiquidRayCastHelper);
}

// ---- Creation ------------------------------------------------------------------------------------

void AEnemyGrappler::OnCreate()
{
	AEnemy::OnCreate();
	// A phantom that is still held is kept, so creating the enemy again does not make a second
	// one.
	if (m_pLiquidRayCastHelper != TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	m_pLiquidRayCastHelper = rPhysics.CreateAABBPhantom();
	// CheckLeapLiquid asserts that these flags equal its ray's layer, so the two have to change
	// together.
	if (m_pLiquidRayCastHelper != TNULL) rPhysics.SetCollisionTestFlags(m_pLiquidRayCastHelper, LAYER_Liquid);
}

void AEnemyGrappler::OnDestroy()
{
	AEnemy::OnDestroy();
	if (m_pLiquidRayCastHelper == TNULL) return;
	ACollisionPhysics::Get().DestroyPhantom(m_pLiquidRayCastHelper);
	m_pLiquidRayCastHelper = TNULL;
}

// Switching on and switching off both end in the none mode, so a grappler switched off while
// latched also gives up its place on the hero.
void AEnemyGrappler::Activate(TBOOL a_bOn, TBOOL a_bArgument)
{
	AEnemy::Activate(a_bOn, a_bArgument);
	if (a_bOn) {
		// Saved before SetGrappleMode below, whose RestoreCollision writes these very values back.
		m_uiSavedCollisionGroup = TUINT8(m_uiGroupFlags & 0xFF);
		m_uiSavedCollisionFlags = m_pCollisionObject != TNULL ? m_pCollisionObject->GetFlags() : 0;
		TASSERT(TNULL == m_pPlayer);
		TASSERT(ENEMYGRAPPLER_INVALID_PLAYERINDEX == m_iPlayerIndex);
		m_iBoneIndex = ENEMYGRAPPLER_INVALID_BONE;
		m_iShakeCount = 0;
	}
	SetGrappleMode(GRAPPLEMODE_None);
}

// ---- The mode machine ---------------------------------------------------------------------------

ABaseEntity* AEnemyGrappler::GetTarget() const
{
	return m_pBehaviour != TNULL ? m_pBehaviour->GetTarget() : TNULL;
}

// Motor and pathfinding go on and off together. They are off while latched, when OnUpdate sets the
// transform from the hero's body.
void AEnemyGrappler::SetAIComponentsEnabled(TBOOL a_bEnabled)
{
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetEnabled(a_bEnabled);
	if (m_pPathfinding != TNULL) m_pPathfinding->SetEnabled(a_bEnabled);
}

// Puts back only the low byte of the group flags and keeps the high byte: 0x1203 with a saved
// group of 0x05 becomes 0x1205.
void AEnemyGrappler::RestoreCollision()
{
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | m_uiSavedCollisionGroup);
	if (m_pCollisionObject != TNULL) m_pCollisionObject->SetFlags(m_uiSavedCollisionFlags);
}

// Clears what the previous mode left behind, then sets up the new one. The none mode can be
// entered from any mode, itself included: its latch-only steps test the previous mode, and
// RemoveFromPlayer returns at once without a hero.
void AEnemyGrappler::SetGrappleMode(TUINT8 a_uiMode)
{
	const TUINT8 uiPrevious = m_uiGrappleMode;
	m_uiGrappleMode = a_uiMode;
	AGndMotorComponent* pMotor = GetMotorComponent();
	// Done on every change, so a leap's gravity does not outlast the leap; the leaping case sets
	// its override afresh.
	if (pMotor != TNULL) pMotor->RemoveFlags(AGndMotorComponent::FLAG_GravityOverride);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (uiPrevious == GRAPPLEMODE_Leaping && m_pLiquidRayCastHelper != TNULL &&
	    Varen::TPhysicsManager::IsQueryHelperInSimulation(m_pLiquidRayCastHelper))
		rPhysics.RemovePhantom(m_pLiquidRayCastHelper);

	switch (a_uiMode) {
	case GRAPPLEMODE_Leaping: {
		SetAIComponentsEnabled(TTRUE);
		const TFLOAT fLeapSpeed = GetData().GetFloat(DATA_LeapSpeed, 0.0f);
		TVector4 vVelocity;
		TFLOAT fTime;
		ABaseEntity* pTarget = GetTarget();
		AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this);
		if (pTarget != TNULL && pBehaviour != TNULL && pMotor != TNULL) {
			pMotor->SetMaxSpeed(fLeapSpeed);
			TVector4 vAim = pBehaviour->PredictTargetPosition(pTarget, LEAP_LOOKAHEAD, TNULL);
			// The upper half of the hero (y down).
			vAim.y -= pTarget->GetBoundingExtents().y;
			TVector4 vToAim = vAim - GetPosition();
			vToAim.w = 0.0f;
			const TFLOAT fLength = vToAim.Magnitude();
			// Flight time along the straight line: a distance of 10 at a leap speed of 20 gives
			// 0.5 s. It sets the upward speed below and goes to the motor with the impulse.
			fTime = fLength / fLeapSpeed;
			pMotor->SetGravityOverride(pMotor->GetGravity() * GetData().GetFloat(DATA_LeapGravityFactor, 1.0f));
			if (fLength > 0.0f) vToAim.Multiply(fLeapSpeed / fLength);
			// Only x and z of this survive, as the height speed is replaced next. With a gravity
			// of 40 and a flight of 0.5 s it becomes -(40 * 0.5 * 0.5) = -10, which is upward
			// because y points down.
			vVelocity = vToAim;
			// Back at the aim's height after fTime.
			vVelocity.y = -(pMotor->GetGravity() * 0.5f * fTime);
		} else {
			if (pMotor != TNULL) pMotor->SetMaxSpeed(fLeapSpeed);
			// Without a target, behaviour or motor there is nothing to aim with, so the leap
			// follows the grappler's own forward axis with a fixed rise and duration.
			vVelocity = m_oTransform.AsBasisVector4(2);
			vVelocity.y = BLIND_LEAP_UP_SPEED;
			fTime = BLIND_LEAP_TIME;
		}
		vVelocity.w = 0.0f;
		if (pMotor != TNULL) pMotor->SetImpulse(vVelocity, fTime, 0.0f, TTRUE);
		// Built from the saved flags and not the current ones, so the result is the same whatever
		// the previous mode had cleared.
		if (m_pCollisionObject != TNULL) m_pCollisionObject->SetFlags(m_uiSavedCollisionFlags & ~COLLISIONFLAGS_Airborne);
		TASSERT(m_pLiquidRayCastHelper != TNULL &&
		        !Varen::TPhysicsManager::IsQueryHelperInSimulation(m_pLiquidRayCastHelper));
		// The phantom is in the simulation during a leap only. It enters at the take-off point,
		// and CheckLeapLiquid moves it along each frame.
		if (m_pLiquidRayCastHelper != TNULL && !Varen::TPhysicsManager::IsQueryHelperInSimulation(m_pLiquidRayCastHelper))
			rPhysics.AddPhantom(m_pLiquidRayCastHelper, GetPosition());
		break;
	}
	case GRAPPLEMODE_Latched:
		TASSERT_MSG(m_pPlayer, "Grappler: Requires player before grappling");
		SetAIComponentsEnabled(TFALSE);
		if (pMotor != TNULL) pMotor->SetMaxSpeed(GetRunSpeed());
		if (m_pCollisionObject != TNULL) m_pCollisionObject->SetFlags(m_uiSavedCollisionFlags & ~COLLISIONFLAGS_Airborne);
		if (GetPhysicsData() != TNULL) RemoveFromSimulation();
		// The shakes still needed, loaded anew at each latch. The cut to 16 bits matches the one
		// in GetShakeOffPercent, so both work from the same figure.
		m_iShakeCount = TINT16(GetData().GetInt(DATA_ShakeCount, 0));
		if (m_pPlayer != TNULL) {
			TMatrix44 oTransform;
			// Puts the grappler on the hero at once, without waiting for the next OnUpdate.
			GetAttachTransform(oTransform);
			TASSERT(oTransform.AsBasisVector4(1).IsNormalised());
			SetTransform(oTransform);
		}
		// The mode is already latched at this point, as the grapple task needs: UpdateCurrentTask
		// ends that task in any other mode.
		if (m_pSchedule != TNULL) m_pSchedule->SetSchedule(SCHEDULE_Grapple);
		break;
	case GRAPPLEMODE_Released:
		RestoreCollision();
		RemoveFromPlayer();
		break;
	case GRAPPLEMODE_None:
		// Has to run before RemoveFromPlayer, which clears m_pPlayer: PlaceBesideHero still needs
		// the hero's body and radius.
		if (uiPrevious == GRAPPLEMODE_Latched) {
			AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
			rNeighbours.PlaySound3D(SOUNDGROUP_LeechBot, SOUND_DropOff, GetPosition());
			rNeighbours.RemoveEntitySound(this, SOUNDGROUP_LeechBot, SOUND_LatchLoop);
			PlaceBesideHero();
		}
		SetAIComponentsEnabled(TTRUE);
		if (pMotor != TNULL) pMotor->SetMaxSpeed(GetRunSpeed());
		RestoreCollision();
		RemoveFromPlayer();
		// A grappler going back to its pool stays out of the world.
		if (uiPrevious == GRAPPLEMODE_Latched && GetPhysicsData() != TNULL && IsActive()) AddToSimulation();
		break;
	default: break;
	}
}

void AEnemyGrappler::PlaceBesideHero()
{
	// Finds room next to the hero by casting up to four horizontal rays and taking the first that
	// hits nothing. The latch must still be in place, since without a hero the grappler stays
	// where it is.
	if (m_pPlayer == TNULL) return;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	TMatrix44 oBody;
	rNeighbours.GetHeroBodyMatrix(m_pPlayer, oBody);
	TVector4 vHero = oBody.GetTranslation();
	vHero.w = 1.0f;
	const TFLOAT fRadius = m_pPlayer->GetBoundingRadius();
	const TFLOAT fReach = DETACH_REACH_SCALE * GetBoundingRadius();
	TVector4 vSide = Horizontal(GetPosition() - vHero);
	// A grappler right above or below the hero's centre has no side of its own: its forward axis
	// gives one, or +z.
	if (vSide.MagnitudeSqXZ() == 0.0f) vSide = Horizontal(m_oTransform.AsBasisVector4(2));
	if (vSide.MagnitudeSqXZ() == 0.0f) vSide = TVector4(0.0f, 0.0f, 1.0f, 0.0f);
	// The side turned a quarter about the vertical axis.
	TMatrix44 oQuarter = TMatrix44::IDENTITY;
	oQuarter.RotateY(Varen::TMath::HALF_PI);
	TVector4 vAcross = Horizontal(EnemyGrapplerRotate(oQuarter, vSide));
	const TVector4 vMinusAcross(-vAcross.x, 0.0f, -vAcross.z, 0.0f);
	struct Probe
	{
		TVector4 m_vStart;
		TVector4 m_vDirection;
	};
	// Tried in this order: straight out from the side the grappler hangs on, across from that same
	// point, the other way across from the opposite point, and last straight out from the
	// remaining flank.
	const Probe aProbes[4] = {
	    {vHero + TVector4(vSide.x * fRadius, 0.0f, vSide.z * fRadius, 0.0f), vSide},
	    {vHero + TVector4(vSide.x * fRadius, 0.0f, vSide.z * fRadius, 0.0f), vAcross},
	    {vHero - TVector4(vSide.x * fRadius, 0.0f, vSide.z * fRadius, 0.0f), vMinusAcross},
	    {vHero - TVector4(vAcross.x * fRadius, 0.0f, vAcross.z * fRadius, 0.0f), vMinusAcross},
	};
	TVector4 vPosition = GetPosition();
	TBOOL bFree = TFALSE;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (const Probe& rProbe : aProbes) {
		Varen::TPhysicsRay oRay;
		oRay.m_vStart = rProbe.m_vStart;
		oRay.m_vStart.w = 1.0f;
		oRay.m_vEnd = oRay.m_vStart + TVector4(rProbe.m_vDirection.x * fReach, 0.0f, rProbe.m_vDirection.z * fReach, 0.0f);
		oRay.m_vEnd.w = 1.0f;
		oRay.m_uiCollisionLayer = LAYER_Detach;
		Varen::TPhysicsContact oHit;
		if (rPhysics.CollideRay(oRay, &oHit, 1, TNULL) >= 1) continue;
		// Half way along the free ray. With a hero radius of 2 and a reach of 3 the first probe
		// runs from 2 to 5, which puts the grappler 3.5 from the hero's centre. Its height is left
		// as it was.
		vPosition.x = (oRay.m_vStart.x + oRay.m_vEnd.x) * 0.5f;
		vPosition.z = (oRay.m_vStart.z + oRay.m_vEnd.z) * 0.5f;
		bFree = TTRUE;
		break;
	}
	if (!bFree) {
		// Walled in on every side: on top of the hero, and a slow hero is pushed out sideways.
		const TVector4 vVelocity = rNeighbours.GetHeroBodyVelocity(m_pPlayer);
		if (vVelocity.Magnitude() < DETACH_PUSH_SPEED)
			rNeighbours.SetHeroBodyVelocity(m_pPlayer, TVector4(DETACH_PUSH_SPEED * vAcross.x, DETACH_PUSH_SPEED * (vVelocity.y - 0.1f),
			                                                    DETACH_PUSH_SPEED * vAcross.z, 0.0f));
		// Subtracting moves up, since y points down.
		vPosition.y = vHero.y - fRadius - DETACH_LIFT;
	}
	// Starting from the identity drops the tilt taken over from the hero's body, so the grappler
	// is upright again.
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	vPosition.w = 1.0f;
	oTransform.SetTranslation(vPosition);
	SetTransform(oTransform);
	UpdatePhysicsTransform();
}

// ---- Latching and the player table ----------------------------------------------------------------

void AEnemyGrappler::GetAttachTransform(TMatrix44& a_rOut)
{
	// Turns the stored normal and tangent by the hero's current body rotation to get the up and
	// right axes; forward is their cross product. It reads m_pPlayer without a test, so callers
	// make sure there is a hero first.
	TMatrix44 oBody;
	AEnemyNeighbours::Get().GetHeroBodyMatrix(m_pPlayer, oBody);
	TVector4 vRight = EnemyGrapplerRotate(oBody, m_vTangent);
	TVector4 vUp = EnemyGrapplerRotate(oBody, m_vPlayerNormal);
	vRight.w = 0.0f;
	vUp.w = 0.0f;
	TVector4 vForward;
	vForward.CrossProduct(vRight, vUp);
	vForward.w = 0.0f;
	a_rOut = TMatrix44::IDENTITY;
	a_rOut.AsBasisVector4(0) = vRight;
	a_rOut.AsBasisVector4(1) = vUp;
	a_rOut.AsBasisVector4(2) = vForward;
	TVector4 vPosition = oBody.GetTranslation();
	// The signed distance from the body's centre along the up axis. A radius of 3 gives -2, which
	// is 2 units against the direction of the normal.
	const TFLOAT fOut = 1.0f - m_pPlayer->GetBoundingRadius();
	vPosition += TVector4(vUp.x * fOut, vUp.y * fOut, vUp.z * fOut, 0.0f);
	vPosition.w = 1.0f;
	a_rOut.SetTranslation(vPosition);
}

// Returns true only once latched. A toucher that is no hero, or a hero in a slam attack, is turned
// away with the mode unchanged, while a full record or an unregistered hero also ends the leaping
// mode.
TBOOL AEnemyGrappler::TryGrab(ABaseEntity* a_pToucher, const TVector4& a_rvNormal)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	if (a_pToucher == TNULL || !a_pToucher->IsFlagged(FLAG_Player)) return TFALSE;
	if (rNeighbours.GetHeroZJumpState(a_pToucher) == AEnemyNeighbours::ZJUMPSTATE_AttackSlam) return TFALSE;
	const TINT iPlayer = FindPlayerIndex(a_pToucher);
	// Stays at the limit for an unregistered hero, so that case shares the refusal below with a
	// full record and the table is never indexed out of range.
	TINT iPlace = ENEMYGRAPPLER_MAX_GRAPPLERS;
	if (iPlayer < MAX_PLAYERS)
		for (iPlace = 0; iPlace < ENEMYGRAPPLER_MAX_GRAPPLERS; iPlace++)
			if (sm_PlayerBones[iPlayer].m_apGrapplers[iPlace] == TNULL) break;
	if (iPlace == ENEMYGRAPPLER_MAX_GRAPPLERS) {
		SetGrappleMode(GRAPPLEMODE_None);
		return TFALSE;
	}
	// The table entry and the three members describe the same latch and are set together.
	// RemoveFromPlayer needs both indices to find the entry again.
	sm_PlayerBones[iPlayer].m_apGrapplers[iPlace] = this;
	m_iBoneIndex = TUINT8(iPlace);
	m_pPlayer = a_pToucher;
	m_iPlayerIndex = TUINT8(iPlayer);
	TVector4 vNormal(a_rvNormal.x, a_rvNormal.y, a_rvNormal.z, 0.0f);
	TASSERT(vNormal.IsNormalised());
	const TVector4 vUp(0.0f, -1.0f, 0.0f, 0.0f);
	// The tangent is the cross product of the normal with the up vector, or with the x axis when
	// the normal is almost vertical. A normal of (0, -1, 0) has a dot product of 1 with up, so x
	// is used and the tangent lies along z.
	const TVector4 vAcross = Varen::TMath::Abs(vNormal.DotProduct(vUp)) >= TANGENT_SWITCH_DOT ? TVector4(1.0f, 0.0f, 0.0f, 0.0f) : vUp;
	TVector4 vTangent;
	vTangent.CrossProduct(vNormal, vAcross);
	vTangent.w = 0.0f;
	vTangent.Normalise();
	// Into the hero's body frame.
	TMatrix44 oBody;
	rNeighbours.GetHeroBodyMatrix(a_pToucher, oBody);
	TMatrix44 oInverse;
	oInverse.InvertOrthogonal(oBody);
	// Kept relative to the body, so the grappler follows the hero's rotation when
	// GetAttachTransform turns the vectors back.
	m_vPlayerNormal = EnemyGrapplerRotate(oInverse, vNormal);
	m_vTangent = EnemyGrapplerRotate(oInverse, vTangent);
	m_vPlayerNormal.w = 1.0f;
	m_vTangent.w = 1.0f;
	rNeighbours.OnLeechbotAttached(a_pToucher);
	rNeighbours.AddEntitySound(this, SOUNDGROUP_LeechBot, SOUND_LatchLoop);
	// Comes last because the latched mode reads the hero, the normal and the tangent straight away
	// to place the grappler.
	SetGrappleMode(GRAPPLEMODE_Latched);
	return TTRUE;
}

// Gives up the place on the hero and closes the gap: with A, B, C hanging and B leaving, C moves
// from place 2 to place 1 and its m_iBoneIndex drops by one. Without a hero it does nothing.
void AEnemyGrappler::RemoveFromPlayer()
{
	if (m_pPlayer == TNULL) return;
	TASSERT(m_iPlayerIndex < MAX_PLAYERS);
	TASSERT(m_iBoneIndex < ENEMYGRAPPLER_MAX_GRAPPLERS);
	if (m_iPlayerIndex < MAX_PLAYERS && m_iBoneIndex < ENEMYGRAPPLER_MAX_GRAPPLERS) {
		PlayerBones& rBones = sm_PlayerBones[m_iPlayerIndex];
		for (TINT j = m_iBoneIndex; j < ENEMYGRAPPLER_MAX_GRAPPLERS - 1; j++) {
			rBones.m_apGrapplers[j] = rBones.m_apGrapplers[j + 1];
			if (AEnemyGrappler* pMoved = rBones.m_apGrapplers[j]) {
				pMoved->m_iBoneIndex--;
				TASSERT_SITE(j == pMoved->m_iBoneIndex, "j == sm_PlayerBones[ m_iPlayerIndex ].m_apGrapplers[ j ]->m_iBoneIndex - 1",
				             "TASSERT");
			}
		}
		rBones.m_apGrapplers[ENEMYGRAPPLER_MAX_GRAPPLERS - 1] = TNULL;
	}
	// Reported while m_pPlayer still names the hero, and after the record has been closed up.
	AEnemyNeighbours::Get().OnLeechbotDetached(m_pPlayer);
	m_pPlayer = TNULL;
	m_iPlayerIndex = ENEMYGRAPPLER_INVALID_PLAYERINDEX;
	m_iBoneIndex = ENEMYGRAPPLER_INVALID_BONE;
}

// Returns MAX_PLAYERS when there is no record. Null is refused first, because it would otherwise
// match a free record, whose hero is null too.
TINT AEnemyGrappler::FindPlayerIndex(const ABaseEntity* a_pPlayer)
{
	if (a_pPlayer == TNULL) return MAX_PLAYERS;
	for (TINT i = 0; i < MAX_PLAYERS; i++)
		if (sm_PlayerBones[i].m_pPlayer == a_pPlayer) return i;
	return MAX_PLAYERS;
}

void AEnemyGrappler::RegisterHero(ABaseEntity* a_pHero)
{
	// Takes the first free record. When all are taken the hero is not entered, and TryGrab then
	// refuses every latch on it.
	for (PlayerBones& rBones : sm_PlayerBones)
		if (rBones.m_pPlayer == TNULL) {
			rBones.m_pPlayer = a_pHero;
			return;
		}
}

void AEnemyGrappler::ClearHeroes()
{
	// Empties the hero and grappler entries of the table only; the grapplers' own m_pPlayer and
	// indices are not touched.
	for (PlayerBones& rBones : sm_PlayerBones) {
		rBones.m_pPlayer = TNULL;
		for (AEnemyGrappler*& rpGrappler : rBones.m_apGrapplers) rpGrappler = TNULL;
	}
}

namespace {

// The hero's record, reported when it has none; MAX_PLAYERS then.
TINT CheckedPlayerIndex(ABaseEntity* a_pPlayer)
{
	TASSERT(a_pPlayer);
	const TINT iPlayer = AEnemyGrappler::FindPlayerIndex(a_pPlayer);
	TASSERT_SITE(iPlayer != AEnemyGrappler::MAX_PLAYERS, "iPlayerIndex != APlayerManager::MAX_PLAYERS", "TASSERT");
	return iPlayer;
}

} // namespace

// One shake reaches one grappler, the first in the record. Once that one drops off the record
// closes up, so the next shake goes to the one that hung behind it.
void AEnemyGrappler::ShakePlayer(ABaseEntity* a_pPlayer)
{
	const TINT iPlayer = CheckedPlayerIndex(a_pPlayer);
	if (iPlayer == MAX_PLAYERS) return;
	for (AEnemyGrappler* pGrappler : sm_PlayerBones[iPlayer].m_apGrapplers)
		if (pGrappler != TNULL) {
			AEntityIOPacket oPacket(MESSAGE_Shake, 0);
			pGrappler->OnMessage(a_pPlayer, &oPacket);
			return;
		}
}

void AEnemyGrappler::ReleasePlayer(ABaseEntity* a_pPlayer)
{
	const TINT iPlayer = CheckedPlayerIndex(a_pPlayer);
	if (iPlayer == MAX_PLAYERS) return;
	// Each release compacts the record: the grapplers are taken as they hang before the first.
	AEnemyGrappler* apGrapplers[ENEMYGRAPPLER_MAX_GRAPPLERS];
	for (TINT i = 0; i < ENEMYGRAPPLER_MAX_GRAPPLERS; i++) apGrapplers[i] = sm_PlayerBones[iPlayer].m_apGrapplers[i];
	for (AEnemyGrappler* pGrappler : apGrapplers)
		if (pGrappler != TNULL) {
			AEntityIOPacket oPacket(MESSAGE_Release, 0);
			pGrappler->OnMessage(a_pPlayer, &oPacket);
		}
}

void AEnemyGrappler::DetachAll(ABaseEntity* a_pPlayer)
{
	const TINT iPlayer = CheckedPlayerIndex(a_pPlayer);
	if (iPlayer == MAX_PLAYERS) return;
	// Runs from the last place down, because each Detach shifts the later places forward. Those
	// are already empty by then, so no grappler is skipped.
	for (TINT i = ENEMYGRAPPLER_MAX_GRAPPLERS - 1; i >= 0; i--)
		if (AEnemyGrappler* pGrappler = sm_PlayerBones[iPlayer].m_apGrapplers[i]) pGrappler->Detach();
}

TBOOL AEnemyGrappler::HasGrapplers(ABaseEntity* a_pPlayer)
{
	return CountGrapplers(a_pPlayer) > 0;
}

TINT AEnemyGrappler::CountGrapplers(ABaseEntity* a_pPlayer)
{
	const TINT iPlayer = FindPlayerIndex(a_pPlayer);
	if (iPlayer == MAX_PLAYERS) return 0;
	TINT iCount = 0;
	for (const AEnemyGrappler* pGrappler : sm_PlayerBones[iPlayer].m_apGrapplers)
		if (pGrappler != TNULL) iCount++;
	return iCount;
}

// Takes a_rMatrix as input and overwrites it with the matrix of the grappler at that place. For an
// unknown hero, an index out of range or an empty place it returns false and leaves the matrix as
// it was.
TBOOL AEnemyGrappler::GetGrapplerMatrix(TMatrix44& a_rMatrix, ABaseEntity* a_pPlayer, TINT a_iIndex)
{
	const TINT iPlayer = FindPlayerIndex(a_pPlayer);
	const AEnemyGrappler* pGrappler = iPlayer < MAX_PLAYERS && a_iIndex >= 0 && a_iIndex < ENEMYGRAPPLER_MAX_GRAPPLERS
	                                      ? sm_PlayerBones[iPlayer].m_apGrapplers[a_iIndex]
	                                      : TNULL;
	// An empty place is tested before the grappler's hero is read.
	TASSERT_SITE(pGrappler != TNULL && a_pPlayer == pGrappler->m_pPlayer,
	             "a_pPlayer == sm_PlayerBones[ i ].m_apGrapplers[ a_iIndex ]->m_pPlayer", "TASSERT");
	if (pGrappler == TNULL || a_pPlayer != pGrappler->m_pPlayer) return TFALSE;
	TVector4 vForward;
	vForward.CrossProduct(pGrappler->m_vTangent, pGrappler->m_vPlayerNormal);
	TMatrix44 oFrame = TMatrix44::IDENTITY;
	oFrame.AsBasisVector4(0) = TVector4(pGrappler->m_vTangent.x, pGrappler->m_vTangent.y, pGrappler->m_vTangent.z, 0.0f);
	oFrame.AsBasisVector4(1) = TVector4(pGrappler->m_vPlayerNormal.x, pGrappler->m_vPlayerNormal.y, pGrappler->m_vPlayerNormal.z, 0.0f);
	oFrame.AsBasisVector4(2) = TVector4(vForward.x, vForward.y, vForward.z, 0.0f);
	// Copied first, since a_rMatrix is both a factor and the result of the product.
	const TMatrix44 oGiven = a_rMatrix;
	// The given matrix acts first, then the grappler's frame.
	a_rMatrix.Multiply(oFrame, oGiven);
	const TFLOAT fRadius = a_pPlayer->GetBoundingRadius();
	TVector4& rvTranslation = a_rMatrix.GetTranslation();
	rvTranslation.x -= pGrappler->m_vPlayerNormal.x * fRadius;
	rvTranslation.y -= pGrappler->m_vPlayerNormal.y * fRadius;
	rvTranslation.z -= pGrappler->m_vPlayerNormal.z * fRadius;
	return TTRUE;
}

// How much of the shaking is done, measured against a full load of grapplers. With at most 4
// attached and 5 shakes each the whole is 20; if 5 shakes remain, the answer is (20 - 5) / 20 =
// 75. An unregistered hero gives 0, and a registered one with nothing on it gives 100.
TINT AEnemyGrappler::GetShakeOffPercent(ABaseEntity* a_pPlayer)
{
	const TINT iPlayer = FindPlayerIndex(a_pPlayer);
	if (iPlayer == MAX_PLAYERS) return 0;
	const AEnemyGrappler* pFirst = TNULL;
	TINT iRemaining = 0;
	for (const AEnemyGrappler* pGrappler : sm_PlayerBones[iPlayer].m_apGrapplers)
		if (pGrappler != TNULL) {
			if (pFirst == TNULL) pFirst = pGrappler;
			iRemaining += pGrappler->m_iShakeCount;
		}
	if (pFirst == TNULL) return 100;
	const TFLOAT fAll = TFLOAT(AEnemyNeighbours::Get().GetMaxLeechbotsAttached(a_pPlayer)) *
	                    TFLOAT(TINT16(pFirst->GetData().GetInt(DATA_ShakeCount, 0)));
	// No shaking is needed when the data asks for none.
	if (fAll <= 0.0f) return 100;
	return TINT((fAll - TFLOAT(iRemaining)) / fAll * 100.0f);
}

// ---- The frame and messages ------------------------------------------------------------------------

void AEnemyGrappler::OnUpdate(TFLOAT a_fDeltaTime)
{
	AEnemy::OnUpdate(a_fDeltaTime);
	// Tested after the base update, so a grappler that this update leaves inactive does no leap or
	// latch work.
	if (!IsActive()) return;
	if (m_uiGrappleMode == GRAPPLEMODE_Leaping) {
		CheckLeapLiquid(a_fDeltaTime);
	} else if (m_uiGrappleMode == GRAPPLEMODE_Latched) {
		// GetAttachTransform would read the missing hero, so the latch is ended first.
		if (m_pPlayer == TNULL) {
			SetGrappleMode(GRAPPLEMODE_None);
			return;
		}
		TMatrix44 oTransform;
		GetAttachTransform(oTransform);
		TASSERT_SITE(oTransform.AsBasisVector4(0).IsNormalised(), "oTransform.AsBasisVector3( BASISVECTOR_RIGHT ).IsNormalised()", "TASSERT");
		TASSERT_SITE(oTransform.AsBasisVector4(1).IsNormalised(), "oTransform.AsBasisVector3( BASISVECTOR_UP ).IsNormalised()", "TASSERT");
		TASSERT_SITE(oTransform.AsBasisVector4(2).IsNormalised(), "oTransform.AsBasisVector3( BASISVECTOR_FORWARD ).IsNormalised()", "TASSERT");
		SetTransform(oTransform);
		// Only the grappler in place 0 adds the frame time, so a hero carrying three is still
		// charged once per frame.
		if (m_iBoneIndex == 0 && m_iPlayerIndex < MAX_PLAYERS) sm_PlayerBones[m_iPlayerIndex].m_fCarriedTime += a_fDeltaTime;
	}
}

// Casts a ray for this frame's movement against the liquid layer; a hit kills the grappler and
// plays a splash at the contact point. It does nothing without a motor.
void AEnemyGrappler::CheckLeapLiquid(TFLOAT a_fDeltaTime)
{
	const AGndMotorComponent* pMotor = GetMotorComponent();
	if (pMotor == TNULL) return;
	Varen::TPhysicsRay oRay;
	GetFrameLiquidRay(oRay, a_fDeltaTime);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (m_pLiquidRayCastHelper != TNULL) {
		TVector4 vCentre = oRay.m_vStart + oRay.m_vEnd;
		vCentre.Multiply(0.5f);
		vCentre.w = 1.0f;
		TVector4 vHalf = oRay.m_vEnd - oRay.m_vStart;
		const TFLOAT fHalfLength = vHalf.Magnitude() * 0.5f;
		// A cube around the ray's midpoint that holds the ray whichever way it points: a ray 2
		// units long gives half-extents of 1 on each axis. The phantom has to be moved before the
		// cast below, which uses it.
		vHalf = TVector4(fHalfLength, fHalfLength, fHalfLength, 0.0f);
		rPhysics.UpdateQueryHelperAABB(m_pLiquidRayCastHelper, vCentre, vHalf);
		TASSERT_SITE(rPhysics.GetCollisionTestFlags(m_pLiquidRayCastHelper) == oRay.m_uiCollisionLayer,
		             "pPhysicsManager->GetCollisionTestFlags( m_pLiquidRayCastHelper ) == oRay.m_uiCollisionLayer", "TASSERT");
	}
	Varen::TPhysicsContact oHit;
	if (rPhysics.CollideRay(oRay, &oHit, 1, m_pLiquidRayCastHelper) < 1) return;
	const TVector4 vSplash = oHit.m_vPosition;
	// OnMessage has no branch of its own for this message, so it passes on to AEnemy's handler.
	AEntityIOPacket oPacket(MESSAGE_InstantDeath, 0);
	OnMessage(this, &oPacket);
	AEnemyNeighbours::Get().PlayEffect(EFFECT_WaterSplash, vSplash);
}

// Handles touches and shakes, then hands the message on to AEnemy. A dead grappler ignores
// everything, and a shake from anyone but its own hero stops here without reaching the base class.
void AEnemyGrappler::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (IsDead()) return;
	const TINT32 iMessage = a_pPacket->GetMessage();
	if (iMessage == MESSAGE_Touch || iMessage == MESSAGE_TouchOther) {
		if (m_uiGrappleMode == GRAPPLEMODE_Leaping && m_pPlayer == TNULL) {
			// The packet's pointer carries no type, so whoever sends a touch with a parameter has
			// to pass this exact layout.
			const TouchContact* pContact = static_cast<const TouchContact*>(a_pPacket->GetParamPointer());
			// A touch without its contact record latches on top.
			const TVector4 vNormal = pContact != TNULL ? pContact->m_vNormal : TVector4(0.0f, -1.0f, 0.0f, 0.0f);
			TryGrab(a_pCaller, vNormal);
		}
	} else if (iMessage == MESSAGE_Shake) {
		// Only the hero it hangs on can shake it.
		if (m_pPlayer == TNULL || a_pCaller != m_pPlayer) return;
		if (m_uiGrappleMode == GRAPPLEMODE_Latched) {
			// With a count of 3 the first two shakes play the shaken state and the third detaches
			// the grappler.
			m_iShakeCount--;
			if (m_iShakeCount >= 1) SetState(GRAPPLESTATE_Shaken);
			else Detach();
		}
	}
	AEnemy::OnMessage(a_pCaller, a_pPacket);
}

// A range test, so the leap, latched and shaken states have to stay together in the enumeration,
// with the wind-up first and the shaken state last.
TBOOL AEnemyGrappler::IsGrappling()
{
	const TINT iState = GetState();
	return iState >= GRAPPLESTATE_LeapWindUp && iState <= GRAPPLESTATE_Shaken;
}

// Entering the none mode is what ends the latch: it sets the grappler down beside the hero and
// frees its place in the record.
void AEnemyGrappler::Detach()
{
	AEnemyNeighbours::Get().RemoveEntitySound(this, SOUNDGROUP_LeechBot, SOUND_LatchLoop);
	SetGrappleMode(GRAPPLEMODE_None);
}

// ---- States and tasks ------------------------------------------------------------------------------

void AEnemyGrappler::StartCurrentTask()
{
	// The strike task is the leap and begins at its wind-up, while the grapple task begins in the
	// latched state. Other tasks are left to AEnemy.
	if (m_iTask == AITASK_Strike) {
		SetState(GRAPPLESTATE_LeapWindUp);
		return;
	}
	if (m_iTask == AITASK_Grapple) {
		SetState(GRAPPLESTATE_Latched);
		return;
	}
	AEnemy::StartCurrentTask();
}

TBOOL AEnemyGrappler::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	const TINT iState = GetState();
	if (m_iTask == AITASK_Strike) {
		switch (iState) {
		case GRAPPLESTATE_LeapWindUp:
		case GRAPPLESTATE_LeapTakeOff:
			// Adding one works only while wind-up, take-off and airborne follow one another in the
			// enumeration.
			if (IsStateFinished()) SetState(iState + 1);
			return TFALSE;
		case GRAPPLESTATE_Airborne: {
			const AGndMotorComponent* pMotor = GetMotorComponent();
			// Ground contact alone is not enough. With y pointing down, a speed of zero or more
			// means the grappler has stopped rising, so contact during the take-off does not count
			// as a landing.
			if (pMotor != TNULL && pMotor->IsOnGround(LANDING_GROUND_TIME) && pMotor->GetVelocity().y >= 0.0f)
				SetState(GRAPPLESTATE_Landing);
			return TFALSE;
		}
		case GRAPPLESTATE_Landing: return IsStateFinished();
		// Any other state means the leap sequence was left, so the strike ends here and does not
		// wait for a landing.
		default: return TTRUE;
		}
	}
	if (m_iTask == AITASK_Grapple) {
		// However the latch was ended, the changed mode is what finishes this task; until then it
		// keeps running and returns from the shaken to the latched state.
		if (m_uiGrappleMode != GRAPPLEMODE_Latched) return TTRUE;
		if (iState == GRAPPLESTATE_Shaken && IsStateFinished()) SetState(GRAPPLESTATE_Latched);
		return TFALSE;
	}
	return AEnemy::UpdateCurrentTask(a_fDeltaTime);
}

void AEnemyGrappler::StartTaskIdle()
{
	AEnemy::StartTaskIdle();
	// A leap that is cut short by going idle never reaches the exit of its landing state, so the
	// mode is reset here.
	if (m_uiGrappleMode == GRAPPLEMODE_Leaping) SetGrappleMode(GRAPPLEMODE_None);
}

void AEnemyGrappler::OnEnterState(TINT a_iState)
{
	// Also entered again after each shake. The saved collision settings come back here, and
	// AEnemy's own handling of entering a state is skipped.
	if (a_iState == GRAPPLESTATE_Latched) {
		RestoreCollision();
		return;
	}
	AEnemy::OnEnterState(a_iState);
	// The take-off state starts the leap itself. Any state numbered below the wind-up lies outside
	// the leap, so entering one while still leaping resets the mode.
	if (a_iState == GRAPPLESTATE_LeapTakeOff) Leap();
	else if (a_iState < GRAPPLESTATE_LeapWindUp && m_uiGrappleMode == GRAPPLEMODE_Leaping) SetGrappleMode(GRAPPLEMODE_None);
}

void AEnemyGrappler::OnExitState(TINT a_iState)
{
	// The normal end of a leap that caught nobody. A grappler that latched has already left the
	// leaping mode and is not affected.
	if (a_iState == GRAPPLESTATE_Landing && m_uiGrappleMode == GRAPPLEMODE_Leaping) SetGrappleMode(GRAPPLEMODE_None);
	AEnemy::OnExitState(a_iState);
}
