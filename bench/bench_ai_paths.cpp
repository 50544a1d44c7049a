// Building a network path with the path finder on a 100 x 100 grid (121 nodes, 60 columns and
// 60 rows apart), with a move probe that answers clear at once, so the time is the path finder's
// own (node caches, waypoints, A*); and following such a path by shortcuts. The waypoints made
// after the first run are counted (none expected: the pool recycles them).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIPathFinder.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/Entities/ScriptedMoveProbe.h"
#include "tools/formats/AINetworkWriter.h"

using namespace Varen;
using VarenFormats::AINetworkSpec;

namespace {

class ClearProbe : public AAIMoveProbe
{
public:
	using AAIMoveProbe::AAIMoveProbe;
	TINT TestWalk(const TVector4&, const TVector4&, TUINT32) override { return PROBE_Clear; }
	TINT TestFly(const TVector4&, const TVector4&, TUINT32) override { return PROBE_Clear; }
	TINT TestJump(const TVector4&, const TVector4&, TUINT32) override { return PROBE_Clear; }
};

// A walking character standing on the ground, probing with ClearProbe.
class Walker : public ABaseEntity
{
public:
	Walker() : m_oMotor(this), m_oPathfinding(this, &m_oMotor)
	{
		SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0.0f));
		m_oPathfinding.AddMoveAbilities(MOVEABILITY_Walk | MOVEABILITY_UseNetwork);
		m_oMotor.SetGround(AGndMotorComponent::GROUND_World, 0.0f);
		APathfindingComponentTestAccess::SetMoveProbe(m_oPathfinding, new ClearProbe(this));
	}
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }

	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
};

class Grid
{
public:
	Grid() : m_vecBytes(VarenFormats::WriteAINetwork(AINetworkSpec::Grid(100, 100, 4.0f, -200.0f, -200.0f)).ToVRB())
	{
		VarenTest::UseArena(m_oVRB);
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes));
		m_pNetwork->BeginLoad(&m_oVRB);
		while (!m_pNetwork->UpdateLoad()) {}
	}
	~Grid()
	{
		delete m_pNetwork;
		m_oVRB.Close();
	}
	// Beside node (column, row).
	static TVector4 Near(TINT a_iColumn, TINT a_iRow)
	{
		return TVector4(-200.0f + 4.0f * TFLOAT(a_iColumn) + 1.0f, 0.0f, -200.0f + 4.0f * TFLOAT(a_iRow) + 1.0f, 1.0f);
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	AAINetwork* m_pNetwork = new AAINetwork;
};

TINT PooledWaypoints(const AAIPath& a_rPath)
{
	return AAIWaypoint::GetNumFree() + a_rPath.m_Path.Size();
}

void BM_NetworkPath(benchmark::State& a_rState)
{
	Grid oGrid;
	Walker oWalker;
	AAIPath oPath(&oWalker);
	AAIPathFinder& rFinder = *oWalker.m_oPathfinding.GetPathFinder();
	const TVector4 vStart = Grid::Near(20, 20);
	const TVector4 vGoal = Grid::Near(80, 80);
	rFinder.PathFind(vStart, vGoal, &oPath, 0.5f);
	const TINT iWaypoints = PooledWaypoints(oPath);
	TINT iResult = 0;
	for (auto _ : a_rState) iResult = rFinder.PathFind(vStart, vGoal, &oPath, 0.5f);
	a_rState.counters["found"] = iResult == AAIPathFinder::RESULT_Found;
	a_rState.counters["path_waypoints"] = TFLOAT(oPath.m_Path.Size());
	a_rState.counters["waypoints_made_after_warmup"] = TFLOAT(PooledWaypoints(oPath) - iWaypoints);
	oPath.Clear();
	AAIWaypoint::DeleteFreeList();
}

// Advancing by shortcuts from the start of the path to its goal.
void BM_FollowByShortcuts(benchmark::State& a_rState)
{
	Grid oGrid;
	Walker oWalker;
	AAIPath oPath(&oWalker);
	AAIPathFinder& rFinder = *oWalker.m_oPathfinding.GetPathFinder();
	const TVector4 vStart = Grid::Near(20, 20);
	const TVector4 vGoal = Grid::Near(80, 80);
	TINT iAdvances = 0;
	TINT iWaypoints = -1;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		rFinder.PathFind(vStart, vGoal, &oPath, 0.5f);
		if (iWaypoints < 0) iWaypoints = PooledWaypoints(oPath);
		oWalker.SetPosition(vStart);
		a_rState.ResumeTiming();
		iAdvances = 0;
		for (AAIWaypoint* pWaypoint = oPath.m_Path.Front(); pWaypoint != oPath.m_Path.Back(); iAdvances++) {
			pWaypoint = oPath.AdvanceWithShortcut(pWaypoint);
			oWalker.SetPosition(pWaypoint->m_vPosition);
		}
	}
	a_rState.counters["advances"] = TFLOAT(iAdvances);
	a_rState.counters["waypoints_made_after_warmup"] = TFLOAT(PooledWaypoints(oPath) - iWaypoints);
	oPath.Clear();
	AAIWaypoint::DeleteFreeList();
}

} // namespace

BENCHMARK(BM_NetworkPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowByShortcuts)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
