#pragma once
// What the cheat manager reads and changes of the game: the kind of the current game state
// and of the front end's focused menu, the level's game status, the hero and the current
// player, the player profile and its save, and one sound. The game states, game status,
// player, profile and sound classes provide it and install it with Set; without one no
// sequence table applies, so nothing fires.

#include "engine/Core/TTypes.h"

class ACheatGameAccess
{
public:
	// The sequence table that the front end offers now.
	enum MENU : TINT
	{
		// The current state is no XUI state with a ready scene, or a scene transition or a
		// press is pending.
		MENU_None,
		// The focused scene is the main menu.
		MENU_MainMenu,
		// Any other focused scene, or none.
		MENU_FrontEnd,
	};

	static constexpr TINT LEVELMODE_FreePaint = 1;

	// The current game state's class is exactly AInGameState.
	virtual TBOOL IsInGameState() = 0;
	// The current game state's class is exactly AXUIState.
	virtual TBOOL IsPlainXUIState() = 0;
	virtual MENU GetMenu() = 0;

	virtual TBOOL HasGameStatus() = 0;
	virtual TBOOL IsMultiplayer() = 0;
	virtual TBOOL IsSprintLevel() = 0;
	virtual TINT GetLevelMode() = 0;
	// Seconds.
	virtual TFLOAT GetLevelTimeLeft() = 0;
	virtual void SetLevelTimeLeft(TFLOAT a_fSeconds) = 0;

	// Flips the process-wide hero invulnerability and returns the new state.
	virtual TBOOL ToggleInvulnerability() = 0;
	// The current player has a hero.
	virtual TBOOL HasCurrentHero() = 0;
	// Sound group 1, sound 39, at the current hero's body.
	virtual void PlayExtraLifeSound() = 0;
	virtual TINT GetLives() = 0;
	// Also shows the new count on the lives display with its change animation.
	virtual void SetLives(TINT a_iLives) = 0;

	virtual TBOOL HasCurrentProfile() = 0;
	// Marks the ten levels unlocked, then completes levels 0 to 6, 8, 7 and 9 in that order.
	virtual void UnlockLevels() = 0;
	// The nine-entry group.
	virtual void UnlockGroup2() = 0;
	// The groups of twelve, ten and ten entries, each flagged new.
	virtual void UnlockGroup3() = 0;
	// Sets the bits of a_uiMask in the music-track unlock word.
	virtual void UnlockMusic(TUINT32 a_uiMask) = 0;
	// Saves the profile with the active XUI scene as the caller, and runs the save once.
	virtual void SaveProfile() = 0;

	static ACheatGameAccess* Get() { return ms_pAccess; }
	static void Set(ACheatGameAccess* a_pAccess) { ms_pAccess = a_pAccess; }

protected:
	~ACheatGameAccess() = default;

private:
	static inline ACheatGameAccess* ms_pAccess = TNULL;
};
