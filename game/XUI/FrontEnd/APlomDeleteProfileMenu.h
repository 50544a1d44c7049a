#pragma once
// Lists the four profile slots and deletes the one the player picks after a yes/no question,
// then saves. A failed save puts the profile back as it was.

#include "engine/Core/TTypes.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenu.h"

class APlomDeleteProfileMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomDeleteProfileMenu, APlomMenu)

public:
	static constexpr TINT NUM_SLOTS = EnSaveData::SAVEGAME_SLOT_COUNT;
	static constexpr TINT NAME_SIZE = EnSaveData::NAME_LENGTH;
	static constexpr TINT STRING_EMPTY_SLOT = 475;
	static constexpr TINT STRING_CONFIRM_TITLE = 870;
	static constexpr TINT STRING_CONFIRM_MESSAGE = 301;
	static constexpr TINT NO_PROFILE = -1;
	static constexpr const TCHAR* CONFIRMATION_FILE = "confirmation.xur";

	APlomDeleteProfileMenu();

	// ---- T2GUIElement ----
	// The running save, finished once no transition or press is in the way.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// A used slot's button asks whether to delete it; presses during a question or a save are
	// swallowed, empty slots are not handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackTo() override;

	// ---- Menu ----
	void OnConfirm(TBOOL a_bYes) override;

	// Each slot button shows its profile's name, or locale string 475 when empty.
	void Refresh();

	TINT GetPendingProfile() const { return m_iPendingProfile; }
	TBOOL IsSaving() const { return m_bSaving; }
	// The button "Profile<i + 1>"; null when the scene has none.
	Varen::TXUIControl* GetSlotButton(TINT a_iSlot);

private:
	void OnSaveComplete(TINT a_iResult);
	void SetBackEnabled(TBOOL a_bEnabled);

	Varen::TXUIControl* m_apProfileButtons[NUM_SLOTS];
	TINT m_iPendingProfile;
	EnSaveData::SaveGameSlot m_oSlotBackup;
	TBOOL m_bSaving;
	// The names shown on the buttons, terminated.
	TWCHAR m_awszNames[NUM_SLOTS][NAME_SIZE + 1];
};
