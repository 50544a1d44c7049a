#pragma once
// The shadow-map object: an orthographic light projection, the shadow frusta and the shadow
// parameters. This renderer draws no shadow maps; the object keeps its set-up only.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TVarianceShadowMaps
{
public:
	TVarianceShadowMaps();
	~TVarianceShadowMaps();

	TVarianceShadowMaps(const TVarianceShadowMaps&) = delete;
	TVarianceShadowMaps& operator=(const TVarianceShadowMaps&) = delete;

	// Rows (2/w, 0, 0, 0), (0, 2/h, 0, 0), (0, 0, 1/(f-n), 0), (0, 0, -n/(f-n), 1).
	void SetOrthoProjection(TFLOAT a_fWidth, TFLOAT a_fHeight, TFLOAT a_fNear, TFLOAT a_fFar);
	// An index outside 0 .. GetNumFrustums() - 1 is reported and not stored.
	void SetActiveFrustum(TINT a_iActiveFrustum);
	void SetPosition(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);

	const TMatrix44& GetLightProjection() const { return m_oLightProjection; }
	const TVector4& GetPosition() const { return m_vPosition; }
	const TVector4& GetLightDirection() const { return m_vLightDirection; }
	TINT GetNumFrustums() const { return m_iNumFrustums; }
	TINT GetActiveFrustum() const { return m_iActiveFrustum; }
	TINT GetMapSize() const { return m_iMapSize; }

private:
	TMatrix44 m_oLightProjection;
	TVector4 m_vEye;
	TVector4 m_vTarget;
	TVector4 m_vUp;
	TVector4 m_vPosition;
	TVector4 m_vLightDirection;
	TINT32 m_iNumFrustums;
	TINT32 m_iActiveFrustum;
	TINT32 m_iMapSize;
	// One entry per frustum each.
	TINT32* m_piFrustumFlags;
	TINT32* m_piFrustumFrames;
	TINT32* m_piFrustumTargets;
};

} // namespace Varen
