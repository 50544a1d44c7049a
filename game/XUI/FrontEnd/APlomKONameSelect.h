#pragma once
// The Korean name step: no typing, the name is locale string 472 with the profile's number,
// shown in "lblSaveDisplay" and confirmed with "btnOK".

#include "engine/Core/TTypes.h"
#include "game/XUI/FrontEnd/APlomNameEntryCommon.h"

class APlomKONameSelect : public APlomNameEntryCommon
{
	TDECLARE_CLASS(APlomKONameSelect, APlomMenu)

public:
	static constexpr TINT STRING_NAME = 472;
	static constexpr TINT NO_PROFILE_NUMBER = -1;

	APlomKONameSelect();

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	// Without a number from the opener, the current profile's (its slot + 1).
	void TransTo() override;
	// The name of the profile number.
	void OnTransToComplete() override;

	void SetProfileNumber(TINT a_iNumber) { m_iProfileNumber = a_iNumber; }
	TINT GetProfileNumber() const { return m_iProfileNumber; }

protected:
	void OnNameChanged() override;

private:
	TINT m_iProfileNumber;
	Varen::TXUIControl* m_pOK;
	Varen::TXUIElement* m_pSaveDisplay;
	Varen::TXUIControl* m_pBack;
};
