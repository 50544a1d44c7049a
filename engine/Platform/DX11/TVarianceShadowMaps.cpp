/*
 * Sets up the light projection and the per-frustum arrays in the constructor and frees the arrays
 * in the destructor; the setters only store values for the getters to return.
 */
#include "engine/Platform/DX11/TVarianceShadowMaps.h"

#include "engine/Core/TDebug.h"

namespace Varen {

TVarianceShadowMaps::TVarianceShadowMaps()
    : m_oLightProjection(TMatrix44::IDENTITY), m_vEye(0.0f, 0.2802404f, -0.5586910f, 1.0f),
      m_vTarget(0.0f, 0.0f, 0.0f, 1.0f), m_vUp(0.0f, 1.0f, 0.0f, 0.0f), m_vPosition(0.0f, 0.0f, 0.0f, 1.0f),
      m_vLightDirection(0.6041047f, 0.5316346f, -0.5854691f, 0.0f), m_iNumFrustums(1), m_iActiveFrustum(0),
      m_iMapSize(1024), m_piFrustumFlags(TNULL), m_piFrustumFrames(TNULL), m_piFrustumTargets(TNULL)
{
	SetOrthoProjection(10.0f, 10.0f, 0.0f, 1.0f);
	// The frustum count sizes all three arrays, and the trailing parentheses zero their entries.
	m_piFrustumFlags = new TINT32[m_iNumFrustums]();
	m_piFrustumFrames = new TINT32[m_iNumFrustums]();
	m_piFrustumTargets = new TINT32[m_iNumFrustums]();
}

TVarianceShadowMaps::~TVarianceShadowMaps()
{
	delete[] m_piFrustumFlags;
	delete[] m_piFrustumFrames;
	delete[] m_piFrustumTargets;
}

void TVarianceShadowMaps::SetOrthoProjection(TFLOAT a_fWidth, TFLOAT a_fHeight, TFLOAT a_fNear, TFLOAT a_fFar)
{
	// Near and far must differ, or this divides by zero. With near 1 and far 5 the scale is 0.25
	// and the offset -0.25, so depth 1 maps to 0 and depth 5 to 1.
	const TFLOAT fDepth = 1.0f / (a_fFar - a_fNear);
	m_oLightProjection = TMatrix44(2.0f / a_fWidth, 0.0f, 0.0f, 0.0f,
	                               0.0f, 2.0f / a_fHeight, 0.0f, 0.0f,
	                               0.0f, 0.0f, fDepth, 0.0f,
	                               0.0f, 0.0f, -a_fNear * fDepth, 1.0f);
}

void TVarianceShadowMaps::SetActiveFrustum(TINT a_iActiveFrustum)
{
	TASSERT(a_iActiveFrustum >= 0);
	TASSERT(a_iActiveFrustum < m_iNumFrustums);
	// Repeats the asserted range so that a bad index is still dropped when execution continues
	// past the assertions.
	if (a_iActiveFrustum < 0 || a_iActiveFrustum >= m_iNumFrustums) return;
	m_iActiveFrustum = a_iActiveFrustum;
}

void TVarianceShadowMaps::SetPosition(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	m_vPosition = TVector4(a_fX, a_fY, a_fZ, 1.0f);
}

} // namespace Varen
