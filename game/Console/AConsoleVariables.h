#pragma once
// The game's block of console variables. Those that game code reads are named here; the rest
// exist only as registered, printable and settable names.

#include "game/Console/AConsoleVar.h"

// Registers the whole block in its fixed order (the order name completion offers them).
void RegisterConsoleVariables();

// Scale of the velocity component along the contact normal.
extern AConsoleVar& g_oCollisionBump;
// Scale of the tangential velocity component.
extern AConsoleVar& g_oCollisionFriction;
// Distance a position is pushed out along the contact normal.
extern AConsoleVar& g_oCollisionOffset;
// Game-speed factor applied to the frame time.
extern AConsoleVar& g_oSlowTime;
// Keeps the game paused, also after the console closes.
extern AConsoleVar& g_oPauseGame;
extern AConsoleVar& g_oAIShowSteering;
extern AConsoleVar& g_oAIOptimisePath;
extern AConsoleVar& g_oEnemyDisableAI;
// Multiplies the damage an attack deals to an enemy.
extern AConsoleVar& g_oEnemyTakeDamageMultiplier;
extern AConsoleVar& g_oPickupsDebug;
extern AConsoleVar& g_oParticlesEnable;
extern AConsoleVar& g_oFXCompositionEnable;
extern AConsoleVar& g_oSoundMuteAll;
