// The sample level "tutorial" in the program: the application boots headless on the sample data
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

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AApplication.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/AInputManager2.h"
#include "game/Input/APlomInputMap.h"
#include "game/Memory/AMemory.h"
#include "game/Render/ARenderer.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/win32/Win32Debug.h"

namespace {

// A frame a little longer than a physics step: every frame of play takes one step.
constexpr float FRAME = 1.0f / 60.0f + 1e-6f;
constexpr int MAX_FRAMES = 600;
constexpr double BUDGET_MS = 16.7;
constexpr TUINT32 ENGINE_ARENA_SIZE = 671088640u;
// Frames of play before timing: the level's start settles.
constexpr int WARM_UP_FRAMES = 120;
constexpr int TIMED_FRAMES = 180;

double Milliseconds(std::chrono::steady_clock::duration a_oTime)
{
	return std::chrono::duration<double, std::milli>(a_oTime).count();
}

// The program's log is dropped but for its error lines, which are counted and shown; the
// hazards' missing electricity effect, a known gap of the sample data, is not counted.
class QuietLog
{
public:
	QuietLog() : m_fnPrevious(Varen::TUtil::SetLogSink(&Sink)) { s_iErrors = 0; }
	~QuietLog() { Varen::TUtil::SetLogSink(m_fnPrevious); }
	static int Errors() { return s_iErrors; }

private:
	static void Sink(TINT a_iLevel, const TCHAR* a_szMessage)
	{
		if (a_iLevel < 2 || std::strcmp(a_szMessage, "Couldn't find electricity effect for hazard!") == 0) return;
		s_iErrors++;
		std::fprintf(stderr, "%s\n", a_szMessage);
	}

	Varen::TUtil::LogSink m_fnPrevious;
	static inline int s_iErrors = 0;
};

// A temporary working folder holding the sample data set.
class SampleDataFolder
{
public:
	SampleDataFolder()
	{
		char szPath[PATH_MAX];
		m_strPrevious = getcwd(szPath, sizeof(szPath)) != nullptr ? szPath : "/";
		const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
		if (iLength <= 0) return;
		szPath[iLength] = '\0';
		const std::string strWriter = (std::filesystem::path(szPath).parent_path() / "makesampledata").string();
		char szTemplate[] = "/tmp/varen_bench_XXXXXX";
		if (mkdtemp(szTemplate) == nullptr || chdir(szTemplate) != 0) return;
		m_strPath = szTemplate;
		m_bWritten = std::filesystem::exists(strWriter) && std::system((strWriter + " . > /dev/null").c_str()) == 0;
	}
	~SampleDataFolder()
	{
		if (chdir(m_strPrevious.c_str()) != 0 || m_strPath.empty()) return;
		std::error_code oError;
		std::filesystem::remove_all(m_strPath, oError);
	}
	SampleDataFolder(const SampleDataFolder&) = delete;
	SampleDataFolder& operator=(const SampleDataFolder&) = delete;

	bool IsWritten() const { return m_bWritten; }

private:
	std::string m_strPath;
	std::string m_strPrevious;
	bool m_bWritten = false;
};

// The application booted on the sample data with scripted input (a keyboard and a mouse), at
// the front end; torn down as the program ends.
class SampleGame
{
public:
	SampleGame()
	{
		if (!m_oData.IsWritten()) return;
		const char* apCommandLine[] = {"gobbix"};
		Win32::SetCommandLine(1, apCommandLine);
		m_pPreviousBackend = Input::SetBackend(&m_oInput);
		m_oInput.AddKeyboard();
		m_oInput.AddMouse();
		m_fnPreviousSleep = AInputManager2::SetSleepFunction([](TUINT32) {});
		APlomInputMap::InitBindingTables();
		APlomInputMap::SetSetupFileName("no-such-setup.ini");
		Varen::TInputDXInterface::ForgetKnownInstances();
		if (!Varen::TSystemManager::Create() || !Varen::TFileManager::Create()) return;
		m_fnString8 = Varen::TString8::GetDefaultAllocatorCB();
		m_fnString16 = Varen::TString16::GetDefaultAllocatorCB();
		m_pApplication = new AApplication;
		char* apArgs[] = {const_cast<char*>("gobbix")};
		// The start-up creates the managers, the physics manager among them.
		m_bBooted = m_pApplication->Create("Gobbix", 1, apArgs) &&
		            FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != TNULL; });
		// The entity data, as the front end's movie state loads it; the application deletes it.
		if (m_bBooted && AEntityData::GetSingleton() == TNULL) m_bBooted = (new AEntityData)->Load();
	}

	~SampleGame()
	{
		if (m_pApplication != TNULL) {
			if (m_pApplication->GetStateController() != TNULL) m_pApplication->OnDestroy();
			delete m_pApplication;
			Varen::TString8::SetDefaultAllocatorCB(m_fnString8);
			Varen::TString16::SetDefaultAllocatorCB(m_fnString16);
			Varen::T2Locale::SetStringHooks(TNULL, TNULL);
			AMemory::DestroyPools();
			AMemory::SetVRBHeap(TNULL);
			Varen::TVRB::SetDefaultMemoryFunctions(TNULL, TNULL, TNULL);
			Varen::TFileManager::Destroy();
			Varen::TSystemManager::Destroy();
		}
		AInputManager2::SetSleepFunction(m_fnPreviousSleep);
		Input::SetBackend(m_pPreviousBackend);
	}

	bool IsBooted() const { return m_bBooted; }

	// One pass of the main loop: the system manager counts the frame, then the application runs.
	bool Frame()
	{
		Varen::TSystemManager::GetSingleton()->Update();
		return m_pApplication->OnUpdate(FRAME);
	}

	// Frames until the condition holds; false when it never did.
	template <class F>
	bool FramesUntil(F a_fnDone)
	{
		for (int i = 0; i < MAX_FRAMES; i++) {
			if (a_fnDone()) return true;
			if (!Frame()) return false;
		}
		return a_fnDone();
	}

	// Loads the tutorial up to the continue prompt, running its frames with a_fnFrame; the
	// frames it took, or -1.
	template <class F>
	int LoadToPrompt(F a_fnFrame)
	{
		AGameStateServices::Get().LoadLevelByName("tutorial", u"Tutorial");
		const ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == TNULL) return -1;
		int iFrames = 0;
		for (; pLoad->GetState() != ALoadLevelState::STATE_WaitForOK; iFrames++)
			if (iFrames == MAX_FRAMES || !a_fnFrame()) return -1;
		return QuietLog::Errors() == 0 ? iFrames : -1;
	}
	int LoadToPrompt()
	{
		return LoadToPrompt([this] { return Frame(); });
	}

	// From the continue prompt into play, past the level's start.
	bool StartPlay()
	{
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == TNULL) return false;
		pLoad->Continue();
		return FramesUntil([&] {
			const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
			return pGame != TNULL && !pGame->IsLevelStartPending();
		});
	}

	// From play back to the front end, as the pause menu's quit takes the game, with nothing of
	// the level left streaming.
	bool Leave()
	{
		m_pApplication->GetStateController()->ResetToBase();
		return FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); });
	}

private:
	AGameState* Current() const { return m_pApplication->GetStateController()->GetCurrentGameState(); }

	SampleDataFolder m_oData;
	Input::ScriptedInputBackend m_oInput;
	Input::InputBackend* m_pPreviousBackend = TNULL;
	AInputManager2::t_SleepFunction m_fnPreviousSleep = TNULL;
	AApplication* m_pApplication = TNULL;
	bool m_bBooted = false;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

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

	Times Run(SampleGame& a_rGame)
	{
		const auto oStart = std::chrono::steady_clock::now();
		m_oRender = {};
		a_rGame.Frame();
		const auto oEnd = std::chrono::steady_clock::now();
		// Nothing drawn: the whole frame was update.
		const auto oRender = m_oRender == std::chrono::steady_clock::time_point{} ? oEnd : m_oRender;
		return {Milliseconds(oRender - oStart), Milliseconds(oEnd - oRender)};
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
	QuietLog oLog;
	SampleGame oGame;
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
	QuietLog oLog;
	// Made before the game and gone after it.
	std::unique_ptr<StandInHero> pHero(a_rState.range(0) != 0 ? new StandInHero : TNULL);
	SampleGame oGame;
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
	a_rState.counters["update_budget"] = fUpdate / BUDGET_MS;
	a_rState.counters["render_budget"] = fRender / BUDGET_MS;
	a_rState.counters["frame_budget"] = fFrame / BUDGET_MS;
	a_rState.counters["errors"] = QuietLog::Errors();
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
	// Headless window and sound, as the program's tests run it.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	const int iResult = RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv, ENGINE_ARENA_SIZE);
	// The game's statics hold blocks of the engine heap, which has stopped: they are not
	// destroyed.
	std::fflush(stdout);
	std::_Exit(iResult);
}
