#pragma once
// A small scene for the query tests: a static mesh floor at y = 0 (layer 1) and static spheres
// on chosen layers above it ("up" is -y).

#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"

namespace VarenTest {

class PhysicsQueryTest : public PhysicsTest
{
protected:
	void SetUp() override
	{
		PhysicsTest::SetUp();
		m_pMesh = Varen::TPhysicsMeshContainer::Create(m_afVertices, 4, m_aiIndices, 2, nullptr);
	}

	void TearDown() override
	{
		PhysicsTest::TearDown();
		delete m_pMesh;
	}

	// The floor's two triangles: 0 where x > z, 1 where x < z (before its placement). A null
	// a_pMesh is the scene's own.
	Varen::TPhysicsObjectContainer* MeshFloor(TFLOAT a_fX = 0.0f, TUINT32 a_uiSurfaceFlags = 0x55,
	                                          Varen::TPhysicsMeshContainer* a_pMesh = nullptr)
	{
		Varen::TPhysicsObjectContainer* pBody =
		    m_pManager->CreatePOC(At(a_fX, 0, 0), nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pBody, a_pMesh != nullptr ? a_pMesh : m_pMesh);
		pBody->m_uiSurfaceFlags = a_uiSurfaceFlags;
		m_pManager->AddBody(Solid(pBody));
		return pBody;
	}

	Varen::TPhysicsObjectContainer* Ball(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TINT a_iLayer, TFLOAT a_fRadius = 0.5f)
	{
		Varen::TPhysicsObjectContainer* pBody = Sphere(Varen::TPhysicsManager::MotionType_Static, a_fX, a_fY, a_fZ, a_fRadius);
		m_pManager->SetCollisionLayer(pBody, a_iLayer);
		m_pManager->AddBody(pBody);
		return pBody;
	}

	Varen::TPhysicsMeshContainer* m_pMesh = nullptr;
	TFLOAT m_afVertices[12] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	TINT32 m_aiIndices[6] = {0, 1, 2, 0, 2, 3};
};

inline Varen::TPhysicsRay Ray(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fZ0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ1,
                              TUINT32 a_uiLayers)
{
	return {Varen::TVector4(a_fX0, a_fY0, a_fZ0, 1), Varen::TVector4(a_fX1, a_fY1, a_fZ1, 1), a_uiLayers};
}

inline Varen::TMatrix44 Placed(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	oMatrix.SetTranslation(Varen::TVector4(a_fX, a_fY, a_fZ, 1));
	return oMatrix;
}

} // namespace VarenTest
