// The Direct3D 11 parts of TViewport.

#include "engine/Render/TViewport.h"

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"

namespace Varen {

// Also works before a renderer exists: the new context then gets a null renderer and a null
// parameter table.
TRenderContext* TViewport::CreatePlatformRenderContext()
{
	TRender* pRender = TRender::GetSingleton();
	return new TRenderContextDX11(pRender, pRender != TNULL ? pRender->GetParamTable() : TNULL,
	                              TRenderContext::DEFAULT_DISPLAY_WIDTH, TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

void TViewport::PlatformCreate() {}

void TViewport::PlatformDestroy() {}

void TViewport::PlatformChange(CHANGE) {}

void TViewport::PlatformBegin()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	D3D11::ID3D11DeviceContext* pContext = pRender != TNULL ? pRender->GetDeviceContext() : TNULL;
	TASSERT_MSG(pContext != TNULL, "TNULL != pDeviceContext");
	if (pContext == TNULL)
		return;

	// The stored depth range is not used: the device's range is always 0..1.
	const D3D11::D3D11_VIEWPORT oViewport = {GetX(), GetY(), GetWidth(), GetHeight(), 0.0f, 1.0f};
	// This does not confine the clears below, since Direct3D 11 clears a whole view whatever the
	// viewport is.
	pContext->RSSetViewports(1, &oViewport);

	if (!m_bAllowBackgroundClear && !m_bAllowDepthClear)
		return;

	D3D11::ID3D11RenderTargetView* pTarget = TNULL;
	D3D11::ID3D11DepthStencilView* pDepth = TNULL;
	// OMGetRenderTargets adds a reference to each view it returns, so both are released at the
	// end, cleared or not; otherwise each frame would leak references.
	pContext->OMGetRenderTargets(1, &pTarget, &pDepth);
	if (m_bAllowBackgroundClear && pTarget != TNULL)
	{
		// Byte channels become 0..1 floats: 51 gives 0.2 and 255 gives 1.0.
		const TFLOAT afColour[4] = {m_auiBackgroundColour[0] / 255.0f, m_auiBackgroundColour[1] / 255.0f,
		                            m_auiBackgroundColour[2] / 255.0f, m_auiBackgroundColour[3] / 255.0f};
		pContext->ClearRenderTargetView(pTarget, afColour);
	}
	// 1.0 is the far end of the depth range. With D3D11_CLEAR_DEPTH alone, stencil contents are
	// kept.
	if (m_bAllowDepthClear && pDepth != TNULL)
		pContext->ClearDepthStencilView(pDepth, D3D11::D3D11_CLEAR_DEPTH, 1.0f, 0);
	if (pTarget != TNULL)
		pTarget->Release();
	if (pDepth != TNULL)
		pDepth->Release();
}

void TViewport::PlatformEnd()
{
	// TWorldMeshHAL::Render queues packets instead of drawing, so the order tables are flushed
	// when the viewport ends.
	TOrderTable::FlushOrderTables();
}

} // namespace Varen
