// The level selection in the program: the application boots headless on the sample data set
// (written by makesampledata into a temporary working folder), its renderer drawing at
// 1280 x 720 on the CPU's GL driver, and runs through the legal screen and the intro clips to
// the front end, where the level selection is entered from the menu in front, level 0 chosen
// and its music panel opened, as the player's presses do.
//
// BM_MusicPanelFrame: one whole frame of the program on the open music panel (the UI tick, the
// backdrop movie's upload, the four cursor trails, the track preview's stream, the sound kit's
// mix, the renderer's frame), against the 16.7 ms frame budget ("budget" is the median frame's
// share of it).
//
// BM_TrackPressToPlay: the time from the press on the track field (the state's fade, the hand-over
// to the level road, every load stage, the continue prompt answered at once) to the end of the
// in-game state's first frame, against the same level entered by LoadLevelByName directly from
// the front end, in the same run ("ratio" is press over direct). One direct entry before timing
// compiles the level's shader programs.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/AApplication.h"
#include "game/Entities/AEntityData.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/Input/AInputManager2.h"
#include "game/Input/APlomInputMap.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Memory/AMemory.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/win32/Win32Debug.h"

namespace {

constexpr float kLevelSelectionFrame = 1.0f / 60.0f + 1e-6f;
// The legal screen, the three clips and the streamed carousel take a few hundred frames.
constexpr int kLevelSelectionMaxFrames = 3000;
constexpr double kLevelSelectionBudgetMs = 16.7;
constexpr TUINT32 kLevelSelectionArena = 671088640u;
constexpr int kLevelSelectionTimedFrames = 180;
// Level 0 of the level table, the one the level selection's first button loads.
const TCHAR* const kLevelSelectionLevel = "LastResort";

double LevelSelectionMs(std::chrono::steady_clock::duration a_oTime)
{
	return std::chrono::duration<double, std::milli>(a_oTime).count();
}

// The program's log is dropped but for its error lines, which are counted and shown; the
// effects the level's load cannot find while it reads none are not counted.
class LevelSelectionLog
{
public:
	LevelSelectionLog() : m_fnPrevious(Varen::TUtil::SetLogSink(&Sink)) { s_iErrors = 0; }
	~LevelSelectionLog() { Varen::TUtil::SetLogSink(m_fnPrevious); }
	static int Errors() { return s_iErrors; }

private:
	static void Sink(TINT a_iLevel, const TCHAR* a_szMessage)
	{
		if (a_iLevel < 2 || std::strcmp(a_szMessage, "Couldn't find electricity effect for hazard!") == 0 ||
		    std::strncmp(a_szMessage, "Couldn't find particle effect for race challenge", 48) == 0)
			return;
		s_iErrors++;
		std::fprintf(stderr, "%s\n", a_szMessage);
	}

	Varen::TUtil::LogSink m_fnPrevious;
	static inline int s_iErrors = 0;
};

// A temporary working folder holding the sample data set.
class LevelSelectionData
{
public:
	LevelSelectionData()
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
	~LevelSelectionData()
	{
		if (chdir(m_strPrevious.c_str()) != 0 || m_strPath.empty()) return;
		std::error_code oError;
		std::filesystem::remove_all(m_strPath, oError);
	}
	LevelSelectionData(const LevelSelectionData&) = delete;
	LevelSelectionData& operator=(const LevelSelectionData&) = delete;

	bool IsWritten() const { return m_bWritten; }

private:
	std::string m_strPath;
	std::string m_strPrevious;
	bool m_bWritten = false;
};

// The application booted on the sample data with scripted input, torn down as the program ends.
class LevelSelectionGame
{
public:
	LevelSelectionGame()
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
		m_bBooted = m_pApplication->Create("Gobbix", 1, apArgs) &&
		            FramesUntil([] { return Varen::TPhysicsManager::GetSingleton() != TNULL; });
		if (m_bBooted && AEntityData::GetSingleton() == TNULL) m_bBooted = (new AEntityData)->Load();
	}

	~LevelSelectionGame()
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

	bool Frame()
	{
		Varen::TSystemManager::GetSingleton()->Update();
		return m_pApplication->OnUpdate(kLevelSelectionFrame);
	}

	template <class F>
	bool FramesUntil(F a_fnDone)
	{
		for (int i = 0; i < kLevelSelectionMaxFrames; i++) {
			if (a_fnDone()) return true;
			if (!Frame()) return false;
		}
		return a_fnDone();
	}

	// The front end at rest: its root active, no transition or press running, the level
	// selection made from the streamed carousel.
	bool ReachFrontEnd()
	{
		return FramesUntil([this] {
			Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
			return Current() != TNULL && Current()->IsExactly(&TGetClass(AXUIState)) && pXUI != TNULL &&
			       Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene()) != TNULL && !pXUI->IsInputBlocked() &&
			       !m_pApplication->GetStateController()->IsFading(0) && pXUI->FindScene(u"LevelSelection") != TNULL;
		});
	}

	// From the menu in front into the level selection, level 0 chosen and its music panel open;
	// null when the way was not there.
	APlomLevelSelection* OpenMusicPanel()
	{
		if (!ReachFrontEnd()) return TNULL;
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		APlomFrontEnd* pRoot = Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene());
		APlomLevelSelection* pLevels = Varen::TObject::DynamicCast<APlomLevelSelection>(pXUI->FindScene(u"LevelSelection"));
		Varen::TXUIScene* pFrom = Varen::TObject::DynamicCast<Varen::TXUIScene>(pRoot->GetFocusElement(0));
		if (pLevels == TNULL || pFrom == TNULL) return TNULL;
		// The profile of the splash's first run: slot 0, whose tracks and levels the menus offer.
		APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
		if (pProfiles == TNULL) return TNULL;
		pProfiles->SetCurrentSaveSlot(0);
		pProfiles->SetCurrentProfileName(u"GobbixSave");
		if (pFrom != pLevels) {
			if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelMode(0);
			pLevels->Unlink();
			pRoot->AddChildTail(pLevels);
			pXUI->PushScene(pFrom, pLevels);
		}
		const auto fnSettled = [&] {
			return !pXUI->IsInputBlocked() && !pLevels->GetLevelPanel()->GetTimelineControl()->IsPlaying();
		};
		if (pLevels->GetLevelPanel() == TNULL || !FramesUntil(fnSettled)) return TNULL;
		// Back to the map when a level is still chosen from the last visit.
		for (int i = 0; i < 3 && pLevels->IsLevelChosen(); i++) {
			pLevels->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0);
			if (!FramesUntil(fnSettled)) return TNULL;
		}
		pLevels->OnPress(pLevels->GetLevelButton(0), 0);
		if (!FramesUntil(fnSettled)) return TNULL;
		pLevels->OnPress(pLevels->GetPlayButton(), 0);
		if (!FramesUntil(fnSettled)) return TNULL;
		return pLevels->GetMusicPanel() != TNULL && pLevels->GetMusicPanel()->IsVisible() ? pLevels : TNULL;
	}

	// Frames until the in-game state has run its first frame, the continue prompt answered as it
	// shows.
	bool PlayFirstFrame()
	{
		if (!FramesUntil([this] {
			    if (ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current()))
				    if (pLoad->GetState() == ALoadLevelState::STATE_WaitForOK) pLoad->Continue();
			    return Varen::TObject::DynamicCast<AInGameState>(Current()) != TNULL;
		    }))
			return false;
		return Frame();
	}

	// Back to the front end's level selection, as the game goes there after a level.
	bool Leave()
	{
		AGameStateServices::Get().GoTo(AGameStateServices::ROUTE_FrontEndLevelSelection);
		return ReachFrontEnd();
	}

	// The level entered by name from the front end, to its first frame of play.
	bool EnterDirectly()
	{
		if (!ReachFrontEnd()) return false;
		AGameStateServices::Get().LoadLevelByName(kLevelSelectionLevel, u"Last Resort");
		return PlayFirstFrame();
	}

private:
	AGameState* Current() const { return m_pApplication->GetStateController()->GetCurrentGameState(); }

	LevelSelectionData m_oData;
	Input::ScriptedInputBackend m_oInput;
	Input::InputBackend* m_pPreviousBackend = TNULL;
	AInputManager2::t_SleepFunction m_fnPreviousSleep = TNULL;
	AApplication* m_pApplication = TNULL;
	bool m_bBooted = false;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

void BM_MusicPanelFrame(benchmark::State& a_rState)
{
	LevelSelectionLog oLog;
	LevelSelectionGame oGame;
	if (!oGame.IsBooted() || oGame.OpenMusicPanel() == TNULL) {
		a_rState.SkipWithError("the music panel was not reached");
		return;
	}
	std::vector<double> vecFrames;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oGame.Frame();
		vecFrames.push_back(LevelSelectionMs(std::chrono::steady_clock::now() - oStart));
	}
	std::nth_element(vecFrames.begin(), vecFrames.begin() + vecFrames.size() / 2, vecFrames.end());
	const double fFrame = vecFrames[vecFrames.size() / 2];
	a_rState.counters["frame_ms"] = fFrame;
	a_rState.counters["budget"] = fFrame / kLevelSelectionBudgetMs;
	a_rState.counters["errors"] = LevelSelectionLog::Errors();
}
BENCHMARK(BM_MusicPanelFrame)->Unit(benchmark::kMillisecond)->Iterations(kLevelSelectionTimedFrames);

void BM_TrackPressToPlay(benchmark::State& a_rState)
{
	LevelSelectionLog oLog;
	LevelSelectionGame oGame;
	if (!oGame.IsBooted() || !oGame.EnterDirectly() || !oGame.Leave()) {
		a_rState.SkipWithError("the level was not entered");
		return;
	}
	double fPressMs = 0.0, fDirectMs = 0.0;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		APlomLevelSelection* pLevels = oGame.OpenMusicPanel();
		if (pLevels == TNULL) {
			a_rState.SkipWithError("the music panel was not reached");
			return;
		}
		a_rState.ResumeTiming();
		const auto oPress = std::chrono::steady_clock::now();
		pLevels->OnPress(pLevels->GetTrackField(), 0);
		const bool bPressed = oGame.PlayFirstFrame();
		fPressMs += LevelSelectionMs(std::chrono::steady_clock::now() - oPress);
		a_rState.PauseTiming();
		if (!bPressed || !oGame.Leave() || !oGame.ReachFrontEnd()) {
			a_rState.SkipWithError("the track press did not lead into play");
			return;
		}
		const auto oDirect = std::chrono::steady_clock::now();
		const bool bEntered = oGame.EnterDirectly();
		fDirectMs += LevelSelectionMs(std::chrono::steady_clock::now() - oDirect);
		if (!bEntered || !oGame.Leave()) {
			a_rState.SkipWithError("the level was not entered");
			return;
		}
		a_rState.ResumeTiming();
	}
	const double fRuns = double(a_rState.iterations());
	a_rState.counters["press_ms"] = fPressMs / fRuns;
	a_rState.counters["direct_ms"] = fDirectMs / fRuns;
	a_rState.counters["ratio"] = fDirectMs > 0.0 ? fPressMs / fDirectMs : 0.0;
	a_rState.counters["errors"] = LevelSelectionLog::Errors();
}
BENCHMARK(BM_TrackPressToPlay)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	const int iResult = RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv, kLevelSelectionArena);
	// The game's statics hold blocks of the engine heap, which has stopped: they are not
	// destroyed.
	std::fflush(stdout);
	std::_Exit(iResult);
}
