#pragma once
// The development menus' player count: item i sets i + 1 players, then its own navigation.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUICommonList.h"

class APlomDebugNumberPlayers : public Varen::TXUICommonList
{
	TDECLARE_CLASS(APlomDebugNumberPlayers, Varen::TXUICommonList)

public:
	APlomDebugNumberPlayers();

	// ---- TXUIList ----
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// False (logged) for a count the player manager does not have.
	static TBOOL ChooseItem(TINT a_iItem);
};
