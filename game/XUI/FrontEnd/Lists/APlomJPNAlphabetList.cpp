/*
 * Shows one page of kana or Latin characters in a fixed set of cells and adds the pressed cell's
 * character to the owning name entry. SetPage turns a request into a page through NextPage, and
 * ShowPage then refills m_awszCells, which the item texts and presses read. Modified kana pages
 * are not stored but derived from the plain page through the modifier tables. ApplyModifier uses
 * the same tables to change the name's last character instead of the page.
 */
#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"

#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"

using namespace Varen;

TDEFINE_CLASS(APlomJPNAlphabetList, TXUIList);

namespace {

// One element more than there are cells; GetCellCharacter does not read that last one.
static_assert(TARRAYSIZE(APlomJPNAlphabetList::s_awcHiragana) == APlomJPNAlphabetList::NUM_CELLS + 1);
static_assert(TARRAYSIZE(APlomJPNAlphabetList::s_awcKatakana) == APlomJPNAlphabetList::NUM_CELLS + 1);

// The Latin pages' cells: letters, digits, symbols.
constexpr TINT kJPNLetters = 26;
constexpr TINT kJPNDigits = 10;
// Letters, digits and symbols must fill the page exactly, since GetCellCharacter indexes the
// symbols with whatever cells remain.
static_assert(kJPNLetters + kJPNDigits + TINT(TARRAYSIZE(APlomJPNAlphabetList::s_awcLatinSymbols)) ==
              APlomJPNAlphabetList::NUM_CELLS);

// The modifier each kana page shows, in page order within a script (small, plain, voiced,
// semi-voiced); -1 for the plain page.
constexpr TINT s_aiJPNPageModifiers[4] = {APlomJPNAlphabetList::MODIFIER_SMALL, -1,
                                          APlomJPNAlphabetList::MODIFIER_VOICED,
                                          APlomJPNAlphabetList::MODIFIER_SEMIVOICED};

TBOOL JPNIsHiraganaPage(TINT a_iPage)
{
	// Relies on the four pages of a script being numbered in a row.
	return a_iPage >= APlomJPNAlphabetList::PAGE_HIRAGANA_SMALL && a_iPage <= APlomJPNAlphabetList::PAGE_HIRAGANA_SEMIVOICED;
}

TBOOL JPNIsKatakanaPage(TINT a_iPage)
{
	return a_iPage >= APlomJPNAlphabetList::PAGE_KATAKANA_SMALL && a_iPage <= APlomJPNAlphabetList::PAGE_KATAKANA_SEMIVOICED;
}

TWCHAR JPNFindPair(const APlomJPNAlphabetList::ModifierTable& a_rTable, TWCHAR a_cCharacter, TBOOL a_bFromBase)
{
	// Searches in either direction and takes the first pair that fits. 0 means no pair, so callers
	// can test the result directly.
	for (TINT i = 0; i < a_rTable.m_iNumPairs; ++i) {
		const APlomJPNAlphabetList::ModifierPair& rPair = a_rTable.m_pPairs[i];
		if (a_bFromBase && rPair.m_cBase == a_cCharacter) return rPair.m_cModified;
		if (!a_bFromBase && rPair.m_cModified == a_cCharacter) return rPair.m_cBase;
	}
	return 0;
}

} // namespace

APlomJPNAlphabetList::APlomJPNAlphabetList() : m_pOwner(TNULL), m_iPage(PAGE_HIRAGANA), m_awszCells{}
{
	m_uiNumItems = NUM_CELLS;
	// Fills the cells at once, so GetItemText has characters to give before OnCreated runs.
	for (TINT i = 0; i < NUM_CELLS; ++i) m_awszCells[i][0] = GetCellCharacter(PAGE_HIRAGANA, i);
}

TINT APlomJPNAlphabetList::NextPage(TINT a_iPage, TINT a_iRequest)
{
	const TBOOL bHiragana = JPNIsHiraganaPage(a_iPage);
	const TBOOL bKatakana = JPNIsKatakanaPage(a_iPage);
	// The plain page of the script and the page a modifier request toggles with it.
	const TINT iPlain = bHiragana ? PAGE_HIRAGANA : PAGE_KATAKANA;
	// On a Latin page this and iPlain take the katakana values, but the modifier case returns
	// before using them.
	const TINT iFirst = bHiragana ? PAGE_HIRAGANA_SMALL : PAGE_KATAKANA_SMALL;
	switch (a_iRequest) {
	case REQUEST_HIRAGANA: return PAGE_HIRAGANA;
	case REQUEST_KATAKANA: return PAGE_KATAKANA;
	case REQUEST_LATIN: return PAGE_LATIN_UPPER;
	case MODIFIER_VOICED:
	case MODIFIER_SEMIVOICED:
	case MODIFIER_SMALL: {
		// Latin pages have no modified forms: the small modifier switches to lower case and the
		// other two leave the page alone.
		if (!bHiragana && !bKatakana) return a_iRequest == MODIFIER_SMALL ? TINT(PAGE_LATIN_LOWER) : a_iPage;
		// Ends because the table holds each of the three modifiers. Voiced sits at offset 2, so it
		// selects iFirst + 2 from any other page of the script, and the plain page when already
		// there.
		TINT iModified = iFirst;
		while (s_aiJPNPageModifiers[iModified - iFirst] != a_iRequest) ++iModified;
		return a_iPage == iModified ? iPlain : iModified;
	}
	default: return a_iPage;
	}
}

TWCHAR APlomJPNAlphabetList::GetCellCharacter(TINT a_iPage, TINT a_iCell)
{
	if (a_iCell < 0 || a_iCell >= NUM_CELLS || a_iPage < 0 || a_iPage >= NUM_PAGES) return 0;
	if (a_iPage >= PAGE_LATIN_UPPER) {
		if (a_iCell < kJPNLetters) return TWCHAR((a_iPage == PAGE_LATIN_UPPER ? u'A' : u'a') + a_iCell);
		// Cell 30 gives '0' + 30 - 26, the digit 4; the symbols begin at cell 36.
		if (a_iCell < kJPNLetters + kJPNDigits) return TWCHAR(u'0' + a_iCell - kJPNLetters);
		return s_awcLatinSymbols[a_iCell - kJPNLetters - kJPNDigits];
	}
	const TBOOL bHiragana = JPNIsHiraganaPage(a_iPage);
	const TWCHAR cPlain = bHiragana ? s_awcHiragana[a_iCell] : s_awcKatakana[a_iCell];
	const TINT iModifier = s_aiJPNPageModifiers[a_iPage - (bHiragana ? PAGE_HIRAGANA_SMALL : PAGE_KATAKANA_SMALL)];
	if (iModifier < 0) return cPlain;
	const TWCHAR cModified = JPNFindPair(s_aModifierTables[bHiragana ? 0 : 1][iModifier], cPlain, TTRUE);
	// A character without a modified form stays plain, so no kana cell is emptied by a modifier.
	return cModified != 0 ? cModified : cPlain;
}

TWCHAR APlomJPNAlphabetList::ToggleModifier(TINT a_iPage, TINT a_iModifier, TWCHAR a_cCharacter)
{
	if ((a_iPage != PAGE_HIRAGANA && a_iPage != PAGE_KATAKANA) || a_iModifier < 0 || a_iModifier >= NUM_MODIFIERS)
		return a_cCharacter;
	const ModifierTable& rTable = s_aModifierTables[a_iPage == PAGE_HIRAGANA ? 0 : 1][a_iModifier];
	// The base direction is tried first; only a character that is no base in this table is looked
	// up as a modified one and turned back.
	if (TWCHAR cModified = JPNFindPair(rTable, a_cCharacter, TTRUE)) return cModified;
	if (TWCHAR cBase = JPNFindPair(rTable, a_cCharacter, TFALSE)) return cBase;
	return a_cCharacter;
}

void APlomJPNAlphabetList::OnCreated()
{
	TXUIScene* pParent = GetParentScene();
	// The cast is made only after the type test. With any other parent the owner is null, and
	// presses and modifiers do nothing.
	m_pOwner = pParent != TNULL && pParent->IsA(&TGetClass(APlomJPNNameEntryScene))
	               ? static_cast<APlomJPNNameEntryScene*>(pParent)
	               : TNULL;
	TXUIList::OnCreated();
	ShowPage(PAGE_HIRAGANA);
}

void APlomJPNAlphabetList::ShowPage(TINT a_iPage)
{
	m_iPage = a_iPage;
	for (TINT i = 0; i < NUM_CELLS; ++i) {
		m_awszCells[i][0] = GetCellCharacter(a_iPage, i);
		if (TXUIListItem* pItem = GetItem(i)) {
			pItem->SetVisible(TTRUE);
			// The qualified name calls TXUIControl's version directly, bypassing any override in
			// the item's class.
			pItem->TXUIControl::SetEnabled(TTRUE);
			// The item is given the cell's own storage, the same text that GetItemText returns.
			pItem->SetText(m_awszCells[i], -1);
		}
	}
}

void APlomJPNAlphabetList::SetPage(TINT a_iRequest)
{
	ShowPage(NextPage(m_iPage, a_iRequest));
}

void APlomJPNAlphabetList::ApplyModifier(TINT a_iModifier)
{
	// Only the plain pages let a modifier act on the name, matching the test in ToggleModifier.
	if (m_pOwner == TNULL || (m_iPage != PAGE_HIRAGANA && m_iPage != PAGE_KATAKANA)) return;
	const TWCHAR cLast = m_pOwner->GetLastCharacter();
	const TWCHAR cToggled = ToggleModifier(m_iPage, a_iModifier, cLast);
	// An unchanged character means the modifier does not apply to it, and the name is left
	// untouched.
	if (cToggled != cLast) m_pOwner->ReplaceLastCharacter(cToggled);
}

const TWCHAR* APlomJPNAlphabetList::GetItemText(TINT a_iItemIndex)
{
	return a_iItemIndex >= 0 && a_iItemIndex < NUM_CELLS ? m_awszCells[a_iItemIndex] : TNULL;
}

TBOOL APlomJPNAlphabetList::OnPress(TXUIControl* a_pControl, TINT)
{
	const TINT iCell = a_pControl != TNULL && a_pControl->IsA(&TGetClass(TXUIListItem))
	                       ? GetItemIndex(static_cast<TXUIListItem*>(a_pControl))
	                       : -1;
	if (m_pOwner != TNULL && iCell >= 0 && m_awszCells[iCell][0] != 0) m_pOwner->AddCharacter(m_awszCells[iCell][0]);
	// Returned in every case, whether or not a character was added.
	return TFALSE;
}
