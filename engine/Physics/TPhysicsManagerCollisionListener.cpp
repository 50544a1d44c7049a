/*
 * Feeds the kit's contact events to the manager as collision records, and sets friction and
 * restitution for contacts on mesh triangles. A new point gets an info block with both bodies and
 * their surface flags at the touched triangles. The kit hands that block back as the point's user
 * data, so confirm and process events read the flags from it until removal frees it. Point events
 * are dropped when either side has no object container.
 */
#include "engine/Physics/TPhysicsManagerCollisionListener.h"

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "platform/physics/KitRigidBody.h"

namespace Varen {

namespace {

// Geometric mean of the two values: 0.8 on the mesh and 0.2 on the body give Sqrt(0.16) = 0.4. The
// clamp keeps a negative product out of the square root.
TFLOAT CombinedMaterial(TFLOAT a_fMaterial, TFLOAT a_fBody) { return TMath::Sqrt(TMath::Max(a_fMaterial * a_fBody, 0.0f)); }

// The sides' velocities as the step found the point, before its solver.
void FoundVelocities(const PhysicsKit::KitContactPoint& a_rPoint, TVector4 (&a_rav)[2])
{
	a_rav[0] = FromKitVector(a_rPoint.m_avVelocity[0], 1.0f);
	a_rav[1] = FromKitVector(a_rPoint.m_avVelocity[1], 1.0f);
}

} // namespace

void* TPhysicsManagerCollisionListener::ContactPointAdded(PhysicsKit::KitContactPoint& a_rPoint)
{
	TPhysicsObjectContainer* pA = ContainerOf(a_rPoint.m_aSides[0].m_pBody);
	TPhysicsObjectContainer* pB = ContainerOf(a_rPoint.m_aSides[1].m_pBody);
	if (pA == TNULL || pB == TNULL) return TNULL;
	const PhysicsKit::KitContactSide* pSides = a_rPoint.m_aSides;
	TUINT32 uiFlagsA = TPhysicsManager::GetSurfaceFlagsAt(pA, pSides[0].m_iPart, pSides[0].m_iTriangle);
	TUINT32 uiFlagsB = TPhysicsManager::GetSurfaceFlagsAt(pB, pSides[1].m_iPart, pSides[1].m_iTriangle);
	TPhysicsContactPointInfo* pInfo = m_rManager.AllocContactPointInfo();
	// The allocation can fail. The record below is still made from the local flags, and later
	// events of the point fall back to body-wide flags.
	if (pInfo) {
		pInfo->m_auiSurfaceFlags[0] = uiFlagsA;
		pInfo->m_auiSurfaceFlags[1] = uiFlagsB;
		pInfo->m_apBodies[0] = pA;
		pInfo->m_apBodies[1] = pB;
	}
	TVector4 avVelocities[2];
	FoundVelocities(a_rPoint, avVelocities);
	m_rManager.RecordCollision(pA, pB, uiFlagsA, uiFlagsB, FromKitVector(a_rPoint.m_vPosition, 1.0f),
	                           FromKitVector(a_rPoint.m_vNormal, 1.0f), TPhysicsCollisionRecord::KIND_ADDED, 0, avVelocities);
	return pInfo;
}

void TPhysicsManagerCollisionListener::ContactPointMaterial(PhysicsKit::KitContactPoint& a_rPoint)
{
	TPhysicsObjectContainer* pA = ContainerOf(a_rPoint.m_aSides[0].m_pBody);
	TPhysicsObjectContainer* pB = ContainerOf(a_rPoint.m_aSides[1].m_pBody);
	if (pA == TNULL || pB == TNULL) return;
	const PhysicsKit::KitContactSide* pSides = a_rPoint.m_aSides;
	// A's body-wide values are what B's mesh material combines with when A has none. If neither
	// side has a mesh material, the point keeps the values it came with.
	TFLOAT fFrictionA = pA->m_fFriction;
	TFLOAT fRestitutionA = pA->m_fRestitution;
	const TPhysicsMeshMaterial* pMaterialA = TPhysicsManager::GetMeshMaterialAt(pA, pSides[0].m_iPart, pSides[0].m_iTriangle);
	const TPhysicsMeshMaterial* pMaterialB = TPhysicsManager::GetMeshMaterialAt(pB, pSides[1].m_iPart, pSides[1].m_iTriangle);
	if (pMaterialA) {
		fFrictionA = a_rPoint.m_fFriction;
		fRestitutionA = a_rPoint.m_fRestitution;
		a_rPoint.m_fFriction = CombinedMaterial(pMaterialA->m_fFriction, pB->m_fFriction);
		a_rPoint.m_fRestitution = CombinedMaterial(pMaterialA->m_fRestitution, pB->m_fRestitution);
	}
	if (pMaterialB) {
		a_rPoint.m_fFriction = CombinedMaterial(pMaterialB->m_fFriction, fFrictionA);
		a_rPoint.m_fRestitution = CombinedMaterial(pMaterialB->m_fRestitution, fRestitutionA);
	}
}

// Confirmed points match the info's bodies to A and B; processed points take its order.
void TPhysicsManagerCollisionListener::RecordPoint(const PhysicsKit::KitContactPoint& a_rPoint, TUINT16 a_uiKind,
                                                   TBOOL a_bMatchInfo)
{
	TPhysicsObjectContainer* pA = ContainerOf(a_rPoint.m_aSides[0].m_pBody);
	TPhysicsObjectContainer* pB = ContainerOf(a_rPoint.m_aSides[1].m_pBody);
	if (pA == TNULL || pB == TNULL) return;
	TUINT32 auiFlags[2] = {TPhysicsManager::GetSurfaceFlags(pA), TPhysicsManager::GetSurfaceFlags(pB)};
	const TPhysicsContactPointInfo* pInfo = static_cast<const TPhysicsContactPointInfo*>(a_rPoint.m_pUserData);
	if (pInfo) {
		// The info keeps the order of the added event, but a confirmed point may list its sides
		// the other way round. With bodies (X, Y) and flags (1, 2) stored, a point listing (Y, X)
		// reads flags (2, 1).
		TBOOL bSwapped = a_bMatchInfo && pInfo->m_apBodies[0] != pA;
		auiFlags[0] = pInfo->m_auiSurfaceFlags[bSwapped ? 1 : 0];
		auiFlags[1] = pInfo->m_auiSurfaceFlags[bSwapped ? 0 : 1];
	}
	// A negative id means the point has no key; other ids keep their low 16 bits.
	TUINT16 uiKey = a_rPoint.m_iId >= 0 ? TUINT16(a_rPoint.m_iId) : TPhysicsCollisionRecord::NO_KEY;
	TVector4 avVelocities[2];
	FoundVelocities(a_rPoint, avVelocities);
	m_rManager.RecordCollision(pA, pB, auiFlags[0], auiFlags[1], FromKitVector(a_rPoint.m_vPosition, 1.0f),
	                           FromKitVector(a_rPoint.m_vNormal, 1.0f), a_uiKind, uiKey, avVelocities);
}

void TPhysicsManagerCollisionListener::ContactPointConfirmed(const PhysicsKit::KitContactPoint& a_rPoint)
{
	RecordPoint(a_rPoint, TPhysicsCollisionRecord::KIND_CONFIRMED, TTRUE);
}

void TPhysicsManagerCollisionListener::ContactProcess(const PhysicsKit::KitContactPoint* a_pPoints, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) RecordPoint(a_pPoints[i], TPhysicsCollisionRecord::KIND_PROCESS, TFALSE);
}

void TPhysicsManagerCollisionListener::ContactPointRemoved(void* a_pUserData)
{
	// An ended point makes no collision record; only its info goes back to the manager.
	m_rManager.FreeContactPointInfo(static_cast<TPhysicsContactPointInfo*>(a_pUserData));
}

} // namespace Varen
