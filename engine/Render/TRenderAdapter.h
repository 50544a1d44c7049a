/*
 * Declares the three levels that the renderer searches and reports on: an adapter holds a list of
 * modes, and a mode hands out its device records by index. The number of devices is asked of the
 * adapter, not of the mode, so one count serves all of its modes.
 */
#pragma once
// Display adapters, their display modes and the device records of each mode, as the
// renderer's adapter list holds them. The platform renderer supplies the implementations.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TNodeList.h"

namespace Varen {

class TRenderAdapter : public TNodeList<TRenderAdapter>::TNode
{
public:
	class Mode : public TNodeList<Mode>::TNode
	{
	public:
		class Device : public TNodeList<Device>::TNode
		{
		public:
			virtual ~Device() = default;
			// May be null; TRender::FindMode skips such a device.
			virtual Mode* GetMode() const = 0;
			virtual TINT GetDeviceIndex() const = 0;
			virtual const TCHAR* GetTypeName() const = 0;
			virtual TBOOL IsSoftware() const = 0;
			virtual TBOOL SupportsWindowed() const = 0;
			virtual TBOOL SupportsHardwareTnL() const = 0;
			// The index is a TRender::DEPTHSTENCILFORMAT value.
			virtual TBOOL IsDepthStencilFormatSupported(TUINT32 a_iIndex) const = 0;
			virtual TBOOL HasExtraCapability() const = 0;
		};

		virtual ~Mode() = default;
		virtual TRenderAdapter* GetAdapter() const = 0;
		virtual TINT GetModeIndex() const = 0;
		virtual TUINT32 GetWidth() const = 0;
		virtual TUINT32 GetHeight() const = 0;
		virtual TBOOL Is32Bit() const = 0;
		virtual TBOOL Is16Bit() const = 0;
		virtual TUINT32 GetRefreshRate() const = 0;
		// Callers pass 0 up to one below the adapter's GetNumSupportedDevices, and must check the
		// result for null.
		virtual Device* GetDevice(TINT a_iDevice) = 0;
	};

	// Deletes every mode of the list.
	virtual ~TRenderAdapter() = default;
	virtual TINT GetAdapterIndex() const = 0;
	virtual const TCHAR* GetDriver() const = 0;
	virtual const TCHAR* GetDescription() const = 0;
	virtual TUINT32 GetProductID() const = 0;
	virtual TUINT32 GetVersion() const = 0;
	virtual TUINT32 GetSubVersion() const = 0;
	virtual TUINT32 GetBuild() const = 0;
	virtual TINT GetNumSupportedDevices() const = 0;

	TNodeList<Mode>& GetModeList() { return m_oModeList; }
	const TNodeList<Mode>& GetModeList() const { return m_oModeList; }

protected:
	TNodeList<Mode> m_oModeList;
};

} // namespace Varen
