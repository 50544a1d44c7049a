#pragma once
// The Japanese name entry's keyboard: a grid of 50 cells (ten columns by five rows) showing one
// of ten pages: hiragana and katakana, each plain or with the voiced, semi-voiced or small
// forms, and Latin capitals or small letters with digits and symbols. A pressed cell adds its
// character to the owning scene's name; a modifier turns the name's last kana into its voiced,
// semi-voiced or small form and back.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIList.h"

class APlomJPNNameEntryScene;

class APlomJPNAlphabetList : public Varen::TXUIList
{
	TDECLARE_CLASS(APlomJPNAlphabetList, Varen::TXUIList)

public:
	static constexpr TINT NUM_CELLS = 50;
	static constexpr TINT NUM_COLUMNS = 10;

	enum PAGE : TINT
	{
		PAGE_HIRAGANA_SMALL = 0,
		PAGE_HIRAGANA = 1,
		PAGE_HIRAGANA_VOICED = 2,
		PAGE_HIRAGANA_SEMIVOICED = 3,
		PAGE_KATAKANA_SMALL = 4,
		PAGE_KATAKANA = 5,
		PAGE_KATAKANA_VOICED = 6,
		PAGE_KATAKANA_SEMIVOICED = 7,
		PAGE_LATIN_UPPER = 8,
		PAGE_LATIN_LOWER = 9,
		NUM_PAGES = 10,
	};

	// Kana modifiers of ApplyModifier, also the page requests that toggle those pages.
	enum MODIFIER : TINT
	{
		MODIFIER_VOICED = 0,
		MODIFIER_SEMIVOICED = 1,
		MODIFIER_SMALL = 2,
		NUM_MODIFIERS = 3,
	};

	// Page requests of SetPage beside the three modifiers.
	enum : TINT
	{
		REQUEST_HIRAGANA = 3,
		REQUEST_KATAKANA = 4,
		REQUEST_LATIN = 5,
	};

	// A kana and its form with a modifier.
	struct ModifierPair
	{
		TWCHAR m_cBase;
		TWCHAR m_cModified;
	};

	struct ModifierTable
	{
		const ModifierPair* m_pPairs;
		TINT m_iNumPairs;
	};

	// The plain kana grids, row by row; "!" and "?" are ASCII.
	static constexpr TWCHAR s_awcHiragana[] = u"あかさたなはまやらわ"
	                                          u"いきしちにひみゆりを"
	                                          u"うくすつぬふむよるん"
	                                          u"えけせてねへめ!れ。"
	                                          u"おこそとのほも?ろ、";
	static constexpr TWCHAR s_awcKatakana[] = u"アカサタナハマヤラワ"
	                                          u"イキシチニヒミユリヲ"
	                                          u"ウクスツヌフムヨルン"
	                                          u"エケセテネヘメ!レ。"
	                                          u"オコソトノホモ?ロ、";
	// The Latin pages' cells after the 26 letters and 10 digits: musical and star signs, then
	// the game font's own symbols.
	static constexpr TWCHAR s_awcLatinSymbols[] = {0x266A, 0x266D, 0x266F, 0x2606, 0x2605, 0xE2A3, 0xE29F,
	                                               0xE29E, 0xE2A0, 0xE2A1, 0xE2B4, 0xE2B1, 0xE2B2, 0xE2B3};

	static constexpr ModifierPair s_aHiraganaVoiced[] = {
	    {u'か', u'が'}, {u'き', u'ぎ'}, {u'く', u'ぐ'}, {u'け', u'げ'}, {u'こ', u'ご'}, {u'は', u'ば'}, {u'ひ', u'び'},
	    {u'ふ', u'ぶ'}, {u'へ', u'べ'}, {u'ほ', u'ぼ'}, {u'さ', u'ざ'}, {u'し', u'じ'}, {u'す', u'ず'}, {u'せ', u'ぜ'},
	    {u'そ', u'ぞ'}, {u'た', u'だ'}, {u'ち', u'ぢ'}, {u'つ', u'づ'}, {u'て', u'で'}, {u'と', u'ど'},
	};
	static constexpr ModifierPair s_aHiraganaSemiVoiced[] = {
	    {u'は', u'ぱ'}, {u'ひ', u'ぴ'}, {u'ふ', u'ぷ'}, {u'へ', u'ぺ'}, {u'ほ', u'ぽ'},
	};
	static constexpr ModifierPair s_aHiraganaSmall[] = {
	    {u'あ', u'ぁ'}, {u'い', u'ぃ'}, {u'う', u'ぅ'}, {u'え', u'ぇ'}, {u'お', u'ぉ'},
	    {u'つ', u'っ'}, {u'や', u'ゃ'}, {u'ゆ', u'ゅ'}, {u'よ', u'ょ'}, {u'わ', u'ゎ'},
	};
	static constexpr ModifierPair s_aKatakanaVoiced[] = {
	    {u'カ', u'ガ'}, {u'キ', u'ギ'}, {u'ク', u'グ'}, {u'ケ', u'ゲ'}, {u'コ', u'ゴ'}, {u'サ', u'ザ'}, {u'シ', u'ジ'},
	    {u'ス', u'ズ'}, {u'セ', u'ゼ'}, {u'ソ', u'ゾ'}, {u'ハ', u'バ'}, {u'ヒ', u'ビ'}, {u'フ', u'ブ'}, {u'ヘ', u'ベ'},
	    {u'ホ', u'ボ'}, {u'タ', u'ダ'}, {u'チ', u'ヂ'}, {u'ツ', u'ヅ'}, {u'テ', u'デ'}, {u'ト', u'ド'}, {u'ウ', u'ヴ'},
	};
	static constexpr ModifierPair s_aKatakanaSemiVoiced[] = {
	    {u'ハ', u'パ'}, {u'ヒ', u'ピ'}, {u'フ', u'プ'}, {u'ヘ', u'ペ'}, {u'ホ', u'ポ'},
	};
	static constexpr ModifierPair s_aKatakanaSmall[] = {
	    {u'ア', u'ァ'}, {u'イ', u'ィ'}, {u'ウ', u'ゥ'}, {u'エ', u'ェ'}, {u'オ', u'ォ'},
	    {u'ツ', u'ッ'}, {u'ヤ', u'ャ'}, {u'ユ', u'ュ'}, {u'ヨ', u'ョ'}, {u'ワ', u'ヮ'},
	};

	// By script (hiragana, katakana), then modifier.
	static constexpr ModifierTable s_aModifierTables[2][NUM_MODIFIERS] = {
	    {{s_aHiraganaVoiced, TINT(TARRAYSIZE(s_aHiraganaVoiced))},
	     {s_aHiraganaSemiVoiced, TINT(TARRAYSIZE(s_aHiraganaSemiVoiced))},
	     {s_aHiraganaSmall, TINT(TARRAYSIZE(s_aHiraganaSmall))}},
	    {{s_aKatakanaVoiced, TINT(TARRAYSIZE(s_aKatakanaVoiced))},
	     {s_aKatakanaSemiVoiced, TINT(TARRAYSIZE(s_aKatakanaSemiVoiced))},
	     {s_aKatakanaSmall, TINT(TARRAYSIZE(s_aKatakanaSmall))}},
	};

	APlomJPNAlphabetList();

	// ---- TXUIElement ----
	// Takes the parent as owner when it is the Japanese scene; 50 cells of hiragana.
	void OnCreated() override;
	// A pressed cell adds its character to the owner's name; not handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIList ----
	const TWCHAR* GetItemText(TINT a_iItemIndex) override;

	// Moves to the page a request leads to from the current one (see NextPage) and shows it.
	void SetPage(TINT a_iRequest);
	TINT GetPage() const { return m_iPage; }
	// Only on the plain hiragana and katakana pages: the owner's last character becomes its
	// modified form, or its plain form when it is a modified one.
	void ApplyModifier(TINT a_iModifier);

	// The page a request leads to from a page; an unknown request keeps the page.
	static TINT NextPage(TINT a_iPage, TINT a_iRequest);
	// The character of a cell on a page; 0 outside the pages or cells.
	static TWCHAR GetCellCharacter(TINT a_iPage, TINT a_iCell);
	// A_cCharacter with a modifier of the hiragana (plain page 1) or katakana (page 5) tables
	// applied or undone; unchanged when the tables hold no pair with it.
	static TWCHAR ToggleModifier(TINT a_iPage, TINT a_iModifier, TWCHAR a_cCharacter);

private:
	void ShowPage(TINT a_iPage);

	APlomJPNNameEntryScene* m_pOwner;
	TINT m_iPage;
	// Each cell's text: its character and a terminator.
	TWCHAR m_awszCells[NUM_CELLS][2];
};
