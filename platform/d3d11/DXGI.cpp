/*
 * Puts DXGI's interfaces over SDL windows and displays and the layer's OpenGL device. A factory
 * gives out the adapter, the adapter its outputs, and CreateSwapChain makes the device current on
 * the window before it builds a swap chain around a back-buffer texture. Present draws that
 * texture to the window, swaps, and sleeps until an emulated refresh where the driver does not
 * wait. The headless desktop size and the factory override are global state that affects later
 * calls. Monitor handles and display names both carry the display index plus one, which the
 * monitor functions at the end turn back into an index.
 */
#include "platform/d3d11/DXGI.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/d3d11/D3D11Context.h"
#include "platform/d3d11/D3D11Device.h"
#include "platform/d3d11/D3D11Objects.h"
#include "platform/win32/Win32Time.h"

namespace D3D11 {

namespace {

DXGIFactoryCreator s_fnFactoryOverride = TNULL;
TINT s_iHeadlessWidth = HEADLESS_DEFAULT_WIDTH;
TINT s_iHeadlessHeight = HEADLESS_DEFAULT_HEIGHT;
// Hz of the headless desktop's mode.
constexpr TINT HEADLESS_REFRESH_RATE = 60;

// SDL's offscreen and dummy drivers have no display of their own.
TBOOL IsHeadlessDriver()
{
	// SDL gives null here until its video subsystem is up, and that counts as a driver with
	// displays.
	const char* szDriver = SDL_GetCurrentVideoDriver();
	return szDriver != TNULL && (std::strcmp(szDriver, "offscreen") == 0 || std::strcmp(szDriver, "dummy") == 0);
}

// The headless desktop's one mode; false on a driver with displays.
TBOOL GetHeadlessMode(SDL_DisplayMode& a_rMode)
{
	if (!IsHeadlessDriver())
		return TFALSE;
	a_rMode = { SDL_PIXELFORMAT_RGB888, s_iHeadlessWidth, s_iHeadlessHeight, HEADLESS_REFRESH_RATE, TNULL };
	return TTRUE;
}

// A display SDL cannot describe gets an empty rectangle, so callers never read unset bounds.
void GetDisplayBounds(TINT a_iDisplay, SDL_Rect& a_rBounds)
{
	SDL_DisplayMode oHeadless;
	if (GetHeadlessMode(oHeadless))
		a_rBounds = { 0, 0, oHeadless.w, oHeadless.h };
	else if (SDL_GetDisplayBounds(a_iDisplay, &a_rBounds) != 0)
		a_rBounds = {};
}

// Widens byte by byte without decoding UTF-8; the unsigned char cast keeps bytes above 0x7F from
// turning into negative values. Longer text is cut to a_uiCapacity - 1 characters, and the
// capacity must be at least 1 for the closing zero.
void ToWide(const char* a_szText, WCHAR* a_pOut, size_t a_uiCapacity)
{
	size_t i = 0;
	for (; a_szText[i] != '\0' && i + 1 < a_uiCapacity; ++i)
		a_pOut[i] = WCHAR(static_cast<unsigned char>(a_szText[i]));
	a_pOut[i] = 0;
}

void DisplayDeviceName(TINT a_iDisplay, char* a_pOut, size_t a_uiCapacity)
{
	std::snprintf(a_pOut, a_uiCapacity, "\\\\.\\DISPLAY%d", a_iDisplay + 1);
}

TBOOL IsModeFormat(DXGI_FORMAT a_eFormat)
{
	return a_eFormat == DXGI_FORMAT_R8G8B8A8_UNORM || a_eFormat == DXGI_FORMAT_B8G8R8A8_UNORM;
}

// Holds SDL's video subsystem for as long as the object lives.
template <class TInterface>
class VideoObject : public RefCounted<TInterface>
{
protected:
	// SDL counts these initialisations, so video stays up until the last holder quits. A failed
	// one must not be paired with a quit, or it would take away another holder's count; m_bVideo
	// remembers which it was.
	VideoObject() { m_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
	~VideoObject() override
	{
		if (m_bVideo)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
	TBOOL m_bVideo;
};

class Output final : public VideoObject<IDXGIOutput>
{
public:
	explicit Output(TINT a_iDisplay) : m_iDisplay(a_iDisplay) {}

	HRESULT GetDesc(DXGI_OUTPUT_DESC* a_pDesc) override
	{
		if (a_pDesc == TNULL)
			return E_INVALIDARG;
		*a_pDesc = {};
		char acName[32];
		DisplayDeviceName(m_iDisplay, acName, sizeof(acName));
		ToWide(acName, a_pDesc->DeviceName, 32);
		SDL_Rect oBounds;
		GetDisplayBounds(m_iDisplay, oBounds);
		a_pDesc->DesktopCoordinates = { oBounds.x, oBounds.y, oBounds.x + oBounds.w, oBounds.y + oBounds.h };
		a_pDesc->AttachedToDesktop = 1;
		a_pDesc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
		// Index plus one leaves 0 free to mean no monitor; DisplayOfMonitor subtracts it again.
		a_pDesc->Monitor = HMONITOR(m_iDisplay + 1);
		return S_OK;
	}

	// Callers ask twice, first for the count and then for the modes. With 10 modes and room for 4,
	// it writes 4, sets the count to 4 and returns DXGI_ERROR_MORE_DATA. An SDL error (a negative
	// count) and an unsupported format both read as zero modes, not as a failure.
	HRESULT GetDisplayModeList(DXGI_FORMAT a_eFormat, UINT, UINT* a_puiNumModes, DXGI_MODE_DESC* a_pModes) override
	{
		if (a_puiNumModes == TNULL)
			return E_INVALIDARG;
		SDL_DisplayMode oHeadless;
		const TBOOL bHeadless = GetHeadlessMode(oHeadless);
		const TINT iModes = bHeadless ? 1 : SDL_GetNumDisplayModes(m_iDisplay);
		UINT uiCount = IsModeFormat(a_eFormat) ? UINT(std::max(0, iModes)) : 0;
		if (a_pModes == TNULL)
		{
			*a_puiNumModes = uiCount;
			return S_OK;
		}
		UINT uiWritten = std::min(uiCount, *a_puiNumModes);
		for (UINT i = 0; i < uiWritten; ++i)
		{
			SDL_DisplayMode oMode = oHeadless;
			if (!bHeadless)
				SDL_GetDisplayMode(m_iDisplay, TINT(i), &oMode);
			// The mode carries the requested format, not SDL's own pixel format, and the rate is
			// whole Hz over 1.
			a_pModes[i] = { UINT(oMode.w), UINT(oMode.h), { UINT(oMode.refresh_rate), 1 }, a_eFormat,
			                DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE, DXGI_MODE_SCALING_UNSPECIFIED };
		}
		*a_puiNumModes = uiWritten;
		return uiWritten < uiCount ? DXGI_ERROR_MORE_DATA : S_OK;
	}

	// Size distance is the difference in width plus the difference in height; the refresh rate
	// only breaks ties, and after that the earlier mode in the list wins. For a 1300x700 request,
	// 1280x720 scores 20 + 20 = 40 and 1920x1080 scores 620 + 380 = 1000, so the first is taken.
	HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* a_pModeToMatch, DXGI_MODE_DESC* a_pClosestMatch, IUnknown*) override
	{
		if (a_pModeToMatch == TNULL || a_pClosestMatch == TNULL)
			return E_INVALIDARG;
		DXGI_FORMAT eFormat = a_pModeToMatch->Format != DXGI_FORMAT_UNKNOWN ? a_pModeToMatch->Format : DXGI_FORMAT_R8G8B8A8_UNORM;
		UINT uiCount = 0;
		GetDisplayModeList(eFormat, 0, &uiCount, TNULL);
		if (uiCount == 0)
			return DXGI_ERROR_NOT_FOUND;
		std::vector<DXGI_MODE_DESC> oModes(uiCount);
		GetDisplayModeList(eFormat, 0, &uiCount, oModes.data());
		const DXGI_RATIONAL& rRate = a_pModeToMatch->RefreshRate;
		// A zero denominator means no rate was asked for, which makes every rate an equal match.
		// 60000/1001 becomes about 59.94 and so lies nearer to 60 than to 59.
		double dWantedRate = rRate.Denominator != 0 ? double(rRate.Numerator) / rRate.Denominator : 0.0;
		const DXGI_MODE_DESC* pBest = TNULL;
		double dBestSize = 0.0, dBestRate = 0.0;
		for (const DXGI_MODE_DESC& rMode : oModes)
		{
			double dSize = 0.0;
			// A zero width leaves the height out as well, so the choice then rests on the rate
			// alone.
			if (a_pModeToMatch->Width != 0)
				dSize += std::fabs(double(rMode.Width) - a_pModeToMatch->Width) + std::fabs(double(rMode.Height) - a_pModeToMatch->Height);
			double dRate = dWantedRate > 0.0 ? std::fabs(double(rMode.RefreshRate.Numerator) - dWantedRate) : 0.0;
			if (pBest == TNULL || dSize < dBestSize || (dSize == dBestSize && dRate < dBestRate))
			{
				pBest = &rMode;
				dBestSize = dSize;
				dBestRate = dRate;
			}
		}
		*a_pClosestMatch = *pBest;
		return S_OK;
	}

private:
	TINT m_iDisplay;
};

class Adapter final : public VideoObject<IDXGIAdapter1>
{
public:
	HRESULT GetDesc(DXGI_ADAPTER_DESC* a_pDesc) override
	{
		if (a_pDesc == TNULL)
			return E_INVALIDARG;
		*a_pDesc = {};
		// The renderer string needs a context; without one the adapter names the driver family.
		const GLubyte* szRenderer = SDL_GL_GetCurrentContext() != TNULL && GL::glGetString != TNULL ? GL::glGetString(GL_RENDERER) : TNULL;
		ToWide(szRenderer != TNULL ? reinterpret_cast<const char*>(szRenderer) : "OpenGL 4.5 core", a_pDesc->Description, 128);
		return S_OK;
	}

	HRESULT EnumOutputs(UINT a_uiOutput, IDXGIOutput** a_ppOutput) override
	{
		if (a_ppOutput == TNULL)
			return E_INVALIDARG;
		*a_ppOutput = TNULL;
		if (!m_bVideo || TINT(a_uiOutput) >= SDL_GetNumVideoDisplays())
			return DXGI_ERROR_NOT_FOUND;
		*a_ppOutput = new Output(TINT(a_uiOutput));
		return S_OK;
	}

	// Asks CreateDXGIFactory1 instead of remembering the factory that made this adapter, so an
	// override applies here too.
	HRESULT GetParent(IDXGIFactory1** a_ppFactory) override { return CreateDXGIFactory1(a_ppFactory); }
};

// Ties one window to one back-buffer texture and keeps an internal reference on the device for its
// whole life. The constructor makes no texture: CreateBackBuffer must succeed before GetBuffer,
// Present or ResizeBuffers, which use m_pBackBuffer without a null check.
class SwapChain final : public RefCounted<IDXGISwapChain>
{
public:
	SwapChain(Device* a_pDevice, const DXGI_SWAP_CHAIN_DESC& a_rDesc) : m_pDevice(a_pDevice), m_oDesc(a_rDesc)
	{
		m_pDevice->AddInternalRef();
	}

	// The device reference goes last, because the steps before it still need the device.
	~SwapChain() override
	{
		if (m_pBackBuffer != TNULL)
			m_pBackBuffer->Release();
		m_pDevice->MakeCurrent(TNULL);
		m_pDevice->ReleaseInternalRef();
	}

	// If either side is 0, both come from the window's drawable size in pixels: 800x0 on a
	// 1280x720 window gives 1280x720. The lower limit of 1 keeps the texture from having an empty
	// side. The results are stored in m_oDesc, so GetDesc reports the real size and format.
	HRESULT CreateBackBuffer()
	{
		if (m_oDesc.BufferDesc.Width == 0 || m_oDesc.BufferDesc.Height == 0)
		{
			TINT iWidth = 0, iHeight = 0;
			SDL_GL_GetDrawableSize(m_oDesc.OutputWindow, &iWidth, &iHeight);
			m_oDesc.BufferDesc.Width = UINT(std::max(iWidth, 1));
			m_oDesc.BufferDesc.Height = UINT(std::max(iHeight, 1));
		}
		if (m_oDesc.BufferDesc.Format == DXGI_FORMAT_UNKNOWN)
			m_oDesc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		D3D11_TEXTURE2D_DESC oDesc = { m_oDesc.BufferDesc.Width, m_oDesc.BufferDesc.Height, 1, 1, m_oDesc.BufferDesc.Format, { 1, 0 },
			                           D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0 };
		return m_pDevice->CreateTexture2D(&oDesc, TNULL, &m_pBackBuffer);
	}

	// The caller owns the added reference and must release it before ResizeBuffers can succeed.
	HRESULT GetBuffer(UINT a_uiBuffer, ID3D11Texture2D** a_ppBuffer) override
	{
		if (a_ppBuffer == TNULL || a_uiBuffer != 0)
			return DXGI_ERROR_INVALID_CALL;
		m_pBackBuffer->AddRef();
		*a_ppBuffer = m_pBackBuffer;
		return S_OK;
	}

	HRESULT Present(UINT a_uiSyncInterval, UINT a_uiFlags) override
	{
		Uint32 uiWindowFlags = SDL_GetWindowFlags(m_oDesc.OutputWindow);
		if ((uiWindowFlags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0)
			return DXGI_STATUS_OCCLUDED;
		// Both cases leave before the swap interval is touched or anything is drawn; skipped draws
		// still report success so that the caller's frame goes on as usual.
		if ((a_uiFlags & DXGI_PRESENT_TEST) != 0 || AreDrawsSkipped())
			return S_OK;
		// On the frame clock a frame's time is one step, whatever the wall clock did: nothing waits
		// for the display.
		const UINT uiSyncInterval = Win32::IsFrameClockRunning() ? 0 : a_uiSyncInterval;
		// m_iSwapInterval starts at -1, so the first present that gets here sets the interval;
		// later ones do so only when it changes.
		if (TINT(uiSyncInterval) != m_iSwapInterval)
		{
			m_iSwapInterval = TINT(uiSyncInterval);
			TBOOL bSet = SDL_GL_SetSwapInterval(uiSyncInterval > 0 ? 1 : 0) == 0;
			// A successful call is not enough: a headless driver has no display to wait for, so
			// its waiting is emulated even if it accepts the interval.
			m_bDriverWaits = bSet && !IsHeadlessDriver();
		}
		TINT iWidth = 0, iHeight = 0;
		SDL_GL_GetDrawableSize(m_oDesc.OutputWindow, &iWidth, &iHeight);
		m_pDevice->GetContext()->PresentTexture(static_cast<Texture2D*>(m_pBackBuffer), iWidth, iHeight);
		SDL_GL_SwapWindow(m_oDesc.OutputWindow);
		if (uiSyncInterval > 0 && !m_bDriverWaits)
			WaitForRefresh(uiSyncInterval);
		return S_OK;
	}

	HRESULT SetFullscreenState(BOOL a_bFullscreen, IDXGIOutput*) override
	{
		return SDL_SetWindowFullscreen(m_oDesc.OutputWindow, a_bFullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0 ? S_OK : DXGI_ERROR_UNSUPPORTED;
	}

	HRESULT GetFullscreenState(BOOL* a_pbFullscreen, IDXGIOutput** a_ppTarget) override
	{
		// SDL's desktop-fullscreen flag contains this bit, so a borderless fullscreen window
		// counts as fullscreen too.
		if (a_pbFullscreen != TNULL)
			*a_pbFullscreen = (SDL_GetWindowFlags(m_oDesc.OutputWindow) & SDL_WINDOW_FULLSCREEN) != 0;
		if (a_ppTarget != TNULL)
			*a_ppTarget = TNULL;
		return S_OK;
	}

	HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* a_pDesc) override
	{
		if (a_pDesc == TNULL)
			return E_INVALIDARG;
		*a_pDesc = m_oDesc;
		return S_OK;
	}

	HRESULT ResizeBuffers(UINT, UINT a_uiWidth, UINT a_uiHeight, DXGI_FORMAT a_eFormat, UINT) override
	{
		// Release returns the remaining count, so this pair reads it without changing it. With
		// only the swap chain's own reference it goes 1, 2, 1 and passes; with one holder outside
		// it returns 2, and the call fails with the old buffer and description untouched.
		m_pBackBuffer->AddRef();
		if (m_pBackBuffer->Release() > 1)
			return DXGI_ERROR_INVALID_CALL;
		m_pBackBuffer->Release();
		m_pBackBuffer = TNULL;
		// A zero side is not resolved here: CreateBackBuffer replaces it from the window's
		// drawable size.
		m_oDesc.BufferDesc.Width = a_uiWidth;
		m_oDesc.BufferDesc.Height = a_uiHeight;
		if (a_eFormat != DXGI_FORMAT_UNKNOWN)
			m_oDesc.BufferDesc.Format = a_eFormat;
		return CreateBackBuffer();
	}

private:
	static UINT64 Now()
	{
		TINT64 iNow = 0;
		Win32::QueryPerformanceCounter(&iNow);
		return UINT64(iNow);
	}

	// Sleeps until the a_uiSyncInterval-th emulated refresh. The origin is set by the first wait
	// and then stays, so refreshes lie on a fixed grid and late wake-ups do not add up from frame
	// to frame.
	void WaitForRefresh(UINT a_uiSyncInterval)
	{
		SDL_DisplayMode oMode;
		TINT iRate = SDL_GetWindowDisplayMode(m_oDesc.OutputWindow, &oMode) == 0 ? oMode.refresh_rate : 0;
		// At 60 Hz the period is 1000000000 / 60 = 16666666 ns.
		const UINT64 uiPeriod = NANOSECONDS / UINT64(iRate > 0 ? iRate : DEFAULT_REFRESH_RATE);
		const UINT64 uiNow = Now();
		if (m_uiRefreshOrigin == 0)
			m_uiRefreshOrigin = uiNow;
		const UINT64 uiWake = GetEmulatedRefreshTime(uiNow, m_uiRefreshOrigin, uiPeriod, a_uiSyncInterval);
		// Unsigned, so the wake time must not lie before uiNow. Present calls this only with an
		// interval above 0, which puts the wake time past uiNow.
		const UINT64 uiSleep = uiWake - uiNow;
		timespec oSleep = { time_t(uiSleep / NANOSECONDS), long(uiSleep % NANOSECONDS) };
		// A signal can end the sleep early; nanosleep then writes the time left into oSleep, and
		// the loop sleeps for that remainder.
		while (nanosleep(&oSleep, &oSleep) != 0 && errno == EINTR) {}
	}

	static constexpr UINT64 NANOSECONDS = 1000000000u;
	// Hz, where the display mode does not say.
	static constexpr TINT DEFAULT_REFRESH_RATE = 60;

	Device* m_pDevice;
	DXGI_SWAP_CHAIN_DESC m_oDesc;
	ID3D11Texture2D* m_pBackBuffer = TNULL;
	TINT m_iSwapInterval = -1;
	// The driver's swap waits for the display's refresh itself.
	TBOOL m_bDriverWaits = TFALSE;
	// Nanoseconds of the monotonic clock at the first emulated refresh; 0 before it.
	UINT64 m_uiRefreshOrigin = 0;
};

class Factory final : public VideoObject<IDXGIFactory1>
{
public:
	HRESULT EnumAdapters1(UINT a_uiAdapter, IDXGIAdapter1** a_ppAdapter) override
	{
		if (a_ppAdapter == TNULL)
			return E_INVALIDARG;
		*a_ppAdapter = TNULL;
		if (a_uiAdapter > 0 || !m_bVideo)
			return DXGI_ERROR_NOT_FOUND;
		*a_ppAdapter = new Adapter();
		return S_OK;
	}

	HRESULT CreateSwapChain(IUnknown* a_pDevice, DXGI_SWAP_CHAIN_DESC* a_pDesc, IDXGISwapChain** a_ppSwapChain) override
	{
		if (a_ppSwapChain != TNULL)
			*a_ppSwapChain = TNULL;
		if (a_pDevice == TNULL || a_pDesc == TNULL || a_ppSwapChain == TNULL || a_pDesc->OutputWindow == TNULL ||
		    (SDL_GetWindowFlags(a_pDesc->OutputWindow) & SDL_WINDOW_OPENGL) == 0)
			return DXGI_ERROR_INVALID_CALL;
		// These casts check nothing at run time: a_pDevice must be this layer's Device.
		Device* pDevice = static_cast<Device*>(static_cast<ID3D11Device*>(a_pDevice));
		if (!pDevice->MakeCurrent(a_pDesc->OutputWindow))
		{
			// The SDL error is logged before the next MakeCurrent, which could replace the
			// message.
			SDL_Log("CreateSwapChain: %s", SDL_GetError());
			pDevice->MakeCurrent(TNULL);
			return DXGI_ERROR_INVALID_CALL;
		}
		SwapChain* pSwapChain = new SwapChain(pDevice, *a_pDesc);
		HRESULT hResult = pSwapChain->CreateBackBuffer();
		if (FAILED(hResult))
		{
			// Drops the only reference, so the destructor gives back the device reference;
			// *a_ppSwapChain stays null.
			pSwapChain->Release();
			return hResult;
		}
		*a_ppSwapChain = pSwapChain;
		return S_OK;
	}

	HRESULT MakeWindowAssociation(HWND, UINT) override { return S_OK; }
};

// Lets a caller get from the device to its adapter. It holds an ordinary device reference, where
// SwapChain takes an internal one.
class DXGIDevice final : public RefCounted<IDXGIDevice>
{
public:
	explicit DXGIDevice(Device* a_pDevice) : m_pDevice(a_pDevice) { m_pDevice->AddRef(); }
	~DXGIDevice() override { m_pDevice->Release(); }

	HRESULT GetAdapter(IDXGIAdapter** a_ppAdapter) override
	{
		if (a_ppAdapter == TNULL)
			return E_INVALIDARG;
		*a_ppAdapter = new Adapter();
		return S_OK;
	}

private:
	Device* m_pDevice;
};

// Turns a handle from Output::GetDesc back into a display index. It gives -1 for handle 0, for a
// display that does not exist, and while SDL's video subsystem is down.
TINT DisplayOfMonitor(HMONITOR a_hMonitor)
{
	TINT iDisplay = TINT(a_hMonitor) - 1;
	return (SDL_WasInit(SDL_INIT_VIDEO) != 0 && iDisplay >= 0 && iDisplay < SDL_GetNumVideoDisplays()) ? iDisplay : -1;
}

} // namespace

HRESULT Device::QueryInterface(IDXGIDevice** a_ppDevice)
{
	if (a_ppDevice == TNULL)
		return E_INVALIDARG;
	*a_ppDevice = new DXGIDevice(this);
	return S_OK;
}

// Counts the whole periods since the origin and adds the interval. With origin 1000, period 100
// and now 1250, two refreshes have passed, so interval 1 gives 1300 and interval 2 gives 1400. A
// call exactly at 1200 also gets 1300, not 1200. A zero period, which could not be divided by, or
// a time before the origin returns a_uiNow, meaning no wait.
UINT64 GetEmulatedRefreshTime(UINT64 a_uiNow, UINT64 a_uiOrigin, UINT64 a_uiPeriod, UINT a_uiSyncInterval)
{
	if (a_uiPeriod == 0 || a_uiNow < a_uiOrigin)
		return a_uiNow;
	const UINT64 uiRefreshesPassed = (a_uiNow - a_uiOrigin) / a_uiPeriod;
	return a_uiOrigin + (uiRefreshesPassed + a_uiSyncInterval) * a_uiPeriod;
}

HRESULT CreateDXGIFactory1(IDXGIFactory1** a_ppFactory)
{
	if (a_ppFactory == TNULL)
		return E_INVALIDARG;
	if (s_fnFactoryOverride != TNULL)
		return s_fnFactoryOverride(a_ppFactory);
	Factory* pFactory = new Factory();
	*a_ppFactory = pFactory;
	return S_OK;
}

// Passing the returned value back in restores the earlier state; null selects the SDL-backed
// factory.
DXGIFactoryCreator SetDXGIFactoryOverride(DXGIFactoryCreator a_fnCreate)
{
	DXGIFactoryCreator fnPrevious = s_fnFactoryOverride;
	s_fnFactoryOverride = a_fnCreate;
	return fnPrevious;
}

void SetHeadlessDesktopSize(TINT a_iWidth, TINT a_iHeight)
{
	// The two sides stand or fall together: 800x0 gives the whole default size, not 800 with a
	// default height.
	const TBOOL bGiven = a_iWidth > 0 && a_iHeight > 0;
	s_iHeadlessWidth = bGiven ? a_iWidth : HEADLESS_DEFAULT_WIDTH;
	s_iHeadlessHeight = bGiven ? a_iHeight : HEADLESS_DEFAULT_HEIGHT;
}

BOOL GetMonitorInfoA(HMONITOR a_hMonitor, MONITORINFOEXA* a_pInfo)
{
	TINT iDisplay = DisplayOfMonitor(a_hMonitor);
	if (iDisplay < 0 || a_pInfo == TNULL)
		return 0;
	SDL_Rect oBounds, oUsable;
	GetDisplayBounds(iDisplay, oBounds);
	// The work area falls back to the full bounds on a headless driver and when SDL cannot give
	// the usable area.
	if (IsHeadlessDriver() || SDL_GetDisplayUsableBounds(iDisplay, &oUsable) != 0)
		oUsable = oBounds;
	a_pInfo->rcMonitor = { oBounds.x, oBounds.y, oBounds.x + oBounds.w, oBounds.y + oBounds.h };
	a_pInfo->rcWork = { oUsable.x, oUsable.y, oUsable.x + oUsable.w, oUsable.y + oUsable.h };
	a_pInfo->dwFlags = iDisplay == 0 ? 1 : 0;
	DisplayDeviceName(iDisplay, a_pInfo->szDevice, sizeof(a_pInfo->szDevice));
	return 1;
}

BOOL EnumDisplaySettingsA(const char* a_szDeviceName, DWORD a_uiModeNum, DEVMODEA* a_pMode)
{
	const char* szNumber = a_szDeviceName != TNULL ? std::strstr(a_szDeviceName, "DISPLAY") : TNULL;
	if (szNumber == TNULL || a_pMode == TNULL || a_uiModeNum != ENUM_CURRENT_SETTINGS)
		return 0;
	// Skips the 7 letters of "DISPLAY" and reads the number after them: "DISPLAY2" gives handle 2,
	// which is display 1. A name without digits reads as 0, which DisplayOfMonitor rejects.
	TINT iDisplay = DisplayOfMonitor(HMONITOR(std::atoi(szNumber + 7)));
	SDL_DisplayMode oMode = {};
	// GetHeadlessMode fills oMode itself when it returns true, so SDL is asked only on a driver
	// with displays.
	if (iDisplay < 0 || (!GetHeadlessMode(oMode) && SDL_GetCurrentDisplayMode(iDisplay, &oMode) != 0))
		return 0;
	DisplayDeviceName(iDisplay, a_pMode->dmDeviceName, sizeof(a_pMode->dmDeviceName));
	a_pMode->dmBitsPerPel = 32;
	a_pMode->dmPelsWidth = DWORD(oMode.w);
	a_pMode->dmPelsHeight = DWORD(oMode.h);
	a_pMode->dmDisplayFrequency = DWORD(oMode.refresh_rate);
	return 1;
}

} // namespace D3D11
