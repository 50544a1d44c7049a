// The hero's body and frame. RebuildBody from a sphere to a five-part compound (four grapplers)
// and back, through the hero and the physics manager, against the same two Bullet bodies built,
// added and removed directly; the update of four heroes with neutral neighbours against the
// 16.7 ms frame; and one fixed physics step with four heroes resting on a level's mesh floor of
// 20,000 triangles (each hero's step, its queries, the world step, the contact points and the
// riding post-step) against the same four sphere queries made directly on Bullet. One hero's whole
// frame resting on that floor (its input step, the physics step with its state update, then its
// per-frame update with the animation) against a plain sphere of the same radius and mass stepped
// on the same floor; both worlds have the level's gravity (80) and step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/BenchHeroProperties.h"
#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "platform/physics/KitRigidBody.h"

using namespace Varen;

// The hero's grappler count and flag word, which the grapplers and the paint rules set in the game.
class APlomEntityTestAccess
{
public:
	static void SetLeechbots(APlomEntity& a_rHero, TINT a_iCount) { a_rHero.m_iLeechbotsAttached = a_iCount; }
	static void RequestRebuild(APlomEntity& a_rHero) { a_rHero.m_uiFlags |= APlomEntity::BFLAG_REBUILDBODY; }
};

namespace {

constexpr TINT NUM_HEROES = 4;
constexpr TINT GRAPPLERS = 4;
constexpr TFLOAT GRAPPLER_RADIUS = 0.3f;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr TFLOAT FLOOR_HALF = 50.0f;
constexpr TFLOAT HERO_SPACING = 6.0f;
constexpr TINT MAX_HITS = 16;
// Quads along each side of the floor mesh; two triangles each.
constexpr TINT FLOOR_QUADS = 100;

// The floor mesh, top at y = 0: a grid of FLOOR_QUADS x FLOOR_QUADS quads across +-FLOOR_HALF,
// wound to face up (-y).
struct FloorMesh
{
	FloorMesh()
	{
		const TFLOAT fStep = 2.0f * FLOOR_HALF / TFLOAT(FLOOR_QUADS);
		for (TINT z = 0; z <= FLOOR_QUADS; z++)
			for (TINT x = 0; x <= FLOOR_QUADS; x++)
				m_vecVertices.insert(m_vecVertices.end(), {-FLOOR_HALF + fStep * TFLOAT(x), 0.0f, -FLOOR_HALF + fStep * TFLOAT(z)});
		for (TINT z = 0; z < FLOOR_QUADS; z++)
			for (TINT x = 0; x < FLOOR_QUADS; x++) {
				const TINT32 i = z * (FLOOR_QUADS + 1) + x;
				const TINT32 j = i + FLOOR_QUADS + 1;
				m_vecIndices.insert(m_vecIndices.end(), {i, i + 1, j + 1, i, j + 1, j});
			}
	}
	TINT NumVertices() const { return TINT(m_vecVertices.size() / 3); }
	TINT NumTriangles() const { return TINT(m_vecIndices.size() / 3); }

	std::vector<TFLOAT> m_vecVertices;
	std::vector<TINT32> m_vecIndices;
};

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Grapplers add a small sphere each on the ball's surface, as the grappler will.
class BenchNeighbours final : public APlomNeighbours
{
public:
	void AddGrapplerPart(APlomEntity* a_pHero, TPhysicsObjectContainer* a_pBody, TINT a_iIndex) override
	{
		TMatrix44 oPlacement = TMatrix44::IDENTITY;
		TFLOAT r = a_pHero->GetRadius();
		oPlacement.SetTranslation(TVector4((a_iIndex & 1) ? r : -r, 0, (a_iIndex & 2) ? r : -r, 1));
		TPhysicsManager::AddCSGSphere(a_pBody, oPlacement, GRAPPLER_RADIUS);
	}
};

// The physics manager, the hero's properties from memory and the neighbours, for one run.
class HeroScene
{
public:
	HeroScene()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		TPhysicsManager::InitData oWorld;
		ALoadLevelState::GetPhysicsInitData(TNULL, oWorld);
		m_pPhysics->Create(&oWorld);
		m_bReady = m_oProperties.IsLoaded();
		m_pPrevious = APlomNeighbours::Install(&m_oNeighbours);
	}
	~HeroScene()
	{
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		if (m_pFloor != nullptr) {
			m_pPhysics->RemoveBody(m_pFloor);
			m_pPhysics->DestroyPOC(m_pFloor);
		}
		delete m_pFloorMesh;
		APlomNeighbours::Install(m_pPrevious);
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	APlomEntity* AddHero()
	{
		APlomEntity* pHero = new APlomEntity();
		pHero->OnCreate();
		m_vecHeroes.push_back(pHero);
		return pHero;
	}

	// The mesh floor, its top at y = 0.
	void AddFloor()
	{
		m_pFloorMesh = TPhysicsMeshContainer::Create(m_oFloor.m_vecVertices.data(), m_oFloor.NumVertices(),
		                                             m_oFloor.m_vecIndices.data(), m_oFloor.NumTriangles(), nullptr);
		m_pFloor = m_pPhysics->CreatePOC(&m_oFloorMatrix, TNULL, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(m_pFloor, m_pFloorMesh);
		m_pPhysics->SetCollisionLayer(m_pFloor, 1);
		m_pPhysics->AddBody(m_pFloor);
	}

	// First, so that it goes last.
	BenchHeroProperties m_oProperties;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	TMatrix44 m_oFloorMatrix = TMatrix44::IDENTITY;
	TPhysicsObjectContainer* m_pFloor = nullptr;
	FloorMesh m_oFloor;
	TPhysicsMeshContainer* m_pFloorMesh = nullptr;
	BenchNeighbours m_oNeighbours;
	APlomNeighbours* m_pPrevious = nullptr;
	std::vector<APlomEntity*> m_vecHeroes;
	bool m_bReady = false;
};

void BM_HeroRebuildBody(benchmark::State& a_rState)
{
	HeroScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	APlomEntity* pHero = oScene.AddHero();
	for (auto _ : a_rState) {
		APlomEntityTestAccess::SetLeechbots(*pHero, GRAPPLERS);
		pHero->RebuildBody();
		APlomEntityTestAccess::SetLeechbots(*pHero, 0);
		pHero->RebuildBody();
	}
	APlomEntityTestAccess::SetLeechbots(*pHero, GRAPPLERS);
	pHero->RebuildBody();
	a_rState.counters["compound_parts"] = TFLOAT(pHero->GetBody()->GetCSGCompound()->Size());
}

// The same two bodies, each made, added, removed and deleted per change, as the rebuild does.
void BM_BulletRebuildBody(benchmark::State& a_rState)
{
	btDefaultCollisionConfiguration oConfiguration;
	btCollisionDispatcher oDispatcher(&oConfiguration);
	btDbvtBroadphase oBroadPhase;
	btSequentialImpulseConstraintSolver oSolver;
	btDiscreteDynamicsWorld oWorld(&oDispatcher, &oBroadPhase, &oSolver, &oConfiguration);
	oWorld.setGravity(btVector3(0, 80, 0));
	const btScalar fRadius = 1.0f;
	const btScalar fMass = 2.0f;
	btTransform oStart;
	oStart.setIdentity();
	oStart.setOrigin(btVector3(-40, -10, 33));

	auto MakeBody = [&](btCollisionShape* a_pShape) {
		btVector3 vInertia(0, 0, 0);
		a_pShape->calculateLocalInertia(fMass, vInertia);
		btRigidBody::btRigidBodyConstructionInfo oInfo(fMass, nullptr, a_pShape, vInertia);
		oInfo.m_startWorldTransform = oStart;
		btRigidBody* pBody = new btRigidBody(oInfo);
		oWorld.addRigidBody(pBody, 4, 0x2c7);
		pBody->activate(true);
		return pBody;
	};
	auto DropBody = [&](btRigidBody* a_pBody) {
		oWorld.removeRigidBody(a_pBody);
		delete a_pBody->getCollisionShape();
		delete a_pBody;
	};

	btRigidBody* pBody = MakeBody(new btSphereShape(fRadius));
	for (auto _ : a_rState) {
		btVector3 vLinear = pBody->getLinearVelocity();
		DropBody(pBody);
		btCompoundShape* pCompound = new btCompoundShape();
		btTransform oPlace;
		oPlace.setIdentity();
		btSphereShape* pCentre = new btSphereShape(fRadius);
		pCompound->addChildShape(oPlace, pCentre);
		std::vector<btSphereShape*> vecParts{pCentre};
		for (TINT i = 0; i < GRAPPLERS; i++) {
			oPlace.setOrigin(btVector3((i & 1) ? fRadius : -fRadius, 0, (i & 2) ? fRadius : -fRadius));
			vecParts.push_back(new btSphereShape(GRAPPLER_RADIUS));
			pCompound->addChildShape(oPlace, vecParts.back());
		}
		pBody = MakeBody(pCompound);
		pBody->setLinearVelocity(vLinear);

		vLinear = pBody->getLinearVelocity();
		oWorld.removeRigidBody(pBody);
		delete pBody;
		for (btSphereShape* pPart : vecParts) delete pPart;
		delete pCompound;
		pBody = MakeBody(new btSphereShape(fRadius));
		pBody->setLinearVelocity(vLinear);
	}
	DropBody(pBody);
}

// One frame's OnUpdate of four heroes, each rebuilding its body once in sixty frames as a size
// change would; the counter is the share of the 16.7 ms frame.
void BM_HeroUpdateFourHeroes(benchmark::State& a_rState)
{
	HeroScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	for (TINT i = 0; i < NUM_HEROES; i++) oScene.AddHero();
	TINT iFrame = 0;
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		for (APlomEntity* pHero : oScene.m_vecHeroes) {
			if (iFrame % 60 == 0) APlomEntityTestAccess::RequestRebuild(*pHero);
			pHero->OnUpdate(FRAME);
		}
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
		iFrame++;
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
}

void BM_HeroPhysicsStepFourHeroes(benchmark::State& a_rState)
{
	HeroScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	oScene.AddFloor();
	for (TINT i = 0; i < NUM_HEROES; i++) {
		APlomEntity* pHero = oScene.AddHero();
		pHero->SetBodyPosition(TVector4(HERO_SPACING * TFLOAT(i), -pHero->GetRadius(), 0, 1));
	}
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		oScene.m_pPhysics->Update(FRAME);
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
	// The heroes rest on the mesh: about -1 (their radius above it).
	a_rState.counters["hero0_y"] = oScene.m_vecHeroes[0]->GetBodyPosition().y;
}

// One hero's frame as the game runs it, resting on the mesh floor.
void BM_HeroFrameAtGameGravity(benchmark::State& a_rState)
{
	HeroScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	oScene.AddFloor();
	APlomEntity* pHero = oScene.AddHero();
	pHero->SetBodyPosition(TVector4(0, -pHero->GetRadius(), 0, 1));
	for (auto _ : a_rState) {
		pHero->UpdateInput(FRAME, 0);
		oScene.m_pPhysics->Update(FRAME);
		pHero->OnUpdate(FRAME);
	}
	a_rState.counters["hero_y"] = pHero->GetBodyPosition().y;
}

// A dynamic sphere of the hero's radius and mass on the same floor, stepped the same way and kept
// awake.
void BM_PlainSphereFrameAtGameGravity(benchmark::State& a_rState)
{
	HeroScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	oScene.AddFloor();
	const PlomEntityProperties* pSize = APlomProperties::GetSizeProperties(0);
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.SetTranslation(TVector4(0, -pSize->m_fRadius, 0, 1));
	TPhysicsObjectContainer* pSphere =
	    oScene.m_pPhysics->CreatePOC(&oAt, TNULL, TPhysicsManager::MotionType_Dynamic, 1);
	TPhysicsManager::SetSphereShape(pSphere, pSize->m_fRadius);
	pSphere->m_fMass = pSize->m_fMass;
	oScene.m_pPhysics->SetCollisionLayer(pSphere, 4);
	oScene.m_pPhysics->SetCollisionTestFlags(pSphere, 0x2c7);
	oScene.m_pPhysics->AddBody(pSphere);
	for (auto _ : a_rState) {
		// Kept awake, as the hero keeps its body.
		pSphere->m_body->Activate();
		oScene.m_pPhysics->Update(FRAME);
	}
	a_rState.counters["sphere_y"] = oAt.GetTranslation().y;
	oScene.m_pPhysics->RemoveBody(pSphere);
	oScene.m_pPhysics->DestroyPOC(pSphere);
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

// The four soft-collision spheres (radius + 0.7 of size 0) tested against the same mesh floor in
// a Bullet world of its own.
void BM_BulletQueriesFourHeroes(benchmark::State& a_rState)
{
	btDefaultCollisionConfiguration oConfiguration;
	btCollisionDispatcher oDispatcher(&oConfiguration);
	btDbvtBroadphase oBroadPhase;
	btSequentialImpulseConstraintSolver oSolver;
	btDiscreteDynamicsWorld oWorld(&oDispatcher, &oBroadPhase, &oSolver, &oConfiguration);
	FloorMesh oMesh;
	btTriangleIndexVertexArray oTriangles(oMesh.NumTriangles(), oMesh.m_vecIndices.data(), 3 * sizeof(TINT32),
	                                      oMesh.NumVertices(), oMesh.m_vecVertices.data(), 3 * sizeof(TFLOAT));
	btBvhTriangleMeshShape oFloorShape(&oTriangles, true);
	btCollisionObject oFloor;
	btTransform oAt;
	oAt.setIdentity();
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

BENCHMARK(BM_HeroRebuildBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRebuildBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroUpdateFourHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroPhysicsStepFourHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletQueriesFourHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroFrameAtGameGravity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSphereFrameAtGameGravity)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
