/*
 * Walks the graphics adapters that DXGI reports, logs the identity and memory of each, and adds
 * one TD3DAdapter per adapter to the renderer's list once its modes and devices have been
 * enumerated. DestroyAdapters empties that list again.
 */
#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Varen/TUtil.h"
#include "platform/d3d11/DXGI.h"

using namespace D3D11;

namespace Varen {

namespace {

TDOUBLE ToMegabytes(SIZE_T a_uiBytes) { return TDOUBLE(a_uiBytes) / 1048576.0; }

} // namespace

void TRenderDX11::EnumerateAdapters()
{
	IDXGIFactory1* pFactory = TNULL;
	if (FAILED(CreateDXGIFactory1(&pFactory)) || pFactory == TNULL) return;

	IDXGIAdapter1* pDXGIAdapter = TNULL;
	// Any failure ends the walk, not only the end-of-list result, so a broken driver cannot
	// keep it going.
	for (UINT i = 0; SUCCEEDED(pFactory->EnumAdapters1(i, &pDXGIAdapter)) && pDXGIAdapter != TNULL; i++)
	{
		DXGI_ADAPTER_DESC oDesc = {};
		pDXGIAdapter->GetDesc(&oDesc);
		TD3DAdapter* pAdapter = new TD3DAdapter();
		pAdapter->SetAdapter(TINT(i), oDesc);

		TUtil::Log("Adapter: %s", pAdapter->GetDescription());
		TUtil::Log("Vendor: %d, Device: %d Revision: %d", TINT(oDesc.VendorId), TINT(oDesc.DeviceId),
		           TINT(oDesc.Revision));
		TUtil::Log("DedicatedSystemMemory: %.2f MB", ToMegabytes(oDesc.DedicatedSystemMemory));
		TUtil::Log("DedicatedVideoMemory : %.2f MB", ToMegabytes(oDesc.DedicatedVideoMemory));
		TUtil::Log("SharedSystemMemory   : %.2f MB", ToMegabytes(oDesc.SharedSystemMemory));

		pAdapter->EnumerateModes(this, pDXGIAdapter);
		pAdapter->EnumerateDevices(this);
		// Inserting at the tail keeps the DXGI order, so the first list entry is adapter 0, whose
		// desktop mode CreateDisplay starts from.
		GetAdapterList().InsertTail(pAdapter);
		pDXGIAdapter->Release();
		// Cleared so the null test in the loop condition judges the next call and not this
		// released pointer.
		pDXGIAdapter = TNULL;
	}
	pFactory->Release();
}

void TRenderDX11::DestroyAdapters() { GetAdapterList().DeleteAll(); }

} // namespace Varen
