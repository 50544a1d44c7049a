/*
 * Draws batches of coloured, optionally textured vertices through one dynamic vertex buffer that
 * is mapped afresh for each batch. StartRendering maps it through Lock and sets programs, states
 * and matrix through SetStates; AddVert then steps through the mapped memory, and EndRendering
 * draws through Unlock. They share m_bLocked as a gate: while it is false no vertex is counted and
 * nothing is drawn, so a batch that could not be mapped still runs from start to end. Blend mode
 * and texture take effect only in SetStates, when a batch starts.
 */
#include "engine/Platform/DX11/TPrimShader_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"

using namespace D3D11;

namespace Varen {

namespace {

const TCHAR* const s_szVertexProgram = R"(
cbuffer VSConstants : register(b0)
{
	float4x4 matWVP : packoffset(c0);
};
struct VSIn { float4 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = mul(matWVP, i.pos);
	o.col = i.col;
	o.uv = i.uv;
	return o;
}
)";

const TCHAR* const s_szTexturedProgram = R"(
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return texture0.Sample(sampler0, i.uv) * i.col; }
)";

const TCHAR* const s_szColourProgram = R"(
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return i.col; }
)";

// The offsets come out as 0, 12 and 16 and must match Vertex. POSITION feeds three floats to a
// float4 input, so w is filled with 1. The BGRA format suits a little-endian 0xAARRGGBB:
// 0xFF102030 lies in memory as 30 20 10 FF and gives red 0x10.
const D3D11_INPUT_ELEMENT_DESC s_aVertexElements[] = {
	{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

} // namespace

TPrimShader::TPrimShader()
    : m_pMeshes(TNULL), m_iNumMeshes(MAX_BATCHES), m_iNumUsedMeshes(0), m_uiFrame(0), m_iNumUsedVerts(0),
      m_pCurrentVertex(TNULL), m_bLocked(TFALSE), m_bIsRendering(TFALSE), m_ePrimType(PRIMTYPE_TRIANGLESTRIP),
      m_eBlendMode(BLENDMODE_OPAQUE), m_pTexture(TNULL), m_pVertexShader(TNULL), m_pPixelShaderTextured(TNULL),
      m_pPixelShaderColour(TNULL), m_pInputLayout(TNULL), m_pVertexBuffer(TNULL), m_oScratchVertex()
{
	CreatePrograms();
	m_pMeshes = new Mesh[m_iNumMeshes]();
	// 40000 vertices of 24 bytes make 960000 bytes. Lock's discarding Map requires dynamic usage
	// with CPU write access.
	m_pVertexBuffer = TRenderDX11::GetSingleton()->CreateBuffer(TRenderDX11::BUFFER_VERTEX,
	                                                            ONE_VERTEX_BUFFER_SIZE * VERTEX_SIZE, TNULL,
	                                                            D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	TASSERT(TNULL == s_pSingleton);
	s_pSingleton = this;
}

TPrimShader::~TPrimShader()
{
	TASSERT(TNULL != s_pSingleton);
	s_pSingleton = TNULL;
	// A batch still open is unmapped without being drawn, before the buffer is released below.
	if (m_bLocked) TRenderDX11::GetSingleton()->GetDeviceContext()->Unmap(m_pVertexBuffer, 0);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShaderTextured);
	TRenderDX11::ReleaseAndClear(m_pPixelShaderColour);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
	TRenderDX11::ReleaseAndClear(m_pVertexBuffer);
	delete[] m_pMeshes;
}

void TPrimShader::CreatePrograms()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_pVertexShader =
	    pRender->CreateVertexShaderFromSource(s_szVertexProgram, "vs_4_0_level_9_3", s_aVertexElements, 3, &m_pInputLayout);
	m_pPixelShaderTextured = pRender->CreatePixelShaderFromSource(s_szTexturedProgram, "ps_4_0_level_9_3", TNULL);
	m_pPixelShaderColour = pRender->CreatePixelShaderFromSource(s_szColourProgram, "ps_4_0_level_9_3", TNULL);
}

void TPrimShader::StartRendering(TUINT32 a_ePrimType)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TASSERT(TRender::GetSingleton()->IsInScene());
	// A changed present count marks a new frame, whose first batch gets slot 0 again. Without this
	// reset Lock would refuse every batch once 1000 slots were used.
	if (pRender->GetPresentCount() != m_uiFrame)
	{
		m_uiFrame = pRender->GetPresentCount();
		m_iNumUsedMeshes = 0;
	}

	m_ePrimType = a_ePrimType;
	TASSERT(m_bIsRendering == TFALSE);
	m_bIsRendering = TTRUE;
	Lock();
	SetStates();
}

void TPrimShader::Lock()
{
	TASSERT(TFALSE == m_bLocked);
	// On these exits, as on a failed Map, m_bLocked stays false and no slot is taken.
	if (m_bLocked || m_iNumUsedMeshes >= m_iNumMeshes || m_pVertexBuffer == TNULL) return;

	D3D11_MAPPED_SUBRESOURCE oMapped;
	// Discarding yields fresh memory while the GPU may still read the previous batch, so each
	// batch starts at vertex 0 and must write all its vertices anew.
	if (FAILED(TRenderDX11::GetSingleton()->GetDeviceContext()->Map(m_pVertexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0,
	                                                                &oMapped)))
		return;
	m_bLocked = TTRUE;
	m_iNumUsedVerts = 0;
	Mesh& rMesh = m_pMeshes[m_iNumUsedMeshes++];
	m_pCurrentVertex = static_cast<Vertex*>(oMapped.pData);
	rMesh.uiStartVertex = 0;
	rMesh.uiNumVertices = 0;
}

void TPrimShader::SetStates()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	pContext->VSSetShader(m_pVertexShader, TNULL, 0);
	if (m_pTexture != TNULL)
	{
		m_pTexture->Select(0);
		pContext->PSSetShader(m_pPixelShaderTextured, TNULL, 0);
	}
	else
	{
		pContext->PSSetShader(m_pPixelShaderColour, TNULL, 0);
	}

	pRender->SetAlphaWrite(TFALSE);
	if (m_eBlendMode == BLENDMODE_OPAQUE)
	{
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	}
	else if (m_eBlendMode == BLENDMODE_ADDITIVE)
	{
		// The source is added unscaled, so its alpha has no influence here.
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	}
	else
	{
		// With alpha 0.25, a source of 0.8 over 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5. Depth is
		// tested but not written, so a blended shape does not hide what is drawn behind it later.
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	}

	const TRenderContextDX11* pRenderContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	TMatrix44 oWVP;
	// Projection comes first to suit mul(matWVP, i.pos), which treats the position as a column
	// vector. The product fills the four registers from c0.
	oWVP.Multiply(pRenderContext->GetProjectionMatrix(), pRenderContext->GetModelViewMatrix());
	pRender->SetVertexShaderConstants(0, &oWVP, 4);

	pContext->IASetInputLayout(m_pInputLayout);
	pRender->SetCullMode(D3D11_CULL_NONE);
}

void TPrimShader::AddVert()
{
	if (!m_bLocked) return;
	TASSERT(m_iNumUsedMeshes - 1 < m_iNumMeshes);
	// A full buffer keeps its vertices; the caller wrote this one into the scratch vertex.
	if (!CanTakeVertex()) return;
	m_pCurrentVertex++;
	m_iNumUsedVerts++;
	m_pMeshes[m_iNumUsedMeshes - 1].uiNumVertices++;
	TASSERT(m_iNumUsedVerts < ONE_VERTEX_BUFFER_SIZE);
}

void TPrimShader::EndRendering()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TASSERT(TRender::GetSingleton()->IsInScene());
	TASSERT(m_bIsRendering == TTRUE);
	// A change of blend mode or texture may already have drawn and unmapped the batch. The calls
	// below restore alpha and depth writes; blend and cull mode stay as SetStates left them.
	if (m_bLocked) Unlock();
	m_bIsRendering = TFALSE;
	pRender->SetAlphaWrite(TTRUE);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
}

void TPrimShader::Unlock()
{
	TASSERT(TTRUE == m_bLocked);
	TASSERT(m_iNumUsedMeshes - 1 < m_iNumMeshes);
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_bLocked = TFALSE;
	// The unmap has to precede the draw, because Direct3D 11 does not let the GPU read a mapped
	// buffer.
	pRender->GetDeviceContext()->Unmap(m_pVertexBuffer, 0);

	const Mesh& rMesh = m_pMeshes[m_iNumUsedMeshes - 1];
	const TUINT32 uiNumVerts = rMesh.uiNumVertices;
	D3D11_PRIMITIVE_TOPOLOGY eTopology;
	switch (m_ePrimType)
	{
		case PRIMTYPE_TRIANGLESTRIP: eTopology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP; break;
		case PRIMTYPE_TRIANGLELIST: eTopology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST; break;
		case PRIMTYPE_LINESTRIP:
			TASSERT_SITE(uiNumVerts >= 2, "a_uiNumVerts >= 2", "TASSERT");
			eTopology = D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
			break;
		case PRIMTYPE_LINELIST:
			TASSERT_SITE((uiNumVerts & 1) == 0, "( a_uiNumVerts & 1 ) == 0", "TASSERT");
			eTopology = D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
			break;
		default:
			TASSERT(!"unknown prim type");
			eTopology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
			break;
	}
	// An empty batch leaves only here, after the unmap, and has still used one of the frame's
	// slots.
	if (uiNumVerts == 0) return;
	pRender->DrawNonIndexed({eTopology, m_pVertexBuffer, uiNumVerts, VERTEX_SIZE, rMesh.uiStartVertex, 0});
}

void TPrimShader::SetBlendMode(TUINT32 a_eBlendMode)
{
	if (a_eBlendMode == m_eBlendMode) return;
	m_eBlendMode = a_eBlendMode;
	// The new mode can be stored before the flush because Unlock does not call SetStates. If it
	// did, the vertices already written would be drawn with the new mode.
	FlushIfLocked();
}

void TPrimShader::SetTexture(TTexture* a_pTexture)
{
	if (a_pTexture == m_pTexture) return;
	m_pTexture = a_pTexture;
	FlushIfLocked();
}

void TPrimShader::FlushIfLocked()
{
	if (m_bLocked) Unlock();
}

} // namespace Varen
