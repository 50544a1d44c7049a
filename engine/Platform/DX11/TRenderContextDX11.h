#pragma once
// The Direct3D 11 render context: adds the projection matrix (clip depth 0..1).

#include "engine/Math/TMatrix44.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

class TRenderContextDX11 : public TRenderContext
{
public:
	TRenderContextDX11(TRender* a_pRender, TRenderParamTable* a_pParamTable, TFLOAT a_fDisplayWidth,
	                   TFLOAT a_fDisplayHeight);

	// While dirty: projection and frustum planes for the camera mode, the clip planes as a
	// copy of the frustum, and "tproj" in the parameter table. The dirty bit stays set until
	// SetDirty(false), so every update recomputes until then.
	void Update() override;

	const TMatrix44& GetProjectionMatrix() const { return m_oProjectionMatrix; }

private:
	void ComputePerspective();
	void ComputeOrthographic();

	TMatrix44 m_oProjectionMatrix;
};

} // namespace Varen
