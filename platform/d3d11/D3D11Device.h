#pragma once
// Internal: the device over one OpenGL 4.5 core context.

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/DXGI.h"

struct SDL_Window;

namespace D3D11 {

class Context;

class Device final : public ID3D11Device
{
public:
	// Null with a reason when no OpenGL 4.5 core context can be made.
	static Device* Create(D3D_FEATURE_LEVEL a_eLevel, const char** a_pszError);

	ULONG AddRef() override;
	ULONG Release() override;

	HRESULT CreateBuffer(const D3D11_BUFFER_DESC* a_pDesc, const D3D11_SUBRESOURCE_DATA* a_pInitialData,
	                     ID3D11Buffer** a_ppBuffer) override;
	HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* a_pDesc, const D3D11_SUBRESOURCE_DATA* a_pInitialData,
	                        ID3D11Texture2D** a_ppTexture) override;
	HRESULT CreateShaderResourceView(ID3D11Resource* a_pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc,
	                                 ID3D11ShaderResourceView** a_ppView) override;
	HRESULT CreateRenderTargetView(ID3D11Resource* a_pResource, const D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc,
	                               ID3D11RenderTargetView** a_ppView) override;
	HRESULT CreateDepthStencilView(ID3D11Resource* a_pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc,
	                               ID3D11DepthStencilView** a_ppView) override;
	HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* a_pElements, UINT a_uiNumElements,
	                          const void* a_pShaderBytecode, SIZE_T a_uiBytecodeLength,
	                          ID3D11InputLayout** a_ppLayout) override;
	HRESULT CreateVertexShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage* a_pLinkage,
	                           ID3D11VertexShader** a_ppShader) override;
	HRESULT CreatePixelShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage* a_pLinkage,
	                          ID3D11PixelShader** a_ppShader) override;
	HRESULT CreateBlendState(const D3D11_BLEND_DESC* a_pDesc, ID3D11BlendState** a_ppState) override;
	HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* a_pDesc,
	                                ID3D11DepthStencilState** a_ppState) override;
	HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* a_pDesc, ID3D11RasterizerState** a_ppState) override;
	HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* a_pDesc, ID3D11SamplerState** a_ppState) override;
	HRESULT CreateQuery(const D3D11_QUERY_DESC* a_pDesc, ID3D11Query** a_ppQuery) override;
	HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT a_eFormat, UINT a_uiSampleCount,
	                                      UINT* a_puiNumQualityLevels) override;
	D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_eFeatureLevel; }
	void GetImmediateContext(ID3D11DeviceContext** a_ppContext) override;
	HRESULT QueryInterface(IDXGIDevice** a_ppDevice) override;

	// References held by the device's own objects (children, swap chains). The device is
	// destroyed when both counts are 0.
	void AddInternalRef() { ++m_uiInternalRefs; }
	void ReleaseInternalRef();

	Context* GetContext() { return m_pContext; }
	// Samplers asking for more anisotropy get this much (1 on the software rasteriser).
	FLOAT GetMaxAnisotropy() const { return m_fMaxAnisotropy; }
	// Makes the device's context current on a swap chain's window, or back on its own.
	TBOOL MakeCurrent(SDL_Window* a_pWindow);

private:
	Device() = default;
	~Device();
	void DestroyIfUnused();

	ULONG m_uiExternalRefs = 1;
	ULONG m_uiInternalRefs = 0;
	TBOOL m_bDestroying = TFALSE;
	D3D_FEATURE_LEVEL m_eFeatureLevel = D3D_FEATURE_LEVEL_11_0;
	SDL_Window* m_pWindow = TNULL;
	void* m_pGLContext = TNULL;
	Context* m_pContext = TNULL;
	TBOOL m_bS3TC = TFALSE;
	FLOAT m_fMaxAnisotropy = 1.0f;
	TBOOL m_bVideoInitialised = TFALSE;
};

} // namespace D3D11
