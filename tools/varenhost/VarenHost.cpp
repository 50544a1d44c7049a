// Smallest engine host: starts the engine, runs an application over a small task tree for a
// number of frames, stops it through its destroy request and shuts the engine down again.
//
//   varenhost [-frames N]      N frames, 5 by default
//
// Everything it does goes to the run's log file in the working folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Varen/TApplication.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TTask.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Debug.h"

namespace {

using namespace Varen;

constexpr TINT DEFAULT_FRAME_COUNT = 5;

// Logs its name on each step of its life.
class THostTask : public TTask
{
	TDECLARE_CLASS(THostTask, TTask)

public:
	TBOOL OnCreate() override
	{
		TUtil::Log("Task %s created", GetName());
		return TTRUE;
	}

	// Indented one step per level of the tree.
	TBOOL OnUpdate(TFLOAT) override
	{
		TINT iDepth = 0;
		for (TTask* pTask = this; pTask != TNULL; pTask = pTask->Parent()) {
			TUtil::LogIndent();
			++iDepth;
		}
		TUtil::Log("Task %s update", GetName());
		while (iDepth-- > 0)
			TUtil::LogUnindent();
		return TTRUE;
	}

	void OnDestroy() override { TUtil::Log("Task %s destroyed", GetName()); }

	virtual const TCHAR* GetName() const { return "root"; }
};

class THostWorkerTask : public THostTask
{
	TDECLARE_CLASS(THostWorkerTask, THostTask)

public:
	const TCHAR* GetName() const override { return "worker"; }
};

class THostTimerTask : public THostTask
{
	TDECLARE_CLASS(THostTimerTask, THostTask)

public:
	const TCHAR* GetName() const override { return "timer"; }
};

TDEFINE_CLASS(THostTask, TTask);
TDEFINE_CLASS(THostWorkerTask, THostTask);
TDEFINE_CLASS(THostTimerTask, THostTask);

class THostApplication : public TApplication
{
public:
	explicit THostApplication(TINT a_iFrameCount) : m_iFrameCount(a_iFrameCount), m_iFrame(0) {}

	TBOOL OnCreate(TINT a_iArgc, TCHAR** a_ppArgv) override
	{
		TScheduler* pScheduler = TSystemManager::GetSingleton()->GetScheduler();
		TTask* pRoot = CreateTask(pScheduler, TGetClass(THostTask), TNULL);
		if (pRoot == TNULL || CreateTask(pScheduler, TGetClass(THostWorkerTask), pRoot) == TNULL ||
		    CreateTask(pScheduler, TGetClass(THostTimerTask), pRoot) == TNULL)
			return TFALSE;
		TUtil::Log("Application %s created, running %d frames", GetName().GetString(), m_iFrameCount);
		return TApplication::OnCreate(a_iArgc, a_ppArgv);
	}

	TBOOL OnUpdate(TFLOAT a_fDeltaTime) override
	{
		++m_iFrame;
		TUtil::Log("Frame %d", m_iFrame);
		if (m_iFrame >= m_iFrameCount) Destroy();
		return TApplication::OnUpdate(a_fDeltaTime);
	}

	TBOOL OnDestroy() override
	{
		TUtil::Log("Application destroyed after %d frames", m_iFrame);
		// While the log is still open: the engine's shutdown would destroy them after it closed.
		TSystemManager::GetSingleton()->GetScheduler()->DestroyAllTasks();
		return TApplication::OnDestroy();
	}

private:
	static TTask* CreateTask(TScheduler* a_pScheduler, TClass& a_rClass, TTask* a_pParent)
	{
		TTask* pTask = a_pScheduler->CreateTask(a_rClass, a_pParent);
		return (pTask != TNULL && pTask->Create()) ? pTask : TNULL;
	}

	TINT m_iFrameCount;
	TINT m_iFrame;
};

TINT ReadFrameCount(TINT a_iArgc, TCHAR** a_ppArgv)
{
	for (TINT i = 1; i + 1 < a_iArgc; ++i) {
		if (strcmp(a_ppArgv[i], "-frames") == 0) return atoi(a_ppArgv[i + 1]);
	}
	return DEFAULT_FRAME_COUNT;
}

} // namespace

int main(int argc, char** argv)
{
	Win32::SetCommandLine(argc, argv);
	TINT iFrameCount = ReadFrameCount(argc, argv);
	if (iFrameCount < 1) {
		fprintf(stderr, "varenhost: -frames needs a count of at least 1\n");
		return 2;
	}

	TMemory::InitParams oParams{0, 671088640u};
	TUtil::CreateEngine(argc, argv, &oParams);
	TUtil::Log("Command line: %s", Win32::GetCommandLineA());

	TBOOL bRan = TFALSE;
	{
		THostApplication oApplication(iFrameCount);
		if (oApplication.Create("varenhost", argc, argv)) bRan = oApplication.Execute();
		oApplication.Destroy();
	}
	TUtil::Log("Host %s", bRan ? "finished" : "failed");

	TUtil::DestroyEngine();
	return bRan ? 0 : 1;
}
