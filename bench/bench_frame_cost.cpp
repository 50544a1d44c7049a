// The CPU cost of a frame of the program on the sample data set, on the main thread, split
// between the program (the update and the render submission) and the GL driver, with the
// driver's rasteriser threads beside it (BenchFrameCost.h says how). The application boots
// headless on the sample data set, its renderer drawing at 1280 x 720 on the CPU's GL driver.
//
// BM_LevelFrameCost/<level>: a frame of play in each level the menus offer and in the engine's
// test bed, loaded through the level road as the menus load it, the player's hero at its start,
// past the level's start; against a goal of 4 ms of the program's CPU a frame.
//
// BM_MenuFrameCost: a frame of the front end at rest on a menu: "menu:0" the menu in front,
// "menu:1" the level selection's map, "menu:2" a level chosen with its music panel open (the
// track preview streaming); against a goal of 2 ms of the program's CPU a frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchFrameCost.h"
#include "bench/BenchGameRoads.h"
#include "bench/BenchSampleGame.h"

FRAME_COST_SWAP_INTERPOSER

namespace {

constexpr int kFrameCostMaxFrames = 3000;
// Frames before measuring: the level's start or the menu's entrance settles.
constexpr int kFrameCostWarmUp = 120;
// Half clocked, half sampled.
constexpr int kFrameCostFrames = 400;
constexpr double kLevelGoalMs = 4.0;
constexpr double kMenuGoalMs = 2.0;

template <class G>
void MeasureFrames(benchmark::State& a_rState, G& a_rGame, double a_fGoalMs)
{
	for (int i = 0; i < kFrameCostWarmUp; i++) a_rGame.Frame();
	BenchFrameCost::FrameMeter oMeter;
	if (!oMeter.CanSample()) std::fprintf(stderr, "no perf clock on this thread: the driver's share reads 0\n");
	for (auto _ : a_rState) oMeter.Run(a_rGame);
	oMeter.Report(a_rState, a_fGoalMs);
}

void BM_LevelFrameCost(benchmark::State& a_rState, const char* a_szLevel)
{
	BenchSampleGame::QuietLog oLog;
	BenchSampleGame::LevelGame oGame(kFrameCostMaxFrames, a_szLevel);
	const char* szFailure = !oGame.IsBooted()          ? "the game did not boot"
	                        : oGame.LoadToPrompt() < 0 ? "the level did not load to its prompt"
	                        : !oGame.StartPlay()       ? "play did not start"
	                                                   : nullptr;
	if (szFailure != nullptr) {
		a_rState.SkipWithError(szFailure);
		return;
	}
	MeasureFrames(a_rState, oGame, kLevelGoalMs);
	oGame.Leave();
}

// One benchmark a level of the table, registered from main: the table is another unit's static.
void RegisterLevelFrameCosts()
{
	std::vector<const char*> vecLevels;
	for (const SampleData::SampleLevelEntry& rLevel : SampleData::MenuLevels()) vecLevels.push_back(rLevel.m_szName);
	vecLevels.push_back(SampleData::TEST_BED_LEVEL);
	for (const char* szLevel : vecLevels)
		benchmark::RegisterBenchmark((std::string("BM_LevelFrameCost/") + szLevel).c_str(), BM_LevelFrameCost, szLevel)
		    ->Unit(benchmark::kMillisecond)
		    ->Iterations(kFrameCostFrames);
}

void BM_MenuFrameCost(benchmark::State& a_rState)
{
	BenchSampleGame::QuietLog oLog;
	BenchSampleGame::FrontEndGame oGame(kFrameCostMaxFrames);
	bool bThere = oGame.IsBooted();
	switch (a_rState.range(0)) {
	case 0: bThere = bThere && oGame.ReachFrontEnd(); break;
	case 1: bThere = bThere && oGame.OpenLevelSelection() != TNULL; break;
	default: bThere = bThere && oGame.OpenMusicPanel() != TNULL; break;
	}
	if (!bThere) {
		a_rState.SkipWithError("the menu was not reached");
		return;
	}
	MeasureFrames(a_rState, oGame, kMenuGoalMs);
}
BENCHMARK(BM_MenuFrameCost)
    ->ArgName("menu")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrameCostFrames);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	RegisterLevelFrameCosts();
	BenchSampleGame::Main(a_iArgc, a_ppArgv);
}
