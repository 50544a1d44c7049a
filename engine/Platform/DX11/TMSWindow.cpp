/*
 * Owns the game window and turns its messages into pause, cursor, full-screen and exit handling.
 * Create registers a window class and passes the object along as the creation parameter; WndProc
 * stores it with the window on WM_CREATE and fetches it again for later messages. Update pumps the
 * queue, which leads back into WndProc and from there to the On... methods. Activation is
 * process-wide state in file statics, while focus, mouse and close flags belong to the object.
 * Pausing goes through SetSystemPaused.
 */
#include "engine/Platform/DX11/TMSWindow.h"

#include <mutex>

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "platform/d3d11/DXGI.h"
#include "platform/win32/Win32Debug.h"

using namespace Win32;

namespace Varen {

TDEFINE_CLASS_EX(TMSWindow, TObject, &TClassNoOperation, &TClassNoOperation, 1, 0);

namespace {

constexpr DWORD DECORATED_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so this describes the same frame as
// DECORATED_STYLE. The minimise box it leaves out does not change the frame's size.
constexpr DWORD FRAME_STYLE = WS_POPUP | WS_BORDER | WS_SYSMENU | WS_DLGFRAME;
// Off-screen distance of a "-background" window.
constexpr TINT BACKGROUND_OFFSET = 4096;
constexpr TINT BACKGROUND_MARGIN = 256;

// One window per process.
TBOOL s_bActive = TFALSE;
STICKYKEYS s_oSavedStickyKeys = {sizeof(STICKYKEYS), 0};
// Full-screen state found at the last deactivation; OnActivate uses it up when the window comes
// back.
TBOOL s_bWasFullscreen = TFALSE;
HDEVNOTIFY s_hDeviceNotify = TNULL;
TMSWindow::DeviceChangeCallback s_fnDeviceChange = TNULL;

void SaveAndDisableStickyKeys()
{
	// Windows reads the structure size from the first field, so it must be filled in for every
	// call. Zero flags switch off the feature and its shortcut.
	SystemParametersInfoA(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), &s_oSavedStickyKeys, 0);
	STICKYKEYS oOff = {sizeof(STICKYKEYS), 0};
	SystemParametersInfoA(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &oOff, 0);
}

void RestoreStickyKeys() { SystemParametersInfoA(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &s_oSavedStickyKeys, 0); }

void SetSystemPaused(TBOOL a_bPaused)
{
	// Messages can arrive while no system manager exists; the pause request is then dropped.
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	if (pSystem != TNULL) pSystem->SetPaused(a_bPaused);
}

void ConfineCursor(HWND a_hWnd)
{
	Win32::RECT oRect;
	if (GetWindowRect(a_hWnd, &oRect)) ClipCursor(&oRect);
}

D3D11::IDXGISwapChain* GetSwapChain(TRender* a_pRender)
{
	// Gives null for a renderer that is not the DX11 one, and the callers then leave full screen
	// alone.
	TRenderDX11* pRender = TObject::DynamicCast<TRenderDX11>(a_pRender);
	return pRender != TNULL ? pRender->GetSwapChain() : TNULL;
}

// A window that no display shows is worth one line: a deliberate headless run is told apart
// from a run that wanted a window and found no display.
void ReportHeadlessWindow()
{
	const TINT iKind = GetDisplayKind();
	if (iKind == DISPLAYKIND_NO_DISPLAY)
		TUtil::Log(TUtil::LOGLEVEL_WARNING,
		           "No display could be opened: running without a window. For a window, start the game in a "
		           "desktop session, or with xvfb-run (xvfb-run -a bash scripts/run.sh)");
	else if (iKind == DISPLAYKIND_CHOSEN_HEADLESS)
		TUtil::Log("SDL_VIDEODRIVER names a driver without a display: running without a window");
}

} // namespace

TMSWindow::TMSWindow()
    : m_hWnd(TNULL), m_pOwner(TNULL), m_bWindowed(TTRUE), m_bClosed(TFALSE), m_bHasFocus(TFALSE),
      m_hInstance(TNULL), m_bMouseInside(TFALSE), m_iMouseX(0), m_iMouseY(0), m_bTrackingLeave(TFALSE),
      m_bDecorated(TTRUE), m_bCloseRequested(TFALSE)
{
	Destroy();
	if (!IsBackground()) SaveAndDisableStickyKeys();
}

TBOOL TMSWindow::Create(TRender* a_pRender, const TCHAR* a_szTitle)
{
	m_hInstance = GetModuleHandleA(TNULL);
	// Drops an earlier window first, so Create can be called again. Destroy sets m_bClosed when it
	// had a window, which is why the flag is cleared only afterwards.
	Destroy();
	m_pOwner = a_pRender;
	m_bClosed = TFALSE;

	// The class is named after the renderer's class, and Destroy reads the name again through
	// m_pOwner. The renderer must therefore outlive the window. As m_pOwner is already set, the
	// class is also unregistered by the next Destroy when the creation below fails.
	const TCHAR* szClassName = a_pRender->GetClass()->GetName();
	RegisterClassA(szClassName, &TMSWindow::WndProc);
	// The decoration is read only here for the window's style, so SetDecorated has to come before
	// Create.
	const DWORD uiStyle = m_bDecorated ? DECORATED_STYLE : 0;
	const DWORD uiExStyle = IsBackground() ? (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW) : 0;
	// Created with no size; SetPosition gives the real one.
	m_hWnd = CreateWindowExA(uiExStyle, szClassName, a_szTitle, uiStyle, 100, 100, 0, 0, this);
	if (m_hWnd == TNULL) return TFALSE;
	ReportHeadlessWindow();

	EnableWindow(m_hWnd, TTRUE);
	if (IsBackground())
	{
		// The window stays at the bottom of the stack and off the virtual screen: with its corner
		// at 0, 0 the window goes to -4096, -4096.
		SetWindowPos(m_hWnd, HWND_BOTTOM, GetSystemMetrics(SM_XVIRTUALSCREEN) - BACKGROUND_OFFSET,
		             GetSystemMetrics(SM_YVIRTUALSCREEN) - BACKGROUND_OFFSET, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
		ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
		return TTRUE;
	}
	ShowWindow(m_hWnd, SW_SHOW);
	SetForegroundWindow(m_hWnd);
	// Windows may refuse to bring the window to the front. The systems then wait, and WM_SETFOCUS
	// lets them run again.
	if (GetForegroundWindow() != m_hWnd)
	{
		TUtil::Log("Not foreground window, Pausing Systems!\n");
		if (!IsNoPause()) SetSystemPaused(TTRUE);
	}
	return TTRUE;
}

void TMSWindow::Destroy()
{
	if (m_hWnd != TNULL)
	{
		// Done while the window still exists. It also clears s_bActive, so a WM_ACTIVATE sent
		// during DestroyWindow does not deactivate a second time.
		if (s_bActive) DeactivateApplication(TTRUE);
		DestroyWindow(m_hWnd);
		m_hWnd = TNULL;
		m_bClosed = TTRUE;
	}
	if (m_pOwner != TNULL)
	{
		// Comes after DestroyWindow, since Windows does not unregister a class that still has a
		// window.
		UnregisterClassA(m_pOwner->GetClass()->GetName());
		m_pOwner = TNULL;
	}
}

void TMSWindow::Update()
{
	if (m_bClosed) return;
	MSG oMsg;
	// Peeking without removing first means GetMessageA finds a message waiting and does not block
	// the frame.
	while (PeekMessageA(&oMsg, TNULL, 0, 0, PM_NOREMOVE))
	{
		GetMessageA(&oMsg, TNULL, 0, 0);
		if (oMsg.message == WM_QUIT)
		{
			// The quit request stays queued for the application's own loop, which ends the run.
			PostQuitMessage(TINT(oMsg.wParam));
			// With the flag set, later calls return before they could take the re-posted WM_QUIT
			// out of the queue again.
			m_bClosed = TTRUE;
			return;
		}
		TranslateMessage(&oMsg);
		DispatchMessageA(&oMsg);
	}
}

void TMSWindow::SetPosition(TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight)
{
	// Grows the wanted client size by the frame. If 1280x720 becomes -3, -26, 1283, 723, the outer
	// size is 1286x749; left and top turn negative, hence the subtractions.
	Win32::RECT oRect = {0, 0, a_iWidth, a_iHeight};
	AdjustWindowRect(&oRect, m_bDecorated ? FRAME_STYLE : 0, TFALSE);
	const TINT iWidth = oRect.right - oRect.left;
	const TINT iHeight = oRect.bottom - oRect.top;
	if (IsBackground())
		SetWindowPos(m_hWnd, HWND_BOTTOM, GetSystemMetrics(SM_XVIRTUALSCREEN) - iWidth - BACKGROUND_MARGIN,
		             GetSystemMetrics(SM_YVIRTUALSCREEN) - iHeight - BACKGROUND_MARGIN, iWidth, iHeight, SWP_NOACTIVATE);
	else
		SetWindowPos(m_hWnd, TNULL, a_iX, a_iY, iWidth, iHeight, SWP_NOZORDER);
}

void TMSWindow::SetWindowed()
{
	TASSERT(GetHWND() != TNULL);
	m_bWindowed = TTRUE;
}

void TMSWindow::SetFullscreen()
{
	TASSERT(GetHWND() != TNULL);
	m_bWindowed = TFALSE;
}

void TMSWindow::SetActive(TBOOL a_bActive)
{
	// Repeated calls with the same state do nothing, which keeps the ShowCursor calls of
	// activation and deactivation in pairs. Windows counts them, so an extra one would leave the
	// cursor hidden or shown.
	if (IsBackground() || s_bActive == a_bActive) return;
	if (a_bActive)
		ActivateApplication();
	else
		DeactivateApplication(TTRUE);
}

TBOOL TMSWindow::IsBackground()
{
	static std::once_flag s_oOnce;
	static TBOOL s_bBackground = TFALSE;
	// The command line is looked at once; later calls return the stored answer.
	std::call_once(s_oOnce, [] { s_bBackground = TUtil::IsBackgroundMode(); });
	return s_bBackground;
}

TBOOL TMSWindow::IsNoPause()
{
	static std::once_flag s_oOnce;
	static TBOOL s_bNoPause = TFALSE;
	std::call_once(s_oOnce, [] { s_bNoPause = TUtil::HasCommandLineSwitch("-nopause"); });
	return s_bNoPause;
}

TBOOL TMSWindow::IsActive() { return s_bActive; }

TMSWindow::DeviceChangeCallback TMSWindow::SetDeviceChangeCallback(DeviceChangeCallback a_fnCallback)
{
	const DeviceChangeCallback fnPrevious = s_fnDeviceChange;
	s_fnDeviceChange = a_fnCallback;
	return fnPrevious;
}

void TMSWindow::ActivateApplication()
{
	// ES_CONTINUOUS makes the request last until the next such call, so display and system stay
	// awake while the game is active. DeactivateApplication passes it alone to withdraw the
	// request.
	SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
	ShowCursor(TFALSE);
	SetSystemPaused(TFALSE);
	s_bActive = TTRUE;
	SaveAndDisableStickyKeys();
}

void TMSWindow::DeactivateApplication(TBOOL a_bPause)
{
	SetThreadExecutionState(ES_CONTINUOUS);
	ShowCursor(TTRUE);
	if (a_bPause) SetSystemPaused(TTRUE);
	s_bActive = TFALSE;
	RestoreStickyKeys();
}

void TMSWindow::OnActivate(WPARAM a_wParam, TBOOL a_bExclusive)
{
	TRender* pRender = TRender::GetSingleton();
	D3D11::IDXGISwapChain* pSwapChain = GetSwapChain(pRender);
	// The low word holds the activation state and the high word the minimised flag. 0x00010000 is
	// thus an inactive, minimised window, and testing the whole value would take it for an
	// activation.
	if ((a_wParam & 0xFFFF) != WA_INACTIVE)
	{
		if (!s_bActive) ActivateApplication();
		if (pSwapChain != TNULL && s_bWasFullscreen)
		{
			TUtil::Log("###### Restore fullscreen");
			// Cleared before the switch, so a WM_ACTIVATE raised during it does not ask for full
			// screen again.
			s_bWasFullscreen = TFALSE;
			pSwapChain->SetFullscreenState(TTRUE, TNULL);
		}
		return;
	}
	if (pSwapChain != TNULL)
	{
		// The state is asked of the swap chain and remembered even when a_bExclusive is false;
		// only an exclusive window is taken out of full screen here.
		D3D11::BOOL bFullscreen = TFALSE;
		pSwapChain->GetFullscreenState(&bFullscreen, TNULL);
		s_bWasFullscreen = bFullscreen != 0;
		if (a_bExclusive && s_bWasFullscreen)
		{
			TUtil::Log("#####  Disable fullscreen");
			pSwapChain->SetFullscreenState(TFALSE, TNULL);
		}
	}
	if (s_bActive) DeactivateApplication(!IsNoPause());
}

void TMSWindow::OnKillFocus(TBOOL a_bBorderless)
{
	m_bHasFocus = TFALSE;
	ShowCursor(TTRUE);
	if (IsBackground() || IsNoPause()) return;
	SetSystemPaused(TTRUE);
	// A borderless window covers the whole screen without being exclusive, so it is minimised to
	// uncover the desktop.
	if (a_bBorderless)
	{
		TUtil::Log("Minimize window\n");
		ShowWindow(m_hWnd, SW_MINIMIZE);
	}
}

LRESULT TMSWindow::OnSysCommand(WPARAM a_wParam, LPARAM a_lParam, TBOOL a_bBorderless)
{
	// Windows uses the low four bits of the command itself, so they are masked off: 0xF063 is
	// still SC_CLOSE, 0xF060.
	switch (a_wParam & 0xFFF0)
	{
	case SC_CLOSE:
		if (m_bDecorated)
		{
			// The window is not destroyed here. The flag and the event only announce the request,
			// and returning 0 keeps DefWindowProcA from closing it.
			m_bCloseRequested = TTRUE;
			TApplicationExitEvent oEvent = {a_bBorderless};
			TGlobalEmitter<TApplicationExitEvent>::Throw(&oEvent);
		}
		return 0;
	case SC_MINIMIZE:
	// Full screen swallows both commands; a windowed game minimises. Neither reaches
	// DefWindowProcA, so the screen saver does not start.
	case SC_SCREENSAVE: return m_bWindowed ? LRESULT(ShowWindow(m_hWnd, SW_MINIMIZE)) : 0;
	default: return DefWindowProcA(m_hWnd, WM_SYSCOMMAND, a_wParam, a_lParam);
	}
}

void TMSWindow::OnMouseMove(LPARAM a_lParam)
{
	if (m_bWindowed && !m_bMouseInside)
	{
		ShowCursor(TFALSE);
		m_bMouseInside = TTRUE;
		if (!m_bTrackingLeave)
		{
			// A leave request serves for one WM_MOUSELEAVE. That message clears both flags, and
			// the next move inside asks again.
			TRACKMOUSEEVENT oTrack = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
			if (TrackMouseEvent(&oTrack)) m_bTrackingLeave = TTRUE;
		}
	}
	// The halves are signed, as the pointer can be left of or above the client area: 0x0010FFFB
	// gives x -5 and y 16.
	m_iMouseX = TINT32(TINT16(a_lParam & 0xFFFF));
	m_iMouseY = TINT32(TINT16((a_lParam >> 16) & 0xFFFF));
}

LRESULT TMSWindow::WndProc(HWND a_hWnd, UINT a_uiMessage, WPARAM a_wParam, LPARAM a_lParam)
{
	if (a_uiMessage == WM_CREATE)
	{
		const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(a_lParam);
		SetWindowLongPtrA(a_hWnd, GWLP_USERDATA, LONG_PTR(pCreate->lpCreateParams));
		s_hDeviceNotify = RegisterDeviceNotificationA(a_hWnd);
		// Without device notices pads could never be re-scanned.
		if (s_hDeviceNotify == TNULL) std::exit(1);
		return 0;
	}

	// Null for messages sent before WM_CREATE, which is why the cases below test it.
	TMSWindow* pWindow = reinterpret_cast<TMSWindow*>(GetWindowLongPtrA(a_hWnd, GWLP_USERDATA));
	TRender* pRender = TRender::GetSingleton();
	const TRender::DisplayParams* pParams = pRender != TNULL ? pRender->GetCurrentDisplayParams() : TNULL;
	TBOOL bExclusive = TFALSE;
	TBOOL bBorderless = TFALSE;
	// Both flags stay false for a windowed or background window, and at most one is true. Cursor
	// confinement, minimising and leaving full screen depend on them.
	if (pWindow != TNULL && pParams != TNULL && !IsBackground())
	{
		bExclusive = pParams->m_bExclusiveFullscreen && !pParams->m_bWindowed;
		bBorderless = !pParams->m_bExclusiveFullscreen && !pParams->m_bWindowed;
	}

	switch (a_uiMessage)
	{
	case WM_SIZE:
		if (bExclusive || bBorderless) ConfineCursor(a_hWnd);
		return DefWindowProcA(a_hWnd, a_uiMessage, a_wParam, a_lParam);
	case WM_ACTIVATE:
		if (!IsBackground() && pWindow != TNULL) pWindow->OnActivate(a_wParam, bExclusive);
		return DefWindowProcA(a_hWnd, a_uiMessage, a_wParam, a_lParam);
	case WM_SETFOCUS:
		if (pWindow != TNULL) pWindow->m_bHasFocus = TTRUE;
		ShowCursor(TFALSE);
		SetSystemPaused(TFALSE);
		return 1;
	case WM_KILLFOCUS:
		if (pWindow != TNULL) pWindow->OnKillFocus(bBorderless);
		return 1;
	case WM_ACTIVATEAPP:
		if (bExclusive || bBorderless) ConfineCursor(a_hWnd);
		// a_wParam is zero when another application takes over. A window already closed no longer
		// changes the pause.
		if (pWindow != TNULL && !pWindow->m_bClosed && !IsBackground() && !IsNoPause() &&
		    TSystemManager::GetSingleton() != TNULL)
			SetSystemPaused(a_wParam == 0);
		return 0;
	case WM_SETCURSOR:
		// The low word is the hit-test result. Returning 1 over the client area keeps
		// DefWindowProcA from setting the cursor there, while borders still get their own.
		if ((a_lParam & 0xFFFF) == HTCLIENT) return 1;
		return DefWindowProcA(a_hWnd, a_uiMessage, a_wParam, a_lParam);
	case WM_SYSCOMMAND:
		if (pWindow == TNULL) return DefWindowProcA(a_hWnd, a_uiMessage, a_wParam, a_lParam);
		return pWindow->OnSysCommand(a_wParam, a_lParam, bBorderless);
	case WM_MOUSEMOVE:
		if (pWindow != TNULL) pWindow->OnMouseMove(a_lParam);
		return 1;
	case WM_MOUSELEAVE:
		if (pWindow != TNULL)
		{
			pWindow->m_bMouseInside = TFALSE;
			pWindow->m_bTrackingLeave = TFALSE;
		}
		ShowCursor(TTRUE);
		return 1;
	case WM_DEVICECHANGE:
		if (a_wParam == DBT_DEVNODES_CHANGED && s_fnDeviceChange != TNULL) s_fnDeviceChange();
		return 1;
	default: return DefWindowProcA(a_hWnd, a_uiMessage, a_wParam, a_lParam);
	}
}

} // namespace Varen
