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
