// The hero's ribbon trail: one frame of four heroes' trails (each trail's update, with its strip
// flush, at a full strip of 128 pairs while a nine-point star burst runs) against the 16.7 ms
// frame, and against a plain copy of the four 256-vertex rings of 24 bytes, the least a flush
// can cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchHeroProperties.h"
#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"

using namespace Varen;

// Where the hero is drawn, which its draw step sets in the game.
class APlomEntityTestAccess
{
public:
	static void Place(APlomEntity& a_rHero, const TVector4& a_rvPosition)
	{
		a_rHero.m_oSmoothedMatrix = TMatrix44::IDENTITY;
		a_rHero.m_oSmoothedMatrix.SetTranslation(a_rvPosition);
	}
};

// A star burst of nine points, which the trail otherwise picks at random.
class APlomRibbonTrailTestAccess
{
public:
	static void StartStar(APlomRibbonTrailComponent& a_rTrail)
	{
		a_rTrail.BuildStar(9);
		a_rTrail.m_eMode = APlomRibbonTrailComponent::MODE_BURST;
		a_rTrail.m_iBurstIndex = 0;
		a_rTrail.m_iTargetPairs = APlomRibbonTrailComponent::MAX_PAIRS;
	}
};

namespace {

constexpr TINT NUM_HEROES = 4;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr size_t RING_BYTES = 256 * sizeof(ARibbonTrailVertex);

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Four heroes rolling on circles, each with its trail grown to a full strip.
class RibbonScene
{
public:
	RibbonScene()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		m_bReady = m_oProperties.IsLoaded();
		for (TINT i = 0; i < NUM_HEROES; i++) {
			m_vecHeroes.push_back(std::make_unique<APlomEntity>());
			m_vecTrails.push_back(std::make_unique<APlomRibbonTrailComponent>(m_vecHeroes.back().get()));
			m_vecTrails.back()->SetRequestedPairs(APlomRibbonTrailComponent::MAX_PAIRS);
			m_vecTrails.back()->ResetTrail();
		}
		for (TINT i = 0; i < 1200; i++) Step(TFALSE);
	}
	~RibbonScene()
	{
		m_vecTrails.clear();
		m_vecHeroes.clear();
	}

	// One frame: each hero moves on, each trail runs a star burst (a new one when the last ended).
	void Step(TBOOL a_bBurst)
	{
		m_fAngle += 1.5f * FRAME;
		for (TINT i = 0; i < NUM_HEROES; i++) {
			const TFLOAT fAngle = m_fAngle + TFLOAT(i);
			APlomEntityTestAccess::Place(*m_vecHeroes[i], TVector4(8.0f * std::sin(fAngle), 0.0f, 8.0f * std::cos(fAngle), 1.0f));
			APlomRibbonTrailComponent& rTrail = *m_vecTrails[i];
			if (a_bBurst && rTrail.GetMode() != APlomRibbonTrailComponent::MODE_BURST) APlomRibbonTrailTestAccess::StartStar(rTrail);
			rTrail.Update(FRAME);
		}
	}

	// First, so that it goes last.
	BenchHeroProperties m_oProperties;
	TBOOL m_bReady = TFALSE;
	std::vector<std::unique_ptr<APlomEntity>> m_vecHeroes;
	std::vector<std::unique_ptr<APlomRibbonTrailComponent>> m_vecTrails;
	TFLOAT m_fAngle = 0.0f;
};

void BM_RibbonFourHeroesStarBurst(benchmark::State& a_rState)
{
	RibbonScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("the properties did not load");
		return;
	}
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		const auto tStart = std::chrono::steady_clock::now();
		oScene.Step(TTRUE);
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
	a_rState.counters["pairs"] = oScene.m_vecTrails[0]->GetNumPairs();
}

void BM_MemcpyFourVertexRings(benchmark::State& a_rState)
{
	std::vector<uint8_t> vecFrom(RING_BYTES * NUM_HEROES, 1), vecTo(RING_BYTES * NUM_HEROES);
	for (auto _ : a_rState) {
		for (TINT i = 0; i < NUM_HEROES; i++) std::memcpy(vecTo.data() + i * RING_BYTES, vecFrom.data() + i * RING_BYTES, RING_BYTES);
		benchmark::DoNotOptimize(vecTo.data());
		benchmark::ClobberMemory();
	}
}

} // namespace

BENCHMARK(BM_RibbonFourHeroesStarBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFourVertexRings)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
