/*
 * Gathers the elements of a medal award and hands them out through getters. It registers itself on
 * creation, and the destructor withdraws only its own registration.
 */
#include "game/XUI/InGame/HUD/APlomMedalsHud.h"

#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomMedalsHud, TXUIScene);

APlomMedalsHud::~APlomMedalsHud()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	if (rN.GetMedalsHud() == this) rN.SetMedalsHud(TNULL);
}

void APlomMedalsHud::OnCreated()
{
	AOverlayHudNeighbours::Get().SetMedalsHud(this);
	TXUIElement* pMedal = FindChildControl(u"Medal");
	TXUIElement* pVisual = (pMedal != TNULL && pMedal->IsA(&TGetClass(TXUIControl)))
	                           ? static_cast<TXUIControl*>(pMedal)->GetVisual()
	                           : TNULL;
	// "Medals" is searched for inside the control's visual, and the pointer stays null when the
	// control or its visual is missing.
	m_pMedals = pVisual != TNULL ? pVisual->FindChildElement(u"Medals") : TNULL;
}

void APlomMedalsHud::SetOwner(TXUIElement* a_pOwner)
{
	m_pOwner = a_pOwner;
	m_pOwnerText = a_pOwner != TNULL ? a_pOwner->FindChildElementByID(ID_OwnerText) : TNULL;
}

void APlomMedalsHud::Reset()
{
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
}
