#pragma once
// The base of every game camera: what the renderer needs to draw a viewport through it (the
// record m_Matrix), its kind, whether the camera manager counts it as active, and the world
// frustum planes of the view last drawn through it. It places and aims itself in the world,
// whose up is -Y, and answers visibility tests against its frustum and its view cone. The
// follow, free, keyframe and scripted cameras derive from it; components that need a view for
// a moment construct a plain one.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TObject.h"

// What the renderer copies into a viewport's engine camera each frame.
class ACameraMatrix
{
public:
	ACameraMatrix() { Reset(); }

	void Reset();

	// Rows 0 to 2 the camera axes as TMatrix44::LookAtDirection builds them (0 the horizontal
	// screen axis, 1 screen-down, 2 the view direction), row 3 the position.
	Varen::TMatrix44 m_mTransform;
	// A rotation drawn on top of m_mTransform: the camera shake of this frame.
	Varen::TMatrix44 m_mShake;
	// World units.
	TFLOAT m_fNear;
	TFLOAT m_fFar;
	// Radians; every writer of m_fFOV keeps m_fTanHalfFOV the tangent of its half.
	TFLOAT m_fFOV;
	TFLOAT m_fTanHalfFOV;
	// The projection centre, fractions of the viewport's width and height.
	TFLOAT m_fCentreX;
	TFLOAT m_fCentreY;
};

class ACamera : public Varen::TObject
{
	TDECLARE_CLASS(ACamera, Varen::TObject)

public:
	enum CAMTYPE : TINT32
	{
		CT_BASE = 0,
		CT_FOLLOW = 1,
		CT_SCRIPTED = 2,
		CT_FREE = 3,
		CT_KEYFRAME = 4,
		CT_TYPECOUNT = 5,
	};

	static constexpr TINT NUM_FRUSTUM_PLANES = 6;
	// The up hint of every orientation.
	static const Varen::TVector4 s_vWorldUp;

	// Inactive, at the origin looking along +Z. The frustum planes stay those of no view (every
	// point inside) until the renderer draws through the camera.
	ACamera();
	explicit ACamera(CAMTYPE a_eCamType);

	virtual void OnUpdate(TFLOAT a_fDeltaTime);
	virtual void SetLocked(TBOOL a_bLocked);
	virtual TBOOL IsLocked() const;
	virtual void Reset();
	virtual void OnActivate();
	virtual void OnDeactivate();
	virtual void OnRemove();
	// The follow camera's rests: in its death position type near its goal, or in its fixed
	// position type following a flagged target. Other cameras never report them.
	virtual TBOOL IsSettled() const { return TFALSE; }
	virtual TBOOL IsFollowingFlaggedTarget() const { return TFALSE; }

	CAMTYPE GetType() const { return m_eCamType; }
	TBOOL IsActive() const { return m_bActive; }
	// For the camera manager only, which counts its active cameras.
	void SetActive(TBOOL a_bActive) { m_bActive = a_bActive; }

	ACameraMatrix& GetMatrix() { return m_Matrix; }
	const ACameraMatrix& GetMatrix() const { return m_Matrix; }
	void GetTransform(Varen::TMatrix44& a_rOut) const { a_rOut = m_Matrix.m_mTransform; }
	void SetTransform(const Varen::TMatrix44& a_rTransform) { m_Matrix.m_mTransform = a_rTransform; }
	Varen::TMatrix44& GetShakeMatrix() { return m_Matrix.m_mShake; }
	void SetShakeMatrix(const Varen::TMatrix44& a_rShake) { m_Matrix.m_mShake = a_rShake; }
	void SetNear(TFLOAT a_fNear);

	const Varen::TPlane* GetFrustumPlanes() const { return m_aFrustumPlanes; }
	// Copies the first min(a_iCount, 6) planes.
	void SetFrustumPlanes(const Varen::TPlane* a_pPlanes, TINT a_iCount);

	// Each rebuilds the axes looking along a direction with the world up hint, which removes
	// any roll; only SetPositionAndTarget moves the camera.
	void SetPositionAndTarget(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvTarget);
	void LookAt(const Varen::TVector4& a_rvTarget);
	// a_rvDirection is expected normalised.
	void SetDirection(const Varen::TVector4& a_rvDirection);
	void SetDirection(const Varen::TVector4& a_rvDirection, const Varen::TVector4& a_rvUp);
	// Radians about the world up axis.
	void Yaw(TFLOAT a_fAngle);
	// Only the second value is the angle.
	void Yaw(TFLOAT a_fUnused, TFLOAT a_fAngle);
	// Radians about the horizontal right axis; the view stays acos(1 - a_fLimit) away from
	// straight up and straight down.
	void Pitch(TFLOAT a_fAngle, TFLOAT a_fLimit);
	// Radians; the roll is always 0.
	void GetRotation(TFLOAT& a_rfRoll, TFLOAT& a_rfPitch, TFLOAT& a_rfYaw) const;
	void GetHorizRight(Varen::TVector4& a_rvHorizRight) const;
	// (0, 0, 1) for a view straight up or down.
	void GetHorizForward(Varen::TVector4& a_rvHorizForward) const;
	// The camera's upward direction, w 1.
	void GetUp(Varen::TVector4& a_rvUp) const;

	// A point on a plane is inside.
	TBOOL IsPointInFrustum(const Varen::TVector3& a_rvPoint) const;
	// Against the cone of the field of view from the camera position, up to a_fRange along
	// the view direction.
	TBOOL IsPointInViewCone(const Varen::TVector4& a_rvPoint, TFLOAT a_fRange) const;
	TBOOL IsSphereInViewCone(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, TFLOAT a_fRange) const;

private:
	Varen::TVector4 GetForward() const;
	void LookAlong(const Varen::TVector4& a_rvDirection);

	TBOOL m_bActive;
	CAMTYPE m_eCamType;
	Varen::TPlane m_aFrustumPlanes[NUM_FRUSTUM_PLANES];
	ACameraMatrix m_Matrix;
};
