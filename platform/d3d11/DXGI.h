#pragma once
// DXGI stand-in: factory, adapters, outputs with their display modes, and the swap chain.
// One adapter stands for the OpenGL driver; its outputs are SDL's video displays.

#include "platform/d3d11/D3D11.h"

namespace D3D11 {

class IDXGIFactory1;
class IDXGIOutput;

class IDXGIObject : public IUnknown
{
};

class IDXGIAdapter : public IDXGIObject
{
public:
	// Description: the OpenGL renderer string; the memory figures are 0.
	virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* a_pDesc) = 0;
	// DXGI_ERROR_NOT_FOUND past the last output.
	virtual HRESULT EnumOutputs(UINT a_uiOutput, IDXGIOutput** a_ppOutput) = 0;
	virtual HRESULT GetParent(IDXGIFactory1** a_ppFactory) = 0;
};

class IDXGIAdapter1 : public IDXGIAdapter
{
};

class IDXGIOutput : public IDXGIObject
{
public:
	virtual HRESULT GetDesc(DXGI_OUTPUT_DESC* a_pDesc) = 0;
	// With a null list, *a_puiNumModes receives the count; otherwise up to *a_puiNumModes
	// modes are written and the count set to the number written. Only
	// DXGI_FORMAT_R8G8B8A8_UNORM and B8G8R8A8_UNORM have modes.
	virtual HRESULT GetDisplayModeList(DXGI_FORMAT a_eFormat, UINT a_uiFlags, UINT* a_puiNumModes,
	                                   DXGI_MODE_DESC* a_pModes) = 0;
	// The mode of this output nearest in size to the request, then in refresh rate; a zero
	// refresh rate or format in the request matches any.
	virtual HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* a_pModeToMatch, DXGI_MODE_DESC* a_pClosestMatch,
	                                        IUnknown* a_pConcernedDevice) = 0;
};

class IDXGIDevice : public IDXGIObject
{
public:
	virtual HRESULT GetAdapter(IDXGIAdapter** a_ppAdapter) = 0;
};

class IDXGISwapChain : public IDXGIObject
{
public:
	// Buffer 0 is the back buffer: an R8G8B8A8 (or the described format) render target of the
	// described size, row 0 at the top.
	virtual HRESULT GetBuffer(UINT a_uiBuffer, ID3D11Texture2D** a_ppBuffer) = 0;
	// Shows the back buffer in the window, right side up. DXGI_STATUS_OCCLUDED while the window
	// is hidden or minimised (nothing is shown); with DXGI_PRESENT_TEST only that check is made.
	virtual HRESULT Present(UINT a_uiSyncInterval, UINT a_uiFlags) = 0;
	virtual HRESULT SetFullscreenState(BOOL a_bFullscreen, IDXGIOutput* a_pTarget) = 0;
	virtual HRESULT GetFullscreenState(BOOL* a_pbFullscreen, IDXGIOutput** a_ppTarget) = 0;
	virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* a_pDesc) = 0;
	// New back-buffer size (0 keeps the current one); fails while a reference to the old
	// back buffer is held outside the swap chain.
	virtual HRESULT ResizeBuffers(UINT a_uiBufferCount, UINT a_uiWidth, UINT a_uiHeight, DXGI_FORMAT a_eFormat,
	                              UINT a_uiFlags) = 0;
};

class IDXGIFactory1 : public IDXGIObject
{
public:
	// Adapter 0 is the OpenGL driver; DXGI_ERROR_NOT_FOUND past it.
	virtual HRESULT EnumAdapters1(UINT a_uiAdapter, IDXGIAdapter1** a_ppAdapter) = 0;
	// The window must have been created with SDL_WINDOW_OPENGL.
	virtual HRESULT CreateSwapChain(IUnknown* a_pDevice, DXGI_SWAP_CHAIN_DESC* a_pDesc,
	                                IDXGISwapChain** a_ppSwapChain) = 0;
	// Recorded only: the stand-in has no Alt+Enter handling to switch off.
	virtual HRESULT MakeWindowAssociation(HWND a_hWindow, UINT a_uiFlags) = 0;
};

HRESULT CreateDXGIFactory1(IDXGIFactory1** a_ppFactory);

// Where the driver does not wait for the display's refresh (the offscreen and dummy drivers
// have no display), a present with a sync interval waits for refreshes emulated at the
// display mode's rate. Refreshes come every a_uiPeriod nanoseconds from a_uiOrigin; a present
// at a_uiNow with sync interval n returns at the n-th refresh after it.
UINT64 GetEmulatedRefreshTime(UINT64 a_uiNow, UINT64 a_uiOrigin, UINT64 a_uiPeriod, UINT a_uiSyncInterval);
// While the frame clock runs (Win32::StartFrameClock, a developer run), a present waits for no
// refresh, emulated or the driver's.

// While set, draws and clears do nothing and a present shows no new picture: a developer run
// ("-devdrawshots") goes through every pass of a frame no screenshot keeps, so that what the passes
// decide stays as in a drawn frame, and leaves the drawing out. Buffer and texture updates and
// copies still happen, so the next drawn frame starts from the same resources. Off by default.
void SetDrawsSkipped(TBOOL a_bSkipped);
TBOOL AreDrawsSkipped();

// Test seam: while set, CreateDXGIFactory1 returns what this function gives instead of the
// SDL-backed factory. Returns the previous override.
typedef HRESULT (*DXGIFactoryCreator)(IDXGIFactory1** a_ppFactory);
DXGIFactoryCreator SetDXGIFactoryOverride(DXGIFactoryCreator a_fnCreate);

// SDL's offscreen and dummy drivers have no display: there, display 0 reports a desktop of
// this size (its bounds, its one display mode and its current mode), so that a headless run
// can open a window of the size asked for. A size below 1 in either direction gives the
// default.
constexpr TINT HEADLESS_DEFAULT_WIDTH = 1280;
constexpr TINT HEADLESS_DEFAULT_HEIGHT = 720;
void SetHeadlessDesktopSize(TINT a_iWidth, TINT a_iHeight);

// The monitor calls the desktop-mode lookup makes, over SDL's displays.
struct MONITORINFOEXA
{
	DWORD cbSize;
	RECT rcMonitor;
	RECT rcWork;
	DWORD dwFlags;
	char szDevice[32];
};

constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;

struct DEVMODEA
{
	char dmDeviceName[32];
	TUINT16 dmSize;
	TUINT16 dmDriverExtra;
	DWORD dmBitsPerPel;
	DWORD dmPelsWidth;
	DWORD dmPelsHeight;
	// Hz; 0 when the display does not say.
	DWORD dmDisplayFrequency;
};

// szDevice is "\\.\DISPLAYn" with n = 1 + the display index.
BOOL GetMonitorInfoA(HMONITOR a_hMonitor, MONITORINFOEXA* a_pInfo);
// Only ENUM_CURRENT_SETTINGS is supported.
BOOL EnumDisplaySettingsA(const char* a_szDeviceName, DWORD a_uiModeNum, DEVMODEA* a_pMode);

} // namespace D3D11
