/*
 * Works out where a character's box ends up without changing the entity: the caller has to apply
 * the position returned. Move sweeps once with the entity's own mask and step height, and a free
 * path takes the whole displacement. Otherwise Slide starts over, from a raised point if the
 * obstacle can be stepped onto, and repeats sweeping, backing off the surface and redirecting what
 * is left of the motion. The functors filter the hits of these sweeps, and both stages note what
 * they touch in the same contact list.
 */
#include "game/Entities/AMoveHelper.h"

#include "engine/Math/TMath.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

namespace TMath = Varen::TMath;
using Varen::TPhysicsPhantomContainer;
using Varen::TVector4;

namespace {

// A character touching ground nearer than this may step.
constexpr TFLOAT STEP_GROUND_DISTANCE = 0.03f;
// Guards the division by the length that gives the sweep its direction.
constexpr TFLOAT MIN_SLIDE_LENGTH = 1.1920929e-7f;
// A wall whose top lies this little above the feet still passes under them.
constexpr TFLOAT EDGE_TOLERANCE = 0.01f;

TVector4 MoveHelperScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

TVector4 RaisedBy(const TVector4& a_rvPoint, TFLOAT a_fHalfHeight)
{
	// y grows downwards, so this shifts the point down by the half-height.
	return TVector4(a_rvPoint.x, a_rvPoint.y + a_fHalfHeight, a_rvPoint.z, a_rvPoint.w);
}

TFLOAT StepHeightOf(ABaseEntity* a_pEntity)
{
	APathfindingComponent* pPathfinding = a_pEntity->GetPathfindingComponent();
	AGndMotorComponent* pMotor = pPathfinding != TNULL ? pPathfinding->GetMotor() : TNULL;
	// In the air or without a motor the step height is 0, so a jumping character gets no step.
	return pMotor != TNULL && pMotor->IsOnGround(STEP_GROUND_DISTANCE) ? a_pEntity->GetProbeHeight() : 0.0f;
}

TUINT32 MoveMaskOf(ABaseEntity* a_pEntity)
{
	TUINT32 uiMask = AMoveHelper::MOVE_MASK;
	APathfindingComponent* pPathfinding = a_pEntity->GetPathfindingComponent();
	if (pPathfinding == TNULL) return uiMask;
	const TUINT32 uiFlags = pPathfinding->GetFlags();
	// The flags combine: 0x87 becomes 0x83 when narrowed, and 0x02 once the static bits go too.
	// The layer 4 flag then changes nothing, as 0x83 already lacks 0x4.
	if (uiFlags & APathfindingComponent::FLAG_MoveMaskNarrow) uiMask = 0x83;
	if (uiFlags & APathfindingComponent::FLAG_MoveSkipsLayer4) uiMask &= ~0x4u;
	if (uiFlags & APathfindingComponent::FLAG_MoveSkipsStatic) uiMask &= ~0x81u;
	return uiMask;
}

ACollisionObject* SweepBox(ABaseEntity* a_pEntity, const TVector4& a_rvFrom, const TVector4& a_rvDirection,
                           TFLOAT& a_rfDistance, TVector4& a_rvNormal, TFLOAT a_fStepHeight, TFLOAT& a_rfStep,
                           ACollisionFunctor* a_pFunctor, TUINT32 a_uiMask, TPhysicsPhantomContainer* a_pHelper)
{
	ACollisionManager2* pCollision = ACollisionManager2::GetSingleton();
	TASSERT(pCollision != TNULL);
	if (pCollision == TNULL) return TNULL;
	return pCollision->SweptBoxTest(a_rvFrom, a_pEntity->GetBoundingExtents(), a_rvDirection, a_rfDistance, a_rvNormal,
	                                a_fStepHeight, a_rfStep, a_pEntity->GetCollisionObject(), a_pFunctor, a_uiMask,
	                                a_pHelper);
}

} // namespace

TBOOL AMoveHelper::MoveHelperFunctor::OnTouch(ACollisionObject* a_pObject)
{
	// No normal is known here, so zero is noted. AddContact keeps the first entry of an object, so
	// a later hit in Slide does not replace it.
	AddContact(m_pContacts, a_pObject, TVector4(0, 0, 0, 0));
	return TFALSE;
}

TBOOL AMoveHelper::SlideCollisionFunctor::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	if (a_pTriangle == TNULL) return TFALSE;
	if (a_rvNormal.y <= GROUND_NORMAL_Y) {
		// With y downwards the largest y is the lowest corner. At a limit of 10, corners at 9.2,
		// 9.5 and 9.8 give true; with one corner at 10.1 the answer is false.
		const TFLOAT fLowest = TMath::Max(a_pTriangle[0].y, TMath::Max(a_pTriangle[1].y, a_pTriangle[2].y));
		return m_fHeightLimit > fLowest;
	}
	// A wall whose top is level with the feet or under them (the side of the kerb being left) is
	// only touched at its edge by the box's bottom passing over it.
	const TFLOAT fHighest = TMath::Min(a_pTriangle[0].y, TMath::Min(a_pTriangle[1].y, a_pTriangle[2].y));
	// At a limit of 10, a wall top at 9.995 gives true, and one at 9.9, which stands above the
	// feet, gives false.
	return a_rvNormal.y < -GROUND_NORMAL_Y && fHighest >= m_fHeightLimit - EDGE_TOLERANCE;
}

void AMoveHelper::AddContact(ContactList* a_pContacts, ACollisionObject* a_pObject, const TVector4& a_rvNormal)
{
	if (a_pContacts == TNULL || a_pContacts->Size() >= MAX_CONTACTS) return;
	for (TINT i = 0; i < a_pContacts->Size(); i++)
		if ((*a_pContacts)[i].m_pObject == a_pObject) return;
	a_pContacts->PushBack({a_pObject, a_rvNormal});
}

TVector4 AMoveHelper::Move(ABaseEntity* a_pEntity, const TVector4& a_rvDisplacement, ContactList* a_pContacts,
                           TBOOL a_bPlane, const TVector4& a_rvPlaneNormal, ACollisionObject* a_pIgnore,
                           TBOOL a_bNoCollision, TPhysicsPhantomContainer* a_pHelper, TVector4& a_rvNewPosition)
{
	TVector4 vFoot = a_pEntity->GetFootPosition();
	const TVector4 vTarget = vFoot + a_rvDisplacement;
	TVector4 vDirection = a_rvDisplacement;
	const TFLOAT fLength = vDirection.NormaliseMag();
	const TFLOAT fHalfHeight = a_pEntity->GetBoundingExtents().y;
	if (fLength <= 0.0f) {
		a_rvNewPosition = RaisedBy(vFoot, fHalfHeight);
		return a_rvDisplacement;
	}
	const TFLOAT fStepHeight = StepHeightOf(a_pEntity);
	if (a_bNoCollision) {
		a_rvNewPosition = RaisedBy(vTarget, fHalfHeight);
		return a_rvDisplacement;
	}
	const TUINT32 uiMask = MoveMaskOf(a_pEntity);
	if (a_pHelper != TNULL) ACollisionPhysics::Get().SetCollisionTestFlags(a_pHelper, uiMask);

	MoveHelperFunctor oFunctor(a_pContacts, a_pIgnore);
	TFLOAT fDistance = fLength;
	TVector4 vNormal;
	TFLOAT fStep;
	if (SweepBox(a_pEntity, vFoot, vDirection, fDistance, vNormal, fStepHeight, fStep, &oFunctor, uiMask, a_pHelper) == TNULL) {
		a_rvNewPosition = RaisedBy(vTarget, fHalfHeight);
		return a_rvDisplacement;
	}
	// Running into something low enough, start again from above it.
	if (fStep >= 0.0f && vNormal.y > GROUND_NORMAL_Y && vNormal.DotProduct3(vDirection) < HEAD_ON_DOT)
		vFoot.y -= fStep + STEP_CLEARANCE;
	TVector4 vDisplacement = a_rvDisplacement;
	TVector4 vPosition;
	// The slide gets the whole displacement again and starts from vFoot, not from where the first
	// sweep stopped. A step of 0.3 puts that start 0.395 higher.
	Slide(a_pEntity, vFoot, vDisplacement, vPosition, a_pContacts, a_bPlane, a_rvPlaneNormal, a_pIgnore, a_pHelper);
	a_rvNewPosition = RaisedBy(vPosition, fHalfHeight);
	return vDisplacement;
}

TBOOL AMoveHelper::Slide(ABaseEntity* a_pEntity, const TVector4& a_rvStart, TVector4& a_rvDisplacement, TVector4& a_rvPosition,
                         ContactList* a_pContacts, TBOOL a_bPlane, const TVector4& a_rvPlaneNormal,
                         ACollisionObject* a_pIgnore, TPhysicsPhantomContainer* a_pHelper)
{
	SlideCollisionFunctor oFunctor(a_pContacts, a_pIgnore);
	const TFLOAT fFriction = g_oCollisionFriction.GetFloat();
	const TFLOAT fBump = g_oCollisionBump.GetFloat();
	const TFLOAT fOffset = g_oCollisionOffset.GetFloat();
	TVector4 p = a_rvStart;
	TVector4 r = a_rvDisplacement;
	TBOOL bVertical = TFALSE;
	for (TINT iPass = 0; iPass < MAX_SLIDE_PASSES; iPass++) {
		// The plane normal must have unit length: with (0, -1, 0), a motion of (1, 2, 0) becomes
		// (1, 0, 0). It is repeated each pass because a hit can turn the motion out of the plane.
		if (a_bPlane) r -= MoveHelperScaled(a_rvPlaneNormal, a_rvPlaneNormal.DotProduct3(r));
		const TFLOAT fLength = r.Magnitude();
		oFunctor.SetHeightLimit(p.y + a_pEntity->GetBoundingExtents().y);
		if (fLength <= MIN_SLIDE_LENGTH) break;
		const TVector4 vDirection = MoveHelperScaled(r, 1.0f / fLength);
		if (a_pHelper != TNULL) ACollisionPhysics::Get().SetPhantomFilterInfo(a_pHelper, SLIDE_HELPER_FILTER);

		TFLOAT t = fLength;
		TVector4 n;
		TFLOAT fStep;
		ACollisionObject* pObject = SweepBox(a_pEntity, p, vDirection, t, n, 0.0f, fStep, &oFunctor, MOVE_MASK, a_pHelper);
		p += MoveHelperScaled(vDirection, t);
		if (pObject == TNULL) break;
		AddContact(a_pContacts, pObject, n);

		TVector4 vWeights(1, 1, 1, 0);
		if (n.y <= GROUND_NORMAL_Y || n.y >= -GROUND_NORMAL_Y) {
			bVertical = TTRUE;
		}
		else {
			// On a wall, level or upward motion (y at or below 0) gets a level normal, so a
			// slanted wall does not deflect it up or down. |n.y| is below 0.643 here, so a
			// horizontal part is left to normalise.
			if (a_rvDisplacement.y <= 0.0f || r.y <= 0.0f) {
				n.y = 0.0f;
				n.Normalise();
			}
			vWeights.y = 0.0f;
		}
		// Backs off the surface so that the next sweep does not start in contact with it; at a
		// wall only sideways.
		p += MoveHelperScaled(TVector4(n.x * vWeights.x, n.y * vWeights.y, n.z * vWeights.z, 0), fOffset);

		TVector4 vReflected = vDirection - MoveHelperScaled(n, 2.0f * n.DotProduct3(vDirection));
		vReflected.Normalise();
		const TFLOAT fRest = fLength - t;
		// Splits the rest of the motion at the surface. Direction (0.6, 0, 0.8) against normal (0,
		// 0, -1) reflects to (0.6, 0, -0.8); with 3 units left, vAway is (0, 0, -2.4) and vAlong
		// (1.8, 0, 0). Friction scales the second and bump the first.
		const TVector4 vAway = MoveHelperScaled(n, vReflected.DotProduct3(n) * fRest);
		const TVector4 vAlong = MoveHelperScaled(vReflected, fRest) - vAway;
		r = MoveHelperScaled(vAlong, fFriction) + MoveHelperScaled(vAway, fBump);
	}
	// Measured from a_rvStart, so the lift of a step shows in a_rvPosition but not in the
	// displacement. y stays as requested unless ground or ceiling was hit.
	a_rvDisplacement.x = p.x - a_rvStart.x;
	a_rvDisplacement.z = p.z - a_rvStart.z;
	if (bVertical) a_rvDisplacement.y = p.y - a_rvStart.y;
	a_rvPosition = p;
	return TTRUE;
}
