#pragma once
// The program booted headless in-process on the sample data set, for the benchmarks that run
// the whole game: a log sink that counts error lines, a temporary working folder that
// makesampledata (beside the benchmark) fills, and the application booted there with scripted
// input (a keyboard and a mouse), torn down as the program ends. A benchmark derives its game
// from BenchSampleGame::Game and adds the ways through the menus it times.

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
#include "game/App/AApplication.h"
#include "game/Entities/AEntityData.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Input/AInputManager2.h"
#include "game/Input/APlomInputMap.h"
#include "game/Memory/AMemory.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/win32/Win32Debug.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace BenchSampleGame {

// A frame a little longer than a physics step: every frame of play takes one step.
constexpr float FRAME = 1.0f / 60.0f + 1e-6f;
constexpr double BUDGET_MS = 16.7;
constexpr TUINT32 ENGINE_ARENA_SIZE = 671088640u;

inline double Milliseconds(std::chrono::steady_clock::duration a_oTime)
{
	return std::chrono::duration<double, std::milli>(a_oTime).count();
}

// The program's log is dropped but for its error lines, which are counted and shown. One at a
// time.
class QuietLog
{
public:
	QuietLog() : m_fnPrevious(Varen::TUtil::SetLogSink(&Sink)) { s_iErrors = 0; }
	~QuietLog() { Varen::TUtil::SetLogSink(m_fnPrevious); }
	QuietLog(const QuietLog&) = delete;
	QuietLog& operator=(const QuietLog&) = delete;

	static int Errors() { return s_iErrors; }

private:
	static void Sink(TINT a_iLevel, const TCHAR* a_szMessage)
	{
		if (a_iLevel < 2) return;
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
	// With a_bTestTable the test level table, whose first level is the engine's test bed, in place
	// of the menus' table.
	explicit SampleDataFolder(bool a_bTestTable)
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
		m_bWritten = std::filesystem::exists(strWriter) && std::system((strWriter + " . > /dev/null").c_str()) == 0 &&
		             (!a_bTestTable || SampleData::WriteTestLevelTable("."));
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

// The application booted on the sample data with scripted input (the test level table unless
// a_bTestTable is false); a_iMaxFrames bounds every wait for a condition, the boot's among them.
class Game
{
public:
	explicit Game(int a_iMaxFrames, bool a_bTestTable = true) : m_iMaxFrames(a_iMaxFrames), m_oData(a_bTestTable)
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

	~Game()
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
	Game(const Game&) = delete;
	Game& operator=(const Game&) = delete;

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
		for (int i = 0; i < m_iMaxFrames; i++) {
			if (a_fnDone()) return true;
			if (!Frame()) return false;
		}
		return a_fnDone();
	}

protected:
	AGameState* Current() const { return m_pApplication->GetStateController()->GetCurrentGameState(); }

	const int m_iMaxFrames;
	SampleDataFolder m_oData;
	Input::ScriptedInputBackend m_oInput;
	Input::InputBackend* m_pPreviousBackend = TNULL;
	AInputManager2::t_SleepFunction m_fnPreviousSleep = TNULL;
	AApplication* m_pApplication = TNULL;
	bool m_bBooted = false;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

// The benchmark program's main: a headless window and sound, as the program's tests run it, and
// the engine heap the game needs.
[[noreturn]] inline void Main(int a_iArgc, char** a_ppArgv)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	const int iResult = RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv, ENGINE_ARENA_SIZE);
	// The game's statics hold blocks of the engine heap, which has stopped: they are not
	// destroyed.
	std::fflush(stdout);
	std::_Exit(iResult);
}

} // namespace BenchSampleGame
