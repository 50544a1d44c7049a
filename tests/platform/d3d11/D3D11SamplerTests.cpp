// Filtering through the layer's sampler states.

#include "tests/platform/d3d11/GpuFixture.h"

using namespace D3D11;
using namespace VarenTest;

namespace {

constexpr TUINT32 TARGET_SIZE = 64;
constexpr TUINT32 TEXTURE_SIZE = 64;

class D3D11Samplers : public GpuTest
{
protected:
	// A checked texture with generated mips, bound at t0.
	void BindMippedTexture()
	{
		D3D11_TEXTURE2D_DESC oDesc = { TEXTURE_SIZE, TEXTURE_SIZE, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT,
			                           D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, D3D11_RESOURCE_MISC_GENERATE_MIPS };
		ID3D11Texture2D* pTexture = TNULL;
		ASSERT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pTexture), S_OK);
		Own(pTexture);
		std::vector<TUINT32> vecTexels(TEXTURE_SIZE * TEXTURE_SIZE);
		for (TUINT32 y = 0; y < TEXTURE_SIZE; y++)
			for (TUINT32 x = 0; x < TEXTURE_SIZE; x++)
				vecTexels[y * TEXTURE_SIZE + x] = ((x / 2 + y / 2) & 1) != 0 ? 0xFFFFFFFFu : 0xFF202020u;
		m_pContext->UpdateSubresource(pTexture, 0, TNULL, vecTexels.data(), TEXTURE_SIZE * 4, TEXTURE_SIZE * TEXTURE_SIZE * 4);
		ID3D11ShaderResourceView* pView = TNULL;
		ASSERT_EQ(m_pDevice->CreateShaderResourceView(pTexture, TNULL, &pView), S_OK);
		Own(pView);
		m_pContext->GenerateMips(pView);
		m_pContext->PSSetShaderResources(0, 1, &pView);
	}

	// The textured ground under a perspective view from one unit above it, out to 100 ahead,
	// through a sampler of the given filter.
	std::vector<TUINT8> DrawGround(D3D11_FILTER a_eFilter, UINT a_uiMaxAnisotropy)
	{
		ID3D11Texture2D* pTarget = MakeTarget(TARGET_SIZE);
		BindMippedTexture();
		D3D11_SAMPLER_DESC oSampler = { a_eFilter, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
			                            0, a_uiMaxAnisotropy, D3D11_COMPARISON_NEVER, { 0, 0, 0, 0 }, 0, D3D11_FLOAT32_MAX };
		ID3D11SamplerState* pSampler = TNULL;
		EXPECT_EQ(m_pDevice->CreateSamplerState(&oSampler, &pSampler), S_OK);
		Own(pSampler);
		m_pContext->PSSetSamplers(0, 1, &pSampler);
		const float fNear = 0.1f, fFar = 1000.0f;
		const float a = fFar / (fFar - fNear), b = -fNear * fFar / (fFar - fNear);
		const float afProjection[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, 1, 0, 0, b, 0 };
		UseShaders("PSTexture", afProjection);
		const float h = -1.0f, n = 0.5f, f = 100.0f, s = 50.0f;
		const std::vector<GpuVertex> vecGround = {
			{ -s, h, n, 255, 255, 255, 255, -s, n }, { s, h, n, 255, 255, 255, 255, s, n }, { -s, h, f, 255, 255, 255, 255, -s, f },
			{ s, h, n, 255, 255, 255, 255, s, n },   { s, h, f, 255, 255, 255, 255, s, f }, { -s, h, f, 255, 255, 255, 255, -s, f },
		};
		// Both windings: one of them faces the view.
		std::vector<GpuVertex> vecBoth = vecGround;
		vecBoth.insert(vecBoth.end(), vecGround.rbegin(), vecGround.rend());
		Draw(vecBoth);
		return ReadBack(pTarget);
	}
};

// The software rasteriser can stall for minutes sampling anisotropically a surface seen nearly
// edge-on: there an anisotropic sampler filters as a trilinear one does.
TEST_F(D3D11Samplers, OnTheSoftwareRasteriserAnAnisotropicSamplerFiltersTrilinearly)
{
	const std::vector<TUINT8> vecTrilinear = DrawGround(D3D11_FILTER_MIN_MAG_MIP_LINEAR, 1);
	const std::vector<TUINT8> vecAnisotropic = DrawGround(D3D11_FILTER_ANISOTROPIC, 16);
	// The ground fills the lower half.
	EXPECT_NE(Pixel(vecTrilinear, TARGET_SIZE, TARGET_SIZE / 2, TARGET_SIZE - 1) >> 24, 0u);
	EXPECT_TRUE(vecTrilinear == vecAnisotropic);
}

} // namespace
