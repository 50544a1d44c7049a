// The engine's test bed in the program: the application boots headless on the sample data
// set (written by makesampledata into a temporary working folder), its renderer drawing at
// 1280 x 720 on the CPU's GL driver, and loads the level through the level road as the menus do.
//
// BM_SampleLevelLoad: one whole level load, from the load request to the continue prompt: every
// stage of ALoadLevelState over the level's files, the loading screen drawn each frame. Starting
// play and going back to the front end after it are not timed. One load before timing compiles
// the skin shader's programs. Counters: the frames a load takes, and its time in the
// application's update and in the renderer's frames.
//
// BM_SampleLevelFrame: one frame of play past the level's start: everything the application
// updates (managers, the in-game state's systems, the physics step) and then the renderer's
// frame, timed apart, against the 16.7 ms frame budget; "hero:1" with hero 0 resting on a floor
// at its start, as the sample-level test places it (StandInHero).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGameRoads.h"
#include "bench/BenchSampleGame.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Varen/TEvent.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/ARenderer.h"
#include "game/Terrain2/ATerrain2Interface.h"

namespace {

constexpr int MAX_FRAMES = 600;
// Frames of play before timing: the level's start settles.
constexpr int WARM_UP_FRAMES = 120;
constexpr int TIMED_FRAMES = 180;

// One frame of the game timed in two parts: the update, up to the renderer's frame event, which
// starts its frame, and the render after it.
class SplitFrame
{
public:
	SplitFrame() : m_oListener(ARenderer::GetSingleton()->GetFrameEvent(), this, &OnRender, 0) {}

	struct Times
	{
		double m_fUpdateMs;
		double m_fRenderMs;
	};

	Times Run(BenchSampleGame::Game& a_rGame)
	{
		const auto oStart = std::chrono::steady_clock::now();
		m_oRender = {};
		a_rGame.Frame();
		const auto oEnd = std::chrono::steady_clock::now();
		// Nothing drawn: the whole frame was update.
		const auto oRender = m_oRender == std::chrono::steady_clock::time_point{} ? oEnd : m_oRender;
		return {BenchSampleGame::Milliseconds(oRender - oStart), BenchSampleGame::Milliseconds(oEnd - oRender)};
	}

private:
	static TBOOL OnRender(void* a_pCaller, void*, void*)
	{
		static_cast<SplitFrame*>(a_pCaller)->m_oRender = std::chrono::steady_clock::now();
		return TTRUE;
	}

	Varen::TEventListener m_oListener;
	std::chrono::steady_clock::time_point m_oRender;
};

void BM_SampleLevelLoad(benchmark::State& a_rState)
{
	BenchSampleGame::QuietLog oLog;
	BenchSampleGame::LevelGame oGame(MAX_FRAMES);
	if (!oGame.IsBooted() || oGame.LoadToPrompt() < 0 || !oGame.StartPlay() || !oGame.Leave()) {
		a_rState.SkipWithError("the sample level did not boot, load or start");
		return;
	}
	SplitFrame oFrame;
	int iFrames = 0;
	double fUpdateMs = 0.0, fRenderMs = 0.0;
	for (auto _ : a_rState) {
		iFrames = oGame.LoadToPrompt([&] {
			const SplitFrame::Times oTimes = oFrame.Run(oGame);
			fUpdateMs += oTimes.m_fUpdateMs;
			fRenderMs += oTimes.m_fRenderMs;
			return true;
		});
		a_rState.PauseTiming();
		if (iFrames < 0 || !oGame.StartPlay() || !oGame.Leave()) {
			a_rState.SkipWithError("the sample level did not load or start");
			return;
		}
		a_rState.ResumeTiming();
	}
	const double fLoads = double(a_rState.iterations());
	a_rState.counters["frames"] = iFrames;
	a_rState.counters["update_ms"] = fUpdateMs / fLoads;
	a_rState.counters["render_ms"] = fRenderMs / fLoads;
}
BENCHMARK(BM_SampleLevelLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Hero 0 at its start, made by class name as the player manager makes it, over a floor laid
// under that start as the sample-level test lays one. The player manager is not built yet; in
// its place the hero takes its input step from controller 0 in the players' tick, draws through
// an entity render callback, and is the player hero the level load (its shadow) and the terrain
// (the bodies around it) ask for. The player queries are installed before the level loads.
class StandInHero : public AGameStateServices, public APlomNeighbours
{
public:
	StandInHero() : m_pPreviousNeighbours(APlomNeighbours::Install(this)) {}
	// After the level: its physics world had the floor's body.
	~StandInHero() override
	{
		APlomNeighbours::Install(m_pPreviousNeighbours);
		delete m_pFloor;
	}
	StandInHero(const StandInHero&) = delete;
	StandInHero& operator=(const StandInHero&) = delete;

	// In play: the floor and the hero.
	bool Place()
	{
		static const TFLOAT s_afVertices[12] = {-50, 0, -20, 20, 0, -20, 20, 0, 50, -50, 0, 50};
		static const TINT32 s_aiIndices[6] = {0, 1, 2, 0, 2, 3};
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		m_pFloor = Varen::TPhysicsMeshContainer::Create(s_afVertices, 4, s_aiIndices, 2, TNULL);
		Varen::TPhysicsObjectContainer* pFloor =
		    pPhysics->CreatePOC(&m_mFloorAt, TNULL, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pFloor, m_pFloor);
		pPhysics->SetCollisionLayer(pFloor, 1);
		pPhysics->SetCollisionTestFlags(pFloor, 1);
		pPhysics->AddBody(pFloor);
		ABaseEntity* pEntity = AEntityFactory::GetSingleton()->CreateEntity("APlomEntity");
		if (pEntity == TNULL || !pEntity->IsA(&TGetClass(APlomEntity))) return false;
		m_pHero = s_pHero = static_cast<APlomEntity*>(pEntity);
		ATerrain2Interface::GetInstance()->SetHeroPositionCallback([](Varen::TVector4* a_pOut) {
			*a_pOut = s_pHero->GetBodyPosition();
			return TTRUE;
		});
		m_pPreviousServices = AGameStateServices::Install(this);
		AEntityFactory::GetSingleton()->AddRenderCallback(this, &Draw);
		return true;
	}

	// Still in play: the hero goes.
	void Remove()
	{
		if (m_pHero == TNULL) return;
		AEntityFactory::GetSingleton()->RemoveRenderCallback(this);
		AGameStateServices::Install(m_pPreviousServices);
		ATerrain2Interface::GetInstance()->SetHeroPositionCallback(TNULL);
		AEntityFactory::GetSingleton()->DestroyEntity(m_pHero);
		m_pHero = s_pHero = TNULL;
	}

	// Up is -y: resting on the floor, about minus the hero's radius.
	TFLOAT GetHeroHeight() const { return m_pHero->GetBodyPosition().y; }
	TBOOL HasPlayerManager() override { return TTRUE; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : TNULL; }

private:
	static void Draw(void* a_pUserData) { static_cast<StandInHero*>(a_pUserData)->m_pHero->Render(); }

	static inline APlomEntity* s_pHero = TNULL;
	APlomNeighbours* m_pPreviousNeighbours;
	AGameStateServices* m_pPreviousServices = TNULL;
	APlomEntity* m_pHero = TNULL;
	Varen::TPhysicsMeshContainer* m_pFloor = TNULL;
	Varen::TMatrix44 m_mFloorAt = Varen::TMatrix44::IDENTITY;
};

void BM_SampleLevelFrame(benchmark::State& a_rState)
{
	BenchSampleGame::QuietLog oLog;
	// Made before the game and gone after it.
	std::unique_ptr<StandInHero> pHero(a_rState.range(0) != 0 ? new StandInHero : TNULL);
	BenchSampleGame::LevelGame oGame(MAX_FRAMES);
	if (!oGame.IsBooted() || oGame.LoadToPrompt() < 0 || !oGame.StartPlay() || (pHero && !pHero->Place())) {
		a_rState.SkipWithError("the sample level did not boot, load or start");
		return;
	}
	for (int i = 0; i < WARM_UP_FRAMES; i++) oGame.Frame();
	SplitFrame oFrame;
	std::vector<double> vecUpdate, vecRender, vecFrame;
	for (auto _ : a_rState) {
		const SplitFrame::Times oTimes = oFrame.Run(oGame);
		vecUpdate.push_back(oTimes.m_fUpdateMs);
		vecRender.push_back(oTimes.m_fRenderMs);
		vecFrame.push_back(oTimes.m_fUpdateMs + oTimes.m_fRenderMs);
	}
	const auto Median = [](std::vector<double>& a_rTimes) {
		std::nth_element(a_rTimes.begin(), a_rTimes.begin() + a_rTimes.size() / 2, a_rTimes.end());
		return a_rTimes[a_rTimes.size() / 2];
	};
	const double fUpdate = Median(vecUpdate), fRender = Median(vecRender), fFrame = Median(vecFrame);
	a_rState.counters["update_ms"] = fUpdate;
	a_rState.counters["render_ms"] = fRender;
	a_rState.counters["frame_ms"] = fFrame;
	a_rState.counters["update_budget"] = fUpdate / BenchSampleGame::BUDGET_MS;
	a_rState.counters["render_budget"] = fRender / BenchSampleGame::BUDGET_MS;
	a_rState.counters["frame_budget"] = fFrame / BenchSampleGame::BUDGET_MS;
	a_rState.counters["errors"] = BenchSampleGame::QuietLog::Errors();
	if (pHero) {
		a_rState.counters["hero_y"] = pHero->GetHeroHeight();
		pHero->Remove();
	}
	oGame.Leave();
}
BENCHMARK(BM_SampleLevelFrame)
    ->ArgName("hero")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(TIMED_FRAMES);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	BenchSampleGame::Main(a_iArgc, a_ppArgv);
}
