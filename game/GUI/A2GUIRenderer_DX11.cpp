/*
 * Turns 2D GUI drawing calls into primitive-shader batches sent through a Device, by default one
 * that drives the Direct3D 11 renderer. BeginScene sets the projection and starting colour.
 * Pushes, pops and sets then change the transform stack and only mark it dirty; the next draw
 * uploads the top as the view matrix before sending its vertices. Colour and material persist
 * between draws: the colour is copied into the vertices, the texture is bound when the material is
 * set. Pushes and pops must balance by EndScene. Clipping replaces viewport, projection and view
 * matrix directly, bypassing the stack.
 */
#include "game/GUI/A2GUIRenderer_DX11.h"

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
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "game/Memory/AMemory.h"

using namespace Varen;

namespace {

// BeginScene puts this back as the current colour, so a SetColour from one scene does not carry
// into the next.
constexpr TUINT32 SCENE_COLOUR = 0xFFFFFFFF;

// The primitive shader, the Direct3D 11 renderer's current context and its device viewport.
class A2GUIDeviceDX11 final : public A2GUIRenderer::Device
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		const TRender::DisplayParams* pParams = TRenderDX11::GetSingleton()->GetCurrentDisplayParams();
		a_rfWidth = TFLOAT(pParams->m_iWidth);
		a_rfHeight = TFLOAT(pParams->m_iHeight);
	}

	void FlushOrderTables() override { TRenderDX11::GetSingleton()->FlushOrderTables(); }

	void SetViewMatrix(const TMatrix44& a_rMatrix) override
	{
		TRenderContext* pContext = TRenderDX11::GetSingleton()->GetCurrentRenderContext();
		pContext->SetModelViewMatrix(a_rMatrix);
		pContext->SetWorldViewMatrix(a_rMatrix);
	}

	void SetOrthographic(const TVector2& a_rvCentre, const TVector2& a_rvScale) override
	{
		TRenderContext* pContext = TRenderDX11::GetSingleton()->GetCurrentRenderContext();
		// Works on a copy of the context's parameters, so the fields not assigned below go back
		// with the values they had.
		TRenderContext::PROJECTIONPARAMS oParams = pContext->GetProjectionParams();
		oParams.m_Centre = a_rvCentre;
		oParams.m_Proj = a_rvScale;
		oParams.m_fNearClip = 0.0f;
		oParams.m_fFarClip = 1.0f;
		pContext->SetCameraMode(TRenderContext::CameraMode_Orthographic);
		pContext->SetProjectionParams(oParams);
		pContext->Update();
	}

	void SetViewport(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight) override
	{
		const D3D11::D3D11_VIEWPORT oViewport = {a_fX, a_fY, a_fWidth, a_fHeight, 0.0f, 1.0f};
		TRenderDX11::GetSingleton()->GetDeviceContext()->RSSetViewports(1, &oViewport);
	}

	void SetTexture(TTexture* a_pTexture) override
	{
		if (TPrimShader* pShader = TPrimShader::GetSingleton()) pShader->SetTexture(a_pTexture);
	}

	void Draw(TUINT32 a_ePrimType, const TPrimShader::Vertex* a_pVertices, TINT a_iCount) override
	{
		TPrimShader* pShader = TPrimShader::GetSingleton();
		if (pShader == TNULL) return;
		pShader->StartRendering(a_ePrimType);
		// The slot is filled before AddVert moves on to the next one, so the two steps cannot be
		// swapped.
		for (TINT i = 0; i < a_iCount; i++) {
			*pShader->GetCurrentVertex() = a_pVertices[i];
			pShader->AddVert();
		}
		pShader->EndRendering();
	}

	TTexture* FindTexture(const TCHAR* a_szName, const TCHAR* a_szRequester) override
	{
		TTextureManager* pTextures = TTextureManager::GetSingleton();
		return pTextures != TNULL ? pTextures->FindTexture(a_szName, a_szRequester) : TNULL;
	}
};

} // namespace

A2GUIRenderer::A2GUIRenderer() : A2GUIRenderer(TNULL) {}

// A null device makes the renderer create and own the default one; a device passed in leaves
// m_pOwnDevice null, so the destructor does not delete it. m_pOwnDevice must stay declared before
// m_pDevice, whose initialiser reads it.
A2GUIRenderer::A2GUIRenderer(Device* a_pDevice)
    : m_pOwnDevice(a_pDevice == TNULL ? new A2GUIDeviceDX11 : TNULL),
      m_pDevice(a_pDevice == TNULL ? m_pOwnDevice : a_pDevice),
      m_pTransformStack(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) T2GUITransform[TRANSFORMSTACKSIZE]),
      m_iTransformStackPointer(0), m_iRefusedPushes(0), m_uiColour(0), m_bDirty(TFALSE), m_pMaterial(TNULL)
{
}

A2GUIRenderer::~A2GUIRenderer()
{
	delete[] m_pTransformStack;
	delete m_pOwnDevice;
}

const T2GUITransform& A2GUIRenderer::GetTopTransform() const
{
	return m_pTransformStack[m_iTransformStackPointer];
}

TTexture* A2GUIRenderer::GetTexture(const TCHAR* a_szTextureName)
{
	return GetTexture(a_szTextureName, "T2GUIRenderer");
}

// Reduces a path to the bare lower-case file name before the lookup: "Data\Menu\Btn_OK.tga" is
// searched as "btn_ok.tga". Folders therefore do not tell two textures apart, and a name ending in
// a separator is looked up as an empty string.
TTexture* A2GUIRenderer::GetTexture(const TCHAR* a_szTextureName, const TCHAR* a_szRequester)
{
	TCHAR szLowerCaseTexName[TEXTURE_NAME_SIZE];
	// The strict comparison leaves room for the terminator: 511 characters fit, 512 are refused.
	// The null test comes first so that Length is not called on a null name.
	const TBOOL bFits = a_szTextureName != TNULL && T2String8::Length(a_szTextureName) < TINT(sizeof(szLowerCaseTexName));
	TASSERT_SITE(bFits, "T2String8::Length( a_szTextureName ) < sizeof( szLowerCaseTexName )", "TASSERT");
	if (!bFits) {
		TCHAR szClass[TMissingAssets::CLASS_NAME_SIZE];
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "%s: texture name \"%s\" refused; it does not fit %d characters",
		           a_szRequester != TNULL ? TMissingAssets::GetClassName(a_szRequester, szClass) : "A2GUIRenderer",
		           a_szTextureName != TNULL ? a_szTextureName : "", TEXTURE_NAME_SIZE - 1);
		return TNULL;
	}
	T2String8::Copy(szLowerCaseTexName, a_szTextureName);
	T2String8::ToLowerCase(szLowerCaseTexName);
	const TCHAR* szFileName = szLowerCaseTexName;
	for (const TCHAR* p = szLowerCaseTexName; *p != '\0'; p++)
		if (*p == '\\' || *p == '/') szFileName = p + 1;
	return m_pDevice->FindTexture(szFileName, a_szRequester);
}

void A2GUIRenderer::BeginScene()
{
	TASSERT_SITE(m_iTransformStackPointer == 0, "0 == m_iTransformStackPointer", "TASSERT");
	m_pDevice->FlushOrderTables();
	TFLOAT fWidth, fHeight;
	m_pDevice->GetDisplaySize(fWidth, fHeight);
	// The identity set next does not come from the stack, so the first draw of the scene has to
	// upload the top transform again.
	m_bDirty = TTRUE;
	m_pDevice->SetViewMatrix(TMatrix44::IDENTITY);
	// Puts the GUI origin at the middle of the display, with the negative scale turning y upwards.
	// On a 1920 x 1080 display the centre is (960, 540).
	m_pDevice->SetOrthographic(TVector2(fWidth * 0.5f, fHeight * 0.5f), TVector2(1.0f, -1.0f));
	m_uiColour = SCENE_COLOUR;
}

void A2GUIRenderer::EndScene()
{
	TASSERT_SITE(m_iTransformStackPointer == 0, "0 == m_iTransformStackPointer", "TASSERT");
}

// Binds the texture at once and remembers the material, so that RenderUntextured can put it back.
// The pointer is only borrowed; the material must stay alive while it is current.
void A2GUIRenderer::SetMaterial(T2GUIMaterial* a_pMaterial)
{
	if (a_pMaterial == TNULL) {
		m_pDevice->SetTexture(TNULL);
		m_pMaterial = TNULL;
		return;
	}
	const TBOOL bIsMaterial = a_pMaterial->IsA(&TGetClass(T2GUIMaterial));
	TASSERT_SITE(bIsMaterial, "a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )", "TASSERT");
	if (!bIsMaterial) return;
	m_pDevice->SetTexture(a_pMaterial->GetTexture());
	m_pMaterial = a_pMaterial;
}

void A2GUIRenderer::PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor,
                                  const TVector2& a_rPivot)
{
	// Entry 0 is the base and is not filled by a push, so TRANSFORMSTACKSIZE - 1 nested pushes
	// fit.
	const TBOOL bRoom = m_iTransformStackPointer + 1 < TRANSFORMSTACKSIZE;
	TASSERT_SITE(bRoom, "m_iTransformStackPointer < TRANSFORMSTACKSIZE", "TASSERT");
	if (!bRoom) {
		m_iRefusedPushes++;
		return;
	}
	// The previous top moved to the anchor, composed with the element's transform moved by the
	// pivot: p maps to previous(anchor + T(p + pivot)).
	const T2GUITransform& rPrevious = m_pTransformStack[m_iTransformStackPointer];
	// The anchor is transformed by the unchanged stack entry and written to a copy. Writing into
	// the entry itself would shift the parent for its later children and after the pop.
	T2GUITransform oPrevious = rPrevious;
	rPrevious.Transform(a_rAnchor, oPrevious.m_Pos);
	T2GUITransform oElement = a_rTransform;
	a_rTransform.Transform(a_rPivot, oElement.m_Pos);
	m_iTransformStackPointer++;
	// Without rotation or scale, a parent at (100, 50), anchor (10, 0), element at (5, 5) and
	// pivot (-8, -4) give (110, 50) and (-3, 1), so the new top sits at (107, 51).
	T2GUITransform::Multiply(m_pTransformStack[m_iTransformStackPointer], oPrevious, oElement);
	m_bDirty = TTRUE;
}

void A2GUIRenderer::PopTransform()
{
	// Refused pushes are the innermost ones, so their pops arrive first. After two refusals, two
	// pops only count down and the third lowers the stack pointer. The top has not changed in the
	// meantime, so nothing is marked dirty.
	if (m_iRefusedPushes > 0) {
		m_iRefusedPushes--;
		return;
	}
	TASSERT_SITE(m_iTransformStackPointer > 0, "m_iTransformStackPointer > 0", "TASSERT");
	if (m_iTransformStackPointer <= 0) return;
	m_iTransformStackPointer--;
	m_bDirty = TTRUE;
}

// Overwrites the top entry instead of composing with it: the parent's transform no longer applies
// at this level, and the next accepted pop brings the parent's entry back.
void A2GUIRenderer::SetTransform(const T2GUITransform& a_rTransform)
{
	m_pTransformStack[m_iTransformStackPointer] = a_rTransform;
	m_bDirty = TTRUE;
}

// Called by the draw methods only while m_bDirty is set, so a run of pushes and pops between two
// draws costs a single matrix upload.
void A2GUIRenderer::FlushTransform()
{
	TMatrix44 oMatrix;
	m_pTransformStack[m_iTransformStackPointer].GetMatrix(oMatrix);
	m_pDevice->SetViewMatrix(oMatrix);
	m_bDirty = TFALSE;
}

void A2GUIRenderer::FillVertex(TPrimShader::Vertex& a_rVertex, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fU,
                               TFLOAT a_fV) const
{
	// Depth 0 lies on the near plane of the 0 to 1 range set by SetOrthographic. The colour is
	// taken at this moment, so a later SetColour does not affect vertices already filled.
	a_rVertex = {a_fX, a_fY, 0.0f, m_uiColour, a_fU, a_fV};
}

void A2GUIRenderer::RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
                                    const TVector2& a_rvUVB)
{
	if (m_bDirty) FlushTransform();
	TPrimShader::Vertex aVertices[4];
	// The corners run in a Z: A, then B.x with A.y, then A.x with B.y, then B. The strip's two
	// triangles share the edge between the second and third; going round the outline instead would
	// not cover the rectangle.
	FillVertex(aVertices[0], a_rvA.x, a_rvA.y, a_rvUVA.x, a_rvUVA.y);
	FillVertex(aVertices[1], a_rvB.x, a_rvA.y, a_rvUVB.x, a_rvUVA.y);
	FillVertex(aVertices[2], a_rvA.x, a_rvB.y, a_rvUVA.x, a_rvUVB.y);
	FillVertex(aVertices[3], a_rvB.x, a_rvB.y, a_rvUVB.x, a_rvUVB.y);
	m_pDevice->Draw(TPrimShader::PRIMTYPE_TRIANGLESTRIP, aVertices, 4);
}

void A2GUIRenderer::RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount, TFLOAT, TFLOAT)
{
	if (m_bDirty) FlushTransform();
	TASSERT_SITE(a_iCount < MAXVERTS, "iNumVerts < MAXVERTS", "TASSERT");
	// Repeats the asserted limit as a real test, because the vertices go into a fixed array on the
	// stack. 127 points are drawn, 128 are not.
	if (a_iCount >= MAXVERTS || a_iCount <= 0 || a_pvPoints == TNULL) return;
	TPrimShader::Vertex aVertices[MAXVERTS];
	for (TINT i = 0; i < a_iCount; i++) {
		const TVector2 vUV = a_pvUVs != TNULL ? a_pvUVs[i] : TVector2(0.0f, 0.0f);
		FillVertex(aVertices[i], a_pvPoints[i].x, a_pvPoints[i].y, vUV.x, vUV.y);
	}
	m_pDevice->Draw(TPrimShader::PRIMTYPE_TRIANGLESTRIP, aVertices, a_iCount);
}

// The vertex array holds four entries and a_iCount is not checked, so callers must pass at most
// four points; those here pass two or four.
void A2GUIRenderer::RenderUntextured(TUINT32 a_ePrimType, const TVector2* a_pvPoints, TINT a_iCount)
{
	// Must be saved before SetMaterial(TNULL), which clears m_pMaterial along with the bound
	// texture.
	T2GUIMaterial* pMaterial = m_pMaterial;
	SetMaterial(TNULL);
	if (m_bDirty) FlushTransform();
	TPrimShader::Vertex aVertices[4];
	for (TINT i = 0; i < a_iCount; i++)
		FillVertex(aVertices[i], a_pvPoints[i].x, a_pvPoints[i].y, 0.0f, 0.0f);
	m_pDevice->Draw(a_ePrimType, aVertices, a_iCount);
	SetMaterial(pMaterial);
}

void A2GUIRenderer::RenderLine(const TVector2& a_rvA, const TVector2& a_rvB)
{
	const TVector2 avPoints[2] = {a_rvA, a_rvB};
	RenderUntextured(TPrimShader::PRIMTYPE_LINELIST, avPoints, 2);
}

void A2GUIRenderer::RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	RenderLine(TVector2(a_fX1, a_fY1), TVector2(a_fX2, a_fY2));
}

void A2GUIRenderer::RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB)
{
	const TVector2 avPoints[4] = {a_rvA, a_rvB, TVector2(a_rvA.x, a_rvB.y), a_rvA};
	RenderUntextured(TPrimShader::PRIMTYPE_LINESTRIP, avPoints, 4);
}

void A2GUIRenderer::RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB)
{
	const TVector2 avPoints[4] = {a_rvA, TVector2(a_rvB.x, a_rvA.y), TVector2(a_rvA.x, a_rvB.y), a_rvB};
	RenderUntextured(TPrimShader::PRIMTYPE_TRIANGLESTRIP, avPoints, 4);
}

void A2GUIRenderer::RenderIndexedTriList(const TVector2*, const TVector2*, const void*, TINT, TINT, TINT, TFLOAT, TFLOAT)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

void A2GUIRenderer::RenderIndexedTriStripColoured(const TVector2*, const TVector2*, const TUINT32*, const void*, TINT,
                                                  TINT, TINT, TFLOAT, TFLOAT)
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

// Converts display pixels to units of the GUI root. With a display 1920 wide and a root 1280 wide
// the divisor is 1.5, so x = 300 becomes 200.
void A2GUIRenderer::ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIElement* pRoot = pGUI != TNULL ? pGUI->GetRootElement() : TNULL;
	if (pRoot == TNULL || pRoot->GetWidth() <= 0.0f || pRoot->GetHeight() <= 0.0f) return;
	TFLOAT fWidth, fHeight;
	m_pDevice->GetDisplaySize(fWidth, fHeight);
	a_rfX /= fWidth / pRoot->GetWidth();
	a_rfY /= fHeight / pRoot->GetHeight();
}

// Takes the first corner as left and bottom, the second as right and top, both in the space of the
// current top transform. On a 1920 x 1080 display, corners that transform to (-100, -50) and (100,
// 50) give left 860, right 1060, top 490 and bottom 590: a 200 x 100 viewport.
void A2GUIRenderer::BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2)
{
	TFLOAT fWidth, fHeight;
	m_pDevice->GetDisplaySize(fWidth, fHeight);
	const T2GUITransform& rTop = m_pTransformStack[m_iTransformStackPointer];
	TVector2 vCorner1, vCorner2;
	rTop.Transform(TVector2(a_fX1, a_fY1), vCorner1);
	rTop.Transform(TVector2(a_fX2, a_fY2), vCorner2);
	// GUI y points up from the display's centre; viewport rows count down from the top.
	const TFLOAT fLeft = std::fmax(std::floor(fWidth * 0.5f + vCorner1.x), 0.0f);
	const TFLOAT fRight = std::fmin(std::ceil(fWidth * 0.5f + vCorner2.x), fWidth);
	const TFLOAT fTop = std::fmax(std::ceil(fHeight * 0.5f - vCorner2.y), 0.0f);
	const TFLOAT fBottom = std::fmin(std::floor(fHeight * 0.5f - vCorner1.y), fHeight);
	// An empty, reversed or wholly off-screen rectangle gives a difference of zero or less;
	// falling back to 1 keeps the projection scale below from becoming zero.
	const TFLOAT fViewportWidth = fRight - fLeft > 0.0f ? fRight - fLeft : 1.0f;
	const TFLOAT fViewportHeight = fBottom - fTop > 0.0f ? fBottom - fTop : 1.0f;
	m_pDevice->SetViewport(fLeft, fTop, fViewportWidth, fViewportHeight);
	// m_bDirty is left alone: if a flush was already pending, the next draw replaces this identity
	// with the top transform.
	m_pDevice->SetViewMatrix(TMatrix44::IDENTITY);
	// For the 200 x 100 viewport above, the centre is (100, 50) and the scale (200 / 1920, -(100 /
	// 1080)); y keeps the sign it has in BeginScene.
	m_pDevice->SetOrthographic(TVector2(fViewportWidth * 0.5f, fViewportHeight * 0.5f),
	                           TVector2(fViewportWidth / fWidth, -(fViewportHeight / fHeight)));
}

// No earlier clip is remembered, so ending an inner clip also ends the one around it.
void A2GUIRenderer::EndClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT)
{
	TFLOAT fWidth, fHeight;
	m_pDevice->GetDisplaySize(fWidth, fHeight);
	m_pDevice->SetViewport(0.0f, 0.0f, fWidth, fHeight);
	m_pDevice->SetViewMatrix(TMatrix44::IDENTITY);
	m_pDevice->SetOrthographic(TVector2(fWidth * 0.5f, fHeight * 0.5f), TVector2(1.0f, -1.0f));
}

// A name that GetTexture refuses still yields a material, one with a null texture, whose width and
// height read as 0. The caller gives the result back through DestroyMaterial.
T2GUIMaterial* A2GUIRenderer::CreateMaterial(const TCHAR* a_szTextureName, const TCHAR* a_szRequester)
{
	return CreateMaterial(GetTexture(a_szTextureName, a_szRequester));
}

T2GUIMaterial* A2GUIRenderer::CreateMaterial(TTexture* a_pTexture)
{
	T2GUIMaterial* pMaterial = new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) T2GUIMaterial;
	pMaterial->Create();
	pMaterial->SetTexture(a_pTexture);
	return pMaterial;
}

void A2GUIRenderer::DestroyMaterial(T2GUIMaterial* a_pMaterial)
{
	if (a_pMaterial == TNULL) return;
	TASSERT_SITE(a_pMaterial->IsA(&TGetClass(T2GUIMaterial)), "a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )", "TASSERT");
	a_pMaterial->OnDestroy();
	delete a_pMaterial;
}

TUINT32 A2GUIRenderer::GetMaterialWidth(T2GUIMaterial* a_pMaterial)
{
	// The null test comes first so that IsA is not called on a null pointer. A null material is
	// reported and then measures 0.
	TASSERT_SITE(a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(T2GUIMaterial)),
	             "a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )", "TASSERT");
	TTexture* pTexture = a_pMaterial != TNULL ? a_pMaterial->GetTexture() : TNULL;
	return pTexture != TNULL ? pTexture->GetWidth() : 0;
}

TUINT32 A2GUIRenderer::GetMaterialHeight(T2GUIMaterial* a_pMaterial)
{
	TASSERT_SITE(a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(T2GUIMaterial)),
	             "a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )", "TASSERT");
	TTexture* pTexture = a_pMaterial != TNULL ? a_pMaterial->GetTexture() : TNULL;
	return pTexture != TNULL ? pTexture->GetHeight() : 0;
}
