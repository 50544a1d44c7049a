/*
 * Builds the letter items for the locale's language and sends a pressed letter to the owning name
 * entry. Language and case become a layout number, the layout becomes letters, and SetLayout
 * copies these into m_awszLetters, which the items' texts and presses both read. The first layout
 * has to be set before the base class's OnCreated, while the item count can still be chosen.
 */
#include "game/XUI/FrontEnd/Lists/APlomGermanicAlphabetList.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomNameEntryCommon.h"

using namespace Varen;

TDEFINE_CLASS(APlomGermanicAlphabetList, TXUIList);

namespace {

constexpr TINT kGermanicLetters = 26;
// The extra letters of layouts 2/3 and 4/5, capitals then small letters.
constexpr TWCHAR s_awcGermanicNordic[2][2][3] = {
    {{u'Æ', u'Ø', u'Å'}, {u'æ', u'ø', u'å'}},
    {{u'Å', u'Ä', u'Ö'}, {u'å', u'ä', u'ö'}},
};

} // namespace

APlomGermanicAlphabetList::APlomGermanicAlphabetList()
    : m_pOwner(TNULL), m_iLayout(0), m_iNumLetters(0), m_awszLetters{}
{
}

TINT APlomGermanicAlphabetList::GetLanguageLayout(TINT a_iLanguage, TBOOL a_bUpperCase)
{
	if (a_iLanguage < 0 || a_iLanguage > LANGUAGE_FINNISH) return 0;
	// The low bit holds the case and the steps of 2 the extra letters: Swedish small letters give
	// 1 + 4 = 5.
	TINT iLayout = a_bUpperCase ? 0 : 1;
	if (a_iLanguage == LANGUAGE_DANISH || a_iLanguage == LANGUAGE_NORWEGIAN) iLayout += 2;
	if (a_iLanguage == LANGUAGE_SWEDISH || a_iLanguage == LANGUAGE_FINNISH) iLayout += 4;
	return iLayout;
}

TINT APlomGermanicAlphabetList::GetLayoutLetters(TINT a_iLayout, TWCHAR* a_pLetters, TINT a_iMaxLetters)
{
	if (a_iLayout < 0 || a_iLayout >= NUM_LAYOUTS) return 0;
	const TBOOL bSmall = (a_iLayout & 1) != 0;
	TINT iCount = 0;
	for (TINT i = 0; i < kGermanicLetters && iCount < a_iMaxLetters; ++i)
		a_pLetters[iCount++] = TWCHAR((bSmall ? u'a' : u'A') + i);
	// Layouts 2 and 3 use row 0, layouts 4 and 5 row 1. The full set is 26 + 3 = 29 letters,
	// within MAX_LETTERS.
	if (a_iLayout >= 2)
		for (TWCHAR cExtra : s_awcGermanicNordic[a_iLayout / 2 - 1][bSmall ? 1 : 0])
			if (iCount < a_iMaxLetters) a_pLetters[iCount++] = cExtra;
	return iCount;
}

void APlomGermanicAlphabetList::OnCreated()
{
	TXUIScene* pParent = GetParentScene();
	// Gives null for a missing parent or one of another type; presses are then ignored.
	m_pOwner = dynamic_cast<APlomNameEntryCommon*>(pParent);
	TASSERT_SITE(m_pOwner != TNULL, "m_pNameEntry->IsA( &TGetClass( APlomNameEntryCommon ) )", "TASSERT");
	T2Locale* pLocale = T2Locale::GetSingleton();
	const TINT iLanguage = pLocale != TNULL ? pLocale->GetLanguage() : -1;
	TASSERT_SITE(iLanguage >= 0, "-1 != iLanguage", "TASSERT");
	// Comes before the base call because SetLayout sets the item count only while m_aItems is
	// null.
	SetLayout(GetLanguageLayout(iLanguage, TTRUE));
	TXUIList::OnCreated();
}

void APlomGermanicAlphabetList::SetLayout(TINT a_iLayout)
{
	// The letters past the layout's count stay 0.
	TWCHAR awcLetters[MAX_LETTERS] = {};
	m_iNumLetters = GetLayoutLetters(a_iLayout, awcLetters, MAX_LETTERS);
	m_iLayout = a_iLayout;
	if (m_aItems == TNULL) m_uiNumItems = TUINT32(m_iNumLetters);
	// Rewrites all the cells, so no letter of a longer layout is left over.
	for (TINT i = 0; i < MAX_LETTERS; ++i) m_awszLetters[i][0] = awcLetters[i];
	for (TINT i = 0; i < TINT(GetNumItems()); ++i) {
		TXUIListItem* pItem = GetItem(i);
		if (pItem == TNULL) continue;
		pItem->SetText(m_awszLetters[i], -1);
		// With 29 items and a layout of 26 letters, items 26..28 are hidden.
		pItem->SetVisible(i < m_iNumLetters);
	}
}

void APlomGermanicAlphabetList::SetUpperCase(TBOOL a_bUpperCase)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	// Without a locale the language is -1, which yields layout 0, so capitals stay even when small
	// letters are asked for.
	SetLayout(GetLanguageLayout(pLocale != TNULL ? pLocale->GetLanguage() : -1, a_bUpperCase));
}

const TWCHAR* APlomGermanicAlphabetList::GetItemText(TINT a_iItemIndex)
{
	return a_iItemIndex >= 0 && a_iItemIndex < m_iNumLetters ? m_awszLetters[a_iItemIndex] : TNULL;
}

void APlomGermanicAlphabetList::OnItemPress(TXUIListItem* a_pItem)
{
	const TINT iIndex = GetItemIndex(a_pItem);
	const TWCHAR* wszText = GetItemText(iIndex);
	if (m_pOwner != TNULL && wszText != TNULL && wszText[0] != 0) m_pOwner->AddCharacter(wszText[0]);
}
