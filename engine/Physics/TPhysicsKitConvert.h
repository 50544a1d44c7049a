#pragma once
// Conversions between engine math and the physics kit's value types, and from kit bodies to
// their containers.

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/PhysicsKit.h"

namespace Varen {

class TPhysicsObjectContainer;

inline PhysicsKit::KitVector4 ToKitVector(const TVector4& a_rv, TFLOAT a_fW = 0.0f)
{
	return {a_rv.x, a_rv.y, a_rv.z, a_fW};
}

inline TVector4 FromKitVector(const PhysicsKit::KitVector4& a_rv, TFLOAT a_fW)
{
	return TVector4(a_rv.x, a_rv.y, a_rv.z, a_fW);
}

// Both keep rows 0 to 2 as the basis and row 3 as the position.
inline PhysicsKit::KitTransform ToKitTransform(const TMatrix44& a_rMatrix)
{
	PhysicsKit::KitTransform oOut;
	for (TINT i = 0; i < 4; i++) oOut.m_aRows[i] = ToKitVector(a_rMatrix.AsBasisVector4(i), i == 3 ? 1.0f : 0.0f);
	return oOut;
}

inline void FromKitTransform(TMatrix44& a_rOut, const PhysicsKit::KitTransform& a_rTransform)
{
	for (TINT i = 0; i < 4; i++) a_rOut.AsBasisVector4(i) = FromKitVector(a_rTransform.m_aRows[i], i == 3 ? 1.0f : 0.0f);
}

// The container a kit body names; null for no body. A mesh's tree is shared by its bodies, so
// its shape names only the last one built: the body is asked.
inline TPhysicsObjectContainer* ContainerOf(const PhysicsKit::KitRigidBody* a_pBody)
{
	return a_pBody ? static_cast<TPhysicsObjectContainer*>(a_pBody->GetUserData()) : TNULL;
}

} // namespace Varen
