#pragma once
// The skin shader's tests: the headless device behind a context that records the state of
// every indexed draw, a 32 x 32 colour target with depth, a created ASkinShaderHAL caching into
// a folder of the test, and builders of materials, meshes and skeletons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "platform/d3d11/D3D11.h"
#include "tools/formats/SkinModelWriter.h"

namespace SkinTest {

// The state one indexed draw was made with.
struct DrawRecord
{
	D3D11::D3D11_BLEND_DESC m_oBlend;
	float m_afBlendFactor[4];
	D3D11::D3D11_DEPTH_STENCIL_DESC m_oDepth;
	D3D11::D3D11_RASTERIZER_DESC m_oRasterizer;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::UINT m_uiIndexCount;
	// The constant registers bound at the draw, 16 bytes each.
	std::vector<float> m_vecPixel;
	std::vector<float> m_vecVertex;

	// Register r of the stage as four floats.
	const float* Pixel(int a_iRegister) const { return &m_vecPixel[size_t(a_iRegister) * 4]; }
	const float* Vertex(int a_iRegister) const { return &m_vecVertex[size_t(a_iRegister) * 4]; }
};

// Forwards every call to the device's context and records each indexed draw.
class RecordingContext final : public D3D11::ID3D11DeviceContext
{
public:
	explicit RecordingContext(D3D11::ID3D11DeviceContext* a_pContext) : m_pContext(a_pContext) {}

	D3D11::ULONG AddRef() override { return ++m_uiRefs; }
	D3D11::ULONG Release() override;
	void GetDevice(D3D11::ID3D11Device** a_ppDevice) override { m_pContext->GetDevice(a_ppDevice); }
	D3D11::HRESULT SetPrivateData(const D3D11::GUID& a_rGuid, D3D11::UINT a_uiSize, const void* a_pData) override
	{
		return m_pContext->SetPrivateData(a_rGuid, a_uiSize, a_pData);
	}

	void IASetInputLayout(D3D11::ID3D11InputLayout* a_pLayout) override { m_pContext->IASetInputLayout(a_pLayout); }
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
	                 D3D11::UINT a_uiNum) override;
	void PSSetShader(D3D11::ID3D11PixelShader* a_pShader, D3D11::ID3D11ClassInstance* const* a_ppInstances,
	                 D3D11::UINT a_uiNum) override;
	void VSSetConstantBuffers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11Buffer* const* a_ppBuffers) override;
	void PSSetConstantBuffers(D3D11::UINT a_uiSlot, D3D11::UINT a_uiNum, D3D11::ID3D11Buffer* const* a_ppBuffers) override;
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
	void OMGetRenderTargets(D3D11::UINT a_uiNum, D3D11::ID3D11RenderTargetView** a_ppViews,
	                        D3D11::ID3D11DepthStencilView** a_ppDepth) override
	{
		m_pContext->OMGetRenderTargets(a_uiNum, a_ppViews, a_ppDepth);
	}
	void OMSetBlendState(D3D11::ID3D11BlendState* a_pState, const D3D11::FLOAT a_afFactor[4], D3D11::UINT a_uiMask) override;
	void OMSetDepthStencilState(D3D11::ID3D11DepthStencilState* a_pState, D3D11::UINT a_uiRef) override;
	void RSSetState(D3D11::ID3D11RasterizerState* a_pState) override;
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
	D3D11::HRESULT Map(D3D11::ID3D11Resource* a_pResource, D3D11::UINT a_uiSubresource, D3D11::D3D11_MAP a_eType,
	                   D3D11::UINT a_uiFlags, D3D11::D3D11_MAPPED_SUBRESOURCE* a_pMapped) override;
	void Unmap(D3D11::ID3D11Resource* a_pResource, D3D11::UINT a_uiSubresource) override;
	void UpdateSubresource(D3D11::ID3D11Resource* a_pDest, D3D11::UINT a_uiSubresource, const D3D11::D3D11_BOX* a_pBox,
	                       const void* a_pData, D3D11::UINT a_uiRowPitch, D3D11::UINT a_uiDepthPitch) override;
	void CopyResource(D3D11::ID3D11Resource* a_pDest, D3D11::ID3D11Resource* a_pSource) override
	{
		m_pContext->CopyResource(a_pDest, a_pSource);
	}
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
	void DrawIndexed(D3D11::UINT a_uiIndexCount, D3D11::UINT a_uiStartIndex, D3D11::INT a_iBaseVertex) override;
	void Begin(D3D11::ID3D11Asynchronous* a_pAsync) override { m_pContext->Begin(a_pAsync); }
	void End(D3D11::ID3D11Asynchronous* a_pAsync) override { m_pContext->End(a_pAsync); }
	D3D11::HRESULT GetData(D3D11::ID3D11Asynchronous* a_pAsync, void* a_pData, D3D11::UINT a_uiSize,
	                       D3D11::UINT a_uiFlags) override
	{
		return m_pContext->GetData(a_pAsync, a_pData, a_uiSize, a_uiFlags);
	}
	void Flush() override { m_pContext->Flush(); }
	void ClearState() override;

	std::vector<DrawRecord> m_vecDraws;

private:
	D3D11::ID3D11DeviceContext* m_pContext;
	D3D11::ULONG m_uiRefs = 1;
	D3D11::ID3D11BlendState* m_pBlend = nullptr;
	float m_afBlendFactor[4] = {1, 1, 1, 1};
	D3D11::ID3D11DepthStencilState* m_pDepth = nullptr;
	D3D11::ID3D11RasterizerState* m_pRasterizer = nullptr;
	D3D11::ID3D11VertexShader* m_pVertexShader = nullptr;
	D3D11::ID3D11PixelShader* m_pPixelShader = nullptr;
	D3D11::ID3D11Buffer* m_pVertexConstants = nullptr;
	D3D11::ID3D11Buffer* m_pPixelConstants = nullptr;
	// Contents written into mapped buffers, by buffer.
	std::vector<std::pair<D3D11::ID3D11Resource*, std::vector<float>>> m_vecContents;
	D3D11::ID3D11Resource* m_pMapped = nullptr;
	D3D11::D3D11_MAPPED_SUBRESOURCE m_oMapped = {};

	std::vector<float>& Contents(D3D11::ID3D11Resource* a_pResource);
};

// An empty folder of this process, removed with the object.
class TempFolder
{
public:
	explicit TempFolder(const char* a_szName);
	~TempFolder();

	const std::string& Path() const { return m_strPath; }
	std::string File(const std::string& a_strName) const { return m_strPath + "/" + a_strName; }
	bool Has(const std::string& a_strName) const { return std::filesystem::exists(File(a_strName)); }
	// The byte-code files (".vs" and ".ps") and their modification times.
	std::vector<std::pair<std::string, std::filesystem::file_time_type>> Programs() const;

private:
	std::string m_strPath;
};

// The renderer on the headless device with the recording context, a 32 x 32 target with
// depth, order-table pools for the shader's 300 fade materials and the tests', a 3D render
// context of the target's size, a texture manager and a created skin shader.
class SkinDeviceTest : public ::testing::Test
{
public:
	static constexpr int SIZE = 32;

protected:
	void SetUp() override;
	void TearDown() override;

	// A runtime texture of one colour (R in the lowest byte); freed with the fixture.
	Varen::TTexture* Texture(TUINT32 a_uiColour, TUINT32 a_uiFormat = 28, bool a_bAlphaFlag = false);
	// A 2 x 2 runtime texture of the four texels, row by row.
	Varen::TTexture* Texture(const std::vector<TUINT32>& a_rTexels);
	// A created material of the shader with the textures, freed with the fixture.
	ASkinMaterialHAL* Material(TINT a_eBlendMode, std::vector<Varen::TTexture*> a_vecTextures = {});
	// A mesh of the vertices and indices in one sub mesh with the bone map; freed with the fixture.
	ASkinMeshHAL* Mesh(ASkinMaterialHAL* a_pMaterial, const std::vector<VarenFormats::SkinModelWriter::Vertex>& a_rVertices,
	                   const std::vector<TUINT16>& a_rIndices, const std::vector<TUINT32>& a_rBones);
	// A skeleton instance of a_iBones bones whose matrices are the identity; freed with the fixture.
	Varen::TSkeletonInstance* Skeleton(int a_iBones);
	// The mesh queued at the context's alpha and model view, and its tables flushed.
	void Draw(ASkinMeshHAL* a_pMesh, float a_fAlpha = 1.0f,
	          const Varen::TMatrix44& a_rModelView = Varen::TMatrix44::IDENTITY);
	void FlushSkinTables();
	void Clear(TUINT32 a_uiColour, float a_fDepth = 1.0f);
	// R, G, B, A bytes (R lowest) of the target at (x, y), row 0 at the top.
	TUINT32 ReadPixel(int a_iX, int a_iY);
	// The draws recorded since the last call.
	std::vector<DrawRecord> TakeDraws();

	TempFolder m_oCache{"skin_shader_cache"};
	Varen::TRenderDX11* m_pRender = nullptr;
	RecordingContext* m_pRecorder = nullptr;
	D3D11::ID3D11ShaderResourceView* m_pTargetView = nullptr;
	D3D11::ID3D11RenderTargetView* m_pTarget = nullptr;
	D3D11::ID3D11DepthStencilView* m_pDepth = nullptr;
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	ASkinShaderHAL* m_pShader = nullptr;
	bool m_bOwnFileManager = false;

private:
	struct SkeletonRecords;

	std::vector<Varen::TTexture*> m_vecTextures;
	std::vector<ASkinMaterialHAL*> m_vecMaterials;
	std::vector<ASkinMeshHAL*> m_vecMeshes;
	std::vector<SkeletonRecords*> m_vecSkeletons;
};

// A vertex at (x, y, z) with normal -z, one blend index (3 x slot) of full weight, uv and a
// white colour.
VarenFormats::SkinModelWriter::Vertex SkinVertex(float a_fX, float a_fY, float a_fZ, int a_iSlot, float a_fU = 0.0f,
                                                 float a_fV = 0.0f);

inline TUINT32 RGBA(TUINT32 a_uiR, TUINT32 a_uiG, TUINT32 a_uiB, TUINT32 a_uiA = 255)
{
	return a_uiR | (a_uiG << 8) | (a_uiB << 16) | (a_uiA << 24);
}

// Red, green and blue each within a_iTolerance of the expected one.
::testing::AssertionResult PixelNear(TUINT32 a_uiActual, TUINT32 a_uiExpected, int a_iTolerance = 3);

} // namespace SkinTest
