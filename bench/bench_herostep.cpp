// The hero's fixed physics step: one step of the physics manager with four heroes resting on a
// floor (each hero's step, its soft-collision query, the world step, the contact points and the
// riding post-step), against the same four sphere queries made directly on Bullet; the step's
// counter is its share of the 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;

namespace {

constexpr TINT NUM_HEROES = 4;
constexpr TFLOAT STEP = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr TFLOAT FLOOR_HALF = 50.0f;
constexpr TFLOAT HERO_SPACING = 6.0f;
constexpr TINT MAX_HITS = 16;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// The physics manager with a floor whose top is at y = 0, the hero's properties from memory and
// four heroes resting on the floor.
class StepScene
{
public:
	StepScene()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		m_pPhysics->Create(nullptr);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, VarenFormats::DefaultPlomProperties());
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK && APlomProperties::Load(&m_oVRB);
		m_pPrevious = APlomNeighbours::Install(&m_oNeighbours);

		m_oFloorMatrix.SetTranslation(TVector4(0, FLOOR_HALF, 0, 1));
		m_pFloor = m_pPhysics->CreatePOC(&m_oFloorMatrix, TNULL, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetBoxShape(m_pFloor, TVector4(FLOOR_HALF, FLOOR_HALF, FLOOR_HALF, 0));
		m_pPhysics->SetCollisionLayer(m_pFloor, 1);
		m_pPhysics->AddBody(m_pFloor);
		for (TINT i = 0; i < NUM_HEROES; i++) {
			APlomEntity* pHero = new APlomEntity();
			pHero->OnCreate();
			pHero->SetBodyPosition(TVector4(HERO_SPACING * TFLOAT(i), -pHero->GetRadius(), 0, 1));
			m_vecHeroes.push_back(pHero);
		}
	}
	~StepScene()
	{
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		m_pPhysics->RemoveBody(m_pFloor);
		m_pPhysics->DestroyPOC(m_pFloor);
		APlomNeighbours::Install(m_pPrevious);
		APlomProperties::Unload();
		m_oVRB.Close();
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	TVRB m_oVRB;
	std::vector<uint8_t> m_vecBytes;
	APlomNeighbours m_oNeighbours;
	APlomNeighbours* m_pPrevious = nullptr;
	TMatrix44 m_oFloorMatrix = TMatrix44::IDENTITY;
	TPhysicsObjectContainer* m_pFloor = nullptr;
	std::vector<APlomEntity*> m_vecHeroes;
	bool m_bReady = false;
};

void BM_HeroPhysicsStepFourHeroes(benchmark::State& a_rState)
{
	StepScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		oScene.m_pPhysics->Update(STEP);
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
}

// Collects the first hits of a contact test, as the hero's query keeps at most 16.
struct HitCollector : public btCollisionWorld::ContactResultCallback
{
	btScalar addSingleResult(btManifoldPoint& a_rPoint, const btCollisionObjectWrapper*, int, int,
	                         const btCollisionObjectWrapper*, int, int) override
	{
		if (m_iHits < MAX_HITS) m_avPoints[m_iHits++] = a_rPoint.getPositionWorldOnB();
		return 0;
	}
	btVector3 m_avPoints[MAX_HITS];
	TINT m_iHits = 0;
};

// The four soft-collision spheres (radius + 0.7 of size 0) tested against the same floor in a
// Bullet world of its own.
void BM_BulletQueriesFourHeroes(benchmark::State& a_rState)
{
	btDefaultCollisionConfiguration oConfiguration;
	btCollisionDispatcher oDispatcher(&oConfiguration);
	btDbvtBroadphase oBroadPhase;
	btSequentialImpulseConstraintSolver oSolver;
	btDiscreteDynamicsWorld oWorld(&oDispatcher, &oBroadPhase, &oSolver, &oConfiguration);
	btBoxShape oFloorShape(btVector3(FLOOR_HALF, FLOOR_HALF, FLOOR_HALF));
	btCollisionObject oFloor;
	btTransform oAt;
	oAt.setIdentity();
	oAt.setOrigin(btVector3(0, FLOOR_HALF, 0));
	oFloor.setCollisionShape(&oFloorShape);
	oFloor.setWorldTransform(oAt);
	oWorld.addCollisionObject(&oFloor, 1, 0xffff);

	const btScalar fRadius = 1.0f;
	btSphereShape oSphere(fRadius + 0.7f);
	std::vector<std::unique_ptr<btCollisionObject>> vecQueries;
	for (TINT i = 0; i < NUM_HEROES; i++) {
		vecQueries.push_back(std::make_unique<btCollisionObject>());
		oAt.setOrigin(btVector3(HERO_SPACING * btScalar(i), -fRadius, 0));
		vecQueries.back()->setCollisionShape(&oSphere);
		vecQueries.back()->setWorldTransform(oAt);
	}
	TINT iHits = 0;
	for (auto _ : a_rState) {
		for (auto& rpQuery : vecQueries) {
			HitCollector oHits;
			oWorld.contactTest(rpQuery.get(), oHits);
			iHits += oHits.m_iHits;
		}
	}
	benchmark::DoNotOptimize(iHits);
	oWorld.removeCollisionObject(&oFloor);
}

} // namespace

BENCHMARK(BM_HeroPhysicsStepFourHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletQueriesFourHeroes)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
