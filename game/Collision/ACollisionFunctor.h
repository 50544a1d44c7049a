#pragma once
// A caller's filter of the collision queries' hits: reject an owner, reject a contact by its
// normal or its mesh triangle (three world-space corners, null for other bodies), and hear which
// hit was taken. Each reject operation answers true to reject. The base filters nothing and
// hears nothing.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ACollisionObject;

class ACollisionFunctor
{
public:
	virtual ~ACollisionFunctor() = default;

	virtual TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle)
	{
		(void)a_rvNormal, (void)a_pTriangle;
		return TFALSE;
	}
	virtual TBOOL RejectSphereSweepHit(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	virtual TBOOL RejectSphereOverlapHit(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	virtual TBOOL RejectHit(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	// Neither is called by the queries: movers tell a functor of the objects they touch, and
	// owners hand it a parameter of their own.
	virtual TBOOL OnTouch(ACollisionObject* a_pObject)
	{
		(void)a_pObject;
		return TFALSE;
	}
	virtual void SetParam(const void* a_pParam, TINT a_iParam) { (void)a_pParam, (void)a_iParam; }
	virtual TBOOL IgnoreObject(ACollisionObject* a_pObject)
	{
		(void)a_pObject;
		return TFALSE;
	}
	virtual void OnHitAccepted(const Varen::TVector4* a_pTriangle, TFLOAT a_fDistance)
	{
		(void)a_pTriangle, (void)a_fDistance;
	}
};
