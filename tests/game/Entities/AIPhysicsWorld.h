#pragma once
// A real physics world (Bullet under the physics manager) for the characters' tests, +y down:
// mesh and height-field floors, ramps at given angles, walls, thin walls, ceilings, kerbs and
// mesh boxes as world geometry with their collision objects, box bodies without triangles, and
// entity-owned bodies. It counts the
// queries that reach the physics manager, so tests can tell that no sweep was made.
//
// Walker is a character-sized test entity (half extents 0.5, 1, 0.5 by default) with a ground
// motor, a pathfinding component it can switch off, a collision object and optionally a body of
// its own on the characters' layer that follows it.

#include <deque>
#include <memory>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

namespace Varen {
class TPhysicsManager;
class TPhysicsMeshContainer;
class TPhysicsObjectContainer;
} // namespace Varen

class ACollisionManager2;

namespace TerrainTypes {
struct Instance;
}

namespace AITest {

// Counts the queries the collision layer sends to the physics manager, then forwards them.
class QueryCounter : public ACollisionPhysics
{
public:
	QueryCounter();
	~QueryCounter() override;

	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override;
	TINT SweepShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rStart, const Varen::TVector4& a_rvTarget,
	                TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override;
	TINT CollideShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rTransform, TUINT32 a_uiLayers,
	                  Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper) override;

	TINT Total() const { return m_iRays + m_iSweeps + m_iOverlaps; }
	void Reset() { m_iRays = m_iSweeps = m_iOverlaps = 0; }

	TINT m_iRays = 0;
	TINT m_iSweeps = 0;
	TINT m_iOverlaps = 0;

private:
	ACollisionPhysics* m_pPrevious;
};

class Walker : public ABaseEntity
{
public:
	explicit Walker(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvHalfExtents = Varen::TVector4(0.5f, 1.0f, 0.5f, 0.0f));
	~Walker() override;

	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	APathfindingComponent* GetPathfindingComponent() override { return m_bPathfinding ? &m_oPathfinding : nullptr; }
	TBOOL OnFellOutOfWorld() override { return m_bHandlesFall; }
	Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4&, ABaseEntity*) override { return m_vSurfaceVelocity; }
	void SetPosition(const Varen::TVector4& a_rvPosition) override;

	void SetEntityFlags(TUINT32 a_uiFlags) { SetFlags(a_uiFlags); }
	void SetGroupMask(TUINT8 a_uiMask) { m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | a_uiMask); }

	ACollisionOwner m_oOwner;
	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
	TBOOL m_bPathfinding = TFALSE;
	TBOOL m_bHandlesFall = TFALSE;
	Varen::TVector4 m_vSurfaceVelocity = Varen::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	// The walker's own box, when it has one, on its box centre; it follows SetPosition.
	Varen::TPhysicsObjectContainer* m_pBody = nullptr;
	Varen::TMatrix44 m_oBodyTransform;
};

class PhysicsWorld
{
public:
	// World geometry's layer and the layers it tests.
	static constexpr TUINT32 LAYER_WORLD = 0x001;
	static constexpr TUINT32 LAYER_CHARACTERS = 0x002;

	PhysicsWorld();
	~PhysicsWorld();

	// A square mesh floor of 2 x a_iCells x a_iCells triangles, a_fSize across, its top at
	// a_fY, centred on (a_fX, a_fZ).
	ACollisionObject* MeshFloor(TFLOAT a_fY = 0.0f, TFLOAT a_fSize = 40.0f, TINT a_iCells = 1, TFLOAT a_fX = 0.0f,
	                            TFLOAT a_fZ = 0.0f);
	// A mesh ramp rising towards -x at a_fDegrees from level, through (0, a_fY, 0), a_fSize across,
	// of 2 x a_iCells x a_iCells triangles.
	ACollisionObject* Ramp(TFLOAT a_fDegrees, TFLOAT a_fY = 0.0f, TFLOAT a_fSize = 20.0f, TINT a_iCells = 1);
	// A mesh wall in the plane x = a_fX facing -x, from a_fTop down to a_fBottom.
	ACollisionObject* Wall(TFLOAT a_fX, TFLOAT a_fTop = -10.0f, TFLOAT a_fBottom = 10.0f, TFLOAT a_fSize = 20.0f);
	// A mesh ceiling at a_fY facing down.
	ACollisionObject* Ceiling(TFLOAT a_fY, TFLOAT a_fSize = 20.0f);
	// A step of a_fHeight on a floor at a_fY: a box whose near face is at x = a_fX and which
	// reaches 10 along +x.
	ACollisionObject* Kerb(TFLOAT a_fX, TFLOAT a_fHeight, TFLOAT a_fY = 0.0f);
	// A height-field floor at a_fY, a_fSize across on a grid of a_iCells x a_iCells cells,
	// centred on the origin. Flat, or raised by the heights given (0 to 2, row by row of the
	// grid's points; the grid's rows run towards -z).
	ACollisionObject* HeightFieldFloor(TFLOAT a_fY = 0.0f, TFLOAT a_fSize = 40.0f, TINT a_iCells = 8,
	                                   const std::vector<TFLOAT>& a_rvecHeights = {});
	// A closed mesh box of the world (12 triangles facing out) between two corners.
	ACollisionObject* MeshBox(const Varen::TVector4& a_rvMin, const Varen::TVector4& a_rvMax);
	// A kerb of mesh triangles on a floor at a_fY: a_fHeight high, its near face at x = a_fX,
	// a_fDepth along +x and 20 across.
	ACollisionObject* MeshKerb(TFLOAT a_fX, TFLOAT a_fHeight, TFLOAT a_fDepth = 10.0f, TFLOAT a_fY = 0.0f);
	// A mesh wall a_fThickness thick whose near face is at x = a_fX, from a_fTop down to a_fBottom.
	ACollisionObject* ThinWall(TFLOAT a_fX, TFLOAT a_fThickness = 0.05f, TFLOAT a_fTop = -10.0f, TFLOAT a_fBottom = 10.0f);
	// A fixed box body (no triangles) of the world.
	ACollisionObject* Box(const Varen::TVector4& a_rvCentre, const Varen::TVector4& a_rvHalfExtents);
	// A fixed box body owned by an entity, on the characters' layer unless told otherwise.
	Varen::TPhysicsObjectContainer* EntityBox(ACollisionOwner* a_pOwner, const Varen::TVector4& a_rvCentre,
	                                          const Varen::TVector4& a_rvHalfExtents, TUINT32 a_uiLayer = LAYER_CHARACTERS);
	// Gives the walker a body of its own on the characters' layer.
	void GiveBody(Walker& a_rWalker);

	Varen::TPhysicsManager* m_pManager;
	ACollisionManager2* m_pCollision;
	QueryCounter m_oQueries;

private:
	struct WorldPiece;
	// A square grid of 2 x a_iCells x a_iCells triangles facing up, a_fSize across and centred
	// on (a_fX, a_fZ), whose height at x is a_fY + a_fRise * (x - a_fX).
	ACollisionObject* GridMesh(TFLOAT a_fY, TFLOAT a_fRise, TFLOAT a_fSize, TINT a_iCells, TFLOAT a_fX, TFLOAT a_fZ);
	ACollisionObject* AddMesh(const std::vector<Varen::TVector4>& a_rvecVertices, const std::vector<TINT32>& a_rvecIndices);
	ACollisionObject* AddWorldBody(Varen::TPhysicsObjectContainer* a_pBody, WorldPiece* a_pPiece);

	std::vector<std::unique_ptr<WorldPiece>> m_vecPieces;
	std::deque<Varen::TMatrix44> m_dequeMatrices;
};

} // namespace AITest
