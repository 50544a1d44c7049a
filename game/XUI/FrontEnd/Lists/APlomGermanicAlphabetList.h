#pragma once
// The Latin alphabet of the player's language for the Germanic name entry: A..Z or a..z, with
// Æ Ø Å for Danish and Norwegian and Å Ä Ö for Swedish and Finnish. A chosen letter is added
// to the owning scene's name.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIList.h"

class APlomNameEntryCommon;

class APlomGermanicAlphabetList : public Varen::TXUIList
{
	TDECLARE_CLASS(APlomGermanicAlphabetList, Varen::TXUIList)

public:
	static constexpr TINT MAX_LETTERS = 40;
	static constexpr TINT NUM_LAYOUTS = 6;
	// Languages whose alphabets add letters.
	enum : TINT
	{
		LANGUAGE_DANISH = 8,
		LANGUAGE_NORWEGIAN = 9,
		LANGUAGE_SWEDISH = 10,
		LANGUAGE_FINNISH = 11,
	};

	APlomGermanicAlphabetList();

	// ---- TXUIElement ----
	// The owner and the capitals of the locale's language.
	void OnCreated() override;

	// ---- TXUIList ----
	const TWCHAR* GetItemText(TINT a_iItemIndex) override;
	// The chosen letter goes to the owner's name.
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// Layout 0..5: even capitals, odd small letters; 2/3 and 4/5 add the Nordic letters. The
	// item count is fixed once the items exist: letters past it are left out, items past the
	// letters hidden.
	void SetLayout(TINT a_iLayout);
	void SetUpperCase(TBOOL a_bUpperCase);
	TINT GetLayout() const { return m_iLayout; }
	TINT GetNumLetters() const { return m_iNumLetters; }

	// The layout of a language: capitals or small letters with its extra letters; languages
	// outside 0..11 always get layout 0.
	static TINT GetLanguageLayout(TINT a_iLanguage, TBOOL a_bUpperCase);
	// Writes the layout's letters; their count (0 for a layout outside 0..5).
	static TINT GetLayoutLetters(TINT a_iLayout, TWCHAR* a_pLetters, TINT a_iMaxLetters);

private:
	APlomNameEntryCommon* m_pOwner;
	TINT m_iLayout;
	TINT m_iNumLetters;
	// Each item's text: its letter and a terminator.
	TWCHAR m_awszLetters[MAX_LETTERS][2];
};
