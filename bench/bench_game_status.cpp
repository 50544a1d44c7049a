// A frame of the game status in game type 2 with four players and four viewports: the level
// timer, the target update (the players' centroid, one painted target replaced by a search
// over 1,000 buildings, the six glint sweeps) and the glints aimed from each viewport's camera.
// The frame budget is 16.7 ms; the counter "of_frame_budget" gives the share of it one frame
// takes, as a fraction (printed with an SI prefix: 500u is 0.05 %).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TFileManager.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "game/App/ALevelInformation.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AGlintNeighbours.h"

using namespace Varen;

namespace {

constexpr int NUM_PLAYERS = 4;
constexpr int NUM_BUILDINGS = 1000;
constexpr double FRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr TFLOAT FRAME = 1.0f / 60.0f;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Four heroes spread round the city; 1,000 buildings on a grid, searched as the building
// manager will: the nearest unowned building within the radius that is no target yet.
class Players : public AGameStatusNeighbours, public AGlintNeighbours
{
public:
	Players()
	{
		for (int i = 0; i < NUM_BUILDINGS; i++) {
			m_vecBuildings.emplace_back(new ABuildingInstance(nullptr, TFALSE));
			m_vecPositions.push_back(TVector4(TFLOAT(i % 40) * 12.0f, 0.0f, TFLOAT(i / 40) * 12.0f, 1.0f));
			m_mapOwners[m_vecBuildings.back().get()] = -1;
		}
		for (int i = 0; i < NUM_PLAYERS; i++) {
			TMatrix44 oView = TMatrix44::IDENTITY;
			oView.SetTranslation(TVector4(100.0f + 20.0f * TFLOAT(i), 8.0f, 120.0f, 1.0f));
			m_aoCameras[i].SetTransform(oView);
		}
	}

	APlomEntity* Hero(int a_iPlayer) { return reinterpret_cast<APlomEntity*>(&m_aiHeroes[a_iPlayer]); }
	ABuildingInstance* Building(int a_iIndex) { return m_vecBuildings[size_t(a_iIndex)].get(); }

	// AGameStatusNeighbours.
	TINT GetNumPlayers() override { return NUM_PLAYERS; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return Hero(a_iPlayer); }
	TINT GetHeroState(APlomEntity*) override { return 0; }
	// The heroes are tokens: the leader's crown is not theirs to show.
	void SetLeaderMarkerVisible(APlomEntity*, TBOOL) override {}
	TVector4 GetHeroPosition(APlomEntity* a_pHero) override
	{
		const TFLOAT fIndex = TFLOAT(reinterpret_cast<int*>(a_pHero) - m_aiHeroes);
		return TVector4(100.0f + 20.0f * fIndex, 0.0f, 130.0f, 1.0f);
	}
	TINT GetHeroColour(APlomEntity* a_pHero) override { return 1 + int(reinterpret_cast<int*>(a_pHero) - m_aiHeroes); }
	ABuildingInstance* FindTargetBuilding(const TVector4& a_rvAt, TFLOAT a_fRadius, TINT) override
	{
		const AGameStatus* pStatus = AGameStatus::GetSingleton();
		ABuildingInstance* pBest = nullptr;
		TFLOAT fBest = a_fRadius * a_fRadius;
		for (size_t i = 0; i < m_vecBuildings.size(); i++) {
			ABuildingInstance* pBuilding = m_vecBuildings[i].get();
			const TFLOAT fDistance = TVector4::DistanceSq(m_vecPositions[i], a_rvAt);
			if (fDistance >= fBest || m_mapOwners[pBuilding] != -1 || pStatus->IsNextBuildingPaintable(pBuilding)) continue;
			fBest = fDistance;
			pBest = pBuilding;
		}
		return pBest;
	}
	TINT GetBuildingOwner(ABuildingInstance* a_pBuilding) override { return m_mapOwners[a_pBuilding]; }

	// AGlintNeighbours.
	TUINT32 GetColourARGB(TINT a_iColour) override { return 0xFF000000u | TUINT32(a_iColour) * 0x101010u; }
	ACamera* GetViewportCamera(TINT a_eViewport) override { return &m_aoCameras[a_eViewport]; }
	APlomEntity* GetViewportHero(TINT a_eViewport) override { return Hero(a_eViewport); }

	std::map<ABuildingInstance*, TINT> m_mapOwners;

private:
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
	std::vector<TVector4> m_vecPositions;
	ACamera m_aoCameras[NUM_PLAYERS];
	int m_aiHeroes[NUM_PLAYERS] = {};
};

TINT32 s_iTimerMinutes = 10;

void BM_GameStatusTargetGame(benchmark::State& a_rState)
{
	TDebug_SetAssertHook(IgnoreAssert);
	TFileManager::Create();
	{
		Players oPlayers;
		AGameStatusNeighbours* pPreviousStatus = AGameStatusNeighbours::Install(&oPlayers);
		AGlintNeighbours* pPreviousGlints = AGlintNeighbours::Install(&oPlayers);
		TWorldShaderHAL* pShader = new TWorldShaderHAL();
		{
			AGameStatus oStatus;
			ALevelInformation::LevelProperties oProps = {};
			oProps.m_name = "mp_city";
			oProps.m_pTimerValue = &s_iTimerMinutes;
			oStatus.SetMultiPlayerGameType(2);
			oStatus.SetLevelIndex(0);
			oStatus.StartLevel(&oProps);
			oStatus.OnLevelStarted();
			oStatus.GetLevelData().m_bTimerPaused = TFALSE;
			oStatus.Update(FRAME);

			int iFrame = 0;
			for (auto _ : a_rState) {
				// One target painted a frame: released and replaced by a search.
				ABuildingInstance* pPainted = nullptr;
				for (int i = 0; i < NUM_BUILDINGS && pPainted == nullptr; i++)
					if (oStatus.IsNextBuildingPaintable(oPlayers.Building((iFrame + i) % NUM_BUILDINGS))) pPainted = oPlayers.Building((iFrame + i) % NUM_BUILDINGS);
				if (pPainted != nullptr) oPlayers.m_mapOwners[pPainted] = 0;
				oStatus.Update(FRAME);
				for (int v = 0; v < NUM_PLAYERS; v++) oStatus.UpdateTargetGlints(v);
				if (pPainted != nullptr) oPlayers.m_mapOwners[pPainted] = -1;
				oStatus.SetLevelTimeLeft(600.0f);
				iFrame++;
			}
		}
		delete pShader;
		AGlintNeighbours::Install(pPreviousGlints);
		AGameStatusNeighbours::Install(pPreviousStatus);
	}
	TFileManager::Destroy();
	a_rState.counters["of_frame_budget"] =
	    benchmark::Counter(FRAME_BUDGET_SECONDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameStatusTargetGame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
