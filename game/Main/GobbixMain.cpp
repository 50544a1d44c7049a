// The program: starts the engine, makes sure it runs once, runs the application object
// through its create step, main loop and destroy step, and ends the process.
//
//   gobbix [-multiinstance] [-frames N] [settings of the application]
//
// "-frames N" ends the run after N frames; it stands in for the front end, which ends a run
// through its quit items, until the initialisation state exists.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/File/TLogFile.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "platform/win32/Win32Debug.h"

namespace {

using namespace Varen;

const TCHAR* const BUILD_VERSION = "0.28";
const TCHAR* const GAME_TITLE = "Gobbix";
const TCHAR* const LOCK_FILE_NAME = "gobbix.lock";
constexpr TUINT32 ENGINE_ARENA_SIZE = 671088640u;

// Pops itself after a number of frames; the pop to the base state ends the main loop.
class AFrameLimitState : public AGameState
{
	TDECLARE_CLASS(AFrameLimitState, AGameState)

public:
	AFrameLimitState() : m_iFramesLeft(1) {}
	explicit AFrameLimitState(TINT a_iFrames) : m_iFramesLeft(a_iFrames) {}

	TINT OnUpdate(TFLOAT a_fDeltaTime) override
	{
		AGameState::OnUpdate(a_fDeltaTime);
		return --m_iFramesLeft <= 0 ? 1 : 0;
	}

private:
	TINT m_iFramesLeft;
};

TDEFINE_CLASS(AFrameLimitState, AGameState);

// A substring of the raw command line, with case.
TBOOL IsCommandLineArgPresent(const TCHAR* a_szArgument)
{
	return strstr(Win32::GetCommandLineA(), a_szArgument) != TNULL;
}

// -1 when no count is given.
TINT ReadFrameLimit(TINT a_iArgc, TCHAR** a_ppArgv)
{
	for (TINT i = 1; i + 1 < a_iArgc; ++i) {
		if (strcmp(a_ppArgv[i], "-frames") == 0) return atoi(a_ppArgv[i + 1]);
	}
	return -1;
}

void LogSystem()
{
	TUtil::Log("Build Version %s", BUILD_VERSION);
	TUtil::Log("Command Line: %s", Win32::GetCommandLineA());
	utsname oName;
	if (uname(&oName) != 0) {
		TUtil::Log("OS Name: %s", "unknown");
		return;
	}
	TUtil::Log("OS Name: %s", oName.sysname);
	TUtil::Log("OS Version: %s %s", oName.release, oName.version);
}

// The lock lives as long as the process: the kernel drops it at exit. -1 when another
// instance holds it; a lock file that cannot be opened does not stop the game.
TINT TakeInstanceLock()
{
	const TCHAR* szFolder = getenv("XDG_RUNTIME_DIR");
	std::string strPath = std::string(szFolder != TNULL && szFolder[0] != '\0' ? szFolder : "/tmp") + "/" + LOCK_FILE_NAME;
	TINT iFile = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
	if (iFile < 0) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Instance lock %s not opened", strPath.c_str());
		return 0;
	}
	if (flock(iFile, LOCK_EX | LOCK_NB) != 0) {
		close(iFile);
		return -1;
	}
	return iFile;
}

void EndProcess(TINT a_iExitCode)
{
	// The engine is not shut down: the process ends here, as after a finished run.
	if (TLogFile* pLog = TUtil::GetLog()) pLog->Flush();
	fflush(stdout);
	fflush(stderr);
	std::_Exit(a_iExitCode);
}

} // namespace

int main(int argc, char** argv)
{
	Win32::SetCommandLine(argc, argv);
	TRegion::SetRegion(0);
	TMemory::InitParams oParams{0, ENGINE_ARENA_SIZE};
	TUtil::CreateEngine(argc, argv, &oParams);
	LogSystem();

	// Built after the engine, whose memory manager its strings need.
	AApplication* pApplication = new AApplication;

	if (!IsCommandLineArgPresent("-multiinstance") && TakeInstanceLock() < 0) {
		pApplication->ShowErrorMessage("Game is already running");
		EndProcess(0);
	}
	// Not built yet: the crash handler and the store client (SteamManager); without the
	// store client's library the language is "none".
	printf("Application language = %s\n", "none");

	TINT iFrameLimit = ReadFrameLimit(argc, argv);
	if (!pApplication->Create(GAME_TITLE, argc, argv)) {
		pApplication->ShowErrorMessage("The game could not start: its create step failed. See the log for the reason.");
		EndProcess(1);
	}
	if (iFrameLimit > 0) pApplication->GetStateController()->PushState(new AFrameLimitState(iFrameLimit));
	pApplication->Execute();
	pApplication->Destroy();
	EndProcess(0);
}
