// The hero in water, ink and force fields: the liquid test of every physics step, the entry
// splashes, buoyancy and swimming while floating, the jump out of a liquid, and the push of the
// force fields. y grows downwards: "up" is (0, -1, 0).

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathGeometry.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TPhysicsPhantomContainer;
using Varen::TVector4;

namespace {

constexpr TINT MAX_LIQUID_HITS = 4;
constexpr TINT MAX_FIELD_HITS = 3;
// The ray starts this far above the probe.
constexpr TFLOAT LIQUID_RAY_HEIGHT = 40.0f;
// Once in a liquid the ray reaches this much deeper, so that bobbing does not leave it.
constexpr TFLOAT LIQUID_KEEP_DEPTH = 0.5f;
constexpr TFLOAT LIQUID_SIDE_SKIN = 0.25f;
constexpr TFLOAT SURFACE_OFFSET = 0.5f;
constexpr TFLOAT GRAVITY = 80.0f;
constexpr TFLOAT BUOYANCY = 1.6f;
constexpr TFLOAT LIQUID_DRAG = 0.2f;
// 2 pi x 1.2 Hz.
constexpr TFLOAT BOB_RATE = 7.539823f;
constexpr TFLOAT BOB_AMPLITUDE = 0.3f;
constexpr TFLOAT FLOAT_JUMP_GRACE = 0.05f;
// Share of the difference to a moving ground's speed made up in one step.
constexpr TFLOAT MOVING_GROUND_SWIM_CORRECTION = 0.1f;
constexpr TFLOAT MIN_SWIM_STICK_SQ = 0.001f;
// A field hit whose normal is this close to an earlier one's is the same wall.
constexpr TFLOAT SAME_FIELD_NORMAL = 0.999f;
// Below this horizontal length a direction is rounding noise.
constexpr TFLOAT FIELD_MIN_HORIZONTAL = 0.01f;
constexpr TINT JUMP_BUTTON = 0x1;
constexpr TINT TUTORIAL_HELP_WATER = 1;
constexpr TFLOAT TUTORIAL_HELP_AFTER = 15.0f;

const TVector4 PLOM_ENTITY_LIQUIDS_UP(0, -1, 0, 0);

constexpr APlomEntity::ForceFieldParams FIELD_EDGE = {320.0f, 5.0f, -30.0f, 0.5f, 0.0f};
constexpr APlomEntity::ForceFieldParams FIELD_OTHER = {560.0f, 20.0f, -30.0f, 1.0f, 20.0f};

TBOOL FacesUp(const TVector4& a_rvNormal)
{
	return TVector4::DotProduct3(a_rvNormal, PLOM_ENTITY_LIQUIDS_UP) > APlomEntity::s_fCos15;
}

TPhysicsPhantomContainer* UsableHelper(TPhysicsPhantomContainer* a_pHelper)
{
	return (a_pHelper != TNULL && TPhysicsManager::IsQueryHelperInSimulation(a_pHelper)) ? a_pHelper : TNULL;
}

// The horizontal unit direction of a field's push, away from its hit, and the horizontal distance
// to the hit. Straight over the hit the face's own horizontal direction is taken; a flat face there
// pushes no way sideways (zero).
TVector4 FieldPushDirection(const TVector4& a_rvFromHit, const TVector4& a_rvNormal, TFLOAT& a_rfDistance)
{
	TVector4 vAway(a_rvFromHit.x, 0.0f, a_rvFromHit.z, 0.0f);
	a_rfDistance = vAway.MagnitudeXZ();
	if (a_rfDistance < FIELD_MIN_HORIZONTAL) vAway = TVector4(a_rvNormal.x, 0.0f, a_rvNormal.z, 0.0f);
	const TFLOAT fLength = vAway.MagnitudeXZ();
	if (fLength < FIELD_MIN_HORIZONTAL) return TVector4(0, 0, 0, 0);
	return TVector4(vAway.x / fLength, 0.0f, vAway.z / fLength, 0.0f);
}

TMatrix44 TranslationMatrix(const TVector4& a_rvAt)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_rvAt.x, a_rvAt.y, a_rvAt.z, 1.0f));
	return oMatrix;
}

} // namespace

const APlomEntity::ForceFieldParams& APlomEntity::GetForceFieldParams(TUINT32 a_uiSurfaceFlags)
{
	return (a_uiSurfaceFlags & SURFACE_FORCEFIELDEDGE) ? FIELD_EDGE : FIELD_OTHER;
}

TINT APlomEntity::ChooseLiquidSurface(const TPhysicsContact* a_pHits, TINT a_iNumHits, TFLOAT a_fProbeY,
                                      TFLOAT a_fWindow, TFLOAT a_fMinDrop)
{
	const TFLOAT fTop = a_fProbeY - a_fWindow;
	const TFLOAT fBottom = a_fProbeY + a_fWindow;
	TINT iCandidate = -1;
	const TPhysicsObjectContainer* pPrevBody = TNULL;
	TBOOL bPrevUp = TFALSE;
	for (TINT i = 0; i < a_iNumHits; i++) {
		const TPhysicsContact& rHit = a_pHits[i];
		const TFLOAT fY = rHit.m_vPosition.y;
		const TBOOL bUp = TVector4::DotProduct3(rHit.m_vNormal, PLOM_ENTITY_LIQUIDS_UP) > 0.0f;
		const TBOOL bOtherBody = pPrevBody != rHit.m_pBody;
		if (!bUp) {
			if (i == 0 && fY > fBottom) break;
			if ((bPrevUp || bOtherBody) && fY < fTop) iCandidate = -1;
		} else if (!bPrevUp || bOtherBody) {
			if (fY > fBottom) break;
			if (iCandidate < 0 || a_pHits[iCandidate].m_vPosition.y < fY - a_fMinDrop) iCandidate = i;
		}
		pPrevBody = rHit.m_pBody;
		bPrevUp = bUp;
	}
	return iCandidate;
}

void APlomEntity::UpdateLiquid(const TVector4& a_rvProbe)
{
	m_oMotion.m_uiContactFlags &= ~(FLAG_HIT_WATER | FLAG_HIT_INK);
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;

	const TFLOAT fRadius = GetRadius();
	const TFLOAT fReach = fRadius + ((m_uiFlags & (BFLAG_INWATER | BFLAG_ININK)) ? LIQUID_KEEP_DEPTH : 0.0f);
	Varen::TPhysicsRay oRay;
	oRay.m_vStart = TVector4(a_rvProbe.x, a_rvProbe.y - LIQUID_RAY_HEIGHT, a_rvProbe.z, 1.0f);
	oRay.m_vEnd = TVector4(a_rvProbe.x, a_rvProbe.y + fReach, a_rvProbe.z, 1.0f);
	oRay.m_uiCollisionLayer = LAYER_LIQUID;

	TASSERT(m_pLiquidRayCastHelper != TNULL);
	if (m_pLiquidRayCastHelper != TNULL) {
		const TFLOAT fHalf = (LIQUID_RAY_HEIGHT + fReach) * 0.5f;
		const TVector4 vMid(a_rvProbe.x, a_rvProbe.y + (fReach - LIQUID_RAY_HEIGHT) * 0.5f, a_rvProbe.z, 1.0f);
		TPhysicsManager::UpdateQueryHelperAABB(m_pLiquidRayCastHelper, vMid, TVector4(fHalf, fHalf, fHalf, 0.0f));
		TASSERT(TPhysicsManager::GetCollisionTestFlags(m_pLiquidRayCastHelper) == LAYER_LIQUID);
	}

	TPhysicsContact aHits[MAX_LIQUID_HITS];
	const TINT iNumHits = pPhysics->CollideRay(oRay, aHits, MAX_LIQUID_HITS, UsableHelper(m_pLiquidRayCastHelper));
	const PlomEntityProperties* pLargest = GetSizeProperties(PLOM_SIZE_MAX);
	const TFLOAT fMinDrop = pLargest != TNULL ? 2.0f * pLargest->m_fRadius : 0.0f;
	const TINT iChosen = ChooseLiquidSurface(aHits, iNumHits, a_rvProbe.y, fReach + fRadius, fMinDrop);

	const TPhysicsObjectContainer* pLiquidBody = TNULL;
	if (iChosen >= 0 && std::fabs(TVector4::DotProduct3(aHits[iChosen].m_vNormal, PLOM_ENTITY_LIQUIDS_UP)) > s_fCos15) {
		const TPhysicsContact& rHit = aHits[iChosen];
		if (rHit.m_uiSurfaceFlags & SURFACE_WATER) m_oMotion.m_uiContactFlags |= FLAG_HIT_WATER;
		if (rHit.m_uiSurfaceFlags & SURFACE_INK) m_oMotion.m_uiContactFlags |= FLAG_HIT_INK;
		m_oMotion.m_vLiquidSurface = rHit.m_vPosition;
		m_oMotion.m_vLiquidNormal = TVector4(rHit.m_vNormal.x, rHit.m_vNormal.y, rHit.m_vNormal.z, 0.0f);
		pLiquidBody = rHit.m_pBody;
	}

	// Steep liquid sides the ray cannot see.
	TASSERT(m_pSoftCollisionQueryHelper != TNULL);
	TASSERT(m_pSoftCollisionQueryHelper == TNULL ||
	        TPhysicsManager::GetCollisionTestFlags(m_pSoftCollisionQueryHelper) == LIQUID_SIDE_TEST_FLAGS);
	const TVector4 vBody = GetBodyPosition();
	const Varen::TSphereData oSphere(fRadius + LIQUID_SIDE_SKIN);
	TPhysicsContact aSide[MAX_LIQUID_HITS];
	const TINT iNumSide = pPhysics->CollideShape(oSphere, TranslationMatrix(vBody), LIQUID_SIDE_TEST_FLAGS, aSide,
	                                             MAX_LIQUID_HITS, UsableHelper(m_pSoftCollisionQueryHelper));
	for (TINT i = 0; i < iNumSide; i++) {
		const TPhysicsContact& rHit = aSide[i];
		if ((TPhysicsManager::GetCollisionLayer(rHit.m_pBody) & LAYER_LIQUID) == 0) break;
		if ((rHit.m_uiSurfaceFlags & (SURFACE_WATER | SURFACE_INK)) == 0) continue;
		if (std::fabs(TVector4::DotProduct3(rHit.m_vNormal, PLOM_ENTITY_LIQUIDS_UP)) >= s_fCos15) continue;
		if (m_oMotion.m_uiContactFlags & (FLAG_HIT_WATER | FLAG_HIT_INK)) {
			const TBOOL bNearer = TVector4::DistanceSq(rHit.m_vPosition, a_rvProbe) <
			                      TVector4::DistanceSq(m_oMotion.m_vLiquidSurface, a_rvProbe);
			if (rHit.m_pBody != pLiquidBody || !bNearer) break;
		}
		m_oMotion.m_vLiquidSurface = rHit.m_vPosition;
		m_oMotion.m_vLiquidNormal = TVector4(rHit.m_vNormal.x, rHit.m_vNormal.y, rHit.m_vNormal.z, 0.0f);
		m_oMotion.m_uiContactFlags |= (rHit.m_uiSurfaceFlags & SURFACE_WATER) ? FLAG_HIT_WATER : FLAG_HIT_INK;
		break;
	}
}

TBOOL APlomEntity::CheckLiquidEntry()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	TBOOL bEntered = TFALSE;
	const TUINT32 uiHits = m_oMotion.m_uiContactFlags;
	if ((uiHits & FLAG_HIT_WATER) && !(m_uiFlags & BFLAG_INWATER)) {
		m_uiFlags |= BFLAG_INWATER;
		if (FacesUp(m_oMotion.m_vLiquidNormal)) {
			const TBOOL bSlam = (m_uiFlags & BFLAG_SLAMSPEED) || (m_eState == STATE_LEVEL_EXIT && rN.IsAnimLevelExit(this));
			rN.StartEffect(this, bSlam ? "Plom_WaterSplash_Slam" : "Plom_WaterSplash_med", m_oMotion.m_vLiquidSurface,
			               1.0f);
			const TINT iColour = CurrentColour();
			if (iColour >= 1 && iColour <= TINT(COLOUR_INK))
				rN.StartTintedEffect(this, "Plom_InkCloudUnderwater", iColour, m_oMotion.m_vLiquidSurface);
		}
		rN.PlaySplash(this);
		bEntered = TTRUE;
		if (rN.GetLevelTotalTime() - rN.GetLevelTimeLeft() > TUTORIAL_HELP_AFTER)
			rN.ShowTutorialHelp(this, TUTORIAL_HELP_WATER);
	}
	if (!(uiHits & FLAG_HIT_WATER)) m_uiFlags &= ~BFLAG_INWATER;

	if (!(uiHits & FLAG_HIT_INK)) {
		m_uiFlags &= ~BFLAG_ININK;
		return bEntered;
	}
	if (m_uiFlags & BFLAG_ININK) return bEntered;
	m_uiFlags |= BFLAG_ININK;
	if (FacesUp(m_oMotion.m_vLiquidNormal)) rN.StartEffect(this, "Plom_InkSplash_med", m_oMotion.m_vLiquidSurface, 1.0f);
	rN.PlaySplash(this);
	return TTRUE;
}

TFLOAT APlomEntity::BuoyancyAcceleration(TFLOAT a_fDepth, TFLOAT a_fRadius, TFLOAT a_fVelocityY, TFLOAT a_fTimeLeft)
{
	const TFLOAT fDrag = -(a_fVelocityY < 0.0f ? -1.0f : (a_fVelocityY > 0.0f ? 1.0f : 0.0f)) * a_fVelocityY *
	                     a_fVelocityY * LIQUID_DRAG;
	if (a_fDepth > a_fRadius) return BUOYANCY * -GRAVITY + std::fmin(fDrag, 0.0f);
	if (a_fDepth <= -a_fRadius) return 0.0f;
	const TFLOAT fBob = (std::sin(BOB_RATE * a_fTimeLeft) + 1.0f) * BOB_AMPLITUDE;
	return (fBob + (a_fRadius + a_fDepth) * BUOYANCY / a_fRadius) * -GRAVITY + fDrag;
}

void APlomEntity::UpdateBuoyancy()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pSize == TNULL) return;
	if (TVector4::DotProduct3(m_oMotion.m_vLiquidNormal, PLOM_ENTITY_LIQUIDS_UP) < s_fCos15 || (m_uiFlags & BFLAG_FLOATJUMP)) return;

	const TVector4 vBody = GetBodyPosition();
	const TFLOAT fDepth = vBody.y - m_oMotion.m_vLiquidSurface.y - SURFACE_OFFSET;
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	const TFLOAT fAcc = BuoyancyAcceleration(fDepth, pSize->m_fRadius, vVelocity.y, APlomNeighbours::Get().GetLevelTimeLeft());
	if (fAcc == 0.0f) return;
	pPhysics->ApplyForceAtPoint(m_pBody, vBody, TVector4(0.0f, fAcc * pSize->m_fMass, 0.0f, 0.0f));
}

void APlomEntity::UpdateSwimming(TFLOAT a_fDeltaTime)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pCommon == TNULL || pSize == TNULL || !(a_fDeltaTime > 0.0f)) return;

	TFLOAT fX;
	TFLOAT fY;
	GetStickInput(fX, fY);
	const TFLOAT fStickSq = fX * fX + fY * fY;
	const TFLOAT fK = ShapeStickInput(std::sqrt(fStickSq)) * pCommon->m_fSwimForce;
	TVector4 vForward;
	TVector4 vRight;
	GetControlAxes(vForward, vRight);
	const TVector4 vDesired(vRight.x * fX + vForward.x * fY, vRight.y * fX + vForward.y * fY,
	                        vRight.z * fX + vForward.z * fY, 0.0f);
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);

	TVector4 vFrictionDirection = vDesired;
	TFLOAT fFriction = pCommon->m_fGroundFriction;
	const TVector4& rvGround = m_oMotion.m_vGroundVelocity;
	if ((m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) && rvGround.MagnitudeSq() > 0.0f) {
		// Drift toward the moving ground's speed.
		const TFLOAT fScale = MOVING_GROUND_SWIM_CORRECTION / a_fDeltaTime;
		TVector4 vAcc((rvGround.x - vVelocity.x) * fScale, (rvGround.y - vVelocity.y) * fScale,
		              (rvGround.z - vVelocity.z) * fScale, 0.0f);
		pPhysics->ApplyForceAtPoint(m_pBody, GetBodyPosition(),
		                            TVector4(vAcc.x * pSize->m_fMass, vAcc.y * pSize->m_fMass, vAcc.z * pSize->m_fMass, 0.0f));
		vFrictionDirection = vAcc;
		if (vFrictionDirection.MagnitudeSq() > 0.0f) vFrictionDirection.Normalise();
		vFrictionDirection.w = 0.0f;
		fFriction = pCommon->m_fSwimDrag;
	}
	ApplyGroundFriction(a_fDeltaTime, fFriction, vFrictionDirection, pSize->m_fSwimSpeed * fK);

	if (fStickSq <= MIN_SWIM_STICK_SQ || TVector4::DotProduct3(vVelocity, vDesired) >= pSize->m_fSwimSpeed * fK) return;
	const TFLOAT fPush = fK * pSize->m_fRollImpulse;
	pPhysics->ApplyForce(m_pBody, TVector4((vForward.x * fY + vRight.x * fX) * fPush, (vForward.y * fY + vRight.y * fX) * fPush,
	                                       (vForward.z * fY + vRight.z * fX) * fPush, 0.0f));
}

TBOOL APlomEntity::JumpFromLiquid(TFLOAT /*a_fDeltaTime*/)
{
	if (m_uiFlags & BFLAG_FLOATJUMP) return TFALSE;
	if (!(m_uiButtons & JUMP_BUTTON) || (m_uiPrevButtons & JUMP_BUTTON)) return TFALSE;
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pCommon == TNULL || pSize == TNULL) return TFALSE;

	const TBOOL bInked = CurrentColour() == TINT(COLOUR_INK);
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	if (m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) vVelocity -= m_oMotion.m_vGroundVelocity;
	vVelocity.w = 0.0f;
	const TFLOAT fSpeed = vVelocity.Magnitude();
	if (fSpeed > 0.0f) vVelocity.Multiply(pCommon->m_fJumpCarryFactor * (bInked ? pCommon->m_fInkedPenalty : 1.0f));
	vVelocity.y = -(bInked ? pCommon->m_fInkedJumpSpeed : pCommon->m_fJumpSpeed);
	Varen::TPhysicsManager::SetLinearVelocity(m_pBody, vVelocity);

	m_vLaunchPosition = GetBodyPosition();
	m_vLaunchDirection = vVelocity;
	m_vLaunchDirection.Normalise();
	m_vLaunchDirection.w = 0.0f;
	m_fJumpGrace = FLOAT_JUMP_GRACE;
	m_uiFlags = (m_uiFlags & ~BFLAG_DESCENDING) | BFLAG_FLOATJUMP;
	APlomNeighbours& rN = APlomNeighbours::Get();
	rN.PlayJumpSound(this);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->StartAttack(0.0f);
	m_fStretchTime = pSize->m_fLaunchStretchTime;
	return TTRUE;
}

TVector4 APlomEntity::ClampNormalSpeed(const TVector4& a_rvVelocity, const TVector4& a_rvNormal, TFLOAT a_fMin,
                                       TFLOAT a_fMax)
{
	const TFLOAT fNormal = TVector4::DotProduct3(a_rvVelocity, a_rvNormal);
	const TFLOAT fClamped = std::fmin(std::fmax(fNormal, a_fMin), a_fMax);
	const TFLOAT fChange = fClamped - fNormal;
	return TVector4(a_rvVelocity.x + a_rvNormal.x * fChange, a_rvVelocity.y + a_rvNormal.y * fChange,
	                a_rvVelocity.z + a_rvNormal.z * fChange, a_rvVelocity.w);
}

void APlomEntity::UpdateForceFields()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pSize == TNULL) return;

	// A fast ball must not pass through a field within one step.
	TVector4 vBody = GetBodyPosition();
	if (TVector4::DistanceSq(vBody, m_vLastStepPosition) > FORCEFIELD_RADIUS * FORCEFIELD_RADIUS) {
		Varen::TPhysicsRay oRay;
		oRay.m_vStart = TVector4(m_vLastStepPosition.x, m_vLastStepPosition.y, m_vLastStepPosition.z, 1.0f);
		oRay.m_vEnd = vBody;
		oRay.m_uiCollisionLayer = LAYER_FORCEFIELD;
		TPhysicsContact oHit;
		if (pPhysics->CollideRay(oRay, oHit) && TVector4::DotProduct3(oRay.m_vEnd - oRay.m_vStart, oHit.m_vNormal) < 0.0f) {
			vBody = TVector4(oHit.m_vPosition.x + oHit.m_vNormal.x, oHit.m_vPosition.y + oHit.m_vNormal.y,
			                 oHit.m_vPosition.z + oHit.m_vNormal.z, 1.0f);
			SetBodyPosition(vBody);
		}
	}

	m_uiFlags &= ~BFLAG_INFORCEFIELD;
	TASSERT(m_pUnk424 != TNULL);
	const Varen::TSphereData oSphere(FORCEFIELD_RADIUS);
	TPhysicsContact aHits[MAX_FIELD_HITS];
	const TINT iNumHits = pPhysics->CollideShape(oSphere, TranslationMatrix(vBody), LAYER_FORCEFIELD, aHits,
	                                             MAX_FIELD_HITS, UsableHelper(m_pUnk424));
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	TVector4 vPush(0, 0, 0, 0);
	TINT iCount = 0;
	TBOOL abUsed[MAX_FIELD_HITS] = {};
	const TFLOAT fTimeLeft = APlomNeighbours::Get().GetLevelTimeLeft();

	for (TINT j = 0; j < iNumHits; j++) {
		const TPhysicsContact& rHit = aHits[j];
		const TVector4 vN(rHit.m_vNormal.x, rHit.m_vNormal.y, rHit.m_vNormal.z, 0.0f);
		TBOOL bSame = TFALSE;
		for (TINT i = 0; i < j; i++)
			if (abUsed[i] && TVector4::DotProduct3(vN, aHits[i].m_vNormal) > SAME_FIELD_NORMAL) bSame = TTRUE;
		if (bSame) continue;
		const TVector4 vFromHit = vBody - rHit.m_vPosition;
		if (TVector4::DotProduct3(vFromHit, vN) < 0.0f) continue;
		if ((rHit.m_uiSurfaceFlags & SURFACE_FORCEFIELDEDGE) && rHit.m_pBody != TNULL &&
		    rHit.m_pBody->m_uiShapeType == TPhysicsObjectContainer::SHAPE_MESH) {
			// The edge acts only over its own triangle.
			const TFLOAT fAbove = TVector4::DotProduct3(vBody - rHit.m_avTriangle[0], vN);
			const TVector4 vOnPlane(vBody.x - vN.x * fAbove, vBody.y - vN.y * fAbove, vBody.z - vN.z * fAbove, 1.0f);
			if (!Varen::TMath::IsPointInTriangle(rHit.m_avTriangle[0], rHit.m_avTriangle[1], rHit.m_avTriangle[2], vOnPlane))
				continue;
		}
		TFLOAT fDist;
		const TVector4 vAway = FieldPushDirection(vFromHit, vN, fDist);
		const ForceFieldParams& rParams = GetForceFieldParams(rHit.m_uiSurfaceFlags);
		const TFLOAT fReach = rParams.m_fReachFactor * FORCEFIELD_RADIUS;
		if (fDist > fReach) continue;
		const TFLOAT fK = (fReach - fDist) / fReach;
		const TFLOAT fTarget = std::sin(Varen::TMath::TWO_PI * fTimeLeft) * rParams.m_fWobble +
		                       (rParams.m_fRimSpeed + (rParams.m_fDepthSpeed - rParams.m_fRimSpeed) * fK);
		vVelocity = ClampNormalSpeed(vVelocity, vN, fTarget, pSize->m_fMaxSpeed);
		vPush += TVector4(vAway.x * fK * rParams.m_fPushScale, 0.0f, vAway.z * fK * rParams.m_fPushScale, 0.0f);
		iCount++;
		abUsed[j] = TTRUE;
	}

	Varen::TPhysicsManager::SetLinearVelocity(m_pBody, vVelocity);
	if (iCount == 0) return;
	TFLOAT fScale = (std::sin(1.5f * Varen::TMath::TWO_PI * fTimeLeft) * 0.5f + 1.0f) / TFLOAT(iCount) * pSize->m_fMass;
	if (m_eState == STATE_FLOAT) fScale *= 2.0f;
	vPush.Multiply(fScale);
	pPhysics->ApplyForce(m_pBody, vPush);
	m_uiFlags |= BFLAG_INFORCEFIELD;
}
