/*
 * Lets collision code run against an ACollisionPhysics that simulates nothing. Body, constraint
 * and phantom calls work on real container objects, but mostly just set fields and append a line
 * of text to a trace, which a test reads and empties with Take. Queries follow another path: each
 * is logged with its arguments, then answered from the front of a queue that Prepare must have
 * filled beforehand. Trace lines name bodies by their slot in m_vecBodies, so slots are kept after
 * a body is destroyed. WorldThing supplies linked objects for hits to refer to, and LoadedImages
 * turns record images into loaded containers.
 */
#include "tests/game/Collision/CollisionTestSupport.h"

#include <cstdio>
#include <cstring>

#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"

using Varen::TMatrix44;
using Varen::TPhysicsConstraintContainer;
using Varen::TPhysicsContact;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

namespace CollisionTest {

std::string Hex(TUINT32 a_uiValue)
{
	char szText[16];
	// Sixteen bytes are enough: "0x", eight digits and the terminator take eleven.
	std::snprintf(szText, sizeof(szText), "0x%x", a_uiValue);
	return szText;
}

// Keeps what Install returns so the destructor can hand it back. Nested instances must therefore
// be destroyed in reverse order of construction.
FakePhysics::FakePhysics() : m_pPrevious(ACollisionPhysics::Install(this)) {}

FakePhysics::~FakePhysics()
{
	ACollisionPhysics::Install(m_pPrevious);
	// Slots emptied by DestroyConstraint and DestroyBody hold null, which delete ignores, so only
	// what a test left behind is freed here.
	for (TPhysicsConstraintContainer* pConstraint : m_vecConstraints) delete pConstraint;
	for (TPhysicsObjectContainer* pBody : m_vecBodies) delete pBody;
	for (auto& rPhantom : m_mapPhantomFilters) delete rPhantom.first;
}

// Later bodies and constraints are created in this world. The old value is returned so a caller
// can put it back; the switch leaves no trace line.
TINT FakePhysics::SetCurrentWorld(TINT a_iWorld)
{
	TINT iPrevious = m_iWorld;
	m_iWorld = a_iWorld;
	return iPrevious;
}

std::string FakePhysics::Name(const TPhysicsObjectContainer* a_pBody) const
{
	return "body" + std::to_string(IndexOf(a_pBody));
}

int FakePhysics::IndexOf(const TPhysicsObjectContainer* a_pBody) const
{
	// The null check keeps a null argument from matching the slot of a destroyed body.
	for (size_t i = 0; i < m_vecBodies.size(); i++)
		if (m_vecBodies[i] != nullptr && m_vecBodies[i] == a_pBody) return int(i);
	return -1;
}

TPhysicsObjectContainer* FakePhysics::CreateBody(TMatrix44* a_pTransform, void* a_pOwner, TINT a_iMotionType, TINT a_iQuality)
{
	TPhysicsObjectContainer* pBody = new TPhysicsObjectContainer();
	pBody->m_pTransform = a_pTransform;
	pBody->m_pUserData = a_pOwner;
	pBody->m_uiMotionType = TUINT16(a_iMotionType);
	pBody->m_uiCreationMotionType = TUINT16(a_iMotionType);
	pBody->m_iWorld = m_iWorld;
	// The body must be stored before Note, because Name finds its number by searching m_vecBodies.
	m_vecBodies.push_back(pBody);
	Note("create " + Name(pBody) + " motion " + std::to_string(a_iMotionType) + " quality " + std::to_string(a_iQuality) +
	     " world " + std::to_string(m_iWorld));
	return pBody;
}

TPhysicsObjectContainer* FakePhysics::CreateTriggerBody(TMatrix44* a_pTransform, void* a_pOwner)
{
	// Leaves two trace lines. For a first body in world 0 they are "create body0 motion 0 quality
	// 1 world 0" and "trigger body0".
	TPhysicsObjectContainer* pBody = CreateBody(a_pTransform, a_pOwner, 0, 1);
	pBody->m_flags |= TPhysicsObjectContainer::PMF_TRIGGER;
	Note("trigger " + Name(pBody));
	return pBody;
}

void FakePhysics::DestroyBody(TPhysicsObjectContainer* a_pBody)
{
	int iIndex = IndexOf(a_pBody);
	// Null and bodies this object did not make are ignored without a trace line.
	if (iIndex < 0) return;
	// Noted while the slot still holds the pointer; once it is cleared, Name would give "body-1".
	Note("destroy " + Name(a_pBody));
	delete a_pBody;
	// The slot is emptied rather than erased, so later bodies keep their numbers: after body0 is
	// destroyed, body1 is still body1.
	m_vecBodies[size_t(iIndex)] = nullptr;
}

void FakePhysics::AddBody(TPhysicsObjectContainer* a_pBody)
{
	a_pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_SIMULATION;
	Note("add " + Name(a_pBody));
}

void FakePhysics::RemoveBody(TPhysicsObjectContainer* a_pBody)
{
	a_pBody->m_flags &= TUINT16(~TPhysicsObjectContainer::PMF_IN_SIMULATION);
	Note("remove " + Name(a_pBody));
}

void FakePhysics::SetMotionType(TPhysicsObjectContainer* a_pBody, TINT a_iMotionType)
{
	// The creation motion type is left alone, so a test can still compare the two.
	a_pBody->m_uiMotionType = TUINT16(a_iMotionType);
	Note("motion " + Name(a_pBody) + " " + std::to_string(a_iMotionType));
}

void FakePhysics::SetCollisionLayer(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer)
{
	// The filter word holds the layer in bits 0 to 11, the test flags in bits 12 to 23 and the
	// group in bits 24 to 31. Each setter clears and rewrites just its own part. Layer 0x5, flags
	// 0x3 and group 2 give 0x02003005, whatever the order of the calls.
	a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & ~0xFFFu) | (a_uiLayer & 0xFFFu);
	Note("layer " + Name(a_pBody) + " " + Hex(a_uiLayer & 0xFFFu));
}

void FakePhysics::SetCollisionTestFlags(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiFlags)
{
	a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & ~0xFFF000u) | ((a_uiFlags & 0xFFFu) << 12);
	Note("mask " + Name(a_pBody) + " " + Hex(a_uiFlags & 0xFFFu));
}

void FakePhysics::SetCollisionGroup(TPhysicsObjectContainer* a_pBody, TINT a_iGroup)
{
	// Only the low eight bits of the group survive the shift, while the trace shows the number as
	// passed.
	a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & 0xFFFFFFu) | (TUINT32(a_iGroup) << 24);
	Note("group " + Name(a_pBody) + " " + std::to_string(a_iGroup));
}

void FakePhysics::SetResponder(TPhysicsObjectContainer* a_pBody, Varen::TPhysicsResponder* a_pResponder)
{
	a_pBody->m_pResponder = a_pResponder;
	Note("responder " + Name(a_pBody));
}

void FakePhysics::Sleep(TPhysicsObjectContainer* a_pBody)
{
	Note("sleep " + Name(a_pBody));
}

void FakePhysics::UpdateBodyTransform(TPhysicsObjectContainer* a_pBody)
{
	Note("push " + Name(a_pBody));
}

void FakePhysics::ZeroVelocities(TPhysicsObjectContainer* a_pBody)
{
	Note("zero " + Name(a_pBody));
}

void FakePhysics::DriveKeyframedBody(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rTarget, TFLOAT a_fTime)
{
	// Only the latest drive is kept, and the body's own transform does not move.
	m_oLastDriveTarget = a_rTarget;
	m_fLastDriveTime = a_fTime;
	Note("drive " + Name(a_pBody));
}

void FakePhysics::GetLinearVelocity(const TPhysicsObjectContainer*, TVector4& a_rvOut)
{
	// Every body reports the same velocity, the one the test put in m_vVelocity.
	a_rvOut = m_vVelocity;
}

void FakePhysics::AddCustomMover(Varen::TPhysicsMotionBase* a_pMover)
{
	m_vecMovers.push_back(a_pMover);
	Note("add mover");
}

void FakePhysics::RemoveCustomMover(Varen::TPhysicsMotionBase* a_pMover)
{
	for (size_t i = 0; i < m_vecMovers.size(); i++)
		if (m_vecMovers[i] == a_pMover) m_vecMovers.erase(m_vecMovers.begin() + long(i));
	Note("remove mover");
}

TPhysicsConstraintContainer* FakePhysics::CreateConstraint(TPhysicsObjectContainer* a_pFirst, TPhysicsObjectContainer* a_pSecond)
{
	TPhysicsConstraintContainer* pConstraint =
	    new TPhysicsConstraintContainer(a_pFirst, a_pSecond, m_iWorld, TFALSE, TUINT32(m_vecConstraints.size() + 1));
	m_vecConstraints.push_back(pConstraint);
	Note("constraint " + Name(a_pFirst) + " " + Name(a_pSecond));
	return pConstraint;
}

void FakePhysics::AddConstraint(TPhysicsConstraintContainer*)
{
	Note("add constraint");
}

void FakePhysics::RemoveConstraint(TPhysicsConstraintContainer*)
{
	Note("remove constraint");
}

void FakePhysics::DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	// Iterates by reference so the slot itself becomes null and the destructor does not free the
	// constraint again. Unlike DestroyBody, the trace line is written even when nothing matched.
	for (TPhysicsConstraintContainer*& rpConstraint : m_vecConstraints) {
		if (rpConstraint != a_pConstraint) continue;
		delete rpConstraint;
		rpConstraint = nullptr;
	}
	Note("destroy constraint");
}

TINT FakePhysics::Answer(TPhysicsContact* a_pOut, TINT a_iMaxHits)
{
	// With nothing prepared a query reports no hits and leaves the output untouched. To make one
	// query miss ahead of another that hits, prepare an empty list for it.
	if (m_queHits.empty()) return 0;
	std::vector<TPhysicsContact> vecHits = m_queHits.front();
	// The whole list is used up even if it does not fit. With three hits prepared and room for
	// two, two are written, 2 is returned and the third is lost; the next query starts on the next
	// list.
	m_queHits.pop_front();
	TINT iCount = 0;
	for (const TPhysicsContact& rHit : vecHits) {
		if (iCount >= a_iMaxHits) break;
		a_pOut[iCount++] = rHit;
	}
	return iCount;
}

TINT FakePhysics::CollideRay(const Varen::TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                             Varen::TPhysicsPhantomContainer* a_pHelper)
{
	// Logged before answering, so queries that hit nothing are recorded too. Queries go to
	// m_vecQueries and not into the trace.
	m_vecQueries.push_back({"ray", 0, a_rRay.m_vStart, a_rRay.m_vEnd, a_rRay.m_uiCollisionLayer, a_pHelper});
	return Answer(a_pOut, a_iMaxHits);
}

TINT FakePhysics::SweepShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
                             TUINT32 a_uiLayers, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                             Varen::TPhysicsPhantomContainer* a_pHelper)
{
	m_vecQueries.push_back({"sweep", a_rShape.m_iShapeType, a_rStart.GetTranslation(), a_rvTarget, a_uiLayers, a_pHelper});
	return Answer(a_pOut, a_iMaxHits);
}

TINT FakePhysics::CollideShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiLayers,
                               TPhysicsContact* a_pOut, TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper)
{
	// An overlap does not travel, so start and end are the same point.
	m_vecQueries.push_back({"overlap", a_rShape.m_iShapeType, a_rTransform.GetTranslation(), a_rTransform.GetTranslation(),
	                        a_uiLayers, a_pHelper});
	return Answer(a_pOut, a_iMaxHits);
}

void FakePhysics::SetPhantomFilterInfo(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFilterInfo)
{
	// The count check keeps operator[] from inserting a helper this object did not make, which the
	// destructor would then delete.
	if (m_mapPhantomFilters.count(a_pHelper) != 0) m_mapPhantomFilters[a_pHelper] = a_uiFilterInfo;
	Note("helper filter " + Hex(a_uiFilterInfo));
}

void FakePhysics::SetCollisionTestFlags(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFlags)
{
	auto it = m_mapPhantomFilters.find(a_pHelper);
	// Same bit layout as a body's filter word. The stored flags are cut to twelve bits but the
	// trace shows them uncut: 0x1003 is stored as 0x3 and traced as "helper mask 0x1003".
	if (it != m_mapPhantomFilters.end()) it->second = (it->second & ~0xFFF000u) | ((a_uiFlags & 0xFFFu) << 12);
	Note("helper mask " + Hex(a_uiFlags));
}

TUINT32 FakePhysics::GetCollisionTestFlags(const Varen::TPhysicsPhantomContainer* a_pHelper)
{
	auto it = m_mapPhantomFilters.find(a_pHelper);
	// Undoes the shift of the setter: 0x02003005 gives 0x3. An unknown helper reads as 0.
	return it != m_mapPhantomFilters.end() ? (it->second >> 12) & 0xFFFu : 0;
}

Varen::TPhysicsPhantomContainer* FakePhysics::CreateAABBPhantom()
{
	Varen::TPhysicsPhantomContainer* pHelper = new Varen::TPhysicsPhantomContainer();
	pHelper->SetType(Varen::TPhysicsPhantomContainer::TPhantomType_AABB);
	// Being a key in this map is what makes a phantom known here: the filter calls, NumPhantoms
	// and the final cleanup all go by it. The filter word starts at 0.
	m_mapPhantomFilters[pHelper] = 0;
	Note("create phantom");
	return pHelper;
}

void FakePhysics::AddPhantom(Varen::TPhysicsPhantomContainer* a_pHelper, const TVector4&)
{
	a_pHelper->m_uiFlags |= Varen::TPhysicsPhantomContainer::PPF_IN_SIMULATION;
	Note("add phantom");
}

void FakePhysics::RemovePhantom(Varen::TPhysicsPhantomContainer* a_pHelper)
{
	// Clears the flag and nothing more; the phantom still counts in NumPhantoms until
	// DestroyPhantom.
	a_pHelper->m_uiFlags &= ~TUINT32(Varen::TPhysicsPhantomContainer::PPF_IN_SIMULATION);
	Note("remove phantom");
}

Varen::TPhysicsPhantomContainer* FakePhysics::CreateShapePhantom(const Varen::TShapeBaseClass&)
{
	Varen::TPhysicsPhantomContainer* pHelper = new Varen::TPhysicsPhantomContainer();
	pHelper->SetType(Varen::TPhysicsPhantomContainer::TPhantomType_Simple);
	m_mapPhantomFilters[pHelper] = 0;
	Note("create shape phantom");
	return pHelper;
}

void FakePhysics::DestroyPhantom(Varen::TPhysicsPhantomContainer* a_pHelper)
{
	// Erasing first tells whether the phantom is known and drops its key before the memory goes,
	// so the destructor cannot free it twice. Unknown pointers are ignored without a trace line.
	if (m_mapPhantomFilters.erase(a_pHelper) == 0) return;
	Note("destroy phantom");
	delete a_pHelper;
}

void FakePhysics::UpdateQueryHelperAABB(Varen::TPhysicsPhantomContainer*, const TVector4& a_rvCentre,
                                        const TVector4& a_rvHalfExtents)
{
	// One box is shared by all helpers, so a later update replaces it whichever helper it was for.
	// No trace line is written.
	m_vHelperCentre = a_rvCentre;
	m_vHelperHalfExtents = a_rvHalfExtents;
}

TPhysicsContact FakePhysics::Hit(TPhysicsObjectContainer* a_pBody, TFLOAT a_fFraction, const TVector4& a_rvNormal,
                                 const TVector4* a_pTriangle, TUINT32 a_uiSurface)
{
	TPhysicsContact oHit{};
	oHit.m_pBody = a_pBody;
	oHit.m_fFraction = a_fFraction;
	oHit.m_vNormal = a_rvNormal;
	oHit.m_vSurfaceNormal = a_rvNormal;
	oHit.m_vPosition = TVector4(0, 0, 0, 1);
	oHit.m_uiSurfaceFlags = a_uiSurface;
	// A given triangle must have three points to read. Without one, all three corners are set to
	// the origin, as the hit position always is.
	for (int i = 0; i < 3; i++) oHit.m_avTriangle[i] = a_pTriangle != nullptr ? a_pTriangle[i] : TVector4(0, 0, 0, 1);
	return oHit;
}

Trace FakePhysics::Take()
{
	Trace oTrace;
	// Swapping with an empty trace hands over the lines and leaves the member empty for the next
	// stretch of the test.
	oTrace.swap(m_vecTrace);
	return oTrace;
}

WorldThing::WorldThing(TUINT16 a_uiShapeType)
    : m_oObject(TNULL, ACollisionObject::OwnerType::World, 255), m_oInstance(), m_oTransform(TMatrix44::IDENTITY)
{
	// Must come before the collision object is assigned, or that pointer would be wiped with the
	// rest.
	std::memset(static_cast<void*>(&m_oInstance), 0, sizeof(m_oInstance));
	m_oInstance.collisionObject = &m_oObject;
	m_oOwner = {ACollisionOwnerKind::TerrainInstance, &m_oInstance};
	m_oBody.m_pTransform = &m_oTransform;
	// Completes the chain from a hit back to the object: body, owner record, instance, collision
	// object. The links point at members of this same struct, so a copy would still refer to the
	// original.
	m_oBody.m_pUserData = &m_oOwner;
	m_oBody.m_uiShapeType = a_uiShapeType;
}

// This runs before the members are destroyed, so the body's own destructor already finds the
// pointer null.
WorldThing::~WorldThing()
{
	// Shape data a test hung on the body is the test's.
	m_oBody.m_pShapeData = TNULL;
}

// Members are destroyed in reverse order of declaration, so the containers go before the files
// they were loaded from.
LoadedImages::~LoadedImages() = default;

Varen::TVRB* LoadedImages::Load(const VarenFormats::RecordImage& a_rImage)
{
	// The count makes names unique: image0.vrb, image1.vrb and so on. A container that fails to
	// load stays in the list, so its name is not reused.
	const std::string strName = "image" + std::to_string(m_vecContainers.size()) + ".vrb";
	m_oFiles.Add(strName, a_rImage);
	m_vecContainers.push_back(std::make_unique<Varen::TVRB>());
	Varen::TVRB* pVRB = m_vecContainers.back().get();
	// The container remains owned by this object, and the returned pointer stays valid as more
	// images are loaded, since the vector moves only the unique_ptrs.
	return pVRB->Load(strName.c_str(), 0) == Varen::TVRB::ERROR_OK ? pVRB : nullptr;
}

} // namespace CollisionTest
