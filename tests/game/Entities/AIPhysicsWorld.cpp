/*
 * Builds a small physics world for tests out of static floors, ramps, walls and boxes, and gives
 * test characters bodies that can move in it. Each world shape ends in AddWorldBody, which ties
 * the body to a heap-allocated piece holding its collision object and owner record, so a query hit
 * can be traced back to them. Bodies keep pointers to their matrices and owners, so those must
 * stay at one address until the manager is destroyed. A walker with a body must be destroyed
 * before the world, because its destructor calls the manager. Up is -y throughout. The query
 * counter stands in front of the real queries and counts them.
 */
#include "tests/game/Entities/AIPhysicsWorld.h"

#include <cmath>
#include <cstring>

#include "engine/Physics/TPhysicsHFContainer.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

namespace AITest {

// Puts itself in place of the installed queries and remembers those. Counters can be nested, but
// must be destroyed in reverse order, or an old pointer is put back.
QueryCounter::QueryCounter() : m_pPrevious(ACollisionPhysics::Install(this)) {}

QueryCounter::~QueryCounter()
{
	ACollisionPhysics::Install(m_pPrevious);
}

TINT QueryCounter::CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
                              Varen::TPhysicsPhantomContainer* a_pHelper)
{
	// Counts the request whether or not it hits, then runs the real query. Naming the base class
	// keeps the call from coming back to this override.
	m_iRays++;
	return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
}

TINT QueryCounter::SweepShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
                              TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
                              Varen::TPhysicsPhantomContainer* a_pHelper)
{
	m_iSweeps++;
	return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
}

TINT QueryCounter::CollideShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiLayers,
                                Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper)
{
	m_iOverlaps++;
	return ACollisionPhysics::CollideShape(a_rShape, a_rTransform, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
}

// The owner record and the collision object both point back at this walker, and the pathfinding
// holds the motor's address, so a walker must not be copied or moved in memory.
Walker::Walker(const TVector4& a_rvPosition, const TVector4& a_rvHalfExtents)
    : m_oOwner{ACollisionOwnerKind::Entity, this}, m_oObject(this, ACollisionObject::OwnerType::Entity, 0xFF), m_oMotor(this),
      m_oPathfinding(this, &m_oMotor)
{
	SetTransform(TMatrix44::IDENTITY);
	SetBoundingExtents(a_rvHalfExtents);
	// Sets the entity's position alone, as there is no body to move along until GiveBody.
	ABaseEntity::SetPosition(a_rvPosition);
	SetGroupMask(0xFF);
}

Walker::~Walker()
{
	// A walker never given a body leaves the manager alone and may outlive the world. One with a
	// body takes it out of the simulation before destroying it.
	if (m_pBody != nullptr) {
		TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
		pManager->RemoveBody(m_pBody);
		pManager->DestroyPOC(m_pBody);
	}
}

void Walker::SetPosition(const TVector4& a_rvPosition)
{
	// The entity moves first, because the transform and foot position read below come from it.
	ABaseEntity::SetPosition(a_rvPosition);
	if (m_pBody == nullptr) return;
	// The body sits on the box centre.
	m_oBodyTransform = GetTransform();
	m_oBodyTransform.SetTranslation(GetFootPosition());
	// No matrix is passed: the body was created with the address of m_oBodyTransform, so that
	// member must be up to date before this call.
	TPhysicsManager::UpdateBodyTransform(m_pBody);
}

// What one static body refers to. Pieces are held by unique_ptr, so the addresses of the owner and
// instance stay the same as the list grows.
struct PhysicsWorld::WorldPiece
{
	WorldPiece() : m_oObject(nullptr, ACollisionObject::OwnerType::World, 0xFF)
	{
		// The clearing must come first, or it would wipe the collision object pointer set on the
		// next line.
		std::memset(static_cast<void*>(&m_oInstance), 0, sizeof(m_oInstance));
		m_oInstance.collisionObject = &m_oObject;
		m_oOwner = {ACollisionOwnerKind::TerrainInstance, &m_oInstance};
	}
	// Runs before the members are destroyed, so the mesh goes while its vertex and index arrays
	// still exist. A box leaves both pointers null.
	~WorldPiece()
	{
		delete m_pMesh;
		Varen::TPhysicsHFContainer::Destroy(m_pField);
	}

	ACollisionObject m_oObject;
	TerrainTypes::Instance m_oInstance;
	ACollisionOwner m_oOwner;
	Varen::TPhysicsMeshContainer* m_pMesh = nullptr;
	Varen::TPhysicsHFContainer* m_pField = nullptr;
	// Three floats per vertex and three indices per triangle, kept for as long as the mesh so that
	// the pointers given to its creation stay valid.
	std::vector<TFLOAT> m_vecVertices;
	std::vector<TINT32> m_vecIndices;
};

PhysicsWorld::PhysicsWorld() : m_pManager(new TPhysicsManager()), m_pCollision(nullptr)
{
	m_pManager->Create(nullptr);
	m_pCollision = new ACollisionManager2;
}

PhysicsWorld::~PhysicsWorld()
{
	// The manager is shut down before the pieces are freed, because the bodies' user data points
	// into them. The manager object itself goes last.
	delete m_pCollision;
	m_pManager->Destroy();
	m_vecPieces.clear();
	delete m_pManager;
}

ACollisionObject* PhysicsWorld::AddWorldBody(TPhysicsObjectContainer* a_pBody, WorldPiece* a_pPiece)
{
	// The user data leads from a hit to the piece's owner record. It is set with the layers before
	// the body joins the simulation, so no query meets a half-configured body.
	a_pBody->m_pUserData = &a_pPiece->m_oOwner;
	m_pManager->SetCollisionLayer(a_pBody, LAYER_WORLD);
	m_pManager->SetCollisionTestFlags(a_pBody, LAYER_CHARACTERS);
	m_pManager->AddBody(a_pBody);
	return &a_pPiece->m_oObject;
}

ACollisionObject* PhysicsWorld::AddMesh(const std::vector<TVector4>& a_rvecVertices, const std::vector<TINT32>& a_rvecIndices)
{
	m_vecPieces.push_back(std::make_unique<WorldPiece>());
	WorldPiece* pPiece = m_vecPieces.back().get();
	// Drops the w of each vertex, since the mesh takes packed x, y, z.
	for (const TVector4& rvVertex : a_rvecVertices) pPiece->m_vecVertices.insert(pPiece->m_vecVertices.end(), {rvVertex.x, rvVertex.y, rvVertex.z});
	pPiece->m_vecIndices = a_rvecIndices;
	pPiece->m_pMesh = Varen::TPhysicsMeshContainer::Create(pPiece->m_vecVertices.data(), TINT(a_rvecVertices.size()),
	                                                       pPiece->m_vecIndices.data(), TINT(a_rvecIndices.size() / 3), nullptr);
	// The body keeps this matrix's address. Adding to the end of a deque leaves the existing
	// elements in place, where a vector could move them and break every earlier body.
	m_dequeMatrices.emplace_back(TMatrix44::IDENTITY);
	TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(&m_dequeMatrices.back(), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetMeshShape(pBody, pPiece->m_pMesh);
	return AddWorldBody(pBody, pPiece);
}

ACollisionObject* PhysicsWorld::GridMesh(TFLOAT a_fY, TFLOAT a_fRise, TFLOAT a_fSize, TINT a_iCells, TFLOAT a_fX, TFLOAT a_fZ)
{
	std::vector<TVector4> vecVertices;
	std::vector<TINT32> vecIndices;
	// A size of 60 in 6 cells gives a step of 10 and 7 x 7 vertices, from -30 to 30 about the
	// centre.
	const TFLOAT fStep = a_fSize / TFLOAT(a_iCells);
	const TFLOAT fX0 = a_fX - a_fSize * 0.5f, fZ0 = a_fZ - a_fSize * 0.5f;
	for (TINT iZ = 0; iZ <= a_iCells; iZ++) {
		for (TINT iX = 0; iX <= a_iCells; iX++) {
			const TFLOAT fX = fX0 + fStep * TFLOAT(iX);
			vecVertices.emplace_back(fX, a_fY + a_fRise * (fX - a_fX), fZ0 + fStep * TFLOAT(iZ), 1.0f);
		}
	}
	const TINT iRow = a_iCells + 1;
	for (TINT iZ = 0; iZ < a_iCells; iZ++) {
		for (TINT iX = 0; iX < a_iCells; iX++) {
			const TINT32 i0 = iZ * iRow + iX;
			// Two triangles per cell, both wound so that their normal points to -y, which is up.
			// With 6 cells a row has 7 vertices, and the first cell gives 0, 1, 8 and 0, 8, 7.
			vecIndices.insert(vecIndices.end(), {i0, i0 + 1, i0 + iRow + 1, i0, i0 + iRow + 1, i0 + iRow});
		}
	}
	return AddMesh(vecVertices, vecIndices);
}

ACollisionObject* PhysicsWorld::MeshFloor(TFLOAT a_fY, TFLOAT a_fSize, TINT a_iCells, TFLOAT a_fX, TFLOAT a_fZ)
{
	return GridMesh(a_fY, 0.0f, a_fSize, a_iCells, a_fX, a_fZ);
}

// The slope is the tangent of the angle: 45 degrees gives 1, so y changes by one unit for each
// unit of x. The angle has to stay below 90.
ACollisionObject* PhysicsWorld::Ramp(TFLOAT a_fDegrees, TFLOAT a_fY, TFLOAT a_fSize, TINT a_iCells)
{
	// Rising towards -x: y falls (goes up) as x falls.
	return GridMesh(a_fY, std::tan(a_fDegrees * 3.14159265f / 180.0f), a_fSize, a_iCells, 0.0f, 0.0f);
}

ACollisionObject* PhysicsWorld::HeightFieldFloor(TFLOAT a_fY, TFLOAT a_fSize, TINT a_iCells, const std::vector<TFLOAT>& a_rvecHeights)
{
	m_vecPieces.push_back(std::make_unique<WorldPiece>());
	WorldPiece* pPiece = m_vecPieces.back().get();
	// Grid points a_fSize / a_iCells apart: the container spaces them by its width over its count.
	const TINT iPoints = a_iCells + 1;
	// Size 10 in 5 cells has 6 points; the extent becomes 10 * 6 / 5 = 12, and 12 / 6 gives the
	// wanted spacing of 2.
	const TFLOAT fExtent = a_fSize * TFLOAT(iPoints) / TFLOAT(a_iCells);
	pPiece->m_pField = Varen::TPhysicsHFContainer::Create();
	pPiece->m_pField->Initialise(iPoints, iPoints, 0.0f, 2.0f, fExtent, fExtent);
	// Heights are read row by row. A short list leaves the remaining points as initialised, and
	// extra values are ignored.
	for (size_t i = 0; i < a_rvecHeights.size() && i < size_t(iPoints * iPoints); i++)
		pPiece->m_pField->SetHeight(TINT(i) % iPoints, TINT(i) / iPoints, a_rvecHeights[i]);
	// The placement turns the grid's heights to +z and its rows to -y and moves it by its depth
	// along y; this body matrix, applied before it, makes the heights -y and the rows -z, the
	// grid's first corner (-a_fSize / 2, a_fY, a_fSize / 2).
	const TFLOAT fHalf = a_fSize * 0.5f;
	m_dequeMatrices.emplace_back(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, -fHalf, fHalf,
	                             fExtent - a_fY, 1.0f);
	TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(&m_dequeMatrices.back(), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetHeightFieldShape(pBody, pPiece->m_pField, TFALSE);
	return AddWorldBody(pBody, pPiece);
}

ACollisionObject* PhysicsWorld::MeshBox(const TVector4& a_rvMin, const TVector4& a_rvMax)
{
	std::vector<TVector4> vecCorners;
	// Each bit of the corner number picks the maximum on one axis: bit 0 for x, bit 1 for y, bit 2
	// for z. Corner 5 is at maximum x, minimum y and maximum z.
	for (TINT i = 0; i < 8; i++)
		vecCorners.emplace_back((i & 1) ? a_rvMax.x : a_rvMin.x, (i & 2) ? a_rvMax.y : a_rvMin.y, (i & 4) ? a_rvMax.z : a_rvMin.z, 1.0f);
	const TVector4 vCentre((a_rvMin.x + a_rvMax.x) * 0.5f, (a_rvMin.y + a_rvMax.y) * 0.5f, (a_rvMin.z + a_rvMax.z) * 0.5f, 1.0f);
	// Each face as a quad of corner numbers; each triangle is wound to face away from the centre.
	const TINT aaFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
	std::vector<TINT32> vecIndices;
	for (const auto& raFace : aaFaces) {
		const TINT32 aaTriangles[2][3] = {{raFace[0], raFace[1], raFace[2]}, {raFace[0], raFace[2], raFace[3]}};
		for (const auto& raTriangle : aaTriangles) {
			const TVector4& v0 = vecCorners[raTriangle[0]];
			TVector4 vNormal;
			vNormal.CrossProduct(vecCorners[raTriangle[1]] - v0, vecCorners[raTriangle[2]] - v0);
			// From the centre a corner lies outwards, so a positive product means the normal does
			// too; otherwise the last two corners are swapped. On the minimum x face 0, 2, 6
			// points to +x, into the box, and becomes 0, 6, 2.
			const TBOOL bOut = TVector4::DotProduct3(vNormal, v0 - vCentre) > 0.0f;
			vecIndices.insert(vecIndices.end(), {raTriangle[0], bOut ? raTriangle[1] : raTriangle[2], bOut ? raTriangle[2] : raTriangle[1]});
		}
	}
	return AddMesh(vecCorners, vecIndices);
}

// The kerb stands on a_fY and rises towards -y: height 0.5 on a floor at 0 spans -0.5 to 0. It
// starts at a_fX and runs towards +x.
ACollisionObject* PhysicsWorld::MeshKerb(TFLOAT a_fX, TFLOAT a_fHeight, TFLOAT a_fDepth, TFLOAT a_fY)
{
	return MeshBox(TVector4(a_fX, a_fY - a_fHeight, -10.0f, 1.0f), TVector4(a_fX + a_fDepth, a_fY, 10.0f, 1.0f));
}

ACollisionObject* PhysicsWorld::ThinWall(TFLOAT a_fX, TFLOAT a_fThickness, TFLOAT a_fTop, TFLOAT a_fBottom)
{
	// The top is passed as the minimum, because the higher end has the smaller y.
	return MeshBox(TVector4(a_fX, a_fTop, -10.0f, 1.0f), TVector4(a_fX + a_fThickness, a_fBottom, 10.0f, 1.0f));
}

ACollisionObject* PhysicsWorld::Wall(TFLOAT a_fX, TFLOAT a_fTop, TFLOAT a_fBottom, TFLOAT a_fSize)
{
	const TFLOAT fHalf = a_fSize * 0.5f;
	const std::vector<TVector4> vecVertices = {TVector4(a_fX, a_fTop, -fHalf, 1), TVector4(a_fX, a_fTop, fHalf, 1),
	                                           TVector4(a_fX, a_fBottom, fHalf, 1), TVector4(a_fX, a_fBottom, -fHalf, 1)};
	// One sheet without thickness, wound to face -x, for something coming from that side.
	return AddMesh(vecVertices, {0, 1, 2, 0, 2, 3});
}

ACollisionObject* PhysicsWorld::Ceiling(TFLOAT a_fY, TFLOAT a_fSize)
{
	const TFLOAT fHalf = a_fSize * 0.5f;
	const std::vector<TVector4> vecVertices = {TVector4(-fHalf, a_fY, -fHalf, 1), TVector4(fHalf, a_fY, -fHalf, 1),
	                                           TVector4(fHalf, a_fY, fHalf, 1), TVector4(-fHalf, a_fY, fHalf, 1)};
	// Wound the opposite way to the floors, so that it faces +y, down at whatever walks below.
	return AddMesh(vecVertices, {0, 2, 1, 0, 3, 2});
}

ACollisionObject* PhysicsWorld::Kerb(TFLOAT a_fX, TFLOAT a_fHeight, TFLOAT a_fY)
{
	// Half an extent of 5 from a centre at a_fX + 5 puts the near face exactly at a_fX. The top is
	// a_fHeight above a_fY.
	return Box(TVector4(a_fX + 5.0f, a_fY - a_fHeight * 0.5f, 0.0f, 1.0f), TVector4(5.0f, a_fHeight * 0.5f, 10.0f, 0.0f));
}

ACollisionObject* PhysicsWorld::Box(const TVector4& a_rvCentre, const TVector4& a_rvHalfExtents)
{
	// The piece holds no mesh here, only the owner and collision object that AddWorldBody needs.
	m_vecPieces.push_back(std::make_unique<WorldPiece>());
	m_dequeMatrices.emplace_back(TMatrix44::IDENTITY);
	m_dequeMatrices.back().SetTranslation(a_rvCentre);
	TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(&m_dequeMatrices.back(), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetBoxShape(pBody, a_rvHalfExtents);
	return AddWorldBody(pBody, m_vecPieces.back().get());
}

TPhysicsObjectContainer* PhysicsWorld::EntityBox(ACollisionOwner* a_pOwner, const TVector4& a_rvCentre,
                                                 const TVector4& a_rvHalfExtents, TUINT32 a_uiLayer)
{
	m_dequeMatrices.emplace_back(TMatrix44::IDENTITY);
	m_dequeMatrices.back().SetTranslation(a_rvCentre);
	TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(&m_dequeMatrices.back(), a_pOwner, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetBoxShape(pBody, a_rvHalfExtents);
	// The owner belongs to the caller and must outlive the body. No piece is made, so the body is
	// returned instead of a collision object.
	pBody->m_pUserData = a_pOwner;
	m_pManager->SetCollisionLayer(pBody, a_uiLayer);
	m_pManager->SetCollisionTestFlags(pBody, LAYER_WORLD | LAYER_CHARACTERS);
	m_pManager->AddBody(pBody);
	return pBody;
}

void PhysicsWorld::GiveBody(Walker& a_rWalker)
{
	// The matrix is filled before the body is created on it; from then on SetPosition keeps it in
	// step with the entity.
	a_rWalker.m_oBodyTransform = a_rWalker.GetTransform();
	a_rWalker.m_oBodyTransform.SetTranslation(a_rWalker.GetFootPosition());
	TPhysicsObjectContainer* pBody =
	    m_pManager->CreatePOC(&a_rWalker.m_oBodyTransform, &a_rWalker.m_oOwner, TPhysicsManager::MotionType_Keyframed, 1);
	TPhysicsManager::SetBoxShape(pBody, a_rWalker.GetBoundingExtents());
	pBody->m_pUserData = &a_rWalker.m_oOwner;
	m_pManager->SetCollisionLayer(pBody, LAYER_CHARACTERS);
	m_pManager->SetCollisionTestFlags(pBody, 0);
	m_pManager->AddBody(pBody);
	// From here the walker's destructor removes the body. Call this once per walker: a second call
	// would overwrite the pointer and leave the first body in the world.
	a_rWalker.m_pBody = pBody;
}

} // namespace AITest
