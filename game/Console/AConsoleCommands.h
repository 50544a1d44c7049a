#pragma once
// The game's own console commands: debugging shortcuts for the players' colours, paint and
// level points, the level's and the challenge's remaining time, and a collision-display switch.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"

void RegisterConsoleCommands();
// Removes every registration, names that share a handler included.
void UnregisterConsoleCommands();
// The player index that a "pN_..." command addresses (its second character minus '1'), or -1
// when it is no local player or that player has no hero.
TINT GetPlayerFromCommandName(const Varen::TString8* a_pTokens);
// Flipped by "phys_show_collision"; nothing draws from it yet.
TBOOL IsCollisionDisplayOn();
