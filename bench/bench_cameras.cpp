// The level camera data's lookups per frame: for each of 4 cameras, the fixed-camera search and
// the spline search over a synthetic level of 1,000 camera regions (boxes and cylinders on a
// grid, two fixed cameras and a spline reference each), then the set lookup and the
// nearest-point follow along a set of 200 keys. Its counter "budget_percent" is the time of one
// frame of these lookups over the 16.7 ms frame budget, in per cent.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TQuaternion.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

using namespace Varen;

namespace {

// With 32 regions to a row, 1,000 regions make 31 full rows (992) and a last row of 8.
constexpr int NUM_REGIONS = 1000;
constexpr int GRID = 32;
// Regions reach 0.75 * SPACING = 15 to each side of their centres, which are 20 apart, so
// neighbours overlap by 10 and one target can lie in several regions.
constexpr float SPACING = 20.0f;
constexpr int NUM_SETS = 8;
constexpr int NUM_KEYS = 200;
constexpr int NUM_CAMERAS = 4;
constexpr double FRAME_BUDGET_US = 1e6 / 60.0;
constexpr uint32_t GENERAL = ANedCameraFunction::RS_GENERAL;
constexpr uint32_t ALWAYS = ANedCameraFunction::RS_ALWAYS;
constexpr uint32_t SPLINE = ANedCameraFunction::RS_SPLINE;

// Installed as the assert hook by CameraLevel. It does nothing with a reported assert; failed
// loading is noticed through m_bReady instead.
void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

std::vector<uint8_t> Regions()
{
	VarenFormats::NedCameraSpec oSpec;
	for (int i = 0; i < NUM_REGIONS; i++) {
		VarenFormats::NedRegionSpec oRegion;
		const float fX = float(i % GRID) * SPACING;
		const float fZ = float(i / GRID) * SPACING;
		oRegion.m_iID = i;
		// Every third region is a cylinder. The box extents and the radius and height are filled
		// in for both shapes, so the flag alone tells them apart.
		oRegion.m_uiFlags = GENERAL | SPLINE | (i % 3 == 0 ? VarenFormats::NedRegionSpec::FLAG_CYLINDER : 0u);
		oRegion.m_afCentre = {fX, 0.0f, fZ};
		oRegion.m_afHalfExtents = {SPACING * 0.75f, 20.0f, SPACING * 0.75f};
		oRegion.m_fRadius = SPACING * 0.75f;
		oRegion.m_fHeight = 20.0f;
		oRegion.m_vecFixedCams.resize(2);
		// The two cameras stand 8 to either side of the centre and 10 back in z. Region 33,
		// centred on (20, 0, 20), gets them at (12, -6, 10) and (28, -6, 10).
		for (int c = 0; c < 2; c++) {
			oRegion.m_vecFixedCams[size_t(c)].m_afPosition = {fX + (c == 0 ? -8.0f : 8.0f), -6.0f, fZ - 10.0f};
			oRegion.m_vecFixedCams[size_t(c)].m_uiFlags = GENERAL | ALWAYS;
			oRegion.m_vecFixedCams[size_t(c)].m_fMaxSwingAngle = 1.0f;
		}
		VarenFormats::NedSplineSpec oSpline;
		// The set ids stay within 0 to NUM_SETS - 1, which are exactly the ids that Sets() writes.
		// The benchmark loop uses the set it finds without a null check, so the two functions must
		// stay in agreement.
		oSpline.m_iSetID = i % NUM_SETS;
		oSpline.m_uiFlags = GENERAL | SPLINE | ALWAYS | ANedCameraFunction::RF_SPLINE_NEAREST;
		oSpline.m_afValues = {8.0f, 2.0f, 0.3f};
		oRegion.m_vecSplines = {oSpline};
		oSpec.m_vecRegions.push_back(oRegion);
	}
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteNedCamera(oImage, oSpec);
	return oImage.ToVRB();
}

// Sets that sweep across the grid at different depths.
std::vector<uint8_t> Sets()
{
	VarenFormats::SSCameraSpec oSpec;
	for (int s = 0; s < NUM_SETS; s++) {
		VarenFormats::SSSetSpec oSet;
		oSet.m_iID = s;
		for (int k = 0; k < NUM_KEYS; k++) {
			VarenFormats::SSKeySpec oKey;
			oKey.m_fTime = float(k);
			// Keys are 32 * 20 / 200 = 3.2 apart in x, so a set runs from 0 to 636.8, and every
			// odd key is shifted by 5 in z, which makes the line a zigzag. Key 51 of set 3 lies at
			// x = 163.2, z = 3 * 80 + 5 = 245.
			oKey.m_afPosition = {float(k) * float(GRID) * SPACING / NUM_KEYS, -8.0f, float(s) * 80.0f + 5.0f * float(k % 2)};
			oKey.m_fFOV = 1.0f + 0.001f * float(k);
			oSet.m_vecKeys.push_back(oKey);
		}
		oSpec.m_vecSets.push_back(oSet);
	}
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteSSCamera(oImage, oSpec);
	return oImage.ToVRB();
}

struct CameraLevel
{
	CameraLevel()
	{
		// The hook goes in before any data is built or loaded, so it covers both.
		TDebug_SetAssertHook(IgnoreAssert);
		m_vecRegions = Regions();
		m_vecSets = Sets();
		VarenTest::UseArena(m_oRegions);
		VarenTest::UseArena(m_oSets);
		// The chain stops at the first step that fails: each camera object is given its file only
		// after both files have loaded.
		m_bReady = m_oRegions.LoadFromFile(m_oFiles.System().Wrap(m_vecRegions)) == TVRB::ERROR_OK &&
		           m_oSets.LoadFromFile(m_oFiles.System().Wrap(m_vecSets)) == TVRB::ERROR_OK &&
		           m_oNed.Load(&m_oRegions, nullptr, 0) && m_oSS.Load(&m_oSets);
	}
	~CameraLevel()
	{
		m_oRegions.Close();
		m_oSets.Close();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecRegions;
	std::vector<uint8_t> m_vecSets;
	TVRB m_oRegions;
	TVRB m_oSets;
	ANedCameraFunction m_oNed;
	ASSCameraFunction m_oSS;
	bool m_bReady = false;
};

struct FollowCamera
{
	// The starting point of the walk. It is never changed; each frame derives its target from it,
	// so rounding can't build up.
	TVector4 m_vTarget;
	TVector4 m_vPosition;
	TVector4 m_vSpline;
};

void BM_CameraLookupsPerFrame(benchmark::State& a_rState)
{
	CameraLevel oLevel;
	if (!oLevel.m_bReady) {
		a_rState.SkipWithError("the synthetic camera data was refused");
		return;
	}
	FollowCamera aCameras[NUM_CAMERAS];
	for (int c = 0; c < NUM_CAMERAS; c++) {
		// The four start points are (60, 40), (200, 170), (340, 300) and (480, 430) in x and z,
		// all inside the grid and well apart, so the searches end in different regions.
		const float fX = 60.0f + 140.0f * float(c);
		const float fZ = 40.0f + 130.0f * float(c);
		aCameras[c] = {TVector4(fX, -1.0f, fZ, 1.0f), TVector4(fX, -6.0f, fZ - 12.0f, 1.0f), TVector4(0.0f, 0.0f, 0.0f, 1.0f)};
	}
	int iFrame = 0;
	int iFound = 0;
	const auto oStart = std::chrono::steady_clock::now();
	for (auto _ : a_rState) {
		// The heroes walk along +x, wrapping over the grid.
		const float fStep = float(iFrame++ % 300) * 2.0f;
		for (FollowCamera& rCamera : aCameras) {
			TVector4 vTarget = rCamera.m_vTarget;
			// The wrap is done in whole numbers because % doesn't take floats. The grid is 32 * 20
			// = 640 wide: the last camera starts at 480, and at a step of 200 its target is 680 %
			// 640 = 40.
			vTarget.x = float(int(vTarget.x + fStep) % (GRID * int(SPACING)));
			const ANedCameraFunction::FixedCam* pFixed = oLevel.m_oNed.FindFixedCamera(vTarget, rCamera.m_vPosition, GENERAL);
			const ANedCameraFunction::SplineRef* pSpline = oLevel.m_oNed.FindSpline(vTarget, GENERAL);
			iFound += pFixed != nullptr;
			// The last column reaches only to x = 620 + 15 = 635, so a target at 636 or 638 lies
			// beyond it. A frame without a spline skips the set lookup and the follow for that
			// camera, but its fixed-camera result is already counted.
			if (pSpline == nullptr) continue;
			const ASSCameraFunction::SSCam* pSet = oLevel.m_oSS.FindSet(pSpline->m_iSSCamID);
			TQuaternion qRotation;
			float fFOV = 0.0f;
			ASSCameraFunction::Follow(pSet, pSet->m_vAxisStart, pSet->m_vAxisEnd, vTarget, rCamera.m_vPosition, rCamera.m_vSpline,
			                          qRotation, fFOV, pSpline->m_fRadius, pSpline->m_fMinOffset, pSpline->m_fOffsetRadiantAngle,
			                          0.0f, pSpline->m_iFLAGS);
			// The outputs of the follow are not used further, so they are marked as needed to keep
			// the call from being optimized away.
			benchmark::DoNotOptimize(qRotation);
			benchmark::DoNotOptimize(fFOV);
		}
	}
	// The clock runs around the whole loop, so this is the mean over all frames, including the
	// small cost of moving the targets.
	const double fFrameUs =
	    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - oStart).count() / double(a_rState.iterations());
	benchmark::DoNotOptimize(iFound);
	a_rState.counters["budget_percent"] = 100.0 * fFrameUs / FRAME_BUDGET_US;
	// At most NUM_CAMERAS. A value near zero would mean that the searches were timed on misses.
	a_rState.counters["fixed_found_per_frame"] = double(iFound) / double(a_rState.iterations());
}
BENCHMARK(BM_CameraLookupsPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
