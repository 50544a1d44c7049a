/*
 * Exercises a transform object alone, then on a renderer's transform stack, then as the placement
 * of a camera. Rotations go in as a quaternion, Euler angles or a matrix, and each form has to
 * yield the same local matrix once scale and translation are applied. Matrices are compared
 * element by element, with points as row vectors and the translation in the last row. Reading the
 * local matrix clears the dirty flag, so several tests read it first and then check what sets the
 * flag again. The stack and camera tests need a created renderer with a current context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TTransformObject.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

using Mode = TTransformObject::Mode;

const float PI = 3.14159265f;

// Treats the matrix as consecutive floats starting at m_f11, row by row, so the translation sits
// at elements 12 to 14. Just the elements listed are compared; a shorter list would leave the rest
// unchecked.
void ExpectTransformMatrix(const TMatrix44& a_rActual, std::initializer_list<float> a_lExpected)
{
	const float* pActual = &a_rActual.m_f11;
	int i = 0;
	for (float fExpected : a_lExpected)
	{
		EXPECT_NEAR(pActual[i], fExpected, 1e-5f) << "element " << i;
		i++;
	}
}

// The same quarter turn about Z in each rotation mode.
struct QuarterTurn
{
	const char* m_szName;
	void (*m_fnSet)(TTransformObject&);
};

// The quaternion is (0, 0, sin 45, cos 45), half the turn angle, with w last. In the matrix form
// the first row (0, 1, 0) is where the x axis goes. All three must therefore give the same
// expected values below.
const QuarterTurn QUARTER_TURNS[] = {
    {"quaternion", [](TTransformObject& a_r) { a_r.SetQuat(TQuaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))); }},
    {"euler", [](TTransformObject& a_r) { a_r.SetEuler(TVector3(0, 0, PI / 2)); }},
    {"matrix", [](TTransformObject& a_r) { a_r.SetMatrix(TMatrix44(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)); }},
};

// Takes a non-const object because the read may rebuild the matrix and clears the dirty flag. Some
// tests call it for that effect alone and drop the result.
TMatrix44 Local(TTransformObject& a_rObject)
{
	TMatrix44 mLocal;
	a_rObject.GetLocalMatrix(mLocal);
	return mLocal;
}

TEST(TransformObject, StartsAsTheIdentityMatrix)
{
	TTransformObject oObject;
	EXPECT_EQ(oObject.GetMode(), Mode::Matrix);
	ExpectTransformMatrix(Local(oObject), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
	EXPECT_EQ(oObject.GetTranslation().x, 0.0f);
	EXPECT_FALSE(oObject.IsDirty());
}

TEST(TransformObject, TranslationWritesTheMatrixOnlyInMatrixMode)
{
	TTransformObject oObject;
	oObject.SetTranslate(TVector3(1, 2, 3));
	ExpectTransformMatrix(oObject.GetMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});

	oObject.SetQuat(TQuaternion::IDENTITY);
	oObject.SetTranslate(TVector3(4, 5, 6));
	EXPECT_EQ(oObject.GetTranslation().x, 4.0f);
	ExpectTransformMatrix(Local(oObject), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
	// The storage holds the quaternion; as a matrix it is reported and handed out anyway.
	VarenTest::AssertCapture oCapture;
	// The quaternion shares the matrix's first four floats, so m_f14 reads back its w, which is 1
	// for the identity. A real identity matrix would hold 0 there.
	EXPECT_EQ(oObject.GetMatrix().m_f14, 1.0f);
	EXPECT_TRUE(oCapture.Saw("Mode::Matrix == GetMode()"));
}

// A quarter turn about Z takes x to y; about Y, z to x; about X, y to z.
TEST(TransformObject, ComposesEveryModeWithScale)
{
	TTransformObject oEuler;
	// Default order: Z first, then Y, then X.
	oEuler.SetEuler(TVector3(0, 0, PI / 2));
	ExpectTransformMatrix(Local(oEuler), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

	for (const QuarterTurn& rCase : QUARTER_TURNS)
	{
		SCOPED_TRACE(rCase.m_szName);
		TTransformObject oObject;
		rCase.m_fnSet(oObject);
		oObject.SetTranslate(TVector3(7, 8, 9));
		// Scale acts before the rotation: the x row (0, 1, 0) becomes (0, 2, 0) while the y row
		// keeps length 1. The translation (7, 8, 9) isn't scaled.
		oObject.SetScale(2, 1, 1);
		ExpectTransformMatrix(Local(oObject), {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
	}

	// Z, then Y, then X by default; X, then Y, then Z when asked.
	TTransformObject oOrdered;
	oOrdered.SetEuler(TVector3(PI / 2, PI / 4, 0));
	const TMatrix44 mDefault = Local(oOrdered);
	oOrdered.SetEulerOrder(TTransformObject::AXIS_X, TTransformObject::AXIS_Y, TTransformObject::AXIS_Z);
	// Changing the order doesn't mark the object dirty, so the mode is set again before the matrix
	// is read under the new order.
	EXPECT_FALSE(oOrdered.IsDirty());
	oOrdered.SetMode(Mode::Euler);
	const TMatrix44 mSwapped = Local(oOrdered);
	TMatrix44 mExpected = TMatrix44::IDENTITY;
	mExpected.RotateY(PI / 4).RotateX(PI / 2);
	ExpectTransformMatrix(mDefault, {mExpected.m_f11, mExpected.m_f12, mExpected.m_f13, 0, mExpected.m_f21, mExpected.m_f22,
	                        mExpected.m_f23, 0, mExpected.m_f31, mExpected.m_f32, mExpected.m_f33, 0, 0, 0, 0, 1});
	// With X at 90 and Y at 45 degrees, both elements are about 0.707 in size under one order and
	// 0 under the other. The sum is then about 1.41, far above the threshold.
	EXPECT_GT(std::fabs(mSwapped.m_f12 - mDefault.m_f12) + std::fabs(mSwapped.m_f31 - mDefault.m_f31), 0.1f);
}

TEST(TransformObject, CopiesAreDirtyAndKeepTheirPlacement)
{
	TTransformObject oSource;
	oSource.SetEuler(TVector3(0, 0, PI / 2));
	oSource.SetScale(3, 3, 3);
	// Cleans the source first, so a dirty copy can't have inherited the flag from it.
	Local(oSource);
	TTransformObject oCopy(oSource);
	EXPECT_TRUE(oCopy.IsDirty());
	EXPECT_EQ(oCopy.GetMode(), Mode::Euler);
	ExpectTransformMatrix(Local(oCopy), {0, 3, 0, 0, -3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1});
	TTransformObject& rSame = oCopy;
	// Assigning an object to itself must leave it clean, as the Local call just above left it.
	oCopy = rSame;
	EXPECT_FALSE(oCopy.IsDirty());
}

TEST(TransformObject, PushComposesOntoTheStackAndPopRestores)
{
	VarenTest::CpuRender oRender;
	ASSERT_TRUE(oRender.Create());
	TRenderContext* pContext = oRender.GetCurrentRenderContext();
	ASSERT_NE(pContext, nullptr);
	// A parent that doubles and moves by (10, 0, 0).
	oRender.PushTransform(TMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1));

	for (const QuarterTurn& rCase : QUARTER_TURNS)
	{
		SCOPED_TRACE(rCase.m_szName);
		TTransformObject oObject;
		rCase.m_fnSet(oObject);
		oObject.SetTranslate(TVector3(1, 2, 3));
		oObject.SetScale(1, 1, 3);
		// Clears the flag so that the check after Push shows Push itself setting it; the call
		// before Pop does the same for Pop.
		Local(oObject);
		// The parent doubles and then shifts, so the translation is (1, 2, 3) x 2 + (10, 0, 0) =
		// (12, 4, 6), and the z scale is 3 x 2 = 6.
		oObject.Push();
		EXPECT_EQ(oRender.GetTransformDepth(), 3);
		// Local (turned, moved by (1, 2, 3), z scaled) then the parent.
		ExpectTransformMatrix(oRender.GetTransform(), {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 6, 0, 12, 4, 6, 1});
		ExpectTransformMatrix(pContext->GetModelViewMatrix(), {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 6, 0, 12, 4, 6, 1});
		EXPECT_TRUE(oObject.IsDirty());
		Local(oObject);
		oObject.Pop();
		EXPECT_TRUE(oObject.IsDirty());
		EXPECT_EQ(oRender.GetTransformDepth(), 2);
		ExpectTransformMatrix(pContext->GetModelViewMatrix(), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1});
	}

	// A push onto a full stack is refused; its pop leaves the stack alone.
	while (oRender.GetTransformDepth() < TRender::TRANSFORM_STACK_SIZE) oRender.PushTransform(TMatrix44::IDENTITY);
	TTransformObject oDeep;
	oDeep.SetTranslate(TVector3(0, 5, 0));
	VarenTest::AssertCapture oCapture;
	oDeep.Push();
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oRender.GetTransformDepth(), TRender::TRANSFORM_STACK_SIZE);
	// The refused push added nothing, so removing an entry here would take one that belongs to
	// someone else. The assert count also stays at the one raised by Push.
	oDeep.Pop();
	EXPECT_EQ(oRender.GetTransformDepth(), TRender::TRANSFORM_STACK_SIZE);
	EXPECT_EQ(oCapture.Count(), 1u);
	oRender.Destroy();
}

TEST(CameraObject, RenderSetsProjectionAndView)
{
	VarenTest::CpuRender oRender;
	ASSERT_TRUE(oRender.Create());
	TRenderContext* pContext = oRender.GetCurrentRenderContext();
	// The context is 640 x 480; the display 1280 x 720 gives pixel shapes 0.75 (4:3) and 1 (16:9).
	TCameraObject oCamera;
	oCamera.GetTransformObject().SetTranslate(TVector3(0, 0, -5));
	oCamera.SetNearClip(2.0f);
	oCamera.Render();
	// Held by reference to the context's own parameters, so the later checks see what each further
	// Render wrote.
	const TRenderContext::PROJECTIONPARAMS& rParams = pContext->GetProjectionParams();
	EXPECT_FLOAT_EQ(rParams.m_Centre.x, 320.0f);
	EXPECT_FLOAT_EQ(rParams.m_Centre.y, 240.0f);
	// 320 is half the context's width. With the 4:3 pixel shape the y factor is 320 x 0.75 = 240;
	// with shape 1 further down, both factors are equal.
	EXPECT_NEAR(rParams.m_Proj.x, 320.0f, 1e-3f);
	EXPECT_NEAR(rParams.m_Proj.y, 240.0f, 1e-3f);
	EXPECT_FLOAT_EQ(rParams.m_fNearClip, 2.0f);
	EXPECT_FLOAT_EQ(rParams.m_fFarClip, 100.0f);
	// The view is the inverse of the camera's placement: a camera at z = -5 moves the world by +5.
	ExpectTransformMatrix(pContext->GetWorldViewMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});
	ExpectTransformMatrix(pContext->GetModelViewMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});

	// Vertical field of view on a 16:9 display: widened by cos 30 degrees.
	oRender.SetAspectMode(TRender::ASPECT_16X9);
	oCamera.SetFOVAxis(TCameraObject::FOVAXIS_VERTICAL);
	oCamera.Render();
	EXPECT_NEAR(rParams.m_Proj.x, 240.0f * 0.8660254f, 1e-3f);
	EXPECT_NEAR(rParams.m_Proj.y, 240.0f * 0.8660254f, 1e-3f);

	// Orthographic cameras take neither factor; a disabled camera changes nothing.
	oCamera.SetProjectionType(TCameraObject::PROJECTION_ORTHOGRAPHIC);
	oCamera.Render();
	EXPECT_EQ(pContext->GetCameraMode(), TRenderContext::CameraMode_Orthographic);
	EXPECT_NEAR(rParams.m_Proj.x, 240.0f, 1e-3f);
	oCamera.SetEnabled(TFALSE);
	// This angle would change the projection if the camera rendered, so an unchanged 240 shows
	// that the disabled Render left the context alone.
	oCamera.SetFOV(0.5f);
	oCamera.Render();
	EXPECT_NEAR(rParams.m_Proj.x, 240.0f, 1e-3f);
	oRender.Destroy();
}

} // namespace
