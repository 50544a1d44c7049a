// The game renderer's projections of world points to the screen and the user interface, and
// its colour conversions.

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TViewport.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

namespace {

constexpr TFLOAT OFF_SCREEN = -100.0f;
constexpr TFLOAT GUI_LIMIT = 5000.0f;

TFLOAT ClampGUI(TFLOAT a_fValue)
{
	return a_fValue < -GUI_LIMIT ? -GUI_LIMIT : (a_fValue > GUI_LIMIT ? GUI_LIMIT : a_fValue);
}

// The 2D GUI root's position and size. While the 2D GUI is closed, or its root has no size,
// a display pixel is one GUI unit.
void GetGUIRoot(const TRender::DisplayParams& a_rDisplay, TVector2& a_rvPosition, TFLOAT& a_rfWidth,
                TFLOAT& a_rfHeight)
{
	a_rvPosition = TVector2(0.0f, 0.0f);
	a_rfWidth = TFLOAT(a_rDisplay.m_iWidth);
	a_rfHeight = TFLOAT(a_rDisplay.m_iHeight);
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI == TNULL) return;
	T2GUIElement* pRoot = pGUI->GetRootElement();
	TFLOAT fWidth;
	TFLOAT fHeight;
	pRoot->GetDimensions(fWidth, fHeight);
	if (fWidth <= 0.0f || fHeight <= 0.0f) return;
	a_rvPosition = pRoot->GetTransform().m_Pos;
	a_rfWidth = fWidth;
	a_rfHeight = fHeight;
}

// Display pixels to the XUI canvas, the inverse of how the XUI renderer draws it: the renderer
// centres its root on the display and scales it by the display over the GUI size (ScaleToGUI
// undoes that), and the canvas's screen transform takes canvas units into the root. A child
// placed at (x, y) hangs from the canvas's top-left corner, half the canvas off its own frame.
// False without the XUI system or with a canvas scaled to nothing.
TBOOL DisplayToXUICanvas(const TRender::DisplayParams& a_rDisplay, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || pXUI->GetRenderer() == TNULL || T2GUI::GetInstance() == TNULL) return TFALSE;
	TXUIElement* pCanvas = pXUI->GetCanvas();
	TVector2 vRoot(a_rfX - TFLOAT(a_rDisplay.m_iWidth) * 0.5f, a_rfY - TFLOAT(a_rDisplay.m_iHeight) * 0.5f);
	pXUI->GetRenderer()->ScaleToGUI(vRoot.x, vRoot.y);
	T2GUITransform oScreen;
	pCanvas->GetScreenTransform(&oScreen);
	// Solved in floats: the transform's own inverse would round the reciprocal scale to 8.8.
	const TFLOAT fX0 = oScreen.m_Rot[0].GetX();
	const TFLOAT fY0 = oScreen.m_Rot[0].GetY();
	const TFLOAT fX1 = oScreen.m_Rot[1].GetX();
	const TFLOAT fY1 = oScreen.m_Rot[1].GetY();
	const TFLOAT fDeterminant = fX0 * fY1 - fX1 * fY0;
	if (fDeterminant == 0.0f) return TFALSE;
	const TFLOAT fDX = vRoot.x - oScreen.m_Pos.x;
	const TFLOAT fDY = vRoot.y - oScreen.m_Pos.y;
	a_rfX = (fDX * fY1 - fDY * fX1) / fDeterminant + pCanvas->GetWidth() * 0.5f;
	a_rfY = (fDY * fX0 - fDX * fY0) / fDeterminant + pCanvas->GetHeight() * 0.5f;
	return TTRUE;
}

} // namespace

void ARenderer::ProjectToScreen(TVector4& a_rvPos, TViewport* a_pViewport)
{
	if (a_pViewport == TNULL) a_pViewport = GetCurrentViewport();
	if (a_pViewport == TNULL || m_pRender == TNULL || m_pGUIViewport == TNULL) return;
	const TRenderContext* pContext = a_pViewport->GetRenderContext();
	TVector3 vView;
	TMatrix44::TransformVector(vView, pContext->GetWorldViewMatrix(), a_rvPos.AsVector3());
	const TRenderContext::PROJECTIONPARAMS& rProjection = pContext->GetProjectionParams();
	if (rProjection.m_fNearClip > vView.z) {
		a_rvPos.x = OFF_SCREEN;
		a_rvPos.y = OFF_SCREEN;
		return;
	}
	const TFLOAT fScale = m_pGUIViewport->GetWidth() / TFLOAT(m_pRender->GetCurrentDisplayParams()->m_iWidth);
	a_rvPos.x = (rProjection.m_Proj.x * vView.x / vView.z + rProjection.m_Centre.x) * fScale;
	a_rvPos.y = (rProjection.m_Proj.y * vView.y / vView.z + rProjection.m_Centre.y) * fScale;
}

void ARenderer::ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	if (m_pRender == TNULL) return;
	const TRender::DisplayParams& rDisplay = *m_pRender->GetCurrentDisplayParams();
	if (!DisplayToXUICanvas(rDisplay, a_rfX, a_rfY)) {
		TVector2 vRoot;
		TFLOAT fRootWidth;
		TFLOAT fRootHeight;
		GetGUIRoot(rDisplay, vRoot, fRootWidth, fRootHeight);
		a_rfX = (a_rfX - vRoot.x) / (TFLOAT(rDisplay.m_iWidth) / fRootWidth);
		a_rfY = (a_rfY - vRoot.y) / (TFLOAT(rDisplay.m_iHeight) / fRootHeight);
	}
	a_rfX = ClampGUI(a_rfX);
	a_rfY = ClampGUI(a_rfY);
}

void ARenderer::WorldToGUI(TVector4& a_rvPos, TViewport* a_pViewport)
{
	ProjectToScreen(a_rvPos, a_pViewport);
	ScreenToGUI(a_rvPos.x, a_rvPos.y);
}

void ARenderer::WorldToCentredGUI(TVector4& a_rvPos, TViewport* a_pViewport)
{
	ProjectToScreen(a_rvPos, a_pViewport);
	if (m_pRender == TNULL) return;
	const TRender::DisplayParams& rDisplay = *m_pRender->GetCurrentDisplayParams();
	TVector2 vRoot;
	TFLOAT fRootWidth;
	TFLOAT fRootHeight;
	GetGUIRoot(rDisplay, vRoot, fRootWidth, fRootHeight);
	a_rvPos.x = (a_rvPos.x - fRootWidth * 0.5f) / (TFLOAT(rDisplay.m_iWidth) / fRootWidth);
	a_rvPos.y = (a_rvPos.y - fRootHeight * 0.5f) / (TFLOAT(rDisplay.m_iHeight) / fRootHeight);
}

void ARenderer::HSVToRGB(TFLOAT a_fH, TFLOAT a_fS, TFLOAT a_fV, TUINT32* a_puiOut)
{
	TASSERT(a_fH >= 0.0f && a_fH <= 360.0f);
	TASSERT(a_fS >= 0.0f && a_fS <= 1.0f);
	TASSERT(a_fV >= 0.0f && a_fV <= 1.0f);
	const TFLOAT fSector = std::floor(a_fH / 60.0f);
	const TFLOAT f = a_fH / 60.0f - fSector;
	const TFLOAT p = a_fV * (1.0f - a_fS);
	const TFLOAT q = a_fV * (1.0f - f * a_fS);
	const TFLOAT t = a_fV * (1.0f - (1.0f - f) * a_fS);
	// Hue 360 is sector 6, the same as 0; a hue outside the range still lands in a sector.
	TINT iSector = TINT(fSector) % 6;
	if (iSector < 0) iSector += 6;
	const TFLOAT afRGB[6][3] = {{a_fV, t, p}, {q, a_fV, p}, {p, a_fV, t}, {p, q, a_fV}, {t, p, a_fV}, {a_fV, p, q}};
	const TFLOAT* pRGB = afRGB[iSector];
	*a_puiOut = 0xFF000000u | TUINT32(TUINT8(pRGB[0] * 255.0f)) << 16 | TUINT32(TUINT8(pRGB[1] * 255.0f)) << 8 |
	            TUINT32(TUINT8(pRGB[2] * 255.0f));
}

void ARenderer::HSVToRGBBytes(TFLOAT a_fH, TFLOAT a_fS, TFLOAT a_fV, TINT* a_piR, TINT* a_piG, TINT* a_piB)
{
	TUINT32 uiColour;
	HSVToRGB(a_fH, a_fS, a_fV, &uiColour);
	*a_piR = TINT((uiColour >> 16) & 0xFF);
	*a_piG = TINT((uiColour >> 8) & 0xFF);
	*a_piB = TINT(uiColour & 0xFF);
}

TBOOL ARenderer::RGBToHSV(TUINT8 a_uiR, TUINT8 a_uiG, TUINT8 a_uiB, TFLOAT* a_pfH, TFLOAT* a_pfS, TFLOAT* a_pfV)
{
	const TFLOAT fR = a_uiR / 255.0f;
	const TFLOAT fG = a_uiG / 255.0f;
	const TFLOAT fB = a_uiB / 255.0f;
	TASSERT(fR >= 0.0f && fR <= 1.0f);
	TASSERT(fG >= 0.0f && fG <= 1.0f);
	TASSERT(fB >= 0.0f && fB <= 1.0f);
	const TFLOAT fMax = fR > fG ? (fR > fB ? fR : fB) : (fG > fB ? fG : fB);
	const TFLOAT fMin = fR < fG ? (fR < fB ? fR : fB) : (fG < fB ? fG : fB);
	if (fMax == fMin) return TFALSE;
	const TFLOAT fDelta = fMax - fMin;
	TFLOAT fH;
	if (fMax == fR) {
		fH = 60.0f * (fG - fB) / fDelta;
		if (fH < 0.0f) fH += 360.0f;
	}
	else if (fMax == fG) {
		fH = 60.0f * (fB - fR) / fDelta + 120.0f;
	}
	else {
		fH = 60.0f * (fR - fG) / fDelta + 240.0f;
	}
	*a_pfH = fH;
	*a_pfS = 1.0f - fMin / fMax;
	*a_pfV = fMax;
	TASSERT(*a_pfH >= 0.0f && *a_pfH <= 360.0f);
	TASSERT(*a_pfS >= 0.0f && *a_pfS <= 1.0f);
	TASSERT(*a_pfV >= 0.0f && *a_pfV <= 1.0f);
	return TTRUE;
}
