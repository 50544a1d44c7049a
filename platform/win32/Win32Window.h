#pragma once
// Stand-in for the Win32 window, window class, message queue and the user-interface calls the
// main window makes, over SDL2. A window is an SDL window created with SDL_WINDOW_OPENGL (so a
// swap chain can present to it); SDL's events are turned into window messages when the queue
// is pumped:
//   focus gained      -> WM_ACTIVATE (WA_ACTIVE), WM_ACTIVATEAPP (TRUE), WM_SETFOCUS
//   focus lost        -> WM_ACTIVATE (WA_INACTIVE), WM_ACTIVATEAPP (FALSE), WM_KILLFOCUS
//   minimised         -> the focus-lost messages while active, then WM_SIZE (SIZE_MINIMIZED)
//   restored          -> WM_SIZE (SIZE_RESTORED), then the focus-gained messages while inactive
//   close             -> WM_SYSCOMMAND (SC_CLOSE); never a quit request, also for the last window
//   quit request      -> WM_QUIT (exit code 0), no window: SDL_QUIT, which SDL raises on SIGINT
//                        and SIGTERM once its event queue has started
//   pointer motion    -> WM_MOUSEMOVE (client x in the low 16 bits of lParam, y in the high)
//   pointer leaves    -> WM_MOUSELEAVE when TrackMouseEvent asked for it
//   pad or joystick added or removed -> WM_DEVICECHANGE (DBT_DEVNODES_CHANGED) to every window
//                        registered for device notifications

#include <cstdint>

#include "engine/Core/TTypes.h"

struct SDL_Window;

namespace Win32 {

typedef SDL_Window* HWND;
typedef void* HINSTANCE;
typedef void* HDEVNOTIFY;
typedef TUINT32 UINT;
typedef TUINT32 DWORD;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::intptr_t LONG_PTR;
typedef LRESULT (*WNDPROC)(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam);

struct RECT
{
	TINT32 left;
	TINT32 top;
	TINT32 right;
	TINT32 bottom;
};

struct MSG
{
	HWND hwnd;
	UINT message;
	WPARAM wParam;
	LPARAM lParam;
};

// What WM_CREATE's lParam points at.
struct CREATESTRUCTA
{
	void* lpCreateParams;
};

struct STICKYKEYS
{
	UINT cbSize;
	DWORD dwFlags;
};

struct TRACKMOUSEEVENT
{
	DWORD cbSize;
	DWORD dwFlags;
	HWND hwndTrack;
	DWORD dwHoverTime;
};

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
constexpr LPARAM HTCLIENT = 1;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_MINIMIZE = 0x20000000u;
constexpr DWORD WS_MAXIMIZE = 0x01000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_THICKFRAME = 0x00040000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000u;

constexpr TINT GWL_STYLE = -16;
constexpr TINT GWLP_USERDATA = -21;

constexpr TINT SW_HIDE = 0;
constexpr TINT SW_SHOWNOACTIVATE = 4;
constexpr TINT SW_SHOW = 5;
constexpr TINT SW_MINIMIZE = 6;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
// The z-order place asked for by SetWindowPos; SDL has no z-order, so it is only accepted.
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::uintptr_t(1));

constexpr TINT SM_XVIRTUALSCREEN = 76;
constexpr TINT SM_YVIRTUALSCREEN = 77;
constexpr TINT SM_CXVIRTUALSCREEN = 78;
constexpr TINT SM_CYVIRTUALSCREEN = 79;

constexpr DWORD ES_SYSTEM_REQUIRED = 0x00000001u;
constexpr DWORD ES_DISPLAY_REQUIRED = 0x00000002u;
constexpr DWORD ES_CONTINUOUS = 0x80000000u;

constexpr UINT SPI_GETSTICKYKEYS = 0x003A;
constexpr UINT SPI_SETSTICKYKEYS = 0x003B;
constexpr DWORD SKF_AVAILABLE = 0x00000002u;
constexpr DWORD SKF_HOTKEYACTIVE = 0x00000004u;

constexpr DWORD TME_LEAVE = 0x00000002u;

constexpr UINT MB_OK = 0x0000;

// Window classes: a name and its window procedure.
TBOOL RegisterClassA(const TCHAR* a_szClassName, WNDPROC a_fnWndProc);
TBOOL UnregisterClassA(const TCHAR* a_szClassName);

// Sends WM_CREATE before returning; a window procedure answering -1 refuses the window. Null
// when the class is unknown or no window can be made (no video).
HWND CreateWindowExA(DWORD a_uiExStyle, const TCHAR* a_szClassName, const TCHAR* a_szTitle, DWORD a_uiStyle,
                     TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight, void* a_pParam);
// Sends WM_DESTROY, drops the window's queued messages and closes the SDL window.
TBOOL DestroyWindow(HWND a_hWnd);
TBOOL IsWindow(HWND a_hWnd);
// Returns whether the window was visible before.
TBOOL ShowWindow(HWND a_hWnd, TINT a_iCommand);
TBOOL EnableWindow(HWND a_hWnd, TBOOL a_bEnable);
// Raises the window; it is the foreground window once SDL reports input focus for it.
TBOOL SetForegroundWindow(HWND a_hWnd);
HWND GetForegroundWindow();
// GWL_STYLE (WS_CAPTION decides whether SDL decorates the window) and GWLP_USERDATA.
LONG_PTR GetWindowLongPtrA(HWND a_hWnd, TINT a_iIndex);
LONG_PTR SetWindowLongPtrA(HWND a_hWnd, TINT a_iIndex, LONG_PTR a_iValue);
// SDL sizes windows by their client area and the window manager adds the frame, so the rect
// is left as it is.
TBOOL AdjustWindowRect(RECT* a_pRect, DWORD a_uiStyle, TBOOL a_bMenu);
// a_iWidth and a_iHeight are the client size.
TBOOL SetWindowPos(HWND a_hWnd, HWND a_hInsertAfter, TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight,
                   UINT a_uiFlags);
TBOOL GetWindowRect(HWND a_hWnd, RECT* a_pRect);
// The bounds of all displays; 0 without video.
TINT GetSystemMetrics(TINT a_iIndex);

// Where the windows of a video driver appear. SDL falls back to its offscreen driver when
// neither X11 nor Wayland can be reached; only a run that names such a driver in
// SDL_VIDEODRIVER asked to be headless.
enum : TINT
{
	DISPLAYKIND_SCREEN = 0,
	DISPLAYKIND_CHOSEN_HEADLESS = 1,
	DISPLAYKIND_NO_DISPLAY = 2,
};
// a_szDriver: the video driver in use (null before video starts). a_szRequested: the drivers
// SDL_VIDEODRIVER names (comma-separated, any case), null or empty for SDL's own choice.
TINT ClassifyDisplay(const char* a_szDriver, const char* a_szRequested);
// The kind of the video driver in use, against SDL_VIDEODRIVER.
TINT GetDisplayKind();

// Starts the event queue without a window, so that SIGINT and SIGTERM arrive as WM_QUIT
// (SDL catches them only while they have their default action). A window starts it as well.
TBOOL StartMessageQueue();
// The message queue of the calling (main) thread; empty while no event queue has started.
TBOOL PeekMessageA(MSG* a_pMsg, HWND a_hWnd, UINT a_uiFilterMin, UINT a_uiFilterMax, UINT a_uiRemove);
// Waits for a message; false for WM_QUIT.
TBOOL GetMessageA(MSG* a_pMsg, HWND a_hWnd, UINT a_uiFilterMin, UINT a_uiFilterMax);
TBOOL TranslateMessage(const MSG* a_pMsg);
LRESULT DispatchMessageA(const MSG* a_pMsg);
LRESULT SendMessageA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam);
TBOOL PostMessageA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam);
void PostQuitMessage(TINT a_iExitCode);
// SC_MINIMIZE minimises; everything else answers 0.
LRESULT DefWindowProcA(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam);

// Every SDL event the queue pumps is shown to this function first (the input back end).
typedef void (*EventObserver)(const void* a_pSDLEvent);
EventObserver SetEventObserver(EventObserver a_fnObserver);

HINSTANCE GetModuleHandleA(const TCHAR* a_szModule);
HDEVNOTIFY RegisterDeviceNotificationA(HWND a_hWnd);
TBOOL UnregisterDeviceNotification(HDEVNOTIFY a_hNotify);
TBOOL TrackMouseEvent(TRACKMOUSEEVENT* a_pTrack);

// Cursor placement in desktop coordinates; the confinement rectangle is recorded only.
TBOOL SetCursorPos(TINT a_iX, TINT a_iY);
TBOOL ClipCursor(const RECT* a_pRect);
TBOOL GetClipCursor(RECT* a_pRect);

// ES_DISPLAY_REQUIRED keeps the screen saver off. Returns the previous state.
DWORD SetThreadExecutionState(DWORD a_uiFlags);
// Sticky keys have no desktop-wide switch here: the record is kept for the process only.
TBOOL SystemParametersInfoA(UINT a_uiAction, UINT a_uiParam, void* a_pParam, UINT a_uiWinIni);

// An SDL message box; without a display the caption and text go to standard error.
TINT MessageBoxA(HWND a_hWnd, const TCHAR* a_szText, const TCHAR* a_szCaption, UINT a_uiType);

} // namespace Win32
