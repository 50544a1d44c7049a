#pragma once
// The twelve screen regions the game can draw into: the full screen, quarters, halves and
// thirds of the display, each with an engine viewport, an engine camera and optionally the
// game camera whose view it shows. The renderer owns the one instance; the player manager
// activates the split-screen viewports and assigns the players' cameras.

#include "engine/Core/TTypes.h"

namespace Varen {
class TCameraObject;
class TSphere;
class TViewport;
} // namespace Varen

class ACamera;

class AXYZViewportManager
{
public:
	enum VIEWPORT : TINT
	{
		VIEWPORT_NONE = -1,
		VIEWPORT_FullScreen = 0,
		VIEWPORT_TopLeft,
		VIEWPORT_TopRight,
		VIEWPORT_BottomLeft,
		VIEWPORT_BottomRight,
		VIEWPORT_TopHalf,
		VIEWPORT_BottomHalf,
		VIEWPORT_LeftHalf,
		VIEWPORT_RightHalf,
		VIEWPORT_LeftThird,
		VIEWPORT_MiddleThird,
		VIEWPORT_RightThird,
		VIEWPORT_Count,
	};

	// Rectangles of a display of a_uiWidth x a_uiHeight pixels, fixed here: a later change of
	// display size does not move them. Only the full-screen viewport is active.
	AXYZViewportManager(TUINT32 a_uiWidth, TUINT32 a_uiHeight);
	~AXYZViewportManager();

	AXYZViewportManager(const AXYZViewportManager&) = delete;
	AXYZViewportManager& operator=(const AXYZViewportManager&) = delete;

	// Every operation taking a viewport id reports one outside 0..VIEWPORT_Count-1 and then
	// answers null, false or nothing.
	Varen::TViewport* GetViewport(TINT a_eViewport) const;
	Varen::TCameraObject* GetCameraObject(TINT a_eViewport) const;
	Varen::TViewport* GetDefaultViewport() const { return m_apViewports[m_iDefaultViewport]; }
	Varen::TCameraObject* GetDefaultCameraObject() const { return m_apCameraObjects[m_iDefaultViewport]; }
	// Null when none is assigned: the renderer then uses the camera manager's current camera.
	ACamera* GetCamera(TINT a_eViewport) const;
	// The active flag is not touched.
	void SetCamera(TINT a_eViewport, ACamera* a_pCamera);
	void ActivateViewport(TINT a_eViewport, ACamera* a_pCamera);
	TBOOL IsViewportActive(TINT a_eViewport) const;
	// Camera assignments stay.
	void DeactivateAllViewports();
	// Every viewport showing the camera loses it; the active flags stay.
	void RemoveCamera(const ACamera* a_pCamera);
	// The lowest viewport showing the camera: its viewport, or null; its id, or -1 (also for null).
	Varen::TViewport* GetViewportForCamera(const ACamera* a_pCamera) const;
	TINT GetViewportIndexForCamera(const ACamera* a_pCamera) const;

	// VIEWPORT_NONE outside the renderer's loop over the active viewports.
	void SetViewportBeingRendered(TINT a_eViewport) { m_iViewportBeingRendered = a_eViewport; }
	TINT GetViewportBeingRendered() const { return m_iViewportBeingRendered; }

	// True when the sphere lies inside the frustum of the camera of some active viewport, tried
	// from viewport 11 down to 0; an active viewport without a camera sees nothing.
	TBOOL IsSphereVisible(const Varen::TSphere& a_rSphere) const;

	static TBOOL IsValidViewport(TINT a_eViewport);

private:
	// Reported once per site; false for an id the tables do not hold.
	static TBOOL CheckViewport(TINT a_eViewport);

	Varen::TViewport* m_apViewports[VIEWPORT_Count];
	Varen::TCameraObject* m_apCameraObjects[VIEWPORT_Count];
	ACamera* m_apCameras[VIEWPORT_Count];
	TBOOL m_abActive[VIEWPORT_Count];
	TINT m_iDefaultViewport;
	TINT m_iViewportBeingRendered;
};
