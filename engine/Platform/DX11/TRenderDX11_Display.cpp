/*
 * Brings up the D3D11 device and window, turns display settings into a swap chain and render
 * targets, and carries each frame from the main target to the screen. Create comes first, then
 * CreateDisplay; after that a frame runs as BeginScene, drawing, EndScene. Two sizes are kept
 * apart: m_iWindowWidth and m_iWindowHeight match the back buffer, while m_oSwapChainDesc is
 * overwritten with the render size, and m_bLetterbox selects how one is copied into the other.
 * ChangeDisplay tears the display down through the device-lost path before building another.
 */
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Platform/DX11/TDOF.h"
#include "engine/Platform/DX11/TFXAA.h"
#include "engine/Platform/DX11/TGlow.h"
#include "engine/Platform/DX11/TPostProcess.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TTonemap.h"
#include "engine/Platform/DX11/TVarianceShadowMaps.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/TINIFile.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Window.h"

using namespace D3D11;

namespace Varen {

namespace {

const TCHAR* const s_szWindowTitle = "Gobbix";
const TCHAR* const s_szSetupFile = ".\\Setup.ini";
constexpr TINT MESSAGE_LENGTH = 1024;

// The quad arrives in unit coordinates and goes straight to clip space: xy is scaled and moved by
// register 0, z is forced to 0 and w to 1, so no camera matrix is involved. CopyToScreen fills
// both registers.
const TCHAR* const s_szScreenCopyVertexShader = R"(
cbuffer ScreenCopy : register(b0)
{
	float4 ScaleTranslate : packoffset(c0);
	float4 uvST : packoffset(c1);
};
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = float4(i.pos.xy * ScaleTranslate.xy + ScaleTranslate.zw, 0.0, 1.0);
	o.uv = i.uv * uvST.xy + uvST.zw;
	return o;
}
)";

const TCHAR* const s_szScreenCopyPixelShader = R"(
Texture2D g_tSource : register(t0);
SamplerState g_sSource : register(s0);
struct PSIn { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return g_tSource.Sample(g_sSource, i.uv); }
)";

// Same sample as above, but alpha is written as 1 whatever the source holds.
const TCHAR* const s_szScreenCopyOpaquePixelShader = R"(
Texture2D g_tSource : register(t0);
SamplerState g_sSource : register(s0);
struct PSIn { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return float4(g_tSource.Sample(g_sSource, i.uv).rgb, 1.0); }
)";

// x, y, z, u, v of a unit quad hanging down from the origin, drawn as a strip.
const TFLOAT s_afScreenCopyQuad[4][5] = {
	{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
	{0.0f, -1.0f, 0.0f, 0.0f, 1.0f},
	{1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
	{1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
};

// Sampler 1 of the fixed table: anisotropic, clamped.
constexpr TUINT32 SCREEN_COPY_SAMPLER = 1;
// Sampler 5 of the fixed table: bilinear, clamped.
constexpr TUINT32 SCREEN_COPY_MAGNIFY_SAMPLER = 5;

// Anisotropic filtering differs from bilinear only where the copy shrinks its source. A copy that
// maps texels one to one or enlarges them takes the bilinear sampler: the same picture, and a
// software rasteriser filters it many times faster.
TUINT32 ScreenCopySampler(ID3D11ShaderResourceView* a_pView, TFLOAT a_fWidth, TFLOAT a_fHeight,
                          const TFLOAT* a_pUVTransform)
{
	// GetViewTexture hands over a reference, which is given back as soon as the size has been
	// read.
	ID3D11Texture2D* pTexture = TRenderDX11::GetViewTexture(a_pView);
	// With no texture to measure, the anisotropic sampler is used, since it also suits a copy that
	// shrinks.
	if (pTexture == TNULL) return SCREEN_COPY_SAMPLER;
	D3D11_TEXTURE2D_DESC oDesc;
	pTexture->GetDesc(&oDesc);
	pTexture->Release();
	// The transform's scale tells how much of the source is sampled, and its sign only mirrors the
	// picture, hence the absolute value. A 1920 wide source with scale 0.5 counts as 960 texels,
	// so a copy 960 wide does not shrink it.
	const TFLOAT fSourceWidth = TFLOAT(oDesc.Width) * (a_pUVTransform != TNULL ? std::fabs(a_pUVTransform[0]) : 1.0f);
	const TFLOAT fSourceHeight = TFLOAT(oDesc.Height) * (a_pUVTransform != TNULL ? std::fabs(a_pUVTransform[1]) : 1.0f);
	// Shrinking along one axis is enough. A 1280x720 source drawn at 1920x1080 takes the bilinear
	// sampler, while one drawn at 1280x600 takes the anisotropic one.
	const TBOOL bShrinks = std::fabs(a_fWidth) < fSourceWidth || std::fabs(a_fHeight) < fSourceHeight;
	return bShrinks ? SCREEN_COPY_SAMPLER : SCREEN_COPY_MAGNIFY_SAMPLER;
}

TBOOL TryInvalidateResource(TResource* a_pResource, void*)
{
	a_pResource->TryInvalidate();
	return TTRUE;
}

void TryInvalidateShader(TShader* a_pShader) { a_pShader->TryInvalidate(); }

const TCHAR* GetFeatureLevelName(D3D_FEATURE_LEVEL a_eLevel)
{
	switch (a_eLevel)
	{
	case D3D_FEATURE_LEVEL_9_1: return "D3D_FEATURE_LEVEL_9_1";
	case D3D_FEATURE_LEVEL_9_2: return "D3D_FEATURE_LEVEL_9_2";
	case D3D_FEATURE_LEVEL_9_3: return "D3D_FEATURE_LEVEL_9_3";
	case D3D_FEATURE_LEVEL_10_0: return "D3D_FEATURE_LEVEL_10_0";
	case D3D_FEATURE_LEVEL_10_1: return "D3D_FEATURE_LEVEL_10_1";
	case D3D_FEATURE_LEVEL_11_0: return "D3D_FEATURE_LEVEL_11_0";
	case D3D_FEATURE_LEVEL_11_1: return "D3D_FEATURE_LEVEL_11_1";
	default: return "unknown";
	}
}

// Gives hertz for the log: 60000/1001 becomes about 59.94. A zero denominator yields 0 instead of
// a division by zero.
TDOUBLE GetRate(const DXGI_RATIONAL& a_rRate)
{
	return a_rRate.Denominator != 0 ? TDOUBLE(a_rRate.Numerator) / TDOUBLE(a_rRate.Denominator) : 0.0;
}

// The desktop mode of the first adapter; without adapters or displays, the requested size.
DXGI_MODE_DESC GetDesktopMode(TRender* a_pRender, const TRender::DisplayParams& a_rParams, TCHAR* a_szName,
                              TINT a_iNameLength)
{
	DXGI_MODE_DESC oMode = {};
	a_szName[0] = '\0';
	TNodeList<TRenderAdapter>& rAdapters = a_pRender->GetAdapterList();
	if (!rAdapters.IsEmpty())
	{
		// The reference points into the adapter's own data, so the mode is copied out before
		// anything else is done with it.
		const TD3DAdapter::Mode& rDesktop = static_cast<TD3DAdapter*>(&*rAdapters.Begin())->GetDesktopMode();
		oMode = rDesktop.GetDescription();
		const WCHAR* pName = rDesktop.GetOutputDescription().DeviceName;
		TINT i = 0;
		// Keeps the low byte of each wide character, which is exact for plain ASCII device names.
		// The bound of 32 is the length of DXGI's DeviceName array, and one place in the target is
		// held back for the terminator.
		for (; i < a_iNameLength - 1 && i < 32 && pName[i] != 0; i++) a_szName[i] = TCHAR(pName[i] & 0xFF);
		a_szName[i] = '\0';
	}
	// Reached both when the adapter list is empty and when the adapter has no usable desktop mode.
	// The rate and format are filled in too, because the swap chain description takes them from
	// this mode.
	if (oMode.Width == 0 || oMode.Height == 0)
	{
		oMode.Width = UINT(a_rParams.m_iWidth);
		oMode.Height = UINT(a_rParams.m_iHeight);
		oMode.RefreshRate = {60, 1};
		oMode.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	}
	return oMode;
}

// Looks up both strings in the setup file's "Setup" section, passing the built-in English text as
// the default. The message box has no owner window and blocks the calling thread until it is
// dismissed.
void ShowSetupMessage(const TCHAR* a_szTextKey, const TCHAR* a_szTextDefault, const TCHAR* a_szTitleKey,
                      const TCHAR* a_szTitleDefault)
{
	TINIFile oSetup;
	oSetup.Open(s_szSetupFile);
	TCHAR szText[MESSAGE_LENGTH];
	TCHAR szTitle[MESSAGE_LENGTH];
	oSetup.GetString("Setup", a_szTextKey, szText, MESSAGE_LENGTH, a_szTextDefault);
	oSetup.GetString("Setup", a_szTitleKey, szTitle, MESSAGE_LENGTH, a_szTitleDefault);
	Win32::MessageBoxA(TNULL, szText, szTitle, Win32::MB_OK);
}

} // namespace

// Tries the hardware driver first, then the WARP software rasteriser, then the reference driver,
// and stops at the first that yields a device. Success is judged by the device and context
// pointers, not by the last result code.
TBOOL TRenderDX11::CreateDevice()
{
	static const D3D_DRIVER_TYPE s_aDriverTypes[] = {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP,
	                                                 D3D_DRIVER_TYPE_REFERENCE};
	// Highest level first, since D3D11 takes the first entry it can support. The counts 4 and 3 in
	// the calls below must follow the length of this array, and 11_1 must stay in front for the
	// retry to skip it.
	static const D3D_FEATURE_LEVEL s_aLevels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
	                                              D3D_FEATURE_LEVEL_10_0};
	D3D_FEATURE_LEVEL eLevel = D3D_FEATURE_LEVEL_9_3;
	for (D3D_DRIVER_TYPE eType : s_aDriverTypes)
	{
		eLevel = D3D_FEATURE_LEVEL_9_3;
		HRESULT hr = D3D11CreateDevice(TNULL, eType, TNULL, 0, s_aLevels, 4, D3D11_SDK_VERSION, &m_pDevice, &eLevel,
		                               &m_pDeviceContext);
		// Runtimes that do not know 11_1 refuse the whole list.
		if (FAILED(hr))
			hr = D3D11CreateDevice(TNULL, eType, TNULL, 0, s_aLevels + 1, 3, D3D11_SDK_VERSION, &m_pDevice, &eLevel,
			                       &m_pDeviceContext);
		if (SUCCEEDED(hr)) break;
	}
	TUtil::Log("FeatureLevel : %s", GetFeatureLevelName(eLevel));
	return m_pDevice != TNULL && m_pDeviceContext != TNULL;
}

// Sets up everything that does not depend on display settings. The adapter list has to be filled
// here because CreateDisplay reads the desktop mode from it.
TBOOL TRenderDX11::Create()
{
	TASSERT(TFALSE == IsCreated());
	if (!TRender::Create()) return TFALSE;
	TUtil::Log("Creating TRenderDX11");
	TUtil::LogIndent();
	// The result is not tested: a missing device does not fail Create. CreateDisplay checks the
	// two pointers, shows the error message and returns false.
	CreateDevice();
	EnumerateAdapters();
	if (!m_oWindow.Create(this, s_szWindowTitle))
	{
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Failed to create window");
		// Each exit after LogIndent needs its own unindent, or later log lines would stay shifted.
		TUtil::LogUnindent();
		return TFALSE;
	}
	if (GetAutoCreateSystemResources()) CreateSystemResources();
	TUtil::LogUnindent();
	SetAspectMode(ASPECT_16X9);
	return TTRUE;
}

// Fits a 16:9 render size into the window, then lowers it by quality: 0 or less keeps the full
// size, 1 halves it up to a cap, and higher values take the fixed minimum. The letterbox flag
// means the result needs placing or scaling in the window rather than a straight copy.
TRenderDX11::RenderSize TRenderDX11::ComputeRenderSize(TINT a_iWindowWidth, TINT a_iWindowHeight, TINT a_iQuality)
{
	RenderSize oSize = {a_iWindowWidth, a_iWindowHeight, TFALSE};
	// Divides before multiplying, so the width is a multiple of 16. A 1920x1080 window gives 1920
	// and matches; 1366x768 gives 85 * 16 = 1360, so it is letterboxed at 1360x768.
	const TINT iWidth169 = (oSize.m_iHeight / 9) * 16;
	if (oSize.m_iWidth != iWidth169)
	{
		oSize.m_bLetterbox = TTRUE;
		// A window that is too wide loses width: 2560x1080 becomes 1920x1080. One that is too tall
		// loses height: 1280x1024 would need a width of 1808, so it becomes 1280x720.
		if (iWidth169 < oSize.m_iWidth)
			oSize.m_iWidth = iWidth169;
		else
			oSize.m_iHeight = (oSize.m_iWidth / 16) * 9;
	}
	if (a_iQuality == 1)
	{
		oSize.m_bLetterbox = TTRUE;
		oSize.m_iWidth /= 2;
		oSize.m_iHeight /= 2;
		// Testing the width alone is enough, as the height already follows it at about 16:9; both
		// are replaced together to keep that ratio.
		if (oSize.m_iWidth > MAX_HALF_RENDER_WIDTH)
		{
			oSize.m_iWidth = MAX_HALF_RENDER_WIDTH;
			oSize.m_iHeight = MAX_HALF_RENDER_HEIGHT;
		}
	}
	else if (a_iQuality > 0)
	{
		oSize.m_bLetterbox = TTRUE;
		oSize.m_iWidth = MIN_RENDER_WIDTH;
		oSize.m_iHeight = MIN_RENDER_HEIGHT;
	}
	// Applied last, so the smallest size wins over both the window and the quality setting, and
	// the render size can end up larger than the window.
	if (oSize.m_iWidth < ms_iSmallestRenderWidth) oSize.m_iWidth = ms_iSmallestRenderWidth;
	if (oSize.m_iHeight < ms_iSmallestRenderHeight) oSize.m_iHeight = ms_iSmallestRenderHeight;
	return oSize;
}

// Both values must be positive; otherwise both limits return to the built-in minimum. The pair
// should be 16:9, because ComputeRenderSize raises width and height separately and FitToWindow
// asserts that ratio. A new limit takes effect when CreateDisplay next computes the render size.
void TRenderDX11::SetSmallestRenderSize(TINT a_iWidth, TINT a_iHeight)
{
	const TBOOL bGiven = a_iWidth > 0 && a_iHeight > 0;
	ms_iSmallestRenderWidth = bGiven ? a_iWidth : TINT(MIN_RENDER_WIDTH);
	ms_iSmallestRenderHeight = bGiven ? a_iHeight : TINT(MIN_RENDER_HEIGHT);
}

// Finds the highest supported count at or below the request, with 1 meaning no multisampling.
// Counts other than 2, 4 and 8 start from 4, so a request for 16 tries 4 and then 2, and a request
// for 3 can be given 4.
TUINT32 TRenderDX11::ChooseSampleCount(ID3D11Device* a_pDevice, TUINT32 a_uiRequested)
{
	if (a_uiRequested <= 1 || a_pDevice == TNULL) return 1;
	TUINT32 uiCount = (a_uiRequested == 2 || a_uiRequested == 4 || a_uiRequested == 8) ? a_uiRequested : 4;
	for (; uiCount > 1; uiCount /= 2)
	{
		UINT uiLevels = 0;
		// The call can succeed and still report zero quality levels, which means the count is not
		// supported for this format.
		if (SUCCEEDED(a_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, uiCount, &uiLevels)) &&
		    uiLevels > 0)
			return uiCount;
	}
	return 1;
}

// Returns the largest centred rectangle, in window pixels, that keeps the render ratio. A 1280x720
// picture in a 1280x1024 window fills the width and starts at y = 152; in a 2560x1080 window it
// becomes 1920x1080 and starts at x = 320. The heights passed in must not be zero.
TRenderDX11::ScreenRect TRenderDX11::FitToWindow(TINT a_iRenderWidth, TINT a_iRenderHeight, TINT a_iWindowWidth,
                                                 TINT a_iWindowHeight)
{
	const TFLOAT fInAR = TFLOAT(a_iRenderWidth) / TFLOAT(a_iRenderHeight);
	TASSERT(fabsf( fInAR - 16.0f / 9.0f ) < 0.01);
	const TFLOAT fWindowWidth = TFLOAT(a_iWindowWidth);
	const TFLOAT fWindowHeight = TFLOAT(a_iWindowHeight);
	ScreenRect oRect;
	if (fInAR > fWindowWidth / fWindowHeight)
	{
		oRect.m_fWidth = fWindowWidth;
		oRect.m_fHeight = fWindowWidth / fInAR;
		oRect.m_fX = 0.0f;
		oRect.m_fY = (fWindowHeight - oRect.m_fHeight) * 0.5f;
	}
	else
	{
		oRect.m_fHeight = fWindowHeight;
		oRect.m_fWidth = fWindowHeight * fInAR;
		oRect.m_fY = 0.0f;
		oRect.m_fX = (fWindowWidth - oRect.m_fWidth) * 0.5f;
	}
	return oRect;
}

TBOOL TRenderDX11::CreateSwapChain(TINT a_iWidth, TINT a_iHeight, const DXGI_MODE_DESC& a_rDesktop,
                                   const DXGI_MODE_DESC& a_rClosest)
{
	IDXGIDevice* pDXGIDevice = TNULL;
	IDXGIAdapter* pAdapter = TNULL;
	IDXGIFactory1* pFactory = TNULL;
	// A swap chain has to come from the factory that the device's adapter belongs to, so the
	// factory is reached through the device instead of being created anew.
	if (SUCCEEDED(m_pDevice->QueryInterface(&pDXGIDevice)) && pDXGIDevice != TNULL &&
	    SUCCEEDED(pDXGIDevice->GetAdapter(&pAdapter)) && pAdapter != TNULL)
		pAdapter->GetParent(&pFactory);
	ReleaseAndClear(pAdapter);
	ReleaseAndClear(pDXGIDevice);
	if (pFactory == TNULL) return TFALSE;

	const TBOOL bExclusive = m_oDisplayParams.m_bExclusiveFullscreen && !m_oDisplayParams.m_bWindowed;
	DXGI_SWAP_CHAIN_DESC oDesc = {};
	oDesc.BufferCount = 1;
	oDesc.BufferDesc.Width = UINT(a_iWidth);
	oDesc.BufferDesc.Height = UINT(a_iHeight);
	// Only exclusive fullscreen changes the monitor's mode, so only there do the matched mode's
	// format and rate count. The other two ways of display go by the desktop.
	oDesc.BufferDesc.Format = bExclusive ? a_rClosest.Format : a_rDesktop.Format;
	oDesc.BufferDesc.RefreshRate = bExclusive ? a_rClosest.RefreshRate : a_rDesktop.RefreshRate;
	oDesc.OutputWindow = m_oWindow.GetHWND();
	oDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
	// The back buffer itself is single-sampled; multisampling happens in the main target and is
	// resolved in CopyToBackBuffer.
	oDesc.SampleDesc.Count = 1;
	oDesc.SampleDesc.Quality = 0;
	// Created windowed even for exclusive fullscreen; CreateDisplay switches over afterwards with
	// SetFullscreenState.
	oDesc.Windowed = TTRUE;
	oDesc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
	oDesc.Flags = bExclusive ? DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH : 0;
	pFactory->CreateSwapChain(m_pDevice, &oDesc, &m_pSwapChain);
	// Stops DXGI from toggling fullscreen by itself on Alt+Enter, which would change the mode
	// without this class knowing.
	pFactory->MakeWindowAssociation(m_oWindow.GetHWND(), DXGI_MWA_NO_ALT_ENTER);
	pFactory->Release();
	m_oSwapChainDesc = oDesc;
	return m_pSwapChain != TNULL;
}

// Windowed mode is centred on the desktop: 1280x720 on 1920x1080 lands at (320, 180). Both
// fullscreen modes start at (0, 0). The origin is returned because CreateDisplay places the cursor
// relative to it.
TRenderDX11::WindowOrigin TRenderDX11::PlaceWindow(const DXGI_MODE_DESC& a_rDesktop)
{
	const TINT iWidth = m_oDisplayParams.m_iWidth;
	const TINT iHeight = m_oDisplayParams.m_iHeight;
	WindowOrigin oOrigin = {0, 0};
	if (m_oDisplayParams.m_bWindowed)
	{
		oOrigin.m_iX = (TINT(a_rDesktop.Width) - iWidth) / 2;
		oOrigin.m_iY = (TINT(a_rDesktop.Height) - iHeight) / 2;
	}
	if (m_oDisplayParams.m_bWindowed || m_oDisplayParams.m_bExclusiveFullscreen)
	{
		m_oWindow.SetPosition(oOrigin.m_iX, oOrigin.m_iY, iWidth, iHeight);
		return oOrigin;
	}
	// Only borderless fullscreen gets here. It edits the window style directly and then sets
	// position and size, keeping the window's place in the z-order.
	Win32::HWND hWnd = m_oWindow.GetHWND();
	const Win32::LONG_PTR iStyle = Win32::GetWindowLongPtrA(hWnd, Win32::GWL_STYLE);
	Win32::SetWindowLongPtrA(hWnd, Win32::GWL_STYLE, iStyle & Win32::LONG_PTR(0xDE33FFFFu));
	Win32::SetWindowPos(hWnd, TNULL, oOrigin.m_iX, oOrigin.m_iY, iWidth, iHeight, Win32::SWP_NOZORDER);
	return oOrigin;
}

// Builds everything that depends on the display settings, in order: mode, swap chain, window,
// render size, targets, then states, effects and copy shaders. Each failure exit calls
// TRender::DestroyDisplay to take back the base call made at the top.
TBOOL TRenderDX11::CreateDisplay(const DisplayParams& a_rParams)
{
	TASSERT(TTRUE == IsCreated());
	TASSERT(TFALSE == IsDisplayCreated());
	TRender::CreateDisplay(a_rParams);
	// The copy is adjusted below to what was really obtained, so later code must read
	// m_oDisplayParams and not the caller's parameters.
	m_oDisplayParams = a_rParams;

	// Without a device there is nothing to ask for adapters, outputs or a swap chain.
	if (m_pDevice == TNULL || m_pDeviceContext == TNULL)
	{
		ShowDeviceErrorMessage();
		TRender::DestroyDisplay();
		return TFALSE;
	}

	TCHAR szDisplayName[64];
	const DXGI_MODE_DESC oDesktop = GetDesktopMode(this, a_rParams, szDisplayName, sizeof(szDisplayName));
	// Borderless fullscreen covers the desktop without a mode change, so the requested size is
	// replaced by the desktop's.
	if (!m_oDisplayParams.m_bWindowed && !m_oDisplayParams.m_bExclusiveFullscreen)
	{
		m_oDisplayParams.m_iWidth = TINT(oDesktop.Width);
		m_oDisplayParams.m_iHeight = TINT(oDesktop.Height);
	}

	DXGI_MODE_DESC oClosest = oDesktop;
	if (!m_oDisplayParams.m_bWindowed)
	{
		// The refresh rate stays zero, which leaves DXGI free to choose it. The search uses the
		// first output of the device's adapter, and if a step fails the size already in
		// m_oDisplayParams stands.
		DXGI_MODE_DESC oRequest = {};
		oRequest.Width = UINT(m_oDisplayParams.m_iWidth);
		oRequest.Height = UINT(m_oDisplayParams.m_iHeight);
		oRequest.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		IDXGIDevice* pDXGIDevice = TNULL;
		IDXGIAdapter* pAdapter = TNULL;
		IDXGIOutput* pOutput = TNULL;
		if (SUCCEEDED(m_pDevice->QueryInterface(&pDXGIDevice)) && SUCCEEDED(pDXGIDevice->GetAdapter(&pAdapter)) &&
		    SUCCEEDED(pAdapter->EnumOutputs(0, &pOutput)) && pOutput != TNULL &&
		    SUCCEEDED(pOutput->FindClosestMatchingMode(&oRequest, &oClosest, m_pDevice)))
		{
			m_oDisplayParams.m_iWidth = TINT(oClosest.Width);
			m_oDisplayParams.m_iHeight = TINT(oClosest.Height);
		}
		ReleaseAndClear(pOutput);
		ReleaseAndClear(pAdapter);
		ReleaseAndClear(pDXGIDevice);
	}

	// The size and mode must be settled by now, as the back buffer is made at exactly this size.
	if (!CreateSwapChain(m_oDisplayParams.m_iWidth, m_oDisplayParams.m_iHeight, oDesktop, oClosest))
	{
		ShowDeviceErrorMessage();
		TRender::DestroyDisplay();
		return TFALSE;
	}

	const TDOUBLE dRate = GetRate(m_oSwapChainDesc.BufferDesc.RefreshRate);
	const DXGI_RATIONAL& rRate = m_oSwapChainDesc.BufferDesc.RefreshRate;
	TUtil::Log("CurrentDisplay: %s ", szDisplayName);
	TUtil::Log("CurrentDisplayMode = %d x %d (%.4f Hz) = [%d / %d]", TINT(oDesktop.Width), TINT(oDesktop.Height), dRate,
	           TINT(rRate.Numerator), TINT(rRate.Denominator));
	if (m_oDisplayParams.m_bExclusiveFullscreen && !m_oDisplayParams.m_bWindowed)
	{
		TUtil::Log("Set Fullscreen %d x %d (%.4f Hz) = [%d / %d]", m_oDisplayParams.m_iWidth, m_oDisplayParams.m_iHeight,
		           dRate, TINT(rRate.Numerator), TINT(rRate.Denominator));
		m_oWindow.SetFullscreen();
		m_pSwapChain->SetFullscreenState(TTRUE, TNULL);
	}
	else
	{
		TUtil::Log("Set Windowed %d x %d ", m_oDisplayParams.m_iWidth, m_oDisplayParams.m_iHeight);
		m_oWindow.SetWindowed();
	}
	// Runs after the window has been told its mode, so this position and size are the ones that
	// last.
	const WindowOrigin oOrigin = PlaceWindow(oDesktop);

	m_iWindowWidth = m_oDisplayParams.m_iWidth;
	m_iWindowHeight = m_oDisplayParams.m_iHeight;
	const RenderSize oSize = ComputeRenderSize(m_iWindowWidth, m_iWindowHeight, ms_iVideoQuality);
	m_bLetterbox = oSize.m_bLetterbox;
	// From here on the description holds the render size and no longer that of the back buffer.
	// BeginScene, CreateTargets, CreateDepthBuffer and GetDisplaySize rely on this.
	m_oSwapChainDesc.BufferDesc.Width = UINT(oSize.m_iWidth);
	m_oSwapChainDesc.BufferDesc.Height = UINT(oSize.m_iHeight);
	// Has to be settled before CreateTargets, since the colour and depth targets both take their
	// sample count from here.
	m_oDisplayParams.m_uiMultisampleCount = ChooseSampleCount(m_pDevice, a_rParams.m_uiMultisampleCount);

	if (!CreateTargets())
	{
		ShowDisplayErrorMessage();
		// CreateTargets may stop halfway, so whatever it did make is released here together with
		// the swap chain.
		ReleaseDisplayObjects();
		TRender::DestroyDisplay();
		return TFALSE;
	}

	// A background run leaves the user's cursor where it is.
	if (!TMSWindow::IsBackground())
	{
		Win32::SetCursorPos(oOrigin.m_iX + oSize.m_iWidth / 2, oOrigin.m_iY + oSize.m_iHeight / 2);
		if (!m_oDisplayParams.m_bWindowed) Win32::ShowCursor(TFALSE);
	}
	CreateStates();
	const TRenderContext::VIEWPORTPARAMS oViewport = {0.0f, 0.0f, TFLOAT(oSize.m_iWidth), TFLOAT(oSize.m_iHeight),
	                                                  0.0f, 1.0f};
	if (GetCurrentRenderContext() != TNULL) GetCurrentRenderContext()->SetViewportParameters(oViewport);
	CreateScreenEffects();
	CreateScreenCopyShaders();
	return TTRUE;
}

void TRenderDX11::CreateScreenEffects()
{
	// A changed display keeps the textures it had.
	if (TTextureManager::GetSingleton() == TNULL) m_pTextureManager = new TTextureManager();
	m_pVarianceShadowMaps = new TVarianceShadowMaps();
	m_pPostProcess = new TPostProcess(this);
	m_pTonemap = new TTonemap(this);
	m_pGlow = new TGlow(this);
	m_pDOF = new TDOF(this);
	m_pFXAA = new TFXAA(this);
}

// The pointers are cleared and deleting null does nothing, so Destroy can call this again after a
// failed ChangeDisplay. The texture manager is left out on purpose: it outlives a display change
// and is deleted in Destroy.
void TRenderDX11::DeleteScreenEffects()
{
	delete m_pVarianceShadowMaps;
	delete m_pPostProcess;
	delete m_pTonemap;
	delete m_pGlow;
	delete m_pFXAA;
	delete m_pDOF;
	m_pVarianceShadowMaps = TNULL;
	m_pPostProcess = TNULL;
	m_pTonemap = TNULL;
	m_pGlow = TNULL;
	m_pFXAA = TNULL;
	m_pDOF = TNULL;
}

// Makes the back buffer view, the main target, the resolve texture and the depth buffer. On false,
// objects made so far stay in their members for ReleaseDisplayObjects to release.
TBOOL TRenderDX11::CreateTargets()
{
	m_pSwapChain->GetBuffer(0, &m_pBackBuffer);
	if (m_pBackBuffer != TNULL) m_pDevice->CreateRenderTargetView(m_pBackBuffer, TNULL, &m_pBackBufferView);
	// Drawing needs both: a display without them would report success and draw nowhere.
	if (m_pBackBuffer == TNULL || m_pBackBufferView == TNULL) return TFALSE;

	const TUINT32 uiWidth = m_oSwapChainDesc.BufferDesc.Width;
	const TUINT32 uiHeight = m_oSwapChainDesc.BufferDesc.Height;
	const TUINT32 uiSamples = m_oDisplayParams.m_uiMultisampleCount;
	TUtil::Log("Creating Main RT %d x %d", TINT(uiWidth), TINT(uiHeight));
	m_pMainTargetResourceView = CreateTexture(uiWidth, uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL,
	                                          TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, uiSamples);
	if (m_pMainTargetResourceView == TNULL) return TFALSE;
	// This is a reference of its own beside the view's, and ReleaseDisplayObjects releases both.
	m_pMainTargetTexture = GetViewTexture(m_pMainTargetResourceView);
	m_pMainTargetView = CreateRenderTargetView(m_pMainTargetResourceView);
	if (m_pMainTargetView == TNULL) return TFALSE;
	m_pDeviceContext->ClearRenderTargetView(m_pMainTargetView, m_afClearColour);
	m_pDeviceContext->ClearRenderTargetView(m_pBackBufferView, m_afClearColour);

	// Always one sample per pixel, because it receives the resolved picture of a multisampled main
	// target; the size and format have to match for that.
	m_pResolveResourceView = CreateTexture(uiWidth, uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL,
	                                       TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	if (m_pResolveResourceView == TNULL) return TFALSE;
	m_pResolveTexture = GetViewTexture(m_pResolveResourceView);
	CreateDepthBuffer();
	// CreateDepthBuffer returns nothing, so its view tells whether it worked.
	return m_pDepthStencilView != TNULL;
}

void TRenderDX11::CreateDepthBuffer()
{
	const TUINT32 uiSamples = m_oDisplayParams.m_uiMultisampleCount;
	D3D11_TEXTURE2D_DESC oDesc = {};
	oDesc.Width = m_oSwapChainDesc.BufferDesc.Width;
	oDesc.Height = m_oSwapChainDesc.BufferDesc.Height;
	oDesc.MipLevels = 1;
	oDesc.ArraySize = 1;
	// Typeless, so that two views can read the same memory differently: one as 24-bit depth with
	// 8-bit stencil for drawing, the other exposing the stencil bits to shaders.
	oDesc.Format = DXGI_FORMAT_R24G8_TYPELESS;
	// Must equal the main target's count, as D3D11 requires colour and depth bound together to
	// have the same number of samples.
	oDesc.SampleDesc.Count = uiSamples;
	oDesc.Usage = D3D11_USAGE_DEFAULT;
	oDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
	ID3D11Texture2D* pTexture = TNULL;
	m_pDevice->CreateTexture2D(&oDesc, TNULL, &pTexture);
	if (pTexture == TNULL) return;

	D3D11_DEPTH_STENCIL_VIEW_DESC oViewDesc = {};
	oViewDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
	oViewDesc.ViewDimension = uiSamples >= 2 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
	m_pDevice->CreateDepthStencilView(pTexture, &oViewDesc, &m_pDepthStencilView);

	D3D11_SHADER_RESOURCE_VIEW_DESC oResourceDesc = {};
	oResourceDesc.Format = DXGI_FORMAT_X24_TYPELESS_G8_UINT;
	// A multisampled texture has no mip chain, so only the plain view has a mip count to fill in.
	if (uiSamples >= 2)
		oResourceDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
	else
	{
		oResourceDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		oResourceDesc.Texture2D.MipLevels = 1;
	}
	m_pDevice->CreateShaderResourceView(pTexture, &oResourceDesc, &m_pDepthResourceView);
	// The views hold their own references, so the texture lives on through them.
	pTexture->Release();
}

void TRenderDX11::CreateScreenCopyShaders()
{
	// Describes a row of s_afScreenCopyQuad: three position floats take bytes 0 to 11, so the
	// texture coordinates start at byte 12. A change to the table's columns must be repeated here
	// and in the stride.
	const D3D11_INPUT_ELEMENT_DESC aElements[] = {
		{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
		{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
	};
	m_pScreenCopyVertexShader =
	    CreateVertexShaderFromSource(s_szScreenCopyVertexShader, "vs_4_0_level_9_3", aElements, 2, &m_pScreenCopyLayout);
	// Entry 0 keeps the source's alpha and is what CopyToScreen uses when no shader is given;
	// entry 1 writes alpha 1.
	m_apScreenCopyPixelShaders[0] = CreatePixelShaderFromSource(s_szScreenCopyPixelShader, "ps_4_0_level_9_3", TNULL);
	m_apScreenCopyPixelShaders[1] =
	    CreatePixelShaderFromSource(s_szScreenCopyOpaquePixelShader, "ps_4_0_level_9_3", TNULL);
	m_pScreenCopyVertexBuffer =
	    CreateBuffer(BUFFER_VERTEX, sizeof(s_afScreenCopyQuad), s_afScreenCopyQuad, D3D11_USAGE_IMMUTABLE, 0);
}

void TRenderDX11::Update(TFLOAT a_fDeltaTime)
{
	TASSERT(TTRUE == IsCreated());
	m_oWindow.Update();
	TRender::Update(a_fDeltaTime);
}

// Binds and clears the main target and opens the scene. Without a main target it returns false and
// leaves m_bInScene unset, so drawing and EndScene should then be skipped.
TBOOL TRenderDX11::BeginScene()
{
	TASSERT(TTRUE == IsDisplayCreated());
	TASSERT(TFALSE == IsInScene());
	TRender::BeginScene();
	if (m_pMainTargetView == TNULL) return TFALSE;
	m_pDeviceContext->OMSetRenderTargets(1, &m_pMainTargetView, m_pDepthStencilView);
	const TFLOAT afBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	m_pDeviceContext->ClearRenderTargetView(m_pMainTargetView, afBlack);
	// Covers the render size, not the window; the picture is brought to window size only in
	// CopyToBackBuffer.
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, TFLOAT(m_oSwapChainDesc.BufferDesc.Width),
	                                  TFLOAT(m_oSwapChainDesc.BufferDesc.Height), 0.0f, 1.0f};
	m_pDeviceContext->RSSetViewports(1, &oViewport);
	m_bInScene = TTRUE;
	return TTRUE;
}

// Takes one of three ways: a direct copy or resolve when no letterbox is needed, a centred
// unscaled copy for a multisampled target, or a scaled quad for a single-sampled one.
void TRenderDX11::CopyToBackBuffer()
{
	const TBOOL bMultisampled = m_oDisplayParams.m_uiMultisampleCount > 1;
	if (!m_bLetterbox)
	{
		// Neither call scales or moves the picture, so this way depends on the render size being
		// equal to the back buffer's.
		if (bMultisampled)
			m_pDeviceContext->ResolveSubresource(m_pBackBuffer, 0, m_pMainTargetTexture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
		else
			m_pDeviceContext->CopyResource(m_pBackBuffer, m_pMainTargetTexture);
		return;
	}

	// Binding the back buffer also takes the main target off the output, which must happen before
	// it can be sampled as a texture.
	m_pDeviceContext->OMSetRenderTargets(1, &m_pBackBufferView, TNULL);
	// Spans the whole window, because CopyToScreen reads this viewport back to turn window pixels
	// into clip space.
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, TFLOAT(m_iWindowWidth), TFLOAT(m_iWindowHeight), 0.0f, 1.0f};
	m_pDeviceContext->RSSetViewports(1, &oViewport);
	// Colours the bars that the picture will not cover.
	m_pDeviceContext->ClearRenderTargetView(m_pBackBufferView, m_afClearColour);
	const TINT iRenderWidth = TINT(m_oSwapChainDesc.BufferDesc.Width);
	const TINT iRenderHeight = TINT(m_oSwapChainDesc.BufferDesc.Height);
	if (bMultisampled)
	{
		ResolveMainTarget();
		// Unscaled and centred; a render size larger than the window is cut at the window.
		const TINT iX = (m_iWindowWidth - iRenderWidth) / 2;
		const TINT iY = (m_iWindowHeight - iRenderHeight) / 2;
		// The box is the part of the source that fits. A 1280x720 picture in a 1280x1024 window is
		// copied whole to (0, 152). In a 1024x576 window iX is -128 and iY is -72, so the box runs
		// from (128, 72) to (1152, 648) and lands at (0, 0).
		D3D11_BOX oBox = {UINT(iX < 0 ? -iX : 0), UINT(iY < 0 ? -iY : 0), 0,
		                  UINT(iX < 0 ? -iX + m_iWindowWidth : iRenderWidth),
		                  UINT(iY < 0 ? -iY + m_iWindowHeight : iRenderHeight), 1};
		m_pDeviceContext->CopySubresourceRegion(m_pBackBuffer, 0, UINT(iX < 0 ? 0 : iX), UINT(iY < 0 ? 0 : iY), 0,
		                                        m_pResolveTexture, 0, &oBox);
	}
	else
	{
		// Made on first use and kept until ReleaseDisplayObjects, which must drop it along with
		// the texture it views.
		if (m_pScreenCopyView == TNULL)
			m_pDevice->CreateShaderResourceView(m_pMainTargetTexture, TNULL, &m_pScreenCopyView);
		const ScreenRect oRect = FitToWindow(iRenderWidth, iRenderHeight, m_iWindowWidth, m_iWindowHeight);
		// Source times one plus destination times zero: the picture replaces what is there,
		// whatever blend mode the scene left behind.
		SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
		CopyToScreen(oRect.m_fX, oRect.m_fY, oRect.m_fWidth, oRect.m_fHeight, m_pScreenCopyView, TNULL, TNULL);
	}
	// Unbinds the source, since D3D11 does not allow the main target to be a shader input while
	// the next BeginScene binds it for drawing.
	ID3D11ShaderResourceView* pNone = TNULL;
	m_pDeviceContext->PSSetShaderResources(0, 1, &pNone);
}

TBOOL TRenderDX11::EndScene()
{
	TASSERT(TTRUE == IsDisplayCreated());
	TASSERT(IsInScene() == TTRUE);
	m_uiPresentCount++;
	if (m_pBackBuffer != TNULL && m_pMainTargetTexture != TNULL) CopyToBackBuffer();
	// Comes before Present, because the discard swap effect leaves the back buffer's contents
	// undefined afterwards.
	DevShot::Update(m_pDevice, m_pDeviceContext, m_pBackBuffer);
	Present();
	m_bInScene = TFALSE;
	return TRender::EndScene();
}

void TRenderDX11::Present()
{
	if (m_pSwapChain == TNULL) return;
	// After an occluded frame the next call only tests whether the window is visible and shows
	// nothing. If the test returns S_OK the flag stays cleared and the frame after that is
	// presented normally; if not, the flag is set again below.
	const UINT uiFlags = ms_bOccluded ? DXGI_PRESENT_TEST : 0;
	ms_bOccluded = TFALSE;
	const HRESULT hr = m_pSwapChain->Present(1, uiFlags);
	// Compared with S_OK and not tested with SUCCEEDED, because the occluded status is a success
	// code and would slip through.
	if (hr == S_OK) return;

	// Occlusion is a state of the window, not a failure.
	if (hr != DXGI_STATUS_OCCLUDED) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Present Failed !!!! 0x%x", TUINT32(hr));
	if (hr == DXGI_ERROR_DEVICE_REMOVED)
		OnDeviceLost();
	else if (hr == DXGI_ERROR_DEVICE_RESET)
		TASSERT(TFALSE);
	else if (hr == DXGI_STATUS_OCCLUDED)
	{
		ms_bOccluded = TTRUE;
		TUtil::Log("Pausing Occluded!\n");
		TSystemManager* pSystem = TSystemManager::GetSingleton();
		if (!TMSWindow::IsBackground() && !TMSWindow::IsNoPause() && pSystem != TNULL) pSystem->SetPaused(TTRUE);
	}
}

// Draws a view into a rectangle given in pixels from the viewport's top left corner. The render
// target, viewport and blend mode are the caller's and must be set beforehand; shaders, culling,
// depth mode and sampler are changed and not restored. A null shader means the plain copy, a null
// transform the whole texture.
void TRenderDX11::CopyToScreen(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight,
                               ID3D11ShaderResourceView* a_pView, ID3D11PixelShader* a_pPixelShader,
                               const TFLOAT* a_pUVTransform)
{
	m_pDeviceContext->VSSetShader(m_pScreenCopyVertexShader, TNULL, 0);
	m_pDeviceContext->PSSetShader(a_pPixelShader != TNULL ? a_pPixelShader : m_apScreenCopyPixelShaders[0], TNULL, 0);
	m_pDeviceContext->IASetInputLayout(m_pScreenCopyLayout);
	SetCullMode(D3D11_CULL_NONE);
	SetZMode(TFALSE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	m_pDeviceContext->PSSetShaderResources(0, 1, &a_pView);
	SetSamplerState(0, ScreenCopySampler(a_pView, a_fWidth, a_fHeight, a_pUVTransform), TTRUE);

	D3D11_VIEWPORT oViewport = {};
	UINT uiNumViewports = 1;
	m_pDeviceContext->RSGetViewports(&uiNumViewports, &oViewport);
	const TFLOAT fW = TFLOAT(TINT(oViewport.Width));
	const TFLOAT fH = TFLOAT(TINT(oViewport.Height));
	// Register 0 scales and moves the quad, register 1 transforms its texture coordinates.
	TFLOAT afConstants[8] = {2.0f * a_fWidth / fW, 2.0f * a_fHeight / fH, 2.0f * a_fX / fW - 1.0f,
	                         1.0f - 2.0f * a_fY / fH, 1.0f, 1.0f, 0.0f, 0.0f};
	// Replaces the identity transform; the caller's array must hold four floats, scale first and
	// then offset.
	if (a_pUVTransform != TNULL) TUtil::MemCopy(afConstants + 4, a_pUVTransform, 4 * sizeof(TFLOAT));
	SetVertexShaderConstants(0, afConstants, 2);

	ApplyStates();
	const UINT uiStride = SCREEN_COPY_VERTEX_STRIDE;
	const UINT uiOffset = 0;
	m_pDeviceContext->IASetVertexBuffers(0, 1, &m_pScreenCopyVertexBuffer, &uiStride, &uiOffset);
	FlushConstantBuffers();
	m_pDeviceContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
	m_pDeviceContext->Draw(4, 0);
}

void TRenderDX11::ResolveMainTarget()
{
	if (m_pResolveTexture == TNULL || m_pMainTargetTexture == TNULL) return;
	m_pDeviceContext->ResolveSubresource(m_pResolveTexture, 0, m_pMainTargetTexture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
}

// Returns the render size, which can differ from the window's when letterboxing or reduced quality
// is in use.
void TRenderDX11::GetDisplaySize(TUINT32& a_ruiWidth, TUINT32& a_ruiHeight) const
{
	a_ruiWidth = m_oSwapChainDesc.BufferDesc.Width;
	a_ruiHeight = m_oSwapChainDesc.BufferDesc.Height;
}

// Blocks until the GPU has finished the commands issued so far. The event query is signalled once
// everything before End has completed, and Flush submits the queued work at once. The loop polls
// without sleeping, so it keeps a CPU core busy.
void TRenderDX11::WaitForEndOfRender()
{
	D3D11_QUERY_DESC oDesc = {D3D11_QUERY_EVENT, 0};
	ID3D11Query* pQuery = TNULL;
	if (m_pDevice == TNULL || FAILED(m_pDevice->CreateQuery(&oDesc, &pQuery)) || pQuery == TNULL) return;
	m_pDeviceContext->End(pQuery);
	m_pDeviceContext->Flush();
	BOOL bDone = TFALSE;
	while (m_pDeviceContext->GetData(pQuery, &bDone, sizeof(bDone), 0) != S_OK) {}
	pQuery->Release();
}

void TRenderDX11::OnDeviceLost()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	if (pSystem != TNULL) pSystem->SetPaused(TTRUE);
	// The system is paused on each call, but the invalidation below runs only once.
	if (m_bDeviceLost) return;
	m_bDeviceLost = TTRUE;
	// Resources and shaders are invalidated before the callback, so it finds them in that state;
	// the flush follows so that resources given up inside the callback are covered too.
	GetResourceTree().RecurseTree(&TryInvalidateResource, TNULL, TNULL);
	TShaderList::ForEach(&TryInvalidateShader);
	if (m_fnDeviceLost != TNULL) m_fnDeviceLost(this);
	FlushDyingResources();
	if (pSystem != TNULL) pSystem->SetPaused(TTRUE);
}

TBOOL TRenderDX11::ChangeDisplay(const DisplayParams& a_rParams)
{
	TASSERT(TTRUE == IsCreated());
	TASSERT(TTRUE == IsDisplayCreated());
	if (!IsCreated() || !IsDisplayCreated()) return TFALSE;
	OnDeviceLost();
	TRender::DestroyDisplay();
	// The new display makes its own swap chain, targets, states and programs.
	DestroyStates();
	// Must run before CreateDisplay overwrites m_oDisplayParams, because the old settings decide
	// whether the swap chain has to leave fullscreen.
	ReleaseDisplayObjects();
	ReleaseScreenCopyShaders();
	DeleteScreenEffects();
	if (!CreateDisplay(a_rParams)) return TFALSE;
	// Restoring resources after a display change is not supported.
	TASSERT(TFALSE);
	return TTRUE;
}

// Releases what CreateSwapChain, CreateTargets and the first letterboxed copy made. It also serves
// a half-built display and can run twice, as the members are cleared.
void TRenderDX11::ReleaseDisplayObjects()
{
	ReleaseAndClear(m_pScreenCopyView);
	ReleaseAndClear(m_pMainTargetTexture);
	ReleaseAndClear(m_pMainTargetView);
	ReleaseAndClear(m_pMainTargetResourceView);
	ReleaseAndClear(m_pResolveTexture);
	ReleaseAndClear(m_pResolveResourceView);
	ReleaseAndClear(m_pDepthResourceView);
	ReleaseAndClear(m_pBackBuffer);
	ReleaseAndClear(m_pBackBufferView);
	ReleaseAndClear(m_pDepthStencilView);
	// DXGI does not allow a swap chain to be released while it is in exclusive fullscreen, so it
	// is switched to windowed first.
	if (m_pSwapChain != TNULL && m_oDisplayParams.m_bExclusiveFullscreen && !m_oDisplayParams.m_bWindowed)
		m_pSwapChain->SetFullscreenState(TFALSE, TNULL);
	ReleaseAndClear(m_pSwapChain);
}

void TRenderDX11::ReleaseScreenCopyShaders()
{
	ReleaseAndClear(m_pScreenCopyVertexShader);
	ReleaseAndClear(m_apScreenCopyPixelShaders[0]);
	ReleaseAndClear(m_apScreenCopyPixelShaders[1]);
	ReleaseAndClear(m_pScreenCopyLayout);
	ReleaseAndClear(m_pScreenCopyVertexBuffer);
}

// Takes everything down with the users of a thing before the thing itself: the swap chain goes
// before its window, and textures before the device. Calling it when nothing was created counts as
// success.
TBOOL TRenderDX11::Destroy()
{
	if (!IsCreated()) return TTRUE;
	// Unbinds everything from the pipeline, so the context holds no references to the objects
	// released below.
	if (m_pDeviceContext != TNULL) m_pDeviceContext->ClearState();
	DestroyStates();
	ReleaseDisplayObjects();
	FlushDyingResources();
	DestroyAllResources();
	TRender::DestroyDisplay();
	m_oWindow.Destroy();
	DeleteScreenEffects();
	// Its textures go while the device they were made on still exists.
	delete m_pTextureManager;
	m_pTextureManager = TNULL;
	ReleaseAndClear(m_pDeviceContext);
	ReleaseAndClear(m_pDevice);
	ReleaseScreenCopyShaders();
	return TRender::Destroy();
}

// Shown by CreateDisplay when there is no device and also when the swap chain cannot be made.
void TRenderDX11::ShowDeviceErrorMessage()
{
	ShowSetupMessage("IDS_D3DDEVICEERROR", "Failed to create the Direct3D 11 device.", "IDS_D3DDEVICEERRORTITLE",
	                 "Initialization failure");
}

// Shown when the swap chain exists but its render targets could not be created.
void TRenderDX11::ShowDisplayErrorMessage()
{
	ShowSetupMessage("IDS_D3DDISPLAYERROR",
	                 "Failed to create the display. Please run the Vossmark setup program and reconfigure",
	                 "IDS_D3DDISPLAYERRORTITLE", "Initialization failure");
}

} // namespace Varen
