// The AI network's A* against a plain binary-heap A* (std::priority_queue) over the same graph:
// a 100 x 100 grid and a 181 x 181 grid of jittered nodes with every right and lower link
// (32,761 nodes, 65,160 links), one search of about 120 nodes each; the records the network's
// search makes after its first search are counted (none expected). And the load of a
// 65,535-node, 65,535-link network: the longest UpdateLoad call against 15 ms and the number of
// calls.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <queue>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TRandom.h"
#include "game/Entities/AAINetwork.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/AINetworkWriter.h"

using namespace Varen;
using VarenFormats::AINetworkSpec;

namespace {

// A network loaded from a spec, kept for a benchmark's run.
class LoadedNetwork
{
public:
	explicit LoadedNetwork(const AINetworkSpec& a_rSpec) : m_vecBytes(VarenFormats::WriteAINetwork(a_rSpec).ToVRB())
	{
		VarenTest::UseArena(m_oVRB);
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK;
		m_pNetwork->BeginLoad(&m_oVRB);
	}
	~LoadedNetwork()
	{
		delete m_pNetwork;
		m_oVRB.Close();
	}
	// Every UpdateLoad call's time in seconds, to the end.
	std::vector<double> Load()
	{
		std::vector<double> vecCalls;
		for (TBOOL bDone = TFALSE; !bDone;) {
			const auto tStart = std::chrono::steady_clock::now();
			bDone = m_pNetwork->UpdateLoad();
			vecCalls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
		}
		return vecCalls;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	AAINetwork* m_pNetwork = new AAINetwork;
	bool m_bReady = false;
};

AINetworkSpec JitteredGrid(int a_iSide)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(a_iSide, a_iSide, 4.0f, -360.0f, -360.0f);
	TRandom oRandom(7);
	for (AINetworkSpec::Node& rNode : oSpec.m_vecNodes) {
		rNode.m_afPosition[0] += oRandom.GetFloat() * 2.0f - 1.0f;
		rNode.m_afPosition[2] += oRandom.GetFloat() * 2.0f - 1.0f;
	}
	return oSpec;
}

// The same graph as adjacency lists, searched with a binary heap and the same costs.
class HeapAStar
{
public:
	explicit HeapAStar(const AAINetwork& a_rNetwork) : m_rNetwork(a_rNetwork)
	{
		const TINT iNodes = a_rNetwork.GetNodeCount();
		m_vecG.resize(size_t(iNodes));
		m_vecParent.resize(size_t(iNodes));
		m_vecClosed.resize(size_t(iNodes));
	}
	// The number of nodes on the path, 0 without one.
	TINT Find(TINT a_iStart, TINT a_iGoal)
	{
		std::fill(m_vecG.begin(), m_vecG.end(), INFINITY);
		std::fill(m_vecClosed.begin(), m_vecClosed.end(), false);
		const TVector4& rvGoal = Position(a_iGoal);
		const float fCutoff = 3.0f * TVector4::Distance(Position(a_iStart), rvGoal);
		typedef std::pair<float, TINT> Entry;
		std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> oOpen;
		m_vecG[size_t(a_iStart)] = 0.0f;
		m_vecParent[size_t(a_iStart)] = -1;
		oOpen.push({TVector4::Distance(Position(a_iStart), rvGoal), a_iStart});
		while (!oOpen.empty()) {
			const TINT iNode = oOpen.top().second;
			oOpen.pop();
			if (m_vecClosed[size_t(iNode)]) continue;
			m_vecClosed[size_t(iNode)] = true;
			if (iNode == a_iGoal) {
				TINT iLength = 0;
				for (TINT i = iNode; i >= 0; i = m_vecParent[size_t(i)]) iLength++;
				return iLength;
			}
			const AAINode* pNode = m_rNetwork.GetNode(iNode);
			for (TINT l = 0; l < pNode->GetLinkCount(); l++) {
				const AAINode* pOther = pNode->GetLinks()[l]->GetOtherNode(pNode);
				const TINT iOther = TINT(pOther - m_rNetwork.GetNode(0));
				const float fG = m_vecG[size_t(iNode)] + TVector4::Distance(pNode->GetPosition(), pOther->GetPosition());
				if (fG > fCutoff || fG >= m_vecG[size_t(iOther)]) continue;
				m_vecG[size_t(iOther)] = fG;
				m_vecParent[size_t(iOther)] = iNode;
				oOpen.push({fG + TVector4::Distance(pOther->GetPosition(), rvGoal), iOther});
			}
		}
		return 0;
	}

private:
	const TVector4& Position(TINT a_iNode) const { return m_rNetwork.GetNode(a_iNode)->GetPosition(); }

	const AAINetwork& m_rNetwork;
	std::vector<float> m_vecG;
	std::vector<TINT> m_vecParent;
	std::vector<bool> m_vecClosed;
};

// Start and goal of a search: 60 columns and 60 rows apart from near the middle.
void Corners(TINT a_iSide, TINT& a_rStart, TINT& a_rGoal)
{
	const TINT iFrom = a_iSide / 2 - 30;
	a_rStart = iFrom * a_iSide + iFrom;
	a_rGoal = (iFrom + 60) * a_iSide + iFrom + 60;
}

void BM_NetworkAStar(benchmark::State& a_rState)
{
	const TINT iSide = TINT(a_rState.range(0));
	LoadedNetwork oNetwork(iSide == 100 ? AINetworkSpec::Grid(100, 100, 4.0f, -200.0f, -200.0f) : JitteredGrid(iSide));
	oNetwork.Load();
	TINT iStart, iGoal;
	Corners(iSide, iStart, iGoal);
	AAINetwork& rNetwork = *oNetwork.m_pNetwork;
	TINT iLength = 0;
	rNetwork.FindPath(rNetwork.GetNode(iStart), rNetwork.GetNode(iGoal), TNULL, iLength, TNULL);
	const TINT iRecords = rNetwork.GetNumFreeComparisonNodes();
	for (auto _ : a_rState) {
		benchmark::DoNotOptimize(rNetwork.FindPath(rNetwork.GetNode(iStart), rNetwork.GetNode(iGoal), TNULL, iLength, TNULL));
	}
	a_rState.counters["path_nodes"] = TFLOAT(iLength);
	a_rState.counters["records_made_after_warmup"] = TFLOAT(rNetwork.GetNumFreeComparisonNodes() - iRecords);
}

void BM_HeapAStar(benchmark::State& a_rState)
{
	const TINT iSide = TINT(a_rState.range(0));
	LoadedNetwork oNetwork(iSide == 100 ? AINetworkSpec::Grid(100, 100, 4.0f, -200.0f, -200.0f) : JitteredGrid(iSide));
	oNetwork.Load();
	TINT iStart, iGoal;
	Corners(iSide, iStart, iGoal);
	HeapAStar oSearch(*oNetwork.m_pNetwork);
	TINT iLength = 0;
	for (auto _ : a_rState) iLength = oSearch.Find(iStart, iGoal);
	a_rState.counters["path_nodes"] = TFLOAT(iLength);
}

// 65,535 nodes in a 255 x 257 grid, the first 65,535 of its links.
void BM_NetworkLoad(benchmark::State& a_rState)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(255, 257, 4.0f, -600.0f, -600.0f);
	oSpec.m_vecLinks.resize(65535);
	double fLongest = 0.0;
	size_t uiCalls = 0;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		LoadedNetwork* pNetwork = new LoadedNetwork(oSpec);
		a_rState.ResumeTiming();
		const std::vector<double> vecCalls = pNetwork->Load();
		a_rState.PauseTiming();
		for (double fCall : vecCalls) fLongest = std::max(fLongest, fCall);
		uiCalls = vecCalls.size();
		delete pNetwork;
		a_rState.ResumeTiming();
	}
	a_rState.counters["longest_call_ms"] = fLongest * 1000.0;
	a_rState.counters["calls"] = double(uiCalls);
}

} // namespace

BENCHMARK(BM_NetworkAStar)->Arg(100)->Arg(181)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeapAStar)->Arg(100)->Arg(181)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
