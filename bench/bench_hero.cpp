// The hero's body and frame. RebuildBody from a sphere to a five-part compound (four grapplers)
// and back, through the hero and the physics manager, against the same two Bullet bodies built,
// added and removed directly; and the update of four heroes with neutral neighbours against the
// 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/RecordImage.h"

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
		m_pPhysics->Create(nullptr);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, VarenFormats::DefaultPlomProperties());
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK && APlomProperties::Load(&m_oVRB);
		m_pPrevious = APlomNeighbours::Install(&m_oNeighbours);
	}
	~HeroScene()
	{
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		APlomNeighbours::Install(m_pPrevious);
		APlomProperties::Unload();
		m_oVRB.Close();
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

	VarenFormatsTest::MemoryFiles m_oFiles;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	TVRB m_oVRB;
	std::vector<uint8_t> m_vecBytes;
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

} // namespace

BENCHMARK(BM_HeroRebuildBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRebuildBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroUpdateFourHeroes)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
