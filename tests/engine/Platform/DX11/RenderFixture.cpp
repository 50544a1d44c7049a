/*
 * Gives each test case a fresh renderer on the process's shared device and reads back the pixels
 * it drew. SetUp wraps the device, creates the renderer, colour target and depth buffer, and binds
 * them with shaders that are compiled once and kept with the shared device. Quads are given in
 * clip space and drawn through the renderer, while clears go straight to the context. ReadPixel
 * passes the target through both ReadLevel functions, the free one copying a mip level into a
 * staging texture.
 */
#include "tests/engine/Platform/DX11/RenderFixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/d3d11/D3DCompiler.h"
#include "tests/platform/d3d11/DepthStencilView.h"
#include "tests/support/SharedDevice.h"

using namespace D3D11;

namespace VarenTest {

namespace {

// Positions arrive in clip space and are only shifted by c0. The colour is multiplied by c3, the
// register SetTint fills; left at zero, it would turn each quad black with zero alpha.
const char* const s_szVertexShader = R"(
cbuffer VSConstants : register(b0)
{
	float4 g_vOffset : packoffset(c0);
	float4 g_vTint : packoffset(c3);
};
struct VSIn { float3 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = float4(i.pos.xy + g_vOffset.xy, i.pos.z, 1.0);
	o.col = i.col * g_vTint;
	o.uv = i.uv;
	return o;
}
)";

const char* const s_szColourShader = R"(
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return i.col; }
)";

// Samples texture 0 at the coordinate held in pixel constant register 2.
const char* const s_szTextureShader = R"(
cbuffer PSConstants : register(b0)
{
	float4 g_vCoord : packoffset(c2);
};
Texture2D g_tTexture : register(t0);
SamplerState g_sSampler : register(s0);
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return g_tTexture.Sample(g_sSampler, g_vCoord.xy); }
)";

// Takes the pointer by reference, so the caller's own variable is nulled and a second call does
// nothing. That lets TearDown run after a SetUp that stopped halfway.
template <class T>
void SafeRelease(T*& a_rpObject)
{
	if (a_rpObject != nullptr) a_rpObject->Release();
	a_rpObject = nullptr;
}

} // namespace

// The fixture's programs and layout, made once for the shared device.
void RenderFixture::UseSharedPrograms()
{
	m_pVertexShader = static_cast<ID3D11VertexShader*>(SharedDevice::Find("RenderFixture.vs"));
	m_pColourShader = static_cast<ID3D11PixelShader*>(SharedDevice::Find("RenderFixture.colour"));
	m_pTextureShader = static_cast<ID3D11PixelShader*>(SharedDevice::Find("RenderFixture.texture"));
	m_pLayout = static_cast<ID3D11InputLayout*>(SharedDevice::Find("RenderFixture.layout"));
	// The layout is the last object created and the last one kept, so finding it means an earlier
	// case got through the whole list. If that case failed part way, the layout is missing and
	// everything is built again here.
	if (m_pLayout != nullptr) return;

	ID3DBlob* pVertexCode = m_pRender->CompileShader(s_szVertexShader, "main", "vs_4_0_level_9_3", nullptr);
	ID3DBlob* pColourCode = m_pRender->CompileShader(s_szColourShader, "main", "ps_4_0_level_9_3", nullptr);
	ID3DBlob* pTextureCode = m_pRender->CompileShader(s_szTextureShader, "main", "ps_4_0", nullptr);
	ASSERT_NE(pVertexCode, nullptr);
	ASSERT_NE(pColourCode, nullptr);
	ASSERT_NE(pTextureCode, nullptr);
	ASSERT_TRUE(SUCCEEDED(m_pRender->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(),
	                                                     &m_pVertexShader)));
	ASSERT_TRUE(SUCCEEDED(m_pRender->CreatePixelShader(pColourCode->GetBufferPointer(), pColourCode->GetBufferSize(),
	                                                    &m_pColourShader)));
	ASSERT_TRUE(SUCCEEDED(m_pRender->CreatePixelShader(pTextureCode->GetBufferPointer(),
	                                                    pTextureCode->GetBufferSize(), &m_pTextureShader)));
	// The offsets must match Vertex: position takes 3 floats, so colour starts at byte 12, and its
	// 4 floats put the texture coordinate at 12 + 16 = 28.
	const D3D11_INPUT_ELEMENT_DESC aElements[] = {
		{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
		{"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
		{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
	};
	// Direct3D checks the elements against the input signature in the vertex bytecode, so that
	// blob has to live until this call is done.
	ASSERT_TRUE(SUCCEEDED(m_pDevice->CreateInputLayout(aElements, 3, pVertexCode->GetBufferPointer(),
	                                                   pVertexCode->GetBufferSize(), &m_pLayout)));
	pVertexCode->Release();
	pColourCode->Release();
	pTextureCode->Release();
	SharedDevice::Keep("RenderFixture.vs", m_pVertexShader);
	SharedDevice::Keep("RenderFixture.colour", m_pColourShader);
	SharedDevice::Keep("RenderFixture.texture", m_pTextureShader);
	SharedDevice::Keep("RenderFixture.layout", m_pLayout);
}

void RenderFixture::SetUp()
{
	ID3D11Device* pDevice = nullptr;
	ASSERT_TRUE(SharedDevice::Acquire(&pDevice, &m_pContext));
	// The wrapper starts with one reference and takes over pDevice, releasing it when its own
	// count reaches zero. The renderer is given the wrapper, so the states it creates are counted
	// for this case alone.
	m_pDevice = new CountingDevice(pDevice);
	m_pRender = new Varen::TRenderDX11();
	m_pRender->AttachDevice(m_pDevice, m_pContext);
	m_pRender->CreateStates();

	m_pTargetView = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
	                                         Varen::TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(m_pTargetView, nullptr);
	m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
	ASSERT_NE(m_pTarget, nullptr);

	m_pDepth = VarenTest::CreateDepthStencilView(m_pDevice, SIZE);
	ASSERT_NE(m_pDepth, nullptr);
	m_pRender->SetDepthStencilView(m_pDepth);

	m_pContext->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
	D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f, 1.0f};
	m_pContext->RSSetViewports(1, &oViewport);

	UseSharedPrograms();
	// A failed ASSERT in UseSharedPrograms returns from that function only, so SetUp has to look
	// for it before binding the programs.
	if (HasFatalFailure()) return;
	m_pContext->IASetInputLayout(m_pLayout);
	m_pContext->VSSetShader(m_pVertexShader, nullptr, 0);
	m_pContext->PSSetShader(m_pColourShader, nullptr, 0);
	SetTint();
}

void RenderFixture::SetTint()
{
	const float afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	m_pRender->SetVertexShaderConstants(3, afTint, 1);
}

void RenderFixture::ResetStates()
{
	m_pRender->DestroyStates();
	m_pRender->CreateStates();
	SetTint();
}

void RenderFixture::TearDown()
{
	// ClearState makes the pipeline let go of the target, depth buffer and programs, so bindings
	// do not keep them alive past the releases below. The context is null when SetUp failed to
	// acquire the device.
	if (m_pContext != nullptr) m_pContext->ClearState();
	// The programs stay with the shared device.
	m_pLayout = nullptr;
	m_pTextureShader = nullptr;
	m_pColourShader = nullptr;
	m_pVertexShader = nullptr;
	SafeRelease(m_pDepth);
	SafeRelease(m_pTarget);
	SafeRelease(m_pTargetView);
	delete m_pRender;
	m_pRender = nullptr;
	SafeRelease(m_pContext);
	SafeRelease(m_pDevice);
}

void RenderFixture::MakeQuad(Vertex* a_pVertices, float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ,
                             Colour a_oColour, bool a_bCounterClockwise)
{
	// Clip space has y up, so bottom-left, top-left, top-right turns clockwise on screen.
	const float aCorners[6][2] = {{a_fX0, a_fY0}, {a_fX0, a_fY1}, {a_fX1, a_fY1},
	                              {a_fX0, a_fY0}, {a_fX1, a_fY1}, {a_fX1, a_fY0}};
	for (int i = 0; i < NUM_QUAD_VERTICES; i++)
	{
		// The reversed winding swaps the first and last corner of each triangle: i = 0, 1, 2 reads
		// corners 2, 1, 0 and i = 3, 4, 5 reads 5, 4, 3. The area covered stays the same.
		const int iCorner = a_bCounterClockwise ? (i / 3) * 3 + 2 - (i % 3) : i;
		a_pVertices[i] = {aCorners[iCorner][0], aCorners[iCorner][1], a_fZ, a_oColour.r, a_oColour.g, a_oColour.b,
		                  a_oColour.a, 0.0f, 0.0f};
	}
}

void RenderFixture::DrawQuad(float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ, Colour a_oColour,
                             bool a_bCounterClockwise)
{
	Vertex aVertices[NUM_QUAD_VERTICES];
	MakeQuad(aVertices, a_fX0, a_fY0, a_fX1, a_fY1, a_fZ, a_oColour, a_bCounterClockwise);
	m_pRender->DrawImmediate(
	    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, aVertices, NUM_QUAD_VERTICES, sizeof(Vertex), 0});
}

void RenderFixture::Clear(Colour a_oColour, float a_fDepth, TUINT8 a_uiStencil)
{
	const float afColour[4] = {a_oColour.r, a_oColour.g, a_oColour.b, a_oColour.a};
	m_pContext->ClearRenderTargetView(m_pTarget, afColour);
	m_pContext->ClearDepthStencilView(m_pDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, a_fDepth, a_uiStencil);
}

// Replaces just the pixel stage. The test supplies the texture and constant register 2, since the
// quad's own texture coordinates are zero and this shader ignores them.
void RenderFixture::UseTexturePixelShader() { m_pContext->PSSetShader(m_pTextureShader, nullptr, 0); }

std::vector<TUINT8> RenderFixture::ReadLevel(ID3D11ShaderResourceView* a_pView, TUINT32 a_uiLevel)
{
	ID3D11Resource* pResource = nullptr;
	a_pView->GetResource(&pResource);
	std::vector<TUINT8> vecBytes = VarenTest::ReadLevel(m_pDevice, m_pContext, pResource, a_uiLevel);
	pResource->Release();
	return vecBytes;
}

TUINT32 RenderFixture::ReadPixel(int a_iX, int a_iY)
{
	const std::vector<TUINT8> vecBytes = ReadLevel(m_pTargetView, 0);
	// A full level is 16 * 16 * 4 = 1024 bytes, and another size means the read failed. Pixel (3,
	// 2) starts at byte (2 * 16 + 3) * 4 = 140, and its red lands in the low byte, the order RGBA
	// builds.
	if (vecBytes.size() != size_t(SIZE * SIZE * 4)) return 0xDEADBEEF;
	TUINT32 uiPixel;
	memcpy(&uiPixel, &vecBytes[(a_iY * SIZE + a_iX) * 4], 4);
	return uiPixel;
}

std::vector<TUINT8> ReadLevel(ID3D11Device* a_pDevice, ID3D11DeviceContext* a_pContext, ID3D11Resource* a_pResource,
                              TUINT32 a_uiLevel)
{
	D3D11_TEXTURE2D_DESC oDesc;
	static_cast<ID3D11Texture2D*>(a_pResource)->GetDesc(&oDesc);
	// Each level halves the size but stays at 1 or more: a 16-wide texture is 2 wide at level 3,
	// and at level 5 the shift gives 0, which becomes 1.
	const TUINT32 uiWidth = (oDesc.Width >> a_uiLevel) ? (oDesc.Width >> a_uiLevel) : 1;
	const TUINT32 uiHeight = (oDesc.Height >> a_uiLevel) ? (oDesc.Height >> a_uiLevel) : 1;
	D3D11_TEXTURE2D_DESC oStagingDesc = {};
	oStagingDesc.Width = uiWidth;
	oStagingDesc.Height = uiHeight;
	oStagingDesc.MipLevels = 1;
	oStagingDesc.ArraySize = 1;
	oStagingDesc.Format = oDesc.Format;
	oStagingDesc.SampleDesc.Count = 1;
	oStagingDesc.Usage = D3D11_USAGE_STAGING;
	oStagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
	ID3D11Texture2D* pStaging = nullptr;
	std::vector<TUINT8> vecBytes;
	if (SUCCEEDED(a_pDevice->CreateTexture2D(&oStagingDesc, nullptr, &pStaging)))
	{
		// For the first array slice the subresource index equals the mip level, so a_uiLevel
		// selects the source directly. The null box copies the whole level.
		a_pContext->CopySubresourceRegion(pStaging, 0, 0, 0, 0, a_pResource, a_uiLevel, nullptr);
		D3D11_MAPPED_SUBRESOURCE oMapped;
		if (SUCCEEDED(a_pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &oMapped)))
		{
			const TUINT32 uiRow = GetFormatRowPitch(oDesc.Format, uiWidth);
			// Block-compressed rows hold 4 x 4 blocks, so a height of 6 gives (6 + 3) / 4 = 2 rows
			// to copy.
			const TUINT32 uiRows = IsBlockCompressed(oDesc.Format) ? (uiHeight + 3) / 4 : uiHeight;
			for (TUINT32 y = 0; y < uiRows; y++)
			{
				// The driver may pad mapped rows, so the source steps by RowPitch while only uiRow
				// bytes of each are kept, which packs the result.
				const TUINT8* pRow = static_cast<const TUINT8*>(oMapped.pData) + y * oMapped.RowPitch;
				vecBytes.insert(vecBytes.end(), pRow, pRow + uiRow);
			}
			a_pContext->Unmap(pStaging, 0);
		}
		pStaging->Release();
	}
	return vecBytes;
}

TUINT32 ReadTexel(ID3D11Device* a_pDevice, ID3D11DeviceContext* a_pContext, ID3D11Texture2D* a_pTexture, TUINT32 a_uiX,
                  TUINT32 a_uiY)
{
	const std::vector<TUINT8> vecBytes = ReadLevel(a_pDevice, a_pContext, a_pTexture, 0);
	if (vecBytes.empty()) return 0xDEADBEEF;
	D3D11_TEXTURE2D_DESC oDesc;
	a_pTexture->GetDesc(&oDesc);
	TUINT32 uiTexel;
	// The format must have 4 bytes a texel and (x, y) must lie inside the level. In an 8-wide
	// texture, (5, 1) is at byte (1 * 8 + 5) * 4 = 52.
	memcpy(&uiTexel, &vecBytes[(size_t(a_uiY) * oDesc.Width + a_uiX) * 4], 4);
	return uiTexel;
}

::testing::AssertionResult PixelNear(TUINT32 a_uiActual, TUINT32 a_uiExpected, int a_iTolerance)
{
	for (int i = 0; i < 4; i++)
	{
		// Channels are compared one at a time as signed ints, so the difference may go either way.
		// With a tolerance of 2, 0x80 against 0x82 passes and 0x80 against 0x83 fails.
		const int iActual = int((a_uiActual >> (i * 8)) & 0xFF);
		const int iExpected = int((a_uiExpected >> (i * 8)) & 0xFF);
		if (std::abs(iActual - iExpected) > a_iTolerance)
			return ::testing::AssertionFailure() << std::hex << "pixel 0x" << a_uiActual << ", expected 0x"
			                                     << a_uiExpected;
	}
	return ::testing::AssertionSuccess();
}

} // namespace VarenTest
