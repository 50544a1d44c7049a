#pragma once
// A flat mesh floor of one-unit squares (two triangles each) on the Bullet stand-in, the
// physics seam that counts the queries made over it, and the replay of recorded box sweeps
// straight to the physics manager: the ground of the AI movement benchmarks.

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Terrain2/TerrainTypes.h"

namespace BenchFloor {

struct Sweep
{
	Varen::TVector4 m_vHalfExtents;
	Varen::TMatrix44 m_oStart;
	Varen::TVector4 m_vTarget;
	TUINT32 m_uiLayers;
};

// Forwards to the physics manager, counting every query and the box sweeps among them, and
// noting the box sweeps while recording.
class CountingPhysics : public ACollisionPhysics
{
public:
	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT SweepShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rStart, const Varen::TVector4& a_rvTarget,
	                TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		if (a_rShape.m_iShapeType == Varen::TShapeBaseClass::SHAPE_BOX) {
			m_iSweeps++;
			if (m_bRecording)
				m_vecSweeps.push_back(
				    {static_cast<const Varen::TBoxData&>(a_rShape).m_vHalfExtents, a_rStart, a_rvTarget, a_uiLayers});
		}
		return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT CollideShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rTransform, TUINT32 a_uiLayers,
	                  Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		return ACollisionPhysics::CollideShape(a_rShape, a_rTransform, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}

	long m_iQueries = 0;
	long m_iSweeps = 0;
	bool m_bRecording = false;
	std::vector<Sweep> m_vecSweeps;
};

// A physics manager with the collision manager and the counting seam installed, over a static
// floor of a_iSquaresX by a_iSquaresZ squares from the origin at height 0 (layer 1).
class MeshFloorWorld
{
public:
	MeshFloorWorld(int a_iSquaresX, int a_iSquaresZ)
	{
		m_pPhysics = new Varen::TPhysicsManager();
		m_pPhysics->Create(nullptr);
		m_pCollision = new ACollisionManager2;
		m_pPrevious = ACollisionPhysics::Install(&m_oCounter);
		BuildFloor(a_iSquaresX, a_iSquaresZ);
	}
	~MeshFloorWorld()
	{
		ACollisionPhysics::Install(m_pPrevious);
		delete m_pCollision;
		m_pPhysics->Destroy();
		delete m_pPhysics;
		Varen::TPhysicsMeshContainer::Destroy(m_pMesh);
	}
	MeshFloorWorld(const MeshFloorWorld&) = delete;
	MeshFloorWorld& operator=(const MeshFloorWorld&) = delete;

	// The sweeps issued straight to the physics manager (no phantom); the hit count.
	int Replay(const std::vector<Sweep>& a_rvecSweeps)
	{
		Varen::TPhysicsContact aHits[ACollisionManager2::MAX_HITS];
		int iHits = 0;
		for (const Sweep& rSweep : a_rvecSweeps) {
			Varen::TBoxData oBox;
			oBox.m_vHalfExtents = rSweep.m_vHalfExtents;
			iHits += m_pPhysics->SweepShape(oBox, rSweep.m_oStart, rSweep.m_vTarget, rSweep.m_uiLayers, aHits,
			                                ACollisionManager2::MAX_HITS);
		}
		return iHits;
	}

	Varen::TPhysicsManager* m_pPhysics;
	CountingPhysics m_oCounter;

private:
	void BuildFloor(int a_iSquaresX, int a_iSquaresZ)
	{
		for (int z = 0; z <= a_iSquaresZ; z++)
			for (int x = 0; x <= a_iSquaresX; x++) m_vecVertices.insert(m_vecVertices.end(), {float(x), 0.0f, float(z)});
		const int iRow = a_iSquaresX + 1;
		for (int z = 0; z < a_iSquaresZ; z++)
			for (int x = 0; x < a_iSquaresX; x++) {
				const TINT32 i = z * iRow + x;
				m_vecIndices.insert(m_vecIndices.end(), {i, i + 1, i + iRow + 1, i, i + iRow + 1, i + iRow});
			}
		m_pMesh = Varen::TPhysicsMeshContainer::Create(m_vecVertices.data(), int(m_vecVertices.size() / 3),
		                                                m_vecIndices.data(), int(m_vecIndices.size() / 3), nullptr);
		m_pFloorObject = std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::World, 255);
		s_oFloorOwner.collisionObject = m_pFloorObject.get();
		m_oOwner = {ACollisionOwnerKind::TerrainInstance, &s_oFloorOwner};
		m_oTransform = Varen::TMatrix44::IDENTITY;
		Varen::TPhysicsObjectContainer* pBody =
		    m_pPhysics->CreatePOC(&m_oTransform, &m_oOwner, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pBody, m_pMesh);
		m_pPhysics->SetCollisionLayer(pBody, 0x001);
		m_pPhysics->SetCollisionTestFlags(pBody, 0x002);
		m_pPhysics->AddBody(pBody);
	}

	// Static storage lies below 4 GiB, where the terrain record's 32-bit collision-object word
	// points.
	static inline TerrainTypes::Instance s_oFloorOwner;

	ACollisionManager2* m_pCollision;
	ACollisionPhysics* m_pPrevious;
	std::vector<float> m_vecVertices;
	std::vector<TINT32> m_vecIndices;
	Varen::TPhysicsMeshContainer* m_pMesh = nullptr;
	std::unique_ptr<ACollisionObject> m_pFloorObject;
	ACollisionOwner m_oOwner;
	Varen::TMatrix44 m_oTransform;
};

inline double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

} // namespace BenchFloor
