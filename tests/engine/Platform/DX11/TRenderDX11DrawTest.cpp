/*
 * Draws small quads through the renderer and reads pixels back to check constants, immediate
 * buffers and the different draw calls. Other tests create buffers, textures and shaders and
 * compare their descriptions or contents with expected values. The shared fixture supplies the
 * renderer, the clear and quad helpers and the read-back, while AssertCapture collects engine
 * assertions so that refused input can be checked. Constant buffer indexes and immediate offsets
 * carry over from draw to draw, so the order of calls inside a test is part of what it expects.
 */
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace D3D11;
using Varen::TRenderDX11;

namespace VarenTest {
namespace {

// The float colours go into clears and vertices; the PIXEL constants are the same red and blue as
// packed bytes, for comparing with pixels read back.
const Colour DRAW_RED = {1.0f, 0.0f, 0.0f, 1.0f};
const Colour DRAW_BLUE = {0.0f, 0.0f, 1.0f, 1.0f};
const Colour WHITE = {1.0f, 1.0f, 1.0f, 1.0f};
const TUINT32 PIXEL_RED = RGBA(255, 0, 0, 255);
const TUINT32 PIXEL_BLUE = RGBA(0, 0, 255, 255);

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TRenderDX11Draw : public RenderFixture
{
};

TEST_F(TRenderDX11Draw, ConstantsUseTheirRegisters)
{
	// Vertex register 0 moves the quad by its x; register 3 tints it.
	const float afOffset[4] = {1.0f, 0.0f, 0.0f, 0.0f};
	// The white quad times this tint comes out green, a colour found in neither the quad nor the
	// clear.
	const float afTint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
	m_pRender->SetVertexShaderConstants(0, afOffset, 1);
	m_pRender->SetVertexShaderConstants(3, afTint, 1);
	Clear(DRAW_BLUE);
	// The quad spans x from -1 to 0, the left half. The offset of 1 moves it to 0 to 1, so pixel 3
	// keeps the clear colour and pixel 12 is covered.
	DrawQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, WHITE);
	EXPECT_TRUE(PixelNear(ReadPixel(3, 8), PIXEL_BLUE));
	EXPECT_TRUE(PixelNear(ReadPixel(12, 8), RGBA(0, 255, 0, 255)));
}

TEST_F(TRenderDX11Draw, ConstantBuffersRotateOnlyWhenChanged)
{
	const float afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	std::vector<TUINT32> vecIndexes;
	for (int i = 0; i < 17; i++)
	{
		// The values are the same in each round. Writing a constant counts as a change even when
		// nothing differs, so each draw moves on to the next buffer.
		m_pRender->SetVertexShaderConstants(3, afTint, 1);
		DrawFullScreen(0.5f, DRAW_RED);
		vecIndexes.push_back(m_pRender->GetVertexConstantBufferIndex());
	}
	// The first upload goes to buffer 1 and index 15 is followed by 0, which makes a ring of 16
	// buffers.
	const std::vector<TUINT32> vecExpected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1};
	EXPECT_EQ(vecIndexes, vecExpected);
	// Draws without a new constant reuse the current buffer, so the index stays at 1.
	DrawFullScreen(0.5f, DRAW_RED);
	DrawFullScreen(0.5f, DRAW_RED);
	EXPECT_EQ(m_pRender->GetVertexConstantBufferIndex(), 1u);
	// No pixel constant has been set so far. The two shader stages rotate separately, and the
	// write below moves only the pixel index.
	EXPECT_EQ(m_pRender->GetPixelConstantBufferIndex(), 0u);
	m_pRender->SetPixelShaderConstants(0, afTint, 1);
	DrawFullScreen(0.5f, DRAW_RED);
	EXPECT_EQ(m_pRender->GetVertexConstantBufferIndex(), 1u);
	EXPECT_EQ(m_pRender->GetPixelConstantBufferIndex(), 1u);
}

TEST_F(TRenderDX11Draw, ConstantWritesPastTheAreaAreRefused)
{
	// Eight floats fill two registers, so even the calls with a count of 2 have enough source
	// data.
	float afData[8] = {};
	// Uploads the vertex constants still pending at the start, which brings the vertex index to 1
	// while the pixel index stays at 0. The next draw then gives 2 and 1.
	DrawFullScreen(0.5f, DRAW_RED);
	AssertCapture oCapture;
	// Registers 255 and 63 are the last ones of the vertex and pixel areas, so one register fits
	// there and two do not: 255 + 2 = 257 is past 256.
	m_pRender->SetVertexShaderConstants(255, afData, 1);
	m_pRender->SetPixelShaderConstants(63, afData, 1);
	EXPECT_EQ(oCapture.Count(), 0u);
	DrawFullScreen(0.5f, DRAW_RED);
	EXPECT_EQ(m_pRender->GetVertexConstantBufferIndex(), 2u);
	EXPECT_EQ(m_pRender->GetPixelConstantBufferIndex(), 1u);

	m_pRender->SetVertexShaderConstants(255, afData, 2);
	m_pRender->SetPixelShaderConstants(63, afData, 2);
	// A negative start register has to be refused too, leaving the constants unchanged.
	m_pRender->SetVertexShaderConstants(-1, afData, 1);
	EXPECT_TRUE(oCapture.Saw("VERTEX_CONSTANT_BUFFER_SIZE && \"Buffer size exceeded\""));
	EXPECT_TRUE(oCapture.Saw("PIXEL_CONSTANT_BUFFER_SIZE && \"Buffer size exceeded\""));
	// Nothing was written, so nothing is uploaded.
	DrawFullScreen(0.5f, DRAW_RED);
	EXPECT_EQ(m_pRender->GetVertexConstantBufferIndex(), 2u);
	EXPECT_EQ(m_pRender->GetPixelConstantBufferIndex(), 1u);
}

TEST_F(TRenderDX11Draw, ImmediateBuffersRestartWhenFull)
{
	const TUINT32 uiStride = 1024;
	std::vector<TUINT8> vecVertices(1025 * 1024);
	m_pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, vecVertices.data(), 500, uiStride, 0});
	EXPECT_EQ(m_pRender->GetImmediateVertexOffset(), 500u * 1024);
	// 500 + 600 vertices of 1024 bytes do not fit together, so this draw starts again at 0 and the
	// offset ends at 600 * 1024 instead of 1100 * 1024.
	m_pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, vecVertices.data(), 600, uiStride, 0});
	EXPECT_EQ(m_pRender->GetImmediateVertexOffset(), 600u * 1024);

	{
		AssertCapture oCapture;
		// 1025 KiB is too much even for an empty buffer. The offset is first set back to 0, then
		// the size check fails and nothing is added.
		m_pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, vecVertices.data(), 1025, uiStride, 0});
		EXPECT_TRUE(oCapture.Saw("( a_rCurrentOffset + uiVertexBufferSize ) <= TRenderDX11::IMMEDIATE_VERTEX_BUFFER_SIZE"));
		EXPECT_EQ(m_pRender->GetImmediateVertexOffset(), 0u);
	}

	Vertex aQuad[NUM_QUAD_VERTICES];
	MakeQuad(aQuad, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, DRAW_RED);
	const TUINT16 aShort[6] = {0, 1, 2, 3, 4, 5};
	const TUINT32 aLong[6] = {0, 1, 2, 3, 4, 5};
	m_pRender->DrawImmediateIndexed(
	    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 6, aShort, DXGI_FORMAT_R16_UINT, aQuad, sizeof(Vertex), 6});
	// Six 16-bit indices take 12 bytes; the six 32-bit ones that follow add 24, which gives 36.
	// The vertices start at 0 after the refused draw and advance by one quad for each call.
	EXPECT_EQ(m_pRender->GetImmediateIndexOffset(), 12u);
	m_pRender->DrawImmediateIndexed(
	    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 6, aLong, DXGI_FORMAT_R32_UINT, aQuad, sizeof(Vertex), 6});
	EXPECT_EQ(m_pRender->GetImmediateIndexOffset(), 36u);
	EXPECT_EQ(m_pRender->GetImmediateVertexOffset(), 2 * sizeof(aQuad));

	AssertCapture oCapture;
	// 0x8001 indices of 2 bytes are 65538 bytes, two more than 64 KiB. They are all zero and so
	// stay within the six vertices.
	std::vector<TUINT16> vecIndices(0x8001);
	m_pRender->DrawImmediateIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 0x8001, vecIndices.data(),
	                                 DXGI_FORMAT_R16_UINT, aQuad, sizeof(Vertex), 6});
	EXPECT_TRUE(oCapture.Saw("( a_rCurrentOffset + uiIndexBufferSize ) <= TRenderDX11::IMMEDIATE_INDEX_BUFFER_SIZE"));
}

TEST_F(TRenderDX11Draw, EveryDrawPathDraws)
{
	Vertex aQuad[NUM_QUAD_VERTICES];
	MakeQuad(aQuad, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, DRAW_RED);
	const TUINT16 aIndices[6] = {0, 1, 2, 3, 4, 5};
	ID3D11Buffer* pVertices =
	    m_pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, sizeof(aQuad), aQuad, D3D11_USAGE_IMMUTABLE, 0);
	ID3D11Buffer* pIndices =
	    m_pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, sizeof(aIndices), aIndices, D3D11_USAGE_IMMUTABLE, 0);
	ASSERT_NE(pVertices, nullptr);
	ASSERT_NE(pIndices, nullptr);
	const D3D11_PRIMITIVE_TOPOLOGY eList = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
	const TUINT32 uiStride = sizeof(Vertex);

	// The entries draw the same full-screen red quad and differ in whether vertices and indices
	// come from a buffer or from memory.
	const std::function<void()> aDraws[] = {
		[&] { m_pRender->DrawNonIndexed({eList, pVertices, 6, uiStride, 0, 0}); },
		[&] { m_pRender->DrawIndexed({eList, 6, pIndices, 0, DXGI_FORMAT_R16_UINT, pVertices, uiStride, 0}); },
		[&] { m_pRender->DrawImmediate({eList, aQuad, 6, uiStride, 0}); },
		[&] { m_pRender->DrawImmediateIndexed({eList, 6, aIndices, DXGI_FORMAT_R16_UINT, aQuad, uiStride, 6}); },
		[&] {
			m_pRender->DrawIndexedImmediateIndices({eList, 6, aIndices, DXGI_FORMAT_R16_UINT, pVertices, uiStride, 0});
		},
		[&] {
			// Only supplies the vertices, so the states, constants and topology have to be set by
			// hand before the draw on the context.
			m_pRender->SetImmediateVertices({aQuad, uiStride, 6, 0});
			m_pRender->ApplyStates();
			m_pRender->FlushConstantBuffers();
			m_pContext->IASetPrimitiveTopology(eList);
			m_pContext->Draw(6, 0);
		},
	};
	for (size_t i = 0; i < sizeof(aDraws) / sizeof(aDraws[0]); i++)
	{
		SCOPED_TRACE(i);
		// Without this clear, red left by the previous entry would hide a draw that does nothing.
		Clear(DRAW_BLUE);
		aDraws[i]();
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), PIXEL_RED));
	}
	// The caller owns the buffers that CreateBuffer returns and has to release them.
	pVertices->Release();
	pIndices->Release();
}

TEST_F(TRenderDX11Draw, BuffersGetTheBindFlagsOfTheirKind)
{
	const struct
	{
		// 0 and 1 select vertex and index buffers; other values, such as 7, fall through to a
		// constant buffer.
		TUINT32 m_uiKind;
		UINT m_uiBind;
	} aCases[] = {{0, D3D11_BIND_VERTEX_BUFFER}, {1, D3D11_BIND_INDEX_BUFFER}, {2, D3D11_BIND_CONSTANT_BUFFER},
	              {7, D3D11_BIND_CONSTANT_BUFFER}};
	for (const auto& rCase : aCases)
	{
		// 64 bytes suit all the kinds, since Direct3D wants constant buffer sizes in multiples of
		// 16. Null data is allowed because the buffer is dynamic and can be filled later.
		ID3D11Buffer* pBuffer = m_pRender->CreateBuffer(rCase.m_uiKind, 64, nullptr, D3D11_USAGE_DYNAMIC,
		                                                D3D11_CPU_ACCESS_WRITE);
		ASSERT_NE(pBuffer, nullptr);
		D3D11_BUFFER_DESC oDesc;
		pBuffer->GetDesc(&oDesc);
		EXPECT_EQ(oDesc.BindFlags, rCase.m_uiBind);
		EXPECT_EQ(oDesc.ByteWidth, 64u);
		EXPECT_EQ(oDesc.MiscFlags, 0u);
		pBuffer->Release();
	}

	// Updates that would leave the buffer are refused.
	ID3D11Buffer* pBuffer = m_pRender->CreateBuffer(0, 64, nullptr, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	const TUINT8 aData[48] = {};
	AssertCapture oCapture;
	// 32 + 32 = 64 reaches exactly the end of the buffer and is accepted; 48 + 32 = 80 below is
	// past it and raises one assertion.
	m_pRender->UpdateBuffer(pBuffer, 32, aData, 32, D3D11_MAP_WRITE_DISCARD);
	EXPECT_EQ(oCapture.Count(), 0u);
	m_pRender->UpdateBuffer(pBuffer, 48, aData, 32, D3D11_MAP_WRITE_DISCARD);
	EXPECT_EQ(oCapture.Count(), 1u);
	pBuffer->Release();
}

TEST_F(TRenderDX11Draw, MipChainDataIsReadLevelByLevel)
{
	// 256 x 256 RGBA8 with every level: 262144 + 65536 + ... + 4 bytes, level i filled with 10 (i + 1).
	std::vector<TUINT8> vecData;
	// 256 halves down to 1 in nine levels. A different fill value per level means that a wrong
	// offset into the data shows up as the wrong number.
	for (TUINT32 i = 0, uiSize = 256; i < 9; i++, uiSize /= 2) vecData.insert(vecData.end(), uiSize * uiSize * 4, TUINT8(10 * (i + 1)));
	ASSERT_EQ(vecData.size(), 349524u);
	ID3D11ShaderResourceView* pView = m_pRender->CreateTexture(256, 256, DXGI_FORMAT_R8G8B8A8_UNORM, vecData.data(),
	                                                           TRenderDX11::TEXTURE_FLAG_MIPCHAIN,
	                                                           D3D11_USAGE_IMMUTABLE, 0, 1);
	ASSERT_NE(pView, nullptr);
	D3D11_SHADER_RESOURCE_VIEW_DESC oViewDesc;
	pView->GetDesc(&oViewDesc);
	EXPECT_EQ(oViewDesc.Texture2D.MipLevels, 9u);
	// Level 8 is a single texel of 10 * 9 = 90, and level 3 is 32 x 32 texels of 10 * 4 = 40.
	EXPECT_EQ(ReadLevel(pView, 8), std::vector<TUINT8>(4, 90));
	EXPECT_EQ(ReadLevel(pView, 3), std::vector<TUINT8>(32 * 32 * 4, 40));
	pView->Release();
}

TEST_F(TRenderDX11Draw, GeneratedMipsAverageTheImage)
{
	// 4 x 4: left half red, right half blue.
	TUINT32 aTexels[16];
	for (int i = 0; i < 16; i++) aTexels[i] = (i % 4 < 2) ? PIXEL_RED : PIXEL_BLUE;
	ID3D11ShaderResourceView* pView = m_pRender->CreateTexture(
	    4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, aTexels, TRenderDX11::TEXTURE_FLAG_GENERATEMIPS, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(pView, nullptr);
	ID3D11Resource* pResource = nullptr;
	pView->GetResource(&pResource);
	D3D11_TEXTURE2D_DESC oDesc;
	static_cast<ID3D11Texture2D*>(pResource)->GetDesc(&oDesc);
	// GetResource adds a reference that has to be given back; the view still keeps the texture
	// alive.
	pResource->Release();
	// 4, 2 and 1 make three levels. Direct3D can generate mips only for a texture that is also
	// bindable as a render target, hence the second bind flag.
	EXPECT_EQ(oDesc.MipLevels, 3u);
	EXPECT_EQ(oDesc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET));
	// Byte 12 is the red channel of texel 3 in the first row, which lies in the blue half.
	EXPECT_EQ(ReadLevel(pView, 0)[12], 0u);
	const std::vector<TUINT8> vecLast = ReadLevel(pView, 2);
	ASSERT_EQ(vecLast.size(), 4u);
	TUINT32 uiLast;
	memcpy(&uiLast, vecLast.data(), 4);
	// Half the texels are red and half blue, so red and blue both average 127.5, which is near
	// 128.
	EXPECT_TRUE(PixelNear(uiLast, RGBA(128, 0, 128, 255)));
	pView->Release();
}

TEST_F(TRenderDX11Draw, UpdateTextureCopiesRowByRow)
{
	ID3D11ShaderResourceView* pView = m_pRender->CreateTexture(3, 2, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr, 0,
	                                                           D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, 1);
	ASSERT_NE(pView, nullptr);
	std::vector<TUINT8> vecData(24);
	// All 24 bytes are different, so a row copied to the wrong place is noticed. A mapped texture
	// may have rows wider than the 12 bytes of three texels, which is why one single copy would
	// not do.
	for (size_t i = 0; i < vecData.size(); i++) vecData[i] = TUINT8(i + 1);
	m_pRender->UpdateTexture(pView, 24, vecData.data(), 12);
	EXPECT_EQ(ReadLevel(pView, 0), vecData);
	pView->Release();
}

// Calculating pitches is static, so no device or fixture is needed.
TEST(TRenderDX11Pitches, FollowTheFormatTable)
{
	// Expected values are for 10 x 7 texels. Plain formats multiply: 16 bytes * 10 = 160 per row,
	// * 7 = 1120. Block formats round up to 4 x 4 blocks, 3 across and 2 down: BC1 has 8 bytes * 3
	// = 24 per row and 24 * 2 = 48 in all, and BC2 has twice that.
	const struct
	{
		DXGI_FORMAT m_eFormat;
		TUINT32 m_uiRow;
		TUINT32 m_uiSlice;
	} aCases[] = {
		{DXGI_FORMAT_UNKNOWN, 0, 0},
		{DXGI_FORMAT_R32G32B32A32_FLOAT, 160, 1120},
		{DXGI_FORMAT_R16G16B16A16_FLOAT, 80, 560},
		{DXGI_FORMAT_R8G8B8A8_UNORM, 40, 280},
		{DXGI_FORMAT_R8G8B8A8_UINT, 40, 280},
		{DXGI_FORMAT_D32_FLOAT, 40, 280},
		{DXGI_FORMAT_B8G8R8A8_UNORM, 40, 280},
		{DXGI_FORMAT_B8G8R8X8_UNORM, 40, 280},
		{DXGI_FORMAT_A8_UNORM, 10, 70},
		{DXGI_FORMAT_BC1_UNORM, 24, 48},
		{DXGI_FORMAT_BC4_UNORM, 24, 48},
		{DXGI_FORMAT_BC2_UNORM, 48, 96},
		{DXGI_FORMAT_BC3_UNORM, 48, 96},
		{DXGI_FORMAT_BC5_UNORM, 48, 96},
	};
	AssertCapture oCapture;
	for (const auto& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_eFormat);
		EXPECT_EQ(TRenderDX11::GetRowPitch(rCase.m_eFormat, 10), rCase.m_uiRow);
		EXPECT_EQ(TRenderDX11::GetSlicePitch(rCase.m_eFormat, 10, 7), rCase.m_uiSlice);
	}
	// Must come before the next call, which asserts on purpose. An unknown format is in the table
	// and gives 0 quietly, while a format outside it gives 0 with an assertion.
	EXPECT_EQ(oCapture.Count(), 0u);
	EXPECT_EQ(TRenderDX11::GetRowPitch(DXGI_FORMAT_R16_FLOAT, 10), 0u);
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
}

TEST_F(TRenderDX11Draw, FailedCompilationIsReportedAndGivesNull)
{
	VarenTest::LogCapture oLog;
	AssertCapture oCapture;
	ID3DBlob* pCode = m_pRender->CompileShader("float4 main( : SV_TARGET {", "main", "ps_4_0", nullptr);
	EXPECT_EQ(pCode, nullptr);
	EXPECT_TRUE(oCapture.Saw("0"));
	// The prefix is 26 characters long, so a longer line shows that the compiler's own message was
	// added to it.
	bool bLogged = false;
	for (const std::string& rLine : oLog.Messages())
		bLogged = bLogged || (rLine.rfind("Shader Compilation failed:", 0) == 0 && rLine.size() > 26);
	EXPECT_TRUE(bLogged);
}

TEST_F(TRenderDX11Draw, MacrosReachTheCompiler)
{
	const char* szSource = "float4 main() : SV_TARGET { return COLOUR; }";
	// COLOUR is defined nowhere in the source, so compiling works only if the macros are passed
	// on. The null pair ends the list.
	const D3D_SHADER_MACRO aDefines[] = {{"COLOUR", "float4(1, 0, 0, 1)"}, {nullptr, nullptr}};
	ID3DBlob* pCode = m_pRender->CompileShader(szSource, "main", "ps_4_0_level_9_3", aDefines);
	ASSERT_NE(pCode, nullptr);
	pCode->Release();
}

TEST_F(TRenderDX11Draw, EffectsAreNotSupported)
{
	AssertCapture oCapture;
	// Starts with a known address rather than null, so that a call writing null to it would be
	// noticed too.
	void* pProgram = &oCapture;
	m_pRender->CreateEffect("technique", &pProgram);
	m_pRender->CreateEffect("technique", "name", &pProgram);
	EXPECT_EQ(pProgram, &oCapture);
	// One assertion for each of the two overloads.
	EXPECT_EQ(oCapture.Count(), 2u);
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
}

} // namespace
} // namespace VarenTest
