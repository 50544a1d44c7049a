// The camera shake's part of a frame: the envelopes of 10 running shakes and 100 placed level
// shakes advance, then each of 4 cameras is turned by the strongest shake reaching it. Every
// shake loops, so the load stays the same from frame to frame. The counter "frame_budget_pct"
// is one frame's time over the 16.7 ms frame budget, in per cent.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/CameraShakeWriter.h"
#include "tools/formats/RecordImage.h"

using Varen::TVector4;
using VarenFormats::CameraShakeSpec;

namespace {

// LoopingShake lays its shakes out ten to a row, so 100 of them fill a 10 by 10 square with x and
// z running from -100 to 80.
constexpr int NUM_LEVEL_SHAKES = 100;
constexpr int NUM_CAMERAS = 4;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr float FRAME_TIME = 1.0f / 60.0f;

// Looping shakes: the even ones pulse, the odd ones hold; every third is not placed.
CameraShakeSpec LoopingShake(int a_iIndex)
{
	// Every value follows from the index alone, so each run measures the same load. Index 37, for
	// example, stands at x = 7 * 20 - 100 = 40 and z = 3 * 20 - 100 = -40, with strength 0.1 +
	// 0.01 * 3 = 0.13 and delay 0.05 * 2 = 0.1, and as an odd index it holds.
	CameraShakeSpec oShake;
	oShake.m_iID = a_iIndex;
	oShake.m_afPosition[0] = float(a_iIndex % 10) * 20.0f - 100.0f;
	oShake.m_afPosition[2] = float(a_iIndex / 10) * 20.0f - 100.0f;
	oShake.m_fStrength = 0.1f + 0.01f * float(a_iIndex % 17);
	oShake.m_fFullStrengthDistance = a_iIndex % 3 == 0 ? -1.0f : 15.0f;
	oShake.m_fFallOffDistance = 30.0f;
	// Five different delays, from 0 to 0.2, keep the envelopes from all running in step.
	oShake.m_fDelay = 0.05f * float(a_iIndex % 5);
	oShake.m_fStart = 0.3f;
	oShake.m_fSustain = 0.5f;
	oShake.m_fEnd = 0.4f;
	oShake.m_fRest = 0.2f;
	oShake.m_fLookAtDirEffect = a_iIndex % 2 == 0 ? 0.5f : 0.0f;
	oShake.m_iFlags = CameraShakeSpec::FLAG_ENABLE_ON_START |
	                  (a_iIndex % 2 == 0 ? CameraShakeSpec::FLAG_LOOP_PULSE : CameraShakeSpec::FLAG_LOOP_CONSTANT);
	return oShake;
}

class ShakeScene
{
public:
	// Both files are written in memory first, then loaded, and only then handed to the shake code,
	// which takes its common and level tables from the loaded files.
	ShakeScene()
	{
		std::vector<CameraShakeSpec> vecTemplates;
		// One template for each index up to SHAKE_CUSTOM_TOTAL. They come from the same function
		// as the level shakes, so both tables start with equal records.
		for (int i = 0; i < ACameraShakeFunction::SHAKE_CUSTOM_TOTAL; i++) vecTemplates.push_back(LoopingShake(i));
		VarenFormats::RecordImage oCommon;
		VarenFormats::WriteCommonCameraShakes(oCommon, vecTemplates);
		VarenFormats::LevelCameraShakesSpec oLevelSpec;
		for (int i = 0; i < NUM_LEVEL_SHAKES; i++) oLevelSpec.m_vecShakes.push_back(LoopingShake(i));
		VarenFormats::RecordImage oLevel;
		VarenFormats::WriteLevelCameraShakes(oLevel, oLevelSpec);
		m_vecCommon = oCommon.ToVRB();
		m_vecLevel = oLevel.ToVRB();
		VarenTest::UseArena(m_oCommonVRB);
		VarenTest::UseArena(m_oLevelVRB);
		// The level file is not loaded if the common one fails, and m_bReady can't become true
		// again after that.
		m_bReady = m_oCommonVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecCommon)) == Varen::TVRB::ERROR_OK &&
		           m_oLevelVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecLevel)) == Varen::TVRB::ERROR_OK;
		ACameraShakeFunction::LoadCommonShakes(&m_oCommonVRB);
		m_oShakes.LoadLevelData(&m_oLevelVRB);
		// A file may load and still yield no table, so readiness also asks for the tables
		// themselves.
		m_bReady = m_bReady && ACameraShakeFunction::GetCommonShake(0) != nullptr && m_oShakes.GetLevelShakes() != nullptr;
		// Fills the active list to its maximum, with positions at x = 0, 10, 20 and so on.
		for (int i = 0; i < ACameraShakeFunction::MAX_ACTIVE_SHAKES; i++)
			m_oShakes.StartShake(i, TVector4(float(i) * 10.0f, 0.0f, 0.0f, 1.0f), 1.0f, -1);
		// The cameras stand at x = -45, -15, 15 and 45, all looking at the origin, so each has its
		// own distances to the shakes.
		for (int i = 0; i < NUM_CAMERAS; i++)
			m_aCameras[i].SetPositionAndTarget(TVector4(float(i) * 30.0f - 45.0f, -5.0f, -60.0f, 1.0f), TVector4(0, 0, 0, 1));
	}
	~ShakeScene()
	{
		// The shake tables are let go before the files they were loaded from are closed.
		ACameraShakeFunction::UnloadCommonShakes();
		m_oShakes.ClearLevelData();
		m_oLevelVRB.Close();
		m_oCommonVRB.Close();
	}

	void RunFrame()
	{
		// The update comes first, so that all cameras in this frame see the same, already advanced
		// envelopes.
		m_oShakes.Update(FRAME_TIME);
		for (ACamera& rCamera : m_aCameras) m_oShakes.ApplyToCamera(&rCamera);
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	Varen::TVRB m_oCommonVRB;
	Varen::TVRB m_oLevelVRB;
	std::vector<uint8_t> m_vecCommon;
	std::vector<uint8_t> m_vecLevel;
	ARandom m_oRandom;
	ACameraShakeFunction m_oShakes;
	ACamera m_aCameras[NUM_CAMERAS];
	bool m_bReady = false;
};

void BM_CameraShakeFrame(benchmark::State& a_rState)
{
	ShakeScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("the shake data did not load");
		return;
	}
	// Frames are also timed by hand, because the budget counter needs a total that the benchmark
	// body can work with.
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oScene.RunFrame();
		// Keeps the compiler from dropping the camera work as unused.
		benchmark::DoNotOptimize(oScene.m_aCameras[0].GetShakeMatrix());
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fFrameMs = std::chrono::duration<double, std::milli>(oTotal).count() / double(a_rState.iterations());
	// An average frame of 0.05 ms, for example, gives 100 * 0.05 / 16.67 = 0.3 per cent.
	a_rState.counters["frame_budget_pct"] = 100.0 * fFrameMs / FRAME_MS;
	// Read after the last frame, so it shows whether the shakes were still running at the end of
	// the measurement.
	a_rState.counters["running"] = double(oScene.m_oShakes.GetShakeCount());
}

} // namespace

BENCHMARK(BM_CameraShakeFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
