// The hero's coupling to the physics manager: the contact record, the mover that runs the
// physics step, the plug-in around the world step (record reset, riding) and the body's contact
// handler.

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TVector4;

namespace {

const TVector4 POINT_REST(0, 0, 0, 1);
const TVector4 NORMAL_REST(0, -1, 0, 1);

} // namespace

void APlomEntity::CollisionCache::Reset()
{
	m_oGroundRelativeMatrix = TMatrix44::IDENTITY;
	m_vLiquidSurface = m_vGroundVelocity = m_vGroundAngularVelocity = POINT_REST;
	m_vGroundContact = m_vWallContact = POINT_REST;
	m_vLiquidNormal = m_vContactNormal = m_vWallNormal = m_vFloorNormal = NORMAL_REST;
	m_pGroundBody = m_pWallBody = m_pLastContactBody = m_pQueryBody = m_pPrevQueryBody = TNULL;
	m_uiGroundSurface = m_uiWallSurface = 0;
	m_uiQueryGroundSurface = m_uiQueryWallSurface = 0;
	m_uiPrevQueryGroundSurface = m_uiPrevQueryWallSurface = 0;
	m_uiContactFlags = m_uiPrevContactFlags = 0;
	m_uiNumContacts = 0;
	m_uiGroundContact = m_uiWallContact = NO_CONTACT;
}

void APlomEntity::CollisionCache::ClearBodyContacts()
{
	m_uiContactFlags &= ~(CONTACT_PHYSICSWALL | CONTACT_PHYSICSGROUND);
	m_vGroundVelocity = m_vGroundAngularVelocity = POINT_REST;
	m_pGroundBody = m_pWallBody = m_pLastContactBody = TNULL;
	m_uiGroundSurface = m_uiWallSurface = 0;
}

void APlomEntity::APlomPhysicsMover::Update(TFLOAT a_fTimeStep, TPhysicsManager*)
{
	if (m_pOwner->m_uiFlags & BFLAG_READDPHYSICS) m_pOwner->SuspendPhysics(TFALSE);
	if (!(m_pOwner->m_uiFlags & BFLAG_PHYSICSSUSPENDED)) m_pOwner->UpdatePhysics(a_fTimeStep);
}

TVector4 APlomEntity::APlomPhysicsMover::GetLinearVelocity(TPhysicsManager* a_pManager) const
{
	TVector4 v = POINT_REST;
	if (a_pManager != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(m_pOwner->m_pBody))
		a_pManager->GetLinearVelocity(m_pOwner->m_pBody, v);
	return v;
}

void APlomEntity::APlomPhysicsPlugin::PreStep(TFLOAT, TPhysicsManager*) {}

void APlomEntity::APlomPhysicsPlugin::PostStep(TPhysicsManager*) {}

void APlomEntity::APlomCollisionEventHandler::OnContactPointConfirmed(Varen::TPhysicsCollisionInfo&) {}

void APlomEntity::APlomCollisionEventHandler::OnContactProcess(Varen::TPhysicsCollisionInfo&) {}
