#pragma once
// The game's one top-level window. Its window procedure ties focus and activation to the
// system manager's pause, leaves and restores exclusive full screen around task switches,
// hides the cursor over the game, keeps the sticky-keys shortcut off while active and throws
// the application exit event on the close command. "-background" makes a window that never
// takes the foreground and never pauses; "-nopause" keeps running without focus.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"
#include "platform/win32/Win32Window.h"

namespace Varen {

class TRender;

class TMSWindow : public TObject
{
	TDECLARE_CLASS(TMSWindow, TObject)

public:
	// Called on a device-arrival or removal notice; the input interface re-scans its devices.
	typedef void (*DeviceChangeCallback)();

	TMSWindow();
	// Releases the object only: the owner calls Destroy first.
	~TMSWindow() override = default;

	TBOOL Create(TRender* a_pRender, const TCHAR* a_szTitle);
	void Destroy();
	// Pumps the waiting messages; nothing once the window is closed.
	void Update();
	// Client position and size.
	void SetPosition(TINT a_iX, TINT a_iY, TINT a_iWidth, TINT a_iHeight);
	void SetWindowed();
	void SetFullscreen();
	void SetActive(TBOOL a_bActive);

	Win32::HWND GetHWND() const { return m_hWnd; }
	TBOOL IsWindowed() const { return m_bWindowed; }
	TBOOL IsClosed() const { return m_bClosed; }
	TBOOL HasFocus() const { return m_bHasFocus; }
	TBOOL IsDecorated() const { return m_bDecorated; }
	void SetDecorated(TBOOL a_bDecorated) { m_bDecorated = a_bDecorated; }
	TBOOL IsCloseRequested() const { return m_bCloseRequested; }
	TBOOL IsMouseInside() const { return m_bMouseInside; }
	TINT GetMouseX() const { return m_iMouseX; }
	TINT GetMouseY() const { return m_iMouseY; }

	static TBOOL IsBackground();
	static TBOOL IsNoPause();
	// Whether the process is the active application (activation steps done).
	static TBOOL IsActive();
	static DeviceChangeCallback SetDeviceChangeCallback(DeviceChangeCallback a_fnCallback);

private:
	static Win32::LRESULT WndProc(Win32::HWND a_hWnd, Win32::UINT a_uiMessage, Win32::WPARAM a_wParam,
	                              Win32::LPARAM a_lParam);
	static void ActivateApplication();
	static void DeactivateApplication(TBOOL a_bPause);
	void OnActivate(Win32::WPARAM a_wParam, TBOOL a_bExclusive);
	void OnKillFocus(TBOOL a_bBorderless);
	Win32::LRESULT OnSysCommand(Win32::WPARAM a_wParam, Win32::LPARAM a_lParam, TBOOL a_bBorderless);
	void OnMouseMove(Win32::LPARAM a_lParam);

	Win32::HWND m_hWnd;
	TRender* m_pOwner;
	TBOOL m_bWindowed;
	TBOOL m_bClosed;
	TBOOL m_bHasFocus;
	Win32::HINSTANCE m_hInstance;
	TBOOL m_bMouseInside;
	TINT32 m_iMouseX;
	TINT32 m_iMouseY;
	TBOOL m_bTrackingLeave;
	TBOOL m_bDecorated;
	TBOOL m_bCloseRequested;
};

} // namespace Varen
