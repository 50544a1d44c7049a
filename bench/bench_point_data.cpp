// The nearest enabled respawn point of player 1 among 1,000 point records (every fourth of
// player 1, every fourth of any player, the rest of other types; a tenth of the respawn points
// switched off), from a position that moves each iteration, against a plain scan of a
// std::vector holding the same respawn points' positions and switches.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "game/GameController/APointDataFunction.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;

namespace {

// A multiple of 4, so each type in the cycle gets the same count: 250 records.
constexpr int NUM_POINTS = 1000;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Both benchmarks build their data from this one list, and it holds no randomness, so they search
// identical points on each run.
std::vector<VarenFormats::PointSpec> Points()
{
	static constexpr uint16_t s_aTypes[4] = {9, 13, 1, 10};
	std::vector<VarenFormats::PointSpec> vecPoints(NUM_POINTS);
	for (int i = 0; i < NUM_POINTS; i++) {
		VarenFormats::PointSpec& rPoint = vecPoints[size_t(i)];
		rPoint.m_uiType = s_aTypes[i % 4];
		// The x and z pattern repeats after 500 records: records 3 and 503 both land on x 111, z
		// 273, with the same type and switch.
		rPoint.m_afPosition[0] = float((i * 37) % 500);
		rPoint.m_afPosition[2] = float((i * 91) % 700);
		// Multiples of 10 are even, so they meet only types 9 and 1: record 20 is a type 9
		// switched off, record 10 a type 1. That leaves 200 of type 9 and all 250 of type 13
		// enabled.
		rPoint.m_fEnabled = i % 10 == 0 ? -1.0f : 1.0f;
	}
	return vecPoints;
}

struct PointData
{
	PointData()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		VarenFormats::RecordImage oImage;
		VarenFormats::WritePointData(oImage, Points());
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		// The checks short-circuit: the points load only from a VRB that opened without error, and
		// the binding is asked about only after that load.
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK && m_oPoints.Load(&m_oVRB) &&
		           m_oPoints.IsBound();
	}
	// The destructor body runs before the members go, so the VRB closes while the points, the
	// bytes and the file system still exist.
	~PointData() { m_oVRB.Close(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	APointDataFunction m_oPoints;
	bool m_bReady = false;
};

// Stays within the points' x and z ranges; step 40 gives x 20, z 460. The sequence repeats after
// 3500 steps.
TVector4 Probe(int a_iStep)
{
	return TVector4(float((a_iStep * 13) % 500), -1.0f, float((a_iStep * 29) % 700), 1.0f);
}

void BM_NearestRespawnPoint(benchmark::State& a_rState)
{
	PointData oData;
	if (!oData.m_bReady) {
		a_rState.SkipWithError("the point data was refused");
		return;
	}
	int iStep = 0;
	for (auto _ : a_rState)
		benchmark::DoNotOptimize(oData.m_oPoints.GetNearestRespawnPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, Probe(iStep++)));
}
BENCHMARK(BM_NearestRespawnPoint)->Unit(benchmark::kNanosecond);

struct PlainPoint
{
	TVector4 m_vPosition;
	int m_iType;
	bool m_bEnabled;
};

void BM_NearestRespawnPointVectorScan(benchmark::State& a_rState)
{
	std::vector<PlainPoint> vecPoints;
	// Every record goes in, not just the respawn points, so the timed scan also pays for rejecting
	// the other 500.
	for (const VarenFormats::PointSpec& rSpec : Points())
		vecPoints.push_back({TVector4(rSpec.m_afPosition[0], rSpec.m_afPosition[1], rSpec.m_afPosition[2], 1.0f), rSpec.m_uiType,
		                     rSpec.m_fEnabled > 0.0f});
	int iStep = 0;
	for (auto _ : a_rState) {
		const TVector4 vProbe = Probe(iStep++);
		const PlainPoint* pBest = nullptr;
		float fBest = FLT_MAX;
		for (const PlainPoint& rPoint : vecPoints) {
			if (!rPoint.m_bEnabled || (rPoint.m_iType != 9 && rPoint.m_iType != 13)) continue;
			const float fDistance = TVector4::DistanceSq(rPoint.m_vPosition, vProbe);
			// Strictly less, so of two equally near points the earlier record stays.
			if (fDistance < fBest) {
				fBest = fDistance;
				pBest = &rPoint;
			}
		}
		benchmark::DoNotOptimize(pBest);
	}
}
BENCHMARK(BM_NearestRespawnPointVectorScan)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
