/*
 * Sits between a caller and a real device context so that a test can watch the calls going by. A
 * call enters through the virtual interface, reaches a subclass override if there is one, and
 * otherwise goes straight to the wrapped context with the same arguments, results coming back
 * unchanged. Pipeline state lives in the wrapped context alone; the wrapper's own state is that
 * pointer and a reference count, which together decide when both objects are let go.
 */
#pragma once
// A device context that passes every call to the one it wraps: the base of the tests' recording
// contexts, which override only what they note. It holds a reference on the wrapped context and
// releases it when its own count reaches 0.

#include "platform/d3d11/D3D11.h"

namespace VarenTest {

// A subclass override that should still take effect has to call the method of this class, since
// the wrapped pointer is private. Calls that the wrapped context makes on itself do not come back
// through the overrides. The wrapper is a different type from the layer's own Context, so it
// cannot stand in where code casts the interface down to that class, as the PresentTexture call in
// DXGITests.cpp does.
class ForwardingContext : public D3D11::ID3D11DeviceContext
{
public:
	// Takes over the caller's reference: there is no AddRef here, yet Release drops one at the
	// end. A caller that means to keep and release its own must add one first. The pointer must
	// not be null, as every forwarded call goes through it unchecked.
	explicit ForwardingContext(D3D11::ID3D11DeviceContext* a_pContext) : m_pContext(a_pContext) {}

	D3D11::ULONG AddRef() override { return ++m_uiRefs; }
	// A new wrapper counts 1, so one AddRef makes 2, the first Release returns 1 and the second
	// returns 0 and destroys it. The object must therefore come from new, not from the stack.
	D3D11::ULONG Release() override
	{
		// Kept in a local because the member is gone once the object has deleted itself, and the
		// return below still needs the value.
		const D3D11::ULONG uiRefs = --m_uiRefs;
		if (uiRefs == 0) {
			// Has to come before the delete, which ends the life of the pointer member.
			m_pContext->Release();
			delete this;
		}
		return uiRefs;
	}
	// Hands out the wrapped context's device as it is, so calls made on that device are not seen
	// by the overrides.
	void GetDevice(D3D11::ID3D11Device** a_ppDevice) override { m_pContext->GetDevice(a_ppDevice); }
	D3D11::HRESULT SetPrivateData(const D3D11::GUID& a_rGuid, D3D11::UINT a_uiSize, const void* a_pData) override
	{
		return m_pContext->SetPrivateData(a_rGuid, a_uiSize, a_pData);
	}

	void IASetInputLayout(D3D11::ID3D11InputLayout* a_pLayout) override { m_pContext->IASetInputLayout(a_pLayout); }
	// The three arrays run in parallel over the slots: slot 2 with a count of 3 covers slots 2, 3
	// and 4, read from elements 0 to 2. They are the caller's memory, so an override that records
	// them should copy the elements during the call.
	void IASetVertexBuffers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11Buffer* const* a_ppBuffers,
	                        const D3D11::UINT* a_puiStrides, const D3D11::UINT* a_puiOffsets) override
	{
		m_pContext->IASetVertexBuffers(a_uiSlot, a_uiNum, a_ppBuffers, a_puiStrides, a_puiOffsets);
	}
	void IASetIndexBuffer(D3D11::ID3D11Buffer* a_pBuffer, D3D11::DXGI_FORMAT a_eFormat, D3D11::UINT a_uiOffset) override
	{
		m_pContext->IASetIndexBuffer(a_pBuffer, a_eFormat, a_uiOffset);
	}
	void IASetPrimitiveTopology(D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology) override
	{
		m_pContext->IASetPrimitiveTopology(a_eTopology);
	}
	void VSSetShader(D3D11::ID3D11VertexShader* a_pShader, D3D11::ID3D11ClassInstance* const* a_ppInstances,
	                 D3D11::UINT a_uiNum) override
	{
		m_pContext->VSSetShader(a_pShader, a_ppInstances, a_uiNum);
	}
	void PSSetShader(D3D11::ID3D11PixelShader* a_pShader, D3D11::ID3D11ClassInstance* const* a_ppInstances,
	                 D3D11::UINT a_uiNum) override
	{
		m_pContext->PSSetShader(a_pShader, a_ppInstances, a_uiNum);
	}
	void VSSetConstantBuffers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11Buffer* const* a_ppBuffers) override
	{
		m_pContext->VSSetConstantBuffers(a_uiSlot, a_uiNum, a_ppBuffers);
	}
	void PSSetConstantBuffers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11Buffer* const* a_ppBuffers) override
	{
		m_pContext->PSSetConstantBuffers(a_uiSlot, a_uiNum, a_ppBuffers);
	}
	void VSSetShaderResources(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum,
	                          D3D11::ID3D11ShaderResourceView* const* a_ppViews) override
	{
		m_pContext->VSSetShaderResources(a_uiSlot, a_uiNum, a_ppViews);
	}
	void PSSetShaderResources(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum,
	                          D3D11::ID3D11ShaderResourceView* const* a_ppViews) override
	{
		m_pContext->PSSetShaderResources(a_uiSlot, a_uiNum, a_ppViews);
	}
	void VSSetSamplers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11SamplerState* const* a_ppSamplers) override
	{
		m_pContext->VSSetSamplers(a_uiSlot, a_uiNum, a_ppSamplers);
	}
	void PSSetSamplers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11SamplerState* const* a_ppSamplers) override
	{
		m_pContext->PSSetSamplers(a_uiSlot, a_uiNum, a_ppSamplers);
	}
	void OMSetRenderTargets(D3D11::UINT a_uiNum, D3D11::ID3D11RenderTargetView* const* a_ppViews,
	                        D3D11::ID3D11DepthStencilView* a_pDepth) override
	{
		m_pContext->OMSetRenderTargets(a_uiNum, a_ppViews, a_pDepth);
	}
	// Answers from the wrapped context's state, not from anything a subclass recorded. No
	// reference is added or dropped here on the views passed back.
	void OMGetRenderTargets(D3D11::UINT a_uiNum, D3D11::ID3D11RenderTargetView** a_ppViews,
	                        D3D11::ID3D11DepthStencilView** a_ppDepth) override
	{
		m_pContext->OMGetRenderTargets(a_uiNum, a_ppViews, a_ppDepth);
	}
	// The array parameter is really a pointer, so a null factor passes through, and an override
	// must test it before reading four floats.
	void OMSetBlendState(D3D11::ID3D11BlendState* a_pState, const D3D11::FLOAT a_afFactor[4], D3D11::UINT a_uiMask) override
	{
		m_pContext->OMSetBlendState(a_pState, a_afFactor, a_uiMask);
	}
	void OMSetDepthStencilState(D3D11::ID3D11DepthStencilState* a_pState, D3D11::UINT a_uiRef) override
	{
		m_pContext->OMSetDepthStencilState(a_pState, a_uiRef);
	}
	void RSSetState(D3D11::ID3D11RasterizerState* a_pState) override { m_pContext->RSSetState(a_pState); }
	void RSSetViewports(D3D11::UINT a_uiNum, const D3D11::D3D11_VIEWPORT* a_pViewports) override
	{
		m_pContext->RSSetViewports(a_uiNum, a_pViewports);
	}
	void RSGetViewports(D3D11::UINT* a_puiNum, D3D11::D3D11_VIEWPORT* a_pViewports) override
	{
		m_pContext->RSGetViewports(a_puiNum, a_pViewports);
	}
	void RSSetScissorRects(D3D11::UINT a_uiNum, const D3D11::D3D11_RECT* a_pRects) override
	{
		m_pContext->RSSetScissorRects(a_uiNum, a_pRects);
	}
	// The caller writes through the pointer it gets back, and those writes pass no method here. An
	// override that wants the contents has to remember the mapping once this call succeeds and
	// read it in Unmap before forwarding that.
	D3D11::HRESULT Map(D3D11::ID3D11Resource* a_pResource, D3D11::UINT a_uiSubresource, D3D11::D3D11_MAP a_eType,
	                   D3D11::UINT a_uiFlags, D3D11::D3D11_MAPPED_SUBRESOURCE* a_pMapped) override
	{
		return m_pContext->Map(a_pResource, a_uiSubresource, a_eType, a_uiFlags, a_pMapped);
	}
	void Unmap(D3D11::ID3D11Resource* a_pResource, D3D11::UINT a_uiSubresource) override
	{
		m_pContext->Unmap(a_pResource, a_uiSubresource);
	}
	void UpdateSubresource(D3D11::ID3D11Resource* a_pDest, D3D11::UINT a_uiSubresource, const D3D11::D3D11_BOX* a_pBox,
	                       const void* a_pData, D3D11::UINT a_uiRowPitch, D3D11::UINT a_uiDepthPitch) override
	{
		m_pContext->UpdateSubresource(a_pDest, a_uiSubresource, a_pBox, a_pData, a_uiRowPitch, a_uiDepthPitch);
	}
	void CopyResource(D3D11::ID3D11Resource* a_pDest, D3D11::ID3D11Resource* a_pSource) override
	{
		m_pContext->CopyResource(a_pDest, a_pSource);
	}
	// In Direct3D 11 a null box means the whole source subresource, so an override cannot count on
	// having one to read.
	void CopySubresourceRegion(D3D11::ID3D11Resource* a_pDest, D3D11::UINT a_uiDestSubresource, D3D11::UINT a_uiX,
	                           D3D11::UINT a_uiY, D3D11::UINT a_uiZ, D3D11::ID3D11Resource* a_pSource,
	                           D3D11::UINT a_uiSourceSubresource, const D3D11::D3D11_BOX* a_pBox) override
	{
		m_pContext->CopySubresourceRegion(a_pDest, a_uiDestSubresource, a_uiX, a_uiY, a_uiZ, a_pSource,
		                                  a_uiSourceSubresource, a_pBox);
	}
	void ResolveSubresource(D3D11::ID3D11Resource* a_pDest, D3D11::UINT a_uiDestSubresource,
	                        D3D11::ID3D11Resource* a_pSource, D3D11::UINT a_uiSourceSubresource,
	                        D3D11::DXGI_FORMAT a_eFormat) override
	{
		m_pContext->ResolveSubresource(a_pDest, a_uiDestSubresource, a_pSource, a_uiSourceSubresource, a_eFormat);
	}
	void ClearRenderTargetView(D3D11::ID3D11RenderTargetView* a_pView, const D3D11::FLOAT a_afColour[4]) override
	{
		m_pContext->ClearRenderTargetView(a_pView, a_afColour);
	}
	void ClearDepthStencilView(D3D11::ID3D11DepthStencilView* a_pView, D3D11::UINT a_uiFlags, D3D11::FLOAT a_fDepth,
	                           D3D11::UINT8 a_uiStencil) override
	{
		m_pContext->ClearDepthStencilView(a_pView, a_uiFlags, a_fDepth, a_uiStencil);
	}
	void GenerateMips(D3D11::ID3D11ShaderResourceView* a_pView) override { m_pContext->GenerateMips(a_pView); }
	void Draw(D3D11::UINT a_uiCount, D3D11::UINT a_uiStart) override { m_pContext->Draw(a_uiCount, a_uiStart); }
	void DrawIndexed(D3D11::UINT a_uiIndexCount, D3D11::UINT a_uiStartIndex, D3D11::INT a_iBaseVertex) override
	{
		m_pContext->DrawIndexed(a_uiIndexCount, a_uiStartIndex, a_iBaseVertex);
	}
	void Begin(D3D11::ID3D11Asynchronous* a_pAsync) override { m_pContext->Begin(a_pAsync); }
	void End(D3D11::ID3D11Asynchronous* a_pAsync) override { m_pContext->End(a_pAsync); }
	// The result is returned untouched because it is more than success or failure: Direct3D 11
	// answers S_FALSE while a query is not ready, and a polling caller relies on it.
	D3D11::HRESULT GetData(D3D11::ID3D11Asynchronous* a_pAsync, void* a_pData, D3D11::UINT a_uiSize,
	                       D3D11::UINT a_uiFlags) override
	{
		return m_pContext->GetData(a_pAsync, a_pData, a_uiSize, a_uiFlags);
	}
	void Flush() override { m_pContext->Flush(); }
	// Resets only the wrapped context; a subclass that tracks bindings must override this to
	// forget them too.
	void ClearState() override { m_pContext->ClearState(); }

private:
	D3D11::ID3D11DeviceContext* m_pContext;
	// Starts at 1 for the creator's reference, so no AddRef is needed after new.
	D3D11::ULONG m_uiRefs = 1;
};

} // namespace VarenTest
