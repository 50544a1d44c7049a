#pragma once
// The game's roads between its big phases: into a level, back to the front end and into the
// boss end sequence. Each one takes the state stack back to its base and tears the user
// interface and the renderer's dying resources down first, then pushes the phase's first
// state. Two lookups of IO entities live beside them.

#include "engine/Core/TTypes.h"
#include "game/GameController/AGameStatus.h"

class AIOEntity;

class AGameControllerHelper
{
public:
	static constexpr const TCHAR* FIRST_CHECKPOINT_NAME = "CheckPoint1";
	// The main menu's transition suffix when the front end opens on it.
	static constexpr TINT MAINMENU_TRANSITION = 6;

	// False, with one Error line and nothing else changed, for a name the level table does not
	// hold. The display name is kept, not copied.
	static TBOOL LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName);
	// Behind the level's intro movie when it names one and the level mode is -1 or 0.
	static void LoadLevel(TINT a_iLevelIndex, const TWCHAR* a_wszDisplayName);
	static void LoadFirstLevel() { LoadLevel(0, TNULL); }
	// One player of colour 0, no story or sprint level, then the front end's menu state: the
	// level selection, or the main menu (level mode 0).
	static void GoToFrontEnd(TBOOL a_bToLevelSelection);
	// The score summary is filled before the tear-down takes the level away.
	static void GoToBossEnd();

	// Null for id -1 and for an entity that is not an IO entity.
	static AIOEntity* FindIOEntity(TINT a_iEntityID);
	static AIOEntity* FindCheckPoint1();

	// The end-of-level score screens' record, filled for the score menu and the boss ending.
	static AGameStatus::ScoreSummary& GetScoreSummary() { return ms_oScoreSummary; }

private:
	// The stack back to its base, the scenes, the menu state's packages and skin, and the
	// renderer's dying resources, in that order.
	static void TearDown();

	static AGameStatus::ScoreSummary ms_oScoreSummary;
};
