/*
 * Keeps the popup id from the component's record, or 0 when the record yields no data, and reports
 * the popup action as handled without doing anything else.
 */
#include "game/Entities/AIOPopupComponent.h"

#include "game/Entities/AIOData.h"

AIOPopupComponent::AIOPopupComponent(AIOEntity* a_pOwner) : AIOEntityComponent(AIOComponentData::POPUP_COMPONENT, a_pOwner) {}

void AIOPopupComponent::Create(const AIOComponentData* a_pData, Varen::TVRB*)
{
	CheckType(a_pData->componentType == AIOComponentData::POPUP_COMPONENT);
	if (const AIOPopupComponentData* pData = a_pData->GetData<AIOPopupComponentData>()) m_iPopupID = pData->popupId;
}

TBOOL AIOPopupComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	return a_pAction->action == IOACTION_Popup;
}
