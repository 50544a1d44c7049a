/*
 * Sets a new body's defaults and gives back its shape data at the end. The type tag decides how
 * the data is released, so m_uiShapeType and m_pShapeData must change together.
 */
#include "engine/Physics/TPhysicsObjectContainer.h"

namespace Varen {

TPhysicsObjectContainer::TPhysicsObjectContainer()
    : m_pTransform(TNULL), m_pUserData(TNULL), m_vCentreOfMass(0, 0, 0, 1), m_flags(0), m_uiShapeType(SHAPE_NONE),
      m_iWorld(0), m_fBoundingRadius(0.0f), m_fMass(1.0f), m_fMaxLinearVelocity(200.0f), m_fMaxAngularVelocity(200.0f),
      m_uiCollisionFilter(0), m_uiMotionType(0), m_uiCreationMotionType(0), m_uiSurfaceFlags(0), m_uiProperties(0), m_fUnused(0.001f),
      m_fRestitution(0.1f), m_fFriction(0.5f), m_fLinearDamping(0.1f), m_fAngularDamping(0.2f), m_pResponder(TNULL),
      m_pCollisionListener(TNULL), m_pTransformListener(TNULL), m_pShapeData(TNULL), m_geom(TNULL), m_body(TNULL),
      m_pSurfaceVelocity(TNULL)
{}

TPhysicsObjectContainer::~TPhysicsObjectContainer()
{
	ReleaseShapeData(this, m_uiShapeType, m_pShapeData);
	m_pShapeData = TNULL;
}

TCSGCompound* TPhysicsObjectContainer::GetCSGCompound()
{
	// Does not set the shape type: the cast holds only if existing data is a compound, and the
	// list is freed only under SHAPE_CSG.
	if (m_pShapeData == TNULL) m_pShapeData = new TCSGCompound();
	return static_cast<TCSGCompound*>(m_pShapeData);
}

void TPhysicsObjectContainer::ReleaseShapeData(TPhysicsObjectContainer* a_pBody, TINT a_iShapeType, void* a_pShapeData)
{
	if (a_pShapeData == TNULL) return;
	if (a_iShapeType >= SHAPE_PLANE && a_iShapeType <= SHAPE_CYLINDER) {
		static_cast<TShapeBaseClass*>(a_pShapeData)->Release();
	} else if (a_iShapeType == SHAPE_CSG) {
		TCSGCompound* pCompound = static_cast<TCSGCompound*>(a_pShapeData);
		for (TINT i = 0; i < pCompound->Size(); i++) {
			TCSGNode* pNode = (*pCompound)[i];
			// Each child gives up one reference to its shape and one to its node. The shape goes
			// first because it is reached through the node, which ReleaseCSGNode may delete.
			ReleaseShapeData(a_pBody, pNode->m_pShape->m_iShapeType, pNode->m_pShape);
			TPhysicsShapeCache::ReleaseCSGNode(pNode);
		}
		pCompound->Clear();
		delete pCompound;
	}
}

} // namespace Varen
