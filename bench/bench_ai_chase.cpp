// Fifty test enemies chasing a hero over a 100 x 100 level: a mesh floor, an AI network of 11 x 11
// nodes 10 apart, each enemy with a body of its own on the characters' layer, the hero circling
// the middle. One iteration is one frame at 60 a second: every enemy's update (motor,
// pathfinding with its navigator, behaviour, schedule, task) and one update of the path-job
// queue; the enemies are at high detail and the shortening budget is reset each frame, as the
// enemy manager does. Counters: "ms_per_frame" and "worst_frame_ms" against the 16.7 ms budget
// ("budget_share"), the path requests served and failed, the frames a request waited for its
// job ("worst_wait_frames"; fifty askers may wait up to fifty frames), the strikes begun and
// the enemies' mean distance from the hero at the end (they did chase it), and the physics
// queries made per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TClass.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/TestEnemy.h"
#include "tools/formats/AINetworkWriter.h"

using Varen::TVector4;

namespace {

constexpr TFLOAT DT = 1.0f / 60.0f;
constexpr TFLOAT BUDGET_MS = 16.7f;
constexpr TINT ENEMIES = 50;
constexpr TINT FRAMES = 1200;
constexpr TFLOAT HERO_CIRCLE = 20.0f;
// Radians a second: about 3 units a second on the circle.
constexpr TFLOAT HERO_TURN = 0.15f;

// A hero that walks a circle round the middle of the level.
class ACirclingHero : public APlomEntity
{
public:
	ACirclingHero()
	{
		SetBoundingExtents(TVector4(0.5f, 0, 0, 0));
		APlomEntityTestAccess::Body(*this) = &m_oBody;
		Walk(0.0f);
	}
	~ACirclingHero() override { APlomEntityTestAccess::Body(*this) = nullptr; }
	void Walk(TFLOAT a_fTime)
	{
		SetPosition(TVector4(HERO_CIRCLE * std::cos(a_fTime * HERO_TURN), 0.0f, HERO_CIRCLE * std::sin(a_fTime * HERO_TURN), 1.0f));
	}

	Varen::TPhysicsObjectContainer m_oBody{};
};

// An enemy's body on the characters' layer, kept on its feet each frame.
struct EnemyBody
{
	ACollisionOwner m_oOwner;
	Varen::TMatrix44 m_oAt = Varen::TMatrix44::IDENTITY;
	Varen::TPhysicsObjectContainer* m_pBody = nullptr;
};

class ChaseLevel
{
public:
	ChaseLevel() : m_vecNetwork(VarenFormats::WriteAINetwork(VarenFormats::AINetworkSpec::Grid(11, 11, 10.0f, -50.0f, -50.0f)).ToVRB())
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		m_oWorld.MeshFloor(0.0f, 110.0f, 11);
		VarenTest::UseArena(m_oVRB);
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecNetwork));
		m_pNetwork->BeginLoad(&m_oVRB);
		while (!m_pNetwork->UpdateLoad()) {}
		AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);

		for (TINT i = 0; i < ENEMIES; i++) {
			// Five rows of ten across the southern half.
			const TVector4 vAt(-45.0f + 10.0f * TFLOAT(i % 10), 0.0f, -45.0f + 10.0f * TFLOAT(i / 10), 1.0f);
			m_vecEnemies.emplace_back(AITest::MakeEnemy(vAt, ABaseEntity::FLAG_HighLOD));
			AITest::ATestEnemy* pEnemy = m_vecEnemies.back().get();
			pEnemy->GetPathfindingComponent()->AddMoveAbilities(MOVEABILITY_UseNetwork);
			pEnemy->Behaviour()->SetTarget(&m_oHero);
			m_vecBodies.push_back(std::make_unique<EnemyBody>());
			EnemyBody& rBody = *m_vecBodies.back();
			rBody.m_oOwner = {ACollisionOwnerKind::Entity, pEnemy};
			rBody.m_oAt.SetTranslation(pEnemy->GetFootPosition());
			Varen::TPhysicsManager* pManager = m_oWorld.m_pManager;
			rBody.m_pBody = pManager->CreatePOC(&rBody.m_oAt, &rBody.m_oOwner, Varen::TPhysicsManager::MotionType_Keyframed, 1);
			Varen::TPhysicsManager::SetBoxShape(rBody.m_pBody, pEnemy->GetBoundingExtents());
			rBody.m_pBody->m_pUserData = &rBody.m_oOwner;
			pManager->SetCollisionLayer(rBody.m_pBody, AITest::PhysicsWorld::LAYER_CHARACTERS);
			pManager->SetCollisionTestFlags(rBody.m_pBody, 0);
			pManager->AddBody(rBody.m_pBody);
		}
	}
	~ChaseLevel()
	{
		for (std::unique_ptr<EnemyBody>& rBody : m_vecBodies) {
			m_oWorld.m_pManager->RemoveBody(rBody->m_pBody);
			m_oWorld.m_pManager->DestroyPOC(rBody->m_pBody);
		}
		m_vecEnemies.clear();
		AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		delete m_pNetwork;
		m_oVRB.Close();
		AAIWaypoint::DeleteFreeList();
		AITest::ATestEnemy::ms_iFrame = 0;
	}

	void Frame()
	{
		AITest::ATestEnemy::ms_iFrame++;
		// As the enemy manager does once a frame.
		AAINavigator::ResetShorteningCount();
		m_oHero.Walk(TFLOAT(AITest::ATestEnemy::ms_iFrame) * DT);
		for (size_t i = 0; i < m_vecEnemies.size(); i++) {
			m_vecEnemies[i]->OnUpdate(DT);
			EnemyBody& rBody = *m_vecBodies[i];
			rBody.m_oAt.SetTranslation(m_vecEnemies[i]->GetFootPosition());
			Varen::TPhysicsManager::UpdateBodyTransform(rBody.m_pBody);
		}
		AJobQueue::GetInstance()->Update(DT);
	}

	AITest::PhysicsWorld m_oWorld;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecNetwork;
	Varen::TVRB m_oVRB;
	AAINetwork* m_pNetwork = new AAINetwork;
	ACirclingHero m_oHero;
	std::vector<std::unique_ptr<AITest::ATestEnemy>> m_vecEnemies;
	std::vector<std::unique_ptr<EnemyBody>> m_vecBodies;
};

void BM_FiftyEnemiesChaseTheHero(benchmark::State& a_rState)
{
	ChaseLevel oLevel;
	oLevel.m_oWorld.m_oQueries.Reset();
	double fWorstMs = 0.0;
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oLevel.Frame();
		const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
		fTotalMs += fMs;
		fWorstMs = std::max(fWorstMs, fMs);
	}
	TINT iRequests = 0;
	TINT iWorstWait = 0;
	TINT iAttacks = 0;
	TINT iFailed = 0;
	double fDistance = 0.0;
	for (const std::unique_ptr<AITest::ATestEnemy>& rEnemy : oLevel.m_vecEnemies) {
		fDistance += TVector4::Distance(rEnemy->GetPosition(), oLevel.m_oHero.GetPosition()) / ENEMIES;
		for (const AITest::ATestEnemy::Step& rStep : rEnemy->m_vecSteps) iFailed += rStep.m_strWhat.rfind("path failed", 0) == 0;
		iRequests += TINT(rEnemy->m_vecRequestWaits.size());
		for (TINT iWait : rEnemy->m_vecRequestWaits) iWorstWait = std::max(iWorstWait, iWait);
		for (const AITest::ATestEnemy::Step& rStep : rEnemy->m_vecSteps) iAttacks += rStep.m_strWhat == "task 10";
	}
	const double fFrames = double(a_rState.iterations());
	a_rState.counters["ms_per_frame"] = fTotalMs / fFrames;
	a_rState.counters["queries_per_frame"] = double(oLevel.m_oWorld.m_oQueries.Total()) / fFrames;
	a_rState.counters["worst_frame_ms"] = fWorstMs;
	a_rState.counters["budget_share"] = fTotalMs / fFrames / BUDGET_MS;
	a_rState.counters["requests"] = iRequests;
	a_rState.counters["worst_wait_frames"] = iWorstWait;
	a_rState.counters["askers"] = ENEMIES;
	a_rState.counters["attacks"] = iAttacks;
	a_rState.counters["failed"] = iFailed;
	a_rState.counters["mean_distance"] = fDistance;
}

} // namespace

BENCHMARK(BM_FiftyEnemiesChaseTheHero)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
