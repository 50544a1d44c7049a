/*
 * Draws one placed copy of a model into the current render context. Render runs PreRender, which
 * culls, picks the level of detail and prepares the transform and context, then one of three
 * drawing paths, then PostRender, which pops the transform and restores the context's light
 * texture magnitude. That magnitude is saved in one static value shared by the instances, so a
 * draw must finish before the next begins. Culling uses the sphere of level 0 whichever level is
 * drawn.
 */
#include "engine/Render/TModelInstance.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"

namespace Varen {

namespace {

TRenderContext* CurrentContext()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
}

// Share of the clip range at which fading ends and starts.
constexpr TFLOAT FADE_END_FRACTION = 0.25f;
constexpr TFLOAT FADE_START_FRACTION = 0.2f;
// Units a narrow field of view brings the LOD distance closer per radian below 1.
constexpr TFLOAT NARROW_FOV_DISTANCE = 16.0f;

} // namespace

// Fade start and end begin equal, which tells PreRender to derive them from the camera. The
// constructor does not count the instance on its model; TModel::CreateInstance does.
TModelInstance::TModelInstance(const TModelPtr& a_pModel)
	: m_pModel(a_pModel), m_pSkeletonInstance(TNULL), m_fnRenderOverride(TNULL), m_fnCustomRender(TNULL),
	  m_pCustomRenderUserData(TNULL), m_iLOD(0), m_pUVHashOffset(TNULL), m_uiFlags(FLAGS_DEFAULT),
	  m_aColour{0, 255, 255, 255}, m_aSecondaryColour{128, 0, 0, 0}, m_fFadeStart(0.0f), m_fFadeEnd(0.0f),
	  m_fFadeRangeRecip(1.0f), m_fAlpha(1.0f), m_fLightTexMag(0.0f)
{
	TASSERT_SITE(m_pModel.IsValid(), "m_pModel.IsValid()", "TASSERT");
}

TModelInstance::~TModelInstance()
{
	if (m_pSkeletonInstance != TNULL) m_pSkeletonInstance->Delete();
	// The model is reached through the handle, so the count has to be lowered before the handle is
	// released.
	TModel* pModel = m_pModel.Get();
	if (pModel != TNULL) pModel->m_iInstanceCount--;
	m_pModel.Release();
}

void TModelInstance::Update(TFLOAT a_fDeltaTime)
{
	TASSERT_SITE(m_pModel.IsValid(), "m_pModel.IsValid()", "TASSERT");
	if (m_pSkeletonInstance != TNULL) m_pSkeletonInstance->UpdateTime(a_fDeltaTime);
}

void TModelInstance::Render()
{
	TASSERT_SITE(m_pModel.IsValid(), "m_pModel.IsValid()", "TASSERT");
	if (!IsEnabled() || !m_pModel.IsValid()) return;
	// PreRender returns false only before it has pushed the transform, so PostRender must be
	// skipped here or it would pop something never pushed.
	if (!PreRender()) return;
	// The override wins over the custom method when both are set. Either one replaces RenderMeshes
	// entirely, including its skeleton update.
	if (m_fnRenderOverride != TNULL)
		m_fnRenderOverride(this);
	else if (m_fnCustomRender != TNULL)
		m_fnCustomRender(this, m_pCustomRenderUserData);
	else
		RenderMeshes();
	PostRender();
}

void TModelInstance::RenderMeshes()
{
	if (m_pSkeletonInstance != TNULL) m_pSkeletonInstance->UpdateState(TFALSE);
	// This is set for null too, so that a skinned instance drawn earlier does not leave its
	// skeleton to an unskinned one.
	CurrentContext()->SetSkeletonInstance(m_pSkeletonInstance);
	TModelLOD& rLOD = m_pModel->GetLOD(m_iLOD);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) rLOD.GetMeshes()[i]->Render();
}

TSphere TModelInstance::GetTestSphere()
{
	const TSphere oSphere = m_pModel->GetLOD(0).GetBoundingSphere();
	const TVector3& rvScale = m_oTransform.GetScale();
	// A sphere cannot stretch unevenly, so the largest scale is used to keep the whole model
	// inside: scale (1, 3, 2) with radius 2 gives radius 6.
	TFLOAT fLargest = rvScale.y > rvScale.x ? rvScale.y : rvScale.x;
	if (rvScale.z > fLargest) fLargest = rvScale.z;
	TSphere oResult;
	oResult.m_vOrigin = GetWorldCentre(oSphere).AsVector3();
	oResult.m_fRadius = fLargest * oSphere.m_fRadius;
	return oResult;
}

TVector4 TModelInstance::GetWorldCentre(const TSphere& a_rSphere)
{
	const TVector3& rvScale = m_oTransform.GetScale();
	const TVector4 vCentre(a_rSphere.m_vOrigin.x * rvScale.x, a_rSphere.m_vOrigin.y * rvScale.y,
	                       a_rSphere.m_vOrigin.z * rvScale.z, 1.0f);
	TMatrix44 mLocal;
	m_oTransform.GetLocalMatrix(mLocal);
	TVector4 vOut;
	TMatrix44::TransformVector(vOut, mLocal, vCentre);
	return vOut;
}

TBOOL TModelInstance::PreRender()
{
	TRenderContext* pContext = CurrentContext();
	if (pContext == TNULL || !m_pModel.IsValid()) return TFALSE;
	const TSphere oSphere = GetTestSphere();
	TASSERT_SITE(IsCreated(), "TTRUE == IsCreated()", "TASSERT");
	// CullSphereToFrustum returns true for a sphere that is to be drawn. A radius of 0 means there
	// is no usable sphere, and the test is skipped rather than hiding the model.
	if (oSphere.m_fRadius > 0.0f && !TRenderContext::CullSphereToFrustum(oSphere, pContext->GetWorldFrustumPlanes()))
		return TFALSE;

	// Without a camera the instance is taken to stand at the eye.
	TCameraObject* pCamera = pContext->GetCamera();
	TFLOAT fDistance = 0.0f;
	if (pCamera != TNULL)
	{
		TVector3 vOffset = oSphere.m_vOrigin;
		vOffset -= pCamera->GetTransformObject().GetTranslation();
		fDistance = vOffset.Magnitude();
	}

	// Blended instances are not culled by distance; here their own alpha decides.
	if (IsAlphaBlendEnabled())
	{
		if (m_fAlpha <= 0.0f) return TFALSE;
	}
	else if ((m_uiFlags & FLAG_DISTANCECULL) && fDistance >= m_fFadeStart && m_fFadeEnd > m_fFadeStart &&
	         fDistance > m_fFadeEnd)
	{
		// Equal fade distances never cull, so the first draw, before they are derived, cannot be
		// dropped for distance.
		return TFALSE;
	}

	if (pCamera != TNULL)
	{
		// Near 1 and far 101 give a range of 100, so fading starts at 21, ends at 26 and has the
		// reciprocal 0.2. Once derived, the distances differ and are kept, even if the camera's
		// clip planes change later.
		if (m_fFadeStart == m_fFadeEnd)
		{
			const TFLOAT fNear = pCamera->GetNearClip();
			const TFLOAT fRange = pCamera->GetFarClip() - fNear;
			m_fFadeEnd = fNear + fRange * FADE_END_FRACTION;
			m_fFadeStart = fNear + fRange * FADE_START_FRACTION;
			m_fFadeRangeRecip = 1.0f / (m_fFadeEnd - m_fFadeStart);
		}
		// At a field of view of 0.5, 0.5 * 16 = 8 units are taken off, so a model 30 away gets the
		// level for 22. This comes after the distance cull, which therefore uses the true
		// distance.
		if (pCamera->GetFOV() < 1.0f) fDistance -= (1.0f - pCamera->GetFOV()) * NARROW_FOV_DISTANCE;
	}

	// The search goes from the coarsest level down and stops at the first whose distance is below
	// the camera's. With five levels and the default table, 30 fails 80 and 40 but passes 20,
	// giving level 2; exactly 20 gives level 1.
	TINT iLOD = m_pModel->GetLODCount() - 1;
	while (iLOD > 0 && !(m_pModel->GetLODDistance(iLOD) < fDistance)) iLOD--;
	SetLOD(iLOD);

	// No rejection may follow the push, since the caller pops only after a true result.
	m_oTransform.Push();
	// The old magnitude must be read before the instance's own replaces it, or PostRender would
	// have nothing to restore.
	s_fOldLightTexMag = pContext->GetLightTexMag();
	TASSERT_SITE(m_fLightTexMag >= 0.0f && m_fLightTexMag <= 1.0f, "m_fLightTexMag >= 0.0f && m_fLightTexMag <= 1.0f",
	             "TASSERT");
	pContext->SetLightTexMag(m_fLightTexMag);
	if (IsAlphaBlendEnabled()) pContext->SetAlphaBlend(m_fAlpha);
	return TTRUE;
}

void TModelInstance::PostRender()
{
	// The pop does not depend on the context, so the transform stack stays balanced even if the
	// context is gone by now.
	m_oTransform.Pop();
	TASSERT_SITE(s_fOldLightTexMag >= 0.0f && s_fOldLightTexMag <= 1.0f,
	             "s_fOldLightTexMag >= 0.0f && s_fOldLightTexMag <= 1.0f", "TASSERT");
	TRenderContext* pContext = CurrentContext();
	if (pContext != TNULL) pContext->SetLightTexMag(s_fOldLightTexMag);
}

TBOOL TModelInstance::IsVisible()
{
	TRenderContext* pContext = CurrentContext();
	if (!IsEnabled() || pContext == TNULL || !m_pModel.IsValid()) return TFALSE;
	const TSphere oSphere = GetTestSphere();
	// As in PreRender, an instance without a usable sphere counts as visible. Distance and alpha
	// are not considered, so a visible instance may still not be drawn.
	if (oSphere.m_fRadius <= 0.0f) return TTRUE;
	return TRenderContext::CullSphereToFrustum(oSphere, pContext->GetWorldFrustumPlanes());
}

void TModelInstance::GetWorldBoundingCentre(TVector4& a_rOut)
{
	a_rOut = GetWorldCentre(m_pModel->GetLOD(0).GetBoundingSphere());
}

TINT TModelInstance::SetLOD(TINT a_iLOD)
{
	const TINT iPrevious = m_iLOD;
	// An invalid model gives a count of 0, so no level is accepted. A level set by hand lasts
	// until the next draw that passes culling, because PreRender chooses again.
	const TINT iCount = m_pModel.IsValid() ? m_pModel->GetLODCount() : 0;
	TASSERT_SITE(a_iLOD < iCount, "a_iLOD < m_pModel->GetLODCount()", "TASSERT");
	if (a_iLOD >= 0 && a_iLOD < iCount) m_iLOD = a_iLOD;
	return iPrevious;
}

void TModelInstance::SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet)
{
	m_uiFlags = a_bSet ? (m_uiFlags | a_uiFlag) : (m_uiFlags & ~a_uiFlag);
}

void TModelInstance::SetCustomRenderMethod(t_CustomRender a_fnRender, void* a_pUserData)
{
	m_fnCustomRender = a_fnRender;
	m_pCustomRenderUserData = a_pUserData;
}

void TModelInstance::SetUVHashOffset(TVector4* a_pUVHashOffset)
{
	TASSERT_SITE(a_pUVHashOffset != TNULL, "TNULL != a_pUVHashOffset", "TASSERT");
	// Just the pointer is kept, so the vector must outlive its use through this instance.
	m_pUVHashOffset = a_pUVHashOffset;
}

void TModelInstance::SetColour(TUINT8 a_uiA, TUINT8 a_uiB, TUINT8 a_uiC, TUINT8 a_uiD)
{
	const TUINT8 aColour[4] = {a_uiA, a_uiB, a_uiC, a_uiD};
	SetColour(aColour);
}

void TModelInstance::SetColour(const TUINT8* a_pColour)
{
	// The source must hold at least four bytes; they are stored in the order given.
	memcpy(m_aColour, a_pColour, sizeof(m_aColour));
}

void TModelInstance::GetColour(TUINT8* a_pOut) const
{
	memcpy(a_pOut, m_aColour, sizeof(m_aColour));
}

void TModelInstance::SetSecondaryColour(TUINT8 a_uiA, TUINT8 a_uiB, TUINT8 a_uiC, TUINT8 a_uiD)
{
	const TUINT8 aColour[4] = {a_uiA, a_uiB, a_uiC, a_uiD};
	SetSecondaryColour(aColour);
}

void TModelInstance::SetSecondaryColour(const TUINT8* a_pColour)
{
	memcpy(m_aSecondaryColour, a_pColour, sizeof(m_aSecondaryColour));
}

void TModelInstance::GetSecondaryColour(TUINT8* a_pOut) const
{
	memcpy(a_pOut, m_aSecondaryColour, sizeof(m_aSecondaryColour));
}

} // namespace Varen
