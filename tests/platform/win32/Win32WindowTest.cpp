/*
 * Checks that SDL events come out of the queue as Win32 messages and that a headless video driver
 * is judged by what was asked for. The pump tests push an SDL event, drain the queue through
 * PumpAll and compare the messages it returns, or those RecordingProc stored in Received(), with
 * the expected ones. The display tests run ClassifyDisplay over a table of cases, then check
 * GetDisplayKind with a live window.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/Win32Window.h"

namespace VarenTest {
namespace {

std::vector<Win32::MSG>& Received()
{
	// The window procedure is a plain function with no test object to write to, so its record is
	// static and outlasts a test; clear it before counting.
	static std::vector<Win32::MSG> s_vecReceived;
	return s_vecReceived;
}

Win32::LRESULT RecordingProc(Win32::HWND a_hWnd, Win32::UINT a_uiMessage, Win32::WPARAM a_wParam, Win32::LPARAM a_lParam)
{
	Received().push_back({a_hWnd, a_uiMessage, a_wParam, a_lParam});
	return 0;
}

// Every message waiting now, each dispatched; WM_QUIT is kept but has no window to go to.
std::vector<Win32::MSG> PumpAll()
{
	std::vector<Win32::MSG> vecMessages;
	Win32::MSG oMsg;
	// The null window and the zero range filter nothing out. PM_REMOVE takes the message off the
	// queue; without it the loop would meet the same one again and never end.
	while (Win32::PeekMessageA(&oMsg, nullptr, 0, 0, Win32::PM_REMOVE)) {
		vecMessages.push_back(oMsg);
		Win32::DispatchMessageA(&oMsg);
	}
	return vecMessages;
}

TEST(Win32WindowPumpTest, QuitRequestWithoutWindowBecomesQuitMessage)
{
	ASSERT_TRUE(Win32::StartMessageQueue());
	SDL_Event oQuit = {};
	oQuit.type = SDL_QUIT;
	ASSERT_EQ(SDL_PushEvent(&oQuit), 1);

	std::vector<Win32::MSG> vecMessages = PumpAll();
	ASSERT_EQ(vecMessages.size(), 1u);
	EXPECT_EQ(vecMessages[0].message, Win32::WM_QUIT);
	EXPECT_EQ(vecMessages[0].hwnd, nullptr);
	EXPECT_EQ(vecMessages[0].wParam, 0u);
	SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Win32WindowPumpTest, WindowCloseIsTheCloseCommandAndNoQuit)
{
	ASSERT_TRUE(Win32::RegisterClassA("PumpTestWindow", &RecordingProc));
	Win32::HWND hWnd = Win32::CreateWindowExA(0, "PumpTestWindow", "pump", Win32::WS_CAPTION, 0, 0, 64, 64, nullptr);
	// GTEST_SKIP returns from the test, so the clean-up at its end is not reached and the class
	// has to be unregistered here.
	if (hWnd == nullptr) {
		Win32::UnregisterClassA("PumpTestWindow");
		GTEST_SKIP() << "no video driver for a window";
	}
	// Creating the window may queue messages or call the procedure; both are emptied so that the
	// count of one below belongs to the close alone.
	PumpAll();
	Received().clear();

	SDL_Event oClose = {};
	oClose.type = SDL_WINDOWEVENT;
	oClose.window.event = SDL_WINDOWEVENT_CLOSE;
	oClose.window.windowID = SDL_GetWindowID(hWnd);
	ASSERT_EQ(SDL_PushEvent(&oClose), 1);

	std::vector<Win32::MSG> vecMessages = PumpAll();
	ASSERT_EQ(Received().size(), 1u);
	EXPECT_EQ(Received()[0].hwnd, hWnd);
	EXPECT_EQ(Received()[0].message, Win32::WM_SYSCOMMAND);
	EXPECT_EQ(Received()[0].wParam, Win32::SC_CLOSE);
	for (const Win32::MSG& rMsg : vecMessages) EXPECT_NE(rMsg.message, Win32::WM_QUIT);

	Win32::DestroyWindow(hWnd);
	Win32::UnregisterClassA("PumpTestWindow");
}

// One row: the driver in use (null for none), the value of SDL_VIDEODRIVER (null for unset) and
// the kind expected. With "offscreen" in use, "x11,offscreen" counts as a request because the list
// names it, while "offscreenx" does not.
struct DisplayKindCase
{
	const char* m_szDriver;
	const char* m_szRequested;
	TINT m_iKind;
};

// SDL falls back to "offscreen" by itself when no X11 or Wayland display answers; only a
// request that names the driver in use makes the run a deliberate headless one.
const DisplayKindCase s_aDisplayKindCases[] = {
    {"x11", nullptr, Win32::DISPLAYKIND_SCREEN},
    {"wayland", "wayland", Win32::DISPLAYKIND_SCREEN},
    {"x11", "offscreen", Win32::DISPLAYKIND_SCREEN},
    {nullptr, "offscreen", Win32::DISPLAYKIND_SCREEN},
    {"offscreen", nullptr, Win32::DISPLAYKIND_NO_DISPLAY},
    {"offscreen", "", Win32::DISPLAYKIND_NO_DISPLAY},
    {"offscreen", "x11", Win32::DISPLAYKIND_NO_DISPLAY},
    {"offscreen", "offscreenx", Win32::DISPLAYKIND_NO_DISPLAY},
    {"offscreen", "offscreen", Win32::DISPLAYKIND_CHOSEN_HEADLESS},
    {"offscreen", "OffScreen", Win32::DISPLAYKIND_CHOSEN_HEADLESS},
    {"offscreen", "x11,offscreen", Win32::DISPLAYKIND_CHOSEN_HEADLESS},
    {"dummy", "dummy", Win32::DISPLAYKIND_CHOSEN_HEADLESS},
    {"dummy", "offscreen", Win32::DISPLAYKIND_NO_DISPLAY},
};

TEST(Win32WindowDisplayTest, HeadlessDriverIsDeliberateOnlyWhenRequested)
{
	for (const DisplayKindCase& rCase : s_aDisplayKindCases)
		EXPECT_EQ(Win32::ClassifyDisplay(rCase.m_szDriver, rCase.m_szRequested), rCase.m_iKind)
		    << (rCase.m_szDriver != nullptr ? rCase.m_szDriver : "(none)") << " for SDL_VIDEODRIVER="
		    << (rCase.m_szRequested != nullptr ? rCase.m_szRequested : "(unset)");
}

// The test programs run with SDL_VIDEODRIVER=offscreen: a deliberate headless run.
TEST(Win32WindowDisplayTest, OffscreenRequestedByTheEnvironmentIsChosen)
{
	const char* szRequested = std::getenv("SDL_VIDEODRIVER");
	// The match is exact, so a list such as "x11,offscreen" skips this test although the table
	// above counts it as a request.
	if (szRequested == nullptr || std::strcmp(szRequested, "offscreen") != 0) GTEST_SKIP() << "run with another video driver";
	ASSERT_TRUE(Win32::RegisterClassA("DisplayKindWindow", &RecordingProc));
	Win32::HWND hWnd = Win32::CreateWindowExA(0, "DisplayKindWindow", "kind", Win32::WS_CAPTION, 0, 0, 64, 64, nullptr);
	if (hWnd == nullptr) {
		Win32::UnregisterClassA("DisplayKindWindow");
		GTEST_SKIP() << "no video driver for a window";
	}
	// Asked only once the window exists, since SDL names no current driver before its video part
	// is initialised.
	EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
	EXPECT_EQ(Win32::GetDisplayKind(), Win32::DISPLAYKIND_CHOSEN_HEADLESS);
	Win32::DestroyWindow(hWnd);
	Win32::UnregisterClassA("DisplayKindWindow");
}

} // namespace
} // namespace VarenTest
