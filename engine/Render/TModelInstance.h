#pragma once
// One drawn copy of a model: its own placement, skeleton instance, current LOD, alpha, colours
// and render callbacks. Per draw it culls itself against the view frustum (LOD 0's sphere),
// fades and culls by distance, picks its LOD from the distance to the camera and renders the
// meshes of that LOD.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TTransformObject.h"

namespace Varen {

class TRenderContext;
class TSkeletonInstance;

class TModelInstance
{
public:
	typedef void (*t_RenderOverride)(TModelInstance* a_pInstance);
	typedef void (*t_CustomRender)(TModelInstance* a_pInstance, void* a_pUserData);

	enum : TUINT32
	{
		FLAG_ENABLED = 0x01,
		FLAG_DISTANCECULL = 0x02,
		FLAG_ALPHABLEND = 0x04,
		FLAG_CREATED = 0x08,
		// Drawn in the scene's first list.
		FLAG_SCENEFIRST = 0x10,
		FLAGS_DEFAULT = FLAG_ENABLED | FLAG_DISTANCECULL | FLAG_CREATED,
	};

	explicit TModelInstance(const TModelPtr& a_pModel);
	// Frees the skeleton instance and uncounts the instance from its model.
	~TModelInstance();

	TModelInstance(const TModelInstance&) = delete;
	TModelInstance& operator=(const TModelInstance&) = delete;

	// Advances the skeleton instance.
	void Update(TFLOAT a_fDeltaTime);
	void Render();
	// Visibility, fades and LOD choice; on true the transform is pushed and PostRender must follow.
	TBOOL PreRender();
	void PostRender();
	// The instance is enabled and its sphere meets the current context's frustum.
	TBOOL IsVisible();
	void GetWorldBoundingCentre(TVector4& a_rOut);

	TModelPtr GetModel() const { return m_pModel; }
	TSkeletonInstance* GetSkeletonInstance() const { return m_pSkeletonInstance; }
	void SetSkeletonInstance(TSkeletonInstance* a_pInstance) { m_pSkeletonInstance = a_pInstance; }
	TTransformObject& GetTransform() { return m_oTransform; }
	TINT GetLOD() const { return m_iLOD; }
	// A level outside the model is reported and not taken; returns the previous level.
	TINT SetLOD(TINT a_iLOD);
	TFLOAT GetAlpha() const { return m_fAlpha; }
	void SetAlpha(TFLOAT a_fAlpha) { m_fAlpha = a_fAlpha; }
	void EnableAlphaBlend(TBOOL a_bEnable) { SetFlag(FLAG_ALPHABLEND, a_bEnable); }
	TBOOL IsAlphaBlendEnabled() const { return (m_uiFlags & FLAG_ALPHABLEND) != 0; }
	TBOOL IsEnabled() const { return (m_uiFlags & FLAG_ENABLED) != 0; }
	TBOOL IsCreated() const { return (m_uiFlags & FLAG_CREATED) != 0; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	void SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet);

	void SetRenderOverride(t_RenderOverride a_fnRender) { m_fnRenderOverride = a_fnRender; }
	void SetCustomRenderMethod(t_CustomRender a_fnRender, void* a_pUserData);
	t_CustomRender GetCustomRenderMethod() const { return m_fnCustomRender; }
	void* GetCustomRenderUserData() const { return m_pCustomRenderUserData; }
	void SetUVHashOffset(TVector4* a_pUVHashOffset);
	TVector4* GetUVHashOffset() const { return m_pUVHashOffset; }

	void SetColour(TUINT8 a_uiA, TUINT8 a_uiB, TUINT8 a_uiC, TUINT8 a_uiD);
	void SetColour(const TUINT8* a_pColour);
	void GetColour(TUINT8* a_pOut) const;
	void SetSecondaryColour(TUINT8 a_uiA, TUINT8 a_uiB, TUINT8 a_uiC, TUINT8 a_uiD);
	void SetSecondaryColour(const TUINT8* a_pColour);
	void GetSecondaryColour(TUINT8* a_pOut) const;

	TFLOAT GetFadeStart() const { return m_fFadeStart; }
	TFLOAT GetFadeEnd() const { return m_fFadeEnd; }
	TFLOAT GetFadeRangeReciprocal() const { return m_fFadeRangeRecip; }
	// Fixed fade distances (start below end); equal distances let the instance derive them.
	void SetFadeDistances(TFLOAT a_fStart, TFLOAT a_fEnd)
	{
		m_fFadeStart = a_fStart;
		m_fFadeEnd = a_fEnd;
		m_fFadeRangeRecip = a_fEnd > a_fStart ? 1.0f / (a_fEnd - a_fStart) : 1.0f;
	}
	// A fraction; handed to the render context while the instance draws.
	void SetLightTexMag(TFLOAT a_fMag) { m_fLightTexMag = a_fMag; }
	TFLOAT GetLightTexMag() const { return m_fLightTexMag; }

private:
	// LOD 0's sphere placed by the transform (centre scaled, then transformed; radius times the
	// largest scale component).
	TSphere GetTestSphere();
	// The centre of a_rSphere (one of the model's) scaled, then transformed with w = 1.
	TVector4 GetWorldCentre(const TSphere& a_rSphere);
	void RenderMeshes();

	TModelPtr m_pModel;
	TSkeletonInstance* m_pSkeletonInstance;
	t_RenderOverride m_fnRenderOverride;
	t_CustomRender m_fnCustomRender;
	void* m_pCustomRenderUserData;
	TINT32 m_iLOD;
	TVector4* m_pUVHashOffset;
	TTransformObject m_oTransform;
	TUINT32 m_uiFlags;
	TUINT8 m_aColour[4];
	TUINT8 m_aSecondaryColour[4];
	TFLOAT m_fFadeStart;
	TFLOAT m_fFadeEnd;
	TFLOAT m_fFadeRangeRecip;
	TFLOAT m_fAlpha;
	TFLOAT m_fLightTexMag;

	// The context's magnitude while an instance draws; one value, so draws do not nest.
	static inline TFLOAT s_fOldLightTexMag = 0.0f;
};

} // namespace Varen
