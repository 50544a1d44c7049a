/*
 * Holds the camera state of one view: matrices, projection, viewport, fog, lights and clip flags.
 * The setters store a value and mark what depends on it as out of date; the getters rebuild a
 * derived matrix or the world-space planes on first use and then return the cached copy. The
 * Compute functions build projections and frustum planes from their arguments, and the cull and
 * clip functions test spheres and boxes against such planes. Planes point outwards throughout, so
 * a positive distance means outside.
 */
#include "engine/Render/TRenderContext.h"

#include "engine/Math/TMath.h"
#include "engine/Render/TRenderParamTable.h"

namespace Varen {

namespace {

TINT ClampPlaneCount(TINT a_iCount)
{
	TASSERT(a_iCount >= 0 && a_iCount <= TRenderContext::NUM_PLANES);
	// A bad count is reported and then clamped, so a copy never reads past the context's plane
	// arrays.
	return (a_iCount < 0) ? 0 : (a_iCount > TRenderContext::NUM_PLANES ? TRenderContext::NUM_PLANES : a_iCount);
}

void CopyPlanes(TPlane* a_pOut, const TPlane* a_pPlanes, TINT a_iCount)
{
	const TINT iCount = ClampPlaneCount(a_iCount);
	for (TINT i = 0; i < iCount; i++)
		a_pOut[i] = a_pPlanes[i];
}

// Distance of a point beyond the plane: positive outside.
TFLOAT PlaneDistance(const TPlane& a_rPlane, const TVector3& a_rvPoint)
{
	// This is a true distance only for a normal of unit length, which the radius comparisons below
	// rely on.
	return a_rPlane.AsNormal().DotProduct(a_rvPoint) - a_rPlane.GetD();
}

void SetNearFarPlanes(TPlane* a_pPlanes, const TRenderContext::PROJECTIONPARAMS& a_rProjParams)
{
	// The view looks along +z. With a near clip of 1, a point at z = 0.5 has distance -0.5 + 1 =
	// 0.5 and is outside; with a far clip of 1000, one at z = 1200 is outside by 200.
	a_pPlanes[4] = TPlane(0.0f, 0.0f, -1.0f, -a_rProjParams.m_fNearClip);
	a_pPlanes[5] = TPlane(0.0f, 0.0f, 1.0f, a_rProjParams.m_fFarClip);
}

// Plane through the eye containing two corner directions, outward normal a x b.
TPlane EyePlane(const TVector3& a_rvA, const TVector3& a_rvB)
{
	TVector3 vNormal;
	vNormal.CrossProduct(a_rvA, a_rvB);
	vNormal.Normalise();
	// The eye is the origin of view space, so a plane through it has distance 0.
	return TPlane(vNormal.x, vNormal.y, vNormal.z, 0.0f);
}

} // namespace

// The stale flags start set and the flags for cached values start clear, so each derived matrix is
// computed on first use. The clip flags 63 set the low six bits, one for each of planes 0 to 5.
TRenderContext::TRenderContext(TRender* a_pRender, TRenderParamTable* a_pParamTable, TFLOAT a_fDisplayWidth,
                               TFLOAT a_fDisplayHeight)
    : m_pRender(a_pRender), m_pParamTable(a_pParamTable),
      m_uiFlags(FLAG_DIRTY | FLAG_WORLDMODELMATRIX_STALE | FLAG_VIEWMODELMATRIX_STALE), m_iClipFlags(63),
      m_eCameraMode(CameraMode_Perspective),
      m_oViewportParams{0.0f, 0.0f, a_fDisplayWidth, a_fDisplayHeight, 0.0f, 1.0f}, m_oProjParams{},
      m_pSkeletonInstance(TNULL), m_oModelViewMatrix(TMatrix44::IDENTITY), m_oWorldViewMatrix(TMatrix44::IDENTITY),
      m_oModelWorldMatrix(TMatrix44::IDENTITY), m_oViewWorldMatrix(TMatrix44::IDENTITY),
      m_vAmbientColour(0.0f, 0.0f, 0.0f, 0.0f), m_vFogColour(1.0f, 1.0f, 1.0f, 0.0f), m_fFogStart(10.0f),
      m_fFogEnd(1000.0f), m_aFrustumPlanes{}, m_aWorldFrustumPlanes{}, m_aClipPlanes{}, m_aWorldClipPlanes{},
      m_oWorldModelMatrix(TMatrix44::IDENTITY), m_oViewModelMatrix(TMatrix44::IDENTITY), m_fAlpha(1.0f),
      m_fLightTexMag(0.0f), m_pCamera(TNULL)
{
	TASSERT(TNULL != a_pParamTable);
	ClearLights();

	// A 90-degree vertical field of view: tan(45 degrees) = 1.
	const TFLOAT fFocal = (m_oViewportParams.fHeight * 0.5f) / TMath::Tan(TMath::PI * 0.25f);
	// For a 1280 x 720 display the centre is (640, 360) and the focal length 360 on both axes.
	// Equal focal lengths keep pixels square, so the horizontal field of view is wider than the
	// vertical one.
	m_oProjParams.m_Centre = TVector2(m_oViewportParams.fWidth * 0.5f, m_oViewportParams.fHeight * 0.5f);
	m_oProjParams.m_Proj = TVector2(fFocal, fFocal);
	m_oProjParams.m_fNearClip = 1.0f;
	m_oProjParams.m_fFarClip = 1000.0f;
	m_oProjParams.m_fUserValue = 1.0f;
	TASSERT(m_oProjParams.m_Proj.x != 0.0f);
	TASSERT(m_oProjParams.m_Proj.y != 0.0f);
}

// Puts the model-world matrix and both inverses out of date. The view-world matrix and the world
// planes stay valid, as they depend on the world-view matrix alone.
void TRenderContext::SetModelViewMatrix(const TMatrix44& a_rMatrix)
{
	m_uiFlags |= FLAG_WORLDMODELMATRIX_STALE | FLAG_VIEWMODELMATRIX_STALE;
	m_oModelViewMatrix = a_rMatrix;
	m_uiFlags &= ~FLAG_HAS_MODELWORLDMATRIX;
	if (m_pParamTable != TNULL)
		m_pParamTable->SetParameterM44(TRenderParamTable::M44PARAM_MODELVIEW, m_oModelViewMatrix);
}

// Puts everything that passes through world space out of date, including both sets of world
// planes. The view-model matrix stays valid because it is the inverse of the model-view matrix
// only.
void TRenderContext::SetWorldViewMatrix(const TMatrix44& a_rMatrix)
{
	m_uiFlags |= FLAG_WORLDMODELMATRIX_STALE;
	m_oWorldViewMatrix = a_rMatrix;
	m_uiFlags &= ~(FLAG_HAS_MODELWORLDMATRIX | FLAG_HAS_VIEWWORLDMATRIX | FLAG_HAS_WORLDPLANES |
	               FLAG_HAS_WORLDCLIPPLANES);
}

const TMatrix44& TRenderContext::GetViewWorldMatrix()
{
	if (!(m_uiFlags & FLAG_HAS_VIEWWORLDMATRIX))
	{
		m_oViewWorldMatrix = m_oWorldViewMatrix;
		// This inverse is right only for rotation and translation, so the world-view matrix must
		// hold no scale.
		m_oViewWorldMatrix.InvertOrthonormal();
		m_uiFlags |= FLAG_HAS_VIEWWORLDMATRIX;
	}
	return m_oViewWorldMatrix;
}

const TMatrix44& TRenderContext::GetModelWorldMatrix()
{
	if (!(m_uiFlags & FLAG_HAS_MODELWORLDMATRIX))
	{
		// Model to view, then view to world, gives model to world. The call also refreshes the
		// view-world matrix when needed.
		m_oModelWorldMatrix.Multiply(GetViewWorldMatrix(), m_oModelViewMatrix);
		m_uiFlags |= FLAG_HAS_MODELWORLDMATRIX;
	}
	// Written on every call, even when the matrix came from the cache, so the table holds this
	// context's matrix after each call.
	if (m_pParamTable != TNULL)
		m_pParamTable->SetParameterM44(TRenderParamTable::M44PARAM_MODELWORLD, m_oModelWorldMatrix);
	return m_oModelWorldMatrix;
}

// When stale, pulls the whole chain up to date through GetModelWorldMatrix. When not stale it
// returns at once and leaves the parameter table untouched.
const TMatrix44& TRenderContext::GetWorldModelMatrix()
{
	if (m_uiFlags & FLAG_WORLDMODELMATRIX_STALE)
	{
		m_oWorldModelMatrix.Invert(GetModelWorldMatrix());
		m_uiFlags &= ~FLAG_WORLDMODELMATRIX_STALE;
	}
	return m_oWorldModelMatrix;
}

const TMatrix44& TRenderContext::GetViewModelMatrix()
{
	if (m_uiFlags & FLAG_VIEWMODELMATRIX_STALE)
	{
		m_oViewModelMatrix.Invert(m_oModelViewMatrix);
		m_uiFlags &= ~FLAG_VIEWMODELMATRIX_STALE;
	}
	return m_oViewModelMatrix;
}

// The m_Proj values must not be 0 because the frustum functions divide by them. The asserts only
// report: the parameters are stored either way.
void TRenderContext::SetProjectionParams(const PROJECTIONPARAMS& a_rParams)
{
	TASSERT_SITE(a_rParams.m_Proj.x != 0.0f, "params.m_Proj.x != 0.0f", "TASSERT");
	TASSERT_SITE(a_rParams.m_Proj.y != 0.0f, "params.m_Proj.y != 0.0f", "TASSERT");
	TASSERT_SITE(TMath::IsFinite(a_rParams.m_Proj.x) && !TMath::IsNaN(a_rParams.m_Proj.x),
	             "TMath::IsFinite( params.m_Proj.x ) && ( !TMath::IsNaN( params.m_Proj.x ) )", "TASSERT");
	TASSERT_SITE(TMath::IsFinite(a_rParams.m_Proj.y) && !TMath::IsNaN(a_rParams.m_Proj.y),
	             "TMath::IsFinite( params.m_Proj.y ) && ( !TMath::IsNaN( params.m_Proj.y ) )", "TASSERT");
	TASSERT_SITE(TMath::IsFinite(a_rParams.m_Centre.x) && !TMath::IsNaN(a_rParams.m_Centre.x),
	             "TMath::IsFinite( params.m_Centre.x ) && ( !TMath::IsNaN( params.m_Centre.x ) )", "TASSERT");
	TASSERT_SITE(TMath::IsFinite(a_rParams.m_Centre.y) && !TMath::IsNaN(a_rParams.m_Centre.y),
	             "TMath::IsFinite( params.m_Centre.y ) && ( !TMath::IsNaN( params.m_Centre.y ) )", "TASSERT");
	m_oProjParams = a_rParams;
	MarkDirty();
}

void TRenderContext::SetViewportParameters(const VIEWPORTPARAMS& a_rParams)
{
	m_oViewportParams = a_rParams;
	MarkDirty();
}

void TRenderContext::SetCameraMode(TINT32 a_eMode)
{
	m_eCameraMode = a_eMode;
	MarkDirty();
}

void TRenderContext::SetFogDistance(TFLOAT a_fStart, TFLOAT a_fEnd)
{
	m_fFogStart = a_fStart;
	m_fFogEnd = a_fEnd;
	MarkDirty();
}

// Clearing removes FLAG_DIRTY alone; it does not bring back the other flags that MarkDirty
// dropped.
void TRenderContext::SetDirty(TBOOL a_bDirty)
{
	if (a_bDirty)
		MarkDirty();
	else
		m_uiFlags &= ~FLAG_DIRTY;
}

void TRenderContext::MarkDirty()
{
	// Besides raising FLAG_DIRTY, this drops every flag in FLAG_DIRTY_CLEARS.
	m_uiFlags = (m_uiFlags | FLAG_DIRTY) & ~TUINT32(FLAG_DIRTY_CLEARS);
}

void TRenderContext::SetFlag(TUINT32 a_uiFlags, TBOOL a_bSet)
{
	if (a_bSet)
		m_uiFlags |= a_uiFlags;
	else
		m_uiFlags &= ~a_uiFlags;
}

void TRenderContext::SetLightTexMag(TFLOAT a_fMag)
{
	TASSERT(a_fMag >= 0.0f && a_fMag <= 1.0f);
	m_fLightTexMag = a_fMag;
}

void TRenderContext::ClearLights()
{
	for (TINT i = 0; i < MAX_NUM_LIGHTS; i++)
		m_aLights[i] = NO_LIGHT;
}

// Takes the first free slot. The same light added twice fills two slots, and a light that finds no
// free slot is dropped without a report.
void TRenderContext::AddLight(TLightID a_iLightId)
{
	TASSERT(a_iLightId != TLightID( 0xFF ));
	for (TINT i = 0; i < MAX_NUM_LIGHTS; i++)
	{
		if (m_aLights[i] == NO_LIGHT)
		{
			m_aLights[i] = a_iLightId;
			return;
		}
	}
}

TRenderContext::TLightID TRenderContext::GetLightID(TINT a_iIndex) const
{
	TASSERT(a_iIndex < MAX_NUM_LIGHTS);
	// A negative index passes the assert and is caught only here.
	if (a_iIndex < 0 || a_iIndex >= MAX_NUM_LIGHTS)
		return NO_LIGHT;
	return m_aLights[a_iIndex];
}

// Returns the old flags so that a caller can put them back afterwards.
TINT TRenderContext::SetClipFlags(TINT a_iClipFlags)
{
	const TINT iPrevious = m_iClipFlags;
	m_iClipFlags = a_iClipFlags;
	return iPrevious;
}

void TRenderContext::GetFrustumPlanes(TPlane* a_pPlanes, TINT a_iCount) const
{
	CopyPlanes(a_pPlanes, m_aFrustumPlanes, a_iCount);
}

void TRenderContext::GetClipPlanes(TPlane* a_pPlanes, TINT a_iCount) const
{
	CopyPlanes(a_pPlanes, m_aClipPlanes, a_iCount);
}

// Shared by the frustum and the clip planes: the flag must belong to the array passed with it, or
// one set would be taken as valid after only the other was computed. View-space planes go through
// the view-world matrix once and are then reused until the flag is cleared.
const TPlane* TRenderContext::WorldPlanes(TUINT32 a_uiCachedFlag, TPlane* a_pWorldPlanes, const TPlane* a_pViewPlanes)
{
	if (!(m_uiFlags & a_uiCachedFlag))
	{
		const TMatrix44& rViewWorld = GetViewWorldMatrix();
		for (TINT i = 0; i < NUM_PLANES; i++)
			TMatrix44::TransformPlaneOrthogonal(a_pWorldPlanes[i], rViewWorld, a_pViewPlanes[i]);
		m_uiFlags |= a_uiCachedFlag;
	}
	return a_pWorldPlanes;
}

// The pointer leads into the context's own array, whose contents change when the planes are next
// recomputed. CopyWorldFrustumPlanes gives the caller a copy that stays as it is.
const TPlane* TRenderContext::GetWorldFrustumPlanes()
{
	return WorldPlanes(FLAG_HAS_WORLDPLANES, m_aWorldFrustumPlanes, m_aFrustumPlanes);
}

const TPlane* TRenderContext::GetWorldClipPlanes()
{
	return WorldPlanes(FLAG_HAS_WORLDCLIPPLANES, m_aWorldClipPlanes, m_aClipPlanes);
}

void TRenderContext::CopyWorldFrustumPlanes(TPlane* a_pPlanes, TINT a_iCount)
{
	CopyPlanes(a_pPlanes, GetWorldFrustumPlanes(), a_iCount);
}

void TRenderContext::CopyWorldClipPlanes(TPlane* a_pPlanes, TINT a_iCount)
{
	CopyPlanes(a_pPlanes, GetWorldClipPlanes(), a_iCount);
}

void TRenderContext::StoreProjection(const TMatrix44& a_rProjection)
{
	if (m_pParamTable != TNULL)
		m_pParamTable->SetParameterM44(TRenderParamTable::M44PARAM_PROJ, a_rProjection);
}

void TRenderContext::ComputePerspectiveProjection(TMatrix44& a_rOut, const VIEWPORTPARAMS& a_rViewportParams,
                                                  const PROJECTIONPARAMS& a_rProjParams)
{
	const TFLOAT fW = a_rViewportParams.fWidth;
	const TFLOAT fH = a_rViewportParams.fHeight;
	const TFLOAT fN = a_rProjParams.m_fNearClip;
	const TFLOAT fF = a_rProjParams.m_fFarClip;
	// Depth z becomes F(z - N) / ((F - N)z), which is 0 at the near clip and 1 at the far clip, so
	// the two must differ. The y terms are negated because view y points down and clip y points
	// up. A 1280 x 720 view with focal length 360 and a centred m_Centre has scales 720 / 1280 =
	// 0.5625 and -1, and centre terms of 0.
	a_rOut.Set(2.0f * a_rProjParams.m_Proj.x / fW, 0.0f, 0.0f, 0.0f,
	           0.0f, -(2.0f * a_rProjParams.m_Proj.y / fH), 0.0f, 0.0f,
	           2.0f * a_rProjParams.m_Centre.x / fW - 1.0f, -(2.0f * a_rProjParams.m_Centre.y / fH - 1.0f),
	           fF / (fF - fN), 1.0f,
	           0.0f, 0.0f, -(fN * fF / (fF - fN)), 0.0f);
}

void TRenderContext::ComputeOrthographicProjection(TMatrix44& a_rOut, const VIEWPORTPARAMS& a_rViewportParams,
                                                   const PROJECTIONPARAMS& a_rProjParams)
{
	const TFLOAT fW = a_rViewportParams.fWidth;
	const TFLOAT fH = a_rViewportParams.fHeight;
	const TFLOAT fN = a_rProjParams.m_fNearClip;
	const TFLOAT fF = a_rProjParams.m_fFarClip;
	// Here w stays 1, so there is no divide by depth: m_Proj is pixels per view unit, the centre
	// terms move to the last group, and depth is linear, (z - N) / (F - N).
	a_rOut.Set(2.0f * a_rProjParams.m_Proj.x / fW, 0.0f, 0.0f, 0.0f,
	           0.0f, -(2.0f * a_rProjParams.m_Proj.y / fH), 0.0f, 0.0f,
	           0.0f, 0.0f, 1.0f / (fF - fN), 0.0f,
	           2.0f * a_rProjParams.m_Centre.x / fW - 1.0f, -(2.0f * a_rProjParams.m_Centre.y / fH - 1.0f),
	           -(fN / (fF - fN)), 1.0f);
}

void TRenderContext::ComputePerspectiveFrustum(TPlane* a_pPlanes, const VIEWPORTPARAMS& a_rViewportParams,
                                               const PROJECTIONPARAMS& a_rProjParams)
{
	TASSERT(a_rProjParams.m_Proj.x != 0.0f);
	TASSERT(a_rProjParams.m_Proj.y != 0.0f);
	TASSERT(TMath::IsFinite( a_rProjParams.m_Proj.x ) && ( !TMath::IsNaN( a_rProjParams.m_Proj.x ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Proj.y ) && ( !TMath::IsNaN( a_rProjParams.m_Proj.y ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Centre.x ) && ( !TMath::IsNaN( a_rProjParams.m_Centre.x ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Centre.y ) && ( !TMath::IsNaN( a_rProjParams.m_Centre.y ) ));

	// Corner directions at depth 1.
	const TFLOAT fLeft = -a_rProjParams.m_Centre.x / a_rProjParams.m_Proj.x;
	// Turns a viewport edge in pixels into a slope. With width 1280, centre 640 and focal length
	// 360, left and right are -1.78 and 1.78.
	const TFLOAT fRight = (a_rViewportParams.fWidth - a_rProjParams.m_Centre.x) / a_rProjParams.m_Proj.x;
	const TFLOAT fTop = -a_rProjParams.m_Centre.y / a_rProjParams.m_Proj.y;
	const TFLOAT fBottom = (a_rViewportParams.fHeight - a_rProjParams.m_Centre.y) / a_rProjParams.m_Proj.y;
	const TVector3 vA(fLeft, fBottom, 1.0f);
	const TVector3 vB(fRight, fBottom, 1.0f);
	const TVector3 vC(fRight, fTop, 1.0f);
	const TVector3 vD(fLeft, fTop, 1.0f);

	// Planes 0 to 3 are left, right, top and bottom, the same order as in the orthographic
	// version. The order of the two corners sets the sign of the normal: swapping them would turn
	// the plane inwards and cull what is visible.
	a_pPlanes[0] = EyePlane(vD, vA);
	a_pPlanes[1] = EyePlane(vB, vC);
	a_pPlanes[2] = EyePlane(vC, vD);
	a_pPlanes[3] = EyePlane(vA, vB);
	SetNearFarPlanes(a_pPlanes, a_rProjParams);
}

void TRenderContext::ComputeOrthographicFrustum(TPlane* a_pPlanes, const VIEWPORTPARAMS& a_rViewportParams,
                                                const PROJECTIONPARAMS& a_rProjParams)
{
	TASSERT(a_rProjParams.m_Proj.x != 0.0f);
	TASSERT(a_rProjParams.m_Proj.y != 0.0f);
	TASSERT(TMath::IsFinite( a_rProjParams.m_Proj.x ) && ( !TMath::IsNaN( a_rProjParams.m_Proj.x ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Proj.y ) && ( !TMath::IsNaN( a_rProjParams.m_Proj.y ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Centre.x ) && ( !TMath::IsNaN( a_rProjParams.m_Centre.x ) ));
	TASSERT(TMath::IsFinite( a_rProjParams.m_Centre.y ) && ( !TMath::IsNaN( a_rProjParams.m_Centre.y ) ));
	TASSERT(a_rViewportParams.fWidth != 0.0f);
	TASSERT(a_rViewportParams.fHeight != 0.0f);

	const TFLOAT fCX = a_rProjParams.m_Centre.x;
	const TFLOAT fCY = a_rProjParams.m_Centre.y;
	// The sides run parallel to the view axis, at the distance from the centre to the viewport
	// edge in view units. With centre x 640 and m_Proj.x 2 the left plane lies at x = -320, so a
	// point at x = -330 is outside by 10.
	a_pPlanes[0] = TPlane(-1.0f, 0.0f, 0.0f, fCX / a_rProjParams.m_Proj.x);
	a_pPlanes[1] = TPlane(1.0f, 0.0f, 0.0f, (a_rViewportParams.fWidth - fCX) / a_rProjParams.m_Proj.x);
	a_pPlanes[2] = TPlane(0.0f, -1.0f, 0.0f, fCY / a_rProjParams.m_Proj.y);
	a_pPlanes[3] = TPlane(0.0f, 1.0f, 0.0f, (a_rViewportParams.fHeight - fCY) / a_rProjParams.m_Proj.y);
	SetNearFarPlanes(a_pPlanes, a_rProjParams);
}

// False only when the sphere lies wholly beyond one plane. A sphere near a corner can be outside
// the frustum and still pass, so true means possibly visible. Touching a plane counts as inside.
TBOOL TRenderContext::CullSphereToFrustum(const TSphere& a_rSphere, const TPlane* a_pPlanes)
{
	for (TINT i = 0; i < NUM_PLANES; i++)
	{
		if (PlaneDistance(a_pPlanes[i], a_rSphere.m_vOrigin) > a_rSphere.m_fRadius)
			return TFALSE;
	}
	return TTRUE;
}

// Returns -1 when the sphere is wholly outside a tested plane, else the flags with the bit cleared
// for each plane it is wholly inside. With radius 2, flags and mask 3 and distances -5 and -1,
// plane 0 is cleared and the result is 2. Anything enclosed by the sphere can be tested with the
// returned flags and skip the cleared planes. Planes left out by the mask are not tested and keep
// their bits.
TINT TRenderContext::ClipSphereToPlanes(const TSphere& a_rSphere, const TPlane* a_pPlanes, TINT a_iClipFlags,
                                        TINT a_iMask)
{
	// Rejects a -1 from an earlier call, which would otherwise read as every plane still to be
	// tested.
	TASSERT(a_iClipFlags >= 0);
	TINT iClipFlags = a_iClipFlags;
	for (TINT i = 0; i < NUM_PLANES; i++)
	{
		const TINT iBit = 1 << i;
		if (!(iClipFlags & a_iMask & iBit))
			continue;
		const TFLOAT fDistance = PlaneDistance(a_pPlanes[i], a_rSphere.m_vOrigin);
		if (fDistance > a_rSphere.m_fRadius)
			return -1;
		if (fDistance < -a_rSphere.m_fRadius)
			iClipFlags &= ~iBit;
	}
	return iClipFlags;
}

// Follows the same rules and return value as ClipSphereToPlanes, with a radius worked out anew for
// each plane.
TINT TRenderContext::ClipBoxToPlanes(const TAABB& a_rBox, const TPlane* a_pPlanes, TINT a_iClipFlags, TINT a_iMask)
{
	TASSERT(a_iClipFlags >= 0);
	TINT iClipFlags = a_iClipFlags;
	const TVector3& vCentre = a_rBox.m_vCentre.AsVector3();
	const TVector3& vHalf = a_rBox.m_vHalfExtents.AsVector3();
	for (TINT i = 0; i < NUM_PLANES; i++)
	{
		const TINT iBit = 1 << i;
		if (!(iClipFlags & a_iMask & iBit))
			continue;
		const TVector3& vNormal = a_pPlanes[i].AsNormal();
		// This is how far the box reaches from its centre along the normal. Half extents (1, 2, 3)
		// and normal (0.6, 0, -0.8) give 0.6 + 0 + 2.4 = 3. Without the absolute values the terms
		// would cancel to -1.8 and the box would seem too small.
		const TFLOAT fRadius = vHalf.x * TMath::Abs(vNormal.x) + vHalf.y * TMath::Abs(vNormal.y) +
		                       vHalf.z * TMath::Abs(vNormal.z);
		const TFLOAT fDistance = PlaneDistance(a_pPlanes[i], vCentre);
		if (fDistance > fRadius)
			return -1;
		if (fDistance < -fRadius)
			iClipFlags &= ~iBit;
	}
	return iClipFlags;
}

} // namespace Varen
