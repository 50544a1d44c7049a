#pragma once
// The placement of a drawable object: a rotation held as a quaternion, Euler angles (in a
// chosen axis order) or a full matrix, a translation and a non-uniform scale. The local matrix
// is composed when asked for after a change; Push composes straight onto the renderer's
// transform stack and hands the result to the current render context.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector3.h"

namespace Varen {

class TTransformObject
{
public:
	enum class Mode : TINT32
	{
		Quat = 0,
		Euler = 1,
		Matrix = 2,
	};

	enum : TUINT8
	{
		AXIS_X = 0,
		AXIS_Y = 1,
		AXIS_Z = 2,
	};

	// Identity matrix, no translation, unit scale, axis order Z, Y, X.
	TTransformObject();
	TTransformObject(const TTransformObject& a_rOther);
	TTransformObject& operator=(const TTransformObject& a_rOther);

	// Takes the matrix's translation row as the translation.
	void SetMatrix(const TMatrix44& a_rMatrix);
	void SetQuat(const TQuaternion& a_rQuat);
	// Radians about X, Y and Z.
	void SetEuler(const TVector3& a_rvAngles);
	void SetEulerOrder(TUINT8 a_uiFirst, TUINT8 a_uiSecond, TUINT8 a_uiThird);
	// The storage is not converted; returns the previous mode.
	Mode SetMode(Mode a_eMode);
	void SetTranslate(const TVector3& a_rvTranslation);
	void SetScale(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ);
	void SetScale(const TVector3& a_rvScale) { SetScale(a_rvScale.x, a_rvScale.y, a_rvScale.z); }

	TVector3 GetTranslation() const;
	const TVector3& GetScale() const { return m_vScale; }
	Mode GetMode() const { return m_eMode; }
	// Reported outside the matrix mode; gives the storage as a matrix anyway.
	const TMatrix44& GetMatrix() const;
	const TVector3& GetEuler() const { return m_vEuler; }
	const TQuaternion& GetQuat() const { return m_qQuat; }
	const TUINT8* GetEulerOrder() const { return m_aEulerOrder; }
	TBOOL IsDirty() const { return m_bDirty; }

	void GetLocalMatrix(TMatrix44& a_rOut);
	void ComposeLocalMatrix(TMatrix44& a_rOut) const;

	// Every Push is matched by one Pop. A push onto a full stack is reported and refused: the
	// context still gets the composed matrix, and the matching Pop then pops nothing.
	void Push();
	void Pop();

	static void RotateX(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle);
	static void RotateY(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle);
	static void RotateZ(TMatrix44& a_rMatrix, Mode a_eMode, TFLOAT a_fAngle);

private:
	// Rotates about the stored axes in order by the stored angles.
	void RotateEuler(TMatrix44& a_rMatrix) const;

	union
	{
		TMatrix44 m_oMatrix = TMatrix44::IDENTITY;
		TQuaternion m_qQuat;
		TVector3 m_vEuler;
	};
	Mode m_eMode;
	TVector3 m_vTranslation;
	TVector3 m_vScale;
	TUINT8 m_aEulerOrder[3];
	// Copied with the object; otherwise unused.
	TUINT8 m_uiSpare;
	TBOOL m_bDirty;
	TBOOL m_bPushRefused;
	TMatrix44 m_oLocalMatrix;
};

} // namespace Varen
