#pragma once
// The three command items under the Germanic name entry's alphabet: letter case (offering the
// other case, "abc" or "ABC"), delete the last character, and apply the name.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUICommonList.h"

class APlomGermanicNameEntry;

class APlomAlphabetModifiers : public Varen::TXUICommonList
{
	TDECLARE_CLASS(APlomAlphabetModifiers, Varen::TXUICommonList)

public:
	enum : TINT
	{
		ITEM_CASE,
		ITEM_DELETE,
		ITEM_APPLY,
		NUM_ITEMS,
	};
	// Locale strings of the delete and apply items.
	static constexpr TINT STRING_DELETE = 473;
	static constexpr TINT STRING_APPLY = 350;

	APlomAlphabetModifiers();

	// ---- TXUIElement ----
	// The owner and the three captions.
	void OnCreated() override;

	// ---- TXUIList ----
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	TBOOL IsUpperCase() const { return m_bUpperCase; }

private:
	APlomGermanicNameEntry* m_pOwner;
	TBOOL m_bUpperCase;
};
