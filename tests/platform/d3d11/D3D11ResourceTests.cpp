/*
 * Exercises Direct3D 11 resources and states through the results they give: texture formats and
 * mips, constants, dynamic buffers, depth, stencil, blending, multisampling, shader compilation,
 * queries and image loading. Most tests create an object, bind it, draw a quad and compare pixels
 * of the target read back to the CPU; others check the HRESULT of a call that must be refused. The
 * fixture's helpers turn a texture description into a view, bind it with a point sampler and
 * return the centre pixel of a full-screen draw. State set on the context lasts from one draw to
 * the next within a test, so the order of binds and draws matters.
 */
#include "tests/platform/d3d11/GpuFixture.h"

#include "platform/d3d11/D3D11TextureLoader.h"
#include "platform/d3d11/DXGI.h"

#include <stb/stb_image_write.h>

namespace VarenTest {

using namespace D3D11;

namespace {

// The colours are RGBA bytes read as a little-endian word: red is the lowest byte, alpha the
// highest.
constexpr TUINT32 RESOURCE_RED = 0xFF0000FFu;
constexpr TUINT32 GREEN = 0xFF00FF00u;
constexpr TUINT32 RESOURCE_BLUE = 0xFFFF0000u;
constexpr TUINT32 RESOURCE_SIZE = 16;

class D3D11Resources : public GpuTest
{
protected:
	// Returns a view of a new texture, or null when the texture can't be created. The checks are
	// EXPECT because ASSERT returns without a value and can't be used in a function that returns
	// one.
	ID3D11ShaderResourceView* MakeTexture(const D3D11_TEXTURE2D_DESC& a_rDesc, const D3D11_SUBRESOURCE_DATA* a_pInit)
	{
		ID3D11Texture2D* pTexture = TNULL;
		EXPECT_EQ(m_pDevice->CreateTexture2D(&a_rDesc, a_pInit, &pTexture), S_OK);
		if (pTexture == TNULL)
			return TNULL;
		ID3D11ShaderResourceView* pView = TNULL;
		EXPECT_EQ(m_pDevice->CreateShaderResourceView(pTexture, TNULL, &pView), S_OK);
		// The view keeps its own reference to the texture, so the local one can go; callers that
		// need the texture ask the view for it.
		pTexture->Release();
		return Own(pView);
	}

	// Point filtering makes a sample one exact texel, so the colour tests can compare for
	// equality. A failed ASSERT leaves only this helper, and the calling test runs on.
	void BindTexture(ID3D11ShaderResourceView* a_pView, UINT a_uiSlot = 0)
	{
		D3D11_SAMPLER_DESC oDesc = { D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
			                         D3D11_TEXTURE_ADDRESS_CLAMP, 0, 1, D3D11_COMPARISON_NEVER, { 0, 0, 0, 0 }, 0, D3D11_FLOAT32_MAX };
		ID3D11SamplerState* pSampler = TNULL;
		ASSERT_EQ(m_pDevice->CreateSamplerState(&oDesc, &pSampler), S_OK);
		Own(pSampler);
		m_pContext->PSSetShaderResources(a_uiSlot, 1, &a_pView);
		m_pContext->PSSetSamplers(a_uiSlot, 1, &pSampler);
	}

	// A new target for each call keeps the colour of an earlier texture from passing as the result
	// of this one.
	TUINT32 DrawTextureCentre(ID3D11ShaderResourceView* a_pView, const char* a_szPixelEntry = "PSTexture")
	{
		ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
		UseShaders(a_szPixelEntry);
		BindTexture(a_pView);
		Draw(FullScreen());
		return Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8);
	}
};

} // namespace

TEST_F(D3D11Resources, TextureFormatsSampleAsRGBA)
{
	// One 4 x 4 texture per format (a single block for the compressed ones), all texels alike.
	struct Case
	{
		DXGI_FORMAT eFormat;
		// The bytes of one texel, or of one 4 x 4 block when the format is compressed.
		std::vector<TUINT8> oUnit;
		TUINT32 uiExpected;
	};
	// The first two cases share their bytes to show the channel order: 10 20 30 FF gives red 0x10
	// as RGBA, but red 0x30 as BGRA.
	const Case aCases[] = {
		{ DXGI_FORMAT_R8G8B8A8_UNORM, { 0x10, 0x20, 0x30, 0xFF }, 0xFF302010u },
		{ DXGI_FORMAT_B8G8R8A8_UNORM, { 0x10, 0x20, 0x30, 0xFF }, 0xFF102030u },
		// BC1: colour 0 pure red (5:6:5), every index 0.
		{ DXGI_FORMAT_BC1_UNORM, { 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0 }, RESOURCE_RED },
		// BC3: alpha 255 for every index 0, then a BC1-style blue block.
		{ DXGI_FORMAT_BC3_UNORM, { 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0 }, RESOURCE_BLUE },
		// BC5: red channel 255, green channel 0; blue reads 0 and alpha 1.
		{ DXGI_FORMAT_BC5_UNORM, { 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0, 0, 0, 0, 0, 0 }, RESOURCE_RED },
	};
	for (const Case& rCase : aCases)
	{
		// The cases share their source lines, so a failure needs the format number to tell which
		// one it was.
		SCOPED_TRACE(int(rCase.eFormat));
		std::vector<TUINT8> oData;
		// A 4 x 4 texture is 16 texels of 4 bytes, 64 bytes in all, or a single block of 8 bytes
		// for BC1 and 16 for BC3 and BC5.
		TUINT32 uiUnits = IsBlockCompressed(rCase.eFormat) ? 1 : 16;
		for (TUINT32 i = 0; i < uiUnits; ++i)
			oData.insert(oData.end(), rCase.oUnit.begin(), rCase.oUnit.end());
		EXPECT_EQ(oData.size(), GetFormatSlicePitch(rCase.eFormat, 4, 4));
		D3D11_TEXTURE2D_DESC oDesc = { 4, 4, 1, 1, rCase.eFormat, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
		D3D11_SUBRESOURCE_DATA oInit = { oData.data(), GetFormatRowPitch(rCase.eFormat, 4), 0 };
		EXPECT_EQ(DrawTextureCentre(MakeTexture(oDesc, &oInit)), rCase.uiExpected);
	}
}

TEST_F(D3D11Resources, MipChainLevelsAreSampledByLevel)
{
	// 4 x 4, 2 x 2, 1 x 1: red, green, blue.
	std::vector<TUINT32> oLevel0(16, RESOURCE_RED), oLevel1(4, GREEN), oLevel2(1, RESOURCE_BLUE);
	// Each level has its own row pitch: 4, 2 and 1 texels of 4 bytes.
	D3D11_SUBRESOURCE_DATA aInit[3] = { { oLevel0.data(), 16, 0 }, { oLevel1.data(), 8, 0 }, { oLevel2.data(), 4, 0 } };
	// A mip count of 0 asks for the full chain, which is three levels for 4 x 4, so three initial
	// data entries are needed.
	D3D11_TEXTURE2D_DESC oDesc = { 4, 4, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	ID3D11ShaderResourceView* pView = MakeTexture(oDesc, aInit);
	const TUINT32 auiExpected[3] = { RESOURCE_RED, GREEN, RESOURCE_BLUE };
	for (TUINT32 uiLevel = 0; uiLevel < 3; ++uiLevel)
	{
		// Four floats make a register, so element 20 is the first component of c5 and carries the
		// level to sample.
		const float afMode[24] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, float(uiLevel), 0, 0, 0 };
		ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
		UseShaders("PSTextureLevel");
		SetPixelConstants(afMode, 24);
		BindTexture(pView);
		Draw(FullScreen());
		EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), auiExpected[uiLevel]) << "level " << uiLevel;
	}
}

TEST_F(D3D11Resources, GeneratedMipsAverageTheLevelAbove)
{
	const TUINT32 auiTexels[4] = { RESOURCE_RED, RESOURCE_RED, RESOURCE_BLUE, RESOURCE_BLUE };
	// Generating mips needs both bind flags besides the misc flag, and a usage the GPU can write.
	// The count of 0 again asks for the full chain, here 2 x 2 and 1 x 1.
	D3D11_TEXTURE2D_DESC oDesc = { 2, 2, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT,
		                           D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, D3D11_RESOURCE_MISC_GENERATE_MIPS };
	ID3D11ShaderResourceView* pView = MakeTexture(oDesc, TNULL);
	ID3D11Resource* pTexture = TNULL;
	// MakeTexture hands back only the view. GetResource adds a reference, which is released below
	// once the description is read.
	pView->GetResource(&pTexture);
	// Level 0 has to be filled before GenerateMips, which derives the lower level from it.
	m_pContext->UpdateSubresource(pTexture, 0, TNULL, auiTexels, 8, 16);
	m_pContext->GenerateMips(pView);
	D3D11_TEXTURE2D_DESC oRead;
	static_cast<ID3D11Texture2D*>(pTexture)->GetDesc(&oRead);
	// The description reports the number of levels really made, not the 0 that was asked for.
	EXPECT_EQ(oRead.MipLevels, 2u);
	pTexture->Release();
	const float afMode[24] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 };
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	UseShaders("PSTextureLevel");
	SetPixelConstants(afMode, 24);
	BindTexture(pView);
	Draw(FullScreen());
	TUINT32 uiPixel = Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8);
	// Two red and two blue texels average to 255 * 2 / 4 = 127.5 in both channels; the tolerance
	// allows for either rounding.
	EXPECT_NEAR(int(uiPixel & 0xFF), 128, 2);
	EXPECT_NEAR(int((uiPixel >> 16) & 0xFF), 128, 2);
}

TEST_F(D3D11Resources, PixelConstantsFollowTheirRegisters)
{
	// PSSecond multiplies by vMode at packoffset(c5): bytes 80..95 of the buffer.
	std::vector<TUINT32> oWhite(16, 0xFFFFFFFFu);
	D3D11_TEXTURE2D_DESC oDesc = { 4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	D3D11_SUBRESOURCE_DATA oInit = { oWhite.data(), 16, 0 };
	ID3D11ShaderResourceView* pView = MakeTexture(oDesc, &oInit);
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	UseShaders("PSSecond");
	// Register c0 is all ones and c1 to c4 are zero, while c5 becomes (0, 1, 0, 1). White times c5
	// is green; a read from c0 would leave it white, and one from c1 to c4 would give black.
	float afConstants[24] = { 1, 1, 1, 1 };
	afConstants[20] = 0.0f;
	afConstants[21] = 1.0f;
	afConstants[22] = 0.0f;
	afConstants[23] = 1.0f;
	SetPixelConstants(afConstants, 24);
	// Texture and sampler slot 1 (t1 / s1) while slot 0 stays empty.
	BindTexture(pView, 1);
	Draw(FullScreen());
	EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), GREEN);
}

TEST_F(D3D11Resources, DynamicBuffersDiscardAndAppend)
{
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	UseShaders("PSColour");
	// Room for two quads of six vertices: the first goes into vertices 0 to 5, the second into 6
	// to 11.
	D3D11_BUFFER_DESC oDesc = { 12 * sizeof(GpuVertex), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0 };
	ID3D11Buffer* pBuffer = TNULL;
	ASSERT_EQ(m_pDevice->CreateBuffer(&oDesc, TNULL, &pBuffer), S_OK);
	Own(pBuffer);
	UINT uiStride = sizeof(GpuVertex), uiOffset = 0;
	// The buffer is bound once and stays bound over both maps, so a discard must reach later draws
	// without another bind.
	m_pContext->IASetVertexBuffers(0, 1, &pBuffer, &uiStride, &uiOffset);
	m_pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

	D3D11_MAPPED_SUBRESOURCE oMapped;
	std::vector<GpuVertex> oRed = FullScreen(RESOURCE_RED);
	// Discard gives up the old contents, so the whole range that the next draw reads is written
	// again.
	ASSERT_EQ(m_pContext->Map(pBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped), S_OK);
	std::memcpy(oMapped.pData, oRed.data(), 6 * sizeof(GpuVertex));
	m_pContext->Unmap(pBuffer, 0);
	m_pContext->Draw(6, 0);
	EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), RESOURCE_RED);

	// Appended without overwriting what the previous draw reads, drawn from vertex 6.
	std::vector<GpuVertex> oBlue = FullScreen(RESOURCE_BLUE);
	ASSERT_EQ(m_pContext->Map(pBuffer, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &oMapped), S_OK);
	std::memcpy(static_cast<GpuVertex*>(oMapped.pData) + 6, oBlue.data(), 6 * sizeof(GpuVertex));
	m_pContext->Unmap(pBuffer, 0);
	// The second argument is the first vertex. Were it ignored, the red quad would be drawn again
	// and the pixel would stay red.
	m_pContext->Draw(6, 6);
	EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), RESOURCE_BLUE);

	// A second map of a mapped buffer, and a discard map of an immutable one, are refused.
	ASSERT_EQ(m_pContext->Map(pBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped), S_OK);
	// The refused call must leave the first map in force, which the single Unmap then ends.
	EXPECT_EQ(m_pContext->Map(pBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped), E_INVALIDARG);
	m_pContext->Unmap(pBuffer, 0);
}

TEST_F(D3D11Resources, InvalidDescriptionsAreRefused)
{
	ID3D11Buffer* pBuffer = TNULL;
	// The size of a constant buffer must be a multiple of 16 bytes, and 100 is not.
	D3D11_BUFFER_DESC oConstants = { 100, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0 };
	EXPECT_EQ(m_pDevice->CreateBuffer(&oConstants, TNULL, &pBuffer), E_INVALIDARG);
	// An immutable buffer can't be written after creation, so creating one without initial data is
	// an error.
	D3D11_BUFFER_DESC oImmutable = { 64, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0 };
	EXPECT_EQ(m_pDevice->CreateBuffer(&oImmutable, TNULL, &pBuffer), E_INVALIDARG);
	EXPECT_EQ(pBuffer, nullptr);
	ID3D11Texture2D* pTexture = TNULL;
	// A 4 x 4 texture has at most three levels (4, 2, 1), and this asks for four.
	D3D11_TEXTURE2D_DESC oTooManyMips = { 4, 4, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	EXPECT_EQ(m_pDevice->CreateTexture2D(&oTooManyMips, TNULL, &pTexture), E_INVALIDARG);
	// Fill mode 1 is no member of the enumeration, whose values are 2 for wireframe and 3 for
	// solid.
	D3D11_RASTERIZER_DESC oRaster = { D3D11_FILL_MODE(1), D3D11_CULL_BACK, 0, 0, 0, 0, 1, 0, 0, 0 };
	ID3D11RasterizerState* pRaster = TNULL;
	EXPECT_EQ(m_pDevice->CreateRasterizerState(&oRaster, &pRaster), E_INVALIDARG);
}

TEST_F(D3D11Resources, DepthAndStencilDecideWhatIsDrawn)
{
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, TTRUE);
	UseShaders("PSColour");
	// Default depth state: less. The nearer quad wins whatever the order.
	Draw(FullScreen(RESOURCE_RED, 0.2f));
	// The blue quad comes second but lies farther away, so 0.6 fails the test against the stored
	// 0.2.
	Draw(FullScreen(RESOURCE_BLUE, 0.6f));
	EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), RESOURCE_RED);

	// Stencil: a left-half quad writes 1; a full quad then passes only where the stencil is 1.
	D3D11_DEPTH_STENCIL_DESC oWrite = { 0, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_ALWAYS, 1, 0xFF, 0xFF,
		                                { D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_REPLACE, D3D11_COMPARISON_ALWAYS },
		                                { D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_REPLACE, D3D11_COMPARISON_ALWAYS } };
	// The copy keeps the depth test off. With it on, the later quads would be compared with the
	// 0.2 left by the red one and might never reach the stencil.
	D3D11_DEPTH_STENCIL_DESC oTest = oWrite;
	// Passes where the stencil equals the reference and keeps the value, so testing doesn't alter
	// the mask.
	oTest.FrontFace = { D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_EQUAL };
	oTest.BackFace = oTest.FrontFace;
	ID3D11DepthStencilState *pWrite = TNULL, *pTest = TNULL;
	ASSERT_EQ(m_pDevice->CreateDepthStencilState(&oWrite, &pWrite), S_OK);
	ASSERT_EQ(m_pDevice->CreateDepthStencilState(&oTest, &pTest), S_OK);
	Own(pWrite);
	Own(pTest);
	// A write mask of 0 for the colour channels lets the mask quad touch the stencil only;
	// otherwise it would paint the left half black.
	D3D11_BLEND_DESC oNoColour = {};
	oNoColour.RenderTarget[0] = { 0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, 0 };
	ID3D11BlendState* pNoColour = TNULL;
	ASSERT_EQ(m_pDevice->CreateBlendState(&oNoColour, &pNoColour), S_OK);
	Own(pNoColour);
	m_pContext->OMSetDepthStencilState(pWrite, 1);
	m_pContext->OMSetBlendState(pNoColour, TNULL, 0xFFFFFFFFu);
	Draw({ { -1, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { 0, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 0, 0, 0, 255, 0, 0 },
	       { 0, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { 0, -1, 0.5f, 0, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 0, 0, 0, 255, 0, 0 } });
	// A null blend state restores the default, which writes colour again; without this the green
	// quad would not show.
	m_pContext->OMSetBlendState(TNULL, TNULL, 0xFFFFFFFFu);
	m_pContext->OMSetDepthStencilState(pTest, 1);
	Draw(FullScreen(GREEN));
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 3, 8), GREEN);
	// The right half never got stencil 1, so it keeps the red of the depth check.
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 12, 8), RESOURCE_RED);
}

TEST_F(D3D11Resources, StencilViewReadsTheStencilInGreen)
{
	// The left half of a typeless depth-stencil texture gets stencil 0xA5 (depth 0.25
	// everywhere), then every channel of its X24_TYPELESS_G8_UINT view is written out.
	D3D11_TEXTURE2D_DESC oDesc = { RESOURCE_SIZE, RESOURCE_SIZE, 1, 1, DXGI_FORMAT_R24G8_TYPELESS, { 1, 0 }, D3D11_USAGE_DEFAULT,
		                           D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	// The typeless format lets one texture carry two views: a depth-stencil view to write through
	// and a shader view to read the stencil. Each view must therefore name its own format.
	ID3D11Texture2D* pDepth = TNULL;
	ASSERT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pDepth), S_OK);
	Own(pDepth);
	D3D11_DEPTH_STENCIL_VIEW_DESC oDepthDesc = {};
	oDepthDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
	oDepthDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
	ID3D11DepthStencilView* pDepthView = TNULL;
	ASSERT_EQ(m_pDevice->CreateDepthStencilView(pDepth, &oDepthDesc, &pDepthView), S_OK);
	Own(pDepthView);
	D3D11_SHADER_RESOURCE_VIEW_DESC oViewDesc = {};
	oViewDesc.Format = DXGI_FORMAT_X24_TYPELESS_G8_UINT;
	oViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
	oViewDesc.Texture2D.MipLevels = 1;
	ID3D11ShaderResourceView* pStencilView = TNULL;
	ASSERT_EQ(m_pDevice->CreateShaderResourceView(pDepth, &oViewDesc, &pStencilView), S_OK);
	Own(pStencilView);

	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	ID3D11RenderTargetView* pTargetView = TNULL;
	// MakeTarget returns the texture, so its view is fetched from the context in order to bind it
	// again beside this test's own depth view.
	m_pContext->OMGetRenderTargets(1, &pTargetView, TNULL);
	ASSERT_NE(pTargetView, nullptr);
	Own(pTargetView);
	m_pContext->OMSetRenderTargets(1, &pTargetView, pDepthView);
	// Stencil 0 is the value the right half must still have at the end.
	m_pContext->ClearDepthStencilView(pDepthView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.25f, 0);
	UseShaders("PSColour");
	D3D11_DEPTH_STENCIL_DESC oWrite = { 0, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_ALWAYS, 1, 0xFF, 0xFF,
		                                { D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_REPLACE, D3D11_COMPARISON_ALWAYS },
		                                { D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_REPLACE, D3D11_COMPARISON_ALWAYS } };
	ID3D11DepthStencilState* pWrite = TNULL;
	ASSERT_EQ(m_pDevice->CreateDepthStencilState(&oWrite, &pWrite), S_OK);
	Own(pWrite);
	// The reference is the value that the REPLACE operation stores wherever the quad is drawn.
	m_pContext->OMSetDepthStencilState(pWrite, 0xA5);
	Draw({ { -1, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { 0, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 0, 0, 0, 255, 0, 0 },
	       { 0, 1, 0.5f, 0, 0, 0, 255, 0, 0 }, { 0, -1, 0.5f, 0, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 0, 0, 0, 255, 0, 0 } });
	m_pContext->OMSetDepthStencilState(TNULL, 0);
	// The depth view has to be unbound before its texture is read: Direct3D 11 does not allow a
	// resource to be bound for output and as shader input at once, and would put null in the
	// shader slot.
	m_pContext->OMSetRenderTargets(1, &pTargetView, TNULL);

	// Integer textures can't be filtered, so the shader loads the texel at the pixel's own
	// position. Dividing by 255 makes the 8-bit target store the integer itself: 0xA5 is 165, and
	// 165 / 255 is written back as byte 165.
	const char* szReader = R"(
Texture2D<uint4> tStencil : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return float4(tStencil.Load(int3(int2(pos.xy), 0))) / 255.0; }
)";
	ID3DBlob* pCode = Compile(szReader, "main", "ps_4_0");
	ASSERT_NE(pCode, nullptr);
	ID3D11PixelShader* pReader = TNULL;
	ASSERT_EQ(m_pDevice->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), TNULL, &pReader), S_OK);
	// The shader object doesn't need the byte code once it has been created.
	pCode->Release();
	Own(pReader);
	// Replaces only the pixel stage; the vertex shader set by UseShaders stays in use.
	m_pContext->PSSetShader(pReader, TNULL, 0);
	m_pContext->PSSetShaderResources(0, 1, &pStencilView);
	Draw(FullScreen());
	const std::vector<TUINT8> oPixels = ReadBack(pTarget);
	// (0, stencil, 0, 1) as bytes.
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 3, 8), 0x0100A500u);
	// The missing alpha channel of an integer view reads as integer 1, which ends up as byte 0x01,
	// not 0xFF.
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 12, 8), 0x01000000u);
}

TEST_F(D3D11Resources, AdditiveBlendAddsToTheTarget)
{
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	UseShaders("PSColour");
	D3D11_BLEND_DESC oDesc = {};
	// Colour is source plus target, but alpha takes the source alone, so it stays 255 after both
	// draws.
	oDesc.RenderTarget[0] = { 1, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD,
		                      D3D11_COLOR_WRITE_ENABLE_ALL };
	ID3D11BlendState* pState = TNULL;
	ASSERT_EQ(m_pDevice->CreateBlendState(&oDesc, &pState), S_OK);
	Own(pState);
	D3D11_BLEND_DESC oRead;
	pState->GetDesc(&oRead);
	// Compares the raw bytes, so the entries for targets 1 to 7, left zero above, must come back
	// unchanged too.
	EXPECT_EQ(std::memcmp(&oRead, &oDesc, sizeof(oDesc)), 0);
	m_pContext->OMSetBlendState(pState, TNULL, 0xFFFFFFFFu);
	Draw(FullScreen(RESOURCE_RED));
	Draw(FullScreen(RESOURCE_BLUE));
	EXPECT_EQ(Pixel(ReadBack(pTarget), RESOURCE_SIZE, 8, 8), 0xFFFF00FFu);
}

TEST_F(D3D11Resources, NewBlendFactorReachesTheNextDraw)
{
	// The same state object bound twice with only the factor changed and nothing between the
	// two draws: each half is scaled, channel by channel, by the factor bound for its draw.
	ID3D11Texture2D* pTarget = MakeTarget(RESOURCE_SIZE);
	UseShaders("PSColour");
	D3D11_BLEND_DESC oDesc = {};
	// Source times factor plus nothing from the target: a white quad leaves the factor itself as
	// the pixel.
	oDesc.RenderTarget[0] = { 1, D3D11_BLEND_BLEND_FACTOR, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_BLEND_FACTOR,
		                      D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL };
	ID3D11BlendState* pState = TNULL;
	ASSERT_EQ(m_pDevice->CreateBlendState(&oDesc, &pState), S_OK);
	Own(pState);
	const FLOAT afLeft[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
	const FLOAT afRight[4] = { 0.75f, 1.0f, 0.0f, 0.25f };
	std::vector<GpuVertex> oLeft = FullScreen(0xFFFFFFFFu);
	std::vector<GpuVertex> oRight = oLeft;
	// Squeezes the full-screen quad into halves: x of -1 and 1 becomes -1 and 0 on the left, 0 and
	// 1 on the right.
	for (size_t i = 0; i < oLeft.size(); ++i)
	{
		oLeft[i].x = oLeft[i].x > 0.0f ? 0.0f : -1.0f;
		oRight[i].x = oRight[i].x > 0.0f ? 1.0f : 0.0f;
	}
	m_pContext->OMSetBlendState(pState, afLeft, 0xFFFFFFFFu);
	Draw(oLeft);
	// If the bind were skipped because the state object is the same, the right half would come out
	// with the left factor.
	m_pContext->OMSetBlendState(pState, afRight, 0xFFFFFFFFu);
	Draw(oRight);
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	for (TUINT32 uiChannel = 0; uiChannel < 4; ++uiChannel)
	{
		// Byte offset of a channel in row 8, column 3, at 4 bytes a pixel. The first factor, 0.25,
		// gives 63.75, so a difference of 1 is allowed for rounding.
		EXPECT_NEAR(oPixels[(8 * RESOURCE_SIZE + 3) * 4 + uiChannel], afLeft[uiChannel] * 255.0f, 1.0f) << "channel " << uiChannel;
		EXPECT_NEAR(oPixels[(8 * RESOURCE_SIZE + 12) * 4 + uiChannel], afRight[uiChannel] * 255.0f, 1.0f) << "channel " << uiChannel;
	}
}

TEST_F(D3D11Resources, MultisampleTargetResolves)
{
	UINT uiLevels = 0;
	ASSERT_EQ(m_pDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, 4, &uiLevels), S_OK);
	ASSERT_EQ(uiLevels, 1u);
	ID3D11Texture2D* pMultisample = MakeTarget(RESOURCE_SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, TFALSE, 4);
	UseShaders("PSColour");
	// The diagonal from top left to bottom right: pixels on it are partly covered.
	Draw({ { -1, 1, 0.5f, 255, 255, 255, 255, 0, 0 }, { 1, 1, 0.5f, 255, 255, 255, 255, 0, 0 }, { 1, -1, 0.5f, 255, 255, 255, 255, 0, 0 } });
	// The destination of a resolve has one sample per pixel and the same format and size as the
	// source.
	D3D11_TEXTURE2D_DESC oDesc = { RESOURCE_SIZE, RESOURCE_SIZE, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	ID3D11Texture2D* pResolved = TNULL;
	ASSERT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pResolved), S_OK);
	Own(pResolved);
	m_pContext->ResolveSubresource(pResolved, 0, pMultisample, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
	std::vector<TUINT8> oPixels = ReadBack(pResolved);
	// Column 12, row 2 lies wholly inside the triangle and column 2, row 12 wholly outside, so
	// their samples agree.
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 12, 2), 0xFFFFFFFFu);
	EXPECT_EQ(Pixel(oPixels, RESOURCE_SIZE, 2, 12), 0u);
	// The diagonal cuts through pixel (5, 5): some of its four samples are white and some empty,
	// and their average lies strictly between 0 and 255.
	TUINT32 uiEdge = Pixel(oPixels, RESOURCE_SIZE, 5, 5) & 0xFF;
	EXPECT_GT(uiEdge, 0u);
	EXPECT_LT(uiEdge, 255u);
}

TEST_F(D3D11Resources, CompileErrorGivesTheCompilerMessage)
{
	std::string oErrors;
	// A failed compile gives a null blob, and the message must name the unknown identifier.
	ID3DBlob* pCode = Compile("float4 main() : SV_Target { return undeclared; }", "main", "ps_4_0_level_9_3", &oErrors);
	EXPECT_EQ(pCode, nullptr);
	EXPECT_NE(oErrors.find("undeclared"), std::string::npos) << oErrors;
	// Byte code of the wrong stage is refused.
	ID3DBlob* pPixel = Compile(EngineStyleShaders(), "PSColour", "ps_4_0");
	ASSERT_NE(pPixel, nullptr);
	ID3D11VertexShader* pShader = TNULL;
	EXPECT_EQ(m_pDevice->CreateVertexShader(pPixel->GetBufferPointer(), pPixel->GetBufferSize(), TNULL, &pShader), E_INVALIDARG);
	pPixel->Release();
}

TEST_F(D3D11Resources, EventQuerySignalsAfterFlush)
{
	D3D11_QUERY_DESC oDesc = { D3D11_QUERY_EVENT, 0 };
	ID3D11Query* pQuery = TNULL;
	ASSERT_EQ(m_pDevice->CreateQuery(&oDesc, &pQuery), S_OK);
	Own(pQuery);
	BOOL bDone = 0;
	// The query has not been ended yet, so there is no result to ask for and the call itself is
	// invalid, which differs from S_FALSE for not ready.
	EXPECT_EQ(m_pContext->GetData(pQuery, &bDone, sizeof(bDone), 0), DXGI_ERROR_INVALID_CALL);
	// An event query has no Begin; End marks the point in the command stream that it waits for.
	m_pContext->End(pQuery);
	HRESULT hResult = S_FALSE;
	// With flags of 0, GetData may flush the queued commands, so polling can make progress. The
	// limit turns a query that never signals into a failure instead of a hang.
	for (TINT i = 0; i < 1000 && hResult == S_FALSE; ++i)
		hResult = m_pContext->GetData(pQuery, &bDone, sizeof(bDone), 0);
	EXPECT_EQ(hResult, S_OK);
	EXPECT_EQ(bDone, 1);
}

TEST_F(D3D11Resources, DDSFilesLoadWithTheirMipChain)
{
	// Legacy header, 32-bit RGBA masks, 2 x 2 with 2 levels.
	std::vector<TUINT8> oFile(4 + 124, 0);
	// Writes a 32-bit value at an offset from the start of the file, so header fields lie 4 bytes
	// further on than their place in the header.
	auto Put = [&](size_t a_uiOffset, TUINT32 a_uiValue) { std::memcpy(&oFile[a_uiOffset], &a_uiValue, 4); };
	Put(0, 0x20534444u);
	Put(4, 124);
	Put(8, 0x1007u | 0x20000u);
	Put(12, 2);
	Put(16, 2);
	Put(28, 2);
	// The pixel format block starts here: its size, flags for RGB with alpha, 32 bits a texel,
	// then the four channel masks. Red in the lowest byte is what makes the loader choose
	// R8G8B8A8.
	Put(76, 32);
	Put(80, 0x41);
	Put(88, 32);
	Put(92, 0xFFu);
	Put(96, 0xFF00u);
	Put(100, 0xFF0000u);
	Put(104, 0xFF000000u);
	// Four red texels for level 0 and one green for level 1: 20 bytes after the 128 of magic and
	// header.
	for (TUINT32 uiTexel : { RESOURCE_RED, RESOURCE_RED, RESOURCE_RED, RESOURCE_RED, GREEN })
		oFile.insert(oFile.end(), reinterpret_cast<TUINT8*>(&uiTexel), reinterpret_cast<TUINT8*>(&uiTexel) + 4);

	ID3D11Resource* pTexture = TNULL;
	ID3D11ShaderResourceView* pView = TNULL;
	ASSERT_EQ(CreateDDSTextureFromMemory(m_pDevice, oFile.data(), oFile.size(), &pTexture, &pView), S_OK);
	Own(pTexture);
	Own(pView);
	D3D11_TEXTURE2D_DESC oDesc;
	static_cast<ID3D11Texture2D*>(pTexture)->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.MipLevels, 2u);
	EXPECT_EQ(oDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
	// The small texture is magnified, so level 0 is sampled; green would mean that the levels were
	// mixed up.
	EXPECT_EQ(DrawTextureCentre(pView), RESOURCE_RED);

	// Truncated data and cube maps.
	ID3D11ShaderResourceView* pNone = TNULL;
	// One byte short cuts into the last level, so the size check must cover the whole chain and
	// not just level 0.
	EXPECT_EQ(CreateDDSTextureFromMemory(m_pDevice, oFile.data(), oFile.size() - 1, TNULL, &pNone), E_INVALIDARG);
	EXPECT_EQ(pNone, nullptr);
	// Sets the cube map bit in the second caps field. The data is passed at full length again, so
	// the refusal can't come from truncation.
	Put(4 + 108, 0x200);
	EXPECT_EQ(CreateDDSTextureFromMemory(m_pDevice, oFile.data(), oFile.size(), TNULL, &pNone), E_NOTIMPL);
}

TEST_F(D3D11Resources, ImageFilesLoadAsRGBA)
{
	// Four blue pixels without alpha; the loader has to add an alpha of 255 to match the expected
	// colour.
	const TUINT8 aucPixels[2 * 2 * 3] = { 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255 };
	std::vector<TUINT8> oPng;
	// Appends rather than assigns, so the file comes out whole even if the writer delivers it in
	// several pieces.
	auto fnAppend = [](void* a_pContext, void* a_pData, int a_iSize) {
		auto* pOut = static_cast<std::vector<TUINT8>*>(a_pContext);
		pOut->insert(pOut->end(), static_cast<TUINT8*>(a_pData), static_cast<TUINT8*>(a_pData) + a_iSize);
	};
	ASSERT_NE(stbi_write_png_to_func(fnAppend, &oPng, 2, 2, 3, aucPixels, 6), 0);
	ID3D11ShaderResourceView* pView = TNULL;
	EXPECT_EQ(CreateWICTextureFromMemory(m_pDevice, oPng.data(), oPng.size(), TNULL, &pView), S_OK);
	Own(pView);
	EXPECT_EQ(DrawTextureCentre(pView), RESOURCE_BLUE);
	// Three arbitrary bytes and thirteen zeros match no image format, so decoding has to fail.
	const TUINT8 aucGarbage[16] = { 1, 2, 3 };
	ID3D11ShaderResourceView* pNone = TNULL;
	EXPECT_EQ(CreateWICTextureFromMemory(m_pDevice, aucGarbage, sizeof(aucGarbage), TNULL, &pNone), E_FAIL);
}

} // namespace VarenTest
