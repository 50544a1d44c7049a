#pragma once
// The extras page ("ExtrasScene"): three entries, navigation buttons of the scene file leading
// to the extras' menus, each with a "new" marker of the current profile. Entered from the music
// mixer's popup it drops the track selection, so back leads to the main menu.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomExtrasMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomExtrasMenu, APlomMenu)

public:
	static constexpr TINT NUM_ENTRIES = 3;
	static constexpr TINT8 EXTRAS_MOVIE = 25;
	static constexpr TINT EXTRAS_INTRO_MOVIE = 24;
	// Back towards the main menu, with the main menu's sound.
	static constexpr TINT EXTRAS_BACK_MOVIE = 21;
	static constexpr TINT EXTRAS_BACK_AUDIO = 8;
	static constexpr const TWCHAR* TRACK_SELECTION_SCENE = u"MusicSelectMenu";
	static constexpr const TWCHAR* MAIN_MENU_SCENE = u"MainMenu";

	// Load-order ids of the entries and their markers, and their "new" bits, entry by entry.
	static const TINT s_aiEntryIDs[NUM_ENTRIES];
	static const TINT s_aiMarkerIDs[NUM_ENTRIES];
	static const TUINT32 s_auiNewFlags[NUM_ENTRIES];

	APlomExtrasMenu();

	// ---- TXUIElement ----
	void OnCreated() override;
	// An entry clears its "new" bit.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	void TransBackTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;

	// Set by the music mixer's popup when it quits to this page.
	void SetFromMusicMixer(TBOOL a_bFromMixer) { m_bFromMusicMixer = a_bFromMixer; }
	TBOOL IsFromMusicMixer() const { return m_bFromMusicMixer; }
	Varen::TXUIControl* GetEntry(TINT a_iIndex) const;
	Varen::TXUIControl* GetMarker(TINT a_iIndex) const;

private:
	void ShowMarkers();
	void RevealMarkers();
	// Deletes the track selection and makes the main menu the scene back leads to.
	void DropTrackSelection();

	Varen::TXUIControl* m_apEntries[NUM_ENTRIES];
	Varen::TXUIControl* m_apEntryMarkers[NUM_ENTRIES];
	TBOOL m_bFromMusicMixer;
};
