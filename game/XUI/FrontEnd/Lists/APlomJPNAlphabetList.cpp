#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"

#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"

using namespace Varen;

TDEFINE_CLASS(APlomJPNAlphabetList, TXUIList);

namespace {

struct JPNAlphabetPair
{
	TWCHAR m_cBase;
	TWCHAR m_cModified;
};

// The plain grids, row by row; "!" and "?" are ASCII.
constexpr TWCHAR s_awcJPNHiragana[] = u"あかさたなはまやらわ"
                                      u"いきしちにひみゆりを"
                                      u"うくすつぬふむよるん"
                                      u"えけせてねへめ!れ。"
                                      u"おこそとのほも?ろ、";
constexpr TWCHAR s_awcJPNKatakana[] = u"アカサタナハマヤラワ"
                                      u"イキシチニヒミユリヲ"
                                      u"ウクスツヌフムヨルン"
                                      u"エケセテネヘメ!レ。"
                                      u"オコソトノホモ?ロ、";
static_assert(sizeof(s_awcJPNHiragana) / sizeof(TWCHAR) == APlomJPNAlphabetList::NUM_CELLS + 1);
static_assert(sizeof(s_awcJPNKatakana) / sizeof(TWCHAR) == APlomJPNAlphabetList::NUM_CELLS + 1);

// Musical and star signs, then the game font's own symbols.
constexpr TWCHAR s_awcJPNSymbols[] = {0x266A, 0x266D, 0x266F, 0x2606, 0x2605, 0xE2A3, 0xE29F,
                                      0xE29E, 0xE2A0, 0xE2A1, 0xE2B4, 0xE2B1, 0xE2B2, 0xE2B3};
constexpr TINT kJPNLetters = 26;
constexpr TINT kJPNDigits = 10;
static_assert(kJPNLetters + kJPNDigits + TINT(sizeof(s_awcJPNSymbols) / sizeof(TWCHAR)) == APlomJPNAlphabetList::NUM_CELLS);

constexpr JPNAlphabetPair s_aJPNHiraganaVoiced[] = {
    {u'か', u'が'}, {u'き', u'ぎ'}, {u'く', u'ぐ'}, {u'け', u'げ'}, {u'こ', u'ご'}, {u'は', u'ば'}, {u'ひ', u'び'},
    {u'ふ', u'ぶ'}, {u'へ', u'べ'}, {u'ほ', u'ぼ'}, {u'さ', u'ざ'}, {u'し', u'じ'}, {u'す', u'ず'}, {u'せ', u'ぜ'},
    {u'そ', u'ぞ'}, {u'た', u'だ'}, {u'ち', u'ぢ'}, {u'つ', u'づ'}, {u'て', u'で'}, {u'と', u'ど'},
};
constexpr JPNAlphabetPair s_aJPNHiraganaSemiVoiced[] = {
    {u'は', u'ぱ'}, {u'ひ', u'ぴ'}, {u'ふ', u'ぷ'}, {u'へ', u'ぺ'}, {u'ほ', u'ぽ'},
};
constexpr JPNAlphabetPair s_aJPNHiraganaSmall[] = {
    {u'あ', u'ぁ'}, {u'い', u'ぃ'}, {u'う', u'ぅ'}, {u'え', u'ぇ'}, {u'お', u'ぉ'},
    {u'つ', u'っ'}, {u'や', u'ゃ'}, {u'ゆ', u'ゅ'}, {u'よ', u'ょ'}, {u'わ', u'ゎ'},
};
constexpr JPNAlphabetPair s_aJPNKatakanaVoiced[] = {
    {u'カ', u'ガ'}, {u'キ', u'ギ'}, {u'ク', u'グ'}, {u'ケ', u'ゲ'}, {u'コ', u'ゴ'}, {u'サ', u'ザ'}, {u'シ', u'ジ'},
    {u'ス', u'ズ'}, {u'セ', u'ゼ'}, {u'ソ', u'ゾ'}, {u'ハ', u'バ'}, {u'ヒ', u'ビ'}, {u'フ', u'ブ'}, {u'ヘ', u'ベ'},
    {u'ホ', u'ボ'}, {u'タ', u'ダ'}, {u'チ', u'ヂ'}, {u'ツ', u'ヅ'}, {u'テ', u'デ'}, {u'ト', u'ド'}, {u'ウ', u'ヴ'},
};
constexpr JPNAlphabetPair s_aJPNKatakanaSemiVoiced[] = {
    {u'ハ', u'パ'}, {u'ヒ', u'ピ'}, {u'フ', u'プ'}, {u'ヘ', u'ペ'}, {u'ホ', u'ポ'},
};
constexpr JPNAlphabetPair s_aJPNKatakanaSmall[] = {
    {u'ア', u'ァ'}, {u'イ', u'ィ'}, {u'ウ', u'ゥ'}, {u'エ', u'ェ'}, {u'オ', u'ォ'},
    {u'ツ', u'ッ'}, {u'ヤ', u'ャ'}, {u'ユ', u'ュ'}, {u'ヨ', u'ョ'}, {u'ワ', u'ヮ'},
};

struct JPNAlphabetTable
{
	const JPNAlphabetPair* m_pPairs;
	TINT m_iNumPairs;
};

template <TINT N>
constexpr JPNAlphabetTable JPNTable(const JPNAlphabetPair (&a_rPairs)[N])
{
	return {a_rPairs, N};
}

// By script (hiragana, katakana), then modifier.
constexpr JPNAlphabetTable s_aJPNTables[2][APlomJPNAlphabetList::NUM_MODIFIERS] = {
    {JPNTable(s_aJPNHiraganaVoiced), JPNTable(s_aJPNHiraganaSemiVoiced), JPNTable(s_aJPNHiraganaSmall)},
    {JPNTable(s_aJPNKatakanaVoiced), JPNTable(s_aJPNKatakanaSemiVoiced), JPNTable(s_aJPNKatakanaSmall)},
};

// The modifier each kana page shows, in page order within a script (small, plain, voiced,
// semi-voiced); -1 for the plain page.
constexpr TINT s_aiJPNPageModifiers[4] = {APlomJPNAlphabetList::MODIFIER_SMALL, -1,
                                          APlomJPNAlphabetList::MODIFIER_VOICED,
                                          APlomJPNAlphabetList::MODIFIER_SEMIVOICED};

TBOOL JPNIsHiraganaPage(TINT a_iPage)
{
	return a_iPage >= APlomJPNAlphabetList::PAGE_HIRAGANA_SMALL && a_iPage <= APlomJPNAlphabetList::PAGE_HIRAGANA_SEMIVOICED;
}

TBOOL JPNIsKatakanaPage(TINT a_iPage)
{
	return a_iPage >= APlomJPNAlphabetList::PAGE_KATAKANA_SMALL && a_iPage <= APlomJPNAlphabetList::PAGE_KATAKANA_SEMIVOICED;
}

TWCHAR JPNFindPair(const JPNAlphabetTable& a_rTable, TWCHAR a_cCharacter, TBOOL a_bFromBase)
{
	for (TINT i = 0; i < a_rTable.m_iNumPairs; ++i) {
		const JPNAlphabetPair& rPair = a_rTable.m_pPairs[i];
		if (a_bFromBase && rPair.m_cBase == a_cCharacter) return rPair.m_cModified;
		if (!a_bFromBase && rPair.m_cModified == a_cCharacter) return rPair.m_cBase;
	}
	return 0;
}

} // namespace

APlomJPNAlphabetList::APlomJPNAlphabetList() : m_pOwner(TNULL), m_iPage(PAGE_HIRAGANA), m_awszCells{}
{
	m_uiNumItems = NUM_CELLS;
	for (TINT i = 0; i < NUM_CELLS; ++i) m_awszCells[i][0] = GetCellCharacter(PAGE_HIRAGANA, i);
}

TINT APlomJPNAlphabetList::NextPage(TINT a_iPage, TINT a_iRequest)
{
	const TBOOL bHiragana = JPNIsHiraganaPage(a_iPage);
	const TBOOL bKatakana = JPNIsKatakanaPage(a_iPage);
	// The plain page of the script and the page a modifier request toggles with it.
	const TINT iPlain = bHiragana ? PAGE_HIRAGANA : PAGE_KATAKANA;
	const TINT iFirst = bHiragana ? PAGE_HIRAGANA_SMALL : PAGE_KATAKANA_SMALL;
	switch (a_iRequest) {
	case REQUEST_HIRAGANA: return PAGE_HIRAGANA;
	case REQUEST_KATAKANA: return PAGE_KATAKANA;
	case REQUEST_LATIN: return PAGE_LATIN_UPPER;
	case MODIFIER_VOICED:
	case MODIFIER_SEMIVOICED:
	case MODIFIER_SMALL: {
		if (!bHiragana && !bKatakana) return a_iRequest == MODIFIER_SMALL ? TINT(PAGE_LATIN_LOWER) : a_iPage;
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
		if (a_iCell < kJPNLetters + kJPNDigits) return TWCHAR(u'0' + a_iCell - kJPNLetters);
		return s_awcJPNSymbols[a_iCell - kJPNLetters - kJPNDigits];
	}
	const TBOOL bHiragana = JPNIsHiraganaPage(a_iPage);
	const TWCHAR cPlain = bHiragana ? s_awcJPNHiragana[a_iCell] : s_awcJPNKatakana[a_iCell];
	const TINT iModifier = s_aiJPNPageModifiers[a_iPage - (bHiragana ? PAGE_HIRAGANA_SMALL : PAGE_KATAKANA_SMALL)];
	if (iModifier < 0) return cPlain;
	const TWCHAR cModified = JPNFindPair(s_aJPNTables[bHiragana ? 0 : 1][iModifier], cPlain, TTRUE);
	return cModified != 0 ? cModified : cPlain;
}

TWCHAR APlomJPNAlphabetList::ToggleModifier(TINT a_iPage, TINT a_iModifier, TWCHAR a_cCharacter)
{
	if ((a_iPage != PAGE_HIRAGANA && a_iPage != PAGE_KATAKANA) || a_iModifier < 0 || a_iModifier >= NUM_MODIFIERS)
		return a_cCharacter;
	const JPNAlphabetTable& rTable = s_aJPNTables[a_iPage == PAGE_HIRAGANA ? 0 : 1][a_iModifier];
	if (TWCHAR cModified = JPNFindPair(rTable, a_cCharacter, TTRUE)) return cModified;
	if (TWCHAR cBase = JPNFindPair(rTable, a_cCharacter, TFALSE)) return cBase;
	return a_cCharacter;
}

void APlomJPNAlphabetList::OnCreated()
{
	TXUIScene* pParent = GetParentScene();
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
			pItem->TXUIControl::SetEnabled(TTRUE);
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
	if (m_pOwner == TNULL || (m_iPage != PAGE_HIRAGANA && m_iPage != PAGE_KATAKANA)) return;
	const TWCHAR cLast = m_pOwner->GetLastCharacter();
	const TWCHAR cToggled = ToggleModifier(m_iPage, a_iModifier, cLast);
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
	return TFALSE;
}
