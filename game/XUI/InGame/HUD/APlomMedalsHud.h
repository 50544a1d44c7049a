#pragma once
// The medal panel of the main HUD: the three parts on which the HUD plays a
// medal award (the owner's "MedalAchieved" range, its text with the medal's
// name and the "Bronze", "Silver" or "Gold" frame of "Medals"). The level data
// holds it so that a level start can reset it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomMedalsHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomMedalsHud, Varen::TXUIScene)

public:
	// Load-order id of the owner's text child.
	static constexpr TINT ID_OwnerText = 325;
	// Locale strings of the medals' names: bronze, then silver and gold after it.
	static constexpr TINT STRING_BRONZE = 224;

	APlomMedalsHud() = default;
	// Leaves the level data.
	~APlomMedalsHud() override;

	// Binds the owner element and its text child (id ID_OwnerText); null unbinds.
	void SetOwner(Varen::TXUIElement* a_pOwner);
	Varen::TXUIElement* GetOwner() const { return m_pOwner; }
	Varen::TXUIElement* GetOwnerText() const { return m_pOwnerText; }
	Varen::TXUIElement* GetMedals() const { return m_pMedals; }

	// Plays "Normal"-"EndNormal" on the scene.
	void Reset();

	// ---- TXUIElement ----
	void OnCreated() override;

private:
	Varen::TXUIElement* m_pOwner = TNULL;
	Varen::TXUIElement* m_pOwnerText = TNULL;
	Varen::TXUIElement* m_pMedals = TNULL;
};
