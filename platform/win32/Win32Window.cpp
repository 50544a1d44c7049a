/*
 * Maps windows, messages, cursor and display queries onto SDL2. An HWND is the SDL_Window pointer
 * itself, and a WindowRecord beside it holds the window procedure, style, user data and activation
 * state. PeekMessageA pumps SDL's events, shows them to the observer, translates the ones it knows
 * into messages at the end of one queue and hands out the front; DispatchMessageA then calls the
 * procedure found through the record. Records, classes and queue are statics without a lock, so
 * these calls must not run on several threads at once.
 */
#include "platform/win32/Win32Window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/win32/Win32GLDriver.h"

namespace Win32 {

namespace {

struct WindowRecord
{
	WNDPROC m_fnWndProc;
	DWORD m_uiStyle;
	LONG_PTR m_iUserData;
	TBOOL m_bEnabled;
	// The stand-in's own activation state, so that SDL's focus and minimise events give one
	// activation or deactivation each, however they arrive.
	TBOOL m_bActive;
	TBOOL m_bTrackingLeave;
	TBOOL m_bDeviceNotify;
};

// A static inside the function is built on first use, so the map is ready even for a call made
// during static initialisation.
std::map<std::string, WNDPROC>& Classes()
{
	static std::map<std::string, WNDPROC> s_oClasses;
	return s_oClasses;
}

std::map<HWND, WindowRecord>& Windows()
{
	static std::map<HWND, WindowRecord> s_oWindows;
	return s_oWindows;
}

std::deque<MSG>& Queue()
{
	static std::deque<MSG> s_oQueue;
	return s_oQueue;
}

HWND s_hForeground = TNULL;
EventObserver s_fnObserver = TNULL;
RECT s_oClipRect = {};
TBOOL s_bClipped = TFALSE;
DWORD s_uiExecutionState = ES_CONTINUOUS;
STICKYKEYS s_oStickyKeys = {sizeof(STICKYKEYS), SKF_AVAILABLE | SKF_HOTKEYACTIVE};

// Serves as the validity test for handles: the pointer is looked up, not followed, so a destroyed
// window gives null. The record stays in place until its window is erased, because std::map does
// not move entries.
WindowRecord* FindRecord(HWND a_hWnd)
{
	auto it = Windows().find(a_hWnd);
	return it == Windows().end() ? TNULL : &it->second;
}

void Post(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam)
{
	Queue().push_back({a_hWnd, a_uiMessage, a_wParam, a_lParam});
}

void Activate(HWND a_hWnd, WindowRecord& a_rRecord)
{
	// SetForegroundWindow may have activated the window already; SDL's later focus event then
	// posts nothing more.
	if (a_rRecord.m_bActive) return;
	a_rRecord.m_bActive = TTRUE;
	s_hForeground = a_hWnd;
	Post(a_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
	Post(a_hWnd, WM_ACTIVATEAPP, 1, 0);
	Post(a_hWnd, WM_SETFOCUS, 0, 0);
}

void Deactivate(HWND a_hWnd, WindowRecord& a_rRecord)
{
	if (!a_rRecord.m_bActive) return;
	a_rRecord.m_bActive = TFALSE;
	// Another window may have become active first, and its place in the foreground must stay.
	if (s_hForeground == a_hWnd) s_hForeground = TNULL;
	Post(a_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
	Post(a_hWnd, WM_ACTIVATEAPP, 0, 0);
	Post(a_hWnd, WM_KILLFOCUS, 0, 0);
}

void TranslateWindowEvent(const SDL_WindowEvent& a_rEvent)
{
	HWND hWnd = SDL_GetWindowFromID(a_rEvent.windowID);
	WindowRecord* pRecord = FindRecord(hWnd);
	// Events of windows without a record, such as one destroyed meanwhile, end here.
	if (pRecord == TNULL) return;
	switch (a_rEvent.event)
	{
	case SDL_WINDOWEVENT_FOCUS_GAINED: Activate(hWnd, *pRecord); break;
	case SDL_WINDOWEVENT_FOCUS_LOST: Deactivate(hWnd, *pRecord); break;
	case SDL_WINDOWEVENT_MINIMIZED:
		Deactivate(hWnd, *pRecord);
		Post(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
		break;
	case SDL_WINDOWEVENT_RESTORED:
		Post(hWnd, WM_SIZE, SIZE_RESTORED, 0);
		Activate(hWnd, *pRecord);
		break;
	case SDL_WINDOWEVENT_CLOSE: Post(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
	case SDL_WINDOWEVENT_LEAVE:
		if (pRecord->m_bTrackingLeave) Post(hWnd, WM_MOUSELEAVE, 0, 0);
		// One request gives one WM_MOUSELEAVE; the window has to call TrackMouseEvent again for
		// the next.
		pRecord->m_bTrackingLeave = TFALSE;
		break;
	default: break;
	}
}

// The union of every display's bounds; empty without video.
SDL_Rect VirtualScreenRect()
{
	SDL_Rect oUnion = {0, 0, 0, 0};
	if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return oUnion;
	// A 1920x1080 display at 0,0 and a 1280x1024 one at -1280,0 give a union at -1280,0 of
	// 3200x1080. The origin can thus be negative.
	for (int i = 0; i < SDL_GetNumVideoDisplays(); i++)
	{
		SDL_Rect oBounds;
		if (SDL_GetDisplayBounds(i, &oBounds) != 0) continue;
		if (i == 0)
			oUnion = oBounds;
		else
			SDL_UnionRect(&oUnion, &oBounds, &oUnion);
	}
	return oUnion;
}

void PostDeviceChange()
{
	for (auto& rEntry : Windows())
		if (rEntry.second.m_bDeviceNotify) Post(rEntry.first, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}

void Translate(const SDL_Event& a_rEvent)
{
	switch (a_rEvent.type)
	{
	case SDL_WINDOWEVENT: TranslateWindowEvent(a_rEvent.window); break;
	case SDL_MOUSEMOTION:
	{
		HWND hWnd = SDL_GetWindowFromID(a_rEvent.motion.windowID);
		if (FindRecord(hWnd) == TNULL) break;
		// x fills the low 16 bits and y the next 16: 300,200 becomes 0x00C8012C. The masks keep a
		// negative x, such as -5 (0xFFFB), from spilling into y.
		const LPARAM iPosition = LPARAM((a_rEvent.motion.x & 0xFFFF) | ((a_rEvent.motion.y & 0xFFFF) << 16));
		Post(hWnd, WM_MOUSEMOVE, 0, iPosition);
		break;
	}
	case SDL_QUIT: PostQuitMessage(0); break;
	case SDL_JOYDEVICEADDED:
	case SDL_JOYDEVICEREMOVED:
	case SDL_CONTROLLERDEVICEADDED:
	// SDL can report one game pad as both joystick and controller, so a single plug-in may post
	// several messages.
	case SDL_CONTROLLERDEVICEREMOVED: PostDeviceChange(); break;
	default: break;
	}
}

void PumpEvents()
{
	if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
	SDL_Event oEvent;
	while (SDL_PollEvent(&oEvent) != 0)
	{
		// The observer runs first and also sees events that Translate turns into no message.
		if (s_fnObserver != TNULL) s_fnObserver(&oEvent);
		Translate(oEvent);
	}
}

// A closed window is only WM_SYSCOMMAND SC_CLOSE, which its window procedure may refuse; SDL
// would also report the close of the last window as a quit request.
void KeepRunningAfterLastWindowCloses() { SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"); }

TBOOL IsHeadlessDriver(const char* a_szDriver)
{
	return std::strcmp(a_szDriver, "offscreen") == 0 || std::strcmp(a_szDriver, "dummy") == 0;
}

TBOOL HeadlessVideo()
{
	const char* szDriver = SDL_GetCurrentVideoDriver();
	// The running driver decides. Before video is started there is no driver name, and the display
	// servers' environment variables answer instead.
	if (szDriver != TNULL) return IsHeadlessDriver(szDriver);
	return std::getenv("DISPLAY") == TNULL && std::getenv("WAYLAND_DISPLAY") == TNULL;
}

// SDL tries the drivers of the list in order and compares their names in any case.
TBOOL ListNamesDriver(const char* a_szList, const char* a_szDriver)
{
	const size_t uiLength = std::strlen(a_szDriver);
	for (const char* szEntry = a_szList; szEntry != TNULL;)
	{
		const char* szComma = std::strchr(szEntry, ',');
		const size_t uiEntryLength = szComma != TNULL ? size_t(szComma - szEntry) : std::strlen(szEntry);
		// Comparing lengths first rules out partial names. For "x11,Dummy" and "dummy", the first
		// entry has 3 characters against 5 and is passed over; the second matches without regard
		// to case.
		if (uiEntryLength == uiLength && SDL_strncasecmp(szEntry, a_szDriver, uiLength) == 0) return TTRUE;
		szEntry = szComma != TNULL ? szComma + 1 : TNULL;
	}
	return TFALSE;
}

} // namespace

TBOOL RegisterClassA(const TCHAR* a_szClassName, WNDPROC a_fnWndProc)
{
	if (a_szClassName == TNULL || a_fnWndProc == TNULL) return TFALSE;
	// A name already registered keeps its first procedure, and the call returns false.
	return Classes().emplace(a_szClassName, a_fnWndProc).second;
}

TBOOL UnregisterClassA(const TCHAR* a_szClassName)
{
	return a_szClassName != TNULL && Classes().erase(a_szClassName) != 0;
}

HWND CreateWindowExA(DWORD a_uiExStyle, const TCHAR* a_szClassName, const TCHAR* a_szTitle, DWORD a_uiStyle,
                     TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight, void* a_pParam)
{
	auto itClass = Classes().find(a_szClassName != TNULL ? a_szClassName : "");
	if (itClass == Classes().end()) return TNULL;
	KeepRunningAfterLastWindowCloses();
	// SDL counts these starts: each window holds one, given back in DestroyWindow or on the
	// failure path below.
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return TNULL;

	// SDL fixes OpenGL support when the window is made. The window stays hidden until ShowWindow.
	Uint32 uiFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
	if ((a_uiStyle & WS_CAPTION) == 0) uiFlags |= SDL_WINDOW_BORDERLESS;
	if ((a_uiExStyle & WS_EX_TOOLWINDOW) != 0) uiFlags |= SDL_WINDOW_SKIP_TASKBAR;
	// SDL refuses empty windows; the owner sizes the window afterwards.
	HWND hWnd = SDL_CreateWindow(a_szTitle != TNULL ? a_szTitle : "", a_iX, a_iY, a_iWidth > 0 ? a_iWidth : 1,
	                             a_iHeight > 0 ? a_iHeight : 1, uiFlags);
	if (hWnd == TNULL)
	{
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		return TNULL;
	}
	Win32::KeepGLDriverLoaded();
	// Recorded before WM_CREATE is sent, so the procedure can already store user data or call
	// other functions with the handle.
	Windows()[hWnd] = {itClass->second, a_uiStyle, 0, TTRUE, TFALSE, TFALSE, TFALSE};

	CREATESTRUCTA oCreate = {a_pParam};
	// A procedure that answers -1 refuses the window; it still receives WM_DESTROY through
	// DestroyWindow.
	if (itClass->second(hWnd, WM_CREATE, 0, LPARAM(&oCreate)) == -1)
	{
		DestroyWindow(hWnd);
		return TNULL;
	}
	return hWnd;
}

TBOOL DestroyWindow(HWND a_hWnd)
{
	WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return TFALSE;
	// Sent while the record and the SDL window still exist, so the procedure can read its user
	// data a last time.
	pRecord->m_fnWndProc(a_hWnd, WM_DESTROY, 0, 0);
	std::deque<MSG>& rQueue = Queue();
	// Also removes what the procedure posted to the window during WM_DESTROY. A WM_QUIT posted
	// there survives, since its window is null.
	for (auto it = rQueue.begin(); it != rQueue.end();)
		it = (it->hwnd == a_hWnd) ? rQueue.erase(it) : it + 1;
	if (s_hForeground == a_hWnd) s_hForeground = TNULL;
	Windows().erase(a_hWnd);
	SDL_DestroyWindow(a_hWnd);
	// Drops events SDL still holds for the window before its id can be reused.
	SDL_FlushEvent(SDL_WINDOWEVENT);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	return TTRUE;
}

TBOOL IsWindow(HWND a_hWnd) { return FindRecord(a_hWnd) != TNULL; }

TBOOL ShowWindow(HWND a_hWnd, TINT a_iCommand)
{
	if (FindRecord(a_hWnd) == TNULL) return TFALSE;
	// Read before the switch changes it, because the result is the earlier visibility and not
	// success.
	const TBOOL bWasVisible = (SDL_GetWindowFlags(a_hWnd) & SDL_WINDOW_SHOWN) != 0;
	switch (a_iCommand)
	{
	case SW_HIDE: SDL_HideWindow(a_hWnd); break;
	case SW_MINIMIZE: SDL_MinimizeWindow(a_hWnd); break;
	case SW_SHOW:
		SDL_ShowWindow(a_hWnd);
		SDL_RaiseWindow(a_hWnd);
		break;
	default: SDL_ShowWindow(a_hWnd); break;
	}
	return bWasVisible;
}

TBOOL EnableWindow(HWND a_hWnd, TBOOL a_bEnable)
{
	WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return TFALSE;
	// The result tells whether the window was disabled before, so enabling a new window returns
	// false.
	const TBOOL bWasDisabled = !pRecord->m_bEnabled;
	pRecord->m_bEnabled = a_bEnable;
	return bWasDisabled;
}

TBOOL SetForegroundWindow(HWND a_hWnd)
{
	WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return TFALSE;
	SDL_RaiseWindow(a_hWnd);
	// Without a display no other window can hold the focus, which SDL then never reports.
	if (!HeadlessVideo() && (SDL_GetWindowFlags(a_hWnd) & SDL_WINDOW_INPUT_FOCUS) == 0) return TFALSE;
	// Activating here makes GetForegroundWindow correct on return, without waiting for SDL's focus
	// event.
	Activate(a_hWnd, *pRecord);
	return TTRUE;
}

HWND GetForegroundWindow() { return s_hForeground; }

LONG_PTR GetWindowLongPtrA(HWND a_hWnd, TINT a_iIndex)
{
	const WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return 0;
	if (a_iIndex == GWL_STYLE) return LONG_PTR(pRecord->m_uiStyle);
	if (a_iIndex == GWLP_USERDATA) return pRecord->m_iUserData;
	// An unknown index gives 0, which a caller cannot tell from a stored 0.
	return 0;
}

LONG_PTR SetWindowLongPtrA(HWND a_hWnd, TINT a_iIndex, LONG_PTR a_iValue)
{
	WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return 0;
	// Fetched before the write, so the caller can put the old value back.
	const LONG_PTR iPrevious = GetWindowLongPtrA(a_hWnd, a_iIndex);
	if (a_iIndex == GWL_STYLE)
	{
		pRecord->m_uiStyle = DWORD(a_iValue);
		// The caption bit is the part of the style passed on to SDL; the others are just kept for
		// GetWindowLongPtrA.
		SDL_SetWindowBordered(a_hWnd, (pRecord->m_uiStyle & WS_CAPTION) != 0 ? SDL_TRUE : SDL_FALSE);
	}
	else if (a_iIndex == GWLP_USERDATA)
		pRecord->m_iUserData = a_iValue;
	return iPrevious;
}

// The rectangle stays as it is: SDL's window sizes mean the client area, so no frame has to be
// added.
TBOOL AdjustWindowRect(RECT* a_pRect, DWORD, TBOOL) { return a_pRect != TNULL; }

TBOOL SetWindowPos(HWND a_hWnd, HWND, TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight, UINT a_uiFlags)
{
	if (FindRecord(a_hWnd) == TNULL) return TFALSE;
	if ((a_uiFlags & SWP_NOMOVE) == 0) SDL_SetWindowPosition(a_hWnd, a_iX, a_iY);
	// An empty or negative size is passed over and the call still succeeds.
	if ((a_uiFlags & SWP_NOSIZE) == 0 && a_iWidth > 0 && a_iHeight > 0) SDL_SetWindowSize(a_hWnd, a_iWidth, a_iHeight);
	return TTRUE;
}

TBOOL GetWindowRect(HWND a_hWnd, RECT* a_pRect)
{
	if (FindRecord(a_hWnd) == TNULL || a_pRect == TNULL) return TFALSE;
	int iX = 0, iY = 0, iWidth = 0, iHeight = 0;
	SDL_GetWindowPosition(a_hWnd, &iX, &iY);
	// Right and bottom are position plus size: a 640x480 window at 100,50 gives 100, 50, 740, 530.
	SDL_GetWindowSize(a_hWnd, &iWidth, &iHeight);
	*a_pRect = {iX, iY, iX + iWidth, iY + iHeight};
	return TTRUE;
}

TINT GetSystemMetrics(TINT a_iIndex)
{
	const SDL_Rect oUnion = VirtualScreenRect();
	switch (a_iIndex)
	{
	case SM_XVIRTUALSCREEN: return oUnion.x;
	case SM_YVIRTUALSCREEN: return oUnion.y;
	case SM_CXVIRTUALSCREEN: return oUnion.w;
	case SM_CYVIRTUALSCREEN: return oUnion.h;
	default: return 0;
	}
}

TINT ClassifyDisplay(const char* a_szDriver, const char* a_szRequested)
{
	// A null driver counts as a screen. For a headless one the request decides: "dummy" running
	// after "x11,dummy" was asked for is chosen, but after "x11" or no request it means there is
	// no display.
	if (a_szDriver == TNULL || !IsHeadlessDriver(a_szDriver)) return DISPLAYKIND_SCREEN;
	if (a_szRequested != TNULL && ListNamesDriver(a_szRequested, a_szDriver)) return DISPLAYKIND_CHOSEN_HEADLESS;
	return DISPLAYKIND_NO_DISPLAY;
}

TINT GetDisplayKind() { return ClassifyDisplay(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER)); }

TBOOL StartMessageQueue()
{
	KeepRunningAfterLastWindowCloses();
	return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

// The window and range arguments are ignored: the front message is returned whatever it is.
// Without PM_REMOVE it stays there and the next call returns it again.
TBOOL PeekMessageA(MSG* a_pMsg, HWND, UINT, UINT, UINT a_uiRemove)
{
	PumpEvents();
	if (Queue().empty()) return TFALSE;
	if (a_pMsg != TNULL) *a_pMsg = Queue().front();
	if (a_uiRemove & PM_REMOVE) Queue().pop_front();
	return TTRUE;
}

TBOOL GetMessageA(MSG* a_pMsg, HWND a_hWnd, UINT a_uiFilterMin, UINT a_uiFilterMax)
{
	while (!PeekMessageA(a_pMsg, a_hWnd, a_uiFilterMin, a_uiFilterMax, PM_REMOVE))
	{
		// Passing null leaves the event in SDL's queue for the next PumpEvents. The limit of 10 ms
		// makes the loop look again for messages that came without an SDL event; without video a
		// plain delay keeps it from spinning.
		if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_WaitEventTimeout(TNULL, 10) < 0) SDL_Delay(10);
	}
	// False for WM_QUIT is what ends a caller's message loop. Unlike PeekMessageA, this needs a
	// non-null a_pMsg.
	return a_pMsg->message != WM_QUIT;
}

TBOOL TranslateMessage(const MSG*) { return TFALSE; }

LRESULT DispatchMessageA(const MSG* a_pMsg)
{
	if (a_pMsg == TNULL) return 0;
	return SendMessageA(a_pMsg->hwnd, a_pMsg->message, a_pMsg->wParam, a_pMsg->lParam);
}

LRESULT SendMessageA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam)
{
	const WindowRecord* pRecord = FindRecord(a_hWnd);
	// Messages with a null window, WM_QUIT among them, have no record and give 0 when dispatched.
	if (pRecord == TNULL) return 0;
	return pRecord->m_fnWndProc(a_hWnd, a_uiMessage, a_wParam, a_lParam);
}

TBOOL PostMessageA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam)
{
	// A null window is accepted and queues a message that belongs to no window.
	if (a_hWnd != TNULL && FindRecord(a_hWnd) == TNULL) return TFALSE;
	Post(a_hWnd, a_uiMessage, a_wParam, a_lParam);
	return TTRUE;
}

void PostQuitMessage(TINT a_iExitCode) { Post(TNULL, WM_QUIT, WPARAM(a_iExitCode), 0); }

LRESULT DefWindowProcA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM)
{
	// The low four bits of a system command are reserved by Win32, so they are masked off before
	// comparing.
	if (a_uiMessage == WM_SYSCOMMAND && (a_wParam & 0xFFF0) == SC_MINIMIZE && FindRecord(a_hWnd) != TNULL)
		SDL_MinimizeWindow(a_hWnd);
	return 0;
}

EventObserver SetEventObserver(EventObserver a_fnObserver)
{
	const EventObserver fnPrevious = s_fnObserver;
	s_fnObserver = a_fnObserver;
	// The previous observer is returned so that a caller can restore it or pass events on to it.
	return fnPrevious;
}

HINSTANCE GetModuleHandleA(const TCHAR*)
{
	// The address of this static serves as a non-null token that is the same on each call.
	static char s_cModule;
	return &s_cModule;
}

HDEVNOTIFY RegisterDeviceNotificationA(HWND a_hWnd)
{
	WindowRecord* pRecord = FindRecord(a_hWnd);
	if (pRecord == TNULL) return TNULL;
	pRecord->m_bDeviceNotify = TTRUE;
	// The window handle doubles as the notification handle, which is how
	// UnregisterDeviceNotification finds the record. A window has one flag, so registering twice
	// needs one unregistration.
	return a_hWnd;
}

TBOOL UnregisterDeviceNotification(HDEVNOTIFY a_hNotify)
{
	WindowRecord* pRecord = FindRecord(static_cast<HWND>(a_hNotify));
	if (pRecord == TNULL) return TFALSE;
	pRecord->m_bDeviceNotify = TFALSE;
	return TTRUE;
}

TBOOL TrackMouseEvent(TRACKMOUSEEVENT* a_pTrack)
{
	if (a_pTrack == TNULL) return TFALSE;
	WindowRecord* pRecord = FindRecord(a_pTrack->hwndTrack);
	if (pRecord == TNULL) return TFALSE;
	// A request without TME_LEAVE switches tracking off.
	pRecord->m_bTrackingLeave = (a_pTrack->dwFlags & TME_LEAVE) != 0;
	return TTRUE;
}

TBOOL SetCursorPos(TINT a_iX, TINT a_iY)
{
	if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return TFALSE;
	return SDL_WarpMouseGlobal(a_iX, a_iY) == 0;
}

TBOOL ClipCursor(const RECT* a_pRect)
{
	// The rectangle is kept for GetClipCursor; null lifts the clip, and the old rectangle is then
	// ignored.
	s_bClipped = a_pRect != TNULL;
	if (a_pRect != TNULL) s_oClipRect = *a_pRect;
	return TTRUE;
}

TBOOL GetClipCursor(RECT* a_pRect)
{
	if (a_pRect == TNULL) return TFALSE;
	if (s_bClipped)
		*a_pRect = s_oClipRect;
	else
	{
		// With no clip set, the whole virtual screen is the answer.
		const SDL_Rect oScreen = VirtualScreenRect();
		*a_pRect = {oScreen.x, oScreen.y, oScreen.x + oScreen.w, oScreen.y + oScreen.h};
	}
	return TTRUE;
}

DWORD SetThreadExecutionState(DWORD a_uiFlags)
{
	const DWORD uiPrevious = s_uiExecutionState;
	// The new flags replace the old ones whole. Passing the returned value back restores both the
	// state and the screen saver setting.
	s_uiExecutionState = a_uiFlags;
	if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
	{
		if (a_uiFlags & ES_DISPLAY_REQUIRED)
			SDL_DisableScreenSaver();
		else
			SDL_EnableScreenSaver();
	}
	return uiPrevious;
}

TBOOL SystemParametersInfoA(UINT a_uiAction, UINT a_uiParam, void* a_pParam, UINT)
{
	// The size must match before either action copies a whole STICKYKEYS through the pointer.
	if (a_pParam == TNULL || a_uiParam != sizeof(STICKYKEYS)) return TFALSE;
	if (a_uiAction == SPI_GETSTICKYKEYS)
	{
		*static_cast<STICKYKEYS*>(a_pParam) = s_oStickyKeys;
		return TTRUE;
	}
	if (a_uiAction == SPI_SETSTICKYKEYS)
	{
		// Changes this program's own copy, which the next SPI_GETSTICKYKEYS returns; the desktop's
		// setting is not touched.
		s_oStickyKeys = *static_cast<const STICKYKEYS*>(a_pParam);
		return TTRUE;
	}
	return TFALSE;
}

TINT MessageBoxA(HWND a_hWnd, const TCHAR* a_szText, const TCHAR* a_szCaption, UINT)
{
	// Without a display, or when SDL cannot show the box, the text goes to stderr. The result is
	// the same on both paths, so callers cannot tell them apart.
	if (!HeadlessVideo() &&
	    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, a_szCaption, a_szText, a_hWnd) == 0)
		return 1;
	std::fprintf(stderr, "%s: %s\n", a_szCaption != TNULL ? a_szCaption : "", a_szText != TNULL ? a_szText : "");
	return 1;
}

} // namespace Win32
