#pragma once
// Extra models hung on bones of the owner's model (a vehicle's parts): each placed every frame at
// its bone while the owner is visible and at high detail, and shown or hidden one by one. Hiding
// takes effect at once, showing at the next high-detail update. The component owns the models.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class AModelInstance2;

class AModelsAttachedComponent : public AEntityComponent2
{
public:
	static constexpr TINT MAXMODELSATTACHED = 10;

	explicit AModelsAttachedComponent(ABaseEntity* a_pOwner);
	~AModelsAttachedComponent() override;

	// a_bUpdate: the model gets the per-frame update. False (asserted) when the component is
	// full; a bone the owner's model lacks is bone -1.
	TBOOL AttachModel(const TCHAR* a_szModelName, const TCHAR* a_szBoneName, TBOOL a_bShown, TBOOL a_bUpdate,
	                  TBOOL a_bSoundBreakpoints);
	AModelInstance2* GetModel(TINT a_iNum) const;
	void SetModelVisible(TINT a_iNum, TBOOL a_bShown);
	// Returns how many models hang on the bone.
	TINT SetVisibleByBone(const TCHAR* a_szBoneName, TBOOL a_bShown);
	void ShowAll();
	// False hides every model at once; true waits for the next update.
	void SetOwnerVisible(TBOOL a_bVisible);
	void RemoveAll();

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override { RemoveAll(); }

	TINT GetNumModelsAttached() const { return m_iNumModelsAttached; }

private:
	struct Entry
	{
		AModelInstance2* m_pInstance;
		TINT16 m_iBone;
		TBOOL m_bShown;
		TBOOL m_bUpdate;
	};

	AModelInstance2* OwnerInstance() const;
	TBOOL IsIndexValid(TINT a_iNum) const;

	TINT m_iNumModelsAttached;
	Entry m_aEntries[MAXMODELSATTACHED];
};
