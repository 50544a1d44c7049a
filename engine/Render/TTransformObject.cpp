/*
 * Keeps one rotation in storage shared by a matrix, a quaternion and Euler angles, with the mode
 * saying which of them is live, and a translation and scale beside it. A dirty flag tells
 * GetLocalMatrix when its cached matrix must be composed again. Push does not use that cache: it
 * composes straight against the renderer's top transform and hands the result to the current
 * render context. Pop depends on the refusal flag left by the Push it matches.
 */
#include "engine/Render/TTransformObject.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

TTransformObject::TTransformObject()
    : m_eMode(Mode::Matrix), m_vTranslation(0.0f, 0.0f, 0.0f), m_vScale(1.0f, 1.0f, 1.0f),
      m_aEulerOrder{AXIS_Z, AXIS_Y, AXIS_X}, m_uiSpare(0), m_bDirty(TTRUE), m_bPushRefused(TFALSE),
      m_oLocalMatrix(TMatrix44::IDENTITY)
{
	SetMatrix(TMatrix44::IDENTITY);
}

// Delegating first gives every member a defined value; the assignment then replaces what it copies
// and leaves the cache and refusal flag at their defaults.
TTransformObject::TTransformObject(const TTransformObject& a_rOther) : TTransformObject()
{
	*this = a_rOther;
}

TTransformObject& TTransformObject::operator=(const TTransformObject& a_rOther)
{
	if (this == &a_rOther) return *this;
	// The matrix is the largest member of the shared storage, so this one copy also carries a
	// quaternion or Euler angles, whichever mode the source is in.
	m_oMatrix = a_rOther.m_oMatrix;
	m_eMode = a_rOther.m_eMode;
	m_vTranslation = a_rOther.m_vTranslation;
	m_vScale = a_rOther.m_vScale;
	for (TINT i = 0; i < 3; i++) m_aEulerOrder[i] = a_rOther.m_aEulerOrder[i];
	m_uiSpare = a_rOther.m_uiSpare;
	// The source's cached matrix is not copied, so the next GetLocalMatrix has to compose it here.
	m_bDirty = TTRUE;
	return *this;
}

void TTransformObject::SetMatrix(const TMatrix44& a_rMatrix)
{
	m_eMode = Mode::Matrix;
	m_oMatrix = a_rMatrix;
	// Kept in step so that a later SetQuat or SetEuler, which leave the translation alone, keeps
	// the object where the matrix put it.
	m_vTranslation = a_rMatrix.GetTranslation3();
	m_bDirty = TTRUE;
}

void TTransformObject::SetQuat(const TQuaternion& a_rQuat)
{
	m_eMode = Mode::Quat;
	m_qQuat = a_rQuat;
	m_bDirty = TTRUE;
}

void TTransformObject::SetEuler(const TVector3& a_rvAngles)
{
	m_eMode = Mode::Euler;
	m_vEuler = a_rvAngles;
	m_bDirty = TTRUE;
}

void TTransformObject::SetEulerOrder(TUINT8 a_uiFirst, TUINT8 a_uiSecond, TUINT8 a_uiThird)
{
	m_aEulerOrder[0] = a_uiFirst;
	m_aEulerOrder[1] = a_uiSecond;
	m_aEulerOrder[2] = a_uiThird;
}

TTransformObject::Mode TTransformObject::SetMode(Mode a_eMode)
{
	const Mode ePrevious = m_eMode;
	m_eMode = a_eMode;
	m_bDirty = TTRUE;
	return ePrevious;
}

void TTransformObject::SetTranslate(const TVector3& a_rvTranslation)
{
	m_vTranslation = a_rvTranslation;
	// In matrix mode composition reads the position from the matrix itself. In the other modes the
	// same storage holds a quaternion or angles and must not be written as a matrix.
	if (m_eMode == Mode::Matrix) m_oMatrix.SetTranslation(TVector4(a_rvTranslation, 1.0f));
	m_bDirty = TTRUE;
}

void TTransformObject::SetScale(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	m_vScale = TVector3(a_fX, a_fY, a_fZ);
	m_bDirty = TTRUE;
}

TVector3 TTransformObject::GetTranslation() const
{
	return m_eMode == Mode::Matrix ? m_oMatrix.GetTranslation3() : m_vTranslation;
}

const TMatrix44& TTransformObject::GetMatrix() const
{
	TASSERT(Mode::Matrix == GetMode());
	return m_oMatrix;
}

void TTransformObject::GetLocalMatrix(TMatrix44& a_rOut)
{
	if (m_bDirty)
	{
		ComposeLocalMatrix(m_oLocalMatrix);
		m_bDirty = TFALSE;
	}
	a_rOut = m_oLocalMatrix;
}

void TTransformObject::RotateEuler(TMatrix44& a_rMatrix) const
{
	// An entry that names no axis is skipped, and an axis listed twice rotates twice.
	for (TUINT8 uiAxis : m_aEulerOrder)
	{
		if (uiAxis == AXIS_X) RotateX(a_rMatrix, m_eMode, m_vEuler.x);
		else if (uiAxis == AXIS_Y) RotateY(a_rMatrix, m_eMode, m_vEuler.y);
		else if (uiAxis == AXIS_Z) RotateZ(a_rMatrix, m_eMode, m_vEuler.z);
	}
}

void TTransformObject::ComposeLocalMatrix(TMatrix44& a_rOut) const
{
	switch (m_eMode)
	{
	case Mode::Quat:
		a_rOut.SetFromQuaternion(m_qQuat);
		a_rOut.SetTranslation(TVector4(m_vTranslation, 1.0f));
		break;
	case Mode::Euler:
		a_rOut = TMatrix44::IDENTITY;
		a_rOut.SetTranslation(TVector4(m_vTranslation, 1.0f));
		RotateEuler(a_rOut);
		break;
	default:
		TASSERT(Mode::Matrix == GetMode());
		a_rOut = m_oMatrix;
		break;
	}
	// Applied after the switch, so in matrix mode it comes on top of any scale the matrix already
	// contains.
	a_rOut.Scale(m_vScale.x, m_vScale.y, m_vScale.z);
}

void TTransformObject::Push()
{
	TRender* pRender = TRender::GetSingleton();
	const TMatrix44& rParent = pRender->GetTransform();
	TMatrix44 mResult;
	switch (m_eMode)
	{
	case Mode::Quat:
		mResult.Compose(m_qQuat, rParent, m_vTranslation);
		break;
	case Mode::Euler:
	{
		mResult = rParent;
		TVector3 vOrigin;
		// The translation is given in the parent's space, so it goes through the parent before it
		// replaces the origin copied from there.
		TMatrix44::TransformVector(vOrigin, rParent, m_vTranslation);
		mResult.SetTranslation(TVector4(vOrigin, 1.0f));
		RotateEuler(mResult);
		break;
	}
	default:
		TASSERT(Mode::Matrix == GetMode());
		mResult.Multiply(rParent, m_oMatrix);
		break;
	}
	mResult.Scale(m_vScale.x, m_vScale.y, m_vScale.z);

	// Remembered for Pop: without it, the Pop after a refused push would remove a transform that
	// belongs to someone else.
	m_bPushRefused = pRender->GetTransformDepth() >= TRender::TRANSFORM_STACK_SIZE;
	TASSERT_MSG(!m_bPushRefused, "the transform stack is full");
	if (!m_bPushRefused) pRender->PushTransform(mResult);
	if (TRenderContext* pContext = pRender->GetCurrentRenderContext()) pContext->SetModelViewMatrix(mResult);
	m_bDirty = TTRUE;
}

void TTransformObject::Pop()
{
	TRender* pRender = TRender::GetSingleton();
	if (!m_bPushRefused) pRender->PopTransform();
	m_bPushRefused = TFALSE;
	// After a refused push the stack top is still the parent, so the context gets the parent's
	// matrix back either way.
	if (TRenderContext* pContext = pRender->GetCurrentRenderContext())
		pContext->SetModelViewMatrix(pRender->GetTransform());
	m_bDirty = TTRUE;
}

void TTransformObject::RotateX(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle)
{
	TASSERT(Mode::Euler == a_eMode);
	a_rMatrix.RotateX(a_fAngle);
}

void TTransformObject::RotateY(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle)
{
	TASSERT(Mode::Euler == a_eMode);
	a_rMatrix.RotateY(a_fAngle);
}

void TTransformObject::RotateZ(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle)
{
	TASSERT(Mode::Euler == a_eMode);
	a_rMatrix.RotateZ(a_fAngle);
}

} // namespace Varen
