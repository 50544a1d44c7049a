#pragma once
// The name entry of the Latin alphabets: the alphabet list "Alphabet", the command list (load-
// order id 3) whose last item is done, and the name shown at load-order id 7. The name holds at
// most eleven characters and is stored in the profile once it is saved.

#include "engine/Core/TTypes.h"
#include "game/XUI/FrontEnd/APlomNameEntryCommon.h"

namespace Varen {
class TXUIList;
}
class APlomGermanicAlphabetList;

class APlomGermanicNameEntry : public APlomNameEntryCommon
{
	TDECLARE_CLASS(APlomGermanicNameEntry, APlomMenu)

public:
	static constexpr TINT MAX_NAME_LENGTH = 11;
	// Load-order ids.
	enum : TINT
	{
		ID_DoneList = 3,
		ID_NameText = 7,
	};

	APlomGermanicNameEntry();

	// ---- TXUIElement ----
	void OnCreated() override;
	// Done with a name confirms it; without one the press is refused.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- Name entry ----
	TINT GetMaxNameLength() const override { return MAX_NAME_LENGTH; }

	// The command list's case choice for the alphabet.
	void SetUpperCase(TBOOL a_bUpperCase);

	APlomGermanicAlphabetList* GetAlphabet() const { return m_pAlphabet; }
	Varen::TXUIList* GetDoneList() const { return m_pDoneList; }
	Varen::TXUIControl* GetDoneItem() const { return m_pDoneItem; }

protected:
	void OnNameChanged() override;

private:
	Varen::TXUIElement* m_pNameText;
	APlomGermanicAlphabetList* m_pAlphabet;
	Varen::TXUIList* m_pDoneList;
	Varen::TXUIControl* m_pDoneItem;
};
