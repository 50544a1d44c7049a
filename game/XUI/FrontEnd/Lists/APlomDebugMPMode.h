#pragma once
// The development menus' multiplayer game type: item i sets game type i, gives the players
// their default colours and lets the menu state load the level the level list stored.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUICommonList.h"

class APlomDebugMPMode : public Varen::TXUICommonList
{
	TDECLARE_CLASS(APlomDebugMPMode, Varen::TXUICommonList)

public:
	static constexpr TINT EXIT_LOAD_LEVEL = 2;
	// Default colours of players 1..4: red, green, blue, purple.
	static const TINT s_aiDefaultColours[4];

	APlomDebugMPMode();

	// ---- TXUIList ----
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// False (logged) for a game type outside the types, or without the menu state.
	static TBOOL ChooseItem(TINT a_iItem);
};
