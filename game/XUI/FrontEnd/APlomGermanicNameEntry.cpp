/*
 * Ties the name entry to a scene's alphabet list, command list and name text. A press on the
 * command list's last item confirms the name if there is one, and elements that are missing or of
 * the wrong type are kept as null and skipped.
 */
#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"

#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/Lists/APlomGermanicAlphabetList.h"

using namespace Varen;

TDEFINE_CLASS(APlomGermanicNameEntry, APlomMenu);

APlomGermanicNameEntry::APlomGermanicNameEntry()
    : m_pNameText(TNULL), m_pAlphabet(TNULL), m_pDoneList(TNULL), m_pDoneItem(TNULL)
{
}

void APlomGermanicNameEntry::OnCreated()
{
	APlomMenu::OnCreated();
	m_pNameText = FindChildElementByID(ID_NameText);
	// Comes after the text element is found, so the name is shown as it stands on entry.
	OnNameChanged();
	TXUIElement* pAlphabet = FindChildControl(u"Alphabet");
	m_pAlphabet = pAlphabet != TNULL && pAlphabet->IsA(&TGetClass(APlomGermanicAlphabetList))
	                  ? static_cast<APlomGermanicAlphabetList*>(pAlphabet)
	                  : TNULL;
	TXUIElement* pDoneList = FindChildControlByID(ID_DoneList);
	m_pDoneList = pDoneList != TNULL && pDoneList->IsA(&TGetClass(TXUIList)) ? static_cast<TXUIList*>(pDoneList) : TNULL;
	// Done is the last item: index 2 of three. An empty list leaves it null, and no press matches
	// it.
	if (m_pDoneList != TNULL && m_pDoneList->GetNumItems() > 0)
		m_pDoneItem = m_pDoneList->GetItem(TINT(m_pDoneList->GetNumItems()) - 1);
}

void APlomGermanicNameEntry::OnNameChanged()
{
	ShowText(m_pNameText, m_wszName);
}

TBOOL APlomGermanicNameEntry::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (a_pControl != TNULL && a_pControl == m_pDoneItem) {
		if (!HasName()) {
			PlayRefusedSound(a_pControl);
			// The refused press does not reach the base class.
			return TFALSE;
		}
		ConfirmName();
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomGermanicNameEntry::SetUpperCase(TBOOL a_bUpperCase)
{
	if (m_pAlphabet != TNULL) m_pAlphabet->SetUpperCase(a_bUpperCase);
}
