#pragma once
// The development menus' level list: by the list type the debug menu chose, the story levels,
// the sprints of a kind or the multiplayer arenas that the level table holds, or the level
// table's listed records. Choosing an item hands that level to the menu state; the menu holding
// the list starts it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIList.h"

class APlomDebugLevelSelect : public Varen::TXUIList
{
	TDECLARE_CLASS(APlomDebugLevelSelect, Varen::TXUIList)

public:
	enum LISTTYPE : TINT
	{
		LISTTYPE_STORY = 0,
		LISTTYPE_SPRINTS_A = 1,
		LISTTYPE_SPRINTS_B = 2,
		LISTTYPE_ARENAS = 3,
		LISTTYPE_RACES = 4,
		LISTTYPE_TABLE = 5,
		LISTTYPE_TABLE_INDEXED = 6,
		LISTTYPE_TABLE_OTHER = 7,
		LISTTYPE_NUMOF = 8,
	};
	// Wide characters of an item text, terminator included.
	static constexpr TINT TEXT_SIZE = 128;

	static LISTTYPE s_eListType;

	// The item count by the current list type.
	APlomDebugLevelSelect();
	~APlomDebugLevelSelect() override;

	// ---- TXUIList ----
	// The level's name by the current type; null outside the items.
	const TWCHAR* GetItemText(TINT a_iItemIndex) override;
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// Hands item a_iItem of the current type to the menu state, for the story, sprint and arena
	// types with its entry's place in that table as the level index (a story level's number);
	// false (logged) when the item or its level does not exist or the current state is no menu
	// state.
	TBOOL ChooseItem(TINT a_iItem);

	// The items of a type: of its story, sprint or arena table the entries whose level the level
	// table holds, or the table's listed records (0 for a type outside the list).
	static TINT CountItems(LISTTYPE a_eType);
	// Sprint table entries of types 1, 2 and 4, shown and stored.
	static const TINT s_aiSprintsA[12];
	static const TINT s_aiStoredSprintsA[12];
	static const TINT s_aiSprintsB[4];
	static const TINT s_aiRaces[4];
	// The level table's index of the n-th listed record; -1 when there is none.
	static TINT FindListedRecord(TINT a_iListed);

private:
	typedef TWCHAR t_Text[TEXT_SIZE];

	t_Text* m_awszTexts;
	TINT m_iNumTexts;
};
