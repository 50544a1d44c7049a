/*
 * Keeps one collision object in step with an entity that has no model, and takes that entity out
 * of play and back. FLAG_Despawned links the two halves: Despawn sets it once, and OnReset undoes
 * the removal only where it finds it set.
 */
#include "game/Entities/AInvisibleEntity.h"

#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityIOPacket.h"

TDEFINE_CLASS_ABSTRACT(AInvisibleEntity, ABaseEntity);

AInvisibleEntity::AInvisibleEntity()
    : m_pCollisionObject(new ACollisionObject(this, ACollisionObject::OwnerType::Entity, 0))
{
	m_pCollisionObject->AddFlags(ACollisionObject::FLAG_FollowOwner);
}

AInvisibleEntity::~AInvisibleEntity()
{
	delete m_pCollisionObject;
}

void AInvisibleEntity::SetTransform(const Varen::TMatrix44& a_rTransform)
{
	ABaseEntity::SetTransform(a_rTransform);
	m_pCollisionObject->SetTransform(a_rTransform);
}

void AInvisibleEntity::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	// Despawn is virtual, so the flag is tested here too: an override is not called again for an
	// entity already despawned.
	if (a_pPacket->GetMessage() == AEntityIOPacket::MESSAGE_DESPAWN && !IsFlagged(FLAG_Despawned)) Despawn();
}

void AInvisibleEntity::SetBoundingExtents(Varen::TVector4 a_vHalfExtents)
{
	ABaseEntity::SetBoundingExtents(a_vHalfExtents);
	// The constructor adds only FLAG_FollowOwner; FLAG_Active comes with the extents.
	m_pCollisionObject->AddFlags(ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged);
}

void AInvisibleEntity::Despawn()
{
	if (IsFlagged(FLAG_Despawned)) return;
	RemoveFromSimulation();
	SetVisible(TFALSE);
	SetTicking(TFALSE);
	m_Flags |= FLAG_Despawned | FLAG_DontTick;
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->DespawnEntity(this);
}

void AInvisibleEntity::OnReset(ABaseEntity* a_pCaller)
{
	if (IsFlagged(FLAG_Despawned)) {
		AddToSimulation();
		SetVisible(TTRUE);
		SetTicking(TFALSE);
		m_Flags &= ~(FLAG_Despawned | FLAG_DontTick);
	}
	ABaseEntity::OnReset(a_pCaller);
}
