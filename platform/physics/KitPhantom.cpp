/*
 * Implements two kinds of phantom in one class, told apart by m_pObject: a box phantom has none
 * and uses its stored corners, while a shape phantom owns a Bullet collision object that holds its
 * transform. Reads and writes of bounds and transform go to whichever of the two applies.
 */
#include "platform/physics/KitPhantom.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/KitConvert.h"
#include "platform/physics/KitShape.h"

namespace PhysicsKit {

KitPhantom::KitPhantom()
    : m_pShape(TNULL), m_pObject(TNULL), m_vMin{0, 0, 0, 0}, m_vMax{0, 0, 0, 0}, m_pWorld(TNULL), m_uiFilterInfo(0)
{}

KitPhantom::~KitPhantom()
{
	// The object points at the shape's Bullet shape, so it goes before the reference is given up.
	delete m_pObject;
	if (m_pShape) m_pShape->RemoveReference();
}

KitPhantom* KitPhantom::CreateAABB(const KitVector4& a_rvMin, const KitVector4& a_rvMax, TUINT32 a_uiFilterInfo)
{
	KitPhantom* pPhantom = new KitPhantom();
	pPhantom->SetAABB(a_rvMin, a_rvMax);
	pPhantom->m_uiFilterInfo = a_uiFilterInfo;
	return pPhantom;
}

KitPhantom* KitPhantom::CreateShape(KitShape* a_pShape, const KitTransform& a_rTransform, TUINT32 a_uiFilterInfo)
{
	if (a_pShape == TNULL) return TNULL;
	KitPhantom* pPhantom = new KitPhantom();
	a_pShape->AddReference();
	pPhantom->m_pShape = a_pShape;
	pPhantom->m_pObject = new btCollisionObject();
	pPhantom->m_pObject->setCollisionShape(a_pShape->GetBulletShape());
	pPhantom->m_pObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
	pPhantom->m_pObject->setUserPointer(pPhantom);
	// This has to follow the creation of the object, since SetTransform does nothing without one.
	pPhantom->SetTransform(a_rTransform);
	pPhantom->m_uiFilterInfo = a_uiFilterInfo;
	return pPhantom;
}

void KitPhantom::SetAABB(const KitVector4& a_rvMin, const KitVector4& a_rvMax)
{
	m_vMin = a_rvMin;
	m_vMax = a_rvMax;
}

void KitPhantom::GetAABB(KitVector4& a_rvMin, KitVector4& a_rvMax) const
{
	if (m_pObject == TNULL) {
		a_rvMin = m_vMin;
		a_rvMax = m_vMax;
		return;
	}
	btVector3 vMin, vMax;
	// The bounds are computed from the present transform at each call, so they follow
	// SetTransform.
	m_pShape->GetBulletShape()->getAabb(m_pObject->getWorldTransform(), vMin, vMax);
	a_rvMin = FromBullet(vMin, 0.0f);
	a_rvMax = FromBullet(vMax, 0.0f);
}

void KitPhantom::SetTransform(const KitTransform& a_rTransform)
{
	if (m_pObject) m_pObject->setWorldTransform(ToBullet(a_rTransform));
}

KitTransform KitPhantom::GetTransform() const
{
	return m_pObject ? FromBullet(m_pObject->getWorldTransform()) : KitTransform::Identity();
}

} // namespace PhysicsKit
