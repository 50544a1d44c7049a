// Steering with every direction blocked: a character boxed in by four pillars on a mesh floor,
// heading +x. Each Steer makes its twelve walk probes and gives up. Against it, the same twelve
// walk probes issued straight to the move probe. Counters: "us_per_steer", "direct_us" and
// "steer_over_direct" (the ratio; the rest is the solver and the bookkeeping).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchMain.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAIMoveSolver.h"
#include "game/Entities/AAISteer.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/game/Entities/AIPhysicsWorld.h"

using Varen::TVector4;

namespace {

// Feet a little above the floor; half extents (0.5, 1, 0.5), so the probes reach 0.707.
const TVector4 START(0, -0.05f, 0, 1);

double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

void BM_SteerAllBlocked(benchmark::State& a_rState)
{
	AITest::PhysicsWorld oWorld;
	oWorld.MeshFloor(0.0f);
	oWorld.MeshBox(TVector4(0.6f, -3, -2, 1), TVector4(1.6f, 0, 2, 1));
	oWorld.MeshBox(TVector4(-1.6f, -3, -2, 1), TVector4(-0.6f, 0, 2, 1));
	oWorld.MeshBox(TVector4(-2, -3, 0.6f, 1), TVector4(2, 0, 1.6f, 1));
	oWorld.MeshBox(TVector4(-2, -3, -1.6f, 1), TVector4(2, 0, -0.6f, 1));
	AITest::Walker oWalker(START);
	oWalker.m_bPathfinding = TTRUE;
	oWalker.m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
	oWalker.m_oMotor.SetMaxSpeed(2.0f);
	AIMoveGoal_t oGoal;
	oGoal.m_vGoal.Set(10, -0.05f, 0, 1);
	oGoal.m_vFacing.Set(0, 0, 0, 1);
	oWalker.m_oMotor.WalkTo(oGoal, 1.0f / 60.0f);

	AAISteer& rSteer = *oWalker.m_oPathfinding.GetSteer();
	AAIMoveProbe& rProbe = *oWalker.m_oPathfinding.GetMoveProbe();
	std::chrono::steady_clock::duration oSteer{};
	TINT iDetours = 0;
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		AAIWaypoint* pDetour = rSteer.Steer(0.0f, oGoal);
		oSteer += std::chrono::steady_clock::now() - oStart;
		if (pDetour != nullptr) {
			iDetours++;
			AAIWaypoint::Release(pDetour);
		}
	}
	const double fSteers = double(a_rState.iterations());

	// The twelve probes of the two sweeps: the heading (90) and five more each way.
	std::vector<TVector4> vecEnds;
	const TFLOAT fReach = 0.5f * 1.414f;
	for (TINT iSweep = 0; iSweep < 2; iSweep++) {
		for (TINT i = 0; i < AAISteer::PROBES_PER_SWEEP; i++) {
			TINT iYaw = 90 + (iSweep == 0 ? -30 : 30) * i;
			AAIMoveSolver::WrapYaw(iYaw);
			TVector4 vStep = AAIMoveSolver::DirectionFromYaw(iYaw);
			vStep.Multiply(fReach);
			vecEnds.push_back(START + vStep);
		}
	}
	std::chrono::steady_clock::duration oDirect{};
	for (long i = 0; i < long(fSteers); i++) {
		auto oStart = std::chrono::steady_clock::now();
		TINT iSum = 0;
		for (const TVector4& rvEnd : vecEnds) iSum += rProbe.TestWalk(START, rvEnd, 0);
		benchmark::DoNotOptimize(iSum);
		oDirect += std::chrono::steady_clock::now() - oStart;
	}
	const double fSteerUs = MicrosecondsOf(oSteer) / fSteers;
	const double fDirectUs = MicrosecondsOf(oDirect) / fSteers;
	a_rState.counters["us_per_steer"] = fSteerUs;
	a_rState.counters["direct_us"] = fDirectUs;
	a_rState.counters["detours"] = iDetours;
	if (fDirectUs > 0.0) a_rState.counters["steer_over_direct"] = fSteerUs / fDirectUs;
	AAIWaypoint::DeleteFreeList();
}

} // namespace

BENCHMARK(BM_SteerAllBlocked)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
