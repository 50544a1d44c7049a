// The program: starts the engine, makes sure it runs once, runs the application object
// through its create step, main loop and destroy step, and ends the process.
//
//   gobbix [-multiinstance] [-frames N] [settings of the application]
//
// "-frames N" ends the run after N frames, whatever state the game is in, and logs that state;
// it stands in for the front end's quit items. SIGINT and SIGTERM end the run as a close of the
// window does, and log the state the game was in. A
// crash (fatal signal or engine break) is reported on standard output and in the log, with the
// stack, before the process ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Core/TDebug.h"
#include "engine/File/TLogFile.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AApplication.h"
#include "game/App/AppBoot.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Main/SteamManager.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Time.h"
#include "platform/win32/Win32Window.h"

namespace {

using namespace Varen;

const TCHAR* const BUILD_VERSION = "0.28";
const TCHAR* const GAME_TITLE = "Gobbix";
const TCHAR* const LOCK_FILE_NAME = "gobbix.lock";
constexpr TUINT32 ENGINE_ARENA_SIZE = 671088640u;
// Room for the reason of a failed start and its lead-in.
constexpr TINT START_FAILURE_SIZE = AApplication::CREATE_FAILURE_SIZE + 64;

// Requests the end of the main loop after a number of updated frames, whatever the game
// states do; a count of 0 or less never ends the run. Logs the game state the run was in when
// the frame limit or a quit request (a close of the window, SIGINT, SIGTERM) ended it.
class AFrameLimitedApplication : public AApplication
{
public:
	explicit AFrameLimitedApplication(TINT a_iFrames) : m_iFramesLeft(a_iFrames)
	{
		m_oQuitListener.Connect(this, &OnQuitRequest);
	}

	TBOOL OnUpdate(TFLOAT a_fDeltaTime) override
	{
		TBOOL bRunning = AApplication::OnUpdate(a_fDeltaTime);
		if (m_iFramesLeft > 0 && --m_iFramesLeft == 0) {
			LogCurrentState("Frame limit reached");
			Destroy();
		}
		return bRunning;
	}

private:
	static void OnQuitRequest(void* a_pReceiver, TApplicationExitEvent*)
	{
		static_cast<AFrameLimitedApplication*>(a_pReceiver)->LogCurrentState("Quit requested");
	}

	void LogCurrentState(const TCHAR* a_szReason)
	{
		AGameStateController* pController = GetStateController();
		const AGameState* pState = pController != TNULL && pController->GetNumStates() > 0
		                               ? pController->GetCurrentGameState()
		                               : TNULL;
		TUtil::Log("%s in game state %s", a_szReason, pState != TNULL ? pState->GetClass()->GetName() : "none");
	}

	TINT m_iFramesLeft;
	TGlobalListener<TApplicationExitEvent> m_oQuitListener;
};

// A substring of the raw command line, with case.
TBOOL IsCommandLineArgPresent(const TCHAR* a_szArgument)
{
	return strstr(Win32::GetCommandLineA(), a_szArgument) != TNULL;
}

TBOOL HasSwitch(TINT a_iArgc, TCHAR** a_ppArgv, const TCHAR* a_szSwitch)
{
	for (TINT i = 1; i < a_iArgc; ++i) {
		if (strcmp(a_ppArgv[i], a_szSwitch) == 0) return TTRUE;
	}
	return TFALSE;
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
	AOSVersion oVersion;
	GetOSVersion(oVersion);
	TUtil::Log("Command Line: %s", Win32::GetCommandLineA());
	TUtil::Log("OS Name: %s", GetOSName());
	TUtil::Log("OS Version: %d.%d Build:%d %s", TINT(oVersion.m_uiMajorVersion), TINT(oVersion.m_uiMinorVersion),
	           TINT(oVersion.m_uiBuildNumber), oVersion.m_szServicePack);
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

// The crash handler's answer: the process ends.
constexpr TINT EXCEPTION_EXECUTE_HANDLER = 1;
// Deep enough to reach main from inside the GL driver and the shader compilers.
constexpr TINT CRASH_STACK_DEPTH = 160;
// A report that blocks (a fault inside the log's lock) is cut off after this many seconds.
constexpr TUINT CRASH_REPORT_SECONDS = 15;
constexpr TINT FATAL_SIGNALS[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
// Room for the handler, also when the fault is a stack overflow: enough to name the frames.
alignas(16) TUINT8 s_aCrashStack[TDEBUG_STACKTRACE_STACK_SIZE];

// The fatal signal being reported; 0 for an engine break.
volatile sig_atomic_t s_iCrashSignal = 0;

// The log echoes its lines through the debug print, which would bring them back here.
TBOOL s_bLoggingCrashLine = TFALSE;

void LogCrashLine(const TCHAR* a_szText)
{
	if (s_bLoggingCrashLine) return;
	s_bLoggingCrashLine = TTRUE;
	TINT iLength = TINT(strcspn(a_szText, "\n"));
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "%.*s", iLength, a_szText);
	s_bLoggingCrashLine = TFALSE;
}

void WriteOutput(const TCHAR* a_szText)
{
	// Standard output may be buffered by a thread that faulted; write past the buffer.
	ssize_t iIgnored = write(STDOUT_FILENO, a_szText, strlen(a_szText));
	(void)iIgnored;
}

// The process-wide last stop for faults and engine breaks: notes the crash on standard output,
// writes the reason and the stack into the log, has the store library write a crash dump (none
// without it), and lets the process end.
TINT Plom_UnhandledExceptionFilter(const TCHAR* a_szReason)
{
	WriteOutput("Plom_UnhandledExceptionFilter\n");
	SteamManager::WriteCrashDump(TUINT32(s_iCrashSignal), TNULL);
	TUtil::Log(TUtil::LOGLEVEL_CRITICAL, "Unhandled exception: %s", a_szReason);
	void* apStack[CRASH_STACK_DEPTH];
	TDebug_CaptureStackTrace(CRASH_STACK_DEPTH, apStack);
	TBOOL bLogged = TDebug_AddOutputCallback(&LogCrashLine);
	TDebug_ResolveStackTrace(CRASH_STACK_DEPTH, apStack, 0);
	if (bLogged) TDebug_RemoveOutputCallback(&LogCrashLine);
	if (TLogFile* pLog = TUtil::GetLog()) pLog->Flush();
	return EXCEPTION_EXECUTE_HANDLER;
}

void OnFatalSignal(TINT a_iSignal)
{
	// The handler runs once (SA_RESETHAND): a fault inside it ends the process at once.
	alarm(CRASH_REPORT_SECONDS);
	s_iCrashSignal = a_iSignal;
	const TCHAR* szReason = "fatal signal";
	switch (a_iSignal) {
	case SIGSEGV: szReason = "SIGSEGV (invalid memory access)"; break;
	case SIGBUS: szReason = "SIGBUS (bus error)"; break;
	case SIGFPE: szReason = "SIGFPE (arithmetic fault)"; break;
	case SIGILL: szReason = "SIGILL (illegal instruction)"; break;
	case SIGABRT: szReason = "SIGABRT (abort)"; break;
	default: break;
	}
	Plom_UnhandledExceptionFilter(szReason);
	// Ends the process by the same signal, with its default action.
	signal(a_iSignal, SIG_DFL);
	raise(a_iSignal);
}

void InstallCrashHandler()
{
	// The unwinder and the symbol tables are loaded now, not inside a crash.
	TDebug_PrepareStackTrace();
	TDebug_SetUnhandledExceptionFilter(&Plom_UnhandledExceptionFilter);

	stack_t oStack{};
	oStack.ss_sp = s_aCrashStack;
	oStack.ss_size = sizeof(s_aCrashStack);
	TBOOL bOwnStack = sigaltstack(&oStack, TNULL) == 0;
	struct sigaction oAction{};
	oAction.sa_handler = &OnFatalSignal;
	sigemptyset(&oAction.sa_mask);
	oAction.sa_flags = SA_RESETHAND | (bOwnStack ? SA_ONSTACK : 0);
	for (TINT iSignal : FATAL_SIGNALS) sigaction(iSignal, &oAction, TNULL);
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
	// Before the engine's first timer: every clock of the run counts frames.
	if (HasSwitch(argc, argv, "-devnowait")) Win32::StartFrameClock(AApplication::DEVELOPER_FRAME_STEP_NS);
	TRegion::SetRegion(0);
	TMemory::InitParams oParams{0, ENGINE_ARENA_SIZE};
	TUtil::CreateEngine(argc, argv, &oParams);
	LogSystem();
	WarnOfCommandLineMistakes(argc, argv);

	// Built after the engine, whose memory manager its strings need.
	AApplication* pApplication = new AFrameLimitedApplication(ReadFrameLimit(argc, argv));

	if (!IsCommandLineArgPresent("-multiinstance") && TakeInstanceLock() < 0) {
		pApplication->ShowErrorMessage("Game is already running");
		EndProcess(0);
	}
	if (!Win32::IsDebuggerPresent()) InstallCrashHandler();
	// Ctrl-C and SIGTERM end the run through the main loop, as a close of the window does.
	if (!Win32::StartMessageQueue()) TUtil::Log(TUtil::LOGLEVEL_WARNING, "No event queue: signals end the run at once");
	SteamManager::ReadCommandLine(argc, argv);
	SteamManager::Create();
	if (!SteamManager::GetInstance()->Init()) {
		pApplication->ShowErrorMessage("Failed to init steam");
		EndProcess(-1);
	}
	const TCHAR* szLanguage = GetSteamLanguage();
	printf("Application language = %s\n", szLanguage != TNULL ? szLanguage : "none");
	SteamManager::LogFileStorage();

	if (!pApplication->Create(GAME_TITLE, argc, argv)) {
		TCHAR szMessage[START_FAILURE_SIZE];
		snprintf(szMessage, sizeof(szMessage), "The game could not start: %s", pApplication->GetCreateFailure());
		pApplication->ShowErrorMessage(szMessage);
		EndProcess(1);
	}
	pApplication->Execute();
	pApplication->Destroy();
	SteamManager::Destroy();
	EndProcess(0);
}
