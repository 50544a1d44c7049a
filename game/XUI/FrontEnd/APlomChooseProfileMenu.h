#pragma once
// The choice of one of the four save slots after the splash. A used slot becomes the current
// profile and the main menu follows; an empty slot gets a new profile "Profile_N", which is
// saved and then entered the same way. A failed save leaves the slot as it was.

#include "engine/Core/TTypes.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenu.h"

class APlomFrontEnd;

class APlomChooseProfileMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomChooseProfileMenu, APlomMenu)

public:
	static constexpr TINT NUM_SLOTS = EnSaveData::SAVEGAME_SLOT_COUNT;
	static constexpr TINT NAME_SIZE = EnSaveData::NAME_LENGTH;
	static constexpr TINT8 BACKGROUND_MOVIE = 3;
	static constexpr TINT STRING_EMPTY_SLOT = 469;
	// Front-end movies.
	enum : TINT
	{
		MOVIE_FROM_TITLE = 2,
		MOVIE_TO_MAIN_MENU = 6,
		MOVIE_MAIN_MENU = 8,
	};
	// The transition number of the way to the main menu.
	static constexpr TINT TRANSITION_MAIN_MENU = 1;
	static constexpr const TCHAR* MAIN_MENU_FILE = "mainmenu.xur";

	// "Game 1".."Game 4": the captions of used slots, one table for every menu.
	static TWCHAR s_awszDisplayNames[NUM_SLOTS][NAME_SIZE];

	APlomChooseProfileMenu();

	// ---- T2GUIElement ----
	// The running save, then the automatic press of a slot just created.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// A used slot enters the main menu (handled); an empty one is created (not handled).
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	// Back closes the menu; nothing while a transition or press is pending.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	void TransBackTo() override;
	// No profile is current any more.
	void OnTransBackToComplete() override;

	// ---- Menu ----
	void OnConfirm(TBOOL a_bYes) override;

	// The slot buttons' captions: "Game N" when used, else locale string 469.
	void UpdateSlotTexts();
	// Makes slot i a new profile and saves it. Refused while a save runs and for a slot
	// that holds a profile.
	void CreateProfile(TINT a_iSlot);
	void OnSaveResult(TINT a_iResult);

	TBOOL IsSaving() const { return m_bSaving; }
	TBOOL IsAutoPressPending() const { return m_bAutoPress; }
	TINT GetSelectedSlot() const { return m_iSelectedSlot; }
	const TWCHAR* GetNewProfileName(TINT a_iSlot) const;
	// The button "Profile<i + 1>"; null when the scene has none.
	Varen::TXUIControl* GetSlotButton(TINT a_iSlot);

private:
	// The slot whose button that is; -1 for none.
	TINT FindSlot(Varen::TXUIControl* a_pControl);
	void EnterMainMenu();
	void SetDefaultFocusEnabled(TBOOL a_bEnabled);
	// The active scene as the front-end root; null (reported) when it is none.
	static APlomFrontEnd* GetActiveFrontEnd();

	TBOOL m_bSaving;
	TBOOL m_bAutoPress;
	EnSaveData::SaveGameSlot m_oSlotBackup;
	TINT m_iSelectedSlot;
	TWCHAR m_awszNewNames[NUM_SLOTS][NAME_SIZE + 1];
	Varen::TXUIControl* m_apSlotButtons[NUM_SLOTS];
};
