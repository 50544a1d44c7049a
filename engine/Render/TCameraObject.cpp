/*
 * Turns a camera's lens settings and transform into the current render context's projection and
 * view. Render scales the screen centre and field of view to the viewport, corrects them for pixel
 * aspect and widescreen, then hands over the inverted transform as the view matrix. The context's
 * Update comes last, after the projection, camera mode and matrices are set.
 */
#include "engine/Render/TCameraObject.h"

#include "engine/Math/TMath.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

namespace {

// A 16:9 display widens a perspective view by this factor (cos 30 degrees).
constexpr TFLOAT WIDESCREEN_SCALE = 0.8660254f;

} // namespace

TCameraObject::TCameraObject()
    : m_fNearClip(1.0f), m_fFarClip(100.0f), m_fFOV(TMath::HALF_PI), m_iFOVAxis(FOVAXIS_HORIZONTAL),
      m_iProjectionType(PROJECTION_PERSPECTIVE), m_fCentreX(0.5f), m_fCentreY(0.5f), m_bEnabled(TTRUE),
      m_fUserValue(1.0f)
{
}

void TCameraObject::Render()
{
	if (!m_bEnabled) return;
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	if (pContext == TNULL) return;

	// Works on a copy, so fields not written below go back with the values the context had.
	TRenderContext::PROJECTIONPARAMS oParams = pContext->GetProjectionParams();
	const TRenderContext::VIEWPORTPARAMS& rViewport = pContext->GetViewportParameters();
	oParams.m_Centre.x = rViewport.fWidth * m_fCentreX;
	oParams.m_Centre.y = rViewport.fHeight * m_fCentreY;

	const TBOOL bPerspective = m_iProjectionType == PROJECTION_PERSPECTIVE;
	const TFLOAT fHalfTan = TMath::Tan(m_fFOV * 0.5f);
	if (m_iFOVAxis == FOVAXIS_HORIZONTAL)
	{
		// Half the viewport over the half-angle's tangent: 640 wide at 90 degrees gives 320 / 1 =
		// 320.
		oParams.m_Proj.x = oParams.m_Proj.y = rViewport.fWidth * 0.5f / fHalfTan;
		if (bPerspective) oParams.m_Proj.y *= pRender->GetPixelAspect();
	}
	else
	{
		oParams.m_Proj.x = oParams.m_Proj.y = rViewport.fHeight * 0.5f / fHalfTan;
		if (bPerspective) oParams.m_Proj.x /= pRender->GetPixelAspect();
	}
	if (bPerspective && pRender->GetAspectMode() == TRender::ASPECT_16X9)
	{
		oParams.m_Proj.x *= WIDESCREEN_SCALE;
		oParams.m_Proj.y *= WIDESCREEN_SCALE;
	}
	oParams.m_fNearClip = m_fNearClip;
	oParams.m_fFarClip = m_fFarClip;
	oParams.m_fUserValue = m_fUserValue;
	pContext->SetProjectionParams(oParams);
	pContext->SetCameraMode(bPerspective ? TRenderContext::CameraMode_Perspective
	                                     : TRenderContext::CameraMode_Orthographic);

	TMatrix44 mView;
	m_oTransform.GetLocalMatrix(mView);
	// The inverse of the camera's placement is the view; this shortcut holds only for a matrix
	// without scale.
	mView.InvertOrthonormal();
	pContext->SetWorldViewMatrix(mView);
	pContext->SetModelViewMatrix(mView);
	pContext->Update();
}

} // namespace Varen
