// Phantoms and query helpers of the physics manager.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsCollisionFilter.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "platform/physics/KitPhantom.h"
#include "platform/physics/KitShape.h"

namespace Varen {

namespace {

using PhysicsKit::KitPhantom;
using PhysicsKit::KitVector4;
using Filter = TPhysicsManagerCollisionFilter;

// Off, and nothing turns it on: every shape phantom is a simple one.
constexpr TBOOL CACHING_SHAPE_PHANTOMS = TFALSE;
// The query helper box is grown by one percent on each side, so a query that just fills the
// requested box still lies inside the helper.
constexpr TFLOAT HELPER_BOX_MARGIN = 1.01f;

// True for both kinds that carry a kit shape. An AABB phantom has only a box and cannot serve a
// shape query.
TBOOL IsShapeType(TINT a_iType)
{
	return a_iType == TPhysicsPhantomContainer::TPhantomType_Simple ||
	       a_iType == TPhysicsPhantomContainer::TPhantomType_Caching;
}

} // namespace

// Makes a phantom around a fresh kit shape and links it into m_phantoms. It is not in a world yet:
// AddPhantom does that. Sizes are fixed from here on, so a helper serves only queries of the same
// shape.
TPhysicsPhantomContainer* TPhysicsManager::CreateShapePhantom(const TShapeBaseClass& a_rShape)
{
	PhysicsKit::KitShape* pShape = CreateShape(a_rShape);
	// CreateShape refuses unsupported types. Leaving before the container is made keeps the list
	// free of entries without a phantom.
	if (pShape == TNULL) return TNULL;
	TPhysicsPhantomContainer* pContainer = new TPhysicsPhantomContainer();
	pContainer->SetType(CACHING_SHAPE_PHANTOMS ? TPhysicsPhantomContainer::TPhantomType_Caching
	                                           : TPhysicsPhantomContainer::TPhantomType_Simple);
	pContainer->m_shapeType = TUINT16(a_rShape.m_iShapeType);
	// The world is recorded now, and AddPhantom uses this index. Changing the current world later
	// does not move the phantom.
	pContainer->m_uiWorld = TUINT16(m_iCurrentWorld);
	pContainer->m_phantom = KitPhantom::CreateShape(pShape, PhysicsKit::KitTransform::Identity(), 0);
	// CreateShape handed over one reference. With the phantom built, this function no longer needs
	// it and gives it back.
	pShape->RemoveReference();
	m_phantoms.PushBack(pContainer);
	return pContainer;
}

TPhysicsPhantomContainer* TPhysicsManager::CreateAABBPhantom()
{
	TPhysicsPhantomContainer* pContainer = new TPhysicsPhantomContainer();
	pContainer->SetType(TPhysicsPhantomContainer::TPhantomType_AABB);
	pContainer->m_uiWorld = TUINT16(m_iCurrentWorld);
	// Minimum and maximum are both (1, 1, 1), a box without volume that only holds the place until
	// AddPhantom or UpdateQueryHelperAABB sets real bounds.
	pContainer->m_phantom = KitPhantom::CreateAABB({1, 1, 1, 0}, {1, 1, 1, 0}, 0);
	m_phantoms.PushBack(pContainer);
	return pContainer;
}

// Puts the phantom into the world it was created for. For an AABB phantom this also overwrites the
// box, so UpdateQueryHelperAABB has to run after it, not before.
void TPhysicsManager::AddPhantom(TPhysicsPhantomContainer* a_pContainer, const TVector4& a_rvPosition)
{
	TASSERT_MSG(a_pContainer, "phantomContainer");
	// A second add is ignored, position included. To move a phantom through this function, remove
	// it first.
	if (a_pContainer == TNULL || a_pContainer->IsInSimulation()) return;
	KitPhantom* pPhantom = a_pContainer->m_phantom;
	if (a_pContainer->GetType() == TPhysicsPhantomContainer::TPhantomType_AABB) {
		// The box collapses to the single point given; its extents come from
		// UpdateQueryHelperAABB.
		pPhantom->SetAABB(ToKitVector(a_rvPosition), ToKitVector(a_rvPosition));
	} else {
		TMatrix44 oPlacement = TMatrix44::IDENTITY;
		// The basis stays identity, so a shape phantom starts unrotated. w is forced to 1 whatever
		// the caller passed.
		oPlacement.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
		pPhantom->SetTransform(ToKitTransform(oPlacement));
	}
	pPhantom->AddToWorld(m_apWorlds[a_pContainer->m_uiWorld]);
	a_pContainer->m_uiFlags |= TPhysicsPhantomContainer::PPF_IN_SIMULATION;
	m_iNumPhantomAdds++;
}

// Takes the phantom out of its world but keeps it alive and listed, so it can be added again.
// Removing one that is not in a world changes nothing, and the counter counts real removals only.
void TPhysicsManager::RemovePhantom(TPhysicsPhantomContainer* a_pContainer)
{
	TASSERT_MSG(a_pContainer, "phantomContainer");
	if (a_pContainer == TNULL || !a_pContainer->IsInSimulation()) return;
	a_pContainer->m_uiFlags &= ~TUINT32(TPhysicsPhantomContainer::PPF_IN_SIMULATION);
	a_pContainer->m_phantom->RemoveFromWorld();
	m_iNumPhantomRemoves++;
}

// Ends the phantom's life; the caller's pointer is invalid afterwards. It leaves the world first,
// while the kit object is still referenced, and only then is the reference dropped.
void TPhysicsManager::DestroyPhantom(TPhysicsPhantomContainer* a_pContainer)
{
	RemovePhantom(a_pContainer);
	if (a_pContainer == TNULL) return;
	a_pContainer->m_phantom->RemoveReference();
	a_pContainer->m_phantom = TNULL;
	a_pContainer->SetType(TPhysicsPhantomContainer::TPhantomType_AABB);
	a_pContainer->m_shapeType = 0;
	// Unlinks the container from the manager's list. This must come before the delete, and
	// DestroyAllPhantoms relies on it to make progress.
	a_pContainer->Remove();
	delete a_pContainer;
}

// Destroys the front entry until the list is empty. No iterator is held, since each pass frees the
// node it would stand on.
void TPhysicsManager::DestroyAllPhantoms()
{
	while (!m_phantoms.IsEmpty()) DestroyPhantom(m_phantoms.Front());
}

void TPhysicsManager::SetPhantomFilterInfo(TPhysicsPhantomContainer* a_pContainer, TUINT32 a_uiFilterInfo)
{
	if (a_pContainer == TNULL || a_pContainer->m_phantom == TNULL) return;
	// The kit finds a phantom's overlap when it is queried, so the new word counts at once.
	a_pContainer->m_phantom->SetCollisionFilterInfo(a_uiFilterInfo);
}

// Reads back the flags that SetCollisionTestFlags packed into the filter word. A result of 0 can
// mean no flags as well as no phantom.
TUINT32 TPhysicsManager::GetCollisionTestFlags(const TPhysicsPhantomContainer* a_pContainer)
{
	if (a_pContainer == TNULL || a_pContainer->m_phantom == TNULL) return 0;
	return Filter::TestFlagsOf(a_pContainer->m_phantom->GetCollisionFilterInfo());
}

void TPhysicsManager::SetCollisionTestFlags(TPhysicsPhantomContainer* a_pContainer, TUINT32 a_uiFlags)
{
	// Replaces the whole filter word, not just some bits, with the one built from the flags. The
	// Check functions compare against a word built the same way.
	GetSingleton()->SetPhantomFilterInfo(a_pContainer, Filter::TestFlagsWord(a_uiFlags));
}

void TPhysicsManager::UpdateQueryHelperAABB(TPhysicsPhantomContainer* a_pContainer, const TVector4& a_rvCentre,
                                            const TVector4& a_rvHalfExtents)
{
	// Shape phantoms are left alone, because their bounds follow from shape and transform.
	if (a_pContainer == TNULL || a_pContainer->m_phantom == TNULL ||
	    a_pContainer->GetType() != TPhysicsPhantomContainer::TPhantomType_AABB)
		return;
	const TVector4& c = a_rvCentre;
	// Centre 10 and half extent 2 on one axis give 2 * 1.01 = 2.02, so the box runs from 7.98 to
	// 12.02.
	TVector4 vHalf(a_rvHalfExtents.x * HELPER_BOX_MARGIN, a_rvHalfExtents.y * HELPER_BOX_MARGIN,
	               a_rvHalfExtents.z * HELPER_BOX_MARGIN, 0.0f);
	a_pContainer->m_phantom->SetAABB({c.x - vHalf.x, c.y - vHalf.y, c.z - vHalf.z, 0},
	                                 {c.x + vHalf.x, c.y + vHalf.y, c.z + vHalf.z, 0});
}

// Fills both corners and returns TTRUE for an AABB phantom. In the other cases the outputs keep
// their old values, so the result must be checked.
TBOOL TPhysicsManager::GetPhantomAABB(const TPhysicsPhantomContainer* a_pContainer, TVector4& a_rvMin,
                                     TVector4& a_rvMax)
{
	if (a_pContainer == TNULL || a_pContainer->m_phantom == TNULL ||
	    a_pContainer->GetType() != TPhysicsPhantomContainer::TPhantomType_AABB)
		return TFALSE;
	KitVector4 vMin;
	KitVector4 vMax;
	a_pContainer->m_phantom->GetAABB(vMin, vMax);
	a_rvMin.Set(vMin.x, vMin.y, vMin.z, 1.0f);
	a_rvMax.Set(vMax.x, vMax.y, vMax.z, 1.0f);
	return TTRUE;
}

TBOOL TPhysicsManager::IsQueryHelperInSimulation(const TPhysicsPhantomContainer* a_pContainer)
{
	return a_pContainer && a_pContainer->IsInSimulation();
}

// Walks the whole list, so phantoms of every world are counted, not only those of the current one.
TINT TPhysicsManager::GetNumPhantomsInSimulation() const
{
	TINT iCount = 0;
	for (T2DList<TPhysicsPhantomContainer>::Iterator it = m_phantoms.Begin(); it != m_phantoms.End(); ++it) {
		if (it->IsInSimulation()) iCount++;
	}
	return iCount;
}

// Picks the kit phantom for a ray query. TNULL is no error: CollideRay hands it on and the ray is
// cast without a helper.
KitPhantom* TPhysicsManager::RayHelperOf(const TPhysicsPhantomContainer* a_pHelper) const
{
	// A helper of the other world would answer for that world: it counts as wrong.
	if (a_pHelper == TNULL || !a_pHelper->IsInSimulation() || a_pHelper->m_uiWorld != m_iCurrentWorld) return TNULL;
	return a_pHelper->GetType() == TPhysicsPhantomContainer::TPhantomType_AABB ? a_pHelper->m_phantom : TNULL;
}

KitPhantom* TPhysicsManager::ShapeHelperOf(const TPhysicsPhantomContainer* a_pHelper) const
{
	// Same conditions as for rays, but a shape type is required. On TNULL the queries build a
	// temporary kit shape and ask the world directly.
	if (a_pHelper == TNULL || !a_pHelper->IsInSimulation() || a_pHelper->m_uiWorld != m_iCurrentWorld) return TNULL;
	return IsShapeType(a_pHelper->GetType()) ? a_pHelper->m_phantom : TNULL;
}

// Checks by asserts that a helper fits a ray: right type, in simulation, same filter, box large
// enough. It returns nothing and changes nothing.
void TPhysicsManager::CheckRayQueryHelper(const TPhysicsPhantomContainer* a_pHelper, const TPhysicsRay& a_rRay)
{
	const TPhysicsPhantomContainer* phantomContainer = a_pHelper;
	if (phantomContainer == TNULL || phantomContainer->m_phantom == TNULL) return;
	TASSERT(phantomContainer->GetType() == TPhysicsPhantomContainer::TPhantomType_AABB);
	TASSERT(phantomContainer->IsInSimulation());
	const KitPhantom* pPhantom = phantomContainer->m_phantom;
	// The words must be equal; a helper that tests more layers than the ray also fails.
	if (pPhantom->GetCollisionFilterInfo() != Filter::TestFlagsWord(a_rRay.m_uiCollisionLayer))
		TASSERT_MSG(TFALSE, "TPhysicsManager - Collision filter of this query helper does not match the ray cast!\n");
	KitVector4 vMin, vMax;
	pPhantom->GetAABB(vMin, vMax);
	const TVector4& a = a_rRay.m_vStart;
	const TVector4& b = a_rRay.m_vEnd;
	// The ray's own bounds: ends (4, 0, 1) and (1, 3, 1) give low (1, 0, 1) and high (4, 3, 1). If
	// both corners are inside the helper's box, so is the whole segment.
	TVector4 vLow(TMath::Min(a.x, b.x), TMath::Min(a.y, b.y), TMath::Min(a.z, b.z), 1.0f);
	TVector4 vHigh(TMath::Max(a.x, b.x), TMath::Max(a.y, b.y), TMath::Max(a.z, b.z), 1.0f);
	if (!IsPointInAABB(vLow, FromKitVector(vMin, 1.0f), FromKitVector(vMax, 1.0f)) ||
	    !IsPointInAABB(vHigh, FromKitVector(vMin, 1.0f), FromKitVector(vMax, 1.0f)))
		TASSERT_MSG(TFALSE, "TPhysicsManager - The AABB of this query helper is too small for the ray cast!\n");
}

// The counterpart for shape queries. It matters because those queries use the helper's own shape
// and filter in place of their arguments.
void TPhysicsManager::CheckShapeQueryHelper(const TPhysicsPhantomContainer* a_pHelper, const TShapeBaseClass& a_rShape,
                                            TUINT32 a_uiTestFlags)
{
	const TPhysicsPhantomContainer* phantomContainer = a_pHelper;
	if (phantomContainer == TNULL || phantomContainer->m_phantom == TNULL) return;
	TASSERT(phantomContainer->GetType() == TPhysicsPhantomContainer::TPhantomType_Simple ||
	        phantomContainer->GetType() == TPhysicsPhantomContainer::TPhantomType_Caching);
	// Only the type is compared, not the sizes. Creating the helper with the query's sizes is up
	// to the caller.
	TASSERT(phantomContainer->m_shapeType == a_rShape.m_iShapeType);
	TASSERT(phantomContainer->IsInSimulation());
	if (phantomContainer->m_phantom->GetCollisionFilterInfo() != Filter::TestFlagsWord(a_uiTestFlags))
		TASSERT_MSG(TFALSE, "TPhysicsManager - Collision filter of this query helper does not match the shape cast!\n");
}

} // namespace Varen
