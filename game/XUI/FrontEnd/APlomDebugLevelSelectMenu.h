#pragma once
// The development scene holding the debug level list (control 2): a press on the list starts
// the level the list stored, or for a multiplayer arena first asks for the number of players;
// with the debug menu's music tester on, a stored table level starts in music-testing mode. The
// list holds only levels the level table has; a list left with none shows the scene's note
// (element 4) in its place, which is hidden otherwise.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
} // namespace Varen
class APlomDebugLevelSelect;

class APlomDebugLevelSelectMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomDebugLevelSelectMenu, APlomMenu)

public:
	static constexpr TINT ID_List = 2;
	static constexpr TINT ID_EmptyNote = 4;
	static constexpr TINT EXIT_LOAD_LEVEL = 2;
	static constexpr TINT EXIT_MUSIC_TEST = 3;
	static constexpr const TCHAR* NUMBER_PLAYERS_RESOURCE = "debugnumberplayers.xur";

	APlomDebugLevelSelectMenu();

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// What a press on the list does with the stored level.
	enum START : TINT
	{
		START_NOTHING,
		START_LOAD,
		START_MUSIC_TEST,
		START_PLAYER_COUNT,
	};
	// By the stored name and level index and the music-tester flag.
	static START ChooseStart(const TCHAR* a_szLevelName, TINT a_iLevelIndex, TBOOL a_bMusicTester);

	APlomDebugLevelSelect* GetList() const { return m_pList; }

private:
	APlomDebugLevelSelect* m_pList;
};

// A menu scene that adds nothing to the menu base.
class APlomChoosePatternsMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomChoosePatternsMenu, APlomMenu)

public:
	APlomChoosePatternsMenu();
};
