/*
 * Runs an application object through creation, its update loop and teardown, on fake time and with
 * a faked terminal check. A recording subclass notes the frame times it receives and ends the loop
 * either by a destroy request or by returning false. The fixture creates the system manager first,
 * since the tests read its frame counter around Execute. Further tests cover the console window,
 * which stays visible if the application does not want it hidden, and the error message when no
 * display is set.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Platform/Windows/TDebugConsole.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/engine/Varen/TaskRecorder.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TApplication;
using Varen::TDebugConsole;
using Varen::TSystemManager;

// Each update takes m_iTicksPerFrame of fake time and records the frame time it was given.
class RecordingApplication : public TApplication
{
public:
	// Frames count from 1, because the delta is stored before the size is read. On the destroy
	// frame it returns true on purpose, so that the request alone has to stop the loop. The limit
	// of 100 frames keeps a loop that fails to stop from hanging the test run.
	TBOOL OnUpdate(TFLOAT a_fDeltaTime) override
	{
		m_vecDeltas.push_back(a_fDeltaTime);
		VarenTest::RecordingTask::s_iFakeCounter += m_iTicksPerFrame;
		int iFrame = static_cast<int>(m_vecDeltas.size());
		if (iFrame == m_iDestroyAt) {
			Destroy();
			return TTRUE;
		}
		if (iFrame == m_iFalseAt || iFrame >= 100) return TFALSE;
		return TApplication::OnUpdate(a_fDeltaTime);
	}

	TBOOL OnDestroy() override
	{
		++m_iDestroyCalls;
		return TApplication::OnDestroy();
	}

	TBOOL ShouldHideConsole() override { return m_bHideConsole; }

	std::vector<float> m_vecDeltas;
	// Frame numbers start at 1, so -1 here and in the next field means that it does not happen.
	int m_iDestroyAt = -1;
	int m_iFalseAt = -1;
	int m_iDestroyCalls = 0;
	// Added to the fake counter in each update; 400 ticks are read as 0.4 seconds.
	TINT64 m_iTicksPerFrame = 0;
	bool m_bHideConsole = true;
};

// Kept outside the fixture because the plain function pointer given to the console carries no user
// data.
bool s_bTerminal = true;

TBOOL FakeIsTerminal(TINT)
{
	return s_bTerminal;
}

// A running system manager on fake time; standard output counts as a terminal, so the
// console window exists.
class Application : public testing::Test
{
protected:
	// The window is shown last, after the terminal check has been replaced. Its state is static,
	// so each test has to begin from a known one.
	void SetUp() override
	{
		ASSERT_TRUE(TSystemManager::Create());
		s_bTerminal = true;
		TDebugConsole::SetIsTerminalFunc(&FakeIsTerminal);
		TDebugConsole::ShowConsoleWindow(TDebugConsole::FindConsoleWindow(), true);
	}

	// Shows the window while the fake check is still installed, then puts the default back. The
	// manager is tested for null because TearDown also runs when SetUp failed to create it.
	void TearDown() override
	{
		TDebugConsole::ShowConsoleWindow(TDebugConsole::FindConsoleWindow(), true);
		TDebugConsole::SetIsTerminalFunc(nullptr);
		if (TSystemManager::GetSingleton() != nullptr) TSystemManager::Destroy();
	}

	// Ends with a null pointer like the argument vector of main; the tests pass a count of 1.
	char* m_apArgv[2] = {const_cast<char*>("test"), nullptr};
	// Built with the fixture object, so it exists before SetUp creates the manager and outlasts
	// TearDown.
	VarenTest::FakeTime m_oTime;
};

TEST_F(Application, LoopEndsAfterTheUpdateThatAskedForIt)
{
	// m_uiUpdates is the number of updates expected. A request made before the loop still gives
	// one update, because the loop ends only after an update. When an update returns false the
	// loop ends as well, yet IsDestroyed stays false as nobody asked for destruction.
	struct Case
	{
		const char* m_szName;
		int m_iDestroyAt;
		int m_iFalseAt;
		bool m_bDestroyFirst;
		size_t m_uiUpdates;
		bool m_bDestroyed;
	} aCases[] = {
		{"destroy requested while returning true", 3, -1, false, 3, true},
		{"update returns false", -1, 2, false, 2, false},
		{"destroy requested before the loop", -1, -1, true, 1, true},
	};
	for (const Case& rCase : aCases) {
		RecordingApplication oApp;
		oApp.m_iDestroyAt = rCase.m_iDestroyAt;
		oApp.m_iFalseAt = rCase.m_iFalseAt;
		ASSERT_TRUE(oApp.Create("app", 1, m_apArgv));
		if (rCase.m_bDestroyFirst) oApp.Destroy();
		// The cases share one manager whose counter keeps running, so only the difference is
		// compared.
		TUINT32 uiFramesBefore = TSystemManager::GetSingleton()->GetFrameCount();

		EXPECT_TRUE(oApp.Execute()) << rCase.m_szName;
		EXPECT_EQ(oApp.m_vecDeltas.size(), rCase.m_uiUpdates) << rCase.m_szName;
		EXPECT_EQ(TSystemManager::GetSingleton()->GetFrameCount() - uiFramesBefore, rCase.m_uiUpdates);
		// Execute runs the teardown itself, once, whichever way the loop ended.
		EXPECT_EQ(oApp.m_iDestroyCalls, 1) << rCase.m_szName;
		EXPECT_EQ(bool(oApp.IsDestroyed()), rCase.m_bDestroyed) << rCase.m_szName;
		// The base update answers false from the request on.
		EXPECT_EQ(bool(oApp.TApplication::OnUpdate(0.0f)), !rCase.m_bDestroyed) << rCase.m_szName;
	}
}

TEST_F(Application, UpdateGetsTheRawFrameTime)
{
	RecordingApplication oApp;
	oApp.m_iDestroyAt = 3;
	oApp.m_iTicksPerFrame = 400;
	ASSERT_TRUE(oApp.Create("app", 1, m_apArgv));
	oApp.Execute();
	// The scheduler clamps 0.4 s to 0.25 s; the application sees the measured time.
	ASSERT_EQ(oApp.m_vecDeltas.size(), 3u);
	// The first delta is not checked, since no update had moved the fake clock before it was
	// measured. The second one covers the 400 ticks added by the first update.
	EXPECT_FLOAT_EQ(oApp.m_vecDeltas[1], 0.4f);
	EXPECT_FLOAT_EQ(oApp.m_vecDeltas[2], 0.4f);
}

TEST_F(Application, ExecuteWithoutCreateIsReportedAndStillRuns)
{
	RecordingApplication oApp;
	oApp.m_iDestroyAt = 2;
	VarenTest::AssertCapture oCapture;
	EXPECT_TRUE(oApp.Execute());
	// The check only reports: both updates up to the destroy request still take place.
	EXPECT_TRUE(oCapture.Saw("TTRUE == TApplication::IsCreated()"));
	EXPECT_EQ(oApp.m_vecDeltas.size(), 2u);
}

TEST_F(Application, CreateSetsUpAndDestroyTearsDown)
{
	RecordingApplication oApp;
	EXPECT_FALSE(oApp.IsCreated());
	EXPECT_TRUE(oApp.IsConsoleShown());
	ASSERT_TRUE(oApp.Create("Gobbix", 1, m_apArgv));
	EXPECT_TRUE(oApp.IsCreated());
	// Hidden by Create, because ShouldHideConsole answers true by default in the recording class.
	EXPECT_FALSE(oApp.IsConsoleShown());
	EXPECT_STREQ(oApp.GetName().GetString(), "Gobbix");
	ASSERT_NE(oApp.GetDebugConsole(), nullptr);
	EXPECT_TRUE(oApp.GetDebugConsole()->IsCreated());

	// The main window's exit event ends the loop.
	Varen::TApplicationExitEvent oExit{TTRUE};
	// Thrown before Execute, which works because the application listens from Create on. The
	// request is visible at once in IsDestroyed.
	Varen::TGlobalEmitter<Varen::TApplicationExitEvent>::Throw(&oExit);
	EXPECT_TRUE(oApp.IsDestroyed());

	// The pending request allows one update. The teardown that follows clears the name and removes
	// the listener, so a later event cannot reach this object.
	EXPECT_TRUE(oApp.Execute());
	EXPECT_STREQ(oApp.GetName().GetString(), "");
	EXPECT_EQ(oApp.m_vecDeltas.size(), 1u);
	EXPECT_TRUE(Varen::TGlobalEmitter<Varen::TApplicationExitEvent>::Listeners().IsEmpty());
}

TEST_F(Application, ConsoleIsNeverHiddenAgainstTheApplicationsWish)
{
	struct Step
	{
		enum
		{
			SHOW,
			HIDE,
			TOGGLE
		} m_eAction;
		// In the first case SHOW and HIDE return the flag from before the call, while TOGGLE
		// returns the flag it has just set.
		bool m_bResult;
		bool m_bShownFlag;
		bool m_bWindowShown;
	};
	// When the application does not want the console hidden, the flag still follows the calls but
	// the window stays visible at each step. Flag and window can therefore disagree, as after the
	// first HIDE of the second case.
	struct Case
	{
		bool m_bHide;
		bool m_bWindowAfterCreate;
		std::vector<Step> m_vecSteps;
	} aCases[] = {
		// action, result, console-shown flag, window shown
		{true, false,
		 {{Step::SHOW, false, true, true},
		  {Step::HIDE, true, false, false},
		  {Step::TOGGLE, true, true, true},
		  {Step::TOGGLE, false, false, false}}},
		{false, true,
		 {{Step::HIDE, false, false, true},
		  {Step::SHOW, false, true, true},
		  {Step::TOGGLE, false, false, true},
		  {Step::TOGGLE, true, true, true}}},
	};
	for (const Case& rCase : aCases) {
		// The first case ends with a hidden window and the state outlives the application object,
		// so it is reset here.
		TDebugConsole::ShowConsoleWindow(TDebugConsole::FindConsoleWindow(), true);
		RecordingApplication oApp;
		oApp.m_bHideConsole = rCase.m_bHide;
		ASSERT_TRUE(oApp.Create("app", 1, m_apArgv));
		EXPECT_EQ(bool(TDebugConsole::IsConsoleWindowShown()), rCase.m_bWindowAfterCreate);
		int iStep = 0;
		for (const Step& rStep : rCase.m_vecSteps) {
			TBOOL bResult = rStep.m_eAction == Step::TOGGLE ? oApp.ToggleConsole()
			                                                : oApp.ShowConsole(rStep.m_eAction == Step::SHOW);
			EXPECT_EQ(bool(bResult), rStep.m_bResult) << "hide " << rCase.m_bHide << " step " << iStep;
			EXPECT_EQ(bool(oApp.IsConsoleShown()), rStep.m_bShownFlag) << "hide " << rCase.m_bHide << " step " << iStep;
			EXPECT_EQ(bool(TDebugConsole::IsConsoleWindowShown()), rStep.m_bWindowShown)
			    << "hide " << rCase.m_bHide << " step " << iStep;
			++iStep;
		}
	}
}

TEST_F(Application, ErrorMessageWithoutADisplayGoesToStandardError)
{
	// Copied into strings, as the pointers from getenv may not survive the changes to the
	// environment below.
	std::string strDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	std::string strWayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
	unsetenv("DISPLAY");
	unsetenv("WAYLAND_DISPLAY");
	RecordingApplication oApp;
	testing::internal::CaptureStderr();
	oApp.ShowErrorMessage("the disc is full");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the disc is full\n");
	// Put back so that later tests in the same process find the display settings again.
	if (!strDisplay.empty()) setenv("DISPLAY", strDisplay.c_str(), 1);
	if (!strWayland.empty()) setenv("WAYLAND_DISPLAY", strWayland.c_str(), 1);
}

} // namespace
