#pragma once
// The game's ray, sweep and overlap queries over the physics manager. Each turns the physics
// hits back into the collision objects of their owners, passes them through the caller's
// functor, and answers with the first acceptable hit, nearest first, shortening the distance to
// it. The character sweeps also work out how far the obstacle rises above the mover's feet (the
// step: 0 not above them, d climbable by d, -1 too high, -2 not computed). The world is y-down.
// No state: the swept-box query is a member of the singleton, the rest are static.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TPhysicsObjectContainer;
class TPhysicsPhantomContainer;
struct TPhysicsContact;
} // namespace Varen

class ACollisionFunctor;
class ACollisionObject;

class ACollisionManager2 : public Varen::TSingleton<ACollisionManager2>
{
public:
	// At most this many hits are looked at per query.
	static constexpr TINT MAX_HITS = 8;
	static constexpr TFLOAT STEP_NONE = -2.0f;
	static constexpr TFLOAT STEP_TOO_HIGH = -1.0f;

	ACollisionManager2() = default;

	// a_rcPosition is the box centre (w 1). On a hit: the face normal, the distance to it
	// (at least 0) and the step; a_rfOutStep is -2 and the rest untouched when nothing is hit.
	ACollisionObject* SweptBoxTest(const Varen::TVector4& a_rcPosition, const Varen::TVector4& a_rvHalfExtents,
	                               const Varen::TVector4& a_rvDirection, TFLOAT& a_rfDistance, Varen::TVector4& a_rvOutNormal,
	                               TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep, ACollisionObject* a_pIgnore,
	                               ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer,
	                               Varen::TPhysicsPhantomContainer* a_pHelper);
	// The step is written only for a mesh hit with a step height above 0.
	static ACollisionObject* SweptSphereTest(const Varen::TVector4& a_rcPosition, TFLOAT a_fRadius,
	                                         const Varen::TVector4& a_rvDirection, TFLOAT& a_rfDistance,
	                                         Varen::TVector4& a_rvOutNormal, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep,
	                                         ACollisionObject* a_pIgnore, ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer);
	static ACollisionObject* BoxOverlapTest(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvHalfExtents,
	                                        Varen::TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore,
	                                        ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer);
	// A sphere of radius 1 at the point.
	static void SphereOverlapTest(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT& a_rfOutDistance,
	                              Varen::TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore, ACollisionFunctor* a_pFunctor,
	                              TUINT32 a_uiLayer);
	// A distance of 0 or less answers null without a query.
	static ACollisionObject* RayTest(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvDirection,
	                                 TFLOAT& a_rfDistance, Varen::TVector4& a_rvOutNormal, ACollisionObject* a_pIgnore,
	                                 ACollisionFunctor* a_pFunctor, TUINT32 a_uiLayer,
	                                 Varen::TPhysicsPhantomContainer* a_pHelper);
	// a_puiOutSurface may be null.
	static ACollisionObject* RaySurfaceTest(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvDirection,
	                                        TFLOAT& a_rfDistance, ACollisionObject* a_pIgnore, ACollisionFunctor* a_pFunctor,
	                                        TUINT32 a_uiLayer, TUINT32* a_puiOutSurface);
	// A ray down (+y) from a_rvStart against the ground probe's layers; writes only on a hit.
	static void ProbeDown(const TFLOAT& a_rfLength, ACollisionObject* a_pIgnore, const Varen::TVector4& a_rvStart,
	                      Varen::TVector4& a_rvOutPoint, Varen::TVector4& a_rvOutNormal);

	// The collision object of the body's owner record; null for none.
	static ACollisionObject* GetObjectFromBody(const Varen::TPhysicsObjectContainer* a_pBody);
	static void ComputeBoxStep(const Varen::TPhysicsContact& a_rHit, const Varen::TVector4& a_rcPosition,
	                           const Varen::TVector4& a_rvHalfExtents, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep);
	static void ComputeSphereStep(const Varen::TPhysicsContact& a_rHit, const Varen::TVector4& a_rcPosition,
	                              TFLOAT a_fRadius, TFLOAT a_fStepHeight, TFLOAT& a_rfOutStep);
	static void ComputeTriangleStep(const Varen::TVector4* a_pV0, const Varen::TVector4* a_pV1,
	                                const Varen::TVector4* a_pV2, const Varen::TVector4& a_rvFeet, TFLOAT a_fStepHeight,
	                                TFLOAT& a_rfOutStep);
	// The point of segment a-b nearest p; false when p lies before a or beyond b.
	static TBOOL ClosestPointOnSegment(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvA,
	                                   const Varen::TVector4& a_rvB, Varen::TVector4& a_rvOut);
	// The sine of the slope from b to a: (a.y - b.y) / |a - b|; 0 for one point.
	static TFLOAT GetSlope(const Varen::TVector4& a_rvA, const Varen::TVector4& a_rvB);
};
