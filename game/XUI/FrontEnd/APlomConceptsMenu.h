#pragma once
// The extras' concept art: each button opens what its ID names, a movie for an ID holding
// "bik_" (the name follows the first four characters), else a full-screen picture of that
// name. While it shows, the interface is hidden; back (or the movie's end) brings the menu back
// with the focus where it was.

#include "engine/Core/TTypes.h"
#include "game/GUI/A2GUIBackground.h"
#include "game/XUI/APlomMenu.h"

class APlomConceptsMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomConceptsMenu, APlomMenu)

public:
	static constexpr const TCHAR* MOVIE_MARK = "bik_";
	static constexpr TINT MOVIE_PREFIX_LENGTH = 4;
	// Characters of a button ID, terminator included.
	static constexpr TINT ID_SIZE = 128;

	// The picture hangs, hidden, under the 2D GUI's root, outside the XUI canvas.
	APlomConceptsMenu();
	~APlomConceptsMenu() override;

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	// Only a plain button opens its material; the press counts as handled.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	TBOOL IsMovieShowing() const { return m_bMovieShowing; }
	TBOOL IsPictureShowing() const { return m_oPicture.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE); }
	const A2GUIBackground& GetPicture() const { return m_oPicture; }
	Varen::TXUIElement* GetSavedFocus() const { return m_pSavedFocus; }

private:
	// Saves the default controller's focus and clears it.
	void SaveFocus();
	// Gives it back and forgets it.
	void RestoreFocus();

	A2GUIBackground m_oPicture;
	Varen::TXUIElement* m_pSavedFocus;
	TBOOL m_bMovieShowing;
};
