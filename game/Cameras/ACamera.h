#pragma once
// The game camera as the renderer and the viewports see it: its kind, its world matrix, its
// view settings and the frustum planes the renderer gives it for each drawn viewport. The
// camera kinds (follow, free, keyframe, scripted) build on it.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TRenderContext.h"

class ACamera
{
public:
	enum TYPE : TINT
	{
		TYPE_Base = 0,
		TYPE_Follow = 1,
		TYPE_Free = 3,
	};

	// What the renderer copies into a viewport's engine camera each frame.
	struct View
	{
		// World units.
		TFLOAT m_fNearClip;
		TFLOAT m_fFarClip;
		// Radians.
		TFLOAT m_fFOV;
		// Fractions of the viewport.
		TFLOAT m_fCentreX;
		TFLOAT m_fCentreY;
	};

	explicit ACamera(TINT a_iType = TYPE_Base)
	    : m_iType(a_iType), m_oMatrix(Varen::TMatrix44::IDENTITY), m_oView{1.0f, 200.0f, 1.0471976f, 0.5f, 0.5f},
	      m_aFrustumPlanes()
	{
	}
	virtual ~ACamera() = default;

	TINT GetType() const { return m_iType; }
	// Rows right, screen-down, forward, position.
	const Varen::TMatrix44& GetMatrix() const { return m_oMatrix; }
	void SetMatrix(const Varen::TMatrix44& a_rMatrix) { m_oMatrix = a_rMatrix; }
	const View& GetView() const { return m_oView; }
	View& GetView() { return m_oView; }

	// World space, set from the render context each time a viewport of this camera is drawn.
	const Varen::TPlane* GetFrustumPlanes() const { return m_aFrustumPlanes; }
	void SetFrustumPlanes(const Varen::TPlane* a_pPlanes)
	{
		for (TINT i = 0; i < Varen::TRenderContext::NUM_PLANES; i++) m_aFrustumPlanes[i] = a_pPlanes[i];
	}

private:
	TINT m_iType;
	Varen::TMatrix44 m_oMatrix;
	View m_oView;
	Varen::TPlane m_aFrustumPlanes[Varen::TRenderContext::NUM_PLANES];
};
