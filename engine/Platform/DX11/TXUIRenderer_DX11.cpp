/*
 * Draws the 2D GUI through Direct3D 11, keeping a stack of composed transforms, a current colour
 * and a current material between calls. BeginScene writes the display scale into the stack's base
 * slot and sets an orthographic projection; later changes to the stack only mark the matrices
 * dirty, and the next draw copies the top slot into the render context. Plain primitives are
 * streamed one vertex at a time into a primitive-shader batch, while indexed draws are checked
 * first, gathered in a static array and issued directly. Pushes and pops have to balance between
 * BeginScene and EndScene, and BeginClip pairs with EndClip through one saved depth key.
 */
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/XUI/TXUI.h"
#include "platform/d3d11/D3D11.h"

using namespace D3D11;

namespace Varen {

namespace {

// The Direct3D 11 renderer and its primitive shader, both singletons.
class TXUIRenderDeviceDX11 final : public TXUIRenderDevice
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		const TRender::DisplayParams* pParams = Render()->GetCurrentDisplayParams();
		a_rfWidth = TFLOAT(pParams->m_iWidth);
		a_rfHeight = TFLOAT(pParams->m_iHeight);
	}
	TBOOL IsInScene() override { return Render()->IsInScene(); }
	void FlushOrderTables() override { Render()->FlushOrderTables(); }
	TRenderContextDX11* GetRenderContext() override
	{
		// The downcast is unchecked, so the current context has to be a TRenderContextDX11.
		return static_cast<TRenderContextDX11*>(Render()->GetCurrentRenderContext());
	}
	void SetZMode(TBOOL a_bEnable, D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite) override
	{
		Render()->SetZMode(a_bEnable, a_eComparison, a_bWrite);
	}
	void SetBlendMode(TBOOL a_bEnable, D3D11_BLEND_OP a_eOperation, D3D11_BLEND a_eSource, D3D11_BLEND a_eDest) override
	{
		Render()->SetBlendMode(a_bEnable, a_eOperation, a_eSource, a_eDest);
	}
	TUINT64 GetDepthState() override { return Render()->GetPendingDepthStencilKey(); }
	void SetDepthState(TUINT64 a_uiKey) override { Render()->SetPendingDepthStencilKey(a_uiKey); }
	void SetCullMode(D3D11_CULL_MODE a_eMode) override { Render()->SetCullMode(a_eMode); }
	void SetSampler(TUINT32 a_uiStage, TUINT32 a_uiSampler) override
	{
		Render()->SetSamplerState(a_uiStage, a_uiSampler, TTRUE);
	}
	void SetVertexShaderConstants(TINT a_iFirst, const void* a_pData, TINT a_iCount) override
	{
		Render()->SetVertexShaderConstants(a_iFirst, a_pData, a_iCount);
	}
	void SelectTexture(TTexture* a_pTexture, TUINT32 a_uiStage) override { a_pTexture->Select(a_uiStage); }
	void DrawIndexedImmediate(D3D11_PRIMITIVE_TOPOLOGY a_eTopology, TUINT32 a_uiIndexCount, const void* a_pIndices,
	                          DXGI_FORMAT a_eIndexFormat, const void* a_pVertices, TUINT32 a_uiStride,
	                          TUINT32 a_uiVertexCount) override
	{
		Render()->DrawImmediateIndexed(
		    {a_eTopology, a_uiIndexCount, a_pIndices, a_eIndexFormat, a_pVertices, a_uiStride, a_uiVertexCount});
	}
	void SetViewport(const D3D11_VIEWPORT& a_rViewport) override
	{
		// Set on the device context at once, unlike the depth and blend keys, which wait for the
		// next draw.
		Render()->GetDeviceContext()->RSSetViewports(1, &a_rViewport);
	}
	void SetPrimVertexShader() override { Context()->VSSetShader(Prim()->GetVertexShader(), TNULL, 0); }
	void SetPrimPixelShader(TBOOL a_bTextured) override
	{
		Context()->PSSetShader(a_bTextured ? Prim()->GetPixelShaderTextured() : Prim()->GetPixelShaderColour(), TNULL,
		                       0);
	}
	void SetPrimInputLayout() override { Context()->IASetInputLayout(Prim()->GetInputLayout()); }
	void SetPrimBlendMode(TUINT32 a_eBlendMode) override { Prim()->SetBlendMode(a_eBlendMode); }
	void SetPrimTexture(TTexture* a_pTexture) override { Prim()->SetTexture(a_pTexture); }
	void StartRendering(TUINT32 a_ePrimType) override { Prim()->StartRendering(a_ePrimType); }
	TPrimShader::Vertex* GetCurrentVertex() override { return Prim()->GetCurrentVertex(); }
	void AddVert() override { Prim()->AddVert(); }
	void EndRendering() override { Prim()->EndRendering(); }

private:
	// The singletons are looked up on each call, so s_oDX11Device holds no pointers and can be
	// constructed before the renderer exists.
	static TRenderDX11* Render() { return TRenderDX11::GetSingleton(); }
	static ID3D11DeviceContext* Context() { return Render()->GetDeviceContext(); }
	static TPrimShader* Prim() { return TPrimShader::GetSingleton(); }
};

TXUIRenderDeviceDX11 s_oDX11Device;

// Written by one indexed draw and read by the device before the draw returns.
TPrimShader::Vertex s_aIndexedVertices[TXUIRenderer::MAXVERTS];

constexpr TUINT32 OPAQUE_WHITE = 0xFFFFFFFF;
constexpr TINT VERTEX_STRIDE = sizeof(TPrimShader::Vertex);

// The material's horizontal address mode picks the bilinear sampler with that mode.
TUINT32 SamplerForWrap(TINT a_eWrapU)
{
	// Any mode other than CLAMP gets the wrapping sampler.
	return (a_eWrapU == T2GUIMaterial::CLAMP) ? TUINT32(TTexture::SAMPLER_LINEAR_NOMIPBLEND_CLAMP)
	                                          : TUINT32(TTexture::SAMPLER_LINEAR_NOMIPBLEND_WRAP);
}

// A size other than 2 is read as 4 bytes, so CheckIndexedDraw rejects unknown sizes before it
// calls this.
TUINT32 ReadIndex(const void* a_pIndices, TINT a_iIndexSize, TINT a_iIndex)
{
	if (a_iIndexSize == 2) return static_cast<const TUINT16*>(a_pIndices)[a_iIndex];
	return static_cast<const TUINT32*>(a_pIndices)[a_iIndex];
}

} // namespace

TXUIRenderer::TXUIRenderer() : TXUIRenderer(&s_oDX11Device) {}

TXUIRenderer::TXUIRenderer(TXUIRenderDevice* a_pDevice)
    : m_pDevice(a_pDevice), m_pTransforms(TNULL), m_iTransformStackPointer(0), m_iRefusedPushes(0),
      m_uiColour(OPAQUE_WHITE),
      m_bTransformDirty(TFALSE), m_pMaterial(TNULL), m_uiOldDepthState(0)
{
	// Slot 0 is the base that BeginScene fills, which leaves room for TRANSFORMSTACKSIZE - 1
	// nested pushes.
	m_pTransforms = new (TXUI::s_pHeap) T2GUITransform[TRANSFORMSTACKSIZE];
}

TXUIRenderer::~TXUIRenderer() { delete[] m_pTransforms; }

// The root's size counts only when both dimensions are positive, because BeginScene and ScaleToGUI
// divide by the result. A root of 640 by 0 therefore gives the display size for both.
void TXUIRenderer::GetGUISize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIElement* pRoot = (pGUI != TNULL) ? pGUI->GetRootElement() : TNULL;
	if (pRoot != TNULL)
	{
		pRoot->GetDimensions(a_rfWidth, a_rfHeight);
		if (a_rfWidth > 0.0f && a_rfHeight > 0.0f) return;
	}
	// Without a sized root the GUI spans the display.
	m_pDevice->GetDisplaySize(a_rfWidth, a_rfHeight);
}

void TXUIRenderer::BeginScene()
{
	// The scale below goes into slot 0 while draws read the top slot, so the stack has to be back
	// at its base here.
	TASSERT(0 == m_iTransformStackPointer);
	// Comes before the context's matrices and projection are changed, so the flush still runs
	// under the previous ones.
	m_pDevice->FlushOrderTables();

	TFLOAT fDisplayWidth, fDisplayHeight, fGUIWidth, fGUIHeight;
	m_pDevice->GetDisplaySize(fDisplayWidth, fDisplayHeight);
	GetGUISize(fGUIWidth, fGUIHeight);
	// GUI y grows downward, display y upward.
	T2GUITransform& rBase = m_pTransforms[0];
	// With a 1920x1080 display and a 1280x720 GUI the scales are 1.5 and -1.5. GUI point (100, 40)
	// becomes (150, -60), which is 150 pixels right of the display centre and 60 below it, since
	// the origin sits at the centre.
	rBase.m_Rot[0].SetX(fDisplayWidth / fGUIWidth);
	rBase.m_Rot[0].SetY(0.0f);
	rBase.m_Rot[1].SetX(0.0f);
	rBase.m_Rot[1].SetY(-(fDisplayHeight / fGUIHeight));
	rBase.m_Pos = TVector2(0.0f, 0.0f);
	m_bTransformDirty = TTRUE;

	TRenderContextDX11* pContext = m_pDevice->GetRenderContext();
	// Identity holds only until the first draw, when the dirty flag set above makes FlushTransform
	// replace both matrices.
	pContext->SetModelViewMatrix(TMatrix44::IDENTITY);
	pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
	pContext->SetCameraMode(TRenderContext::CameraMode_Orthographic);
	// Works on a copy of the current parameters, so fields not assigned below keep their values.
	TRenderContext::PROJECTIONPARAMS oParams = pContext->GetProjectionParams();
	oParams.m_Centre = TVector2(fDisplayWidth * 0.5f, fDisplayHeight * 0.5f);
	oParams.m_Proj = TVector2(1.0f, -1.0f);
	oParams.m_fNearClip = 0.0f;
	oParams.m_fFarClip = 1.0f;
	pContext->SetProjectionParams(oParams);
	pContext->Update();

	// Colour does not carry over from the previous scene; the material does, as nothing here
	// resets it.
	SetColour(OPAQUE_WHITE);
}

void TXUIRenderer::EndScene() { TASSERT(0 == m_iTransformStackPointer); }

// Batches take the texture handed to the primitive shader here, while indexed draws read it again
// from m_pMaterial, so both have to be updated together. The pointer is kept without ownership and
// must stay valid until another material is set. A null material leaves the sampler as it was.
void TXUIRenderer::SetMaterial(T2GUIMaterial* a_pMaterial)
{
	if (a_pMaterial != TNULL)
	{
		TASSERT(a_pMaterial->IsA(&TGetClass(T2GUIMaterial)));
		m_pDevice->SetSampler(0, SamplerForWrap(a_pMaterial->GetWrapU()));
		m_pDevice->SetPrimTexture(a_pMaterial->GetTexture());
	}
	else
	{
		m_pDevice->SetPrimTexture(TNULL);
	}
	m_pMaterial = a_pMaterial;
}

void TXUIRenderer::PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor,
                                 const TVector2& a_rPivot)
{
	// The base occupies slot 0, so the pointer may reach TRANSFORMSTACKSIZE - 1 at most. With a
	// size of 4, a push at pointer 2 is accepted and one at pointer 3 is refused.
	const TBOOL bFits = m_iTransformStackPointer + 1 < TRANSFORMSTACKSIZE;
	TASSERT_SITE(bFits, "m_iTransformStackPointer < TRANSFORMSTACKSIZE", "TASSERT");
	if (!bFits)
	{
		m_iRefusedPushes++;
		return;
	}
	m_iTransformStackPointer++;

	// p maps to P(a + T(p + b)): T with its position moved to T(b) + a, applied after P.
	T2GUITransform oPlaced = a_rTransform;
	// Example: T scales by 2 with position (10, 0), the pivot is (-5, -5) and the anchor (100,
	// 50). T(b) is (0, -10) and the placed position (100, 40). Point (5, 5), where p + b is zero,
	// lands at (110, 50), the anchor plus T's position.
	a_rTransform.Transform(a_rPivot, oPlaced.m_Pos);
	oPlaced.m_Pos.x += a_rAnchor.x;
	oPlaced.m_Pos.y += a_rAnchor.y;
	// The slot below already holds the product of all its ancestors, so one multiplication is
	// enough and a draw needs only the top slot.
	T2GUITransform::Multiply(m_pTransforms[m_iTransformStackPointer], m_pTransforms[m_iTransformStackPointer - 1],
	                         oPlaced);
	m_bTransformDirty = TTRUE;
}

void TXUIRenderer::PopTransform()
{
	// The stack stays full while a refused push is outstanding, so refused pushes are the
	// innermost ones and their pops arrive first. With two refused, the first two pops only count
	// down and the third moves the pointer.
	if (m_iRefusedPushes > 0)
	{
		m_iRefusedPushes--;
		return;
	}
	TASSERT(m_iTransformStackPointer > 0);
	if (m_iTransformStackPointer <= 0) return;
	m_iTransformStackPointer--;
	// The parent's composed transform is still in its slot; only the matrices in the render
	// context are out of date.
	m_bTransformDirty = TTRUE;
}

// Replaces the top slot without composing it with the parent, so a_rTransform must already include
// the display scale and y flip. The next accepted pop discards it; at the base it lasts until
// BeginScene or another SetTransform.
void TXUIRenderer::SetTransform(const T2GUITransform& a_rTransform)
{
	m_pTransforms[m_iTransformStackPointer] = a_rTransform;
	m_bTransformDirty = TTRUE;
}

// The dirty flag tracks the stack alone. Matrices written to the context by other code do not set
// it, and the next draw would use them unless this is called again.
void TXUIRenderer::FlushTransform()
{
	TMatrix44 oMatrix;
	m_pTransforms[m_iTransformStackPointer].GetMatrix(oMatrix);
	TRenderContextDX11* pContext = m_pDevice->GetRenderContext();
	pContext->SetModelViewMatrix(oMatrix);
	pContext->SetWorldViewMatrix(oMatrix);
	m_bTransformDirty = TFALSE;
}

// The caller adds its vertices next and closes the batch with EndRendering itself.
void TXUIRenderer::StartBatch(TUINT32 a_eBlendMode, TUINT32 a_ePrimType)
{
	m_pDevice->SetPrimBlendMode(a_eBlendMode);
	m_pDevice->StartRendering(a_ePrimType);
}

// Coordinates stay in the top transform's space. The slot is fetched anew for each vertex and has
// to be complete before AddVert commits it.
void TXUIRenderer::AddVertex(TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour, TFLOAT a_fU, TFLOAT a_fV)
{
	*m_pDevice->GetCurrentVertex() = {a_fX, a_fY, 0.0f, a_uiColour, a_fU, a_fV};
	m_pDevice->AddVert();
}

void TXUIRenderer::RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
                                   const TVector2& a_rvUVB)
{
	FlushTransformIfDirty();
	StartBatch(TPrimShader::BLENDMODE_ALPHA, TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	// A strip needs the corners in zigzag order. From (0, 0) to (10, 20) they are (0, 0), (10, 0),
	// (0, 20), (10, 20), giving two triangles that share the edge from (10, 0) to (0, 20). Going
	// round the perimeter instead would leave part of the box uncovered.
	AddVertex(a_rvA.x, a_rvA.y, m_uiColour, a_rvUVA.x, a_rvUVA.y);
	AddVertex(a_rvB.x, a_rvA.y, m_uiColour, a_rvUVB.x, a_rvUVA.y);
	AddVertex(a_rvA.x, a_rvB.y, m_uiColour, a_rvUVA.x, a_rvUVB.y);
	AddVertex(a_rvB.x, a_rvB.y, m_uiColour, a_rvUVB.x, a_rvUVB.y);
	m_pDevice->EndRendering();
}

// Null UVs give (0, 0) at each vertex and null colours give m_uiColour. The scale applies to
// positions before the transform and leaves UVs alone.
void TXUIRenderer::DrawStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const TUINT32* a_puiColours,
                             TINT a_iCount, TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	FlushTransformIfDirty();
	TASSERT_SITE(a_iCount < MAXVERTS, "iNumVerts < MAXVERTS", "TASSERT");
	StartBatch(TPrimShader::BLENDMODE_ALPHA, TPrimShader::PRIMTYPE_TRIANGLESTRIP);
	for (TINT i = 0; i < a_iCount; i++)
	{
		const TFLOAT fU = (a_pvUVs != TNULL) ? a_pvUVs[i].x : 0.0f;
		const TFLOAT fV = (a_pvUVs != TNULL) ? a_pvUVs[i].y : 0.0f;
		const TUINT32 uiColour = (a_puiColours != TNULL) ? a_puiColours[i] : m_uiColour;
		AddVertex(a_pvPoints[i].x * a_fScaleX, a_pvPoints[i].y * a_fScaleY, uiColour, fU, fV);
	}
	m_pDevice->EndRendering();
}

void TXUIRenderer::RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount,
                                  TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	DrawStrip(a_pvPoints, a_pvUVs, TNULL, a_iCount, a_fScaleX, a_fScaleY);
}

void TXUIRenderer::RenderTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
                                          const TUINT32* a_puiColours, TINT a_iCount, TFLOAT a_fScaleX,
                                          TFLOAT a_fScaleY)
{
	DrawStrip(a_pvPoints, a_pvUVs, a_puiColours, a_iCount, a_fScaleX, a_fScaleY);
}

void TXUIRenderer::DrawUntextured(TUINT32 a_ePrimType, const TVector2* a_pvCorners, TINT a_iCount)
{
	FlushTransformIfDirty();
	// SetMaterial overwrites m_pMaterial, so the pointer is held here. Putting it back through
	// SetMaterial after the batch also brings back the primitive shader's texture and the sampler,
	// not just the member.
	T2GUIMaterial* pMaterial = m_pMaterial;
	SetMaterial(TNULL);
	StartBatch(TPrimShader::BLENDMODE_OPAQUE, a_ePrimType);
	for (TINT i = 0; i < a_iCount; i++)
		AddVertex(a_pvCorners[i].x, a_pvCorners[i].y, m_uiColour, 0.0f, 0.0f);
	m_pDevice->EndRendering();
	SetMaterial(pMaterial);
}

void TXUIRenderer::RenderLine(const TVector2& a_rvA, const TVector2& a_rvB)
{
	const TVector2 avEnds[2] = {a_rvA, a_rvB};
	DrawUntextured(TPrimShader::PRIMTYPE_LINELIST, avEnds, 2);
}

void TXUIRenderer::RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	RenderLine(TVector2(a_fX1, a_fY1), TVector2(a_fX2, a_fY2));
}

void TXUIRenderer::RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB)
{
	// Three segments: the diagonal, the edge at y2 and the edge at x1.
	const TVector2 avStrip[4] = {a_rvA, a_rvB, TVector2(a_rvA.x, a_rvB.y), a_rvA};
	DrawUntextured(TPrimShader::PRIMTYPE_LINESTRIP, avStrip, 4);
}

void TXUIRenderer::RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB)
{
	// Same zigzag order as in RenderRectangle.
	const TVector2 avStrip[4] = {a_rvA, TVector2(a_rvB.x, a_rvA.y), TVector2(a_rvA.x, a_rvB.y), a_rvB};
	DrawUntextured(TPrimShader::PRIMTYPE_TRIANGLESTRIP, avStrip, 4);
}

// The count is checked before the indices because the cast to unsigned below needs a non-negative
// value. With 4 vertices, the indices 0 1 2 2 1 4 refuse the whole draw, since 4 is not below 4. A
// count of 0 refuses any index, and the strip-cut value 0xFFFF is refused too.
TBOOL TXUIRenderer::CheckIndexedDraw(const void* a_pIndices, TINT a_iIndexCount, TINT a_iIndexSize,
                                     TINT a_iVertexCount)
{
	const TBOOL bVertsFit = a_iVertexCount >= 0 && a_iVertexCount < MAXVERTS;
	TASSERT_SITE(bVertsFit, "iNumVerts < MAXVERTS", "TASSERT");
	if (!bVertsFit) return TFALSE;
	const TBOOL bKnownSize = a_iIndexSize == 2 || a_iIndexSize == 4;
	TASSERT_SITE(bKnownSize, "a_iIndexSize == 2 || a_iIndexSize == 4", "TASSERT");
	// An empty or null index list is refused without a report.
	if (!bKnownSize || a_iIndexCount <= 0 || a_pIndices == TNULL) return TFALSE;
	TBOOL bIndicesFit = TTRUE;
	for (TINT i = 0; i < a_iIndexCount && bIndicesFit; i++)
		bIndicesFit = ReadIndex(a_pIndices, a_iIndexSize, i) < TUINT32(a_iVertexCount);
	TASSERT_SITE(bIndicesFit, "every index < iNumVerts", "TASSERT");
	return bIndicesFit;
}

// Callers first run FlushTransformIfDirty, because the context's model-view matrix is read here,
// and CheckIndexedDraw, because the loop fills the static array without a bound of its own.
void TXUIRenderer::DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY a_eTopology, const TVector2* a_pvPoints,
                               const TVector2* a_pvUVs, const TUINT32* a_puiColours, const void* a_pIndices,
                               TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
                               TFLOAT a_fScaleY)
{
	TRenderContextDX11* pContext = m_pDevice->GetRenderContext();
	TMatrix44 oModelViewProjection;
	// This path bypasses StartRendering and EndRendering, so it supplies the constants, layout and
	// shaders itself. Four constants of four floats hold the matrix.
	oModelViewProjection.Multiply(pContext->GetProjectionMatrix(), pContext->GetModelViewMatrix());
	m_pDevice->SetVertexShaderConstants(0, &oModelViewProjection, 4);
	m_pDevice->SetPrimInputLayout();
	// The y flip in the base transform reverses winding, and a negative scale can reverse it
	// again, so neither side may be culled.
	m_pDevice->SetCullMode(D3D11_CULL_NONE);

	TASSERT(m_pDevice->IsInScene());
	m_pDevice->SetPrimVertexShader();

	for (TINT i = 0; i < a_iVertexCount; i++)
	{
		TPrimShader::Vertex& rVertex = s_aIndexedVertices[i];
		rVertex.x = a_pvPoints[i].x * a_fScaleX;
		rVertex.y = a_pvPoints[i].y * a_fScaleY;
		rVertex.z = 0.0f;
		rVertex.uiColour = (a_puiColours != TNULL) ? a_puiColours[i] : m_uiColour;
		rVertex.u = (a_pvUVs != TNULL) ? a_pvUVs[i].x : 0.0f;
		rVertex.v = (a_pvUVs != TNULL) ? a_pvUVs[i].y : 0.0f;
	}

	// A material without a texture draws untextured.
	TTexture* pTexture = TNULL;
	if (m_pMaterial != TNULL)
	{
		TASSERT(TTRUE == m_pMaterial->IsA(&TGetClass(T2GUIMaterial)));
		pTexture = m_pMaterial->GetTexture();
	}
	// The sampler for stage 0 was already chosen by SetMaterial. Without a texture the stage is
	// left alone and the colour-only pixel shader is used.
	if (pTexture != TNULL) m_pDevice->SelectTexture(pTexture, 0);
	m_pDevice->SetPrimPixelShader(pTexture != TNULL);

	// CheckIndexedDraw has let through only 2 and 4, so the other case is 32-bit.
	const DXGI_FORMAT eFormat = (a_iIndexSize == 2) ? DXGI_FORMAT_R16_UINT : DXGI_FORMAT_R32_UINT;
	m_pDevice->DrawIndexedImmediate(a_eTopology, TUINT32(a_iIndexCount), a_pIndices, eFormat, s_aIndexedVertices,
	                                VERTEX_STRIDE, TUINT32(a_iVertexCount));
}

void TXUIRenderer::RenderIndexedTriList(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const void* a_pIndices,
                                        TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount,
                                        TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	FlushTransformIfDirty();
	// Returns before any state is touched, so a refused draw leaves depth and blending as they
	// were.
	if (!CheckIndexedDraw(a_pIndices, a_iIndexCount, a_iIndexSize, a_iVertexCount)) return;
	// Depth is tested but not written, so these triangles do not hide what is drawn later at a
	// greater depth.
	m_pDevice->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	// With a source alpha of 0.25 the result is 0.25 of the new colour plus 0.75 of what is there.
	m_pDevice->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, a_pvPoints, a_pvUVs, TNULL, a_pIndices, a_iIndexCount,
	            a_iIndexSize, a_iVertexCount, a_fScaleX, a_fScaleY);
	// Ends in a fixed state, not the caller's earlier one: depth writes on, and ONE with ZERO,
	// which makes blending a plain overwrite.
	m_pDevice->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	m_pDevice->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
}

void TXUIRenderer::RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
                                                 const TUINT32* a_puiColours, const void* a_pIndices,
                                                 TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount,
                                                 TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	FlushTransformIfDirty();
	if (!CheckIndexedDraw(a_pIndices, a_iIndexCount, a_iIndexSize, a_iVertexCount)) return;
	// Drawn with whatever depth and blend state is current, so an open clip masks it.
	DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, a_pvPoints, a_pvUVs, a_puiColours, a_pIndices, a_iIndexCount,
	            a_iIndexSize, a_iVertexCount, a_fScaleX, a_fScaleY);
}

// Undoes the size of the base scale but not its y flip or centre origin. With a 1920x1080 display
// and a 1280x720 GUI, (300, 150) becomes (200, 100). It reads the sizes afresh and ignores the
// transform stack.
void TXUIRenderer::ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	TFLOAT fDisplayWidth, fDisplayHeight, fGUIWidth, fGUIHeight;
	m_pDevice->GetDisplaySize(fDisplayWidth, fDisplayHeight);
	GetGUISize(fGUIWidth, fGUIHeight);
	a_rfX /= fDisplayWidth / fGUIWidth;
	a_rfY /= fDisplayHeight / fGUIHeight;
}

void TXUIRenderer::BeginClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT)
{
	// A saved key of zero means that no clip is open, so clips do not nest: a second begin is
	// refused and the first saved key survives.
	TASSERT(m_uiOldDepthState == 0);
	if (m_uiOldDepthState != 0) return;
	// Has to be read before SetZMode changes the pending key, or EndClip would restore the clip's
	// own state.
	m_uiOldDepthState = m_pDevice->GetDepthState();
	m_pDevice->SetZMode(TFALSE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	// The colour stays 0 after BeginClip and EndClip alike, so a draw that relies on m_uiColour
	// needs a SetColour first.
	SetColour(0);
	m_pDevice->SetZMode(TTRUE, D3D11_COMPARISON_EQUAL, TTRUE);
}

void TXUIRenderer::EndClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT)
{
	// An end without an open clip (its begin was refused) would put back a key never saved.
	TASSERT(m_uiOldDepthState != 0);
	if (m_uiOldDepthState == 0) return;
	m_pDevice->SetZMode(TTRUE, D3D11_COMPARISON_ALWAYS, TTRUE);
	SetColour(0);
	m_pDevice->SetDepthState(m_uiOldDepthState);
	// Marks the clip as closed, so that the next BeginClip is accepted.
	m_uiOldDepthState = 0;
}

// Needs a non-null material, unlike SetMaterial; only its texture may be missing.
TUINT32 TXUIRenderer::GetMaterialWidth(T2GUIMaterial* a_pMaterial)
{
	TASSERT(a_pMaterial->IsA(&TGetClass(T2GUIMaterial)));
	TTexture* pTexture = a_pMaterial->GetTexture();
	return (pTexture != TNULL) ? pTexture->GetWidth() : 0;
}

TUINT32 TXUIRenderer::GetMaterialHeight(T2GUIMaterial* a_pMaterial)
{
	TASSERT(a_pMaterial->IsA(&TGetClass(T2GUIMaterial)));
	TTexture* pTexture = a_pMaterial->GetTexture();
	return (pTexture != TNULL) ? pTexture->GetHeight() : 0;
}

// Reads the top slot directly, so no flush is needed. The first corner supplies left and bottom,
// the second right and top, so under the base transform y1 must exceed y2. With the scales of 1.5,
// (-100, 50) to (100, -50) gives left 810, right 1110, top 465 and bottom 615, a 300 by 150
// viewport.
void TXUIRenderer::SetViewport(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	TFLOAT fDisplayWidth, fDisplayHeight;
	m_pDevice->GetDisplaySize(fDisplayWidth, fDisplayHeight);
	const T2GUITransform& rTop = m_pTransforms[m_iTransformStackPointer];
	// Display pixels from the top-left corner, y downward.
	auto X = [&](TFLOAT a_fX, TFLOAT a_fY) {
		// m_Rot[0] is where the x axis goes and m_Rot[1] where the y axis goes. Half the display
		// is added because the transform's origin is the display centre.
		return fDisplayWidth * 0.5f + rTop.m_Rot[0].GetX() * a_fX + rTop.m_Rot[1].GetX() * a_fY + rTop.m_Pos.x;
	};
	auto Y = [&](TFLOAT a_fX, TFLOAT a_fY) {
		return fDisplayHeight * 0.5f - (rTop.m_Rot[0].GetY() * a_fX + rTop.m_Rot[1].GetY() * a_fY + rTop.m_Pos.y);
	};
	// Left and right round outward, top and bottom inward: 10.4 to 20.2 becomes 10 to 21 across,
	// while 5.3 to 15.8 becomes 6 to 15 down.
	const TFLOAT fLeft = std::fmax(std::floor(X(a_fX1, a_fY1)), 0.0f);
	const TFLOAT fRight = std::fmin(std::ceil(X(a_fX2, a_fY2)), fDisplayWidth);
	const TFLOAT fTop = std::fmax(std::ceil(Y(a_fX2, a_fY2)), 0.0f);
	const TFLOAT fBottom = std::fmin(std::floor(Y(a_fX1, a_fY1)), fDisplayHeight);
	// A rectangle off the display ends with crossed edges, such as left 2000 against right clamped
	// to 1920, and the previous viewport stays.
	if (!(fLeft < fRight) || !(fTop < fBottom)) return;
	m_pDevice->SetViewport({fLeft, fTop, fRight - fLeft, fBottom - fTop, 0.0f, 1.0f});
}

// Ignores the transform stack and reads the display size afresh, so it follows a change of
// resolution.
void TXUIRenderer::ResetViewport()
{
	TFLOAT fDisplayWidth, fDisplayHeight;
	m_pDevice->GetDisplaySize(fDisplayWidth, fDisplayHeight);
	m_pDevice->SetViewport({0.0f, 0.0f, fDisplayWidth, fDisplayHeight, 0.0f, 1.0f});
}

} // namespace Varen
