#pragma once
// Direct3D 11 stand-in over OpenGL 4.5 core: the device, its immediate context, resources,
// views, state objects, input layouts and shaders the renderer uses (see docs/gpu.md).
//
// Conventions kept from the platform: clip-space depth 0..1, texture and render-target row 0
// at the top, viewport and scissor origins at the top left, pixel centres at .5, clockwise
// front faces by default, constant registers of 16 bytes. Objects are reference counted:
// every Create and Get that hands out an object adds a reference, Release drops one.
// Everything runs on the thread that created the device.

#include "platform/d3d11/D3D11Types.h"

namespace D3D11 {

class ID3D11Device;
class IDXGIAdapter;
class IDXGIDevice;

class IUnknown
{
public:
	virtual ULONG AddRef() = 0;
	// Destroys the object when the count reaches 0; returns the new count.
	virtual ULONG Release() = 0;

protected:
	virtual ~IUnknown() = default;
};

class ID3D11DeviceChild : public IUnknown
{
public:
	virtual void GetDevice(ID3D11Device** a_ppDevice) = 0;
	// Accepts WKPDID_D3DDebugObjectName (a label for GL debuggers); other keys are kept
	// nowhere and succeed.
	virtual HRESULT SetPrivateData(const GUID& a_rGuid, UINT a_uiDataSize, const void* a_pData) = 0;
};

class ID3D11Resource : public ID3D11DeviceChild
{
public:
	virtual void GetType(D3D11_RESOURCE_DIMENSION* a_peDimension) = 0;
};

class ID3D11Buffer : public ID3D11Resource
{
public:
	virtual void GetDesc(D3D11_BUFFER_DESC* a_pDesc) = 0;
};

class ID3D11Texture2D : public ID3D11Resource
{
public:
	// MipLevels holds the real level count.
	virtual void GetDesc(D3D11_TEXTURE2D_DESC* a_pDesc) = 0;
};

class ID3D11View : public ID3D11DeviceChild
{
public:
	// The resource behind the view, with a reference added.
	virtual void GetResource(ID3D11Resource** a_ppResource) = 0;
};

class ID3D11ShaderResourceView : public ID3D11View
{
public:
	virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc) = 0;
};

class ID3D11RenderTargetView : public ID3D11View
{
public:
	virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc) = 0;
};

class ID3D11DepthStencilView : public ID3D11View
{
public:
	virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc) = 0;
};

class ID3D11BlendState : public ID3D11DeviceChild
{
public:
	virtual void GetDesc(D3D11_BLEND_DESC* a_pDesc) = 0;
};

class ID3D11DepthStencilState : public ID3D11DeviceChild
{
public:
	virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* a_pDesc) = 0;
};

class ID3D11RasterizerState : public ID3D11DeviceChild
{
public:
	virtual void GetDesc(D3D11_RASTERIZER_DESC* a_pDesc) = 0;
};

class ID3D11SamplerState : public ID3D11DeviceChild
{
public:
	virtual void GetDesc(D3D11_SAMPLER_DESC* a_pDesc) = 0;
};

class ID3D11InputLayout : public ID3D11DeviceChild
{
};

class ID3D11VertexShader : public ID3D11DeviceChild
{
};

class ID3D11PixelShader : public ID3D11DeviceChild
{
};

// Not supported: stands for the class-linkage and class-instance arguments, always null.
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

class ID3D11Asynchronous : public ID3D11DeviceChild
{
public:
	virtual UINT GetDataSize() = 0;
};

class ID3D11Query : public ID3D11Asynchronous
{
public:
	virtual void GetDesc(D3D11_QUERY_DESC* a_pDesc) = 0;
};

class ID3D11DeviceContext : public ID3D11DeviceChild
{
public:
	// Input assembly. Offsets and strides are in bytes; a null layout draws without vertex input.
	virtual void IASetInputLayout(ID3D11InputLayout* a_pLayout) = 0;
	virtual void IASetVertexBuffers(UINT a_uiStartSlot, UINT a_uiNumBuffers, ID3D11Buffer* const* a_ppBuffers,
	                                const UINT* a_puiStrides, const UINT* a_puiOffsets) = 0;
	// Format R16_UINT or R32_UINT.
	virtual void IASetIndexBuffer(ID3D11Buffer* a_pBuffer, DXGI_FORMAT a_eFormat, UINT a_uiOffset) = 0;
	virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY a_eTopology) = 0;

	// Shader stages. Constant buffer slot n is register bn of the stage, resource slot n is tn,
	// sampler slot n is sn.
	virtual void VSSetShader(ID3D11VertexShader* a_pShader, ID3D11ClassInstance* const* a_ppInstances,
	                         UINT a_uiNumInstances) = 0;
	virtual void PSSetShader(ID3D11PixelShader* a_pShader, ID3D11ClassInstance* const* a_ppInstances,
	                         UINT a_uiNumInstances) = 0;
	virtual void VSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers) = 0;
	virtual void PSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers) = 0;
	virtual void VSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum,
	                                  ID3D11ShaderResourceView* const* a_ppViews) = 0;
	virtual void PSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum,
	                                  ID3D11ShaderResourceView* const* a_ppViews) = 0;
	virtual void VSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers) = 0;
	virtual void PSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers) = 0;

	// Output merger and rasteriser. Null states mean the platform's defaults.
	virtual void OMSetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView* const* a_ppViews,
	                                ID3D11DepthStencilView* a_pDepthView) = 0;
	// Adds a reference to every view returned.
	virtual void OMGetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView** a_ppViews,
	                                ID3D11DepthStencilView** a_ppDepthView) = 0;
	// A null factor means (1, 1, 1, 1).
	virtual void OMSetBlendState(ID3D11BlendState* a_pState, const FLOAT a_afFactor[4], UINT a_uiSampleMask) = 0;
	virtual void OMSetDepthStencilState(ID3D11DepthStencilState* a_pState, UINT a_uiStencilRef) = 0;
	virtual void RSSetState(ID3D11RasterizerState* a_pState) = 0;
	virtual void RSSetViewports(UINT a_uiNum, const D3D11_VIEWPORT* a_pViewports) = 0;
	// In: the capacity of a_pViewports; out: the number set.
	virtual void RSGetViewports(UINT* a_puiNum, D3D11_VIEWPORT* a_pViewports) = 0;
	virtual void RSSetScissorRects(UINT a_uiNum, const D3D11_RECT* a_pRects) = 0;

	// Transfers. Map works on dynamic resources (WRITE_DISCARD, WRITE_NO_OVERWRITE) and staging
	// resources (READ, WRITE, READ_WRITE); texture subresource = mip level.
	virtual HRESULT Map(ID3D11Resource* a_pResource, UINT a_uiSubresource, D3D11_MAP a_eMapType, UINT a_uiFlags,
	                    D3D11_MAPPED_SUBRESOURCE* a_pMapped) = 0;
	virtual void Unmap(ID3D11Resource* a_pResource, UINT a_uiSubresource) = 0;
	// A null box means the whole subresource; for buffers the box's left and right are bytes.
	virtual void UpdateSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, const D3D11_BOX* a_pBox,
	                               const void* a_pData, UINT a_uiRowPitch, UINT a_uiDepthPitch) = 0;
	virtual void CopyResource(ID3D11Resource* a_pDest, ID3D11Resource* a_pSource) = 0;
	virtual void CopySubresourceRegion(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, UINT a_uiDestX,
	                                   UINT a_uiDestY, UINT a_uiDestZ, ID3D11Resource* a_pSource,
	                                   UINT a_uiSourceSubresource, const D3D11_BOX* a_pSourceBox) = 0;
	virtual void ResolveSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, ID3D11Resource* a_pSource,
	                                UINT a_uiSourceSubresource, DXGI_FORMAT a_eFormat) = 0;
	// Clears ignore the bound states (scissor, write masks), as on the platform.
	virtual void ClearRenderTargetView(ID3D11RenderTargetView* a_pView, const FLOAT a_afColour[4]) = 0;
	virtual void ClearDepthStencilView(ID3D11DepthStencilView* a_pView, UINT a_uiClearFlags, FLOAT a_fDepth,
	                                   UINT8 a_uiStencil) = 0;
	virtual void GenerateMips(ID3D11ShaderResourceView* a_pView) = 0;

	// Draws.
	virtual void Draw(UINT a_uiVertexCount, UINT a_uiStartVertex) = 0;
	virtual void DrawIndexed(UINT a_uiIndexCount, UINT a_uiStartIndex, INT a_iBaseVertex) = 0;

	// Queries and synchronisation. GetData of an event query gives S_OK and a BOOL TRUE once
	// the GPU passed End, S_FALSE before.
	virtual void Begin(ID3D11Asynchronous* a_pAsync) = 0;
	virtual void End(ID3D11Asynchronous* a_pAsync) = 0;
	virtual HRESULT GetData(ID3D11Asynchronous* a_pAsync, void* a_pData, UINT a_uiDataSize, UINT a_uiFlags) = 0;
	virtual void Flush() = 0;
	// Unbinds everything and returns every state to its default.
	virtual void ClearState() = 0;
};

class ID3D11Device : public IUnknown
{
public:
	// Creation. Failures return E_INVALIDARG (bad description or data) or E_FAIL and leave
	// the output null.
	virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* a_pDesc, const D3D11_SUBRESOURCE_DATA* a_pInitialData,
	                             ID3D11Buffer** a_ppBuffer) = 0;
	// Initial data: one entry per mip level.
	virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* a_pDesc,
	                                const D3D11_SUBRESOURCE_DATA* a_pInitialData,
	                                ID3D11Texture2D** a_ppTexture) = 0;
	// A null description views the whole resource in its own format.
	virtual HRESULT CreateShaderResourceView(ID3D11Resource* a_pResource,
	                                         const D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc,
	                                         ID3D11ShaderResourceView** a_ppView) = 0;
	virtual HRESULT CreateRenderTargetView(ID3D11Resource* a_pResource,
	                                       const D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc,
	                                       ID3D11RenderTargetView** a_ppView) = 0;
	virtual HRESULT CreateDepthStencilView(ID3D11Resource* a_pResource,
	                                       const D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc,
	                                       ID3D11DepthStencilView** a_ppView) = 0;
	// Elements meet the vertex shader's inputs by semantic name (any case) and index.
	virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* a_pElements, UINT a_uiNumElements,
	                                  const void* a_pShaderBytecode, SIZE_T a_uiBytecodeLength,
	                                  ID3D11InputLayout** a_ppLayout) = 0;
	// Byte code is what D3DCompile gave (or a stored copy of it).
	virtual HRESULT CreateVertexShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage* a_pLinkage,
	                                   ID3D11VertexShader** a_ppShader) = 0;
	virtual HRESULT CreatePixelShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage* a_pLinkage,
	                                  ID3D11PixelShader** a_ppShader) = 0;
	virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* a_pDesc, ID3D11BlendState** a_ppState) = 0;
	virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* a_pDesc,
	                                        ID3D11DepthStencilState** a_ppState) = 0;
	virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* a_pDesc,
	                                      ID3D11RasterizerState** a_ppState) = 0;
	virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* a_pDesc, ID3D11SamplerState** a_ppState) = 0;
	virtual HRESULT CreateQuery(const D3D11_QUERY_DESC* a_pDesc, ID3D11Query** a_ppQuery) = 0;

	// Quality levels for a sample count: 1 when the format renders with that many samples,
	// else 0.
	virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT a_eFormat, UINT a_uiSampleCount,
	                                              UINT* a_puiNumQualityLevels) = 0;
	virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
	virtual void GetImmediateContext(ID3D11DeviceContext** a_ppContext) = 0;
	// The DXGI side of the device (adds a reference).
	virtual HRESULT QueryInterface(IDXGIDevice** a_ppDevice) = 0;
};

// Creates the device and its immediate context on a new OpenGL 4.5 core context. Driver types
// HARDWARE, WARP, REFERENCE and SOFTWARE all give the system's OpenGL driver (llvmpipe when
// there is no GPU); UNKNOWN needs a_pAdapter; NULL fails. The first requested level from 11_0
// down is reached (all levels when the list is null); a list holding only 11_1 fails with
// E_INVALIDARG. Any output pointer may be null.
HRESULT D3D11CreateDevice(IDXGIAdapter* a_pAdapter, D3D_DRIVER_TYPE a_eDriverType, void* a_hSoftware,
                          UINT a_uiFlags, const D3D_FEATURE_LEVEL* a_peFeatureLevels, UINT a_uiNumFeatureLevels,
                          UINT a_uiSdkVersion, ID3D11Device** a_ppDevice, D3D_FEATURE_LEVEL* a_peFeatureLevel,
                          ID3D11DeviceContext** a_ppContext);

// Bytes of one row (of blocks, for block-compressed formats) and the byte size of one texel
// or block; 0 for formats the layer does not know.
UINT GetFormatRowPitch(DXGI_FORMAT a_eFormat, UINT a_uiWidth);
UINT GetFormatSlicePitch(DXGI_FORMAT a_eFormat, UINT a_uiWidth, UINT a_uiHeight);
TBOOL IsBlockCompressed(DXGI_FORMAT a_eFormat);

} // namespace D3D11
