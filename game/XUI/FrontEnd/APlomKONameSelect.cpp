/*
 * Offers a ready-made name in place of typing. The profile number is set by the opener or else
 * taken from the save slot when the scene comes in, and it has to be known by the time the
 * transition ends, when the name is formatted and set. OK then applies and confirms that name.
 */
#include "game/XUI/FrontEnd/APlomKONameSelect.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/MemoryCard/APlayerProfileManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomKONameSelect, APlomMenu);

namespace {

TXUIControl* KONameSelectControl(TXUIElement* a_pScene, const TWCHAR* a_wszName)
{
	TXUIElement* pControl = a_pScene->FindChildControl(a_wszName);
	return pControl != TNULL ? static_cast<TXUIControl*>(pControl) : TNULL;
}

} // namespace

APlomKONameSelect::APlomKONameSelect()
    : m_iProfileNumber(NO_PROFILE_NUMBER), m_pOK(TNULL), m_pSaveDisplay(TNULL), m_pBack(TNULL)
{
}

void APlomKONameSelect::OnCreated()
{
	APlomMenu::OnCreated();
	m_pOK = KONameSelectControl(this, u"btnOK");
	m_pSaveDisplay = FindChildElement(u"lblSaveDisplay");
	m_pBack = KONameSelectControl(this, u"XuiBackButton1");
}

void APlomKONameSelect::TransTo()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	// A number set by the opener wins. Otherwise save slot 0 gives profile number 1.
	if (m_iProfileNumber == NO_PROFILE_NUMBER && pProfiles != TNULL &&
	    pProfiles->GetCurrentSaveSlot() != APlayerProfileManager::NO_PROFILE)
		m_iProfileNumber = pProfiles->GetCurrentSaveSlot() + 1;
	APlomNameEntryCommon::TransTo();
}

void APlomKONameSelect::OnTransToComplete()
{
	APlomMenu::OnTransToComplete();
	TASSERT_SITE(NO_PROFILE_NUMBER != m_iProfileNumber, "-1 != m_iProfileNumber", "TASSERT");
	T2Locale* pLocale = T2Locale::GetSingleton();
	// Without a number or a locale the name is left as it was.
	if (m_iProfileNumber == NO_PROFILE_NUMBER || pLocale == TNULL) return;
	// The language's text takes exactly one number.
	TWCHAR wszName[NAME_LENGTH + 1];
	// The size passed includes the terminator.
	ALocaleFormat::FormatInt(wszName, NAME_LENGTH + 1, pLocale->GetString(STRING_NAME), m_iProfileNumber);
	SetName(wszName);
}

void APlomKONameSelect::OnNameChanged()
{
	ShowText(m_pSaveDisplay, m_wszName);
}

TBOOL APlomKONameSelect::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (a_pControl != TNULL && a_pControl == m_pOK) {
		ApplyName();
		// Switched off before ConfirmName, so the way back is already closed if a save starts
		// inside that call.
		if (m_pBack != TNULL) m_pBack->SetEnabled(TFALSE);
		ConfirmName();
		// A refused name leaves the way back open.
		if (m_pBack != TNULL && !IsSaving() && !IsNameDone()) m_pBack->SetEnabled(TTRUE);
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}
