/*
 * Compiles one vertex and pixel program pair, makes ring buffers of triangles for it and draws a
 * ring in two pieces. A caller fills a ring through LockTriangle and UnlockTriangle and moves the
 * write position itself; RenderMesh reads that same position to find the oldest triangle.
 * BeginRender must come before RenderMesh, because it sets the states, texture and constants the
 * draw relies on. Without a device, meshes are still made but hold no buffer, and filling or
 * drawing them does nothing.
 */
#include "game/Render/Decal/ADecalShader_DX11.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "game/Shaders/ATexturedPrograms_DX11.h"

using namespace D3D11;
using namespace Varen;

namespace {

// The constants come from BeginRender: x above 0 turns the test on and y is the reference alpha
// from 0 to 1. With a reference of 200, a product alpha of 200 is discarded and 201 is kept.
const TCHAR* const s_szPixelProgram = R"(
cbuffer PSConstants : register(b0) { float4 alphaTest : packoffset(c0); };
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET
{
	float4 c = i.col * texture0.Sample(sampler0, i.uv);
	// Whole alpha bytes are compared, so that interpolation error cannot move the threshold.
	if (alphaTest.x > 0.0 && floor(c.a * 255.0 + 0.5) <= floor(alphaTest.y * 255.0 + 0.5)) discard;
	return c;
}
)";

constexpr TUINT32 VERTEX_STRIDE = sizeof(ADecalVertex);
// A rasterizer key's cull field (bits 2-3) set to 1: no culling.
constexpr TUINT8 CULL_FIELD_MASK = 0x0C;
constexpr TUINT8 CULL_FIELD_NONE = 1 << 2;

} // namespace

ADecalShader::ADecalShader(TINT a_iNumVertices)
    : m_pTexture(TNULL), m_iNumVertices(0), m_pVertexShader(TNULL), m_pPixelShader(TNULL), m_pInputLayout(TNULL)
{
	Create(a_iNumVertices);
}

ADecalShader::~ADecalShader()
{
	// The texture is only borrowed, so the pointer is dropped without a release, unlike the three
	// objects created here.
	m_pTexture = TNULL;
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
}

void ADecalShader::Create(TINT a_iNumVertices)
{
	m_iNumVertices = a_iNumVertices;
	TASSERT(m_iNumVertices % INT_NUM_VERTS_PER_PRIMITIVE == 0);
	// Stands in until SetTexture is called, so that decals drawn earlier still have a texture
	// bound.
	if (TTextureManager* pTextures = TTextureManager::GetSingleton()) m_pTexture = pTextures->GetInvalidTexture();

	// Without a device the shader has no programs and its meshes no buffer: nothing is drawn.
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL) return;
	ID3DBlob* pCode = pRender->CompileShader(ATexturedPrograms::VERTEX_PROGRAM, "main", "vs_4_0_level_9_3", TNULL);
	if (pCode != TNULL) {
		HRESULT hr = pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pVertexShader);
		TASSERT_SITE(SUCCEEDED(hr), "Couldnt Create Vertex Shader", "TASSERT");
		// The layout is checked against the input signature in the compiled vertex program, so the
		// blob may be released only after this call.
		pRender->GetDevice()->CreateInputLayout(ATexturedPrograms::VERTEX_ELEMENTS, ATexturedPrograms::NUM_VERTEX_ELEMENTS,
		                                        pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pInputLayout);
		pCode->Release();
	}
	pCode = pRender->CompileShader(s_szPixelProgram, "main", "ps_4_0_level_9_3", TNULL);
	if (pCode != TNULL) {
		HRESULT hr = pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pPixelShader);
		TASSERT_SITE(SUCCEEDED(hr), "Couldnt Create Pixel Shader", "TASSERT");
		pCode->Release();
	}
}

// RenderMesh asks this before drawing, so a single failed compile or creation leaves the decals
// undrawn instead of binding null programs.
TBOOL ADecalShader::IsCreated() const
{
	return m_pVertexShader != TNULL && m_pPixelShader != TNULL && m_pInputLayout != TNULL;
}

ADecalMesh* ADecalShader::CreateMesh(TINT a_iNumVerts)
{
	TASSERT(a_iNumVerts % 3 == 0);
	if (a_iNumVerts <= 0 || a_iNumVerts % 3 != 0) return TNULL;
	// The flags start at 0, so RenderMesh refuses the mesh until SetMeshValid has been called on
	// it.
	ADecalMesh* pMesh = new ADecalMesh{TNULL, 0, TUINT32(a_iNumVerts), 0};
	if (TRenderDX11* pRender = TRenderDX11::GetSingleton())
		pMesh->m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, pMesh->m_uiVertexBufferSize * VERTEX_STRIDE,
		                                               TNULL, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	ClearMesh(pMesh);
	return pMesh;
}

void ADecalShader::DestroyMesh(ADecalMesh* a_pMesh)
{
	if (a_pMesh == TNULL) return;
	TRenderDX11::ReleaseAndClear(a_pMesh->m_pVertexBuffer);
	delete a_pMesh;
}

void ADecalShader::ClearMesh(ADecalMesh* a_pMesh)
{
	// The position is reset before the buffer check, so a mesh without a buffer starts again at 0
	// too.
	a_pMesh->m_uiCurBufPtr = 0;
	if (a_pMesh->m_pVertexBuffer == TNULL) return;
	ID3D11DeviceContext* pContext = TRenderDX11::GetSingleton()->GetDeviceContext();
	D3D11_MAPPED_SUBRESOURCE oMapped;
	if (FAILED(pContext->Map(a_pMesh->m_pVertexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped))) return;
	// A discarding map hands back memory with undefined contents, so the whole buffer has to be
	// written. Zeroed triangles have all three corners in one point and cover no pixels, which
	// lets RenderMesh draw the full ring before it has been filled.
	std::memset(oMapped.pData, 0, size_t(a_pMesh->m_uiVertexBufferSize) * VERTEX_STRIDE);
	pContext->Unmap(a_pMesh->m_pVertexBuffer, 0);
}

// The write position is left where it is; the caller advances it by three and wraps it to 0 at the
// end. Each non-null result must be paired with one UnlockTriangle, and a null result with none.
ADecalVertex* ADecalShader::LockTriangle(ADecalMesh* a_pMesh)
{
	const TUINT32 uiCurBufPtr = a_pMesh->m_uiCurBufPtr;
	TASSERT(uiCurBufPtr + INT_NUM_VERTS_PER_PRIMITIVE <= a_pMesh->m_uiVertexBufferSize);
	if (a_pMesh->m_pVertexBuffer == TNULL || uiCurBufPtr + INT_NUM_VERTS_PER_PRIMITIVE > a_pMesh->m_uiVertexBufferSize)
		return TNULL;
	D3D11_MAPPED_SUBRESOURCE oMapped;
	if (FAILED(TRenderDX11::GetSingleton()->GetDeviceContext()->Map(a_pMesh->m_pVertexBuffer, 0,
	                                                                D3D11_MAP_WRITE_NO_OVERWRITE, 0, &oMapped)))
		return TNULL;
	// The map returns the start of the buffer, so the position is added in whole vertices:
	// position 6 is 144 bytes in.
	return static_cast<ADecalVertex*>(oMapped.pData) + uiCurBufPtr;
}

void ADecalShader::UnlockTriangle(ADecalMesh* a_pMesh)
{
	TRenderDX11::GetSingleton()->GetDeviceContext()->Unmap(a_pMesh->m_pVertexBuffer, 0);
}

void ADecalShader::BeginRender()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaUpdate(0.0f);
	TRenderDX11::RASTERIZERSTATE& rRasterizer = pRender->GetRasterizerState();
	// Only the cull field is replaced and the other bits survive: 0x0D becomes 0x05.
	rRasterizer.m_uiFlags = TUINT8((rRasterizer.m_uiFlags & ~CULL_FIELD_MASK) | CULL_FIELD_NONE);
	pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	if (m_pTexture != TNULL) m_pTexture->Select(0);
	// Splats lie on the surfaces they cover, so a fragment of equal depth has to pass the
	// comparison.
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	const TFLOAT afAlphaTest[4] = {1.0f, TFLOAT(ALPHA_REFERENCE) / 255.0f, 0.0f, 0.0f};
	pRender->SetPixelShaderConstants(0, afAlphaTest, 1);
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	TMatrix44 oWVP;
	// The matrices are read from the current render context once, so BeginRender has to be called
	// again whenever the view changes.
	oWVP.Multiply(pContext->GetProjectionMatrix(), pContext->GetModelViewMatrix());
	pRender->SetVertexShaderConstants(0, &oWVP, 4);
}

// Draws from the write position to the end, then from 0 up to the write position. In a ring of 15
// vertices with position 6, that is vertices 6 to 14 and then 0 to 5. The newest splats thus come
// last and land on top where depths are equal. A position equal to the ring size is refused, so it
// must already be wrapped.
void ADecalShader::RenderMesh(ADecalMesh* a_pMesh)
{
	TASSERT(IsMeshValid( a_pMesh ));
	if (!IsMeshValid(a_pMesh) || a_pMesh->m_pVertexBuffer == TNULL || !IsCreated()) return;
	const TUINT32 uiCurBufPtr = a_pMesh->m_uiCurBufPtr;
	TASSERT(uiCurBufPtr < a_pMesh->m_uiVertexBufferSize);
	if (uiCurBufPtr >= a_pMesh->m_uiVertexBufferSize) return;

	// The oldest triangles lie from the write position to the end of the ring.
	const TUINT32 iNumVertsRemaining = a_pMesh->m_uiVertexBufferSize - uiCurBufPtr;
	TASSERT(iNumVertsRemaining % 3 == 0);
	DrawRange(a_pMesh, uiCurBufPtr, iNumVertsRemaining);
	const TINT iNumVertsRendered = TINT(iNumVertsRemaining);
	// At position 0 the first draw has covered the whole ring, and a second would have a count of
	// 0.
	if (iNumVertsRendered == m_iNumVertices || uiCurBufPtr == 0) return;
	TASSERT(iNumVertsRendered < m_iNumVertices);
	TASSERT_SITE(uiCurBufPtr + iNumVertsRemaining == a_pMesh->m_uiVertexBufferSize,
	             "uiCurBufPtr == a_pMesh->m_uiVertexBufferSize", "TASSERT");
	DrawRange(a_pMesh, 0, uiCurBufPtr);
}

// Relies on RenderMesh having checked the buffer and the programs, and on the states left by
// BeginRender.
void ADecalShader::DrawRange(ADecalMesh* a_pMesh, TUINT32 a_uiFirst, TUINT32 a_uiCount)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	pContext->IASetInputLayout(m_pInputLayout);
	pContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pContext->PSSetShader(m_pPixelShader, TNULL, 0);
	pRender->DrawNonIndexed(
	    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, a_pMesh->m_pVertexBuffer, a_uiCount, VERTEX_STRIDE, a_uiFirst, 0});
}
