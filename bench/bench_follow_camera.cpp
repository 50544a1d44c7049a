// Four follow cameras in their worst frame: each hero stands in a corridor 5 units wide under a
// ceiling just out of reach of the low-camera test, facing a wall, with its camera pressed
// against the wall behind it beside a post. The follow ray is cut short and no ceiling is close
// enough for the low position, so every frame runs the 16-sweep fan, the side rays and the
// pull-in, and the guarded travel runs into the post and tries all nine clear steps. Each frame
// starts the cameras there again (SetFromCamera). Against it, the same rays and sphere sweeps,
// recorded from one frame, issued straight to TPhysicsManager.
// Counters: "us_per_frame" (4 cameras), "rays" and "sweeps" per frame, "direct_us",
// "update_over_direct" (the logic overhead ratio) and "budget_share" (of a 16.7 ms frame).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchHeroProperties.h"
#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Cameras/CameraPhysicsWorld.h"

using namespace Varen;

// The camera's travel speed, which its frames build up.
class FollowPlacementTestAccess
{
public:
	static void SetSpeed(APlomFollowCamera& a_rCamera, TFLOAT a_fSpeed) { a_rCamera.m_vVelocity.Set(a_fSpeed, 0, 0, 1); }
};

namespace {

constexpr TINT NUM_CAMERAS = 4;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_US = 1e6 / 60.0;
constexpr TFLOAT CORRIDOR_HALF_WIDTH = 2.5f;
constexpr TFLOAT CORRIDOR_HALF_LENGTH = 100.0f;
constexpr TFLOAT HERO_SPACING = 40.0f;
// The ceiling's height above the hero's centre beyond its radius: past the low-camera test's
// reach of radius + 5 (plus the probe radius), well short of the follow ray's.
constexpr TFLOAT CEILING_ABOVE = 6.0f;
// The camera starts this far behind the hero's pivot, inside the corridor.
constexpr TFLOAT START_BEHIND = 2.0f;
// The camera's travel speed at the start of each frame, units per second: a move of about a unit,
// into the post.
constexpr TFLOAT START_SPEED = 60.0f;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

// The physics manager, the hero's properties from memory, the corridor and four heroes each
// followed by a camera.
class CorridorScene
{
public:
	CorridorScene() : m_pPhysics(new TPhysicsManager())
	{
		TDebug_SetAssertHook(IgnoreAssert);
		m_pPhysics->Create(nullptr);
		m_bReady = m_oProperties.IsLoaded();
		m_pWorld = new CameraTest::CameraPhysicsWorld(m_pPhysics);
		if (!m_bReady) return;
		APlomFollowCamera::ResetTuning();

		for (TINT i = 0; i < NUM_CAMERAS; i++) {
			APlomEntity* pHero = new APlomEntity();
			pHero->OnCreate();
			m_vecHeroes.push_back(pHero);
		}
		const TFLOAT fRadius = m_vecHeroes[0]->GetRadius();
		const TFLOAT fHeroY = -fRadius;
		const TFLOAT fCeiling = fHeroY - fRadius - CEILING_ABOVE;
		const TFLOAT L = CORRIDOR_HALF_LENGTH;
		const TFLOAT W = CORRIDOR_HALF_WIDTH;
		m_pWorld->Box(TVector4(-L, 0, -W - 1, 1), TVector4(L, 1, W + 1, 1));
		m_pWorld->Box(TVector4(-L, fCeiling - 1, -W - 1, 1), TVector4(L, fCeiling, W + 1, 1));
		m_pWorld->Box(TVector4(-L, fCeiling, W, 1), TVector4(L, 0, W + 1, 1));
		m_pWorld->Box(TVector4(-L, fCeiling, -W - 1, 1), TVector4(L, 0, -W, 1));

		for (TINT i = 0; i < NUM_CAMERAS; i++) {
			APlomEntity* pHero = m_vecHeroes[size_t(i)];
			const TVector4 vHero(HERO_SPACING * (TFLOAT(i) - 1.5f), fHeroY, 0.0f, 1.0f);
			pHero->SetPosition(vHero);
			pHero->SetBodyPosition(vHero);
			pHero->SetFacing(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
			// A post at the wall hides the way along the corridor from the camera's start.
			m_pWorld->Box(TVector4(vHero.x - 0.6f, fHeroY - 2.5f, -W, 1), TVector4(vHero.x - 0.3f, fHeroY + 0.5f, -1.0f, 1));
			ACamera* pStart = new ACamera();
			pStart->SetPositionAndTarget(TVector4(vHero.x, fHeroY - fRadius, -START_BEHIND, 1.0f), vHero);
			m_vecStarts.push_back(pStart);
			APlomFollowCamera* pCamera = new APlomFollowCamera();
			pCamera->SetTransform(pStart->GetMatrix().m_mTransform);
			pCamera->SetTarget(pHero);
			m_vecCameras.push_back(pCamera);
		}
	}
	~CorridorScene()
	{
		for (APlomFollowCamera* pCamera : m_vecCameras) delete pCamera;
		for (ACamera* pStart : m_vecStarts) delete pStart;
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		delete m_pWorld;
		m_pPhysics->Destroy();
		delete m_pPhysics;
		TDebug_SetAssertHook(nullptr);
	}

	// One frame of every camera, each started again behind its hero.
	void Frame()
	{
		for (size_t i = 0; i < m_vecCameras.size(); i++) {
			m_vecCameras[i]->SetFromCamera(m_vecStarts[i]);
			FollowPlacementTestAccess::SetSpeed(*m_vecCameras[i], START_SPEED);
			m_vecCameras[i]->OnUpdate(FRAME);
		}
	}

	// First, so that it goes last.
	BenchHeroProperties m_oProperties;
	TPhysicsManager* m_pPhysics;
	CameraTest::CameraPhysicsWorld* m_pWorld = nullptr;
	std::vector<APlomEntity*> m_vecHeroes;
	std::vector<ACamera*> m_vecStarts;
	std::vector<APlomFollowCamera*> m_vecCameras;
	bool m_bReady = false;
};

void BM_FollowCamerasInALowCorridor(benchmark::State& a_rState)
{
	CorridorScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no hero properties");
		return;
	}
	CameraTest::ProbeCounter& rProbes = oScene.m_pWorld->m_oProbes;
	oScene.Frame();
	rProbes.Reset();
	rProbes.m_bRecord = TTRUE;
	oScene.Frame();
	rProbes.m_bRecord = TFALSE;
	const std::vector<TPhysicsRay> vecRays = rProbes.m_vecRays;
	const std::vector<CameraTest::ProbeCounter::Sweep> vecSweeps = rProbes.m_vecSweeps;

	rProbes.Reset();
	std::chrono::steady_clock::duration oUpdate{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		oScene.Frame();
		oUpdate += std::chrono::steady_clock::now() - oStart;
	}
	const double fFrames = double(a_rState.iterations());

	// The recorded frame's queries, straight to the physics manager.
	TPhysicsManager* pPhysics = oScene.m_pPhysics;
	std::chrono::steady_clock::duration oDirect{};
	for (long i = 0; i < long(fFrames); i++) {
		auto oStart = std::chrono::steady_clock::now();
		TINT iHits = 0;
		TPhysicsContact oHit;
		for (const TPhysicsRay& rRay : vecRays) iHits += pPhysics->CollideRay(rRay, oHit) ? 1 : 0;
		for (const CameraTest::ProbeCounter::Sweep& rSweep : vecSweeps) {
			const TSphereData oSphere(rSweep.m_fRadius);
			iHits += pPhysics->SweepShape(oSphere, rSweep.m_mStart, rSweep.m_vTarget, rSweep.m_uiLayers, oHit) ? 1 : 0;
		}
		benchmark::DoNotOptimize(iHits);
		oDirect += std::chrono::steady_clock::now() - oStart;
	}

	const double fUpdateUs = MicrosecondsOf(oUpdate) / fFrames;
	const double fDirectUs = MicrosecondsOf(oDirect) / fFrames;
	a_rState.counters["us_per_frame"] = fUpdateUs;
	a_rState.counters["rays"] = double(rProbes.m_iRays) / fFrames;
	a_rState.counters["sweeps"] = double(rProbes.m_iSweeps) / fFrames;
	a_rState.counters["direct_us"] = fDirectUs;
	if (fDirectUs > 0.0) a_rState.counters["update_over_direct"] = fUpdateUs / fDirectUs;
	a_rState.counters["budget_share"] = fUpdateUs / FRAME_BUDGET_US;
}

} // namespace

BENCHMARK(BM_FollowCamerasInALowCorridor)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
