#pragma once
// How the current draw projects and is lit: viewport, projection parameters, the model-view
// and world-view matrices with lazily cached derived matrices, the view- and world-space
// frustum planes for culling, fog, ambient colour, light slots, alpha, skeleton and camera.
//
// Row vectors (p x M). View space looks along +z with x to the right and y downwards on the
// screen; projected depth runs from 0 at the near plane to 1 at the far plane. A plane is a
// unit normal and d; a point p lies outside when dot(normal, p) - d > 0.

#include "engine/Core/TTypes.h"
#include "engine/Math/TAABB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TCameraObject;
class TRender;
class TRenderParamTable;
class TSkeletonInstance;

class TRenderContext
{
public:
	typedef TUINT8 TLightID;

	enum CameraMode : TINT32
	{
		CameraMode_Perspective = 0,
		CameraMode_Orthographic = 1,
	};

	enum : TUINT32
	{
		FLAG_DIRTY = 0x001,
		FLAG_FOG = 0x002,
		FLAG_HAS_MODELWORLDMATRIX = 0x004,
		FLAG_HAS_VIEWWORLDMATRIX = 0x008,
		FLAG_HAS_WORLDPLANES = 0x040,
		FLAG_HAS_WORLDCLIPPLANES = 0x080,
		FLAG_WORLDMODELMATRIX_STALE = 0x100,
		FLAG_VIEWMODELMATRIX_STALE = 0x200,
		// Cleared whenever the projection is marked dirty.
		FLAG_DIRTY_CLEARS = 0x0F0,
	};

	static constexpr TINT NUM_PLANES = 6;
	static constexpr TINT MAX_NUM_LIGHTS = 4;
	static constexpr TLightID NO_LIGHT = 0xFF;
	// The viewport a context gets while the renderer has no display.
	static constexpr TFLOAT DEFAULT_DISPLAY_WIDTH = 640.0f;
	static constexpr TFLOAT DEFAULT_DISPLAY_HEIGHT = 480.0f;

	struct PROJECTIONPARAMS
	{
		// Screen point of the view axis, in pixels from the viewport's top-left corner.
		TVector2 m_Centre;
		// Focal lengths in pixels (perspective) or pixels per unit (orthographic).
		TVector2 m_Proj;
		TFLOAT m_fNearClip;
		TFLOAT m_fFarClip;
		// Carried along for the camera; nothing here reads it.
		TFLOAT m_fUserValue;
	};

	struct VIEWPORTPARAMS
	{
		TFLOAT fX;
		TFLOAT fY;
		TFLOAT fWidth;
		TFLOAT fHeight;
		TFLOAT fMinZ;
		TFLOAT fMaxZ;
	};

	// The renderer hands in its parameter table and its display size (the DEFAULT_DISPLAY
	// size while it has none). The projection starts with a 90-degree vertical field of view
	// centred on the viewport, near 1 and far 1000.
	TRenderContext(TRender* a_pRender, TRenderParamTable* a_pParamTable, TFLOAT a_fDisplayWidth,
	               TFLOAT a_fDisplayHeight);
	virtual ~TRenderContext() = default;

	TRenderContext(const TRenderContext&) = delete;
	TRenderContext& operator=(const TRenderContext&) = delete;

	virtual void SetModelViewMatrix(const TMatrix44& a_rMatrix);
	virtual void SetWorldViewMatrix(const TMatrix44& a_rMatrix);
	// Recomputes projection and frustum planes from the parameters when they are dirty.
	virtual void Update() = 0;

	const TMatrix44& GetModelViewMatrix() const { return m_oModelViewMatrix; }
	const TMatrix44& GetWorldViewMatrix() const { return m_oWorldViewMatrix; }
	const TMatrix44& GetViewWorldMatrix();
	// Also stored in the parameter table as "tmodelworld" on every call.
	const TMatrix44& GetModelWorldMatrix();
	const TMatrix44& GetWorldModelMatrix();
	const TMatrix44& GetViewModelMatrix();

	void SetProjectionParams(const PROJECTIONPARAMS& a_rParams);
	const PROJECTIONPARAMS& GetProjectionParams() const { return m_oProjParams; }
	void SetViewportParameters(const VIEWPORTPARAMS& a_rParams);
	const VIEWPORTPARAMS& GetViewportParameters() const { return m_oViewportParams; }
	void SetCameraMode(TINT32 a_eMode);
	TINT32 GetCameraMode() const { return m_eCameraMode; }
	// True marks the projection dirty; false clears only the dirty bit.
	void SetDirty(TBOOL a_bDirty);
	TBOOL IsDirty() const { return (m_uiFlags & FLAG_DIRTY) != 0; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	void SetFlag(TUINT32 a_uiFlags, TBOOL a_bSet);

	void EnableFog(TBOOL a_bEnable) { SetFlag(FLAG_FOG, a_bEnable); }
	TBOOL IsFogEnabled() const { return (m_uiFlags & FLAG_FOG) != 0; }
	void SetFogColour(const TVector4& a_rvColour) { m_vFogColour = a_rvColour; }
	const TVector4& GetFogColour() const { return m_vFogColour; }
	void SetFogDistance(TFLOAT a_fStart, TFLOAT a_fEnd);
	TFLOAT GetFogStart() const { return m_fFogStart; }
	TFLOAT GetFogEnd() const { return m_fFogEnd; }
	void SetAmbientColour(const TVector4& a_rvColour) { m_vAmbientColour = a_rvColour; }
	const TVector4& GetAmbientColour() const { return m_vAmbientColour; }

	// A fraction: values outside 0..1 are reported and still stored.
	void SetLightTexMag(TFLOAT a_fMag);
	TFLOAT GetLightTexMag() const { return m_fLightTexMag; }
	void SetAlphaBlend(TFLOAT a_fAlpha) { m_fAlpha = a_fAlpha; }
	TFLOAT GetAlphaBlend() const { return m_fAlpha; }

	void ClearLights();
	// Takes the first empty slot; nothing happens when all are taken.
	void AddLight(TLightID a_iLightId);
	// A slot outside the table is reported and reads as empty.
	TLightID GetLightID(TINT a_iIndex) const;

	TINT GetClipFlags() const { return m_iClipFlags; }
	// Returns the previous mask.
	TINT SetClipFlags(TINT a_iClipFlags);

	void SetSkeletonInstance(TSkeletonInstance* a_pSkeleton) { m_pSkeletonInstance = a_pSkeleton; }
	TSkeletonInstance* GetSkeletonInstance() const { return m_pSkeletonInstance; }
	void SetCamera(TCameraObject* a_pCamera) { m_pCamera = a_pCamera; }
	TCameraObject* GetCamera() const { return m_pCamera; }
	TRender* GetRender() const { return m_pRender; }
	TRenderParamTable* GetParamTable() const { return m_pParamTable; }

	// a_iCount is clamped to 0..NUM_PLANES.
	void GetFrustumPlanes(TPlane* a_pPlanes, TINT a_iCount) const;
	void GetClipPlanes(TPlane* a_pPlanes, TINT a_iCount) const;
	const TPlane* GetFrustumPlanesPtr() const { return m_aFrustumPlanes; }
	// World space, transformed from view space by the view-world matrix when stale.
	const TPlane* GetWorldFrustumPlanes();
	const TPlane* GetWorldClipPlanes();
	void CopyWorldFrustumPlanes(TPlane* a_pPlanes, TINT a_iCount);
	void CopyWorldClipPlanes(TPlane* a_pPlanes, TINT a_iCount);

	static void ComputePerspectiveProjection(TMatrix44& a_rOut, const VIEWPORTPARAMS& a_rViewportParams,
	                                         const PROJECTIONPARAMS& a_rProjParams);
	static void ComputeOrthographicProjection(TMatrix44& a_rOut, const VIEWPORTPARAMS& a_rViewportParams,
	                                          const PROJECTIONPARAMS& a_rProjParams);
	// Planes 0-5: left, right, top, bottom, near, far (view space, outward normals).
	static void ComputePerspectiveFrustum(TPlane* a_pPlanes, const VIEWPORTPARAMS& a_rViewportParams,
	                                      const PROJECTIONPARAMS& a_rProjParams);
	static void ComputeOrthographicFrustum(TPlane* a_pPlanes, const VIEWPORTPARAMS& a_rViewportParams,
	                                       const PROJECTIONPARAMS& a_rProjParams);

	// False when the sphere lies wholly outside one of the six planes.
	static TBOOL CullSphereToFrustum(const TSphere& a_rSphere, const TPlane* a_pPlanes);
	// Tests the planes set in both a_iClipFlags and a_iMask: -1 when the shape is outside one,
	// else the clip flags without the planes it lies wholly inside.
	static TINT ClipSphereToPlanes(const TSphere& a_rSphere, const TPlane* a_pPlanes, TINT a_iClipFlags,
	                               TINT a_iMask);
	static TINT ClipBoxToPlanes(const TAABB& a_rBox, const TPlane* a_pPlanes, TINT a_iClipFlags, TINT a_iMask);

protected:
	void MarkDirty();
	// The view-space planes moved to world space, computed once until the flag is cleared.
	const TPlane* WorldPlanes(TUINT32 a_uiCachedFlag, TPlane* a_pWorldPlanes, const TPlane* a_pViewPlanes);
	void StoreProjection(const TMatrix44& a_rProjection);

	TRender* m_pRender;
	TRenderParamTable* m_pParamTable;
	TUINT32 m_uiFlags;
	TINT m_iClipFlags;
	TINT32 m_eCameraMode;
	VIEWPORTPARAMS m_oViewportParams;
	PROJECTIONPARAMS m_oProjParams;
	TSkeletonInstance* m_pSkeletonInstance;
	TMatrix44 m_oModelViewMatrix;
	TMatrix44 m_oWorldViewMatrix;
	TMatrix44 m_oModelWorldMatrix;
	TMatrix44 m_oViewWorldMatrix;
	TVector4 m_vAmbientColour;
	TVector4 m_vFogColour;
	TFLOAT m_fFogStart;
	TFLOAT m_fFogEnd;
	TPlane m_aFrustumPlanes[NUM_PLANES];
	TPlane m_aWorldFrustumPlanes[NUM_PLANES];
	TPlane m_aClipPlanes[NUM_PLANES];
	TPlane m_aWorldClipPlanes[NUM_PLANES];
	TMatrix44 m_oWorldModelMatrix;
	TMatrix44 m_oViewModelMatrix;
	TFLOAT m_fAlpha;
	TFLOAT m_fLightTexMag;
	TLightID m_aLights[MAX_NUM_LIGHTS];
	TCameraObject* m_pCamera;
};

} // namespace Varen
