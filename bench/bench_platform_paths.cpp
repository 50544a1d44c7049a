// Platforms that keep their distance on one waypoint set: 30, 60 and 80 walkers on a closed loop
// of 8 nodes, every one asking every member of its group before each step, as civilians do. One
// iteration is one frame (every walker's update at 60 Hz, at low detail); the counter
// "frame_share" is that frame's part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AWaypointData.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/WaypointSetWriter.h"

using namespace Varen;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int LOOP_NODES = 8;
constexpr float LOOP_RADIUS = 60.0f;

class AWalker : public APropPlatform
{
public:
	explicit AWalker(TINT a_iID)
	{
		SetID(a_iID);
		SetBoundingExtents(TVector4(0.6f, 0.0f, 0.6f, 0.0f));
		m_uiPlatformFlags = PLATFORMFLAG_Continuous | PLATFORMFLAG_LinearSpeed;
		m_fSpeed = m_fConfiguredSpeed = 2.5f;
	}
	~AWalker() override { APlatformManager::GetSingleton()->RemovePlatform(m_oPlatformNode); }
	TBOOL KeepsDistanceOnLink() override { return TTRUE; }
};

class Loop
{
public:
	Loop()
	{
		std::vector<std::array<float, 3>> vecPoints;
		for (int i = 0; i < LOOP_NODES; i++) {
			const float fAngle = 2.0f * float(M_PI) * float(i) / float(LOOP_NODES);
			vecPoints.push_back({LOOP_RADIUS * std::cos(fAngle), 0.0f, LOOP_RADIUS * std::sin(fAngle)});
		}
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteWaypoints(oImage, {VarenFormats::MakeWaypointChain(vecPoints, true)});
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes));
		m_pData = std::make_unique<AWaypointData>(&m_oVRB);
	}
	~Loop()
	{
		m_pData.reset();
		m_oVRB.Close();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	std::unique_ptr<AWaypointData> m_pData;
};

void BM_KeepingDistance(benchmark::State& a_rState)
{
	Loop oLoop;
	APlatformManager oManager;
	std::vector<std::unique_ptr<AWalker>> vecWalkers;
	const int iCount = int(a_rState.range(0));
	for (int i = 0; i < iCount; i++) {
		vecWalkers.push_back(std::make_unique<AWalker>(i));
		vecWalkers.back()->SetWaypointSet(0, i % LOOP_NODES, TNULL, TNULL);
	}
	// Spread out along their links before timing.
	for (int iFrame = 0; iFrame < 120; iFrame++)
		for (size_t i = 0; i < vecWalkers.size(); i++)
			if (int(i) * 2 >= iFrame) vecWalkers[i]->OnUpdate(float(FRAME_SECONDS));

	double fSeconds = 0.0;
	for (auto _ : a_rState) {
		const auto tStart = std::chrono::steady_clock::now();
		for (auto& rWalker : vecWalkers) rWalker->OnUpdate(float(FRAME_SECONDS));
		fSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fSeconds / double(a_rState.iterations()) / FRAME_SECONDS;
}

} // namespace

BENCHMARK(BM_KeepingDistance)->Arg(30)->Arg(60)->Arg(80)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
