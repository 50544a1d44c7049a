// A keyframe camera playing a linear shot of 500 keys, one second apart: each iteration is one
// frame's SetTime (the evaluation, whose key search walks the keys from the first), moving 1/60 s
// along the shot and wrapping at its end, against std::upper_bound over the same key times at the
// same frame times. Counter "budget_percent": one frame's SetTime over the 16.7 ms frame budget,
// in per cent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

using namespace Varen;

namespace {

constexpr int NUM_KEYS = 500;
constexpr float FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_US = 1e6 / 60.0;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

std::vector<uint8_t> Shot()
{
	VarenFormats::SSSetSpec oSet;
	oSet.m_iID = 1;
	for (int k = 0; k < NUM_KEYS; k++) {
		VarenFormats::SSKeySpec oKey;
		oKey.m_fTime = float(k);
		oKey.m_afPosition = {float(k) * 4.0f, -8.0f, 10.0f * float(k % 3)};
		oKey.m_fFOV = 1.0f + 0.001f * float(k);
		oSet.m_vecKeys.push_back(oKey);
	}
	VarenFormats::SSCameraSpec oSpec;
	oSpec.m_vecSets = {oSet};
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteSSCamera(oImage, oSpec);
	return oImage.ToVRB();
}

struct ShotData
{
	ShotData()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		m_vecBytes = Shot();
		VarenTest::UseArena(m_oVRB);
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK && m_oSS.Load(&m_oVRB);
	}
	~ShotData() { m_oVRB.Close(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	ASSCameraFunction m_oSS;
	bool m_bReady = false;
};

float NextTime(float a_fTime, float a_fTotal)
{
	const float fTime = a_fTime + FRAME;
	return fTime > a_fTotal ? 0.0f : fTime;
}

void BM_KeyFrameSetTime(benchmark::State& a_rState)
{
	ShotData oShot;
	AKeyFrameCamera oCamera;
	if (!oShot.m_bReady || !oCamera.Load(oShot.m_oSS.FindSet(1))) {
		a_rState.SkipWithError("the shot was refused");
		return;
	}
	const float fTotal = oCamera.GetTotalTime();
	float fTime = 0.0f;
	const auto oStart = std::chrono::steady_clock::now();
	for (auto _ : a_rState) {
		fTime = NextTime(fTime, fTotal);
		oCamera.SetTime(fTime);
		benchmark::DoNotOptimize(oCamera.GetKeyFrame());
	}
	const double fFrameUs =
	    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - oStart).count() / double(a_rState.iterations());
	a_rState.counters["budget_percent"] = 100.0 * fFrameUs / FRAME_BUDGET_US;
}
BENCHMARK(BM_KeyFrameSetTime)->Unit(benchmark::kNanosecond);

void BM_KeyTimesUpperBound(benchmark::State& a_rState)
{
	ShotData oShot;
	const ASSCameraFunction::SSCam* pSet = oShot.m_bReady ? oShot.m_oSS.FindSet(1) : nullptr;
	if (pSet == nullptr) {
		a_rState.SkipWithError("the shot was refused");
		return;
	}
	std::vector<float> vecTimes;
	for (int k = 0; k < pSet->m_iCount; k++) vecTimes.push_back(pSet->m_pKeyFrames.Get()[k].m_fTime);
	const float fTotal = vecTimes.back();
	float fTime = 0.0f;
	for (auto _ : a_rState) {
		fTime = NextTime(fTime, fTotal);
		benchmark::DoNotOptimize(std::upper_bound(vecTimes.begin(), vecTimes.end(), fTime));
	}
}
BENCHMARK(BM_KeyTimesUpperBound)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
