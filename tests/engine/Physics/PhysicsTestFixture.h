/*
 * Gives each physics test a created manager and short ways to build bodies. A test places a matrix
 * with At, builds a body on it with Sphere or its own CreatePOC call, adds it and then steps time
 * with RunSeconds. The matrices belong to the fixture object, so they outlive the manager, which
 * TearDown deletes.
 */
#pragma once
// A created physics manager with identity transforms to hang bodies on.

#include <gtest/gtest.h>

#include <deque>

#include "engine/Physics/TPhysicsManager.h"

namespace VarenTest {

class PhysicsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pManager = new Varen::TPhysicsManager();
		m_pManager->Create(nullptr);
	}

	void TearDown() override
	{
		// A test may already have destroyed the manager itself.
		if (m_pManager->IsInitialised()) m_pManager->Destroy();
		delete m_pManager;
		// Batching is switched by a static call, so it is turned off here lest it carry over into
		// the next test.
		Varen::TPhysicsManager::SetBatchingEnabled(TFALSE);
	}

	Varen::TMatrix44* At(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
	{
		// A deque leaves existing elements in place when it grows at the end; a vector could move
		// them and invalidate the pointers handed out earlier.
		m_oMatrices.emplace_back(Varen::TMatrix44::IDENTITY);
		m_oMatrices.back().SetTranslation(Varen::TVector4(a_fX, a_fY, a_fZ, 1));
		return &m_oMatrices.back();
	}

	// Sets the shape and filter but does not add the body; the caller still has to call AddBody.
	Varen::TPhysicsObjectContainer* Sphere(TINT a_iMotion, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fRadius = 0.5f)
	{
		Varen::TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(At(a_fX, a_fY, a_fZ), nullptr, a_iMotion, 1);
		Varen::TPhysicsManager::SetSphereShape(pBody, a_fRadius);
		return Solid(pBody);
	}

	// Bodies collide only where their filter words ask for it: layer 1, testing layer 1.
	Varen::TPhysicsObjectContainer* Solid(Varen::TPhysicsObjectContainer* a_pBody)
	{
		m_pManager->SetCollisionLayer(a_pBody, 1);
		m_pManager->SetCollisionTestFlags(a_pBody, 1);
		return a_pBody;
	}

	// A floor at y = 0; "up" is -y.
	Varen::TPhysicsObjectContainer* Floor()
	{
		Varen::TPhysicsObjectContainer* pBody =
		    m_pManager->CreatePOC(At(0, 0, 0), nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetPlaneShape(pBody, Varen::TVector4(0, -1, 0, 0), Varen::TVector4(0, 0, 0, 1));
		m_pManager->AddBody(Solid(pBody));
		return pBody;
	}

	void RunSeconds(TFLOAT a_fSeconds)
	{
		// Adding 0.5 rounds to the nearest step count, so 0.5 s gives 30 steps. The small excess
		// keeps each step from falling short of a sixtieth of a second.
		for (TINT i = 0; i < TINT(a_fSeconds * 60.0f + 0.5f); i++) m_pManager->Update(1.0f / 60.0f + 1e-6f);
	}

	Varen::TPhysicsManager* m_pManager = nullptr;
	std::deque<Varen::TMatrix44> m_oMatrices;
};

} // namespace VarenTest
