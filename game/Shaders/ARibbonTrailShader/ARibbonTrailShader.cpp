/*
 * Draws textured, coloured triangle strips in two stages. A mesh's Render queues a packet through
 * its material, and the shader's Render later takes the mesh from that packet and draws its CPU
 * arrays. StartFlush and EndFlush set the state around a batch, while the material's PreRender and
 * PostRender adjust it for one material. Static meshes fill their arrays once in Create; dynamic
 * ones are written through GetIndex and GetVertex and published by Commit. Because the arrays are
 * read at draw time, they must outlive the queued packet.
 */
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTexture.h"
#include "game/Shaders/ATexturedPrograms_DX11.h"

using namespace D3D11;
using namespace Varen;

TDEFINE_CLASS(ARibbonTrailShader, TShader);
TDEFINE_CLASS(ARibbonTrailMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(ARibbonTrailMesh, TMesh);
TDEFINE_CLASS(ARibbonTrailMeshStatic, ARibbonTrailMesh);
TDEFINE_CLASS(ARibbonTrailMeshDynamic, ARibbonTrailMesh);

ARibbonTrailShader* ARibbonTrailShader::ms_pSingleton = TNULL;

namespace {

// The x of alphaTest turns the test on and y is the threshold. The test uses vertex alpha times
// texture alpha: 0.5 times 0.004 is 0.002, below 1/255 (about 0.0039), so that pixel is discarded
// and writes neither colour nor depth.
const TCHAR* const s_szRibbonTrailShaderPixelProgram = R"(
cbuffer PSConstants : register(b0) { float4 alphaTest : packoffset(c0); };
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET
{
	float4 c = i.col * texture0.Sample(sampler0, i.uv);
	if (alphaTest.x > 0.0 && c.a <= alphaTest.y) discard;
	return c;
}
)";

// An index record of a static mesh's source.
constexpr TINT INDEX_RECORD_SIZE = 6;
// Pixels at or below this alpha are not drawn.
constexpr TFLOAT ALPHA_REFERENCE = 1.0f / 255.0f;
// Twice 0x7FFF is 65534, which fits in 16 bits; one point more would give 65536 and wrap to 0.
constexpr TUINT16 MAX_POINTS = 0x7FFF;

} // namespace

// The newest shader becomes the singleton. Materials fetch it in their constructor, so the shader
// has to be constructed before them.
ARibbonTrailShader::ARibbonTrailShader()
    : m_bCreated(TFALSE), m_pVertexShader(TNULL), m_pPixelShader(TNULL), m_pInputLayout(TNULL)
{
	ms_pSingleton = this;
}

ARibbonTrailShader::~ARibbonTrailShader()
{
	// Leaves the pointer alone if a later shader has already taken it over.
	if (ms_pSingleton == this) ms_pSingleton = TNULL;
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
}

TBOOL ARibbonTrailShader::Create()
{
	TASSERT(TFALSE == IsCreated());
	m_oOrderTable.Create(this, ORDER_TABLE_PRIORITY, 255);
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_pVertexShader = pRender->CreateVertexShaderFromSource(ATexturedPrograms::VERTEX_PROGRAM, "vs_4_0_level_9_3",
	                                                        ATexturedPrograms::VERTEX_ELEMENTS,
	                                                        ATexturedPrograms::NUM_VERTEX_ELEMENTS, &m_pInputLayout);
	m_pPixelShader = pRender->CreatePixelShaderFromSource(s_szRibbonTrailShaderPixelProgram, "ps_4_0_level_9_3", TNULL);
	m_bCreated = TTRUE;
	return TShader::Create();
}

// Culling is off because a ribbon can turn either side to the camera. The batch starts with depth
// testing but no depth writes, so blended strips do not hide what is drawn behind them later; a
// material with FLAGS_DEPTH_WRITE turns the writes on in PreRender.
void ARibbonTrailShader::StartFlush()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaUpdate(0.0f);
	pRender->SetCullMode(D3D11_CULL_NONE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
}

// Turns depth writes back on for whatever is drawn after the ribbons.
void ARibbonTrailShader::EndFlush()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetColourWrite(TTRUE);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
}

void ARibbonTrailShader::Render(TRenderPacket* a_pPacket)
{
	// The cast is unchecked, so packets that reach this shader must carry an ARibbonTrailMesh.
	const ARibbonTrailMesh* pMesh = static_cast<const ARibbonTrailMesh*>(a_pPacket->GetMesh());
	if (pMesh->GetNumIndicesToDraw() == 0 || !HasPrograms()) return;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	TMatrix44 oWVP;
	// The model-view matrix is the one set on the packet at queueing, while the projection comes
	// from the context current at the draw.
	oWVP.Multiply(pContext->GetProjectionMatrix(), a_pPacket->GetModelViewMatrix());
	pRender->SetVertexShaderConstants(0, &oWVP, 4);
	pRender->SetAlphaWrite(pMesh->GetAlphaWrite());
	ID3D11DeviceContext* pDeviceContext = pRender->GetDeviceContext();
	pDeviceContext->IASetInputLayout(m_pInputLayout);
	pDeviceContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pDeviceContext->PSSetShader(m_pPixelShader, TNULL, 0);
	// A strip of n indices gives n - 2 triangles, so two indices for each added pair of points
	// extend the ribbon by two triangles.
	pRender->DrawImmediateIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, pMesh->GetNumIndicesToDraw(),
	                               pMesh->GetIndices(), DXGI_FORMAT_R16_UINT, pMesh->GetVertices(),
	                               sizeof(ARibbonTrailVertex), pMesh->GetNumVertsToDraw()});
}

ARibbonTrailMaterial::ARibbonTrailMaterial() : m_pOrderTable(TNULL)
{
	SetShader(ARibbonTrailShader::GetSingleton());
}

// The old registration is removed before the new one is made, so the material does not stay listed
// in the table it leaves. Null just takes it out of its table.
void ARibbonTrailMaterial::SetOrderTable(TOrderTable* a_pOrderTable)
{
	if (a_pOrderTable == m_pOrderTable) return;
	if (GetRegMaterial() != TNULL) TOrderTable::DeregisterMaterial(GetRegMaterial());
	m_pOrderTable = a_pOrderTable;
	if (a_pOrderTable != TNULL) TOrderTable::RegisterMaterial(a_pOrderTable, this);
}

void ARibbonTrailMaterial::PreRender()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TTexture* pTexture = GetTextureNum() > 0 ? GetTexture(0) : TNULL;
	// Without a texture the ribbon takes whatever texture is bound.
	if (pTexture != TNULL)
		pTexture->Select(0);
	else
		TASSERT(TFALSE);
	// Switches the pixel program's alpha test on with the reference as its threshold; z and w fill
	// up the one register that is uploaded.
	const TFLOAT afAlphaTest[4] = {1.0f, ALPHA_REFERENCE, 0.0f, 0.0f};
	pRender->SetPixelShaderConstants(0, afAlphaTest, 1);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	pRender->SetAlphaUpdate(-1.0f);
	if (GetFlags() & FLAGS_DEPTH_WRITE) pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetDepthBias(2.0f, 0.0f);
}

// Returns the alpha update to the value StartFlush chose and the depth bias from 2 to 1, so this
// material's settings do not reach later draws.
void ARibbonTrailMaterial::PostRender()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetAlphaUpdate(0.0f);
	pRender->SetDepthBias(1.0f, 0.0f);
}

// Draws nothing itself. It answers true even when there is no created shader, material, packet or
// context, so the result does not tell whether anything was queued.
TBOOL ARibbonTrailMesh::Render()
{
	ARibbonTrailShader* pShader = ARibbonTrailShader::GetSingleton();
	TMaterial* pMaterial = GetMaterial();
	if (pShader == TNULL || !pShader->IsCreated() || pMaterial == TNULL) return TTRUE;
	TRenderPacket* pPacket = pMaterial->AddRenderPacket(this);
	const TRender* pRender = TRender::GetSingleton();
	const TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (pPacket == TNULL || pContext == TNULL) return TTRUE;
	pPacket->SetModelViewMatrix(pContext->GetModelViewMatrix());
	TFLOAT fAlpha = pContext->GetAlphaBlend();
	// Clamping comes first because converting an out-of-range float to a byte is undefined in C++.
	// An alpha of 0.5 becomes 127 and 1.5 becomes 255.
	fAlpha = fAlpha < 0.0f ? 0.0f : (fAlpha > 1.0f ? 1.0f : fAlpha);
	pPacket->SetAlpha(TUINT8(fAlpha * 255.0f));
	return TTRUE;
}

// Copies all its input, so the caller may free the arrays afterwards. Positions and UVs need
// a_uiNumVerts entries and the index records 6 * a_iNumIndices bytes; none of these sizes can be
// checked here.
TBOOL ARibbonTrailMeshStatic::Create(TUINT16 a_uiNumVerts, TINT a_iNumIndices, const TFLOAT (*a_pPositions)[3],
                                     const TINT32* a_piColour, const TFLOAT (*a_pUVs)[2], const TUINT8* a_pIndexRecords)
{
	TASSERT(a_iNumIndices >= 0 && a_iNumIndices <= 0xFFFF);
	// Guards both the allocation size and the narrowing to 16 bits at the end.
	if (a_iNumIndices < 0 || a_iNumIndices > 0xFFFF) return TFALSE;
	m_pVertices = new ARibbonTrailVertex[a_uiNumVerts]();
	m_puiIndices = new TUINT16[size_t(a_iNumIndices)]();
	for (TINT i = 0; i < a_uiNumVerts; i++) {
		ARibbonTrailVertex& rVertex = m_pVertices[i];
		rVertex.x = a_pPositions[i][0];
		rVertex.y = a_pPositions[i][1];
		rVertex.z = a_pPositions[i][2];
		rVertex.u = a_pUVs[i][0];
		rVertex.v = a_pUVs[i][1];
	}
	m_iColour = NO_COLOUR;
	// With a null colour or NO_COLOUR the vertices keep the zero given by the value-initialising
	// new, until SetColour brings a different value.
	if (a_piColour != TNULL && *a_piColour != NO_COLOUR) {
		m_iColour = *a_piColour;
		for (TINT i = 0; i < a_uiNumVerts; i++)
			m_pVertices[i].uiColour = TUINT32(m_iColour);
	}
	// Index 2, for instance, comes from bytes 12 and 13. Copying bytes avoids reading 16-bit words
	// through a byte pointer that may not be aligned.
	for (TINT i = 0; i < a_iNumIndices; i++)
		std::memcpy(&m_puiIndices[i], a_pIndexRecords + i * INDEX_RECORD_SIZE, sizeof(TUINT16));
	m_uiNumVerts = a_uiNumVerts;
	m_uiNumIndices = TUINT16(a_iNumIndices);
	return TMesh::Create();
}

void ARibbonTrailMeshStatic::SetColour(TINT32 a_iColour)
{
	if (a_iColour == m_iColour) return;
	m_iColour = a_iColour;
	for (TINT i = 0; i < m_uiNumVerts; i++)
		m_pVertices[i].uiColour = TUINT32(a_iColour);
}

// The counts go to zero with the arrays, so the shader's Render returns early instead of reading
// null pointers.
void ARibbonTrailMeshStatic::OnDestroy()
{
	delete[] m_puiIndices;
	delete[] m_pVertices;
	m_puiIndices = TNULL;
	m_pVertices = TNULL;
	m_uiNumVerts = 0;
	m_uiNumIndices = 0;
	SetFlagBits(FLAGS_CREATED, TFALSE);
}

ARibbonTrailMeshDynamic::~ARibbonTrailMeshDynamic()
{
	Free();
}

// Carves two allocations into parts. For 10 points both maxima are 20: the 40 indices hold the
// drawn run at 0 and the ring at 20, and the 60 vertices hold two draw blocks at 0 and 20 and the
// write block at 40.
TBOOL ARibbonTrailMeshDynamic::Create(TUINT16 a_uiPoints)
{
	TASSERT(!IsCreated());
	// A second call would overwrite the pointers to arrays still owned, so OnDestroy has to come
	// first.
	if (IsCreated()) return TFALSE;
	// Twice the points must fit the 16-bit counts.
	TASSERT(a_uiPoints > 0 && a_uiPoints <= MAX_POINTS);
	if (a_uiPoints == 0 || a_uiPoints > MAX_POINTS) return TFALSE;
	m_uiNumVerts = 0;
	m_uiNumIndices = 0;
	m_uiMaxVerts = TUINT16(2 * a_uiPoints);
	m_uiMaxIndices = m_uiMaxVerts;
	m_puiIndexArea = new TUINT16[2 * size_t(m_uiMaxIndices)]();
	m_pVertexArea = new ARibbonTrailVertex[3 * size_t(m_uiMaxVerts)]();
	m_puiDrawIndices = m_puiIndexArea;
	m_puiRing = m_puiIndexArea + m_uiMaxIndices;
	m_pDrawVertices = m_pVertexArea;
	m_pWriteBlock = m_pVertexArea + 2 * size_t(m_uiMaxVerts);
	m_uiUserCounter0 = 0;
	m_uiRingHead = 0;
	m_uiUserCounter1 = 0;
	m_uiRingCount = 0;
	return TMesh::Create();
}

TUINT16* ARibbonTrailMeshDynamic::GetIndex(TUINT16 a_uiIndex)
{
	TASSERT(a_uiIndex < m_uiMaxIndices);
	return a_uiIndex < m_uiMaxIndices ? &m_puiRing[a_uiIndex] : TNULL;
}

ARibbonTrailVertex* ARibbonTrailMeshDynamic::GetVertex(TUINT16 a_uiIndex)
{
	TASSERT(a_uiIndex < m_uiMaxVerts);
	return a_uiIndex < m_uiMaxVerts ? &m_pWriteBlock[a_uiIndex] : TNULL;
}

// Publishes what the user wrote. Indices are copied unchanged, so they must be positions in the
// write block, and the ring and write block keep their contents for the next frame's changes.
void ARibbonTrailMeshDynamic::Commit()
{
	if (!IsCreated()) return;
	// Switches to the other draw block, so the vertices published last time stay intact for one
	// more Commit. The drawn indices have a single copy, which is overwritten here.
	m_pDrawVertices = m_pDrawVertices == m_pVertexArea ? m_pVertexArea + m_uiMaxVerts : m_pVertexArea;
	// The counters come from the ring's user: a run longer than the ring, or a head past its
	// end, would copy from beyond it.
	const TINT iMax = m_uiMaxIndices;
	const TINT iCount = m_uiRingCount < iMax ? m_uiRingCount : iMax;
	const TINT iHead = m_uiRingHead < iMax ? m_uiRingHead : iMax;
	// The run's first slot, negative when it wraps. With a head of 12 and a count of 8 it is 4,
	// and slots 4 to 11 are copied in one piece.
	const TINT d = iHead - iCount;
	if (d >= 0) {
		std::memcpy(m_puiDrawIndices, m_puiRing + d, sizeof(TUINT16) * size_t(iCount));
	}
	else {
		// The run wraps: its tail at the end of the ring comes first.
		std::memcpy(m_puiDrawIndices, m_puiRing + iMax + d, sizeof(TUINT16) * size_t(-d));
		// Here d is negative, so subtracting it moves forward. With 20 slots, a head of 5 and a
		// count of 8, d is -3: slots 17 to 19 went to 0 to 2, and slots 0 to 4 now go to 3 to 7.
		std::memcpy(m_puiDrawIndices - d, m_puiRing, sizeof(TUINT16) * size_t(iHead));
	}
	std::memcpy(m_pDrawVertices, m_pWriteBlock, sizeof(ARibbonTrailVertex) * m_uiMaxVerts);
	// Unused vertices count too, since an index may name any slot of the block. An empty run
	// leaves zero indices, and the shader then skips the mesh.
	m_uiNumVerts = m_uiMaxVerts;
	m_uiNumIndices = TUINT16(iCount);
}

void ARibbonTrailMeshDynamic::Free()
{
	// The two areas are the owned allocations; the other four pointers point inside them and are
	// just cleared. Deleting null does nothing, so the destructor may run this again after
	// OnDestroy.
	delete[] m_puiIndexArea;
	delete[] m_pVertexArea;
	m_puiIndexArea = TNULL;
	m_pVertexArea = TNULL;
	m_puiRing = TNULL;
	m_pWriteBlock = TNULL;
	m_puiDrawIndices = TNULL;
	m_pDrawVertices = TNULL;
}

void ARibbonTrailMeshDynamic::OnDestroy()
{
	Free();
	m_uiNumVerts = 0;
	m_uiNumIndices = 0;
	// Clearing the flag lets Create run again and makes Commit return at once until then.
	SetFlagBits(FLAGS_CREATED, TFALSE);
}
