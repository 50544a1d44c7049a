/*
 * Turns the viewport and projection parameters held by the base context into a projection matrix
 * and matching frustum planes, choosing the perspective or orthographic formulas by camera mode
 * and doing nothing while the context is not dirty.
 */
#include "engine/Platform/DX11/TRenderContextDX11.h"

#include "engine/Math/TMath.h"

namespace Varen {

TRenderContextDX11::TRenderContextDX11(TRender* a_pRender, TRenderParamTable* a_pParamTable,
                                       TFLOAT a_fDisplayWidth, TFLOAT a_fDisplayHeight)
    : TRenderContext(a_pRender, a_pParamTable, a_fDisplayWidth, a_fDisplayHeight),
      m_oProjectionMatrix(TMatrix44::IDENTITY)
{
}

void TRenderContextDX11::Update()
{
	if (!IsDirty())
		return;
	if (m_eCameraMode == CameraMode_Perspective)
	{
		ComputePerspective();
		ComputePerspectiveFrustum(m_aFrustumPlanes, m_oViewportParams, m_oProjParams);
	}
	else
	{
		ComputeOrthographic();
		ComputeOrthographicFrustum(m_aFrustumPlanes, m_oViewportParams, m_oProjParams);
	}
	// Each dirty update overwrites the clip planes, so planes set to anything other than the
	// frustum last only until then.
	for (TINT i = 0; i < NUM_PLANES; i++)
		m_aClipPlanes[i] = m_aFrustumPlanes[i];
	StoreProjection(m_oProjectionMatrix);
}

void TRenderContextDX11::ComputePerspective()
{
	ComputePerspectiveProjection(m_oProjectionMatrix, m_oViewportParams, m_oProjParams);
}

void TRenderContextDX11::ComputeOrthographic()
{
	// Both projection scales and both viewport sizes must be non-zero. The centre need only be
	// finite, so 0 is valid there.
	TASSERT(m_oProjParams.m_Proj.x != 0.0f);
	TASSERT(m_oProjParams.m_Proj.y != 0.0f);
	TASSERT(m_oViewportParams.fWidth != 0.0f);
	TASSERT(m_oViewportParams.fHeight != 0.0f);
	TASSERT(TMath::IsFinite( m_oProjParams.m_Proj.x ) && ( !TMath::IsNaN( m_oProjParams.m_Proj.x ) ));
	TASSERT(TMath::IsFinite( m_oProjParams.m_Proj.y ) && ( !TMath::IsNaN( m_oProjParams.m_Proj.y ) ));
	TASSERT(TMath::IsFinite( m_oProjParams.m_Centre.x ) && ( !TMath::IsNaN( m_oProjParams.m_Centre.x ) ));
	TASSERT(TMath::IsFinite( m_oProjParams.m_Centre.y ) && ( !TMath::IsNaN( m_oProjParams.m_Centre.y ) ));
	// The matrix is written in place, and Update passes it to StoreProjection afterwards.
	ComputeOrthographicProjection(m_oProjectionMatrix, m_oViewportParams, m_oProjParams);
}

} // namespace Varen
