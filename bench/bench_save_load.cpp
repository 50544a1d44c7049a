// A save as the game makes it: SaveLoad::Save, then SaveLoad::Update, which writes the whole
// 3208-byte image into the "-devsavedir" folder as a temporary file, syncs it to the disk and
// renames it over "SaveData.dat". Against it: a plain overwrite of the same bytes in the same
// folder (create or truncate, write, close), which loses the old file when it fails part way.
// The counter "frame_budget_pct" is one save's time over the 16.7 ms frame, in per cent.
// Run it from a folder on the disk the game saves to (it writes "bench_saves" there).

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "bench/BenchMain.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
const char* const FOLDER = "bench_saves";

void SetBudgetCounters(benchmark::State& a_rState, double a_dTotalMs)
{
	const double dMs = a_dTotalMs / double(a_rState.iterations());
	a_rState.counters["ms"] = dMs;
	a_rState.counters["frame_budget_pct"] = 100.0 * dMs / FRAME_MS;
}

void BM_SaveAtomic(benchmark::State& a_rState)
{
	std::filesystem::create_directories(FOLDER);
	const TCHAR* aszArgs[] = {"bench", "-devsavedir", FOLDER};
	SteamManager::ReadCommandLine(3, aszArgs);
	EnSaveData oSave;
	oSave.GetSlot(0)->m_bUsedSlot = 1;
	double dTotalMs = 0.0;
	{
		SaveLoadSKU oSaveLoad(&oSave);
		for (auto _ : a_rState) {
			const auto oStart = std::chrono::steady_clock::now();
			oSaveLoad.Save(0);
			oSaveLoad.Update(0.0f);
			dTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
			if (oSaveLoad.GetResult() != SaveLoad::RESULT_OK) a_rState.SkipWithError("save failed");
		}
	}
	SteamManager::ReadCommandLine(1, aszArgs);
	SetBudgetCounters(a_rState, dTotalMs);
}
BENCHMARK(BM_SaveAtomic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainOverwrite(benchmark::State& a_rState)
{
	std::filesystem::create_directories(FOLDER);
	const std::string strPath = std::string(FOLDER) + "/SaveData.dat";
	EnSaveData oSave;
	oSave.GetSlot(0)->m_bUsedSlot = 1;
	oSave.WriteHeader();
	oSave.UpdateChecksum();
	double dTotalMs = 0.0;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		const int iFile = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		const bool bWritten = iFile >= 0 && write(iFile, oSave.GetBuffer(), oSave.GetBufferSize()) ==
		                                        ssize_t(oSave.GetBufferSize());
		if (iFile >= 0) close(iFile);
		dTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
		if (!bWritten) a_rState.SkipWithError("write failed");
	}
	SetBudgetCounters(a_rState, dTotalMs);
}
BENCHMARK(BM_PlainOverwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
	const int iResult = RunBenchmarksOnEngineHeap(argc, argv);
	std::filesystem::remove_all(FOLDER);
	return iResult;
}
