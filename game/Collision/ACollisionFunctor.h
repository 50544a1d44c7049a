#pragma once
// A caller's filter of the collision queries' hits: reject an owner, reject a contact by its
// normal or its mesh triangle (three world-space corners, null for other bodies), and hear which
// hit was taken. The base filters nothing and hears nothing.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ACollisionObject;

class ACollisionFunctor
{
public:
	virtual ~ACollisionFunctor() = default;

	virtual TBOOL RejectContact(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle)
	{
		(void)a_rvNormal, (void)a_pTriangle;
		return TFALSE;
	}
	virtual TBOOL RejectSweptNormal(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	virtual TBOOL RejectOverlapNormal(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	virtual TBOOL RejectNormal(const Varen::TVector4& a_rvNormal)
	{
		(void)a_rvNormal;
		return TFALSE;
	}
	// Not called by the queries; movers call it for objects they touch.
	virtual TBOOL OnObject(ACollisionObject* a_pObject)
	{
		(void)a_pObject;
		return TFALSE;
	}
	virtual TBOOL RejectObject(ACollisionObject* a_pObject)
	{
		(void)a_pObject;
		return TFALSE;
	}
	virtual void OnHitAccepted(const Varen::TVector4* a_pTriangle, TFLOAT a_fDistance)
	{
		(void)a_pTriangle, (void)a_fDistance;
	}
};
