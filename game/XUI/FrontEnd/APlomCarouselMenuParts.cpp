/*
 * Turns arrow presses and direction buttons into carousel scrolls, and keeps the caption and the
 * focus in step with them. Find has to run first, because it fills the part pointers that the
 * scrolling, caption and focus methods work from. Those methods accept null parts, so a menu
 * lacking a control loses that control's effect and keeps the rest. The movie skip test stands
 * apart: it is static and polls the input devices directly.
 */
#include "game/XUI/FrontEnd/APlomCarouselMenuParts.h"

#include <initializer_list>

#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"

using namespace Varen;

namespace {

// The class is checked before the cast, and a wrong class ends like a missing element, so callers
// need only a null test.
TXUIControl* CarouselMenuControl(TXUIScene* a_pMenu, TINT a_iID)
{
	TXUIElement* pElement = a_pMenu->FindChildElementByID(a_iID);
	if (pElement != TNULL && pElement->IsA(&TGetClass(TXUIControl))) return static_cast<TXUIControl*>(pElement);
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Carousel menu: no control with id %d", a_iID);
	return TNULL;
}

// Any missing link from GUI manager to cursor to device gives false, and the focus then stays
// where it is.
TBOOL CarouselMenuDeviceIsKeysOrPad()
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL;
	TInputDevice* pDevice = pCursor != TNULL ? pCursor->GetDevice() : TNULL;
	return pDevice != TNULL &&
	       (pDevice->IsA(&TGetClass(TInputDeviceKeyboard)) || pDevice->IsA(&TGetClass(TInputDeviceController)));
}

} // namespace

APlomCarouselMenuParts::APlomCarouselMenuParts()
    : m_pCarousel(TNULL), m_pField(TNULL), m_pNextArrow(TNULL), m_pPrevArrow(TNULL), m_pTitleText(TNULL)
{
}

void APlomCarouselMenuParts::Find(TXUIScene* a_pMenu)
{
	TXUIControl* pCarousel = CarouselMenuControl(a_pMenu, ID_Carousel);
	// The lookup only vouches for a TXUIControl, so the carousel class needs its own check before
	// the cast below.
	if (pCarousel != TNULL && !pCarousel->IsA(&TGetClass(APlomCarouselList))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Carousel menu: control %d is no carousel", TINT(ID_Carousel));
		pCarousel = TNULL;
	}
	m_pCarousel = static_cast<APlomCarouselList*>(pCarousel);
	m_pField = CarouselMenuControl(a_pMenu, ID_Field);
	m_pNextArrow = CarouselMenuControl(a_pMenu, ID_NextArrow);
	m_pPrevArrow = CarouselMenuControl(a_pMenu, ID_PrevArrow);
	m_pTitleText = CarouselMenuControl(a_pMenu, ID_TitleText);
	if (m_pCarousel != TNULL) {
		// The field may be null here. With a carousel at (100, 200) the field goes to (151, 212).
		m_pCarousel->SetSelectionElement(m_pField);
		if (m_pField != TNULL)
			m_pField->SetPosition(m_pCarousel->GetX() + FIELD_OFFSET_X, m_pCarousel->GetY() + FIELD_OFFSET_Y);
	}
	UpdateTitle();
}

void APlomCarouselMenuParts::UpdateTitle()
{
	if (m_pTitleText == TNULL || m_pCarousel == TNULL) return;
	const TWCHAR* wszText = m_pCarousel->GetCurrentText();
	// A null caption becomes empty text, so the previous item's caption does not linger.
	m_pTitleText->SetText(wszText != TNULL ? wszText : u"", -1);
}

TBOOL APlomCarouselMenuParts::IsScrolling() const
{
	return m_pCarousel != TNULL && m_pCarousel->IsMoving();
}

TINT APlomCarouselMenuParts::GetCurrentItem() const
{
	return m_pCarousel != TNULL ? m_pCarousel->GetFocussedItem() : -1;
}

void APlomCarouselMenuParts::FocusFieldForDevicePress(TXUIScene* a_pMenu, TXUIControl* a_pPressed, TINT a_iController)
{
	if (a_pPressed == TNULL || a_pPressed == a_pMenu->GetBackButton()) return;
	if (CarouselMenuDeviceIsKeysOrPad()) FocusField(a_pMenu, a_iController);
}

TBOOL APlomCarouselMenuParts::ScrollForArrow(TXUIControl* a_pPressed)
{
	// The null test must come first: a missing arrow is null as well and would match a null press.
	if (a_pPressed == TNULL || m_pCarousel == TNULL) return TFALSE;
	if (a_pPressed == m_pNextArrow) {
		m_pCarousel->ScrollForward();
		if (m_pPrevArrow != TNULL) m_pPrevArrow->SetVisible(TTRUE);
	} else if (a_pPressed == m_pPrevArrow) {
		m_pCarousel->ScrollBack();
		if (m_pNextArrow != TNULL) m_pNextArrow->SetVisible(TTRUE);
	} else {
		return TFALSE;
	}
	UpdateTitle();
	return TTRUE;
}

TBOOL APlomCarouselMenuParts::HandleDirection(TXUIScene* a_pMenu, TINT a_iButton, TINT a_iController)
{
	if (m_pCarousel == TNULL) return TFALSE;
	switch (a_iButton) {
	case TXUIScene::BUTTON_LEFT:
		// Asked before the scroll, while the item being left is still the current one. Only the
		// sound depends on it; the scroll is requested on the first item too.
		if (!m_pCarousel->IsAtFirstItem()) APlomMenu::PlayFocusSound(m_pPrevArrow);
		m_pCarousel->ScrollBack();
		if (m_pNextArrow != TNULL) m_pNextArrow->SetVisible(TTRUE);
		UpdateTitle();
		MoveFocusTo(a_pMenu, m_pPrevArrow, a_iController);
		return TTRUE;
	case TXUIScene::BUTTON_RIGHT:
		if (!m_pCarousel->IsAtLastItem()) APlomMenu::PlayFocusSound(m_pNextArrow);
		m_pCarousel->ScrollForward();
		if (m_pPrevArrow != TNULL) m_pPrevArrow->SetVisible(TTRUE);
		UpdateTitle();
		MoveFocusTo(a_pMenu, m_pNextArrow, a_iController);
		return TTRUE;
	case TXUIScene::BUTTON_UP: FocusField(a_pMenu, a_iController); return TFALSE;
	default: return TFALSE;
	}
}

void APlomCarouselMenuParts::FocusField(TXUIScene* a_pMenu, TINT a_iController)
{
	DropFocus(m_pPrevArrow);
	DropFocus(m_pNextArrow);
	TakeFocus(m_pField);
	SetRootFocus(a_pMenu, m_pField, a_iController);
}

void APlomCarouselMenuParts::MoveFocusTo(TXUIScene* a_pMenu, TXUIControl* a_pTaker, TINT a_iController)
{
	// The taker is left out of the drop, so an arrow pressed repeatedly does not lose and regain
	// its focus each time.
	for (TXUIControl* pControl : {m_pPrevArrow, m_pNextArrow, m_pField})
		if (pControl != a_pTaker) DropFocus(pControl);
	TakeFocus(a_pTaker);
	SetRootFocus(a_pMenu, a_pTaker, a_iController);
}

void APlomCarouselMenuParts::TakeFocus(TXUIControl* a_pControl)
{
	if (a_pControl != TNULL) a_pControl->SetFocus(TTRUE, TFALSE, TFALSE);
}

void APlomCarouselMenuParts::DropFocus(TXUIControl* a_pControl)
{
	// A control already in state 0 is not told again to drop its focus.
	if (a_pControl != TNULL && a_pControl->GetState() != 0) a_pControl->SetFocus(TFALSE, TFALSE, TFALSE);
}

void APlomCarouselMenuParts::SetRootFocus(TXUIScene* a_pMenu, TXUIControl* a_pControl, TINT a_iController)
{
	// The controller number selects the focus entry, so one outside 0 to MAXCONTROLLERS - 1
	// records nothing; the control's own focus has been changed by then.
	if (a_pControl == TNULL || a_iController < 0 || a_iController >= TXUIScene::MAXCONTROLLERS) return;
	a_pMenu->SetFocusElement(a_pControl, a_iController);
	if (TXUIScene* pParent = a_pMenu->GetParentScene()) pParent->SetFocusElement(a_pControl, a_iController);
}

TBOOL APlomCarouselMenuParts::IsMovieSkipHeld()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return TFALSE;
	TInputDeviceKeyboard* pKeyboard = pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0);
	if (pKeyboard != TNULL && pKeyboard->IsDown(TInputDeviceKeyboard::KEY_ESCAPE)) return TTRUE;
	const TBOOL bKeyboardStyle = TInputDevice::GetActiveDeviceType() != 0;
	for (TINT i = 0;; ++i) {
		TInputDeviceController* pPad = pInput->GetDeviceByIndex<TInputDeviceController>(i);
		// The first index without a device ends the loop, which has no other bound. An unconnected
		// pad is only skipped, so pad 1 still counts when pad 0 is unplugged.
		if (pPad == TNULL) return TFALSE;
		if (!pPad->IsConnected()) continue;
		if (pPad->IsDown(TInputDeviceController::BUTTON_CONTEXT_2) || pPad->IsDown(TInputDeviceController::BUTTON_START))
			return TTRUE;
		if (bKeyboardStyle && pPad->IsDown(TInputDeviceController::BUTTON_CONTEXT_1)) return TTRUE;
	}
}
