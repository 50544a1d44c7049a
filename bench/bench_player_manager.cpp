// The player manager's frame with four players.
//
// BM_PlayerManagerUpdateFourPlayers: APlayerManager::Update on four heroes with running
// power-ups and two queued SS shots: each player's power-up countdown and the hero's per-player
// input update, the camera-region step and the SS queue, then the camera transition step of
// every player. The heroes have no cameras and there is no camera manager, so the region search
// and the transitions take their early ways out; the camera work itself is measured by the
// camera benchmarks. Its share of the 16.7 ms frame is reported as "frame_share".
//
// BM_HeroInputFourHeroes: the four heroes' input updates alone, called directly: the ratio of
// the two is the manager's own cost on top of its heroes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchHeroProperties.h"
#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/ALoadLevelState.h"

using namespace Varen;

// Hands the bench's heroes to the manager's player records.
class APlayerManagerTestAccess
{
public:
	static void SetPlayer(APlayerManager& a_rManager, TINT a_iPlayer, APlomEntity* a_pHero)
	{
		APlayerManager::PlomData& rData = a_rManager.m_aPlomData[a_iPlayer];
		rData.m_pPlom = a_pHero;
		rData.m_uiController = TUINT8(a_iPlayer);
		rData.m_eCameraMode = APlayerManager::CAMERAMODE_Follow;
	}
};

namespace {

constexpr TINT kBenchPlayers = APlayerManager::MAX_PLAYERS;
constexpr TFLOAT kBenchFrame = 1.0f / 60.0f;
constexpr double kBenchFrameBudgetMs = 1000.0 / 60.0;

void IgnorePlayerManagerAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// The physics world and the hero's properties, with four heroes.
class PlayerManagerScene
{
public:
	PlayerManagerScene()
	{
		TDebug_SetAssertHook(IgnorePlayerManagerAssert);
		TPhysicsManager::InitData oWorld;
		ALoadLevelState::GetPhysicsInitData(TNULL, oWorld);
		m_pPhysics->Create(&oWorld);
		m_bReady = m_oProperties.IsLoaded();
		for (TINT i = 0; m_bReady && i < kBenchPlayers; i++) {
			APlomEntity* pHero = new APlomEntity();
			pHero->OnCreate();
			pHero->SetBodyPosition(TVector4(TFLOAT(i) * 4.0f, -2.0f, 0.0f, 1.0f));
			m_vecHeroes.push_back(pHero);
		}
	}
	~PlayerManagerScene()
	{
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	// First, so that it goes last.
	BenchHeroProperties m_oProperties;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	std::vector<APlomEntity*> m_vecHeroes;
	bool m_bReady = false;
};

void BM_PlayerManagerUpdateFourPlayers(benchmark::State& a_rState)
{
	PlayerManagerScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	APlayerManager* pManager = new APlayerManager;
	pManager->SetNumPlayers(kBenchPlayers);
	for (TINT i = 0; i < kBenchPlayers; i++) {
		APlayerManagerTestAccess::SetPlayer(*pManager, i, oScene.m_vecHeroes[size_t(i)]);
		APlayerManager::PlomData* pData = pManager->GetPlomData(TUINT8(i));
		pData->m_uiPowerUp = 1;
		pData->m_fPowerUpTimeLeft = 1.0e6f;
	}
	pManager->QueueSSCamera(0, 1);
	pManager->QueueSSCamera(0, 2);
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		pManager->Update(kBenchFrame);
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / kBenchFrameBudgetMs;
	// The heroes belong to the scene.
	for (TINT i = 0; i < kBenchPlayers; i++) APlayerManagerTestAccess::SetPlayer(*pManager, i, TNULL);
	delete pManager;
}

void BM_HeroInputFourHeroes(benchmark::State& a_rState)
{
	PlayerManagerScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	for (auto _ : a_rState) {
		for (TINT i = 0; i < kBenchPlayers; i++) oScene.m_vecHeroes[size_t(i)]->UpdateInput(kBenchFrame, i);
	}
}

} // namespace

BENCHMARK(BM_PlayerManagerUpdateFourPlayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroInputFourHeroes)->Unit(benchmark::kMicrosecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
