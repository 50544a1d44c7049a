#pragma once
// A match-options scene: a menu whose content and navigation are all the scene file's.

#include "game/XUI/APlomMenu.h"

class APlomMatchOptionsMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomMatchOptionsMenu, APlomMenu)

public:
	APlomMatchOptionsMenu();
	~APlomMatchOptionsMenu() override;
};
