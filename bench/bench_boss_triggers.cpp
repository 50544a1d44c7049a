// A raised round of the boss fight: 6 boss stage triggers, each over 4 platforms of 20 building
// instances, up and waiting for paint, with the game status's 90 glint slots. One iteration is
// one frame of the 6 triggers (the glint update and the paint test of every platform, at 60 Hz);
// the counter "frame_share" is that frame's part of a 16.7 ms frame.
//   unpainted: 90 instances hold glints that are animated and aimed, the other 390 look for a
//              free slot every frame; each paint test stops at its first instance.
//   nearly_done: all but one instance of each trigger painted: every paint test walks all 80
//                instances, 6 glints are held.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchMain.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/APropPlatform.h"
#include "tests/game/Entities/ABossTrigger/BossTriggerLevel.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr TINT TRIGGERS = 6;
constexpr TINT PLATFORMS_PER_TRIGGER = 4;
constexpr TINT INSTANCES_PER_PLATFORM = 20;
constexpr TINT INSTANCES_PER_TRIGGER = PLATFORMS_PER_TRIGGER * INSTANCES_PER_PLATFORM;
constexpr TUINT8 REQUIRED_COLOUR = 3;

void BM_RaisedRound(benchmark::State& a_rState)
{
	const bool bNearlyDone = a_rState.range(0) != 0;
	BossTriggerTest::Level oLevel(TRIGGERS * INSTANCES_PER_TRIGGER);
	oLevel.UseHaltingPath();
	std::vector<APropPlatform*> vecPlatforms;
	std::vector<ABossTrigger*> vecTriggers;
	for (TINT t = 0; t < TRIGGERS; t++) {
		std::vector<int32_t> vecTargets;
		for (TINT p = 0; p < PLATFORMS_PER_TRIGGER; p++) {
			const TINT iPlatform = t * PLATFORMS_PER_TRIGGER + p;
			std::vector<uint32_t> vecInstances;
			for (TINT i = 0; i < INSTANCES_PER_PLATFORM; i++) vecInstances.push_back(uint32_t(iPlatform * INSTANCES_PER_PLATFORM + i));
			vecPlatforms.push_back(&oLevel.AddPlatform(100 + iPlatform, vecInstances));
			vecTargets.push_back(100 + iPlatform);
		}
		vecTriggers.push_back(&oLevel.AddTrigger(1 + t, vecTargets, {BossTriggerTest::P::Int("Required Colour", REQUIRED_COLOUR)}));
	}
	if (bNearlyDone) {
		std::vector<TINT> vecPainted;
		for (TINT i = 0; i < TRIGGERS * INSTANCES_PER_TRIGGER; i++)
			if ((i + 1) % INSTANCES_PER_TRIGGER != 0) vecPainted.push_back(i);
		oLevel.Paint(vecPainted, REQUIRED_COLOUR);
	}
	for (ABossTrigger* pTrigger : vecTriggers) pTrigger->Raise();
	// The platforms rise and halt; the first frames up hand out the slots.
	for (TINT iFrame = 0; iFrame < 120; iFrame++) {
		for (APropPlatform* pPlatform : vecPlatforms) pPlatform->OnUpdate(float(FRAME_SECONDS));
		for (ABossTrigger* pTrigger : vecTriggers) pTrigger->OnUpdate(float(FRAME_SECONDS));
	}
	for (ABossTrigger* pTrigger : vecTriggers) {
		if (pTrigger->GetBTState() != ABossTrigger::BTState_Up || pTrigger->IsCompleted()) {
			a_rState.SkipWithError("the triggers did not rise");
			return;
		}
	}

	double fSeconds = 0.0;
	for (auto _ : a_rState) {
		const auto tStart = std::chrono::steady_clock::now();
		for (ABossTrigger* pTrigger : vecTriggers) pTrigger->OnUpdate(float(FRAME_SECONDS));
		fSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fSeconds / double(a_rState.iterations()) / FRAME_SECONDS;
	a_rState.counters["glints"] = double(BossTriggerTest::GlintNeighbours::NUM_SLOTS - TINT(oLevel.m_oGlints.m_vecFree.size()));
}

} // namespace

BENCHMARK(BM_RaisedRound)->ArgName("nearly_done")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
