/*
 * Answers sweep, overlap and ray queries against the physics world and works out how high a mover
 * must step over what it met. A query gathers up to MAX_HITS contacts through ACollisionPhysics,
 * maps a contact's body to its game object, and takes the first one that neither the ignored
 * object nor the functor rules out. In the sweeps and rays a_rfDistance brings the query length in
 * and takes the hit distance out, and keeps its value without a hit. The y axis points down, so a
 * shape's feet lie at its largest y and an obstacle's top at its smallest.
 */
#include "game/Collision/ACollisionManager2.h"

#include <utility>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Terrain2/TerrainTypes.h"

namespace TMath = Varen::TMath;
using Varen::TBoxData;
using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TPhysicsPhantomContainer;
using Varen::TPhysicsRay;
using Varen::TSphereData;
using Varen::TVector4;

namespace {

TBOOL IsMesh(const TPhysicsObjectContainer* a_pBody)
{
	return a_pBody != TNULL && a_pBody->m_uiShapeType == TPhysicsObjectContainer::SHAPE_MESH;
}

// The hit triangle's corners for a mesh or height-field hit, else null.
const TVector4* TriangleOf(const TPhysicsContact& a_rHit)
{
	const TBOOL bField = a_rHit.m_pBody != TNULL && a_rHit.m_pBody->m_uiShapeType == TPhysicsObjectContainer::SHAPE_HEIGHTFIELD;
	// The conditional binds more weakly than ||, so mesh and height-field hits both give their
	// corners; functor hooks must expect TNULL for other shapes.
	return IsMesh(a_rHit.m_pBody) || bField ? a_rHit.m_avTriangle : TNULL;
}

// The triangle's highest point: its smallest y.
TFLOAT TopOf(const TVector4& a_rV0, const TVector4& a_rV1, const TVector4& a_rV2)
{
	return TMath::Min(a_rV0.y, TMath::Min(a_rV1.y, a_rV2.y));
}

// The step over an obstacle whose top lies a_fRise above the feet.
TFLOAT MeshStep(TFLOAT a_fRise, TFLOAT a_fStepHeight)
{
	// With a step height of 0.5, a rise of 0.3 gives 0.3 and a rise of -0.2 gives 0, while 0.5 and
	// -0.5 both give STEP_TOO_HIGH because the bounds are exclusive.
	if (a_fStepHeight <= 0.0f) return ACollisionManager2::STEP_TOO_HIGH;
	if (a_fRise <= 0.0f && a_fRise > -a_fStepHeight) return 0.0f;
	if (a_fRise > 0.0f && a_fStepHeight > a_fRise) return a_fRise;
	return ACollisionManager2::STEP_TOO_HIGH;
}

// A helper outside the simulation stands for none: the query asks the whole world.
TPhysicsPhantomContainer* HelperInSimulation(TPhysicsPhantomContainer* a_pHelper)
{
	return TPhysicsManager::IsQueryHelperInSimulation(a_pHelper) ? a_pHelper : TNULL;
}

// Hits whose fractions differ by no more than this reach their obstacles together.
constexpr TFLOAT TIED_FRACTION = 1e-5f;

// A mesh triangle whose face the sweep does not move against is only met at an edge.
TBOOL Grazes(const TPhysicsContact& a_rHit, const TVector4& a_rvDirection)
{
	// A face parallel to the sweep gives a product of 0 and counts as grazed. Height-field
	// triangles never count, since only SHAPE_MESH passes.
	return IsMesh(a_rHit.m_pBody) && TVector4::DotProduct3(a_rHit.m_vSurfaceNormal, a_rvDirection) >= 0.0f;
}

// Among hits reached together (a box meets a ledge's face and the edge of its top at once), the
// faces the sweep runs into come before the triangles it only grazes, so that the hit answered
// carries the face's normal. Otherwise the order, nearest first, stays.
void FacesBeforeGrazedEdges(TPhysicsContact* a_pHits, TINT a_iHits, const TVector4& a_rvDirection)
{
	// An insertion pass: each hit moves towards the front one place at a time until a break
	// condition holds, so hits that have no reason to move keep their order.
	for (TINT i = 1; i < a_iHits; i++) {
		for (TINT j = i; j > 0; j--) {
			TPhysicsContact& rEarlier = a_pHits[j - 1];
			TPhysicsContact& rLater = a_pHits[j];
			// The moving hit keeps its own fraction and is measured against each hit it would
			// pass: a face at 0.500005 moves ahead of an edge at 0.5, one at 0.6 stays behind.
			if (rLater.m_fFraction - rEarlier.m_fFraction > TIED_FRACTION) break;
			if (!Grazes(rEarlier, a_rvDirection) || Grazes(rLater, a_rvDirection)) break;
			std::swap(rEarlier, rLater);
		}
	}
}

TMatrix44 PlacedAt(const TVector4& a_rvPosition)
{
	// The placement has no rotation, so boxes swept or tested through it are aligned to the world
	// axes.
	TMatrix44 mPlacement = TMatrix44::IDENTITY;
	mPlacement.SetTranslation(a_rvPosition);
	return mPlacement;
}

TVector4 EndOf(const TVector4& a_rvStart, const TVector4& a_rvDirection, TFLOAT a_fDistance)
{
	// The distance counts in lengths of a_rvDirection, so it is in world units only when the
	// direction has unit length. The w of 1 makes the result a point whatever w the direction
	// carries.
	return TVector4(a_rvStart.x + a_rvDirection.x * a_fDistance, a_rvStart.y + a_rvDirection.y * a_fDistance,
	                a_rvStart.z + a_rvDirection.z * a_fDistance, 1.0f);
}

// Tells RejectedByBoth which functor method judges the normal. The methods are separate, so a
// functor can apply different rules to sphere sweeps, sphere overlaps and the remaining queries.
enum NormalHook
{
	HOOK_Swept,
	HOOK_Overlap,
	HOOK_Normal,
};

// Whether the functor rejects a hit by its owner or by its face normal; both hooks are asked.
TBOOL RejectedByBoth(ACollisionFunctor* a_pFunctor, ACollisionObject* a_pObject, const TVector4& a_rvNormal, NormalHook a_eHook)
{
	// The answer is stored instead of returned at once, so the normal hook still runs for a hit
	// whose owner is already rejected; a functor that keeps state sees both calls.
	const TBOOL bObject = a_pFunctor->IgnoreObject(a_pObject);
	TBOOL bNormal;
	switch (a_eHook) {
	case HOOK_Swept: bNormal = a_pFunctor->RejectSphereSweepHit(a_rvNormal); break;
	case HOOK_Overlap: bNormal = a_pFunctor->RejectSphereOverlapHit(a_rvNormal); break;
	default: bNormal = a_pFunctor->RejectHit(a_rvNormal); break;
	}
	return bObject || bNormal;
}

// The first hit (they come nearest first) whose owner is not a_pIgnore and that the functor
// accepts by owner and normal; TNULL when there is none.
const TPhysicsContact* FirstAccepted(const TPhysicsContact* a_pHits, TINT a_iHits, ACollisionObject* a_pIgnore,
                                     ACollisionFunctor* a_pFunctor, NormalHook a_eHook, ACollisionObject*& a_rpOutObject)
{
	for (TINT i = 0; i < a_iHits; i++) {
		const TPhysicsContact& rHit = a_pHits[i];
		ACollisionObject* pObject = ACollisionManager2::GetObjectFromBody(rHit.m_pBody);
		// With a null a_pIgnore this also skips bodies that have no collision object, because both
		// sides are then TNULL.
		TBOOL bSkip = pObject == a_pIgnore;
		// The |= does not short-circuit, so the functor is asked even about hits on the ignored
		// object.
		if (a_pFunctor != TNULL) bSkip |= RejectedByBoth(a_pFunctor, pObject, rHit.m_vSurfaceNormal, a_eHook);
		if (bSkip) continue;
		// This can be TNULL for an accepted hit when a_pIgnore is not null, so the returned
		// contact, not the object, tells whether something was hit.
		a_rpOutObject = pObject;
		return &rHit;
	}
	a_rpOutObject = TNULL;
	return TNULL;
}

} // namespace

// Unlike the queries that use FirstAccepted, this one runs its own loop, because the functor also
// gets the triangle and is told of the hit that was taken. Without an accepted hit only
// a_rfOutStep is written.
ACollisionObject* ACollisionManager2::SweptBoxTest(const TVector4& a_rcPosition, const TVector4& a_rvHalfExtents,
                                                   const TVector4& a_rvDirection, TFLOAT& a_rfDistance,
                                                   TVector4& a_rvOutNormal, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep,
                                                   ACollisionObject* a_pIgnore, ACollisionFunctor* a_pFunctor,
                                                   TUINT32 a_uiLayer, TPhysicsPhantomContainer* a_pHelper)
{
	// Set before anything else, so that a miss, or a box obstacle met with stepping switched off,
	// reports STEP_NONE.
	a_rfOutStep = STEP_NONE;
	TASSERT(a_rcPosition.w == 1.0f);
	TBoxData oBox;
	oBox.m_vHalfExtents = a_rvHalfExtents;
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().SweepShape(oBox, PlacedAt(a_rcPosition), EndOf(a_rcPosition, a_rvDirection, a_rfDistance),
	                                                 a_uiLayer, aHits, MAX_HITS, HelperInSimulation(a_pHelper));
	// Must come before the loop, which takes the first acceptable hit and its normal; an edge
	// reached at the same moment could otherwise hide the face.
	FacesBeforeGrazedEdges(aHits, iHits, a_rvDirection);
	for (TINT i = 0; i < iHits; i++) {
		const TPhysicsContact& rHit = aHits[i];
		ACollisionObject* pObject = GetObjectFromBody(rHit.m_pBody);
		TBOOL bRejected = a_pFunctor != TNULL && a_pFunctor->IgnoreObject(pObject);
		if (pObject == a_pIgnore || bRejected) continue;
		// The fraction runs over the whole sweep: 0.25 of a length of 8 gives 2. a_rfDistance
		// still holds that length here and is overwritten only once a hit is taken.
		const TFLOAT fDistance = rHit.m_fFraction * a_rfDistance;
		if (a_pFunctor != TNULL) {
			const TVector4* pTriangle = TriangleOf(rHit);
			// A true answer passes over the hit and the loop goes on to the next one; false takes
			// it.
			if (a_pFunctor->AcceptSweepHit(rHit.m_vSurfaceNormal, pTriangle)) continue;
			a_pFunctor->OnHitAccepted(pTriangle, fDistance);
		}
		a_rvOutNormal = rHit.m_vSurfaceNormal;
		// The clamp keeps a negative fraction from giving the caller a backward move;
		// OnHitAccepted has received the unclamped value.
		a_rfDistance = TMath::Max(fDistance, 0.0f);
		ComputeBoxStep(rHit, a_rcPosition, a_rvHalfExtents, a_fStepHeight, a_rfOutStep);
		TASSERT(pObject == TNULL || a_rfOutStep >= -1.0f || a_fStepHeight <= 0.0f);
		return pObject;
	}
	return TNULL;
}

// a_rfOutStep is written only for a mesh hit with a positive step height, so a caller that reads
// it must set it beforehand.
ACollisionObject* ACollisionManager2::SweptSphereTest(const TVector4& a_rcPosition, TFLOAT a_fRadius,
                                                      const TVector4& a_rvDirection, TFLOAT& a_rfDistance,
                                                      TVector4& a_rvOutNormal, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep,
                                                      ACollisionObject* a_pIgnore, ACollisionFunctor* a_pFunctor,
                                                      TUINT32 a_uiLayer)
{
	TASSERT(a_rcPosition.w == 1.0f);
	TSphereData oSphere(a_fRadius);
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().SweepShape(oSphere, PlacedAt(a_rcPosition), EndOf(a_rcPosition, a_rvDirection, a_rfDistance),
	                                                 a_uiLayer, aHits, MAX_HITS, TNULL);
	ACollisionObject* pObject;
	const TPhysicsContact* pHit = FirstAccepted(aHits, iHits, a_pIgnore, a_pFunctor, HOOK_Swept, pObject);
	if (pHit == TNULL) return TNULL;
	// The contact normal is handed out here, although FirstAccepted showed the functor the surface
	// normal.
	a_rvOutNormal = pHit->m_vNormal;
	ComputeSphereStep(*pHit, a_rcPosition, a_fRadius, a_fStepHeight, a_rfOutStep);
	a_rfDistance = TMath::Max(pHit->m_fFraction * a_rfDistance, 0.0f);
	return pObject;
}

ACollisionObject* ACollisionManager2::BoxOverlapTest(const TVector4& a_rvPosition, const TVector4& a_rvHalfExtents,
                                                     TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore,
                                                     ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer)
{
	TBoxData oBox;
	oBox.m_vHalfExtents = a_rvHalfExtents;
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().CollideShape(oBox, PlacedAt(a_rvPosition), a_uiLayer, aHits, MAX_HITS, TNULL);
	ACollisionObject* pObject;
	const TPhysicsContact* pHit = FirstAccepted(aHits, iHits, a_pIgnore, a_pFunctor, HOOK_Normal, pObject);
	if (pHit != TNULL) a_rvOutNormal = pHit->m_vSurfaceNormal;
	// FirstAccepted sets this to TNULL when it finds nothing, and a_rvOutNormal then keeps its old
	// value.
	return pObject;
}

void ACollisionManager2::SphereOverlapTest(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT& a_rfOutDistance,
                                           TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore,
                                           ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer)
{
	const TVector4 vPosition(a_fX, a_fY, a_fZ, 1.0f);
	TSphereData oSphere;
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().CollideShape(oSphere, PlacedAt(vPosition), a_uiLayer, aHits, MAX_HITS, TNULL);
	ACollisionObject* pObject;
	const TPhysicsContact* pHit = FirstAccepted(aHits, iHits, a_pIgnore, a_pFunctor, HOOK_Overlap, pObject);
	// There is no return value, so a caller notices a miss only by the outputs keeping what it put
	// there.
	if (pHit == TNULL) return;
	// Measured from the query centre to the contact position, not as a penetration depth.
	a_rfOutDistance = TVector4::Distance(vPosition, pHit->m_vPosition);
	a_rvOutNormal = pHit->m_vNormal;
}

ACollisionObject* ACollisionManager2::RayTest(const TVector4& a_rvStart, const TVector4& a_rvDirection, TFLOAT& a_rfDistance,
                                              TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore,
                                              ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer,
                                              TPhysicsPhantomContainer* a_pHelper)
{
	if (a_rfDistance <= 0.0f) return TNULL;
	const TPhysicsRay oRay = {a_rvStart, EndOf(a_rvStart, a_rvDirection, a_rfDistance), a_uiLayer};
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().CollideRay(oRay, aHits, MAX_HITS, HelperInSimulation(a_pHelper));
	for (TINT i = 0; i < iHits; i++) {
		const TPhysicsContact& rHit = aHits[i];
		ACollisionObject* pObject = GetObjectFromBody(rHit.m_pBody);
		if (pObject == a_pIgnore) continue;
		const TFLOAT fDistance = rHit.m_fFraction * a_rfDistance;
		if (a_pFunctor != TNULL) {
			// Hits on the ignored object have already been skipped, so here the functor hears only
			// of other owners, unlike in FirstAccepted.
			if (a_pFunctor->IgnoreObject(pObject)) continue;
			const TVector4* pTriangle = TriangleOf(rHit);
			if (a_pFunctor->AcceptSweepHit(rHit.m_vSurfaceNormal, pTriangle)) continue;
			a_pFunctor->OnHitAccepted(pTriangle, fDistance);
		}
		a_rfDistance = fDistance;
		// A mesh triangle with a material gives its face normal here (the physics manager's ray).
		a_rvOutNormal = rHit.m_vNormal;
		return pObject;
	}
	return TNULL;
}

ACollisionObject* ACollisionManager2::RaySurfaceTest(const TVector4& a_rvStart, const TVector4& a_rvDirection,
                                                     TFLOAT& a_rfDistance, ACollisionObject* a_pIgnore,
                                                     ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer,
                                                     TUINT32* a_puiOutSurface)
{
	if (a_rfDistance <= 0.0f) return TNULL;
	const TPhysicsRay oRay = {a_rvStart, EndOf(a_rvStart, a_rvDirection, a_rfDistance), a_uiLayer};
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().CollideRay(oRay, aHits, MAX_HITS, TNULL);
	ACollisionObject* pObject;
	const TPhysicsContact* pHit = FirstAccepted(aHits, iHits, a_pIgnore, a_pFunctor, HOOK_Normal, pObject);
	if (pHit == TNULL) return TNULL;
	a_rfDistance = pHit->m_fFraction * a_rfDistance;
	// The surface output is optional, and like the distance it is written only for an accepted
	// hit.
	if (a_puiOutSurface != TNULL) *a_puiOutSurface = pHit->m_uiSurfaceFlags;
	return pObject;
}

void ACollisionManager2::ProbeDown(const TFLOAT& a_rfLength, ACollisionObject* a_pIgnore, const TVector4& a_rvStart,
                                   TVector4& a_rvOutPoint, TVector4& a_rvOutNormal)
{
	if (a_rfLength <= 0.0f) return;
	// Down is +y. The mask is fixed, so callers cannot choose which layers the probe meets.
	const TPhysicsRay oRay = {a_rvStart, EndOf(a_rvStart, TVector4(0, 1, 0, 0), a_rfLength), ACollisionCommon::MASK_GroundProbe};
	TPhysicsContact aHits[MAX_HITS];
	TINT iHits = ACollisionPhysics::Get().CollideRay(oRay, aHits, MAX_HITS, TNULL);
	for (TINT i = 0; i < iHits; i++) {
		// The ignored object is the only filter here; the nearest remaining hit fills both
		// outputs, and without one they stay untouched.
		if (GetObjectFromBody(aHits[i].m_pBody) == a_pIgnore) continue;
		a_rvOutPoint = aHits[i].m_vPosition;
		a_rvOutNormal = aHits[i].m_vNormal;
		return;
	}
}

// Relies on each body's user data being null or pointing at an ACollisionOwner. The kind alone
// decides how the untyped owner pointer is cast, so a record whose kind and owner disagree gives
// undefined behaviour.
ACollisionObject* ACollisionManager2::GetObjectFromBody(const TPhysicsObjectContainer* a_pBody)
{
	if (a_pBody == TNULL || a_pBody->m_pUserData == TNULL) return TNULL;
	const ACollisionOwner& rOwner = *static_cast<const ACollisionOwner*>(a_pBody->m_pUserData);
	if (rOwner.m_pOwner == TNULL) return TNULL;
	switch (rOwner.m_eKind) {
	case ACollisionOwnerKind::Hero:
	case ACollisionOwnerKind::Entity: return static_cast<ABaseEntity*>(rOwner.m_pOwner)->GetCollisionObject();
	case ACollisionOwnerKind::TerrainInstance:
		return static_cast<ACollisionObject*>(static_cast<TerrainTypes::Instance*>(rOwner.m_pOwner)->collisionObject.Get());
	case ACollisionOwnerKind::TerrainCell:
		return static_cast<ACollisionObject*>(static_cast<TerrainTypes::CellStreamData*>(rOwner.m_pOwner)->collisionObject.Get());
	}
	return TNULL;
}

// Meshes are measured from the hit triangle and boxes from their transform and extents; other
// shapes, or no body, count as too high to step over.
void ACollisionManager2::ComputeBoxStep(const TPhysicsContact& a_rHit, const TVector4& a_rcPosition,
                                        const TVector4& a_rvHalfExtents, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep)
{
	const TPhysicsObjectContainer* pBody = a_rHit.m_pBody;
	if (pBody == TNULL) {
		a_rfOutStep = STEP_TOO_HIGH;
		return;
	}
	if (IsMesh(pBody)) {
		if (a_fStepHeight <= 0.0f) {
			a_rfOutStep = STEP_TOO_HIGH;
			return;
		}
		const TVector4* v = a_rHit.m_avTriangle;
		// The feet are the centre's y plus the half height. A centre at 10 with half height 1 puts
		// them at 11, so a triangle top at 10.7 is a rise of 0.3.
		a_rfOutStep = MeshStep(a_rcPosition.y + a_rvHalfExtents.y - TopOf(v[0], v[1], v[2]), a_fStepHeight);
		return;
	}
	if (pBody->m_uiShapeType != TPhysicsObjectContainer::SHAPE_BOX) {
		a_rfOutStep = STEP_TOO_HIGH;
		return;
	}
	if (a_fStepHeight <= 0.0f) return;
	// Kept as the characters' tuning has it: the obstacle box's own extent, taken along the
	// axis its matrix favours, enters on both sides, and the mover's extents do not.
	const TMatrix44& M = *pBody->m_pTransform;
	const TVector4& e = static_cast<const Varen::TBoxData*>(pBody->m_pShapeData)->m_vHalfExtents;
	// Sums the matrix's basis vectors weighted by the extents, which gives the offset of one box
	// corner; the fourth term adds nothing when the extents' w is 0.
	TVector4 v;
	v.Multiply4(M.AsBasisVector4(0), e.x);
	TVector4 vTerm;
	v.Add4(vTerm.Multiply4(M.AsBasisVector4(1), e.y));
	v.Add4(vTerm.Multiply4(M.AsBasisVector4(2), e.z));
	v.Add4(vTerm.Multiply4(M.AsBasisVector4(3), e.w));
	const TFLOAT f00 = TMath::Abs(M.AsBasisVector4(0).x);
	const TFLOAT f11 = TMath::Abs(M.AsBasisVector4(1).y);
	const TFLOAT f22 = TMath::Abs(M.AsBasisVector4(2).z);
	TFLOAT h;
	// Picks the component whose diagonal entry is largest in magnitude. On ties z wins over both
	// others and y over x, so an unrotated box, with 1 in all three, uses v.z.
	if (f11 >= f00) h = f11 > f22 ? v.y : v.z;
	else h = f22 >= f00 ? v.z : v.x;
	// With h 0.5, the mover at y 10 and the box centre at 10.7, this is |10.5 - 10.2|, or 0.3.
	const TFLOAT d = TMath::Abs((a_rcPosition.y + h) - (M.GetTranslation().y - TMath::Abs(h)));
	// A difference equal to the step height still passes here, whereas MeshStep refuses it.
	a_rfOutStep = d > a_fStepHeight ? STEP_TOO_HIGH : d;
}

void ACollisionManager2::ComputeSphereStep(const TPhysicsContact& a_rHit, const TVector4& a_rcPosition, TFLOAT a_fRadius,
                                           TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep)
{
	if (!IsMesh(a_rHit.m_pBody) || a_fStepHeight <= 0.0f) return;
	const TVector4* v = a_rHit.m_avTriangle;
	const TFLOAT s = a_rcPosition.y + a_fRadius - TopOf(v[0], v[1], v[2]);
	// Centre 10, radius 1 and top 10.7 give 0.3. A top below the sphere's lowest point gives a
	// negative step, which is passed on without MeshStep's clamp to 0.
	a_rfOutStep = s > a_fStepHeight ? STEP_TOO_HIGH : s;
}

void ACollisionManager2::ComputeTriangleStep(const TVector4* a_pV0, const TVector4* a_pV1, const TVector4* a_pV2,
                                             const TVector4& a_rvFeet, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep)
{
	// Takes the feet position directly, with no half height to add, and so suits callers that hold
	// a triangle but no contact.
	a_rfOutStep = MeshStep(a_rvFeet.y - TopOf(*a_pV0, *a_pV1, *a_pV2), a_fStepHeight);
}

// Answers only when the point projects onto the segment, both ends included. Beyond either end it
// returns false and leaves a_rvOut alone, without snapping to the end point.
TBOOL ACollisionManager2::ClosestPointOnSegment(const TVector4& a_rvPoint, const TVector4& a_rvA, const TVector4& a_rvB,
                                                TVector4& a_rvOut)
{
	const TVector4 vSegment = a_rvB - a_rvA;
	// For A (0,0,0), B (4,0,0) and the point (1,3,0) the product is 4; divided by the length 4 it
	// is 1 unit along, so the scale is 0.25 and the result (1,0,0).
	TFLOAT t = (a_rvPoint - a_rvA).DotProduct3(vSegment);
	if (t < 0.0f) return TFALSE;
	const TFLOAT fLength = vSegment.Magnitude();
	// A segment of one point: that point is the nearest (the division below would give NaN).
	if (fLength == 0.0f) {
		a_rvOut = a_rvA;
		return TTRUE;
	}
	t /= fLength;
	if (t > fLength) return TFALSE;
	const TFLOAT fScale = t / fLength;
	a_rvOut = TVector4(a_rvA.x + vSegment.x * fScale, a_rvA.y + vSegment.y * fScale, a_rvA.z + vSegment.z * fScale, a_rvA.w);
	return TTRUE;
}

// Positive when B lies higher than A, since a smaller y is higher: a rise of 3 over a distance of
// 5 gives 0.6. The divisor is the distance between the points, and the guard keeps the result
// within -1 and 1.
TFLOAT ACollisionManager2::GetSlope(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fDistance = TVector4::Distance(a_rvA, a_rvB);
	const TFLOAT fRise = a_rvA.y - a_rvB.y;
	// One point has no slope (the division below would give NaN).
	if (fDistance == 0.0f || fDistance < TMath::Abs(fRise)) return 0.0f;
	const TFLOAT ret = fRise / fDistance;
	TASSERT(ret > -100.0f && ret < 100.0f);
	return ret;
}
