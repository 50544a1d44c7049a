#pragma once
// Spawns one enemy of its type at its owner, facing the owner's way, on action 33.

#include "game/Entities/AIOEntityComponent.h"

class AIOEnemyComponent : public AIOEntityComponent
{
public:
	explicit AIOEnemyComponent(AIOEntity* a_pOwner);

	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	TINT32 GetEnemyType() const { return m_iEnemyType; }
	TINT16 GetValueA() const { return m_iValueA; }
	TUINT8 GetValueB() const { return m_uiValueB; }

private:
	TINT32 m_iEnemyType = 0;
	// The spawn's drop count and drop type.
	TINT16 m_iValueA = 0;
	TUINT8 m_uiValueB = 0;
};
