/*
 * Builds kit shapes around Bullet collision shapes and works out their sizes and mass properties.
 * Each shape owns its Bullet shape, while transforms and lists also hold references on their child
 * shapes, whose Bullet shapes their compound uses. Mass properties are found by recursion through
 * these children: a transform turns and moves its child's result, and a list merges its parts with
 * CombineMassProperties. The inertia tensor is taken about the centre of mass throughout.
 */
#include "platform/physics/KitShape.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/KitConvert.h"

namespace PhysicsKit {

KitTransform KitTransform::Identity()
{
	// The first three rows are the axes and the last is the translation, which is the row
	// KitRigidBody::GetPosition reads.
	return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

KitTransform KitTransform::FromRotation(const KitQuaternion& a_rRotation, const KitVector4& a_rvPosition)
{
	btTransform oT(btQuaternion(a_rRotation.x, a_rRotation.y, a_rRotation.z, a_rRotation.w), ToBullet(a_rvPosition));
	return FromBullet(oT);
}

namespace {

TFLOAT AxisHalfLength(const KitVector4& a_rvA, const KitVector4& a_rvB)
{
	return (ToBullet(a_rvA) - ToBullet(a_rvB)).length() * 0.5f;
}

void SetDiagonal(KitMassProperties& a_rOut, const btVector3& a_rvDiagonal)
{
	// Callers may pass an uninitialised structure, so the off-diagonal terms are cleared first.
	for (TINT i = 0; i < 3; i++) a_rOut.m_aInertia[i] = {0, 0, 0, 0};
	a_rOut.m_aInertia[0].x = a_rvDiagonal.x();
	a_rOut.m_aInertia[1].y = a_rvDiagonal.y();
	a_rOut.m_aInertia[2].z = a_rvDiagonal.z();
}

btMatrix3x3 ToMatrix(const KitMassProperties& a_rProps)
{
	const KitVector4* r = a_rProps.m_aInertia;
	return btMatrix3x3(r[0].x, r[0].y, r[0].z, r[1].x, r[1].y, r[1].z, r[2].x, r[2].y, r[2].z);
}

void FromMatrix(KitMassProperties& a_rOut, const btMatrix3x3& a_rM)
{
	for (TINT i = 0; i < 3; i++) a_rOut.m_aInertia[i] = FromBullet(a_rM[i], 0.0f);
}

// Inertia of a point mass at offset d: m (|d|^2 I - d d^T).
btMatrix3x3 PointInertia(TFLOAT a_fMass, const btVector3& d)
{
	// A mass of 2 at (1, 0, 0) gives the diagonal (0, 2, 2): nothing about the axis it lies on.
	// The second matrix is the mass times identity and just scales the first.
	btScalar s = d.length2();
	return btMatrix3x3(s - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), s - d.y() * d.y(),
	                   -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), s - d.z() * d.z()) *
	       btMatrix3x3(a_fMass, 0, 0, 0, a_fMass, 0, 0, 0, a_fMass);
}

} // namespace

KitShape::KitShape(Type a_eType, btCollisionShape* a_pShape)
    : m_eType(a_eType), m_pShape(a_pShape), m_pUserData(TNULL), m_fConvexRadius(0.0f), m_ppChildren(TNULL),
      m_iNumChildren(0), m_oPlacement(KitTransform::Identity())
{
	// Leads from the Bullet shape back to its kit shape.
	if (m_pShape) m_pShape->setUserPointer(this);
}

KitShape::~KitShape()
{
	// The compound goes before the children, because it points to Bullet shapes that may die with
	// their references.
	delete m_pShape;
	for (TINT i = 0; i < m_iNumChildren; i++) m_ppChildren[i]->RemoveReference();
	delete[] m_ppChildren;
}

// Grows the array by one and takes a reference, so the creator may drop its own afterwards. Adding
// the child to the Bullet compound is left to the caller.
void KitShape::AttachChild(KitShape* a_pChild)
{
	KitShape** ppChildren = new KitShape*[m_iNumChildren + 1];
	for (TINT i = 0; i < m_iNumChildren; i++) ppChildren[i] = m_ppChildren[i];
	delete[] m_ppChildren;
	m_ppChildren = ppChildren;
	a_pChild->AddReference();
	m_ppChildren[m_iNumChildren++] = a_pChild;
}

KitShape* KitShape::CreateSphere(TFLOAT a_fRadius)
{
	// The skin enlarges Bullet's sphere alone; m_fConvexRadius keeps the radius asked for.
	KitShape* pShape = new KitShape(TYPE_SPHERE, new btSphereShape(a_fRadius + KIT_ROUND_SKIN));
	pShape->m_fConvexRadius = a_fRadius;
	return pShape;
}

KitShape* KitShape::CreateBox(const KitVector4& a_rvCore, TFLOAT a_fConvexRadius)
{
	// The convex radius lies around the core: a core of (1, 1, 1) with a radius of 0.05 makes a
	// box with half extents of 1.05. Setting the margin afterwards shrinks Bullet's inner box to
	// match, so the outer size stays.
	btVector3 vOuter = ToBullet(a_rvCore) + btVector3(a_fConvexRadius, a_fConvexRadius, a_fConvexRadius);
	btBoxShape* pBox = new btBoxShape(vOuter);
	// Bullet keeps its margin inside the given extents; it must not exceed the smallest one.
	pBox->setMargin(btMin(a_fConvexRadius, vOuter[vOuter.minAxis()]));
	KitShape* pShape = new KitShape(TYPE_BOX, pBox);
	pShape->m_fConvexRadius = a_fConvexRadius;
	return pShape;
}

KitShape* KitShape::CreateCapsule(const KitVector4& a_rvA, const KitVector4& a_rvB, TFLOAT a_fRadius)
{
	// Just the distance between the end points counts, since Bullet's capsule lies along local Z,
	// centred on the origin. Points 2 apart give a height of 2, which excludes the round caps.
	TFLOAT fHeight = AxisHalfLength(a_rvA, a_rvB) * 2.0f;
	KitShape* pShape = new KitShape(TYPE_CAPSULE, new btCapsuleShapeZ(a_fRadius + KIT_ROUND_SKIN, fHeight));
	pShape->m_fConvexRadius = a_fRadius;
	return pShape;
}

KitShape* KitShape::CreateCylinder(const KitVector4& a_rvA, const KitVector4& a_rvB, TFLOAT a_fRadius,
                                   TFLOAT a_fConvexRadius)
{
	// As for the box, the convex radius is added outside: a radius of 0.5, ends 2 apart and a
	// convex radius of 0.05 give 0.55 and a half height of 1.05, along local Z.
	TFLOAT fOuterRadius = a_fRadius + a_fConvexRadius;
	TFLOAT fOuterHalf = AxisHalfLength(a_rvA, a_rvB) + a_fConvexRadius;
	btCylinderShapeZ* pCylinder = new btCylinderShapeZ(btVector3(fOuterRadius, fOuterRadius, fOuterHalf));
	pCylinder->setMargin(btMin(a_fConvexRadius, btMin(fOuterRadius, fOuterHalf)));
	KitShape* pShape = new KitShape(TYPE_CYLINDER, pCylinder);
	pShape->m_fConvexRadius = a_fConvexRadius;
	return pShape;
}

KitShape* KitShape::CreatePlane(const KitVector4& a_rvEquation)
{
	return new KitShape(TYPE_PLANE, new btStaticPlaneShape(ToBullet(a_rvEquation), a_rvEquation.w));
}

KitShape* KitShape::CreateTransform(KitShape* a_pChild, const KitTransform& a_rTransform)
{
	btCompoundShape* pCompound = new btCompoundShape(false, 1);
	pCompound->addChildShape(ToBullet(a_rTransform), a_pChild->GetBulletShape());
	KitShape* pShape = new KitShape(TYPE_TRANSFORM, pCompound);
	// Kept beside the compound's own copy for CreateList, which lifts the child out with it, and
	// for ComputeMassProperties.
	pShape->m_oPlacement = a_rTransform;
	pShape->AttachChild(a_pChild);
	return pShape;
}

KitShape* KitShape::CreateList(KitShape* const* a_ppChildren, TINT a_iCount)
{
	btCompoundShape* pCompound = new btCompoundShape(true, a_iCount);
	KitShape* pShape = new KitShape(TYPE_LIST, pCompound);
	for (TINT i = 0; i < a_iCount; i++) {
		KitShape* pChild = a_ppChildren[i];
		// A transform child joins with its placement rather than as a nested compound.
		if (pChild->m_eType == TYPE_TRANSFORM)
			pCompound->addChildShape(ToBullet(pChild->m_oPlacement), pChild->m_ppChildren[0]->GetBulletShape());
		else
			pCompound->addChildShape(btTransform::getIdentity(), pChild->GetBulletShape());
		// The reference is on the transform child itself, which in turn keeps alive the inner
		// shape the compound uses, and whose placement the mass computation still needs.
		pShape->AttachChild(pChild);
	}
	return pShape;
}

// Measured from the shape's origin, not from the centre of its sphere: a centre 2 away with a
// radius of 1 gives 3. For a plane, 0 means that there is no bound.
TFLOAT KitShape::GetBoundingRadius() const
{
	if (m_eType == TYPE_PLANE || m_pShape == TNULL) return 0.0f;
	btVector3 vCentre;
	btScalar fRadius;
	m_pShape->getBoundingSphere(vCentre, fRadius);
	return vCentre.length() + fRadius;
}

// Half the shortest side of the box around the shape, so half extents of (1, 0.5, 2) give 0.5.
// Compounds and other non-convex shapes give 0, which leaves their bodies without a sweep in
// KitRigidBody::ApplyQualityType.
TFLOAT KitShape::GetInnerRadius() const
{
	if (m_pShape == TNULL || !m_pShape->isConvex()) return 0.0f;
	btVector3 vMin;
	btVector3 vMax;
	m_pShape->getAabb(btTransform::getIdentity(), vMin, vMax);
	btVector3 vHalf = (vMax - vMin) * 0.5f;
	return vHalf[vHalf.minAxis()];
}

void KitShape::ComputeMassProperties(TFLOAT a_fMass, KitMassProperties& a_rOut) const
{
	a_rOut.m_fMass = a_fMass;
	a_rOut.m_vCentre = {0, 0, 0, 0};
	switch (m_eType) {
		case TYPE_SPHERE:
		case TYPE_BOX:
		case TYPE_CAPSULE:
		case TYPE_CYLINDER: {
			btVector3 vInertia;
			m_pShape->calculateLocalInertia(a_fMass, vInertia);
			SetDiagonal(a_rOut, vInertia);
			return;
		}
		case TYPE_TRANSFORM: {
			KitMassProperties oChild;
			m_ppChildren[0]->ComputeMassProperties(a_fMass, oChild);
			btTransform oPlace = ToBullet(m_oPlacement);
			const btMatrix3x3& R = oPlace.getBasis();
			// Turns the child's tensor into the parent's axes as R I R^T. No offset term is added,
			// because the tensor stays about the centre of mass, which moves along with the
			// placement.
			FromMatrix(a_rOut, R * ToMatrix(oChild) * R.transpose());
			a_rOut.m_vCentre = FromBullet(oPlace(ToBullet(oChild.m_vCentre)), 0.0f);
			return;
		}
		case TYPE_LIST: {
			// Each child gets an equal share whatever its size: a mass of 6 over three children is
			// 2 each. An empty list runs no loop and ends with zero mass and inertia.
			KitMassProperties* pParts = new KitMassProperties[m_iNumChildren];
			for (TINT i = 0; i < m_iNumChildren; i++)
				m_ppChildren[i]->ComputeMassProperties(a_fMass / TFLOAT(m_iNumChildren), pParts[i]);
			CombineMassProperties(pParts, m_iNumChildren, a_rOut);
			delete[] pParts;
			return;
		}
		default: {
			// Other shapes count as a solid ball of their bounding radius, 2/5 m r^2: a mass of 10
			// and a radius of 2 give 16 on each axis. A plane has radius 0 and so gets no inertia.
			TFLOAT fRadius = GetBoundingRadius();
			TFLOAT f = 0.4f * a_fMass * fRadius * fRadius;
			SetDiagonal(a_rOut, btVector3(f, f, f));
			return;
		}
	}
}

// The common centre must be known before the tensors can be moved to it, hence two passes. Masses
// 1 and 3 at x = 0 and x = 4 have their centre at 3, and the offsets add 1 * 9 + 3 * 1 = 12 about
// y and z.
void CombineMassProperties(const KitMassProperties* a_pParts, TINT a_iCount, KitMassProperties& a_rOut)
{
	btScalar fMass = 0;
	btVector3 vCentre(0, 0, 0);
	for (TINT i = 0; i < a_iCount; i++) {
		fMass += a_pParts[i].m_fMass;
		vCentre += ToBullet(a_pParts[i].m_vCentre) * a_pParts[i].m_fMass;
	}
	// Without any mass the centre stays at the origin instead of dividing by zero.
	if (fMass > 0) vCentre /= fMass;

	btMatrix3x3 oSum(0, 0, 0, 0, 0, 0, 0, 0, 0);
	for (TINT i = 0; i < a_iCount; i++) {
		btMatrix3x3 oPart = ToMatrix(a_pParts[i]) + PointInertia(a_pParts[i].m_fMass, ToBullet(a_pParts[i].m_vCentre) - vCentre);
		oSum = oSum + oPart;
	}
	// Written after the last part is read, so a_rOut may be one of the parts.
	a_rOut.m_fMass = fMass;
	a_rOut.m_vCentre = FromBullet(vCentre, 0.0f);
	FromMatrix(a_rOut, oSum);
}

} // namespace PhysicsKit
