/*
 * Three nested levels describe the hardware: an adapter owns its list of modes, and each mode
 * holds a fixed pair of devices by value. The pointers back up, from device to mode and from mode
 * to adapter, own nothing and are good only while the object above lives. SetAdapter supplies the
 * identity and EnumerateModes the modes, and both must have run before the matching getters mean
 * anything.
 */
#pragma once
// A display adapter as DXGI reports it, with the display modes of its outputs.

#include "engine/Core/TTypes.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderAdapter.h"
#include "platform/d3d11/D3D11Types.h"

namespace D3D11 {
// Used here only through pointers and references, so declarations are enough.
class IDXGIAdapter;
class IDXGIOutput;
struct DEVMODEA;
} // namespace D3D11

namespace Varen {

class TRenderDX11;

class TD3DAdapter : public TRenderAdapter
{
public:
	enum : TINT
	{
		NUMSUPPORTEDDEVICES = 2,
		TEXT_LENGTH = 512,
	};

	class Mode : public TRenderAdapter::Mode
	{
	public:
		class Device : public TRenderAdapter::Mode::Device
		{
		public:
			Device();

			Mode* GetMode() const override { return m_pMode; }
			TINT GetDeviceIndex() const override { return m_iDeviceIndex; }
			const TCHAR* GetTypeName() const override;
			TBOOL IsSoftware() const override { return m_bIsSoftware; }
			TBOOL SupportsWindowed() const override { return m_bSupportsWindowed; }
			TBOOL SupportsHardwareTnL() const override { return m_bSupportsHardwareTnL; }
			TBOOL IsDepthStencilFormatSupported(TUINT32 a_iIndex) const override;
			TBOOL HasExtraCapability() const override { return m_bExtraCapability; }

			// Called by the Mode constructor for each of its devices; until then GetMode returns
			// null.
			void SetOwner(Mode* a_pMode, TINT a_iDeviceIndex);

		private:
			Mode* m_pMode;
			TINT32 m_iDeviceIndex;
			// The constructor sets these flags and the format table to false, and no method of
			// this class changes them.
			TBOOL m_bIsSoftware;
			TBOOL m_bSupportsWindowed;
			TBOOL m_bSupportsHardwareTnL;
			TBOOL m_bExtraCapability;
			TBOOL m_abDepthStencilFormats[TRender::DEPTHSTENCILFORMAT_NUMOF];
		};

		Mode();

		TRenderAdapter* GetAdapter() const override { return m_pAdapter; }
		TINT GetModeIndex() const override { return m_iModeIndex; }
		TUINT32 GetWidth() const override { return m_oDesc.Width; }
		TUINT32 GetHeight() const override { return m_oDesc.Height; }
		TBOOL Is32Bit() const override;
		TBOOL Is16Bit() const override;
		TUINT32 GetRefreshRate() const override;
		// Null for an index other than 0 or 1. The device is part of the mode and must not be
		// deleted.
		Device* GetDevice(TINT a_iDevice) override;

		void Set(TD3DAdapter* a_pAdapter, TINT a_iModeIndex, const D3D11::DXGI_MODE_DESC& a_rDesc, TINT a_iDisplayIndex,
		         const D3D11::DXGI_OUTPUT_DESC& a_rOutputDesc);
		const D3D11::DXGI_MODE_DESC& GetDescription() const { return m_oDesc; }
		TINT GetDisplayIndex() const { return m_iDisplayIndex; }
		const D3D11::DXGI_OUTPUT_DESC& GetOutputDescription() const { return m_oOutputDesc; }

	private:
		TD3DAdapter* m_pAdapter;
		D3D11::DXGI_MODE_DESC m_oDesc;
		// Position within its own output's mode list, not within the adapter's whole list.
		TINT32 m_iModeIndex;
		Device m_aDevices[NUMSUPPORTEDDEVICES];
		// The number EnumOutputs knows the output by.
		TINT32 m_iDisplayIndex;
		D3D11::DXGI_OUTPUT_DESC m_oOutputDesc;
	};

	TD3DAdapter();
	~TD3DAdapter() override;

	TINT GetAdapterIndex() const override { return m_iAdapterIndex; }
	const TCHAR* GetDriver() const override { return m_szDriver; }
	const TCHAR* GetDescription() const override { return m_szDescription; }
	// This getter and the next three cut the adapter's 64-bit LUID into 16-bit pieces: a high part
	// of 0x00010002 gives 1 and 2, a low part of 0x00030004 gives 3 and 4. Windows keeps a LUID
	// only until restart, so the pieces are no driver version and do not suit saved settings.
	TUINT32 GetProductID() const override { return m_uiIdentifierHigh >> 16; }
	TUINT32 GetVersion() const override { return m_uiIdentifierHigh & 0xFFFF; }
	TUINT32 GetSubVersion() const override { return m_uiIdentifierLow >> 16; }
	TUINT32 GetBuild() const override { return m_uiIdentifierLow & 0xFFFF; }
	TINT GetNumSupportedDevices() const override { return NUMSUPPORTEDDEVICES; }

	// Takes the index and the DXGI description; the description text is reduced to 8 bits.
	void SetAdapter(TINT a_iAdapterIndex, const D3D11::DXGI_ADAPTER_DESC& a_rDesc);
	const D3D11::DXGI_ADAPTER_DESC& GetAdapterDesc() const { return m_oAdapterDesc; }
	// Width 0 until an output with modes has been found.
	const Mode& GetDesktopMode() const { return m_oDesktopMode; }
	TUINT32 GetVendorID() const { return m_uiVendorID; }
	TUINT32 GetDeviceID() const { return m_uiDeviceID; }

	void EnumerateModes(TRenderDX11* a_pRender, D3D11::IDXGIAdapter* a_pAdapter);
	void EnumerateDevices(TRenderDX11* a_pRender);
	// False when the display's settings cannot be read or DXGI finds no match; the mode must not
	// be used then.
	static TBOOL GetDesktopMode(D3D11::IDXGIOutput* a_pOutput, D3D11::DXGI_MODE_DESC* a_pMode);
	// The request made of an output from its display's current settings.
	static D3D11::DXGI_MODE_DESC MakeDesktopModeRequest(const D3D11::DEVMODEA& a_rSettings);

private:
	D3D11::DXGI_ADAPTER_DESC m_oAdapterDesc;
	// Held by value outside the mode list, so emptying the list does not touch it.
	Mode m_oDesktopMode;
	TINT32 m_iAdapterIndex;
	TCHAR m_szDriver[TEXT_LENGTH];
	TCHAR m_szDescription[TEXT_LENGTH];
	TUINT32 m_uiIdentifierLow;
	TUINT32 m_uiIdentifierHigh;
	TUINT32 m_uiVendorID;
	TUINT32 m_uiDeviceID;
	TUINT32 m_uiSubSysID;
	TUINT32 m_uiRevision;
};

} // namespace Varen
