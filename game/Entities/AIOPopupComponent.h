/*
 * Declares an IO component that stores a popup id, 0 until Create reads one, and tells its caller
 * whether it accepts an action.
 */
#pragma once
// Accepts action 40; its popup id has no user.

#include "game/Entities/AIOEntityComponent.h"

class AIOPopupComponent : public AIOEntityComponent
{
public:
	explicit AIOPopupComponent(AIOEntity* a_pOwner);

	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	TINT32 GetPopupID() const { return m_iPopupID; }

private:
	TINT32 m_iPopupID = 0;
};
