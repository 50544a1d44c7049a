#pragma once
// The last step of the local multiplayer set-up ("multiplayerlevelselection.xur", scene 0): a
// carousel of nine arenas, each entry an arena with a game type, its name and the game type's
// description beneath, and a marker for new entries. The selection on an unlocked entry whose
// arena is in the level table sets the game type and starts the arena: in the front end through
// the menu state's fade, inside a running game through the in-game state.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
class TXUIScene;
} // namespace Varen
class APlomCarouselList;

class APlomMPLevelSelection : public APlomMenu
{
	TDECLARE_CLASS(APlomMPLevelSelection, APlomMenu)

public:
	static constexpr TINT NUM_LEVELS = 9;

	// Load-order ids.
	enum : TINT
	{
		ID_DescriptionText = 2,
		ID_TitleText = 3,
		ID_ForwardArrow = 5,
		ID_BackArrow = 6,
		ID_Carousel = 7,
		ID_Selection = 8,
		ID_NewMarker = 10,
	};

	enum : TINT
	{
		MOVIE_TRANS = 55,
		MOVIE_LOOP = 58,
	};

	static constexpr TFLOAT SELECTION_OFFSET_X = 51.0f;
	static constexpr TFLOAT SELECTION_OFFSET_Y = 12.0f;
	static constexpr TINT EXIT_LOAD_LEVEL = 2;
	static constexpr const TCHAR* RESOURCE = "multiplayerlevelselection.xur";

	struct Arena
	{
		const TCHAR* m_szFileName;
		TINT m_iNameString;
		TINT m_iDescriptionString;
		TINT m_iGameType;
	};
	static const Arena s_aArenas[NUM_LEVELS];

	APlomMPLevelSelection();

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackFrom() override;
	void OnTransBackFromComplete() override;

	// Entry a_iLevel can be started: the profile has it unlocked and its arena is in the level
	// table (a selection on any other pulses the carousel's lock).
	static TBOOL IsOffered(TINT a_iLevel);
	// Starts arena entry a_iLevel; false (logged) for an entry outside the table or without the
	// state that takes the level.
	TBOOL StartLevel(TINT a_iLevel);
	// The texts and the new marker of entry a_iLevel.
	void UpdateTexts(TINT a_iLevel);
	// The device the GUI cursor follows is a keyboard or a pad.
	static TBOOL IsCursorDeviceKeyOrPad();
	// The ID of the scene at the top of the active scene's parents ("FrontEnd", "InGame"); null
	// without an active scene.
	static const TWCHAR* TopLevelSceneID();

	// Creates scene 0 of the resource, moves it under a_pFrom's parent scene as its last child
	// (hidden first when a_bHide) and pushes it from a_pFrom; null (logged) when it is not loaded.
	static Varen::TXUIScene* Open(Varen::TXUIScene* a_pFrom, TBOOL a_bHide);

	APlomCarouselList* GetCarousel() const { return m_pCarousel; }
	Varen::TXUIControl* GetSelection() const { return m_pSelection; }
	Varen::TXUIControl* GetNewMarker() const { return m_pNewMarker; }
	Varen::TXUIControl* GetTitleText() const { return m_pTitleText; }
	Varen::TXUIControl* GetDescriptionText() const { return m_pDescriptionText; }
	Varen::TXUIControl* GetBackArrow() const { return m_pBackArrow; }
	Varen::TXUIControl* GetForwardArrow() const { return m_pForwardArrow; }

private:
	Varen::TXUIControl* FindControl(TINT a_iID);
	TINT CurrentEntry();
	void FocusOnly(Varen::TXUIControl* a_pControl, TINT a_iController);
	void Scroll(TBOOL a_bForward, TINT a_iController);

	Varen::TXUIControl* m_pTitleText;
	Varen::TXUIControl* m_pDescriptionText;
	Varen::TXUIControl* m_pBackArrow;
	Varen::TXUIControl* m_pForwardArrow;
	APlomCarouselList* m_pCarousel;
	Varen::TXUIControl* m_pSelection;
	Varen::TXUIControl* m_pNewMarker;
};
