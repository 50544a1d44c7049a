/*
 * Batches coloured lines and triangles in two dynamic vertex buffers and draws them with one small
 * program pair. The adding methods call Validate to get the buffers, write behind the vertices
 * already stored and raise the matching count. FlushPrimitives draws up to those counts but does
 * not reset them, so without ClearPrimitives a later flush draws the same primitives again. The
 * programs come from Create, while the buffers can be released and made anew independently of
 * them.
 */
#include "game/Shaders/ALineShader/ALineShader_DX11.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;
using namespace Varen;

TDEFINE_CLASS(ALineShaderHAL, ALineShader);
TDEFINE_CLASS(ALineMaterialHAL, ALineMaterial);
TDEFINE_CLASS(ALineMeshHAL, ALineMesh);

namespace {

// The matrix fills registers c0 to c3, the four that FlushPrimitives uploads. The position is
// multiplied as a column vector, with w = 1 so that a translation would apply.
const TCHAR* const s_szVertexProgram = R"(
cbuffer VSConstants : register(b0) { float4x4 matWVP : packoffset(c0); };
struct VSIn { float3 pos : POSITION; float4 col : COLOR; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = mul(matWVP, float4(i.pos, 1.0));
	o.col = i.col;
	return o;
}
)";

const TCHAR* const s_szPixelProgram = R"(
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; };
float4 main(PSIn i) : SV_TARGET { return i.col; }
)";

// Must match Vertex: the position takes bytes 0 to 11 and the appended colour bytes 12 to 15. On a
// little-endian machine 0xFF0000FF is stored blue byte first, so it reads as opaque blue.
const D3D11_INPUT_ELEMENT_DESC s_aVertexElements[] = {
	{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// A line needs two more vertices, a triangle three.
constexpr TINT LAST_LINE_START = ALineShaderHAL::MAX_VERTICES - 2;
// With 1024000 / 16 = 64000 vertices, a triangle may start at 63997 at the latest and then fills
// slots 63997 to 63999. For lines the last start is 63998.
constexpr TINT LAST_TRIANGLE_START = ALineShaderHAL::MAX_VERTICES - 3;

// Dynamic usage with CPU write access is what lets WriteVertices map the buffer without
// overwriting.
ID3D11Buffer* CreateVertexBuffer()
{
	return TRenderDX11::GetSingleton()->CreateBuffer(TRenderDX11::BUFFER_VERTEX, ALineShaderHAL::BUFFER_SIZE, TNULL,
	                                                 D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
}

} // namespace

ALineShaderHAL::ALineShaderHAL()
    : m_pLineBuffer(TNULL), m_pTriangleBuffer(TNULL), m_iNumLineVertices(0), m_iNumTriangleVertices(0),
      m_pVertexShader(TNULL), m_pPixelShader(TNULL), m_pInputLayout(TNULL)
{
}

ALineShaderHAL::~ALineShaderHAL()
{
	// OnDestroy asserts that the shader is created, so one that never was, or was already
	// destroyed, must not go through it again.
	if (IsCreated()) OnDestroy();
}

TBOOL ALineShaderHAL::Create()
{
	TASSERT(TFALSE == IsCreated());
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_pVertexShader =
	    pRender->CreateVertexShaderFromSource(s_szVertexProgram, "vs_4_0_level_9_3", s_aVertexElements, 2, &m_pInputLayout);
	m_pPixelShader = pRender->CreatePixelShaderFromSource(s_szPixelProgram, "ps_4_0_level_9_3", TNULL);
	return TShader::Create();
}

void ALineShaderHAL::OnDestroy()
{
	TRenderDX11::ReleaseAndClear(m_pLineBuffer);
	TRenderDX11::ReleaseAndClear(m_pTriangleBuffer);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TASSERT(TTRUE == IsCreated());
	TShader::OnDestroy();
}

// Makes whichever buffer is missing, so it is cheap to call before each primitive. A new buffer
// holds no vertices, hence its count restarts at zero; a buffer that already exists keeps its
// contents and count.
TBOOL ALineShaderHAL::Validate()
{
	if (m_pLineBuffer == TNULL) {
		m_pLineBuffer = CreateVertexBuffer();
		m_iNumLineVertices = 0;
	}
	if (m_pTriangleBuffer == TNULL) {
		m_pTriangleBuffer = CreateVertexBuffer();
		m_iNumTriangleVertices = 0;
	}
	if (m_pLineBuffer == TNULL || m_pTriangleBuffer == TNULL) return TFALSE;
	return TShader::Validate();
}

// The counts are left alone here. FlushPrimitives skips a null buffer, and the next Validate
// zeroes the count when it makes the replacement.
void ALineShaderHAL::Invalidate()
{
	TRenderDX11::ReleaseAndClear(m_pLineBuffer);
	TRenderDX11::ReleaseAndClear(m_pTriangleBuffer);
	TShader::Invalidate();
}

TBOOL ALineShaderHAL::TryInvalidate()
{
	Invalidate();
	return TTRUE;
}

// Answers true even when a buffer could not be made; the adding methods call Validate themselves
// and so try again with the next primitive.
TBOOL ALineShaderHAL::TryValidate()
{
	Validate();
	return TTRUE;
}

// No-overwrite mapping is a promise to Direct3D that vertices the GPU may still be reading are not
// touched, which is why callers append at their current count. The caller also makes sure that
// a_iFirst + a_iCount stays within MAX_VERTICES, as nothing here checks it.
void ALineShaderHAL::WriteVertices(ID3D11Buffer* a_pBuffer, TINT a_iFirst, const Vertex* a_pVertices, TINT a_iCount)
{
	ID3D11DeviceContext* pContext = TRenderDX11::GetSingleton()->GetDeviceContext();
	D3D11_MAPPED_SUBRESOURCE oMapped;
	if (FAILED(pContext->Map(a_pBuffer, 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &oMapped))) return;
	std::memcpy(static_cast<Vertex*>(oMapped.pData) + a_iFirst, a_pVertices, sizeof(Vertex) * size_t(a_iCount));
	pContext->Unmap(a_pBuffer, 0);
}

void ALineShaderHAL::AddLine(const TVector3& a_rvFrom, const TVector3& a_rvTo, TUINT32 a_uiFromColour, TUINT32 a_uiToColour)
{
	// Comes before the count is read, because making a new buffer sets the count to zero.
	if (!Validate()) return;
	if (m_iNumLineVertices > LAST_LINE_START) {
		// The flush leaves the counts as they are, so the line count is reset by hand. It draws
		// the waiting triangles as well, and their count stays.
		FlushPrimitives();
		m_iNumLineVertices = 0;
	}
	const Vertex aVertices[2] = {{a_rvFrom.x, a_rvFrom.y, a_rvFrom.z, a_uiFromColour},
	                             {a_rvTo.x, a_rvTo.y, a_rvTo.z, a_uiToColour}};
	WriteVertices(m_pLineBuffer, m_iNumLineVertices, aVertices, 2);
	m_iNumLineVertices += 2;
}

void ALineShaderHAL::AddLineChecked(const TVector3& a_rvFrom, const TVector3& a_rvTo, TUINT32 a_uiFromColour,
                                    TUINT32 a_uiToColour)
{
	if (!IsEnabled()) return;
	// Unlike AddLine, this path does not flush, so it causes no drawing in the middle of a frame.
	// Once 64000 vertices are stored, lines are refused until something else resets the count,
	// such as ClearPrimitives.
	if (m_iNumLineVertices > LAST_LINE_START) {
		TASSERT(TFALSE);
		return;
	}
	if (!Validate()) return;
	const Vertex aVertices[2] = {{a_rvFrom.x, a_rvFrom.y, a_rvFrom.z, a_uiFromColour},
	                             {a_rvTo.x, a_rvTo.y, a_rvTo.z, a_uiToColour}};
	WriteVertices(m_pLineBuffer, m_iNumLineVertices, aVertices, 2);
	m_iNumLineVertices += 2;
}

TINT ALineShaderHAL::AddTriangle(const TVector3& a_rvA, const TVector3& a_rvB, const TVector3& a_rvC, TUINT32 a_uiColour)
{
	// On failure the returned count is the old one, so a caller can tell that nothing was added.
	if (!Validate()) return m_iNumTriangleVertices;
	if (m_iNumTriangleVertices > LAST_TRIANGLE_START) {
		FlushPrimitives();
		m_iNumTriangleVertices = 0;
	}
	// The same colour in three vertices makes the interpolated colour constant over the triangle.
	const Vertex aVertices[3] = {{a_rvA.x, a_rvA.y, a_rvA.z, a_uiColour},
	                             {a_rvB.x, a_rvB.y, a_rvB.z, a_uiColour},
	                             {a_rvC.x, a_rvC.y, a_rvC.z, a_uiColour}};
	WriteVertices(m_pTriangleBuffer, m_iNumTriangleVertices, aVertices, 3);
	m_iNumTriangleVertices += 3;
	return m_iNumTriangleVertices;
}

TINT ALineShaderHAL::AddTriangles(const TVector3* a_pCorners, TUINT32 a_uiColour)
{
	// Reads exactly three corners and adds one triangle.
	return AddTriangle(a_pCorners[0], a_pCorners[1], a_pCorners[2], a_uiColour);
}

void ALineShaderHAL::ClearPrimitives()
{
	m_iNumLineVertices = 0;
	m_iNumTriangleVertices = 0;
}

void ALineShaderHAL::FlushPrimitives()
{
	if (!IsEnabled()) return;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TASSERT(pRender->IsInScene());
	// This and the other early returns come before the first state change, so they have nothing to
	// restore.
	if (!pRender->IsInScene()) return;
	const TBOOL bLines = m_pLineBuffer != TNULL && m_iNumLineVertices > 0;
	const TBOOL bTriangles = m_pTriangleBuffer != TNULL && m_iNumTriangleVertices > 0;
	if (!bLines && !bTriangles) return;
	if (m_pVertexShader == TNULL || m_pPixelShader == TNULL) return;

	// Callers give view-space positions.
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	// The projection matrix alone serves as matWVP, since the positions are already past the model
	// and view steps.
	pRender->SetVertexShaderConstants(0, &pContext->GetProjectionMatrix(), 4);
	// The depth state is saved as a key and put back at the end, so the caller's setting survives
	// the flush.
	const TUINT64 uiSavedDepthKey = pRender->GetPendingDepthStencilKey();
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	ID3D11DeviceContext* pDeviceContext = pRender->GetDeviceContext();
	pDeviceContext->IASetInputLayout(m_pInputLayout);
	pDeviceContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pDeviceContext->PSSetShader(m_pPixelShader, TNULL, 0);
	// Triangles go first; a line at the same depth as a face then passes the less-equal test and
	// shows on top of it.
	if (bTriangles) {
		pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
		TRenderDX11::RASTERIZERSTATE& rRasterizer = pRender->GetRasterizerState();
		const TUINT8 uiSavedRasterizer = rRasterizer.m_uiFlags;
		// Without culling, the order of a triangle's corners does not matter and both of its sides
		// are visible. The flags saved above undo this after the draw.
		pRender->SetCullMode(D3D11_CULL_NONE);
		pRender->DrawNonIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, m_pTriangleBuffer, TUINT32(m_iNumTriangleVertices),
		                         sizeof(Vertex), 0, 0});
		rRasterizer.m_uiFlags = uiSavedRasterizer;
	}
	if (bLines) {
		pRender->DrawNonIndexed(
		    {D3D11_PRIMITIVE_TOPOLOGY_LINELIST, m_pLineBuffer, TUINT32(m_iNumLineVertices), sizeof(Vertex), 0, 0});
	}
	pRender->SetPendingDepthStencilKey(uiSavedDepthKey);
}
