#pragma once
// Conversions between the kit's value types and Bullet's; used inside the kit only.

#include <LinearMath/btTransform.h>

#include "platform/physics/PhysicsKit.h"

namespace PhysicsKit {

inline btVector3 ToBullet(const KitVector4& a_rv) { return btVector3(a_rv.x, a_rv.y, a_rv.z); }
inline KitVector4 FromBullet(const btVector3& a_rv, TFLOAT a_fW) { return {a_rv.x(), a_rv.y(), a_rv.z(), a_fW}; }

// Row i of the kit transform is the image of local axis i, so it is column i of Bullet's basis.
inline btTransform ToBullet(const KitTransform& a_rT)
{
	const KitVector4* r = a_rT.m_aRows;
	btMatrix3x3 oBasis(r[0].x, r[1].x, r[2].x, r[0].y, r[1].y, r[2].y, r[0].z, r[1].z, r[2].z);
	return btTransform(oBasis, ToBullet(r[3]));
}

inline KitTransform FromBullet(const btTransform& a_rT)
{
	const btMatrix3x3& b = a_rT.getBasis();
	KitTransform oOut;
	for (TINT i = 0; i < 3; i++) oOut.m_aRows[i] = {b[0][i], b[1][i], b[2][i], 0.0f};
	oOut.m_aRows[3] = FromBullet(a_rT.getOrigin(), 1.0f);
	return oOut;
}

} // namespace PhysicsKit
