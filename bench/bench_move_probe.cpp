// The walk move probe on the Bullet stand-in: a character-sized box walked over a mesh floor of
// 10,000 one-unit triangles, for goals 2, 5 and 10 units away (the farthest stops at its ninth
// triangle), with and without the probe's phantom. Against each, the same box sweeps (recorded
// from one test) issued straight to the physics manager. Counters: "sweeps" per test,
// "probe_over_direct" the test's time over its bare sweeps'.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/MeshFloor.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using namespace Varen;
using namespace BenchFloor;

namespace {

constexpr int FLOOR_X = 100;
constexpr int FLOOR_Z = 50;

class Walker : public ABaseEntity
{
public:
	explicit Walker(const TVector4& a_rvPosition)
	    : m_oObject(this, ACollisionObject::OwnerType::Entity, 255), m_oMotor(this), m_oPathfinding(this, &m_oMotor)
	{
		SetTransform(TMatrix44::IDENTITY);
		SetBoundingExtents(TVector4(0.4f, 0.9f, 0.4f, 0));
		SetPosition(a_rvPosition);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }
	TFLOAT GetProbeHeight() const override { return GetBoundingExtents().y; }

	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
};

class Scene
{
public:
	explicit Scene(bool a_bPhantom) : m_oWorld(FLOOR_X, FLOOR_Z)
	{
		m_pWalker = std::make_unique<Walker>(START);
		if (a_bPhantom) Probe().SetPhantomActive(TTRUE);
	}

	AAIMoveProbe& Probe() { return *m_pWalker->m_oPathfinding.GetMoveProbe(); }
	TINT Walk(TFLOAT a_fDistance) { return Probe().TestWalk(START, TVector4(START.x + a_fDistance, 0, START.z + 0.3f * a_fDistance, 1), 0); }

	static constexpr TVector4 START = TVector4(10.3f, -0.05f, 20.6f, 1);
	MeshFloorWorld m_oWorld;

private:
	std::unique_ptr<Walker> m_pWalker;
};

// Arguments: the goal's distance, and 1 with the phantom.
void BM_WalkProbe(benchmark::State& a_rState)
{
	const TFLOAT fDistance = TFLOAT(a_rState.range(0));
	Scene oScene(a_rState.range(1) != 0);
	oScene.m_oWorld.m_oCounter.m_bRecording = true;
	const TINT iResult = oScene.Walk(fDistance);
	oScene.m_oWorld.m_oCounter.m_bRecording = false;
	const std::vector<Sweep> vecSweeps = oScene.m_oWorld.m_oCounter.m_vecSweeps;

	std::chrono::steady_clock::duration oProbe{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oScene.Walk(fDistance));
		oProbe += std::chrono::steady_clock::now() - oStart;
	}
	const double fTests = double(a_rState.iterations());

	// The same sweeps, bare.
	std::chrono::steady_clock::duration oDirect{};
	for (long i = 0; i < long(fTests); i++) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oScene.m_oWorld.Replay(vecSweeps));
		oDirect += std::chrono::steady_clock::now() - oStart;
	}
	const double fProbeUs = MicrosecondsOf(oProbe) / fTests;
	const double fDirectUs = MicrosecondsOf(oDirect) / fTests;
	a_rState.counters["us_per_test"] = fProbeUs;
	a_rState.counters["result"] = iResult;
	a_rState.counters["sweeps"] = double(vecSweeps.size());
	a_rState.counters["direct_us"] = fDirectUs;
	if (fDirectUs > 0.0) a_rState.counters["probe_over_direct"] = fProbeUs / fDirectUs;
}

} // namespace

BENCHMARK(BM_WalkProbe)->ArgsProduct({{2, 5, 10}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
