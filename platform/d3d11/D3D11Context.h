/*
 * Declares the object through which calls on the platform's immediate context become OpenGL state
 * and draws. Setters record what is bound in the private fields, and the private Apply methods
 * work from those fields. Two dirty flags cover the bindings that wait for the next draw. Device
 * makes one Context in Create, lends it out through GetImmediateContext and deletes it in its
 * destructor, so the two share one lifetime and one GL context.
 */
#pragma once
// Internal: the immediate context. Bindings are kept as the platform keeps them (the context
// holds a reference to every bound object) and reach GL either at once (states, constant
// buffers, targets) or at the next draw (vertex input, textures and samplers).

#include "platform/d3d11/D3D11Objects.h"

namespace D3D11 {

class Device;

class Context final : public ID3D11DeviceContext
{
public:
	explicit Context(Device* a_pDevice);
	// Runs from ~Device before the GL context is deleted, so GL names can still be freed here.
	~Context() override;

	// The immediate context shares the device's reference count.
	ULONG AddRef() override;
	ULONG Release() override;
	void GetDevice(ID3D11Device** a_ppDevice) override;
	// Accepts private data such as debug names and drops it, reporting success so that callers
	// which check the result carry on.
	HRESULT SetPrivateData(const GUID&, UINT, const void*) override { return S_OK; }

	void IASetInputLayout(ID3D11InputLayout* a_pLayout) override;
	void IASetVertexBuffers(UINT a_uiStartSlot, UINT a_uiNumBuffers, ID3D11Buffer* const* a_ppBuffers,
	                        const UINT* a_puiStrides, const UINT* a_puiOffsets) override;
	void IASetIndexBuffer(ID3D11Buffer* a_pBuffer, DXGI_FORMAT a_eFormat, UINT a_uiOffset) override;
	// Records the value without touching GL, because GL takes the primitive mode as an argument of
	// the draw call and not as state.
	void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY a_eTopology) override { m_eTopology = a_eTopology; }
	void VSSetShader(ID3D11VertexShader* a_pShader, ID3D11ClassInstance* const*, UINT) override;
	void PSSetShader(ID3D11PixelShader* a_pShader, ID3D11ClassInstance* const*, UINT) override;
	void VSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers) override;
	void PSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers) override;
	void VSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum, ID3D11ShaderResourceView* const* a_ppViews) override;
	void PSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum, ID3D11ShaderResourceView* const* a_ppViews) override;
	void VSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers) override;
	void PSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers) override;
	void OMSetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView* const* a_ppViews,
	                        ID3D11DepthStencilView* a_pDepthView) override;
	void OMGetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView** a_ppViews,
	                        ID3D11DepthStencilView** a_ppDepthView) override;
	void OMSetBlendState(ID3D11BlendState* a_pState, const FLOAT a_afFactor[4], UINT a_uiSampleMask) override;
	void OMSetDepthStencilState(ID3D11DepthStencilState* a_pState, UINT a_uiStencilRef) override;
	void RSSetState(ID3D11RasterizerState* a_pState) override;
	void RSSetViewports(UINT a_uiNum, const D3D11_VIEWPORT* a_pViewports) override;
	void RSGetViewports(UINT* a_puiNum, D3D11_VIEWPORT* a_pViewports) override;
	void RSSetScissorRects(UINT a_uiNum, const D3D11_RECT* a_pRects) override;
	HRESULT Map(ID3D11Resource* a_pResource, UINT a_uiSubresource, D3D11_MAP a_eMapType, UINT a_uiFlags,
	            D3D11_MAPPED_SUBRESOURCE* a_pMapped) override;
	void Unmap(ID3D11Resource* a_pResource, UINT a_uiSubresource) override;
	void UpdateSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, const D3D11_BOX* a_pBox,
	                       const void* a_pData, UINT a_uiRowPitch, UINT a_uiDepthPitch) override;
	void CopyResource(ID3D11Resource* a_pDest, ID3D11Resource* a_pSource) override;
	void CopySubresourceRegion(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, UINT a_uiDestX, UINT a_uiDestY,
	                           UINT a_uiDestZ, ID3D11Resource* a_pSource, UINT a_uiSourceSubresource,
	                           const D3D11_BOX* a_pSourceBox) override;
	void ResolveSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, ID3D11Resource* a_pSource,
	                        UINT a_uiSourceSubresource, DXGI_FORMAT a_eFormat) override;
	void ClearRenderTargetView(ID3D11RenderTargetView* a_pView, const FLOAT a_afColour[4]) override;
	void ClearDepthStencilView(ID3D11DepthStencilView* a_pView, UINT a_uiClearFlags, FLOAT a_fDepth,
	                           UINT8 a_uiStencil) override;
	void GenerateMips(ID3D11ShaderResourceView* a_pView) override;
	void Draw(UINT a_uiVertexCount, UINT a_uiStartVertex) override;
	void DrawIndexed(UINT a_uiIndexCount, UINT a_uiStartIndex, INT a_iBaseVertex) override;
	// Event queries, the one kind Device::CreateQuery accepts, have no start: End alone issues
	// them.
	void Begin(ID3D11Asynchronous*) override {}
	void End(ID3D11Asynchronous* a_pAsync) override;
	HRESULT GetData(ID3D11Asynchronous* a_pAsync, void* a_pData, UINT a_uiDataSize, UINT a_uiFlags) override;
	void Flush() override;
	void ClearState() override;

	// Draws a_pSource's level 0 over the window's default framebuffer, flipped so that row 0
	// appears at the top.
	void PresentTexture(Texture2D* a_pSource, TINT a_iWindowWidth, TINT a_iWindowHeight);

private:
	// One input slot. The stride is kept here because the platform passes it with the buffer; the
	// vertex array filled in Device::CreateInputLayout holds formats, offsets, divisors and slot
	// numbers but no stride.
	struct VertexBinding
	{
		Buffer* pBuffer;
		UINT uiStride;
		UINT uiOffset;
	};

	// Slot tables of one shader stage, indexed by the platform's slot numbers. A null entry is an
	// empty slot, and the = {} initialisers of the two instances below start with all of them
	// empty.
	struct Stage
	{
		Buffer* apConstantBuffers[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
		ShaderResourceView* apViews[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];
		SamplerState* apSamplers[D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT];
	};

	// Takes the stage as a flag and not as a Stage like the two methods below, since constant
	// buffers go to GL at once while views and samplers wait for the draw.
	void SetConstantBuffers(TBOOL a_bPixel, UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers);
	void SetShaderResources(Stage& a_rStage, UINT a_uiStartSlot, UINT a_uiNum, ID3D11ShaderResourceView* const* a_ppViews);
	void SetSamplers(Stage& a_rStage, UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers);
	// Unbinds shader resources that read a texture now bound as a target.
	void UnbindViewsOf(const Texture2D* a_pTexture);
	TBOOL IsBoundAsTarget(const Texture2D* a_pTexture) const;

	void ApplyBlend();
	void ApplyDepthStencil();
	void ApplyRasterizer();
	void ApplyVertexInput();
	// a_rBindings is the list the translator produced for one shader and BuildProgram passed on;
	// it tells which of the stage's slots that shader samples.
	void ApplyTextures(const std::vector<SamplerBinding>& a_rBindings, const Stage& a_rStage);
	// False when nothing can be drawn (no pixel and no vertex shader).
	TBOOL PrepareDraw();
	// Lets a clear through the write masks and scissor, then restores them.
	void BeginClear();
	void EndClear();

	// Not a counted reference: the device owns this context, and a count held here would keep both
	// alive for good.
	Device* m_pDevice;
	GLuint m_uiFramebuffer = 0;
	GLuint m_uiPipeline = 0;
	GLuint m_uiEmptyVertexArray = 0;
	GLuint m_uiClearFramebuffer = 0;

	InputLayout* m_pLayout = TNULL;
	// Has the same bound that Device::CreateInputLayout checks element slots against, so a slot
	// number from a layout is a valid index here.
	VertexBinding m_aVertexBuffers[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
	Buffer* m_pIndexBuffer = TNULL;
	// The index size also decides the strip cut value, as the device enables fixed-index restart:
	// 0xFFFF for 16-bit indices, 0xFFFFFFFF for 32-bit ones.
	DXGI_FORMAT m_eIndexFormat = DXGI_FORMAT_R16_UINT;
	UINT m_uiIndexOffset = 0;
	// Starts set so that the first draw does not take the vertex input as already applied.
	TBOOL m_bVertexInputDirty = TTRUE;
	D3D11_PRIMITIVE_TOPOLOGY m_eTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;

	VertexShader* m_pVertexShader = TNULL;
	PixelShader* m_pPixelShader = TNULL;
	Stage m_oVertexStage = {};
	Stage m_oPixelStage = {};
	// One flag covers both stages; it does not record which of them changed.
	TBOOL m_bTexturesDirty = TTRUE;

	RenderTargetView* m_apTargets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
	DepthStencilView* m_pDepthView = TNULL;

	BlendState* m_pBlend = TNULL;
	FLOAT m_afBlendFactor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
	// All bits set lets every sample be written, the platform's default, as are the blend factors
	// of 1 above.
	UINT m_uiSampleMask = 0xFFFFFFFFu;
	DepthStencilState* m_pDepthStencil = TNULL;
	UINT m_uiStencilRef = 0;
	RasterizerState* m_pRasterizer = TNULL;
	// A single viewport is stored although RSSetViewports takes an array; the count beside it
	// tells an unset viewport (0) from a set one.
	D3D11_VIEWPORT m_oViewport = {};
	UINT m_uiNumViewports = 0;
	D3D11_RECT m_oScissor = {};
};

} // namespace D3D11
