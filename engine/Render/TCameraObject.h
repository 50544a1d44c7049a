#pragma once
// The engine camera: field of view, clip distances, projection type and screen centre, placed
// in the world by a transform object. Render turns it into the current render context's
// projection parameters and view matrix.

#include "engine/Core/TTypes.h"
#include "engine/Render/TTransformObject.h"

namespace Varen {

class TCameraObject
{
public:
	enum : TINT32
	{
		FOVAXIS_HORIZONTAL = 0,
		FOVAXIS_VERTICAL = 1,
	};

	enum : TINT32
	{
		PROJECTION_PERSPECTIVE = 0,
		PROJECTION_ORTHOGRAPHIC = 1,
	};

	// Near 1, far 100, a horizontal 90-degree field of view, perspective, centred, enabled.
	TCameraObject();

	// Sets the current render context's projection and view; nothing when disabled.
	void Render();

	TFLOAT GetNearClip() const { return m_fNearClip; }
	TFLOAT GetFarClip() const { return m_fFarClip; }
	void SetNearClip(TFLOAT a_fNear) { m_fNearClip = a_fNear; }
	void SetFarClip(TFLOAT a_fFar) { m_fFarClip = a_fFar; }
	// Radians.
	TFLOAT GetFOV() const { return m_fFOV; }
	void SetFOV(TFLOAT a_fFOV) { m_fFOV = a_fFOV; }
	TINT32 GetFOVAxis() const { return m_iFOVAxis; }
	void SetFOVAxis(TINT32 a_iAxis) { m_iFOVAxis = a_iAxis; }
	TINT32 GetProjectionType() const { return m_iProjectionType; }
	void SetProjectionType(TINT32 a_iType) { m_iProjectionType = a_iType; }
	// Fractions of the viewport.
	void SetCentre(TFLOAT a_fX, TFLOAT a_fY)
	{
		m_fCentreX = a_fX;
		m_fCentreY = a_fY;
	}
	TBOOL IsEnabled() const { return m_bEnabled; }
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	TFLOAT GetUserValue() const { return m_fUserValue; }
	void SetUserValue(TFLOAT a_fValue) { m_fUserValue = a_fValue; }
	TTransformObject& GetTransformObject() { return m_oTransform; }
	const TTransformObject& GetTransformObject() const { return m_oTransform; }

private:
	TFLOAT m_fNearClip;
	TFLOAT m_fFarClip;
	TFLOAT m_fFOV;
	TINT32 m_iFOVAxis;
	TINT32 m_iProjectionType;
	TFLOAT m_fCentreX;
	TFLOAT m_fCentreY;
	TTransformObject m_oTransform;
	TBOOL m_bEnabled;
	// Carried into the projection parameters; nothing reads it.
	TFLOAT m_fUserValue;
};

} // namespace Varen
