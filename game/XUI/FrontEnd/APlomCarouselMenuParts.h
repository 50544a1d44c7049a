#pragma once
// What the carousel menus of the extras (galleries, cut-scenes, movies) share: the carousel at
// load-order id 4, its selection field (5, pressed to choose), the arrows (6 forward, 7 back)
// and the caption (8). The menu drives the parts through this helper; it owns none of them.
// Also the skip test of the full-screen movies these menus play.

#include "engine/Core/TTypes.h"

namespace Varen {
class TXUIControl;
class TXUIElement;
class TXUIScene;
} // namespace Varen
class APlomCarouselList;

class APlomCarouselMenuParts
{
public:
	enum : TINT
	{
		ID_Carousel = 4,
		ID_Field = 5,
		ID_NextArrow = 6,
		ID_PrevArrow = 7,
		ID_TitleText = 8,
	};
	// The field sits this far from the carousel's position, in pixels.
	static constexpr TFLOAT FIELD_OFFSET_X = 51.0f;
	static constexpr TFLOAT FIELD_OFFSET_Y = 12.0f;

	APlomCarouselMenuParts();

	// Finds the parts below a_pMenu, gives the carousel its field, places the field and shows
	// the caption. A part that is missing, or of the wrong class, stays null (logged).
	void Find(Varen::TXUIScene* a_pMenu);
	// The caption follows the carousel's current item.
	void UpdateTitle();

	// A press from a keyboard's or pad's cursor, not on the menu's back control: the arrows
	// drop the focus and the field takes it, also as the parent scene's focus element.
	void FocusFieldForDevicePress(Varen::TXUIScene* a_pMenu, Varen::TXUIControl* a_pPressed, TINT a_iController);
	// An arrow press scrolls that way and shows the other arrow; false for any other control.
	TBOOL ScrollForArrow(Varen::TXUIControl* a_pPressed);
	// Left and right scroll, move the focus to that arrow and are taken (true); up moves the
	// focus to the field and is passed on (false), like anything else. Left is silent on the
	// first item, right on the last.
	TBOOL HandleDirection(Varen::TXUIScene* a_pMenu, TINT a_iButton, TINT a_iController);

	TBOOL IsScrolling() const;
	// The carousel's current item; -1 without a carousel.
	TINT GetCurrentItem() const;

	// Keyboard 0's escape, or on a connected pad context 2, start, or context 1 while the active
	// input style is keyboard and mouse.
	static TBOOL IsMovieSkipHeld();

	APlomCarouselList* m_pCarousel;
	Varen::TXUIControl* m_pField;
	Varen::TXUIControl* m_pNextArrow;
	Varen::TXUIControl* m_pPrevArrow;
	Varen::TXUIControl* m_pTitleText;

private:
	// The field as the parent scene's focus element; the arrows drop the focus.
	void FocusField(Varen::TXUIScene* a_pMenu, TINT a_iController);
	void MoveFocusTo(Varen::TXUIScene* a_pMenu, Varen::TXUIControl* a_pTaker, TINT a_iController);
	static void TakeFocus(Varen::TXUIControl* a_pControl);
	static void DropFocus(Varen::TXUIControl* a_pControl);
	static void SetRootFocus(Varen::TXUIScene* a_pMenu, Varen::TXUIControl* a_pControl, TINT a_iController);
};
