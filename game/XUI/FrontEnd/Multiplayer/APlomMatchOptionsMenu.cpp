/*
 * Registers the menu class and constructs it with no background movie.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchOptionsMenu.h"

TDEFINE_CLASS(APlomMatchOptionsMenu, APlomMenu);

APlomMatchOptionsMenu::APlomMatchOptionsMenu() : APlomMenu(NO_MOVIE) {}

APlomMatchOptionsMenu::~APlomMatchOptionsMenu() = default;
