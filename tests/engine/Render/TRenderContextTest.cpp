/*
 * Checks projection, frustum, culling, cached-matrix and light-slot behaviour of the render
 * context against hand-worked numbers. Small helpers build projection parameters, project points
 * and compare matrices and planes, so the tests themselves hold mostly numbers. The static maths
 * functions are called without a context; the remaining tests drive a DX11 context that shares a
 * parameter table with the test, which reads back what the context wrote there. Setters come
 * before Update, which turns the stored parameters into matrices and planes, and clearing the
 * dirty state is left to the caller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TRenderParamTable.h"
#include "tests/support/AssertCapture.h"

using Varen::TAABB;
using Varen::TMatrix44;
using Varen::TPlane;
using Varen::TRenderContext;
using Varen::TRenderContextDX11;
using Varen::TRenderParamTable;
using Varen::TSphere;
using Varen::TVector3;
using Varen::TVector4;

namespace VarenTest {
namespace {

// Expected values are worked out by hand; single-precision arithmetic stays within this.
constexpr float kTolerance = 1e-5f;

typedef TRenderContext::PROJECTIONPARAMS ProjParams;
typedef TRenderContext::VIEWPORTPARAMS ViewportParams;

// Walks the matrix as 16 consecutive floats from m_f11, so it relies on the elements lying row
// after row without gaps. The failure text counts rows and columns from zero: "m32" there is the
// member m_f43.
void ExpectMatrix(const TMatrix44& a_rActual, const float (&a_afExpected)[16])
{
	const float* pActual = &a_rActual.m_f11;
	for (int i = 0; i < 16; i++)
		EXPECT_NEAR(pActual[i], a_afExpected[i], kTolerance) << "element m" << i / 4 << i % 4;
}

// The x, y and z parts are the outward unit normal and w is the plane's distance along it, so a
// point p is inside when dot(normal, p) <= w. A near plane at depth 1 is therefore (0, 0, -1, -1):
// -z <= -1 means z >= 1.
void ExpectPlane(const TPlane& a_rPlane, float a_fX, float a_fY, float a_fZ, float a_fD)
{
	const TVector4& v = a_rPlane.AsVector4();
	EXPECT_NEAR(v.x, a_fX, kTolerance);
	EXPECT_NEAR(v.y, a_fY, kTolerance);
	EXPECT_NEAR(v.z, a_fZ, kTolerance);
	EXPECT_NEAR(v.w, a_fD, kTolerance);
}

// The clip-space point of a view-space point, after the divide by w.
TVector4 Project(const TMatrix44& a_rProjection, float a_fX, float a_fY, float a_fZ)
{
	TVector4 vOut;
	// Vectors are rows multiplied from the left, so the fourth matrix row is the translation. With
	// a perspective matrix the resulting w is the view-space z, so callers must not pass z = 0;
	// with an orthographic one w stays 1 and the divide changes nothing.
	TMatrix44::TransformVector(vOut, a_rProjection, TVector4(a_fX, a_fY, a_fZ, 1.0f));
	return TVector4(vOut.x / vOut.w, vOut.y / vOut.w, vOut.z / vOut.w, 1.0f);
}

// Centre is in viewport pixels. Proj is in pixels per unit of x/z or y/z for perspective, and in
// pixels per view unit for orthographic.
ProjParams Params(float a_fCX, float a_fCY, float a_fPX, float a_fPY, float a_fNear, float a_fFar)
{
	ProjParams oParams;
	oParams.m_Centre = Varen::TVector2(a_fCX, a_fCY);
	oParams.m_Proj = Varen::TVector2(a_fPX, a_fPY);
	oParams.m_fNearClip = a_fNear;
	oParams.m_fFarClip = a_fFar;
	oParams.m_fUserValue = 1.0f;
	return oParams;
}

class TRenderContextTest : public ::testing::Test
{
protected:
	// The table must be declared before the context: the context is constructed with its address,
	// and members are destroyed in reverse order.
	TRenderParamTable m_oTable;
	TRenderContextDX11 m_oContext{nullptr, &m_oTable, 1280.0f, 720.0f};
};

TEST_F(TRenderContextTest, DefaultsFollowTheDisplay)
{
	const ProjParams& rProj = m_oContext.GetProjectionParams();
	EXPECT_FLOAT_EQ(rProj.m_Centre.x, 640.0f);
	EXPECT_FLOAT_EQ(rProj.m_Centre.y, 360.0f);
	// Both scales are half the display height, 720 / 2 = 360, which gives a 90-degree vertical
	// field and equal scaling on x and y.
	EXPECT_FLOAT_EQ(rProj.m_Proj.x, 360.0f);
	EXPECT_FLOAT_EQ(rProj.m_Proj.y, 360.0f);
	EXPECT_EQ(rProj.m_fNearClip, 1.0f);
	EXPECT_EQ(rProj.m_fFarClip, 1000.0f);
	const ViewportParams& rViewport = m_oContext.GetViewportParameters();
	EXPECT_EQ(rViewport.fWidth, 1280.0f);
	EXPECT_EQ(rViewport.fHeight, 720.0f);
	EXPECT_EQ(rViewport.fMaxZ, 1.0f);
	EXPECT_EQ(m_oContext.GetFlags(), 0x301u);
	// Six low bits, one for each frustum plane.
	EXPECT_EQ(m_oContext.GetClipFlags(), 63);
	EXPECT_EQ(m_oContext.GetCameraMode(), TRenderContext::CameraMode_Perspective);
	EXPECT_EQ(m_oContext.GetAlphaBlend(), 1.0f);
	for (int i = 0; i < TRenderContext::MAX_NUM_LIGHTS; i++)
		EXPECT_EQ(m_oContext.GetLightID(i), TRenderContext::NO_LIGHT);

	TRenderContextDX11 oNoDisplay(nullptr, &m_oTable, TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
	// Again half the height, here that of the default display.
	EXPECT_FLOAT_EQ(oNoDisplay.GetProjectionParams().m_Proj.y, 240.0f);
}

TEST(TRenderContextProjection, PerspectiveMatchesHandValues)
{
	const ViewportParams oViewport = {0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
	struct Case
	{
		ProjParams m_oParams;
		float m_afExpected[16];
	};
	// The diagonal comes from m00 = 2px/W and m11 = -2py/H. Case one gives 600/800 = 0.75 and
	// -600/600 = -1; case two gives 800/800 = 1 and -300/600 = -0.5. The minus sign turns y-down
	// view space into y-up clip space.
	const Case aCases[] = {
	    // Centred, 90-degree vertical field: m22 = f/(f-n) = 1.01, m32 = -nf/(f-n) = -1.01.
	    {Params(400, 300, 300, 300, 1, 101), {0.75f, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}},
	    // Off centre: m20 = 2cx/W - 1, m21 = -(2cy/H - 1).
	    {Params(200, 450, 400, 150, 2, 10), {1.0f, 0, 0, 0, 0, -0.5f, 0, 0, -0.5f, -0.5f, 1.25f, 1, 0, 0, -2.5f, 0}},
	};
	for (const Case& rCase : aCases)
	{
		TMatrix44 oProjection;
		TRenderContext::ComputePerspectiveProjection(oProjection, oViewport, rCase.m_oParams);
		ExpectMatrix(oProjection, rCase.m_afExpected);

		// Direct3D conventions: depth 0 at near and 1 at far; the top-left viewport corner is
		// (-1, 1) and y points down the screen.
		const ProjParams& p = rCase.m_oParams;
		const float fZ = 5.0f;
		TVector4 vNear = Project(oProjection, 0, 0, p.m_fNearClip);
		TVector4 vFar = Project(oProjection, 0, 0, p.m_fFarClip);
		// Works back from pixel (0, 0) to a view-space point at depth fZ. In the second case x =
		// -200/400 * 5 = -2.5; the matrix gives -2.5 * 1 + 5 * -0.5 = -5, and dividing by w = 5
		// yields -1.
		TVector4 vTopLeft = Project(oProjection, -p.m_Centre.x / p.m_Proj.x * fZ, -p.m_Centre.y / p.m_Proj.y * fZ, fZ);
		EXPECT_NEAR(vNear.z, 0.0f, kTolerance);
		EXPECT_NEAR(vFar.z, 1.0f, kTolerance);
		EXPECT_NEAR(vTopLeft.x, -1.0f, kTolerance);
		EXPECT_NEAR(vTopLeft.y, 1.0f, kTolerance);
	}
}

TEST(TRenderContextProjection, OrthographicMatchesHandValues)
{
	const ViewportParams oViewport = {0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
	TMatrix44 oProjection;
	TRenderContext::ComputeOrthographicProjection(oProjection, oViewport, Params(200, 450, 2, 4, 2, 12));
	// Scales are 2 * 2/800 = 0.005 and -2 * 4/600; depth is 1/(12 - 2) = 0.1 with offset -2/10 =
	// -0.2. The centre offsets sit in the fourth row, not the third as in perspective, because
	// they must not grow with depth.
	ExpectMatrix(oProjection, {0.005f, 0, 0, 0, 0, -4.0f / 300.0f, 0, 0, 0, 0, 0.1f, 0, -0.5f, -0.5f, -0.2f, 1});
	EXPECT_NEAR(Project(oProjection, 0, 0, 2).z, 0.0f, kTolerance);
	EXPECT_NEAR(Project(oProjection, 0, 0, 12).z, 1.0f, kTolerance);
	// 100 units left of the axis (200 pixels at 2 per unit) is the left edge.
	EXPECT_NEAR(Project(oProjection, -100, 0, 5).x, -1.0f, kTolerance);
}

TEST(TRenderContextProjection, FrustumPlanesMatchHandValues)
{
	const ViewportParams oViewport = {0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f};
	TPlane aPlanes[6];

	// Corners at depth 1: left -1, right 3, top -1.5, bottom 1.5.
	TRenderContext::ComputePerspectiveFrustum(aPlanes, oViewport, Params(200, 300, 200, 200, 1, 50));
	const float fR2 = 1.0f / std::sqrt(2.0f);
	const float fR10 = 1.0f / std::sqrt(10.0f);
	const float fR13 = 1.0f / std::sqrt(13.0f);
	// The left side is x >= -z, written as -x - z <= 0 and divided by the normal's length, the
	// square root of 2. The four side planes pass through the eye, so their distance is 0.
	ExpectPlane(aPlanes[0], -fR2, 0, -fR2, 0);
	ExpectPlane(aPlanes[1], fR10, 0, -3 * fR10, 0);
	ExpectPlane(aPlanes[2], 0, -2 * fR13, -3 * fR13, 0);
	ExpectPlane(aPlanes[3], 0, 2 * fR13, -3 * fR13, 0);
	ExpectPlane(aPlanes[4], 0, 0, -1, -1);
	ExpectPlane(aPlanes[5], 0, 0, 1, 50);

	TRenderContext::ComputeOrthographicFrustum(aPlanes, oViewport, Params(200, 300, 2, 4, 1, 50));
	// Side planes are now parallel to the axis, with distances in view units: 200/2 = 100 to the
	// left, (800 - 200)/2 = 300 to the right and 300/4 = 75 up and down.
	ExpectPlane(aPlanes[0], -1, 0, 0, 100);
	ExpectPlane(aPlanes[1], 1, 0, 0, 300);
	ExpectPlane(aPlanes[2], 0, -1, 0, 75);
	ExpectPlane(aPlanes[3], 0, 1, 0, 75);
	ExpectPlane(aPlanes[4], 0, 0, -1, -1);
	ExpectPlane(aPlanes[5], 0, 0, 1, 50);
}

TEST(TRenderContextProjection, BadParametersAreReported)
{
	TRenderParamTable oTable;
	TRenderContextDX11 oContext(nullptr, &oTable, 800.0f, 600.0f);
	AssertCapture oCapture;
	// Three separate faults in one call: a NaN centre x, a zero x scale and an infinite y scale.
	// The count below confirms that one fault does not hide another and that the valid values
	// raise nothing.
	oContext.SetProjectionParams(Params(NAN, 300, 0, INFINITY, 1, 10));
	EXPECT_TRUE(oCapture.Saw("params.m_Proj.x != 0.0f"));
	EXPECT_TRUE(oCapture.Saw("TMath::IsFinite( params.m_Proj.y ) && ( !TMath::IsNaN( params.m_Proj.y ) )"));
	EXPECT_TRUE(oCapture.Saw("TMath::IsFinite( params.m_Centre.x ) && ( !TMath::IsNaN( params.m_Centre.x ) )"));
	EXPECT_EQ(oCapture.Count(), 3u);

	// Forgets the setter's reports, so the next match can only come from the calls below. The zero
	// scale is still stored after being reported, and the orthographic path checks it again.
	oCapture.Clear();
	oContext.SetCameraMode(TRenderContext::CameraMode_Orthographic);
	oContext.Update();
	EXPECT_TRUE(oCapture.Saw("m_oProjParams.m_Proj.x != 0.0f"));
}

TEST_F(TRenderContextTest, UpdateComputesWhileDirty)
{
	m_oContext.SetViewportParameters({0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 1.0f});
	m_oContext.SetProjectionParams(Params(400, 300, 300, 300, 1, 101));
	m_oContext.Update();
	const TMatrix44& rProjection = m_oContext.GetProjectionMatrix();
	EXPECT_NEAR(rProjection.m_f33, 1.01f, kTolerance);
	EXPECT_TRUE(*m_oTable.GetParameterM44(TRenderParamTable::M44PARAM_PROJ) == rProjection);
	TPlane aFrustum[6];
	TPlane aClip[6];
	m_oContext.GetFrustumPlanes(aFrustum, 6);
	m_oContext.GetClipPlanes(aClip, 6);
	ExpectPlane(aFrustum[5], 0, 0, 1, 101);
	for (int i = 0; i < 6; i++)
		EXPECT_TRUE(aClip[i].AsVector4().IsEqual(aFrustum[i].AsVector4()));
	EXPECT_TRUE(m_oContext.IsDirty()) << "stays dirty until cleared";

	// Clearing first shows that SetCameraMode marks the context dirty by itself; otherwise Update
	// would leave the perspective matrix in place.
	m_oContext.SetDirty(TFALSE);
	m_oContext.SetCameraMode(TRenderContext::CameraMode_Orthographic);
	m_oContext.Update();
	// These two elements tell the modes apart: perspective has 1 and 0, so w becomes z, while
	// orthographic has 0 and 1, so w stays 1.
	EXPECT_EQ(m_oContext.GetProjectionMatrix().m_f34, 0.0f);
	EXPECT_EQ(m_oContext.GetProjectionMatrix().m_f44, 1.0f);
	ExpectPlane(m_oContext.GetFrustumPlanesPtr()[0], -1, 0, 0, 400.0f / 300.0f);

	// Once clean, an update leaves the table alone until the context is marked dirty again.
	m_oContext.SetDirty(TFALSE);
	// Identity serves as a marker that no projection here equals, so any write by Update would
	// show.
	m_oTable.SetParameterM44(TRenderParamTable::M44PARAM_PROJ, TMatrix44::IDENTITY);
	m_oContext.Update();
	EXPECT_TRUE(*m_oTable.GetParameterM44(TRenderParamTable::M44PARAM_PROJ) == TMatrix44::IDENTITY);
	m_oContext.SetDirty(TTRUE);
	m_oContext.Update();
	EXPECT_TRUE(*m_oTable.GetParameterM44(TRenderParamTable::M44PARAM_PROJ) == m_oContext.GetProjectionMatrix());
}

TEST(TRenderContextCulling, SpheresAndBoxesAgainstPlanes)
{
	// A unit cube frustum around the origin: |x|, |y|, |z| <= 10.
	const TPlane aPlanes[6] = {TPlane(-1, 0, 0, 10), TPlane(1, 0, 0, 10), TPlane(0, -1, 0, 10),
	                           TPlane(0, 1, 0, 10),  TPlane(0, 0, -1, 10), TPlane(0, 0, 1, 10)};
	struct Case
	{
		const char* m_szWhat;
		TVector3 m_vCentre;
		float m_fRadius;
		// Planes still undecided on entry, one bit per plane. A cleared bit means the volume is
		// already known to lie inside that plane.
		int m_iFlags;
		// Planes this call may test; the bits of the others pass through unchanged.
		int m_iMask;
		// The incoming flags minus the planes the sphere is wholly inside, or -1 once it is wholly
		// outside one. With flags 63 and mask 4, clearing bit 2 leaves 0x3B.
		int m_iResult;
		bool m_bKept;
	};
	const Case aCases[] = {
	    {"inside every plane", TVector3(0, 0, 0), 1, 63, 63, 0, true},
	    {"beyond plane 1 by less than its radius", TVector3(10.5f, 0, 0), 1, 63, 63, 0x02, true},
	    {"beyond plane 1 by more than its radius", TVector3(12, 0, 0), 1, 63, 63, -1, false},
	    {"mask 4 tests only plane 2, wholly inside it", TVector3(0, 0, 0), 1, 63, 0x04, 0x3B, true},
	    {"mask 0 tests nothing", TVector3(50, 0, 0), 1, 63, 0, 63, false},
	    {"a plane cleared before is not tested again", TVector3(12, 0, 0), 1, 0x3D, 63, 0, false},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szWhat);
		const TSphere oSphere(rCase.m_vCentre, rCase.m_fRadius);
		EXPECT_EQ(TRenderContext::ClipSphereToPlanes(oSphere, aPlanes, rCase.m_iFlags, rCase.m_iMask),
		          rCase.m_iResult);
		// The cull takes no flags or mask and considers all six planes, which is why the last two
		// cases are rejected here although the clip call returns no -1.
		EXPECT_EQ(TRenderContext::CullSphereToFrustum(oSphere, aPlanes), rCase.m_bKept);
	}

	// A box's reach towards a plane is its half extents along |normal|: 1 + 2 = 3 here.
	const TPlane aDiagonal[6] = {TPlane(std::sqrt(0.5f), std::sqrt(0.5f), 0, 0)};
	TAABB oBox;
	oBox.m_vHalfExtents = TVector4(1.0f * std::sqrt(2.0f), 2.0f * std::sqrt(2.0f), 5, 0);
	oBox.m_vCentre = TVector4(1.4f, 1.4f, 0, 1);
	EXPECT_EQ(TRenderContext::ClipBoxToPlanes(oBox, aDiagonal, 1, 1), 1) << "distance 1.98 is within reach 3";
	oBox.m_vCentre = TVector4(2.2f, 2.2f, 0, 1);
	EXPECT_EQ(TRenderContext::ClipBoxToPlanes(oBox, aDiagonal, 1, 1), -1) << "distance 3.11 is beyond reach 3";
	// At distance -3.11 the box lies deeper inside than its reach of 3, so the plane's bit is
	// cleared.
	oBox.m_vCentre = TVector4(-2.2f, -2.2f, 0, 1);
	EXPECT_EQ(TRenderContext::ClipBoxToPlanes(oBox, aDiagonal, 1, 1), 0);
}

TEST_F(TRenderContextTest, DerivedMatricesAndWorldPlanesAreCached)
{
	// World planes are derived from the view-space frustum, so that must be computed first, here
	// with the default near 1 and far 1000.
	m_oContext.Update();
	// The camera sits at world (0, 0, -10) looking along +z.
	TMatrix44 oWorldView = TMatrix44::IDENTITY;
	oWorldView.GetTranslation().Set(0, 0, 10, 1);
	m_oContext.SetWorldViewMatrix(oWorldView);
	const TPlane* pWorldPlanes = m_oContext.GetWorldFrustumPlanes();
	// View z is world z + 10, so the near limit z + 10 >= 1 becomes -z <= 9 and the far limit z +
	// 10 <= 1000 becomes z <= 990.
	ExpectPlane(pWorldPlanes[4], 0, 0, -1, 9);
	ExpectPlane(pWorldPlanes[5], 0, 0, 1, 990);
	EXPECT_NE(m_oContext.GetFlags() & TRenderContext::FLAG_HAS_WORLDPLANES, 0u);

	// An object at world (3, 0, 0): model-view = its world matrix followed by world-view.
	TMatrix44 oModelView = TMatrix44::IDENTITY;
	oModelView.GetTranslation().Set(3, 0, 10, 1);
	m_oContext.SetModelViewMatrix(oModelView);
	EXPECT_NE(m_oContext.GetFlags() & TRenderContext::FLAG_HAS_WORLDPLANES, 0u) << "world planes stay";
	EXPECT_TRUE(*m_oTable.GetParameterM44(TRenderParamTable::M44PARAM_MODELVIEW) == oModelView);
	// Obtained by undoing the world-view part of the model-view: translation (3, 0, 10) less (0,
	// 0, 10) is (3, 0, 0). The two getters below return the inverses of model-world and
	// model-view, hence the opposite signs.
	const TMatrix44& rModelWorld = m_oContext.GetModelWorldMatrix();
	EXPECT_NEAR(rModelWorld.m_f41, 3.0f, kTolerance);
	EXPECT_NEAR(rModelWorld.m_f43, 0.0f, kTolerance);
	EXPECT_TRUE(*m_oTable.GetParameterM44(TRenderParamTable::M44PARAM_MODELWORLD) == rModelWorld);
	EXPECT_NEAR(m_oContext.GetWorldModelMatrix().m_f41, -3.0f, kTolerance);
	EXPECT_NEAR(m_oContext.GetViewModelMatrix().m_f43, -10.0f, kTolerance);

	// Moving the camera to world (0, 0, -20) recomputes planes and the model's matrices.
	oWorldView.GetTranslation().Set(0, 0, 20, 1);
	m_oContext.SetWorldViewMatrix(oWorldView);
	EXPECT_EQ(m_oContext.GetFlags() & TRenderContext::FLAG_HAS_WORLDPLANES, 0u);
	ExpectPlane(m_oContext.GetWorldFrustumPlanes()[4], 0, 0, -1, 19);
	// The model-view was not set again, so its z of 10 now lies 10 - 20 = -10 in the world. A
	// stale cached matrix would still give 0.
	EXPECT_NEAR(m_oContext.GetModelWorldMatrix().m_f43, -10.0f, kTolerance);
	EXPECT_NEAR(m_oContext.GetWorldModelMatrix().m_f43, 10.0f, kTolerance);

	// Marking the projection dirty drops the world planes too.
	m_oContext.SetFogDistance(1.0f, 2.0f);
	EXPECT_EQ(m_oContext.GetFlags() & TRenderContext::FLAG_HAS_WORLDPLANES, 0u);
}

TEST_F(TRenderContextTest, LightSlotsFillInOrder)
{
	// Five ids for four slots.
	for (TRenderContext::TLightID id : {3, 7, 1, 9, 5})
		m_oContext.AddLight(id);
	EXPECT_EQ(m_oContext.GetLightID(0), 3);
	EXPECT_EQ(m_oContext.GetLightID(3), 9) << "a fifth light changes nothing";
	m_oContext.ClearLights();
	m_oContext.AddLight(4);
	EXPECT_EQ(m_oContext.GetLightID(0), 4);
	// Slot 1 held 7 before, so clearing must erase the old ids and not merely restart the filling
	// position.
	EXPECT_EQ(m_oContext.GetLightID(1), TRenderContext::NO_LIGHT);

	AssertCapture oCapture;
	// Index 4 is one past the last slot: it is reported and still yields NO_LIGHT.
	EXPECT_EQ(m_oContext.GetLightID(4), TRenderContext::NO_LIGHT);
	m_oContext.AddLight(0xFF);
	m_oContext.SetLightTexMag(1.5f);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_NUM_LIGHTS"));
	EXPECT_TRUE(oCapture.Saw("a_iLightId != TLightID( 0xFF )"));
	EXPECT_TRUE(oCapture.Saw("a_fMag >= 0.0f && a_fMag <= 1.0f"));
}

} // namespace
} // namespace VarenTest
