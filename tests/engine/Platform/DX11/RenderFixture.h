#pragma once
// A Direct3D 11 renderer on the headless device, drawing into a 16 x 16 colour target with a
// depth-stencil buffer, with one vertex and two pixel programs, and pixel read-back.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "platform/d3d11/D3D11.h"

namespace VarenTest {

// Forwards to the real device and counts the state objects it is asked to create.
class CountingDevice final : public D3D11::ID3D11Device
{
public:
	explicit CountingDevice(D3D11::ID3D11Device* a_pDevice) : m_pDevice(a_pDevice) {}

	D3D11::ULONG AddRef() override { return ++m_uiRefs; }
	D3D11::ULONG Release() override
	{
		const D3D11::ULONG uiRefs = --m_uiRefs;
		if (uiRefs == 0)
		{
			m_pDevice->Release();
			delete this;
		}
		return uiRefs;
	}

	D3D11::HRESULT CreateBuffer(const D3D11::D3D11_BUFFER_DESC* a_pDesc, const D3D11::D3D11_SUBRESOURCE_DATA* a_pData,
	                            D3D11::ID3D11Buffer** a_ppBuffer) override
	{
		return m_pDevice->CreateBuffer(a_pDesc, a_pData, a_ppBuffer);
	}
	D3D11::HRESULT CreateTexture2D(const D3D11::D3D11_TEXTURE2D_DESC* a_pDesc,
	                               const D3D11::D3D11_SUBRESOURCE_DATA* a_pData,
	                               D3D11::ID3D11Texture2D** a_ppTexture) override
	{
		return m_pDevice->CreateTexture2D(a_pDesc, a_pData, a_ppTexture);
	}
	D3D11::HRESULT CreateShaderResourceView(D3D11::ID3D11Resource* a_pResource,
	                                        const D3D11::D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc,
	                                        D3D11::ID3D11ShaderResourceView** a_ppView) override
	{
		return m_pDevice->CreateShaderResourceView(a_pResource, a_pDesc, a_ppView);
	}
	D3D11::HRESULT CreateRenderTargetView(D3D11::ID3D11Resource* a_pResource,
	                                      const D3D11::D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc,
	                                      D3D11::ID3D11RenderTargetView** a_ppView) override
	{
		return m_pDevice->CreateRenderTargetView(a_pResource, a_pDesc, a_ppView);
	}
	D3D11::HRESULT CreateDepthStencilView(D3D11::ID3D11Resource* a_pResource,
	                                      const D3D11::D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc,
	                                      D3D11::ID3D11DepthStencilView** a_ppView) override
	{
		return m_pDevice->CreateDepthStencilView(a_pResource, a_pDesc, a_ppView);
	}
	D3D11::HRESULT CreateInputLayout(const D3D11::D3D11_INPUT_ELEMENT_DESC* a_pElements, D3D11::UINT a_uiNum,
	                                 const void* a_pCode, D3D11::SIZE_T a_uiLength,
	                                 D3D11::ID3D11InputLayout** a_ppLayout) override
	{
		return m_pDevice->CreateInputLayout(a_pElements, a_uiNum, a_pCode, a_uiLength, a_ppLayout);
	}
	D3D11::HRESULT CreateVertexShader(const void* a_pCode, D3D11::SIZE_T a_uiLength,
	                                  D3D11::ID3D11ClassLinkage* a_pLinkage,
	                                  D3D11::ID3D11VertexShader** a_ppShader) override
	{
		return m_pDevice->CreateVertexShader(a_pCode, a_uiLength, a_pLinkage, a_ppShader);
	}
	D3D11::HRESULT CreatePixelShader(const void* a_pCode, D3D11::SIZE_T a_uiLength,
	                                 D3D11::ID3D11ClassLinkage* a_pLinkage,
	                                 D3D11::ID3D11PixelShader** a_ppShader) override
	{
		return m_pDevice->CreatePixelShader(a_pCode, a_uiLength, a_pLinkage, a_ppShader);
	}
	D3D11::HRESULT CreateBlendState(const D3D11::D3D11_BLEND_DESC* a_pDesc, D3D11::ID3D11BlendState** a_ppState) override
	{
		m_iBlendStates++;
		return m_pDevice->CreateBlendState(a_pDesc, a_ppState);
	}
	D3D11::HRESULT CreateDepthStencilState(const D3D11::D3D11_DEPTH_STENCIL_DESC* a_pDesc,
	                                       D3D11::ID3D11DepthStencilState** a_ppState) override
	{
		m_iDepthStencilStates++;
		return m_pDevice->CreateDepthStencilState(a_pDesc, a_ppState);
	}
	D3D11::HRESULT CreateRasterizerState(const D3D11::D3D11_RASTERIZER_DESC* a_pDesc,
	                                     D3D11::ID3D11RasterizerState** a_ppState) override
	{
		m_iRasterizerStates++;
		return m_pDevice->CreateRasterizerState(a_pDesc, a_ppState);
	}
	D3D11::HRESULT CreateSamplerState(const D3D11::D3D11_SAMPLER_DESC* a_pDesc,
	                                  D3D11::ID3D11SamplerState** a_ppState) override
	{
		return m_pDevice->CreateSamplerState(a_pDesc, a_ppState);
	}
	D3D11::HRESULT CreateQuery(const D3D11::D3D11_QUERY_DESC* a_pDesc, D3D11::ID3D11Query** a_ppQuery) override
	{
		return m_pDevice->CreateQuery(a_pDesc, a_ppQuery);
	}
	D3D11::HRESULT CheckMultisampleQualityLevels(D3D11::DXGI_FORMAT a_eFormat, D3D11::UINT a_uiCount,
	                                             D3D11::UINT* a_puiLevels) override
	{
		return m_pDevice->CheckMultisampleQualityLevels(a_eFormat, a_uiCount, a_puiLevels);
	}
	D3D11::D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_pDevice->GetFeatureLevel(); }
	void GetImmediateContext(D3D11::ID3D11DeviceContext** a_ppContext) override
	{
		m_pDevice->GetImmediateContext(a_ppContext);
	}
	D3D11::HRESULT QueryInterface(D3D11::IDXGIDevice** a_ppDevice) override { return m_pDevice->QueryInterface(a_ppDevice); }

	int m_iBlendStates = 0;
	int m_iDepthStencilStates = 0;
	int m_iRasterizerStates = 0;

private:
	D3D11::ID3D11Device* m_pDevice;
	D3D11::ULONG m_uiRefs = 1;
};

struct Vertex
{
	float x, y, z;
	float r, g, b, a;
	float u, v;
};

struct Colour
{
	float r, g, b, a;
};

class RenderFixture : public ::testing::Test
{
protected:
	enum
	{
		SIZE = 16,
		NUM_QUAD_VERTICES = 6,
	};

	// Every case starts with a new renderer on the process's shared device, a new target and
	// depth buffer bound, and the fixture's programs bound.
	void SetUp() override;
	void TearDown() override;

	// Six vertices of a rectangle in clip space, clockwise on screen unless a_bCounterClockwise.
	static void MakeQuad(Vertex* a_pVertices, float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ,
	                     Colour a_oColour, bool a_bCounterClockwise = false);
	// Draws a rectangle through the immediate vertex buffer.
	void DrawQuad(float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ, Colour a_oColour,
	              bool a_bCounterClockwise = false);
	void DrawFullScreen(float a_fZ, Colour a_oColour) { DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, a_fZ, a_oColour); }
	void Clear(Colour a_oColour, float a_fDepth = 1.0f, TUINT8 a_uiStencil = 0);
	void UseTexturePixelShader();
	// Destroys and creates the states again: default keys, empty caches, zero constants but
	// for the vertex tint.
	void ResetStates();
	void SetTint();
	void UseSharedPrograms();
	// R, G, B, A bytes of the colour target at (x, y), row 0 at the top.
	TUINT32 ReadPixel(int a_iX, int a_iY);
	// The bytes of a texture's mip level, read through a staging copy.
	std::vector<TUINT8> ReadLevel(D3D11::ID3D11ShaderResourceView* a_pView, TUINT32 a_uiLevel);

	Varen::TRenderDX11* m_pRender = nullptr;
	// The real device under it is shared by the cases; the counts are this case's.
	CountingDevice* m_pDevice = nullptr;
	D3D11::ID3D11DeviceContext* m_pContext = nullptr;
	D3D11::ID3D11ShaderResourceView* m_pTargetView = nullptr;
	D3D11::ID3D11RenderTargetView* m_pTarget = nullptr;
	D3D11::ID3D11DepthStencilView* m_pDepth = nullptr;
	D3D11::ID3D11VertexShader* m_pVertexShader = nullptr;
	D3D11::ID3D11PixelShader* m_pColourShader = nullptr;
	D3D11::ID3D11PixelShader* m_pTextureShader = nullptr;
	D3D11::ID3D11InputLayout* m_pLayout = nullptr;
};

// The bytes of a texture's mip level, rows packed, read through a single-sample staging copy
// (so the texture must be single-sample too); empty when the copy cannot be read.
std::vector<TUINT8> ReadLevel(D3D11::ID3D11Device* a_pDevice, D3D11::ID3D11DeviceContext* a_pContext,
                              D3D11::ID3D11Resource* a_pResource, TUINT32 a_uiLevel);
// The 4-byte texel at (x, y) of a texture's top level, row 0 at the top; 0xDEADBEEF when it
// cannot be read.
TUINT32 ReadTexel(D3D11::ID3D11Device* a_pDevice, D3D11::ID3D11DeviceContext* a_pContext,
                  D3D11::ID3D11Texture2D* a_pTexture, TUINT32 a_uiX, TUINT32 a_uiY);

inline TUINT32 RGBA(TUINT32 a_uiR, TUINT32 a_uiG, TUINT32 a_uiB, TUINT32 a_uiA)
{
	return a_uiR | (a_uiG << 8) | (a_uiB << 16) | (a_uiA << 24);
}

// Each channel within a_iTolerance of the expected one.
::testing::AssertionResult PixelNear(TUINT32 a_uiActual, TUINT32 a_uiExpected, int a_iTolerance = 2);

} // namespace VarenTest
