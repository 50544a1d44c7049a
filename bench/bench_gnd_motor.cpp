// The ground motors' frame on the Bullet stand-in: 100 characters on a mesh floor of 10,000
// triangles, either all at rest (the motor list wakes one a frame for its contact probe) or all
// walking to move targets (ground probe, frame move through the move helper). Against the
// walking frame, the same box sweeps (recorded from it in the same run) issued straight to the
// physics manager; and the walking frame without the ground cache. Counters: "queries" the physics queries a frame makes, "sweeps" the box
// sweeps among them, "motor_over_direct" the walking frame's time over the direct sweeps'.

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/MeshFloor.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using namespace Varen;
using namespace BenchFloor;

namespace {

// 100 x 50 squares of two triangles each, one unit wide.
constexpr int FLOOR_X = 100;
constexpr int FLOOR_Z = 50;
constexpr int NUM_MOTORS = 100;
constexpr float DT = 1.0f / 60.0f;

class Walker : public ABaseEntity
{
public:
	explicit Walker(const TVector4& a_rvPosition)
	    : m_oObject(this, ACollisionObject::OwnerType::Entity, 255), m_oMotor(this), m_oPathfinding(this, &m_oMotor)
	{
		SetTransform(TMatrix44::IDENTITY);
		SetBoundingExtents(TVector4(0.4f, 0.9f, 0.4f, 0));
		SetPosition(a_rvPosition);
		m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }

	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
	AIMoveGoal_t m_oGoal;
	TVector4 m_avEnds[2];
	int m_iEnd = 0;
};

class Scene
{
public:
	Scene(bool a_bWalking, bool a_bCacheGround) : m_oWorld(FLOOR_X, FLOOR_Z), m_bWalking(a_bWalking)
	{
		m_pList = new AGndMotorList;
		for (int i = 0; i < NUM_MOTORS; i++) {
			const TVector4 vStart(2.0f + 9.5f * float(i % 10), 0.0f, 4.0f + 4.5f * float(i / 10), 1.0f);
			m_vecWalkers.push_back(std::make_unique<Walker>(vStart));
			Walker& rWalker = *m_vecWalkers.back();
			rWalker.m_avEnds[0] = vStart;
			rWalker.m_avEnds[1] = TVector4(vStart.x + 6.0f, 0.0f, vStart.z + 1.5f, 1.0f);
			rWalker.m_oMotor.SetMaxSpeed(3.0f);
			rWalker.m_oMotor.OnReset();
			if (!a_bCacheGround) rWalker.m_oMotor.RemoveFlags(AGndMotorComponent::FLAG_CacheGround);
			rWalker.m_oMotor.SetPhysicsActive(TTRUE);
			m_pList->Add(&rWalker.m_oMotor);
		}
		// Let them settle: the resting ones come to rest.
		for (int i = 0; i < 10; i++) RunFrame();
	}
	~Scene()
	{
		m_vecWalkers.clear();
		delete m_pList;
	}

	void RunFrame()
	{
		m_pList->WakeNext();
		for (std::unique_ptr<Walker>& rpWalker : m_vecWalkers) {
			Walker& rWalker = *rpWalker;
			if (m_bWalking) {
				if (TVector4::DistanceXZ(rWalker.GetPosition(), rWalker.m_avEnds[rWalker.m_iEnd]) < 0.1f) rWalker.m_iEnd ^= 1;
				rWalker.m_oGoal.m_vGoal = rWalker.m_avEnds[rWalker.m_iEnd];
				rWalker.m_oMotor.SetMoveTarget(rWalker.m_oGoal, DT, AGndMotorComponent::MOVEMODE_Walk);
			}
			rWalker.m_oMotor.OnUpdate(DT);
		}
	}

	std::vector<Sweep> Record()
	{
		m_oWorld.m_oCounter.m_bRecording = true;
		RunFrame();
		m_oWorld.m_oCounter.m_bRecording = false;
		return m_oWorld.m_oCounter.m_vecSweeps;
	}

	int Resting() const
	{
		int iResting = 0;
		for (const std::unique_ptr<Walker>& rpWalker : m_vecWalkers)
			iResting += (rpWalker->m_oMotor.GetFlags() & AGndMotorComponent::FLAG_AtRest) != 0;
		return iResting;
	}

	MeshFloorWorld m_oWorld;

private:
	bool m_bWalking;
	AGndMotorList* m_pList;
	std::vector<std::unique_ptr<Walker>> m_vecWalkers;
};

double s_fWalkingUs = 0.0;
std::vector<Sweep> s_vecSweeps;

void RunMotors(benchmark::State& a_rState, bool a_bWalking, bool a_bCacheGround = true)
{
	Scene oScene(a_bWalking, a_bCacheGround);
	if (a_bWalking && a_bCacheGround) s_vecSweeps = oScene.Record();
	oScene.m_oWorld.m_oCounter.m_iQueries = 0;
	oScene.m_oWorld.m_oCounter.m_iSweeps = 0;
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		oScene.RunFrame();
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fFrames = double(a_rState.iterations());
	const double fUs = MicrosecondsOf(oTotal) / fFrames;
	if (a_bWalking && a_bCacheGround) s_fWalkingUs = fUs;
	a_rState.counters["us_per_frame"] = fUs;
	a_rState.counters["queries"] = double(oScene.m_oWorld.m_oCounter.m_iQueries) / fFrames;
	a_rState.counters["sweeps"] = double(oScene.m_oWorld.m_oCounter.m_iSweeps) / fFrames;
	a_rState.counters["resting"] = oScene.Resting();
}

void BM_RestingMotors(benchmark::State& a_rState)
{
	RunMotors(a_rState, false);
}

void BM_WalkingMotors(benchmark::State& a_rState)
{
	RunMotors(a_rState, true);
}

// Walking with every ground probe a sweep of the world instead of the cached triangle.
void BM_WalkingMotorsNoGroundCache(benchmark::State& a_rState)
{
	RunMotors(a_rState, true, false);
}

// The walking frame's box sweeps, straight to the physics manager (no phantom).
void BM_WalkingSweepsDirect(benchmark::State& a_rState)
{
	Scene oScene(false, true);
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oScene.m_oWorld.Replay(s_vecSweeps));
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fUs = MicrosecondsOf(oTotal) / double(a_rState.iterations());
	a_rState.counters["us_per_frame"] = fUs;
	a_rState.counters["sweeps"] = double(s_vecSweeps.size());
	if (fUs > 0.0 && s_fWalkingUs > 0.0) a_rState.counters["motor_over_direct"] = s_fWalkingUs / fUs;
}

} // namespace

// The direct run replays what the walking run recorded, so it comes after it.
BENCHMARK(BM_RestingMotors)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingMotors)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingSweepsDirect)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingMotorsNoGroundCache)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
