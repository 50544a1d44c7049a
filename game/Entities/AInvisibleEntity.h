#pragma once
// Base of entities without a model (trigger volumes, effect props): one light collision object
// that follows the entity's transform. A despawn hides it and hands it to the factory until
// OnReset, whether or not it was shown.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"

class AInvisibleEntity : public ABaseEntity
{
	TDECLARE_CLASS(AInvisibleEntity, ABaseEntity)

public:
	AInvisibleEntity();
	~AInvisibleEntity() override;

	// Moving only the position leaves the collision object as it is; SetTransform tells it.
	void SetTransform(const Varen::TMatrix44& a_rTransform) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	virtual void Despawn();

protected:
	ACollisionObject* m_pCollisionObject;
};
