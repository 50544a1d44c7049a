// One fixed step (both worlds, write-back included) of a level-like scene: 500 dynamic bodies falling onto a static mesh of
// 100,000 triangles, through the physics manager and through Bullet driven directly.

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"

using namespace Varen;

namespace {

constexpr TINT GRID = 224; // 2 x 223 x 223 = 99,458 triangles, rounded up below
constexpr TINT NUM_BODIES = 500;
constexpr TFLOAT CELL = 1.0f;
constexpr TINT WARM_STEPS = 30;
// Both sides simulate the same stretch of time: the bodies land and settle within it.
constexpr TINT MEASURED_STEPS = 600;

// Flat index and vertex arrays that both benchmarks build their ground from, so each side collides
// against identical triangles. Vertices are packed as x, y, z and three indices make one triangle.
struct Terrain
{
	std::vector<TFLOAT> m_afVertices;
	std::vector<TINT32> m_aiIndices;

	Terrain()
	{
		// 224 cells need 225 vertices a side, 50,625 in all; centred, they span -112 to 112 in x
		// and z.
		TINT iSide = GRID + 1;
		for (TINT z = 0; z < iSide; z++) {
			for (TINT x = 0; x < iSide; x++) {
				m_afVertices.push_back((x - GRID / 2) * CELL);
				// Heights run from 0 to 0.2: x = 2, z = 1 gives 27 % 5 = 2, so 0.1.
				m_afVertices.push_back(((x * 7 + z * 13) % 5) * 0.05f); // a gently uneven floor
				m_afVertices.push_back((z - GRID / 2) * CELL);
			}
		}
		// The count is tested once a row, and a row adds 448 triangles. After 223 rows there are
		// 99,904, so the last row still runs and brings 100,352.
		for (TINT z = 0; z < GRID && NumTriangles() < 100000; z++) {
			for (TINT x = 0; x < GRID; x++) {
				TINT32 i = z * iSide + x;
				// Two triangles share the cell's diagonal: cell 0 gives (0, 1, 226) and (0, 226,
				// 225).
				for (TINT32 v : {i, i + 1, i + iSide + 1, i, i + iSide + 1, i + iSide}) m_aiIndices.push_back(v);
			}
		}
		// Cuts the 352 triangles beyond 100,000, which leaves the last row's final 176 cells open.
		m_aiIndices.resize(100000 * 3);
	}
	TINT NumVertices() const { return TINT(m_afVertices.size() / 3); }
	TINT NumTriangles() const { return TINT(m_aiIndices.size() / 3); }
};

const Terrain& GetTerrain()
{
	// Built on first use and kept until exit, so repetitions reuse it and pointers into its arrays
	// stay valid.
	static Terrain s_oTerrain;
	return s_oTerrain;
}

// Layer 1, testing layer 1: a body's filter word 0 would collide with nothing.
constexpr TINT LAYER = 1;
// Bodies below this (y grows downwards) went through the floor; the counter must read 0.
constexpr TFLOAT FELL_THROUGH_Y = 5.0f;

// Body i starts above the floor in a block of 10 x 50, half spheres and half boxes.
void BodyPosition(TINT i, TFLOAT& x, TFLOAT& y, TFLOAT& z)
{
	// Body 237 lands at x = 3.5, z = -2.5, y = -5: ten by ten bodies a layer, five layers, with
	// 0.5 free between neighbours one unit wide.
	x = TFLOAT(i % 10) * 1.5f - 7.0f;
	z = TFLOAT((i / 10) % 10) * 1.5f - 7.0f;
	y = -2.0f - TFLOAT(i / 100) * 1.5f;
}

void BM_ManagerStep(benchmark::State& a_rState)
{
	{
		const Terrain& rTerrain = GetTerrain();
		TPhysicsManager* pManager = new TPhysicsManager();
		pManager->Create(nullptr);
		TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create(rTerrain.m_afVertices.data(), rTerrain.NumVertices(),
		                                                             rTerrain.m_aiIndices.data(), rTerrain.NumTriangles(), nullptr);
		// CreatePOC is given the address of each matrix. A deque's push_back leaves earlier
		// elements in place, where a growing vector could move them.
		std::deque<TMatrix44> oMatrices;
		oMatrices.push_back(TMatrix44::IDENTITY);
		TPhysicsObjectContainer* pGround =
		    pManager->CreatePOC(&oMatrices.back(), nullptr, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pGround, pMesh);
		pManager->SetCollisionLayer(pGround, LAYER);
		pManager->SetCollisionTestFlags(pGround, LAYER);
		pManager->AddBody(pGround);
		std::vector<TPhysicsObjectContainer*> oBodies;
		for (TINT i = 0; i < NUM_BODIES; i++) {
			TFLOAT x, y, z;
			BodyPosition(i, x, y, z);
			oMatrices.push_back(TMatrix44::IDENTITY);
			oMatrices.back().SetTranslation(TVector4(x, y, z, 1));
			TPhysicsObjectContainer* pBody =
			    pManager->CreatePOC(&oMatrices.back(), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
			if (i % 2) TPhysicsManager::SetSphereShape(pBody, 0.5f);
			else TPhysicsManager::SetBoxShape(pBody, TVector4(0.5f, 0.5f, 0.5f, 0));
			pManager->SetCollisionLayer(pBody, LAYER);
			pManager->SetCollisionTestFlags(pBody, LAYER);
			pManager->AddBody(pBody);
			oBodies.push_back(pBody);
		}
		for (TINT i = 0; i < WARM_STEPS; i++) pManager->Update(1.0f / 60.0f);
		// Only the BeginStep and EndStep pair is timed; the warm-up goes through Update.
		for (auto _ : a_rState) {
			pManager->BeginStep(-1);
			pManager->EndStep(-1);
		}
		// Counted before Destroy, while the bodies and their transforms still exist.
		TINT iFell = 0;
		for (TPhysicsObjectContainer* pBody : oBodies) iFell += pBody->m_pTransform->GetTranslation().y > FELL_THROUGH_Y;
		a_rState.counters["fell_through"] = TFLOAT(iFell);
		pManager->Destroy();
		delete pMesh;
		delete pManager;
	}
}

void BM_BulletStep(benchmark::State& a_rState)
{
	const Terrain& rTerrain = GetTerrain();
	btDefaultCollisionConfiguration oConfiguration;
	btCollisionDispatcher oDispatcher(&oConfiguration);
	btDbvtBroadphase oBroadPhase;
	btSequentialImpulseConstraintSolver oSolver;
	btDiscreteDynamicsWorld oWorld(&oDispatcher, &oBroadPhase, &oSolver, &oConfiguration);
	oWorld.setGravity(btVector3(0, 9.8f, 0));
	// Bullet's default is 10 solver iterations, so this setting directly affects the measured
	// cost.
	oWorld.getSolverInfo().m_numIterations = 4;

	// Bullet keeps these pointers and copies nothing, so the terrain must outlive the shape.
	btTriangleIndexVertexArray oArray(rTerrain.NumTriangles(), const_cast<int*>(rTerrain.m_aiIndices.data()), 3 * sizeof(int),
	                                  rTerrain.NumVertices(), const_cast<float*>(rTerrain.m_afVertices.data()), 3 * sizeof(float));
	// The bounding volume tree is built here, outside the timed loop.
	btBvhTriangleMeshShape oTree(&oArray, true, true);
	// Mass 0 makes the body static.
	btRigidBody oGround(0, nullptr, &oTree);
	oWorld.addRigidBody(&oGround, LAYER, LAYER);

	btSphereShape oSphere(0.5f);
	btBoxShape oBox(btVector3(0.5f, 0.5f, 0.5f));
	// Bullet takes the margin out of the box's inside, so its outer half size stays 0.5.
	oBox.setMargin(0.05f);
	std::vector<btRigidBody*> oBodies;
	for (TINT i = 0; i < NUM_BODIES; i++) {
		TFLOAT x, y, z;
		BodyPosition(i, x, y, z);
		btCollisionShape* pShape = i % 2 ? static_cast<btCollisionShape*>(&oSphere) : &oBox;
		btVector3 vInertia;
		pShape->calculateLocalInertia(1.0f, vInertia);
		btRigidBody::btRigidBodyConstructionInfo oInfo(1.0f, nullptr, pShape, vInertia);
		// The manager's default body material.
		oInfo.m_linearDamping = 0.1f;
		oInfo.m_angularDamping = 0.2f;
		oInfo.m_friction = 0.5f;
		oInfo.m_restitution = 0.1f;
		// With no motion state, the start position comes from this transform.
		oInfo.m_startWorldTransform.setOrigin(btVector3(x, y, z));
		oBodies.push_back(new btRigidBody(oInfo));
		oWorld.addRigidBody(oBodies.back(), LAYER, LAYER);
	}
	// Zero substeps makes Bullet advance exactly the time given, one step a call, with no
	// accumulator. These 30 steps drop a body about 1.3 at most, less than the 1.5 below the
	// lowest layer, so landing falls in the timed part.
	for (TINT i = 0; i < WARM_STEPS; i++) oWorld.stepSimulation(1.0f / 60.0f, 0);
	for (auto _ : a_rState) oWorld.stepSimulation(1.0f / 60.0f, 0);
	TINT iFell = 0;
	for (btRigidBody* p : oBodies) iFell += p->getWorldTransform().getOrigin().y() > FELL_THROUGH_Y;
	a_rState.counters["fell_through"] = TFLOAT(iFell);

	// The world doesn't own its bodies: each is removed before it is deleted.
	for (btRigidBody* p : oBodies) {
		oWorld.removeRigidBody(p);
		delete p;
	}
	oWorld.removeRigidBody(&oGround);
}

} // namespace

// A fixed count keeps the comparison even; otherwise the faster side would run more steps and
// average in more settled ones. 600 steps are 10 simulated seconds, and each repetition rebuilds
// the scene.
BENCHMARK(BM_ManagerStep)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_STEPS)->Repetitions(3);
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_STEPS)->Repetitions(3);
int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv, 512u << 20);
}
