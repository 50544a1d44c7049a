/*
 * Pins down the coordinate and winding conventions that rendering code relies on under Direct3D
 * 11, by drawing and reading pixels back. Each test makes a 16 x 16 target, selects a shader
 * entry, draws clip-space triangles and compares pixels picked by column and row, row 0 being the
 * top. Several tests draw twice into one target, so the draw that must leave no trace has to come
 * first, or the target has to be cleared in between.
 */
#include "tests/platform/d3d11/GpuFixture.h"

namespace VarenTest {

using namespace D3D11;

namespace {

// Pixels are compared as little-endian 32-bit words of RGBA bytes, so red sits in the lowest byte
// and alpha in the highest.
constexpr TUINT32 RED = 0xFF0000FFu;
constexpr TUINT32 BLUE = 0xFFFF0000u;
constexpr TUINT32 SIZE = 16;

class D3D11Conventions : public GpuTest
{
};

} // namespace

TEST_F(D3D11Conventions, TopOfClipSpaceIsRowZeroOfTheTarget)
{
	ID3D11Texture2D* pTarget = MakeTarget(SIZE);
	UseShaders("PSColour");
	// Only the upper half: y from 0 to 1.
	Draw({ { -1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, 0, 0.5f, 255, 0, 0, 255, 0, 0 },
	       { 1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 1, 0, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, 0, 0.5f, 255, 0, 0, 255, 0, 0 } });
	// Pixel centres decide coverage: row 7 has its centre at y = 1 - 2 * 7.5 / 16 = 0.0625, inside
	// the quad, and row 8 at -0.0625, outside.
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	EXPECT_EQ(Pixel(oPixels, SIZE, 3, 0), RED);
	EXPECT_EQ(Pixel(oPixels, SIZE, 3, 7), RED);
	EXPECT_EQ(Pixel(oPixels, SIZE, 3, 8), 0u);
	EXPECT_EQ(Pixel(oPixels, SIZE, 3, 15), 0u);
}

TEST_F(D3D11Conventions, TextureRowZeroIsTheTopAtTexcoordZero)
{
	ID3D11Texture2D* pTarget = MakeTarget(SIZE);
	const TUINT32 auiTexels[4] = { RED, RED, BLUE, BLUE };
	D3D11_TEXTURE2D_DESC oDesc = { 2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	// The row pitch is 2 texels of 4 bytes, so the first two entries form texel row 0 (red) and
	// the last two row 1 (blue).
	D3D11_SUBRESOURCE_DATA oInit = { auiTexels, 8, 16 };
	ID3D11Texture2D* pTexture = TNULL;
	ASSERT_EQ(m_pDevice->CreateTexture2D(&oDesc, &oInit, &pTexture), S_OK);
	Own(pTexture);
	ID3D11ShaderResourceView* pView = TNULL;
	ASSERT_EQ(m_pDevice->CreateShaderResourceView(pTexture, TNULL, &pView), S_OK);
	Own(pView);
	D3D11_SAMPLER_DESC oSampler = { D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
		                            D3D11_TEXTURE_ADDRESS_CLAMP, 0, 1, D3D11_COMPARISON_NEVER, { 0, 0, 0, 0 }, 0, D3D11_FLOAT32_MAX };
	ID3D11SamplerState* pSampler = TNULL;
	ASSERT_EQ(m_pDevice->CreateSamplerState(&oSampler, &pSampler), S_OK);
	Own(pSampler);
	UseShaders("PSTexture");
	m_pContext->PSSetShaderResources(0, 1, &pView);
	m_pContext->PSSetSamplers(0, 1, &pSampler);
	Draw(FullScreen());
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	EXPECT_EQ(Pixel(oPixels, SIZE, 5, 0), RED);
	EXPECT_EQ(Pixel(oPixels, SIZE, 5, 15), BLUE);
}

TEST_F(D3D11Conventions, PixelPositionOfTheTopRowIsAtHalf)
{
	// A float target keeps the position as the shader wrote it; an 8-bit one would clamp 3.5 to 1.
	ID3D11Texture2D* pTarget = MakeTarget(SIZE, DXGI_FORMAT_R32G32B32A32_FLOAT);
	UseShaders("PSPosition");
	Draw(FullScreen(0xFFFFFFFFu, 0.25f));
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	float afPixel[4];
	// A pixel takes 16 bytes here, four floats, so column 3 of row 0 starts at byte 48.
	std::memcpy(afPixel, &oPixels[(0 * SIZE + 3) * 16], 16);
	EXPECT_FLOAT_EQ(afPixel[0], 3.5f);
	EXPECT_FLOAT_EQ(afPixel[1], 0.5f);
	// Clip-space depth is 0..1 and lands in the depth range unchanged.
	EXPECT_FLOAT_EQ(afPixel[2], 0.25f);
	std::memcpy(afPixel, &oPixels[(15 * SIZE + 3) * 16], 16);
	EXPECT_FLOAT_EQ(afPixel[1], 15.5f);
}

TEST_F(D3D11Conventions, DepthBelowZeroIsClipped)
{
	ID3D11Texture2D* pTarget = MakeTarget(SIZE);
	UseShaders("PSColour");
	// With -1..1 clip depth this would be drawn.
	Draw(FullScreen(RED, -0.5f));
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 8, 8), 0u);
	Draw(FullScreen(RED, 0.0f));
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 8, 8), RED);
}

TEST_F(D3D11Conventions, ClockwiseTrianglesAreFrontFaces)
{
	ID3D11Texture2D* pTarget = MakeTarget(SIZE);
	UseShaders("PSColour");
	// Top left, top right, bottom left: clockwise on screen. The default state culls back faces.
	std::vector<GpuVertex> oClockwise = { { -1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 1, 1, 0.5f, 255, 0, 0, 255, 0, 0 },
		                                  { -1, -1, 0.5f, 255, 0, 0, 255, 0, 0 } };
	// Swapping the last two vertices reverses the winding but covers the same pixels.
	std::vector<GpuVertex> oCounter = { oClockwise[0], oClockwise[2], oClockwise[1] };
	Draw(oCounter);
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 2, 2), 0u);
	Draw(oClockwise);
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 2, 2), RED);

	// The third field makes counter-clockwise triangles the front faces, so the two expectations
	// above swap.
	D3D11_RASTERIZER_DESC oDesc = { D3D11_FILL_SOLID, D3D11_CULL_BACK, 1, 0, 0, 0, 1, 0, 0, 0 };
	ID3D11RasterizerState* pState = TNULL;
	ASSERT_EQ(m_pDevice->CreateRasterizerState(&oDesc, &pState), S_OK);
	Own(pState);
	m_pContext->RSSetState(pState);
	const float afClear[4] = { 0, 0, 0, 0 };
	// The red left by the last draw must go, or the culled triangle would seem to be drawn.
	// OMGetRenderTargets adds a reference to the view, hence the Release.
	ID3D11RenderTargetView* pView = TNULL;
	m_pContext->OMGetRenderTargets(1, &pView, TNULL);
	m_pContext->ClearRenderTargetView(pView, afClear);
	pView->Release();
	Draw(oClockwise);
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 2, 2), 0u);
	Draw(oCounter);
	EXPECT_EQ(Pixel(ReadBack(pTarget), SIZE, 2, 2), RED);
}

TEST_F(D3D11Conventions, RowVectorTranslationMovesTheVertexRight)
{
	ID3D11Texture2D* pTarget = MakeTarget(SIZE);
	// Rows are the axes, row 3 the translation (x + 1): the constants hold the matrix as is.
	const float afTranslation[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1 };
	UseShaders("PSColour", afTranslation);
	// Left half of the screen, moved into the right half.
	Draw({ { -1, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 0, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 255, 0, 0, 255, 0, 0 },
	       { 0, 1, 0.5f, 255, 0, 0, 255, 0, 0 }, { 0, -1, 0.5f, 255, 0, 0, 255, 0, 0 }, { -1, -1, 0.5f, 255, 0, 0, 255, 0, 0 } });
	std::vector<TUINT8> oPixels = ReadBack(pTarget);
	// Had the translation been lost or the matrix transposed, the quad would not fill columns 8 to
	// 15 while leaving column 2 empty.
	EXPECT_EQ(Pixel(oPixels, SIZE, 2, 8), 0u);
	EXPECT_EQ(Pixel(oPixels, SIZE, 12, 8), RED);
}

} // namespace VarenTest
