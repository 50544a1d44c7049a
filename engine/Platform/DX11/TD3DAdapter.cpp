/*
 * Turns what DXGI reports about a graphics adapter into a list of display modes and one desktop
 * mode. SetAdapter copies the adapter's description; EnumerateModes walks the outputs, allocates
 * one Mode for each mode listed, and finds the desktop mode by matching the monitor's current
 * Windows settings. Descriptions are kept as copies, so no DXGI object has to stay alive once
 * EnumerateModes returns.
 */
#include "engine/Platform/DX11/TD3DAdapter.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "platform/d3d11/DXGI.h"

using namespace D3D11;

namespace Varen {

namespace {

// Each UTF-16 unit keeps its low byte.
void NarrowText(TCHAR* a_pDest, TUINT32 a_uiDestSize, const WCHAR* a_pSource, TUINT32 a_uiSourceSize)
{
	// The i + 1 test keeps one place for the terminating zero, so a destination of 4 takes at most
	// 3 characters; the size must be at least 1. Units above 0xFF are cut, not converted: U+0142
	// comes out as 0x42, the letter B.
	TUINT32 i = 0;
	for (; i + 1 < a_uiDestSize && i < a_uiSourceSize && a_pSource[i] != 0; i++)
		a_pDest[i] = TCHAR(a_pSource[i] & 0xFF);
	a_pDest[i] = 0;
}

} // namespace

TD3DAdapter::Mode::Device::Device()
    : m_pMode(TNULL), m_iDeviceIndex(0), m_bIsSoftware(TFALSE), m_bSupportsWindowed(TFALSE),
      m_bSupportsHardwareTnL(TFALSE), m_bExtraCapability(TFALSE), m_abDepthStencilFormats()
{
}

const TCHAR* TD3DAdapter::Mode::Device::GetTypeName() const { return (m_iDeviceIndex == 0) ? "HAL" : "REF"; }

TBOOL TD3DAdapter::Mode::Device::IsDepthStencilFormatSupported(TUINT32 a_iIndex) const
{
	TASSERT(( TINT( a_iIndex ) >= 0 ) && ( TINT( a_iIndex ) < TRender::DEPTHSTENCILFORMAT_NUMOF ));
	if (a_iIndex >= TUINT32(TRender::DEPTHSTENCILFORMAT_NUMOF)) return TFALSE;
	return m_abDepthStencilFormats[a_iIndex];
}

void TD3DAdapter::Mode::Device::SetOwner(Mode* a_pMode, TINT a_iDeviceIndex)
{
	m_pMode = a_pMode;
	m_iDeviceIndex = a_iDeviceIndex;
}

TD3DAdapter::Mode::Mode() : m_pAdapter(TNULL), m_oDesc(), m_iModeIndex(0), m_iDisplayIndex(0), m_oOutputDesc()
{
	// Each device keeps a pointer to this very object, so a plain copy of a Mode would hold
	// devices that still name the original.
	for (TINT i = 0; i < NUMSUPPORTEDDEVICES; i++) m_aDevices[i].SetOwner(this, i);
}

TBOOL TD3DAdapter::Mode::Is32Bit() const
{
	// A mode that has not been Set has format 0 and is neither 32-bit nor 16-bit, so one answer
	// cannot be taken as the opposite of the other.
	return m_oDesc.Format == DXGI_FORMAT_B8G8R8X8_UNORM || m_oDesc.Format == DXGI_FORMAT_R8G8B8A8_UNORM;
}

TBOOL TD3DAdapter::Mode::Is16Bit() const
{
	return m_oDesc.Format == DXGI_FORMAT_B5G6R5_UNORM || m_oDesc.Format == DXGI_FORMAT_B5G5R5A1_UNORM ||
	       m_oDesc.Format == DXGI_FORMAT_B4G4R4A4_UNORM;
}

TUINT32 TD3DAdapter::Mode::GetRefreshRate() const
{
	// A zero denominator stands for the hardware default rate.
	if (m_oDesc.RefreshRate.Denominator == 0) return 0;
	// Rounded, not cut: 59940/1000 is 59.94 and reports 60.
	return TUINT32(std::lround(TFLOAT(m_oDesc.RefreshRate.Numerator) / TFLOAT(m_oDesc.RefreshRate.Denominator)));
}

TD3DAdapter::Mode::Device* TD3DAdapter::Mode::GetDevice(TINT a_iDevice)
{
	TASSERT(( a_iDevice >= 0 ) && ( a_iDevice < NUMSUPPORTEDDEVICES ));
	if (a_iDevice < 0 || a_iDevice >= NUMSUPPORTEDDEVICES) return TNULL;
	return &m_aDevices[a_iDevice];
}

void TD3DAdapter::Mode::Set(TD3DAdapter* a_pAdapter, TINT a_iModeIndex, const DXGI_MODE_DESC& a_rDesc,
                            TINT a_iDisplayIndex, const DXGI_OUTPUT_DESC& a_rOutputDesc)
{
	m_pAdapter = a_pAdapter;
	m_iModeIndex = a_iModeIndex;
	m_oDesc = a_rDesc;
	m_iDisplayIndex = a_iDisplayIndex;
	m_oOutputDesc = a_rOutputDesc;
}

TD3DAdapter::TD3DAdapter()
    : m_oAdapterDesc(), m_iAdapterIndex(0), m_szDriver(), m_szDescription(), m_uiIdentifierLow(0),
      m_uiIdentifierHigh(0), m_uiVendorID(0), m_uiDeviceID(0), m_uiSubSysID(0), m_uiRevision(0)
{
}

TD3DAdapter::~TD3DAdapter() { m_oModeList.DeleteAll(); }

void TD3DAdapter::SetAdapter(TINT a_iAdapterIndex, const DXGI_ADAPTER_DESC& a_rDesc)
{
	m_iAdapterIndex = a_iAdapterIndex;
	m_oAdapterDesc = a_rDesc;
	NarrowText(m_szDescription, TEXT_LENGTH, a_rDesc.Description, TARRAYSIZE(a_rDesc.Description));
	m_uiIdentifierLow = a_rDesc.AdapterLuid.LowPart;
	m_uiIdentifierHigh = TUINT32(a_rDesc.AdapterLuid.HighPart);
	m_uiVendorID = a_rDesc.VendorId;
	m_uiDeviceID = a_rDesc.DeviceId;
	m_uiSubSysID = a_rDesc.SubSysId;
	m_uiRevision = a_rDesc.Revision;
}

void TD3DAdapter::EnumerateModes(TRenderDX11*, IDXGIAdapter* a_pAdapter)
{
	// Running this again frees the earlier modes, so pointers to them must not be kept across the
	// call.
	m_oModeList.DeleteAll();
	TBOOL bFirstOutput = TTRUE;
	IDXGIOutput* pOutput = TNULL;
	for (UINT j = 0; SUCCEEDED(a_pAdapter->EnumOutputs(j, &pOutput)) && pOutput != TNULL; j++)
	{
		DXGI_OUTPUT_DESC oOutputDesc = {};
		pOutput->GetDesc(&oOutputDesc);
		TCHAR szName[TARRAYSIZE(oOutputDesc.DeviceName)];
		NarrowText(szName, TARRAYSIZE(szName), oOutputDesc.DeviceName, TARRAYSIZE(oOutputDesc.DeviceName));
		const RECT& rDesktop = oOutputDesc.DesktopCoordinates;
		TUtil::Log("Display[%d]: %s (%dx%d)", TINT(j), szName, TINT(rDesktop.right - rDesktop.left),
		           TINT(rDesktop.bottom - rDesktop.top));

		UINT uiNumModes = 0;
		pOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &uiNumModes, TNULL);
		if (uiNumModes != 0)
		{
			DXGI_MODE_DESC oDesktop = {};
			// The first output that yields a desktop mode wins; later ones still add their modes
			// to the list.
			if (GetDesktopMode(pOutput, &oDesktop) && bFirstOutput)
			{
				m_oDesktopMode.Set(this, 0, oDesktop, TINT(j), oOutputDesc);
				bFirstOutput = TFALSE;
			}
			DXGI_MODE_DESC* pModes = static_cast<DXGI_MODE_DESC*>(
			    TMemory::AllocAligned(16, TUINT32(uiNumModes * sizeof(DXGI_MODE_DESC))));
			// The list may have shrunk since it was counted; only what was read is used.
			pOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &uiNumModes, pModes);
			for (UINT k = 0; k < uiNumModes; k++)
			{
				Mode* pMode = new Mode();
				// k starts again at 0 for each output, so a mode is identified by its display
				// index and mode index together.
				pMode->Set(this, TINT(k), pModes[k], TINT(j), oOutputDesc);
				m_oModeList.InsertTail(pMode);
			}
			TMemory::Free(pModes);
		}
		// EnumOutputs hands out a reference each time it succeeds, so it is given back here before
		// the next output.
		pOutput->Release();
		pOutput = TNULL;
	}
}

// Nothing to do: each Mode sets up its two devices in its own constructor.
void TD3DAdapter::EnumerateDevices(TRenderDX11*) {}

DXGI_MODE_DESC TD3DAdapter::MakeDesktopModeRequest(const DEVMODEA& a_rSettings)
{
	// Zeroed first, so a frequency of 0 or 1 leaves the rate at 0/0, while 60 becomes 60/1.
	DXGI_MODE_DESC oRequest = {};
	oRequest.Width = a_rSettings.dmPelsWidth;
	oRequest.Height = a_rSettings.dmPelsHeight;
	// 0 and 1 both stand for the hardware's default rate.
	if (a_rSettings.dmDisplayFrequency > 1) oRequest.RefreshRate = {a_rSettings.dmDisplayFrequency, 1};
	oRequest.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	oRequest.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
	oRequest.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
	return oRequest;
}

TBOOL TD3DAdapter::GetDesktopMode(IDXGIOutput* a_pOutput, DXGI_MODE_DESC* a_pMode)
{
	DXGI_OUTPUT_DESC oOutputDesc = {};
	a_pOutput->GetDesc(&oOutputDesc);
	MONITORINFOEXA oMonitor = {};
	// Windows tells the EXA structure from the plain one by this size; szDevice, needed below,
	// exists only in the larger one.
	oMonitor.cbSize = sizeof(oMonitor);
	if (!GetMonitorInfoA(oOutputDesc.Monitor, &oMonitor)) return TFALSE;
	DEVMODEA oSettings = {};
	oSettings.dmSize = sizeof(oSettings);
	oSettings.dmDriverExtra = 0;
	if (!EnumDisplaySettingsA(oMonitor.szDevice, ENUM_CURRENT_SETTINGS, &oSettings)) return TFALSE;
	const DXGI_MODE_DESC oRequest = MakeDesktopModeRequest(oSettings);
	// With no device passed, DXGI needs a definite format in the request, which
	// MakeDesktopModeRequest sets.
	return SUCCEEDED(a_pOutput->FindClosestMatchingMode(&oRequest, a_pMode, TNULL));
}

} // namespace Varen
