#pragma once
// The common part of the three name-entry scenes: the name typed so far, its storage in the
// chosen profile's save slot with a save, and the move on to the main menu once it is stored.
// A failed save puts the slot back as it was and lets the player try again. The class has no
// record of its own: the scenes register directly under APlomMenu.

#include "engine/Core/TTypes.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/XUI/APlomMenu.h"

class APlomFrontEnd;

class APlomNameEntryCommon : public APlomMenu
{
public:
	static constexpr TINT NAME_LENGTH = EnSaveData::NAME_LENGTH;
	static constexpr TINT8 BACKGROUND_MOVIE = 5;
	// Front-end movies of the scene's transitions.
	static constexpr TINT MOVIE_TO_NAME_ENTRY = 4;
	static constexpr TINT MOVIE_TO_MAIN_MENU = 6;
	static constexpr TINT MOVIE_MAIN_MENU_AUDIO = 8;
	static constexpr const TCHAR* MAIN_MENU_FILE = "mainmenu.xur";

	APlomNameEntryCommon();

	// ---- T2GUIElement ----
	// The running save, then the move to the main menu once the name is stored.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	void TransBackFrom() override;
	// A save still running is finished with its current result.
	void OnTransBackToComplete() override;

	// ---- Name entry ----
	virtual TINT GetMaxNameLength() const { return NAME_LENGTH; }

	// Appends while the name is shorter than GetMaxNameLength.
	void AddCharacter(TWCHAR a_cCharacter);
	// A name of fewer than two characters becomes empty.
	void DeleteCharacter();
	void ClearName();
	// At most NAME_LENGTH characters.
	void SetName(const TWCHAR* a_wszName);
	TBOOL HasName() const { return m_wszName[0] != 0; }
	const TWCHAR* GetName() const { return m_wszName; }
	TWCHAR GetLastCharacter() const;
	// Replaces the last character; nothing on an empty name.
	void ReplaceLastCharacter(TWCHAR a_cCharacter);
	// The front end's profile text and the current profile take the name.
	void ApplyName();
	// Stores the name in the current profile's slot and saves. Refused (logged) while a save
	// runs, without a current profile, or when its slot already holds a profile.
	void ConfirmName();

	TBOOL IsSaving() const { return m_bSaving; }
	TBOOL IsNameDone() const { return m_bNameDone; }

protected:
	// Called whenever the name changes.
	virtual void OnNameChanged() {}
	// Shows a text in a control or text element (the pointer is kept); nothing without one.
	static void ShowText(Varen::TXUIElement* a_pElement, const TWCHAR* a_wszText);
	// The scene's back control, disabled while a save runs.
	void SetBackEnabled(TBOOL a_bEnabled);
	// The active scene as the front-end root; null (reported) when it is none.
	static APlomFrontEnd* GetActiveFrontEnd();

	TWCHAR m_wszName[NAME_LENGTH + 1];
	TBOOL m_bSaving;
	TBOOL m_bNameDone;
	// The slot being filled and its content before.
	TINT m_iSlot;
	EnSaveData::SaveGameSlot m_oSlotBackup;

private:
	void OnSaveComplete(TINT a_iResult);
	void GoToMainMenu();
};
