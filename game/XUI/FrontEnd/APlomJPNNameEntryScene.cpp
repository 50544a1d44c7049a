/*
 * Turns presses on a row of named buttons into keyboard page changes, kana marks or edits of the
 * name, and confirms the name with done. Buttons are kept in BUTTON order, so a press is matched
 * by pointer and its index becomes the action for PressButton. Actions that need the alphabet list
 * do nothing when the scene lacks it.
 */
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"

#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"

using namespace Varen;

TDEFINE_CLASS(APlomJPNNameEntryScene, APlomMenu);

APlomJPNNameEntryScene::APlomJPNNameEntryScene()
    : m_apButtons{}, m_pAlphabet(TNULL), m_pNameText(TNULL), m_pDone(TNULL)
{
}

void APlomJPNNameEntryScene::OnCreated()
{
	APlomMenu::OnCreated();
	for (TINT i = 0; i < NUM_BUTTONS; ++i) {
		TXUIElement* pButton = FindChildControl(s_awszButtonNames[i]);
		m_apButtons[i] = pButton != TNULL ? static_cast<TXUIControl*>(pButton) : TNULL;
		// Index i picks the same button in the name table, the label table and m_apButtons, so the
		// three must keep one order.
		if (m_apButtons[i] != TNULL) m_apButtons[i]->SetText(s_awszButtonLabels[i], -1);
	}
	TXUIElement* pAlphabet = FindChildControl(u"JPNAlphabet");
	m_pAlphabet = pAlphabet != TNULL && pAlphabet->IsA(&TGetClass(APlomJPNAlphabetList))
	                  ? static_cast<APlomJPNAlphabetList*>(pAlphabet)
	                  : TNULL;
	m_pNameText = FindChildElement(u"Name");
	TXUIElement* pDone = FindChildControl(u"DoneEnterName");
	m_pDone = pDone != TNULL ? static_cast<TXUIControl*>(pDone) : TNULL;
	// Comes last, once the name text is found, so that the empty name can be shown.
	ClearName();
}

void APlomJPNNameEntryScene::OnNameChanged()
{
	ShowText(m_pNameText, m_wszName);
}

TBOOL APlomJPNNameEntryScene::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (a_pControl != TNULL && a_pControl == m_pDone) {
		// An empty name stops here: it is neither applied nor confirmed, and the base class does
		// not get the press.
		if (!HasName()) {
			PlayRefusedSound(a_pControl);
			return TFALSE;
		}
		ApplyName();
		ConfirmName();
	}
	for (TINT i = 0; i < NUM_BUTTONS; ++i)
		if (a_pControl != TNULL && a_pControl == m_apButtons[i]) PressButton(BUTTON(i));
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomJPNNameEntryScene::PressButton(BUTTON a_eButton)
{
	switch (a_eButton) {
	case BUTTON_TENTEN:
		if (m_pAlphabet != TNULL) m_pAlphabet->ApplyModifier(APlomJPNAlphabetList::MODIFIER_VOICED);
		break;
	case BUTTON_CIRCLE:
		if (m_pAlphabet != TNULL) m_pAlphabet->ApplyModifier(APlomJPNAlphabetList::MODIFIER_SEMIVOICED);
		break;
	case BUTTON_SMALL:
		if (m_pAlphabet == TNULL) break;
		// On the Latin pages this button changes the page instead of a character: SetPage gets
		// MODIFIER_SMALL from the upper-case page and REQUEST_LATIN from the lower-case one. On
		// other pages it is a modifier.
		if (m_pAlphabet->GetPage() == APlomJPNAlphabetList::PAGE_LATIN_UPPER)
			m_pAlphabet->SetPage(APlomJPNAlphabetList::MODIFIER_SMALL);
		else if (m_pAlphabet->GetPage() == APlomJPNAlphabetList::PAGE_LATIN_LOWER)
			m_pAlphabet->SetPage(APlomJPNAlphabetList::REQUEST_LATIN);
		else
			m_pAlphabet->ApplyModifier(APlomJPNAlphabetList::MODIFIER_SMALL);
		break;
	case BUTTON_HIRAGANA:
		if (m_pAlphabet != TNULL) m_pAlphabet->SetPage(APlomJPNAlphabetList::REQUEST_HIRAGANA);
		break;
	case BUTTON_KATAKANA:
		if (m_pAlphabet != TNULL) m_pAlphabet->SetPage(APlomJPNAlphabetList::REQUEST_KATAKANA);
		break;
	case BUTTON_ENGLISH:
		if (m_pAlphabet != TNULL) m_pAlphabet->SetPage(APlomJPNAlphabetList::REQUEST_LATIN);
		break;
	case BUTTON_BACKSPACE: DeleteCharacter(); break;
	case BUTTON_DASH: AddCharacter(LONG_DASH); break;
	case BUTTON_SPACE: AddCharacter(u' '); break;
	// The count is no button; it is listed so that the switch names each enumerator.
	case NUM_BUTTONS: break;
	}
}
