/*
 * Checks the renderer's cached depth, stencil, blend, rasterizer and sampler states at two levels.
 * Some tests read the packed keys that the setters edit; others draw quads and compare pixels,
 * which proves that the pending keys reach the device at the next draw. Counters on the test
 * device show that equal keys share one state object. Pending state persists between draws, so
 * tests that walk a table set or reset what each row depends on.
 */
#include <climits>
#include <functional>

#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

using namespace D3D11;
using Varen::TRenderDX11;

namespace VarenTest {
namespace {

// Half alpha makes source alpha visible in blend results: 0.5 is stored as 128.
const Colour RED_HALF = {1.0f, 0.0f, 0.0f, 0.5f};
const Colour RED = {1.0f, 0.0f, 0.0f, 1.0f};
const Colour GREEN = {0.0f, 1.0f, 0.0f, 1.0f};
const Colour BLUE = {0.0f, 0.0f, 1.0f, 1.0f};
const Colour BLACK = {0.0f, 0.0f, 0.0f, 0.0f};

class TRenderDX11States : public RenderFixture
{
};

// Byte 0 is the least significant byte of the key.
TUINT32 GetByte(TUINT64 a_uiKey, int a_iByte) { return TUINT32(a_uiKey >> (a_iByte * 8)) & 0xFF; }

TEST_F(TRenderDX11States, CreateStatesSetsTheDefaultKeys)
{
	// Read from the lowest byte: 0x0B is depth test on (1), write on (2) and LESS (2 << 2); then
	// come two full stencil masks; then, for each face, 0x11 for KEEP twice and 0x81 for ALWAYS
	// with KEEP. The top byte is unused.
	EXPECT_EQ(m_pRender->GetPendingDepthStencilKey(), 0x0081118111FFFF0Bull);
	EXPECT_EQ(m_pRender->GetRasterizerState().m_uiFlags, 0x2F);
	EXPECT_EQ(m_pRender->GetRasterizerState().m_iDepthBias, 0);
	EXPECT_EQ(m_pRender->GetRasterizerState().m_fSlopeScaledDepthBias, 0.0f);
	// The low half is 0x044F: write mask 0xF, blending off, source ONE (2 << 5), destination ZERO
	// (1 << 10). The high half, 0x0889, holds ADD for colour and alpha, then ONE and ZERO for
	// alpha.
	EXPECT_EQ(m_pRender->GetPendingBlendKey(), 0x0889044Fu);
	EXPECT_FLOAT_EQ(m_pRender->GetAlphaUpdate(), 1.0f);
}

TEST_F(TRenderDX11States, SettersEditOnlyTheirFields)
{
	// Alpha from the blend factor survives a blend mode; -1 makes alpha follow colour again.
	m_pRender->SetAlphaUpdate(0.5f);
	m_pRender->SetBlendMode(true, D3D11_BLEND_OP_SUBTRACT, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	TUINT32 uiKey = m_pRender->GetPendingBlendKey();
	EXPECT_EQ(uiKey & 0xFFFF, 0x0F | 0x10 | (5 << 5) | (6 << 10));
	// With a constant set, alpha uses its own equation: ADD, source BLEND_FACTOR (14), destination
	// ZERO (1). Only the colour operation, SUBTRACT (2), comes from SetBlendMode.
	EXPECT_EQ(uiKey >> 16, 2u | (1u << 3) | (14u << 6) | (1u << 11));
	EXPECT_FLOAT_EQ(m_pRender->GetAlphaUpdate(), 0.5f);
	m_pRender->SetAlphaUpdate(-1.0f);
	// Alpha now repeats the colour equation: SUBTRACT in both operation fields, then factors 5 and
	// 6. The mode set earlier is taken up without calling SetBlendMode again.
	EXPECT_EQ(m_pRender->GetPendingBlendKey() >> 16, 2u | (2u << 3) | (5u << 6) | (6u << 11));

	m_pRender->SetColourWrite(false);
	// The mask has one bit each for red, green, blue and alpha, so 0x8 is alpha alone and 0x7
	// below is colour alone.
	EXPECT_EQ(m_pRender->GetPendingBlendKey() & 0xF, 0x8u);
	m_pRender->SetAlphaWrite(false);
	m_pRender->SetColourWrite(true);
	EXPECT_EQ(m_pRender->GetPendingBlendKey() & 0xF, 0x7u);

	// Depth mode keeps the stencil bit; the back face keeps its comparison.
	m_pRender->SetStencil(true, D3D11_COMPARISON_EQUAL, 3, 0x0F, D3D11_STENCIL_OP_ZERO, D3D11_STENCIL_OP_INCR,
	                      D3D11_STENCIL_OP_REPLACE);
	m_pRender->SetStencil(true, D3D11_COMPARISON_GREATER, 3, 0x0F, D3D11_STENCIL_OP_ZERO, D3D11_STENCIL_OP_INCR,
	                      D3D11_STENCIL_OP_REPLACE);
	m_pRender->SetZMode(false, D3D11_COMPARISON_GREATER_EQUAL, true);
	const TUINT64 uiDepth = m_pRender->GetPendingDepthStencilKey();
	// Stencil on (0x40), depth write on (0x02) and GREATER_EQUAL (7); bit 0 is clear because the
	// depth test was turned off.
	EXPECT_EQ(GetByte(uiDepth, 0), 0x40u | 0x02u | (7u << 2));
	EXPECT_EQ(GetByte(uiDepth, 1), 0x0Fu);
	EXPECT_EQ(GetByte(uiDepth, 2), 0x0Fu);
	// Each of these bytes packs two values: 0x72 is INCR (7) over ZERO (2), and 0x53 is GREATER
	// (5) over REPLACE (3). The back face gets the same operations, but its 0x83 still holds
	// ALWAYS (8) from the defaults after two calls with other comparisons.
	EXPECT_EQ(GetByte(uiDepth, 3), 0x72u);
	EXPECT_EQ(GetByte(uiDepth, 4), 0x53u);
	EXPECT_EQ(GetByte(uiDepth, 5), 0x72u);
	EXPECT_EQ(GetByte(uiDepth, 6), 0x83u);
	EXPECT_EQ(GetByte(uiDepth, 7), 0u);

	m_pRender->SetDepthBias(1.0f, 0.0f);
	EXPECT_EQ(m_pRender->GetRasterizerState().m_iDepthBias, 0);
	m_pRender->SetDepthBias(1.0f, 0.5f);
	// The bias is stored in steps of a 24-bit depth buffer: 0.5 * 16777216 = 8388608.
	EXPECT_EQ(m_pRender->GetRasterizerState().m_iDepthBias, 8388608);
}

// Only the sign of Compare matters. Comparing by subtraction would get these pairs wrong: INT_MIN
// - INT_MAX wraps to 1, and the key with its top bit set would look negative. Rasterizer states
// order on flags first, then depth bias, then slope bias, as the row with 0x80 against 0x01 shows.
TEST(TRenderDX11Comparators, OrderKeysFarApartWithoutOverflow)
{
	TRenderDX11::DepthStateComparator oDepth;
	EXPECT_GT(oDepth.Compare(0x8000000000000000ull, 1), 0);
	EXPECT_LT(oDepth.Compare(0x00000000FFFFFFFFull, 0x0000000100000000ull), 0);
	EXPECT_EQ(oDepth.Compare(42, 42), 0);
	TRenderDX11::BlendStateComparator oBlend;
	EXPECT_GT(oBlend.Compare(0x80000000u, 1u), 0);
	TRenderDX11::RasterizerStateComparator oRaster;
	EXPECT_LT(oRaster.Compare({0x2F, INT_MIN, 0.0f}, {0x2F, INT_MAX, 0.0f}), 0);
	EXPECT_GT(oRaster.Compare({0x2F, 0, 0.5f}, {0x2F, 0, -0.5f}), 0);
	EXPECT_GT(oRaster.Compare({0x80, INT_MIN, 0.0f}, {0x01, INT_MAX, 9.0f}), 0);
	EXPECT_EQ(oRaster.Compare({0x2F, 7, 1.5f}, {0x2F, 7, 1.5f}), 0);
}

struct BlendCase
{
	const char* m_szName;
	std::function<void(TRenderDX11*)> m_fnSetup;
	// Packed texel expected after drawing half-transparent red over opaque blue.
	TUINT32 m_uiExpected;
};

TEST_F(TRenderDX11States, BlendModesAndWriteMasksReachThePixels)
{
	const auto Opaque = [](TRenderDX11* p) { p->SetBlendMode(false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO); };
	const auto Alpha = [](TRenderDX11* p) {
		p->SetBlendMode(true, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	};
	// Worked values: alpha blending gives red 0.5 (128), blue 0.5 (128) and alpha 0.5 * 0.5 + 1 *
	// 0.5 = 0.75 (191). The additive alpha, 0.5 + 1, clamps to 255. A constant of 0.25 gives alpha
	// 0.5 * 0.25 = 0.125, stored as 32. With a write turned off, the channel keeps its value from
	// the blue clear.
	const BlendCase aCases[] = {
		{"opaque", Opaque, RGBA(255, 0, 0, 128)},
		{"alpha", Alpha, RGBA(128, 0, 128, 191)},
		{"additive", [](TRenderDX11* p) { p->SetBlendMode(true, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE); },
		 RGBA(255, 0, 255, 255)},
		{"colour write off", [&](TRenderDX11* p) { Opaque(p); p->SetColourWrite(false); }, RGBA(0, 0, 255, 128)},
		{"alpha write off", [&](TRenderDX11* p) { Opaque(p); p->SetAlphaWrite(false); }, RGBA(255, 0, 0, 255)},
		// The written alpha is the source alpha (0.5) scaled by the constant.
		{"alpha constant, blending off", [&](TRenderDX11* p) { Opaque(p); p->SetAlphaUpdate(0.25f); },
		 RGBA(255, 0, 0, 32)},
		{"alpha constant kept by a blend mode", [&](TRenderDX11* p) { p->SetAlphaUpdate(0.25f); Alpha(p); },
		 RGBA(128, 0, 128, 32)},
		{"alpha follows colour again",
		 [&](TRenderDX11* p) { p->SetAlphaUpdate(0.25f); Alpha(p); p->SetAlphaUpdate(-1.0f); },
		 RGBA(128, 0, 128, 191)},
	};
	for (const BlendCase& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Without this, a write mask or alpha constant from the previous row would leak into the
		// next one.
		ResetStates();
		rCase.m_fnSetup(m_pRender);
		Clear(BLUE);
		DrawFullScreen(0.5f, RED_HALF);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_uiExpected));
	}
}

TEST_F(TRenderDX11States, BlendFactorChangeAloneRebindsTheState)
{
	// Two draws in a row on separate halves (the default depth test would reject the second
	// draw over the first at the same depth), the factor alone changed between them.
	m_pRender->SetBlendMode(false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
	m_pRender->SetAlphaUpdate(0.25f);
	Clear(BLUE);
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, RED);
	// Taken after the first draw, so that draw's state is already counted. The factor is given
	// when a state is bound and is not part of the state, so the second draw must rebind without
	// creating anything.
	const int iCreated = m_pDevice->m_iBlendStates;
	m_pRender->SetAlphaUpdate(0.75f);
	DrawQuad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, RED);
	// The source alpha is 1, so the stored alpha is the factor itself: 0.25 gives 64 and 0.75
	// gives 191.
	EXPECT_TRUE(PixelNear(ReadPixel(3, 3), RGBA(255, 0, 0, 64)));
	EXPECT_TRUE(PixelNear(ReadPixel(12, 3), RGBA(255, 0, 0, 191)));
	EXPECT_EQ(m_pDevice->m_iBlendStates, iCreated);
}

TEST_F(TRenderDX11States, EachKeyValueCreatesItsStateOnce)
{
	Clear(BLUE);
	DrawFullScreen(0.5f, RED);
	// Fails the LESS test against its own depth, which does not matter: this test looks only at
	// the counters, and the states are bound either way.
	DrawFullScreen(0.5f, RED);
	EXPECT_EQ(m_pDevice->m_iBlendStates, 1);
	EXPECT_EQ(m_pDevice->m_iDepthStencilStates, 1);
	EXPECT_EQ(m_pDevice->m_iRasterizerStates, 1);

	// Alternates between two sets of states. Without reuse the six draws would raise each counter
	// to 7; the expected total is 2, because the second set equals the defaults already created.
	for (int i = 0; i < 3; i++)
	{
		m_pRender->SetZMode(true, D3D11_COMPARISON_ALWAYS, false);
		m_pRender->GetRasterizerState().m_uiFlags = 0x27;
		m_pRender->SetBlendMode(true, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
		DrawFullScreen(0.5f, RED);
		m_pRender->SetZMode(true, D3D11_COMPARISON_LESS, true);
		m_pRender->GetRasterizerState().m_uiFlags = 0x2F;
		m_pRender->SetBlendMode(false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
		DrawFullScreen(0.5f, RED);
	}
	EXPECT_EQ(m_pDevice->m_iBlendStates, 2);
	EXPECT_EQ(m_pDevice->m_iDepthStencilStates, 2);
	EXPECT_EQ(m_pDevice->m_iRasterizerStates, 2);
}

// One row: a red quad at depth 0.5 that may or may not write depth, then a green quad with the
// given test and depth.
struct DepthCase
{
	bool m_bFirstWrites;
	bool m_bTest;
	D3D11_COMPARISON_FUNC m_eComparison;
	float m_fZ;
	bool m_bSecondDrawn;
};

TEST_F(TRenderDX11States, DepthTestAndWrite)
{
	// Equal depth fails LESS but passes LESS_EQUAL. With the test off, 0.9 is drawn behind 0.5. In
	// the last row the red quad wrote no depth, so 0.7 is compared with the cleared value and
	// passes.
	const DepthCase aCases[] = {
		{true, true, D3D11_COMPARISON_LESS, 0.7f, false},
		{true, true, D3D11_COMPARISON_LESS, 0.3f, true},
		{true, true, D3D11_COMPARISON_LESS, 0.5f, false},
		{true, true, D3D11_COMPARISON_LESS_EQUAL, 0.5f, true},
		{true, true, D3D11_COMPARISON_GREATER, 0.7f, true},
		{true, false, D3D11_COMPARISON_LESS, 0.9f, true},
		{false, true, D3D11_COMPARISON_LESS, 0.7f, true},
	};
	for (const DepthCase& rCase : aCases)
	{
		SCOPED_TRACE(testing::Message() << "func " << rCase.m_eComparison << " z " << rCase.m_fZ);
		Clear(BLUE);
		m_pRender->SetZMode(true, D3D11_COMPARISON_LESS, rCase.m_bFirstWrites);
		DrawFullScreen(0.5f, RED);
		m_pRender->SetZMode(rCase.m_bTest, rCase.m_eComparison, true);
		DrawFullScreen(rCase.m_fZ, GREEN);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_bSecondDrawn ? RGBA(0, 255, 0, 255) : RGBA(255, 0, 0, 255)));
	}
	// ClearDepthStencil resets depth to 1 only.
	m_pRender->SetZMode(true, D3D11_COMPARISON_LESS, true);
	m_pRender->ClearDepthStencil();
	// The last row left depth 0.7, so 0.99 passes LESS only if depth was really reset. The colour
	// is not cleared, hence the red quad over the green pixel.
	DrawFullScreen(0.99f, RED);
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(255, 0, 0, 255)));
}

TEST_F(TRenderDX11States, StencilMarksAndTestsFaces)
{
	Clear(BLUE);
	// Marks the left half: every pixel drawn there replaces its stencil value with the reference,
	// 1.
	m_pRender->SetStencil(true, D3D11_COMPARISON_ALWAYS, 1, 0xFF, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
	                      D3D11_STENCIL_OP_REPLACE);
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, RED);
	// The left half already holds depth 0.5, so the green quad at 0.5 would fail LESS there; with
	// the depth test off, the stencil alone decides.
	m_pRender->SetZMode(false, D3D11_COMPARISON_LESS, false);
	m_pRender->SetStencil(true, D3D11_COMPARISON_EQUAL, 1, 0xFF, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
	                      D3D11_STENCIL_OP_KEEP);
	DrawFullScreen(0.5f, GREEN);
	EXPECT_TRUE(PixelNear(ReadPixel(2, 8), RGBA(0, 255, 0, 255)));
	EXPECT_TRUE(PixelNear(ReadPixel(13, 8), RGBA(0, 0, 255, 255)));

	// The front face takes the new comparison; the back face keeps "always".
	Clear(BLUE);
	// Turns culling off so that the counter-clockwise quad on the right is rasterized as a back
	// face. The depth test is still off from above.
	m_pRender->GetRasterizerState().m_uiFlags = 0x27;
	m_pRender->SetStencil(true, D3D11_COMPARISON_NEVER, 0, 0xFF, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
	                      D3D11_STENCIL_OP_KEEP);
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, RED);
	DrawQuad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f, RED, true);
	EXPECT_TRUE(PixelNear(ReadPixel(2, 8), RGBA(0, 0, 255, 255)));
	EXPECT_TRUE(PixelNear(ReadPixel(13, 8), RGBA(255, 0, 0, 255)));
}

struct CullCase
{
	TUINT8 m_uiFlags;
	bool m_bCounterClockwise;
	bool m_bDrawn;
};

TEST_F(TRenderDX11States, CullModesAndFrontFace)
{
	// Bits 2 and 3 of the flags hold the cull mode: 0x2F culls back faces, 0x2B front faces and
	// 0x27 none. Bit 0x10, set in 0x3F, makes counter-clockwise the front, which swaps the results
	// of 0x2F.
	const CullCase aCases[] = {
		{0x2F, false, true},  {0x2F, true, false}, {0x2B, false, false}, {0x2B, true, true},
		{0x27, false, true},  {0x27, true, true},  {0x3F, true, true},   {0x3F, false, false},
	};
	for (const CullCase& rCase : aCases)
	{
		SCOPED_TRACE(testing::Message() << "flags " << int(rCase.m_uiFlags) << " ccw " << rCase.m_bCounterClockwise);
		Clear(BLUE);
		m_pRender->GetRasterizerState().m_uiFlags = rCase.m_uiFlags;
		DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, RED, rCase.m_bCounterClockwise);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_bDrawn ? RGBA(255, 0, 0, 255) : RGBA(0, 0, 255, 255)));
	}
}

TEST_F(TRenderDX11States, DepthBiasMovesDepth)
{
	const float aB[] = {0.0f, 0.5f};
	for (float fB : aB)
	{
		SCOPED_TRACE(fB);
		Clear(BLUE);
		// Zero bias first, so that the red quad stores plain 0.25 whatever the previous turn left
		// set.
		m_pRender->SetDepthBias(1.0f, 0.0f);
		m_pRender->SetZMode(true, D3D11_COMPARISON_LESS, true);
		DrawFullScreen(0.25f, RED);
		m_pRender->SetDepthBias(1.0f, fB);
		// Green passes only if its depth exceeds the stored 0.25. A bias of 0.5 gives 0.75 and it
		// is drawn; with no bias the depths are equal and red stays.
		m_pRender->SetZMode(true, D3D11_COMPARISON_GREATER, false);
		DrawFullScreen(0.25f, GREEN);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), (fB > 0.0f) ? RGBA(0, 255, 0, 255) : RGBA(255, 0, 0, 255)));
	}
}

struct SamplerCase
{
	TUINT32 m_uiSampler;
	float m_fU;
	float m_fV;
	TUINT32 m_uiExpected;
};

TEST_F(TRenderDX11States, FixedSamplersFilterAndAddress)
{
	// 4 x 4 in quadrants of 2 x 2 texels: red, green on the top; blue, white below. Filters
	// that reach a texel beyond the one sampled stay inside the quadrant.
	const TUINT32 aQuadrants[4] = {RGBA(255, 0, 0, 255), RGBA(0, 255, 0, 255), RGBA(0, 0, 255, 255),
	                               RGBA(255, 255, 255, 255)};
	TUINT32 aTexels[16];
	// Maps a texel to its quadrant by halves: i = 6 is row 1, column 2, giving 0 * 2 + 1, green; i
	// = 13 is row 3, column 1, giving 1 * 2 + 0, blue.
	for (int i = 0; i < 16; i++) aTexels[i] = aQuadrants[(i / 8) * 2 + (i % 4) / 2];
	ID3D11ShaderResourceView* pView =
	    m_pRender->CreateTexture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, aTexels, 0, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(pView, nullptr);
	UseTexturePixelShader();
	m_pContext->PSSetShaderResources(0, 1, &pView);

	// Coordinates outside 0 to 1 tell the address modes apart: u = 1.25 wraps to 0.25 and gives
	// red with sampler 2, but clamps to the right edge and gives green with sampler 4. Sampler 11
	// wraps u and clamps v, so (1.25, -0.5) reads the top left. Samplers 5 and 6 are read on a
	// seam, where linear filtering mixes red and green evenly; for 6 the seam is the wrapped edge
	// at u = 1.
	const SamplerCase aCases[] = {
		{0, 0.25f, 0.25f, RGBA(255, 0, 0, 255)},     {0, 1.5f, 0.25f, RGBA(0, 255, 0, 255)},
		{2, 1.25f, 0.25f, RGBA(255, 0, 0, 255)},     {9, 1.25f, 1.75f, RGBA(0, 0, 255, 255)},
		{11, 1.25f, -0.5f, RGBA(255, 0, 0, 255)},    {5, 0.5f, 0.25f, RGBA(128, 128, 0, 255)},
		{6, 1.0f, 0.25f, RGBA(128, 128, 0, 255)},    {4, 1.25f, 0.25f, RGBA(0, 255, 0, 255)},
		{3, 1.75f, 1.75f, RGBA(255, 255, 255, 255)}, {1, -3.0f, 0.75f, RGBA(0, 0, 255, 255)},
	};
	for (const SamplerCase& rCase : aCases)
	{
		SCOPED_TRACE(testing::Message() << "sampler " << rCase.m_uiSampler << " at " << rCase.m_fU << ", " << rCase.m_fV);
		const float afCoord[4] = {rCase.m_fU, rCase.m_fV, 0.0f, 0.0f};
		m_pRender->SetPixelShaderConstants(2, afCoord, 1);
		m_pRender->SetSamplerState(0, rCase.m_uiSampler, true);
		Clear(BLACK);
		DrawFullScreen(0.5f, RED);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_uiExpected, 3));
	}
	pView->Release();

	AssertCapture oCapture;
	// NUM_SAMPLERS is one past the last valid index, so it must raise exactly one assertion.
	m_pRender->SetSamplerState(0, TRenderDX11::NUM_SAMPLERS, true);
	EXPECT_EQ(oCapture.Count(), 1u);
}

// Covers what the pixels above cannot show. Samplers 1 and 8 share the anisotropic filter but
// differ in the maximum, 16 against 1; sampler 7 biases towards a finer level; sampler 10 clamps V
// alone.
TEST_F(TRenderDX11States, SamplerDescriptionsFollowTheTable)
{
	D3D11_SAMPLER_DESC oDesc;
	m_pRender->GetSamplerState(1)->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.Filter, D3D11_FILTER_ANISOTROPIC);
	EXPECT_EQ(oDesc.MaxAnisotropy, 16u);
	m_pRender->GetSamplerState(8)->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.Filter, D3D11_FILTER_ANISOTROPIC);
	EXPECT_EQ(oDesc.MaxAnisotropy, 1u);
	m_pRender->GetSamplerState(7)->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.Filter, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT);
	EXPECT_EQ(oDesc.MipLODBias, -1.0f);
	EXPECT_EQ(oDesc.MinLOD, 0.0f);
	EXPECT_EQ(oDesc.MaxLOD, D3D11_FLOAT32_MAX);
	m_pRender->GetSamplerState(10)->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
	EXPECT_EQ(oDesc.AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
	EXPECT_EQ(oDesc.AddressW, D3D11_TEXTURE_ADDRESS_WRAP);
}

} // namespace
} // namespace VarenTest
