/*
 * Draws simple coloured or textured triangle strips through Direct3D 11, queueing meshes first and
 * drawing them later from order tables. The shader compiles one vertex and three pixel programs,
 * and creates the materials and meshes tied to it. A material's blend mode decides which table it
 * registers with; a mesh's Render adds a packet to its material. At draw time PreRender sets the
 * pipeline state and stores the alpha test in the shader, and the shader's Render uploads that
 * test with the matrix and issues the draw. PreRender therefore has to run before the packets of
 * its material.
 */
#include "engine/Platform/DX11/TSysShader_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TVertexConstantsHLSL.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTexture.h"

using namespace D3D11;

namespace Varen {

TDEFINE_CLASS(TSysShaderHAL, TSysShader);
TDEFINE_CLASS(TSysMaterialHAL, TSysMaterial);
TDEFINE_CLASS(TSysMeshHAL, TSysMesh);

namespace {

// matWVP is the only register the program reads; the others are declared for the layout.
const TCHAR* const s_szSysShaderVertexProgram = TVERTEX_CONSTANTS_HLSL R"(
struct VSIn { float3 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
VSOut main(VSIn i)
{
	VSOut o;
	o.pos = mul(matWVP, float4(i.pos, 1.0));
	o.col = i.col;
	o.uv = i.uv;
	return o;
}
)";

// Shared head of the pixel programs. It is a macro because adjacent string literals can only be
// joined at compile time. Register c0 is the one vector that Render uploads from m_afAlphaTest: x
// switches the test on, y is the threshold.
#define SYS_PIXEL_PROLOGUE                                                                   \
	"cbuffer PSConstants : register(b0) { float4 alphaTest : packoffset(c0); };\n"           \
	"Texture2D texture0 : register(t0);\n"                                                   \
	"SamplerState sampler0 : register(s0);\n"                                                \
	"struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };\n" \
	"float4 AlphaTest(float4 c)\n"                                                           \
	"{\n"                                                                                    \
	"	if (alphaTest.x > 0.0 && c.a < alphaTest.y) discard;\n"                                \
	"	return c;\n"                                                                           \
	"}\n"

const TCHAR* const s_szSysShaderColourProgram = SYS_PIXEL_PROLOGUE
	"float4 main(PSIn i) : SV_TARGET { return AlphaTest(i.col); }\n";
const TCHAR* const s_szSysShaderTexturedProgram = SYS_PIXEL_PROLOGUE
	"float4 main(PSIn i) : SV_TARGET { return AlphaTest(texture0.Sample(sampler0, i.uv) * i.col); }\n";
const TCHAR* const s_szTexAlphaProgram = SYS_PIXEL_PROLOGUE
	"float4 main(PSIn i) : SV_TARGET\n"
	"{\n"
	"	float4 c = i.col;\n"
	"	c.a *= texture0.Sample(sampler0, i.uv).a;\n"
	"	return AlphaTest(c);\n"
	"}\n";

#undef SYS_PIXEL_PROLOGUE

// Must agree with VSIn and with the mesh's Vertex: position at byte 0, colour at 12, texture
// coordinates at 16, 24 bytes in all. The colour bytes lie in the order blue, green, red, alpha. A
// new element also needs the count of 3 in CompilePrograms raised.
const D3D11_INPUT_ELEMENT_DESC s_aSysShaderVertexElements[] = {
	{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// The test discards alpha below the threshold, so with 8-bit alpha this one drops just the fully
// transparent pixels: 0 fails, 1/255 stays.
constexpr TFLOAT ALPHA_TEST_LOW = 1.0f / 255.0f;
// Cutout threshold used by blend mode 5: an alpha of 127/255 is discarded.
constexpr TFLOAT ALPHA_TEST_HALF = 128.0f / 255.0f;

} // namespace

TSysShaderHAL::TSysShaderHAL(const TINT32* a_piOrderValues)
    : m_pVertexShader(TNULL), m_pPixelShaderColour(TNULL), m_pPixelShaderTextured(TNULL),
      m_pPixelShaderTexAlpha(TNULL), m_pInputLayout(TNULL), m_afAlphaTest{1.0f, ALPHA_TEST_LOW, 0.0f, 0.0f}
{
	// A caller's array must hold all seven values, as the loop reads every one of them.
	const TINT32* piValues = a_piOrderValues != TNULL ? a_piOrderValues : DEFAULT_ORDER_VALUES;
	for (TINT i = 0; i < NUM_ORDER_VALUES; i++)
		m_aOrderTablePriorities[i] = piValues[i];
}

TSysShaderHAL::~TSysShaderHAL()
{
	// The vertex program stands for the whole set, since CompilePrograms makes no pixel program
	// without it. Called from a destructor, OnDestroy resolves to this class's version.
	if (m_pVertexShader != TNULL) OnDestroy();
}

TBOOL TSysShaderHAL::Create()
{
	TASSERT(TFALSE == IsCreated());
	for (TINT i = 0; i < NUM_ORDER_TABLES; i++)
	{
		// Table 3 takes entry 6 of the order values, not entry 3; the other tables use the entry
		// of their own index. With the defaults the tables get 100, 200, 300, 400, 500 and 500.
		const TBOOL bResult = m_aOrderTables[i].Create(this, m_aOrderTablePriorities[ORDER_VALUE_OF_TABLE[i]], 255);
		TASSERT(bResult);
	}
	// A program that fails to compile does not change the result of Create, which comes from
	// TShader::Create alone.
	CompilePrograms();
	TASSERT(TFALSE == IsCreated());
	return TShader::Create();
}

void TSysShaderHAL::CompilePrograms()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_pVertexShader =
	    pRender->CreateVertexShaderFromSource(s_szSysShaderVertexProgram, "vs_4_0_level_9_3", s_aSysShaderVertexElements, 3, &m_pInputLayout);
	if (m_pVertexShader == TNULL) return;
	m_pPixelShaderColour = pRender->CreatePixelShaderFromSource(s_szSysShaderColourProgram, "ps_4_0_level_9_3", TNULL);
	m_pPixelShaderTextured = pRender->CreatePixelShaderFromSource(s_szSysShaderTexturedProgram, "ps_4_0_level_9_3", TNULL);
	m_pPixelShaderTexAlpha = pRender->CreatePixelShaderFromSource(s_szTexAlphaProgram, "ps_4_0_level_9_3", TNULL);
}

void TSysShaderHAL::OnDestroy()
{
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShaderColour);
	TRenderDX11::ReleaseAndClear(m_pPixelShaderTextured);
	TRenderDX11::ReleaseAndClear(m_pPixelShaderTexAlpha);
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
	TSysShader::OnDestroy();
}

TBOOL TSysShaderHAL::Validate()
{
	TASSERT(TTRUE == IsCreated());
	return TShader::Validate();
}

void TSysShaderHAL::Flush()
{
	// Tables 0 and 1 hold blend modes 0, 1, 2 and 4, plus out-of-range modes; packets of the other
	// modes stay queued here.
	m_aOrderTables[0].Render();
	m_aOrderTables[1].Render();
}

// Sets the state that holds for the whole flush: no culling, alpha blending, depth tested but not
// written. PreRender changes parts of it per material, and PostRender goes back to this depth
// mode, so the two have to stay in step.
void TSysShaderHAL::StartFlush()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetColourWrite(TTRUE);
	pRender->SetAlphaUpdate(0.0f);
	pRender->SetCullMode(D3D11_CULL_NONE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	pRender->GetDeviceContext()->IASetInputLayout(m_pInputLayout);
	pRender->GetDeviceContext()->VSSetShader(m_pVertexShader, TNULL, 0);
}

void TSysShaderHAL::EndFlush()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	pRender->SetColourWrite(TTRUE);
	// Turns depth writes back on, which StartFlush had switched off, so that later drawing fills
	// the depth buffer again.
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
}

// Only stores the values; they reach the GPU with the next packet drawn by Render.
void TSysShaderHAL::SetAlphaTest(TFLOAT a_fEnable, TFLOAT a_fThreshold)
{
	m_afAlphaTest[0] = a_fEnable;
	m_afAlphaTest[1] = a_fThreshold;
}

void TSysShaderHAL::Render(TRenderPacket* a_pPacket)
{
	TSysMeshHAL* pMesh = static_cast<TSysMeshHAL*>(a_pPacket->GetMesh());
	// A mesh whose buffers are mapped or gone draws nothing.
	if (pMesh->IsLocked() || pMesh->GetVertexBuffer() == TNULL || pMesh->GetIndexBuffer() == TNULL) return;

	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	TMatrix44 oWVP;
	// The packet's matrix already includes the view, so only the projection is applied here. It
	// comes from the context current at draw time, while the model-view matrix was taken when the
	// mesh was queued; the projection must still fit that mesh when the table is drawn.
	oWVP.Multiply(pContext->GetProjectionMatrix(), a_pPacket->GetModelViewMatrix());
	// Four registers from 0 hold the 4x4 matrix, where the vertex program reads matWVP.
	pRender->SetVertexShaderConstants(0, &oWVP, 4);
	pRender->SetPixelShaderConstants(0, m_afAlphaTest, 1);
	pRender->DrawIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, pMesh->GetNumIndices(), pMesh->GetIndexBuffer(), 0,
	                      DXGI_FORMAT_R16_UINT, pMesh->GetVertexBuffer(), TSysMeshHAL::VERTEX_SIZE, 0});
}

TSysMaterial* TSysShaderHAL::CreateMaterial(const TCHAR*)
{
	TASSERT(TTRUE == IsCreated());
	Validate();
	TSysMaterialHAL* pMaterial = new TSysMaterialHAL();
	// Must come before the material's Create: SetBlendMode looks up the order table through this
	// shader.
	pMaterial->SetShader(this);
	return pMaterial;
}

TSysMesh* TSysShaderHAL::CreateMesh(const TCHAR*)
{
	TASSERT(TTRUE == IsCreated());
	Validate();
	TSysMeshHAL* pMesh = new TSysMeshHAL();
	pMesh->SetOwnerShader(this);
	return pMesh;
}

TOrderTable* TSysShaderHAL::GetOrderTableForBlendMode(TUINT32 a_eBlendMode)
{
	// Indexed by blend mode: 0 goes to table 0; 1, 2 and 4 share table 1; 3, 5, 6 and 7 have
	// tables 2, 3, 4 and 5 to themselves. The mode is unsigned, so one comparison covers the whole
	// range.
	static constexpr TINT s_aTableOfMode[TSysMaterial::NUM_BLENDMODES] = {0, 1, 1, 2, 1, 3, 4, 5};
	return &m_aOrderTables[a_eBlendMode < TSysMaterial::NUM_BLENDMODES ? s_aTableOfMode[a_eBlendMode] : 1];
}

TSysShaderHAL* TSysMaterialHAL::GetSysShader() const
{
	return static_cast<TSysShaderHAL*>(GetShader());
}

TBOOL TSysMaterialHAL::Create(TUINT32 a_eBlendMode)
{
	SetBlendMode(a_eBlendMode);
	return TSysMaterial::Create(a_eBlendMode);
}

void TSysMaterialHAL::SetBlendMode(TUINT32 a_eBlendMode)
{
	TOrderTable* pTable = GetSysShader()->GetOrderTableForBlendMode(a_eBlendMode);
	// Modes that share a table, such as 1 and 2, keep the registration and change only the stored
	// mode.
	if (pTable != m_pOrderTable)
	{
		TOrderTable::DeregisterMaterial(GetRegMaterial());
		TOrderTable::RegisterMaterial(pTable, this);
		m_pOrderTable = pTable;
	}
	TSysMaterial::SetBlendMode(a_eBlendMode);
}

void TSysMaterialHAL::OnDestroy()
{
	TOrderTable::DeregisterMaterial(GetRegMaterial());
	// Cleared so that a later SetBlendMode sees a different table and registers the material
	// again.
	m_pOrderTable = TNULL;
	TSysMaterial::OnDestroy();
}

// Sets defaults first and lets the switch override them per mode, so the order of the steps
// matters. The alpha test and blend are set anew each time because the previous material may have
// left its own.
void TSysMaterialHAL::PreRender()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	TSysShaderHAL* pShader = GetSysShader();
	ID3D11DeviceContext* pContext = pRender->GetDeviceContext();
	const TUINT32 uiFlags = GetFlags();
	const TBOOL bDepthTest = (uiFlags & FLAGS_NO_DEPTH_TEST) == 0;

	TTexture* pTexture = GetTexture(0);
	if (pTexture == TNULL)
	{
		pContext->PSSetShader(pShader->GetColourProgram(), TNULL, 0);
	}
	else
	{
		pTexture->Select(0);
		// The flag picks the program that uses the texture as an alpha mask; otherwise texture and
		// vertex colour are multiplied in all channels.
		pContext->PSSetShader((uiFlags & FLAGS_ALPHA_TEXTURE) ? pShader->GetTexAlphaProgram() : pShader->GetTexturedProgram(),
		                      TNULL, 0);
	}

	pShader->SetAlphaTest(1.0f, ALPHA_TEST_LOW);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);

	if ((uiFlags & FLAGS_NO_ALPHA_WRITE) == 0)
	{
		pRender->SetAlphaWrite(TTRUE);
		pRender->SetAlphaUpdate(-1.0f);
	}
	else
	{
		pRender->SetAlphaWrite(TFALSE);
	}

	if (!bDepthTest) pRender->SetZMode(TFALSE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);

	switch (m_eBlendMode)
	{
		case 0:
			// Mode 0 writes depth when nothing in it can be see-through: no texture, or one
			// without the alpha flag. This call comes after the one above and replaces it, so it
			// passes bDepthTest on. With the test off, Direct3D writes no depth either.
			if (pTexture == TNULL || !pTexture->HasAlphaFlag())
				pRender->SetZMode(bDepthTest, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
			break;
		case 1:
		case 2:
		case 4: break;
		case 3:
		case 6:
		// Additive: the source is scaled by its alpha and added to the target. A colour of 0.8 at
		// alpha 0.5 adds 0.4.
		case 7: pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE); break;
		case 5: pShader->SetAlphaTest(1.0f, ALPHA_TEST_HALF); break;
		default: TASSERT(!"TSysshader default\n"); break;
	}
}

void TSysMaterialHAL::PostRender()
{
	if (GetFlags() & FLAGS_NO_DEPTH_TEST)
		TRenderDX11::GetSingleton()->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
}

TSysMeshHAL::~TSysMeshHAL()
{
	ReleaseBuffers();
}

void TSysMeshHAL::ReleaseBuffers()
{
	TRenderDX11::ReleaseAndClear(m_pVertexBuffer);
	TRenderDX11::ReleaseAndClear(m_pIndexBuffer);
}

// Makes buffers the CPU can rewrite, sized for the maximum counts: 1000 indices take 2000 bytes.
// If only one can be made the result is false, and LockStorage and the shader's Render both refuse
// to work with half a pair.
TBOOL TSysMeshHAL::CreateStorage()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, TUINT32(m_uiMaxVertices) * VERTEX_SIZE, TNULL,
	                                        D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	m_pIndexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, TUINT32(m_uiMaxIndices) * sizeof(TUINT16), TNULL,
	                                       D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	return m_pVertexBuffer != TNULL && m_pIndexBuffer != TNULL;
}

TBOOL TSysMeshHAL::LockStorage(LockBuffer* a_pLockBuffer)
{
	if (m_pVertexBuffer == TNULL || m_pIndexBuffer == TNULL) return TFALSE;
	ID3D11DeviceContext* pContext = TRenderDX11::GetSingleton()->GetDeviceContext();
	D3D11_MAPPED_SUBRESOURCE oVertices, oIndices;
	// Discard hands out fresh memory with undefined contents, so the caller must write every
	// vertex and index it means to draw, not just the changed ones.
	if (FAILED(pContext->Map(m_pVertexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oVertices))) return TFALSE;
	if (FAILED(pContext->Map(m_pIndexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oIndices)))
	{
		// Both buffers are mapped or neither: a vertex buffer left mapped could not be used for
		// drawing.
		pContext->Unmap(m_pVertexBuffer, 0);
		return TFALSE;
	}
	a_pLockBuffer->oVertices.uiNumStreams = 1;
	a_pLockBuffer->oVertices.apStreams[0] = oVertices.pData;
	a_pLockBuffer->pIndices = static_cast<TUINT16*>(oIndices.pData);
	return TTRUE;
}

// Call only after LockStorage succeeded, since it unmaps both buffers without a check. With room
// for 100 indices, a count of 120 is stored as 100.
void TSysMeshHAL::UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices)
{
	ID3D11DeviceContext* pContext = TRenderDX11::GetSingleton()->GetDeviceContext();
	pContext->Unmap(m_pVertexBuffer, 0);
	pContext->Unmap(m_pIndexBuffer, 0);
	m_uiNumVertices = a_uiNumVertices < m_uiMaxVertices ? a_uiNumVertices : m_uiMaxVertices;
	m_uiNumIndices = a_uiNumIndices < m_uiMaxIndices ? a_uiNumIndices : m_uiMaxIndices;
}

void TSysMeshHAL::Invalidate()
{
	ReleaseBuffers();
	TSysMesh::Invalidate();
}

TBOOL TSysMeshHAL::Render()
{
	TRenderPacket* pPacket = GetMaterial()->AddRenderPacket(this);
	// Without a packet the mesh is skipped for this frame, and the caller still gets success.
	if (pPacket == TNULL) return TTRUE;
	const TRenderContext* pContext = TRenderDX11::GetSingleton()->GetCurrentRenderContext();
	pPacket->SetModelViewMatrix(pContext->GetModelViewMatrix());
	// The fraction is cut off, so 0.5 becomes 127 and 1.0 becomes 255. The blend value has to lie
	// in 0..1 to fit the byte.
	pPacket->SetAlpha(TUINT8(pContext->GetAlphaBlend() * 255.0f));
	return TTRUE;
}

void TSysMeshHAL::SetZBias(TINT a_iZBias)
{
	TASSERT(a_iZBias >= 0);
}

} // namespace Varen
