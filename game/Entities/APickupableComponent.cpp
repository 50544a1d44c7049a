/*
 * Drives a prop through Idle, PickedUp, Thrown and Landed. Messages make the changes up to the
 * throw, OnUpdate then flies the prop step by step, and a hit or the time limit lands it; only
 * OnReset leads back to Idle. Throw and flight share the static tuning record, which
 * LoadGlobalData has to find before a throw can go anywhere. Collision is switched off while the
 * prop is carried or after Land, and on again for the flight.
 */
#include "game/Entities/APickupableComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AProp.h"

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector3;
using Varen::TVector4;

// Points into the loaded entity data and owns nothing, so it must be released before that data
// goes away.
const APickupableComponent::GlobalData* APickupableComponent::sm_pGlobalData = TNULL;

namespace {

constexpr TFLOAT SWEEP_RADIUS = 1.0f;
constexpr TUINT32 SWEEP_LAYERS = 0x85;
constexpr TUINT8 COLLIDE_NONE = 0;
// Everything the thrown prop may strike.
constexpr TUINT8 COLLIDE_THROWN = 235;
constexpr TINT MAX_IMPACT_RESULTS = 500;

TVector3 AsVector3(const TVector4& a_rv) { return TVector3(a_rv.x, a_rv.y, a_rv.z); }

TVector4 PickupableComponentScaled(const TVector4& a_rv, TFLOAT a_fScale, TFLOAT a_fW)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_fW);
}

// Unit axis a x b, or false when a and b are parallel.
TBOOL CrossAxis(const TVector4& a_rvA, const TVector4& a_rvB, TVector4& a_rvOut)
{
	a_rvOut.CrossProduct(a_rvA, a_rvB);
	a_rvOut.w = 0.0f;
	// Parallel or zero-length input gives a cross product of almost no length, which cannot be
	// normalised.
	if (a_rvOut.Magnitude() <= 1e-6f) return TFALSE;
	a_rvOut.Normalise();
	return TTRUE;
}

} // namespace

TBOOL HittableCollisionFunctor::IgnoreObject(ACollisionObject* a_pObject)
{
	if (a_pObject == TNULL) return TFALSE;
	// Tested before the player flag, so a holder that is not a player is passed through as well.
	if (m_pHolder != TNULL && a_pObject == m_pHolder->GetCollisionObject()) return TTRUE;
	// The owner pointer may only be read as an entity after this test.
	if (!a_pObject->IsEntity()) return TFALSE;
	const ABaseEntity* pOwner = static_cast<const ABaseEntity*>(a_pObject->GetOwner());
	return pOwner != TNULL && pOwner->IsFlagged(ABaseEntity::FLAG_Player);
}

APickupableComponent::APickupableComponent(ABaseEntity* a_pOwner, TINT a_iImpactDamage, TINT a_iImpactValue,
                                           TFLOAT a_fImpactRadius)
    : AEntityComponent2(a_pOwner), m_eState(STATE_Idle), m_pHolder(TNULL), m_vVelocity(0.0f, 0.0f, 0.0f, 1.0f),
      m_fFlightTime(0.0f), m_iImpactDamage(a_iImpactDamage), m_iImpactValue(a_iImpactValue), m_fImpactRadius(a_fImpactRadius)
{
	TASSERT_SITE(a_pOwner != TNULL && a_pOwner->IsA(&TGetClass(AProp)), "a_pOwner->IsA( &TGetClass( AProp ) )", "TASSERT");
}

void APickupableComponent::LoadGlobalData()
{
	// Cleared first, so every early return below leaves no stale record from an earlier load.
	sm_pGlobalData = TNULL;
	AEntityData* pData = AEntityData::GetSingleton();
	const void* pFound = pData != TNULL ? pData->FindEntityData(GLOBAL_DATA_SYMBOL) : TNULL;
	if (pFound == TNULL) return;
	// The whole record has to lie within the file's data, not just its first byte, since all its
	// fields are read later.
	if (!Varen::TVRBSpan::IsInside(pData->GetVRB(AEntityData::FILE_EntityData), pFound, sizeof(GlobalData))) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "'%s' lies outside the entity data: ignored", GLOBAL_DATA_SYMBOL);
		return;
	}
	sm_pGlobalData = static_cast<const GlobalData*>(pFound);
}

TFLOAT APickupableComponent::GetImpactQueryRadius(TFLOAT a_fImpactRadius)
{
	// Kept wider than the impact itself, because the exact box test follows: a radius of 0.4
	// searches 1.5, a radius of 3 searches 3.5.
	return (a_fImpactRadius > 1.0f ? a_fImpactRadius : 1.0f) + 0.5f;
}

void APickupableComponent::OnReset()
{
	m_eState = STATE_Idle;
	m_pHolder = TNULL;
	// Throw does not clear the flight time. Since a pick-up needs Idle and only a reset gives
	// Idle, each flight still starts at 0.
	m_fFlightTime = 0.0f;
}

void APickupableComponent::SetCollideMask(TUINT8 a_uiMask)
{
	if (ACollisionObject* pObject = GetOwner()->GetCollisionObject()) pObject->SetCollideMask(a_uiMask);
}

void APickupableComponent::Land()
{
	m_eState = STATE_Landed;
	SetCollideMask(COLLIDE_NONE);
}

void APickupableComponent::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_PickUp: {
		if (m_eState != STATE_Idle) return;
		AEntityIOPacket oPicked(MESSAGE_PickedUp, 0);
		// Sent before the holder and state are stored, so the caller's handler still sees this
		// prop as Idle.
		if (a_pCaller != TNULL) a_pCaller->OnMessage(GetOwner(), &oPicked);
		m_pHolder = a_pCaller;
		m_eState = STATE_PickedUp;
		SetCollideMask(COLLIDE_NONE);
		return;
	}
	case MESSAGE_Throw:
	case MESSAGE_Drop: {
		TASSERT(STATE_PickedUp == m_eState);
		const auto* pParams = static_cast<const ThrowParams*>(a_pPacket->GetParamPointer());
		if (pParams != TNULL && pParams->m_bThrown) Throw(pParams->m_vDirection);
		else m_eState = STATE_Landed;
		return;
	}
	case MESSAGE_Land: m_eState = STATE_Landed; return;
	default: return;
	}
}

void APickupableComponent::Throw(const TVector4& a_rvDirection)
{
	// Taken from the pose at release, so the spin continues from how the prop was held.
	TMatrix44::ToQuaternion(m_qOrientation, GetOwner()->GetTransform());
	m_eState = STATE_Thrown;
	if (sm_pGlobalData == TNULL) {
		Land();
		return;
	}
	TVector4 vDirection(a_rvDirection.x, a_rvDirection.y, a_rvDirection.z, 0.0f);
	TVector4 vAxis;
	// The axis is horizontal and square to the throw: a direction of (0, 0, 1) gives (1, 0, 0). A
	// throw straight up or down has no such axis and goes untilted.
	if (CrossAxis(TVector4(0.0f, 1.0f, 0.0f, 0.0f), vDirection, vAxis)) {
		TQuaternion qTilt;
		qTilt.SetFromAxisAngle(AsVector3(vAxis), sm_pGlobalData->m_fThrowTilt);
		TVector4 vTurned;
		TQuaternion::RotateVector(vTurned, qTilt, vDirection);
		vDirection = vTurned;
	}
	vDirection.w = 0.0f;
	// A zero direction stays zero, and the prop simply falls under gravity.
	if (vDirection.Magnitude() > 0.0f) vDirection.Normalise();
	m_vVelocity = PickupableComponentScaled(vDirection, sm_pGlobalData->m_fThrowSpeed, 1.0f);
	SetCollideMask(COLLIDE_THROWN);
}

void APickupableComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_eState != STATE_Thrown) return;
	ABaseEntity* pOwner = GetOwner();
	const GlobalData* pData = sm_pGlobalData;
	// Gravity is added before the step is taken: from rest, with gravity 10 and a 0.1 s frame, y
	// speed becomes 1 and this step already moves 0.1.
	m_vVelocity.y += (pData != TNULL ? pData->m_fGravity : 0.0f) * a_fDeltaTime;

	const TVector4 vStep = PickupableComponentScaled(m_vVelocity, a_fDeltaTime, 0.0f);
	const TFLOAT fLength = vStep.Magnitude();
	TVector4 vPosition = pOwner->GetPosition();
	if (fLength > 0.0f) {
		const TVector4 vDirection = PickupableComponentScaled(vStep, 1.0f / fLength, 0.0f);
		// Goes into the sweep as the full step length and is read afterwards as the distance to
		// move.
		TFLOAT fDistance = fLength;
		TVector4 vNormal;
		TFLOAT fStep = 0.0f;
		HittableCollisionFunctor oFilter(m_pHolder);
		TVector4 vFoot = pOwner->GetFootPosition();
		vFoot.w = 1.0f;
		// The sweep starts at the foot, but the resulting move is applied to the position, so the
		// offset between the two is kept.
		ACollisionObject* pHit = ACollisionManager2::SweptSphereTest(vFoot, SWEEP_RADIUS, vDirection, fDistance, vNormal, 0.0f,
		                                                            fStep, pOwner->GetCollisionObject(), &oFilter, SWEEP_LAYERS);
		const TVector4 vMoved = PickupableComponentScaled(vDirection, fDistance, 0.0f);
		vPosition = TVector4(vPosition.x + vMoved.x, vPosition.y + vMoved.y, vPosition.z + vMoved.z, 1.0f);
		if (pHit != TNULL) {
			// Impact comes before Land and before the new transform is set, so it works from the
			// owner's position at the start of this step.
			if (m_fImpactRadius > 0.0f) Impact(vDirection);
			Land();
		}
	}

	TVector4 vAxis;
	// The reversed up vector makes this axis point opposite to the tilt axis. In a purely vertical
	// fall there is no axis and the prop keeps its orientation.
	if (pData != TNULL && CrossAxis(TVector4(0.0f, -1.0f, 0.0f, 0.0f), m_vVelocity, vAxis)) {
		TQuaternion qSpin;
		qSpin.SetFromAxisAngle(AsVector3(vAxis), pData->m_fSpinRate * a_fDeltaTime);
		TQuaternion qTurned;
		TQuaternion::Multiply(qTurned, qSpin, m_qOrientation);
		m_qOrientation = qTurned;
	}
	TMatrix44 oTransform;
	oTransform.SetFromQuaternion(m_qOrientation);
	oTransform.SetTranslation(vPosition);
	pOwner->SetTransform(oTransform);

	m_fFlightTime += a_fDeltaTime;
	// The state test keeps a prop that hit something in this step from landing twice. Running out
	// of time lands it without an impact.
	if (m_fFlightTime > MAX_FLIGHT_TIME && m_eState == STATE_Thrown) Land();
}

TINT APickupableComponent::FindImpactVictims(ABaseEntity** a_ppOut, TINT a_iMax) const
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return 0;
	ABaseEntity* pOwner = GetOwner();
	TINT iFound = 0;
	// A coarse search around the foot; the loop below then keeps only entities whose box the
	// impact sphere really touches.
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(pOwner->GetFootPosition(), GetImpactQueryRadius(m_fImpactRadius), iFound,
	                                                  TNULL, TFALSE, MAX_IMPACT_RESULTS, TFALSE, TTRUE, TFALSE);
	TVector4 vSphere = pOwner->GetPosition();
	// The sphere is passed as one vector, with its radius in w.
	vSphere.w = m_fImpactRadius;
	TINT iVictims = 0;
	for (TINT i = 0; i < iFound && iVictims < a_iMax; i++) {
		ABaseEntity* pEntity = ppFound[i];
		if (pEntity == pOwner || pEntity->GetCollisionObject() == TNULL) continue;
		if (ACollisionObject::SphereIntersectsBox(vSphere, pEntity->GetPosition(), pEntity->GetBoundingExtents()))
			a_ppOut[iVictims++] = pEntity;
	}
	return iVictims;
}

void APickupableComponent::Impact(const TVector4& a_rvDirection)
{
	ABaseEntity* apVictims[MAX_IMPACT_RESULTS];
	// All victims are gathered before the first message goes out, so the search is finished when
	// their handlers run.
	const TINT iVictims = FindImpactVictims(apVictims, MAX_IMPACT_RESULTS);
	ABaseEntity* pOwner = GetOwner();
	AAttackMessage oAttack;
	oAttack.Init(AAttackMessage::ATTACK_ThrownImpact, pOwner->GetPosition(), m_iImpactDamage, m_iImpactValue, a_rvDirection,
	             TTRUE);
	// The packet carries the address of the local oAttack, shared by all victims. It is valid only
	// during this loop, so a receiver must copy what it wants to keep.
	AEntityIOPacket oPacket(AAttackMessage::MESSAGE_Attack, reinterpret_cast<TINTPTR>(&oAttack));
	for (TINT i = 0; i < iVictims; i++) apVictims[i]->OnMessage(pOwner, &oPacket);
}
