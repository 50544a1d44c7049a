/*
 * Drives a window with synthetic SDL events and checks what the engine does in answer: pausing,
 * exit events, quitting, mouse state and the two input callbacks. A test creates the window,
 * pushes events onto SDL's queue and calls Update, which handles what is waiting; the results are
 * read from the window, the system manager or the fixture's counters. The system manager has to
 * exist before the window and outlive it. The callbacks are process-wide, so a test that replaces
 * them puts the former ones back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/TMSWindow.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TSystemManager.h"

using Varen::TMSWindow;
using Varen::TSystemManager;

namespace {

// The smallest renderer a window can be created with: it gives out display parameters that a test
// can change and makes no render context.
class WindowOwner final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	Varen::TRenderContext* CreateRenderContext() override { return nullptr; }

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

class TMSWindowTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(TSystemManager::Create());
		// OnExit is static, so the listener is given this fixture as the receiver and OnExit casts
		// it back to reach the counters.
		m_oExitListener.Connect(this, &TMSWindowTest::OnExit);
	}

	void TearDown() override
	{
		// The window goes first, while the system manager that its updates pause and resume still
		// exists.
		m_oWindow.Destroy();
		TSystemManager::Destroy();
	}

	static void OnExit(void* a_pReceiver, Varen::TApplicationExitEvent* a_pEvent)
	{
		TMSWindowTest* pTest = static_cast<TMSWindowTest*>(a_pReceiver);
		pTest->m_iExits++;
		pTest->m_bExitValue = a_pEvent->m_bValue;
	}

	// Queues an SDL window event for the window, as the desktop would send it.
	void Send(Uint8 a_uiEvent)
	{
		SDL_Event oEvent = {};
		oEvent.type = SDL_WINDOWEVENT;
		oEvent.window.event = a_uiEvent;
		// The id comes from the live window, so Create has to succeed before the first Send.
		oEvent.window.windowID = SDL_GetWindowID(m_oWindow.GetHWND());
		ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	}

	bool Paused() const { return TSystemManager::GetSingleton()->IsPaused(); }

	WindowOwner m_oRender;
	TMSWindow m_oWindow;
	Varen::TGlobalListener<Varen::TApplicationExitEvent> m_oExitListener;
	int m_iExits = 0;
	bool m_bExitValue = false;
};

TEST_F(TMSWindowTest, FocusAndMinimiseDrivePauseAndResume)
{
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));
	ASSERT_NE(m_oWindow.GetHWND(), nullptr);

	Send(SDL_WINDOWEVENT_FOCUS_GAINED);
	m_oWindow.Update();
	EXPECT_FALSE(Paused());
	EXPECT_TRUE(m_oWindow.HasFocus());
	EXPECT_TRUE(TMSWindow::IsActive());

	Send(SDL_WINDOWEVENT_FOCUS_LOST);
	m_oWindow.Update();
	EXPECT_TRUE(Paused());
	EXPECT_FALSE(m_oWindow.HasFocus());
	EXPECT_FALSE(TMSWindow::IsActive());

	Send(SDL_WINDOWEVENT_FOCUS_GAINED);
	m_oWindow.Update();
	EXPECT_FALSE(Paused());

	// No focus event is sent along with this one, so minimising has to pause by itself, and
	// restoring has to resume by itself.
	Send(SDL_WINDOWEVENT_MINIMIZED);
	m_oWindow.Update();
	EXPECT_TRUE(Paused());
	Send(SDL_WINDOWEVENT_RESTORED);
	m_oWindow.Update();
	EXPECT_FALSE(Paused());
	EXPECT_EQ(m_iExits, 0);
}

TEST_F(TMSWindowTest, CloseThrowsTheExitEvent)
{
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));
	Send(SDL_WINDOWEVENT_CLOSE);
	m_oWindow.Update();
	EXPECT_EQ(m_iExits, 1);
	EXPECT_TRUE(m_oWindow.IsCloseRequested());
	// A windowed display is not borderless.
	EXPECT_FALSE(m_bExitValue);

	// A borderless full-screen window says so with the event.
	m_oRender.m_oParams.m_bWindowed = TFALSE;
	// The window holds a pointer to the owner, whose parameters were just changed in place; the
	// second close reads the new mode without the window being created again.
	Send(SDL_WINDOWEVENT_CLOSE);
	m_oWindow.Update();
	EXPECT_EQ(m_iExits, 2);
	EXPECT_TRUE(m_bExitValue);
}

TEST_F(TMSWindowTest, CloseOnUndecoratedWindowDoesNothing)
{
	// Set before Create, so the window is undecorated from the start.
	m_oWindow.SetDecorated(TFALSE);
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));
	Send(SDL_WINDOWEVENT_CLOSE);
	m_oWindow.Update();
	EXPECT_EQ(m_iExits, 0);
	EXPECT_FALSE(m_oWindow.IsCloseRequested());
}

TEST_F(TMSWindowTest, QuitStopsThePump)
{
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));
	// The quit is already queued when Update runs, so the window closes on that call. The close
	// event sent afterwards is not handled by either of the next two updates, hence no exit event.
	Win32::PostQuitMessage(0);
	m_oWindow.Update();
	EXPECT_TRUE(m_oWindow.IsClosed());
	Send(SDL_WINDOWEVENT_CLOSE);
	m_oWindow.Update();
	m_oWindow.Update();
	EXPECT_EQ(m_iExits, 0);
	// The quit request is left for the application's loop, and the close waits behind it.
	Win32::MSG oMsg;
	// The order matters: WM_QUIT comes out first, then the close request, which has been turned
	// into a WM_SYSCOMMAND message.
	EXPECT_TRUE(Win32::PeekMessageA(&oMsg, nullptr, 0, 0, Win32::PM_REMOVE));
	EXPECT_EQ(oMsg.message, Win32::WM_QUIT);
	EXPECT_TRUE(Win32::PeekMessageA(&oMsg, nullptr, 0, 0, Win32::PM_REMOVE));
	EXPECT_EQ(oMsg.message, Win32::WM_SYSCOMMAND);
}

TEST_F(TMSWindowTest, DeviceChangeAndMouseTracking)
{
	// Static because a lambda without captures can reach it and still convert to a plain function
	// pointer. It is reset because its value would survive a repeated run of the test.
	static int s_iChanges = 0;
	s_iChanges = 0;
	TMSWindow::DeviceChangeCallback fnPrevious = TMSWindow::SetDeviceChangeCallback([] { s_iChanges++; });
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));

	SDL_Event oEvent = {};
	oEvent.type = SDL_CONTROLLERDEVICEADDED;
	ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	// SDL_Event is a union, so it is cleared before it is reused as another kind of event.
	oEvent = {};
	oEvent.type = SDL_MOUSEMOTION;
	oEvent.motion.windowID = SDL_GetWindowID(m_oWindow.GetHWND());
	oEvent.motion.x = 17;
	oEvent.motion.y = 23;
	ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	m_oWindow.Update();
	EXPECT_EQ(s_iChanges, 1);
	EXPECT_TRUE(m_oWindow.IsMouseInside());
	EXPECT_EQ(m_oWindow.GetMouseX(), 17);
	EXPECT_EQ(m_oWindow.GetMouseY(), 23);

	Send(SDL_WINDOWEVENT_LEAVE);
	m_oWindow.Update();
	EXPECT_FALSE(m_oWindow.IsMouseInside());
	TMSWindow::SetDeviceChangeCallback(fnPrevious);
}

// The game wires the input back end to these two seams: every SDL event to the observer, the
// device-change notice to the re-enumeration, which must see the controller already opened.
TEST_F(TMSWindowTest, EventsReachTheObserverBeforeTheDeviceChangeCallback)
{
	static std::vector<std::string> s_vecSeen;
	s_vecSeen.clear();
	Win32::EventObserver fnPreviousObserver = Win32::SetEventObserver([](const void* a_pEvent) {
		const SDL_Event* pEvent = static_cast<const SDL_Event*>(a_pEvent);
		// Other event types are ignored, so events that come from creating the window cannot
		// disturb the exact comparison below.
		if (pEvent->type == SDL_KEYDOWN)
			s_vecSeen.push_back("key " + std::to_string(pEvent->key.keysym.scancode));
		else if (pEvent->type == SDL_CONTROLLERDEVICEREMOVED)
			s_vecSeen.push_back("pad removed " + std::to_string(pEvent->cdevice.which));
	});
	TMSWindow::DeviceChangeCallback fnPreviousChange =
	    TMSWindow::SetDeviceChangeCallback([] { s_vecSeen.push_back("refresh"); });
	ASSERT_TRUE(m_oWindow.Create(&m_oRender, "Gobbix"));

	SDL_Event oEvent = {};
	oEvent.type = SDL_KEYDOWN;
	oEvent.key.windowID = SDL_GetWindowID(m_oWindow.GetHWND());
	oEvent.key.keysym.scancode = SDL_SCANCODE_SPACE;
	ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	oEvent = {};
	oEvent.type = SDL_CONTROLLERDEVICEREMOVED;
	oEvent.cdevice.which = 3;
	ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	m_oWindow.Update();
	// Removing the pad gives two entries: the observer's "pad removed 3" first, and the callback's
	// "refresh" after it.
	EXPECT_EQ(s_vecSeen, (std::vector<std::string>{"key " + std::to_string(SDL_SCANCODE_SPACE), "pad removed 3",
	                                               "refresh"}));

	// Cleared, the observer sees nothing more.
	Win32::SetEventObserver(nullptr);
	s_vecSeen.clear();
	oEvent = {};
	oEvent.type = SDL_KEYDOWN;
	ASSERT_EQ(SDL_PushEvent(&oEvent), 1);
	m_oWindow.Update();
	EXPECT_TRUE(s_vecSeen.empty());
	// Both former callbacks go back in, so the lambdas do not stay installed for later tests.
	TMSWindow::SetDeviceChangeCallback(fnPreviousChange);
	Win32::SetEventObserver(fnPreviousObserver);
}

} // namespace
