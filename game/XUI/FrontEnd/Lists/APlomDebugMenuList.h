#pragma once
// The development menu: items 0..7 choose what the level list shows, 8..24 unlock content of the
// current profile and save it at once, and "Music Tester" switches the level list's menu into
// music testing. Then the item's own navigation.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUICommonList.h"

class APlomDebugMenuList : public Varen::TXUICommonList
{
	TDECLARE_CLASS(APlomDebugMenuList, Varen::TXUICommonList)

public:
	static constexpr TINT NUM_LIST_ITEMS = 8;
	static constexpr TINT LAST_UNLOCK_ITEM = 24;
	static constexpr const TWCHAR* MUSIC_TESTER = u"Music Tester";

	static TBOOL s_bMusicTester;

	// Clears the music-tester flag.
	APlomDebugMenuList();

	// ---- TXUIList ----
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// The item's own step (list type, unlocks, music-tester flag), without the navigation.
	void ChooseItem(TINT a_iItem);
	// The list type item i (0..7) selects.
	static TINT ListTypeOfItem(TINT a_iItem);
};
