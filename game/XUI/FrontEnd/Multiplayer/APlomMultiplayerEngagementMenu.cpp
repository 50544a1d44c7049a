/*
 * Lets up to four input devices join a local match and pick a colour each, then hands the player
 * count and colours to the player manager. A slot goes from engagement to colour to ready; its
 * device, chosen button and focus button lie in parallel arrays indexed by slot, which is also the
 * player number. Key presses arrive in HandleButtonDown, while Tick polls the pads, which is how
 * they join or drop out. Slots stay packed from 0, since a removal moves the later ones down. The
 * OK button appears once two or more players have joined and all are ready, and pressing it opens
 * the level selection. Device assignment is locked while players join and unlocked on OK or
 * destruction.
 */
#include "game/XUI/FrontEnd/Multiplayer/APlomMultiplayerEngagementMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"

using namespace Varen;

TDEFINE_CLASS(APlomMultiplayerEngagementMenu, APlomMenu);

// The ID tables are indexed by slot, and the slots' blocks run downwards: slot 0 has joined panel
// 61 and label 63, slot 1 has 41 and 43, slot 3 has 1 and 3.
const TINT APlomMultiplayerEngagementMenu::s_aiJoinPanelIDs[NUM_SLOTS] = {90, 87, 84, 81};
const TINT APlomMultiplayerEngagementMenu::s_aiJoinedPanelIDs[NUM_SLOTS] = {61, 41, 21, 1};
const TINT APlomMultiplayerEngagementMenu::s_aiJoinTextIDs[NUM_SLOTS] = {92, 89, 86, 83};
const TINT APlomMultiplayerEngagementMenu::s_aiLabelIDs[NUM_SLOTS] = {63, 43, 23, 3};
const TINT APlomMultiplayerEngagementMenu::s_aiWarningIDs[NUM_SLOTS] = {80, 60, 40, 20};
const TINT APlomMultiplayerEngagementMenu::s_aiHiddenControlIDs[NUM_SLOTS] = {79, 59, 39, 19};
// Column j means the same colour in this table, the chosen marks, the paint colours and the fills,
// so the four must be reordered together. For j = 0, slot 0 has button 74 and mark 68, paint value
// 3 and the first fill.
const TINT APlomMultiplayerEngagementMenu::s_aaiColourButtonIDs[NUM_SLOTS][NUM_COLOURS] = {
    {74, 76, 75, 73, 77, 72, 71},
    {54, 56, 55, 53, 57, 52, 51},
    {34, 36, 35, 33, 37, 32, 31},
    {14, 16, 15, 13, 17, 12, 11},
};
const TINT APlomMultiplayerEngagementMenu::s_aaiChosenMarkIDs[NUM_SLOTS][NUM_COLOURS] = {
    {68, 66, 67, 69, 65, 70, 64},
    {48, 46, 47, 49, 45, 50, 44},
    {28, 26, 27, 29, 25, 30, 24},
    {8, 6, 7, 9, 5, 10, 4},
};
// Turns a button index into the value given to SetPlayerColour: button 1 gives 5. The button index
// itself is never passed on.
const TINT APlomMultiplayerEngagementMenu::s_aiPaintColours[NUM_COLOURS] = {3, 5, 1, 2, 7, 6, 4};
const TUINT32 APlomMultiplayerEngagementMenu::s_auiColourFills[NUM_COLOURS] = {
    0xFF668527, 0xFFF38701, 0xFFF1D507, 0xFF0E697B, 0xFF706741, 0xFFA582BC, 0xFFAE280D,
};

namespace {

const TWCHAR* EngagementString(TINT a_iId)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iId) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

// A missing TXUI counts as busy, so Tick skips the menu's own work then as well as during a
// transition or a pending press.
TBOOL EngagementUIBusy()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	       pXUI->IsPressPending();
}

void EngagementSetFocus(TXUIControl* a_pControl, TBOOL a_bFocus)
{
	if (a_pControl != TNULL) a_pControl->SetFocus(a_bFocus, TFALSE, TFALSE);
}

// a_pElement is a_pMenu or lies below it.
TBOOL EngagementHolds(const TXUIElement* a_pMenu, const TXUIElement* a_pElement)
{
	// Walks up the parents from the element; a null element gives false at once.
	for (const T2GUIElement* pNode = a_pElement; pNode != TNULL; pNode = pNode->GetParent())
		if (pNode == a_pMenu) return TTRUE;
	return TFALSE;
}

} // namespace

APlomMultiplayerEngagementMenu::APlomMultiplayerEngagementMenu()
    : APlomMenu(MOVIE_LOOP), m_pOkButton(TNULL), m_iEntryDevice(-1), m_fPulse(PULSE_MAX), m_bPulseRising(TFALSE),
      m_fOkHomeY(OK_UNSET_Y), m_fOkBounceDelay(0.0f), m_fOkVelocity(0.0f), m_bOkBouncing(TFALSE)
{
	m_wszOkText[0] = 0;
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		m_aiState[p] = STATE_ENGAGEMENT;
		m_aiDevice[p] = -1;
		m_aiChosenButton[p] = -1;
		m_aiFocusButton[p] = -1;
		m_awszLabels[p][0] = 0;
		m_apWarnings[p] = TNULL;
		m_afWarningHold[p] = 0.0f;
		for (TINT j = 0; j < NUM_COLOURS; ++j) {
			m_aapColourButtons[p][j] = TNULL;
			m_aapChosenMarks[p][j] = TNULL;
		}
	}
	// The entry device is read here because OnCreated resets the player devices. HandleButtonDown
	// later lets this device leave the menu while no slot is held.
	TInputDevice::SavePlayerDevices();
	m_iEntryDevice = TInputDevice::GetPlayerDeviceIndex(0);
}

APlomMultiplayerEngagementMenu::~APlomMultiplayerEngagementMenu()
{
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (pGUI != TNULL) pGUI->SetPointerInputEnabled(TTRUE);
	// OnTransToComplete sets this flag on the menu and on its parent. The parent outlives the
	// menu, so its flag has to be taken back here too.
	SetSceneFlags(TUINT8(GetSceneFlags() & ~SCENEFLAG_ANYCONTROLLER));
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL) pParent->SetSceneFlags(TUINT8(pParent->GetSceneFlags() & ~SCENEFLAG_ANYCONTROLLER));
	ClearSceneFocus();
	// Leaving with Back does not pass through the OK branch of OnPress, so the lock and the
	// cursors are restored here. After an OK this simply repeats the same settings.
	SetMultiplayerFlag(TFALSE);
	TUtil::Log("NFO: Multiplayer flag disabled\n");
	if (pGUI != TNULL) pGUI->EnableCursors(TTRUE, TTRUE);
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->SetDefaultController(0);
}

// ---- Helpers ----

void APlomMultiplayerEngagementMenu::SetMultiplayerFlag(TBOOL a_bOn)
{
	// Both switches change together: ResetAllSlots turns them on, the OK press and the destructor
	// turn them off.
	TInputDevice::SetAssignmentLocked(a_bOn);
	TXUIPointerInputListener::SetMultiplayerEngagementActive(a_bOn);
}

// The % operator keeps the sign of the left side, so a step left from 0 needs the extra modulus:
// for -1 and 4, -1 % 4 is -1, plus 4 is 3, and 3 % 4 is 3. The modulus must not be zero.
TINT APlomMultiplayerEngagementMenu::WrapIndex(TINT a_iValue, TINT a_iModulus)
{
	return ((a_iValue % a_iModulus) + a_iModulus) % a_iModulus;
}

// Walks around the button's own row, wrapping at both ends and passing over hidden buttons. The
// index is made relative to the row's first button before wrapping, so a step never crosses into
// the other row.
TINT APlomMultiplayerEngagementMenu::StepInRow(TINT a_iButton, TBOOL a_bRight, const TBOOL* a_pbVisible)
{
	const TBOOL bTop = a_iButton < TOP_ROW;
	const TINT iFirst = bTop ? 0 : TOP_ROW;
	const TINT iLength = bTop ? TOP_ROW : BOTTOM_ROW;
	TINT iButton = a_iButton;
	// A row whose other buttons are all hidden has no target: the focus stays.
	for (TINT iStep = 1; iStep < iLength; ++iStep) {
		iButton = iFirst + WrapIndex(iButton - iFirst + (a_bRight ? 1 : -1), iLength);
		if (a_pbVisible[iButton]) return iButton;
	}
	return a_iButton;
}

// With two rows, up and down are the same move, so one method serves both. The last top button has
// no partner at the same offset and goes to the last bottom button instead; adding TOP_ROW would
// give an index past the table. Moving back from there lands one offset lower, not on the button
// the focus came from. Visibility is not considered here.
TINT APlomMultiplayerEngagementMenu::SwitchRow(TINT a_iButton)
{
	if (a_iButton >= TOP_ROW) return a_iButton - TOP_ROW;
	return a_iButton == TOP_ROW - 1 ? NUM_COLOURS - 1 : a_iButton + TOP_ROW;
}

TXUIElement* APlomMultiplayerEngagementMenu::Element(TINT a_iID)
{
	return FindChildElementByID(a_iID);
}

// Returns null and logs an error both for a missing ID and for an element that is not a control,
// so the cast is only reached for controls. Callers keep the null and test it on use.
TXUIControl* APlomMultiplayerEngagementMenu::Control(TINT a_iID)
{
	TXUIElement* pElement = FindChildElementByID(a_iID);
	if (pElement == TNULL || !pElement->IsControl()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Multiplayer engagement: no control with id %d", a_iID);
		return TNULL;
	}
	return static_cast<TXUIControl*>(pElement);
}

TXUIScene* APlomMultiplayerEngagementMenu::ParentScene()
{
	return GetParentScene();
}

TInputDevice* APlomMultiplayerEngagementMenu::DeviceByIndex(TINT a_iRegistryIndex)
{
	return TInputDevice::GetRegisteredDevice(a_iRegistryIndex);
}

TInputDevice* APlomMultiplayerEngagementMenu::Keyboard()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	return pInput != TNULL ? pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0) : TNULL;
}

// A negative index is refused first; otherwise -1 would match the first free slot, as free slots
// hold -1.
TINT APlomMultiplayerEngagementMenu::FindSlot(TINT a_iRegistryIndex) const
{
	if (a_iRegistryIndex < 0) return -1;
	for (TINT p = 0; p < NUM_SLOTS; ++p)
		if (m_aiDevice[p] == a_iRegistryIndex) return p;
	return -1;
}

void APlomMultiplayerEngagementMenu::SetElementVisible(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

TBOOL APlomMultiplayerEngagementMenu::IsElementVisible(const TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsVisible();
}

void APlomMultiplayerEngagementMenu::Tint(TXUIElement* a_pElement, TUINT32 a_uiFill)
{
	if (a_pElement == TNULL) return;
	// The figure named "button" may be a child of the element itself or part of the control's
	// visual, so both are searched in that order. An element without such a figure keeps its
	// colour.
	TXUIElement* pButton = a_pElement->FindChildElement(u"button");
	if (pButton == TNULL && a_pElement->IsControl()) {
		TXUIElement* pVisual = static_cast<TXUIControl*>(a_pElement)->GetVisual();
		if (pVisual != TNULL) pButton = pVisual->FindChildElement(u"button");
	}
	if (pButton != TNULL && pButton->IsA(&TGetClass(TXUIFigure))) static_cast<TXUIFigure*>(pButton)->SetFillColour(a_uiFill);
}

// Runs whenever slot 0 receives a device, by joining or by moving up. The text is kept in a member
// buffer, and the button is updated only once it is known.
void APlomMultiplayerEngagementMenu::WriteOkText()
{
	T2String16::Format(m_wszOkText, TEXT_SIZE, u"%lc %ls", TINT(OK_GLYPH), EngagementString(STRING_OK));
	if (m_pOkButton != TNULL) m_pOkButton->SetText(m_wszOkText, -1);
}

// Only the device in slot 0 is passed here, so the first player's device decides the active type.
// a_bAssert is set for a fresh join, where another kind of device is unexpected; the other callers
// let it pass silently.
void APlomMultiplayerEngagementMenu::SetActiveDeviceType(TInputDevice* a_pDevice, TBOOL a_bAssert)
{
	if (a_pDevice == TNULL) return;
	if (a_pDevice->IsA(&TGetClass(TInputDeviceKeyboard))) TInputDevice::SetActiveDeviceType(TInputDevice::Gamepad_KeyboardMouse);
	else if (a_pDevice->IsA(&TGetClass(TInputDeviceController))) TInputDevice::SetActiveDeviceType(a_pDevice->GetGamepadType());
	else if (a_bAssert) TASSERT_SITE(TFALSE, "a keyboard or a game pad", "TASSERT");
}

// The buffer must hold TEXT_SIZE characters. Slots are shown counted from 1: a pad with registry
// index 2 in slot 1 reads as player "P2" with pad number 2. A null device, or one that is neither
// keyboard nor pad, gets the player part alone.
void APlomMultiplayerEngagementMenu::FormatControllerLabel(TWCHAR* a_wszText, TINT a_iSlot, TInputDevice* a_pDevice)
{
	const TINT iPlayer = a_iSlot + 1;
	const TWCHAR* wszPlayer = EngagementString(STRING_PLAYER);
	if (a_pDevice != TNULL && a_pDevice->IsA(&TGetClass(TInputDeviceKeyboard)))
		T2String16::Format(a_wszText, TEXT_SIZE, u"%ls P%d - %ls", wszPlayer, iPlayer, EngagementString(STRING_KEYBOARD));
	else if (a_pDevice == TNULL || !a_pDevice->IsA(&TGetClass(TInputDeviceController)))
		T2String16::Format(a_wszText, TEXT_SIZE, u"%ls P%d", wszPlayer, iPlayer);
	else if (a_pDevice->GetGamepadType() != TInputDevice::Gamepad_Wii)
		T2String16::Format(a_wszText, TEXT_SIZE, u"%ls P%d - %ls %d", wszPlayer, iPlayer, EngagementString(STRING_PAD),
		                   a_pDevice->GetRegistryIndex());
	else {
		// A remote's number is its LED, counted from 1.
		const TINT iRemote = a_pDevice->IsA(&TGetClass(TInputWiinDeviceController))
		                         ? static_cast<TInputWiinDeviceController*>(a_pDevice)->GetLEDIndex() + 1
		                         : 0;
		T2String16::Format(a_wszText, TEXT_SIZE, u"%ls P%d - Wiimote %d", wszPlayer, iPlayer, iRemote);
	}
}

void APlomMultiplayerEngagementMenu::SetLabel(TINT a_iSlot, TInputDevice* a_pDevice)
{
	TXUIControl* pLabel = static_cast<TXUIControl*>(Element(s_aiLabelIDs[a_iSlot]));
	if (pLabel == TNULL || !pLabel->IsControl()) return;
	// Replaces the colour prompt that ResetSlot wrote. The slot is not range-checked here, so
	// callers pass a valid one.
	FormatControllerLabel(m_awszLabels[a_iSlot], a_iSlot, a_pDevice);
	pLabel->SetText(m_awszLabels[a_iSlot], -1);
}

void APlomMultiplayerEngagementMenu::ClearSceneFocus()
{
	TXUIScene* pParent = GetParentScene();
	for (TINT c = 0; c < MAXCONTROLLERS; ++c) {
		SetFocusElement(TNULL, c);
		// The parent's entry may name the menu that is in front by now: only this menu's own go.
		if (pParent != TNULL && EngagementHolds(this, pParent->GetFocusElement(c))) pParent->SetFocusElement(TNULL, c);
	}
}

// ---- Slots ----

void APlomMultiplayerEngagementMenu::ResetSlot(TINT a_iSlot)
{
	// Returns a slot to the state before anyone joined: join panel shown, every colour button
	// back, marks and warning hidden, device released. It tolerates controls that are still null,
	// because ResetAllSlots calls it before OnCreated has looked them up. It does not close the
	// gap it leaves; RemoveDevice does that.
	if (a_iSlot < 0 || a_iSlot >= NUM_SLOTS) return;
	TUtil::Log("NFO: Reset slot %d\n", a_iSlot);
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		EngagementSetFocus(m_aapColourButtons[a_iSlot][j], TFALSE);
		SetElementVisible(m_aapColourButtons[a_iSlot][j], TTRUE);
		EngagementSetFocus(m_aapChosenMarks[a_iSlot][j], TFALSE);
		SetElementVisible(m_aapChosenMarks[a_iSlot][j], TFALSE);
	}
	m_afWarningHold[a_iSlot] = 0.0f;
	if (m_apWarnings[a_iSlot] != TNULL) m_apWarnings[a_iSlot]->SetOpacity(0.0f);
	SetElementVisible(Element(s_aiJoinedPanelIDs[a_iSlot]), TFALSE);
	SetElementVisible(Element(s_aiJoinPanelIDs[a_iSlot]), TTRUE);
	TXUIElement* pLabel = Element(s_aiLabelIDs[a_iSlot]);
	if (pLabel != TNULL && pLabel->IsControl()) {
		T2String16::Format(m_awszLabels[a_iSlot], TEXT_SIZE, u"CHOOSE COLOR P%d", a_iSlot + 1);
		static_cast<TXUIControl*>(pLabel)->SetText(m_awszLabels[a_iSlot], -1);
	}
	TInputDevice::SetDeviceForPlayer(a_iSlot, TNULL);
	m_aiDevice[a_iSlot] = -1;
	m_aiChosenButton[a_iSlot] = -1;
	m_aiState[a_iSlot] = STATE_ENGAGEMENT;
	// Each slot starts on a different button: slot 2 starts on button 2.
	m_aiFocusButton[a_iSlot] = a_iSlot;
	// Comes after the chosen button is cleared, so that the colour this slot held becomes free for
	// the others.
	RefreshColourAvailability();
}

void APlomMultiplayerEngagementMenu::ResetAllSlots()
{
	TUtil::Log("NFO: Multiplayer flag enabled\n");
	SetMultiplayerFlag(TTRUE);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TFALSE, TFALSE);
	TInputDevice::ResetPlayerDevices();
	// All slots are cleared before the first ResetSlot, since each ResetSlot dims buttons
	// according to the choices of all slots and would otherwise still see old ones.
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		m_aiDevice[p] = -1;
		m_aiChosenButton[p] = -1;
		m_aiState[p] = STATE_ENGAGEMENT;
	}
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		ResetSlot(p);
		TXUIElement* pText = Element(s_aiJoinTextIDs[p]);
		if (pText != TNULL && pText->IsControl()) static_cast<TXUIControl*>(pText)->SetText(EngagementString(STRING_JOIN), -1);
		SetElementVisible(Element(s_aiJoinedPanelIDs[p]), TFALSE);
		SetElementVisible(Element(s_aiJoinPanelIDs[p]), TTRUE);
		if (m_apWarnings[p] != TNULL) m_apWarnings[p]->SetOpacity(0.0f);
	}
	SendHome();
}

void APlomMultiplayerEngagementMenu::SendHome()
{
	m_fOkBounceDelay = 0.0f;
	m_fOkVelocity = 0.0f;
	m_bOkBouncing = TFALSE;
	// The home height is unknown until TickOkHop has seen the button visible once. Without the
	// test, the button would be moved to the marker value.
	if (m_pOkButton != TNULL && m_fOkHomeY != OK_UNSET_Y) m_pOkButton->SetPosition(m_pOkButton->GetX(), m_fOkHomeY);
}

// Takes the lowest free slot for a device. A device that already has a slot never gets a second
// one; in slot 0 it only renews the active device type. With every slot taken, or with a negative
// registry index, nothing changes. The state stays at engagement: the accept press that follows in
// HandleButtonDown moves it on to colour.
void APlomMultiplayerEngagementMenu::JoinDevice(TInputDevice* a_pDevice)
{
	if (a_pDevice == TNULL) return;
	const TINT iIndex = a_pDevice->GetRegistryIndex();
	const TINT iHeld = FindSlot(iIndex);
	if (iHeld >= 0) {
		if (iHeld == 0) SetActiveDeviceType(a_pDevice, TFALSE);
		return;
	}
	TINT iSlot = -1;
	for (TINT i = 0; i < NUM_SLOTS && iSlot < 0; ++i)
		if (m_aiDevice[i] == -1) iSlot = i;
	if (iSlot < 0 || iIndex < 0) return;

	TUtil::Log("NFO: Slot %d setted to %d\n", iSlot, iIndex);
	TInputDevice::SetDeviceForPlayer(iSlot, a_pDevice);
	SetElementVisible(Element(s_aiJoinedPanelIDs[iSlot]), TTRUE);
	SetElementVisible(Element(s_aiJoinPanelIDs[iSlot]), TFALSE);
	m_aiDevice[iSlot] = iIndex;
	if (TXUIScene* pParent = ParentScene()) pParent->SetFocusElement(m_aapColourButtons[iSlot][0], iSlot);
	SetLabel(iSlot, a_pDevice);
	if (iSlot == 0) {
		WriteOkText();
		SetActiveDeviceType(a_pDevice, TTRUE);
	}
	RefreshColourAvailability();
}

// Frees the device's slot and closes the gap, so that slot numbers stay equal to consecutive
// player numbers. A device without a slot is ignored, which lets PollPads call this every frame
// for a disconnected pad.
void APlomMultiplayerEngagementMenu::RemoveDevice(TInputDevice* a_pDevice)
{
	if (a_pDevice == TNULL) return;
	const TINT iIndex = a_pDevice->GetRegistryIndex();
	const TINT iSlot = FindSlot(iIndex);
	if (iSlot < 0) return;
	TUtil::Log("NFO: Slot %d removed from %d\n", iSlot, iIndex);
	ResetSlot(iSlot);
	// Going upwards, each target has just been emptied. With slots 0, 1 and 2 held and 0 leaving,
	// 1 moves to 0, 2 moves to 1 and slot 2 ends up empty.
	for (TINT j = iSlot + 1; j < NUM_SLOTS; ++j)
		if (m_aiDevice[j] != -1) MoveSlot(j, j - 1);
	RefreshColourAvailability();
}

void APlomMultiplayerEngagementMenu::MoveSlot(TINT a_iFrom, TINT a_iTo)
{
	if (a_iFrom < 0 || a_iFrom >= NUM_SLOTS || a_iTo < 0 || a_iTo >= NUM_SLOTS || a_iFrom == a_iTo) return;
	TUtil::Log("NFO: Move slot %d to slot %d\n", a_iFrom, a_iTo);
	// The device is fetched first because ResetSlot at the end clears it for the old slot. The
	// label is written anew rather than copied, since it contains the player number: "P3" has to
	// become "P2".
	TInputDevice* pDevice = TInputDevice::GetDeviceForPlayer(a_iFrom);
	SetLabel(a_iTo, pDevice);
	TInputDevice::SetDeviceForPlayer(a_iTo, pDevice);

	m_aiDevice[a_iTo] = m_aiDevice[a_iFrom];
	m_aiChosenButton[a_iTo] = m_aiChosenButton[a_iFrom];
	m_aiState[a_iTo] = m_aiState[a_iFrom];
	m_aiFocusButton[a_iTo] = m_aiFocusButton[a_iFrom];
	// A warning is not carried over: its position belongs to the buttons of the old slot.
	m_afWarningHold[a_iTo] = 0.0f;
	if (m_apWarnings[a_iTo] != TNULL) m_apWarnings[a_iTo]->SetOpacity(0.0f);

	SetElementVisible(Element(s_aiJoinedPanelIDs[a_iTo]), IsElementVisible(Element(s_aiJoinedPanelIDs[a_iFrom])));
	SetElementVisible(Element(s_aiJoinPanelIDs[a_iTo]), IsElementVisible(Element(s_aiJoinPanelIDs[a_iFrom])));
	// What is on screen is copied control by control, so a player who was ready keeps the mark in
	// the new slot. This must happen before ResetSlot puts the old slot's controls back to their
	// defaults.
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		TXUIControl* pFromButton = m_aapColourButtons[a_iFrom][j];
		TXUIControl* pFromMark = m_aapChosenMarks[a_iFrom][j];
		SetElementVisible(m_aapColourButtons[a_iTo][j], IsElementVisible(pFromButton));
		SetElementVisible(m_aapChosenMarks[a_iTo][j], IsElementVisible(pFromMark));
		EngagementSetFocus(m_aapColourButtons[a_iTo][j], pFromButton != TNULL && pFromButton->IsFocusedState());
		EngagementSetFocus(m_aapChosenMarks[a_iTo][j], pFromMark != TNULL && pFromMark->IsFocusedState());
	}
	if (TXUIScene* pParent = ParentScene()) pParent->SetFocusElement(TNULL, a_iTo);
	ResetSlot(a_iFrom);
	if (a_iTo == 0) {
		WriteOkText();
		SetActiveDeviceType(pDevice, TFALSE);
	}
}

// Rebuilds the dimming from scratch: all buttons go to full opacity, then each chosen colour is
// dimmed in the other slots. If slot 0 has chosen button 2, button 2 is dimmed in slots 1 to 3 but
// not in slot 0. The opacity is also the record of what is taken, which ChooseColour reads, so
// this has to run after every change to m_aiChosenButton.
void APlomMultiplayerEngagementMenu::RefreshColourAvailability()
{
	for (TINT p = 0; p < NUM_SLOTS; ++p)
		for (TINT j = 0; j < NUM_COLOURS; ++j)
			if (m_aapColourButtons[p][j] != TNULL) m_aapColourButtons[p][j]->SetOpacity(1.0f);
	for (TINT i = 0; i < NUM_SLOTS; ++i) {
		const TINT iChosen = m_aiChosenButton[i];
		if (iChosen < 0 || iChosen >= NUM_COLOURS) continue;
		for (TINT p = 0; p < NUM_SLOTS; ++p)
			if (p != i && m_aapColourButtons[p][iChosen] != TNULL) m_aapColourButtons[p][iChosen]->SetOpacity(TAKEN_OPACITY);
	}
}

void APlomMultiplayerEngagementMenu::FocusColourButton(TINT a_iButton, TINT a_iSlot)
{
	if (a_iSlot < 0 || a_iSlot >= NUM_SLOTS || a_iButton < 0 || a_iButton >= NUM_COLOURS) return;
	TXUIControl* pTarget = m_aapColourButtons[a_iSlot][a_iButton];
	// A warning stays up its full time unless the focus really moves away.
	const TBOOL bMoves = pTarget == TNULL || !pTarget->IsFocusedState();
	// The others lose the focus before the target gains it, so a slot does not show two focused
	// buttons.
	for (TINT j = 0; j < NUM_COLOURS; ++j)
		if (j != a_iButton) EngagementSetFocus(m_aapColourButtons[a_iSlot][j], TFALSE);
	EngagementSetFocus(pTarget, TTRUE);
	// Dropping the hold time lets TickSlots begin fading the warning.
	if (bMoves) m_afWarningHold[a_iSlot] = 0.0f;
}

// Changes only the remembered index; HandleButtonDown puts the focus on the button afterwards. An
// index out of range counts as button 0.
void APlomMultiplayerEngagementMenu::MoveFocus(TINT a_iSlot, TINT a_iButton)
{
	TINT iFocus = m_aiFocusButton[a_iSlot];
	if (iFocus < 0 || iFocus >= NUM_COLOURS) iFocus = 0;
	TBOOL abVisible[NUM_COLOURS];
	for (TINT j = 0; j < NUM_COLOURS; ++j) abVisible[j] = IsElementVisible(m_aapColourButtons[a_iSlot][j]);
	switch (a_iButton) {
		case BUTTON_UP:
		case BUTTON_DOWN: iFocus = SwitchRow(iFocus); break;
		case BUTTON_LEFT: iFocus = StepInRow(iFocus, TFALSE, abVisible); break;
		case BUTTON_RIGHT: iFocus = StepInRow(iFocus, TTRUE, abVisible); break;
		default: break;
	}
	m_aiFocusButton[a_iSlot] = iFocus;
}

void APlomMultiplayerEngagementMenu::ReleaseColour(TINT a_iSlot)
{
	m_aiState[a_iSlot] = STATE_COLOR;
	TUtil::Log("Player %d state: COLOR\n", a_iSlot);
	// Every button and mark is restored without looking up the chosen one, so the result is the
	// same even if no choice was recorded.
	for (TINT j = 0; j < NUM_COLOURS; ++j) {
		SetElementVisible(m_aapColourButtons[a_iSlot][j], TTRUE);
		SetElementVisible(m_aapChosenMarks[a_iSlot][j], TFALSE);
	}
	m_aiChosenButton[a_iSlot] = -1;
	RefreshColourAvailability();
}

void APlomMultiplayerEngagementMenu::ChooseColour(TINT a_iSlot, TINT a_iController)
{
	const TINT iFocus = m_aiFocusButton[a_iSlot];
	if (iFocus < 0 || iFocus >= NUM_COLOURS) return;
	TXUIControl* pButton = m_aapColourButtons[a_iSlot][iFocus];
	if (pButton == TNULL) return;
	// Anything other than full opacity means another slot holds this colour. The warning is moved
	// onto the button, and the slot stays in the colour state so the player can try another. Any
	// other effect that changed a button's opacity would block its choice.
	if (pButton->GetFlags_Opacity() != 1.0f) {
		if (TXUIElement* pWarning = m_apWarnings[a_iSlot]) {
			pWarning->SetPosition(pButton->GetX(), pButton->GetY());
			pWarning->SetOpacity(1.0f);
		}
		m_afWarningHold[a_iSlot] = WARNING_HOLD;
		TUtil::Log("Player %d tried to select a yet selected color\n", a_iSlot);
		return;
	}
	// OnPress swaps the button for its mark only while the slot is still in the colour state, so
	// the state is changed after it.
	OnPress(pButton, a_iController);
	m_aiState[a_iSlot] = STATE_READY;
	m_aiChosenButton[a_iSlot] = iFocus;
	RefreshColourAvailability();
	TUtil::Log("Player %d state: READY\n", a_iSlot);
}

// ---- Input ----

TBOOL APlomMultiplayerEngagementMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// a_iController is compared with registry indices throughout, the same numbers that m_aiDevice
	// holds.
	TInputDevice* pKeyboard = Keyboard();
	const TINT iKeyboard = pKeyboard != TNULL ? pKeyboard->GetRegistryIndex() : -1;

	TBOOL bAllFree = TTRUE;
	for (TINT p = 0; p < NUM_SLOTS; ++p)
		if (m_aiDevice[p] != -1) bAllFree = TFALSE;
	// With no slot held, Back leaves the menu, but only from the keyboard or the device that
	// player 0 had on entry. Once someone has joined, Back works on that player's slot instead.
	// The press is passed on under the default controller.
	if (bAllFree && a_iButton == BUTTON_BACK && a_iController >= 0 &&
	    (a_iController == iKeyboard || a_iController == m_iEntryDevice)) {
		TUtil::Log("Player %d state: EXIT\n", a_iController);
		TXUI* pXUI = TXUI::GetSingleton();
		return TXUIScene::HandleButtonDown(BUTTON_BACK, pXUI != TNULL ? pXUI->GetDefaultController() : 0);
	}

	// The keyboard joins here, pads in PollPads. The loop below then finds the new slot, and the
	// same press takes it on to the colour state.
	if (a_iController >= 0 && a_iController == iKeyboard && a_iButton == BUTTON_ACCEPT &&
	    TInputDevice::GetAssignedPlayer(pKeyboard) == -1)
		JoinDevice(pKeyboard);

	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		if (a_iController < 0 || m_aiDevice[p] != a_iController) continue;
		// Relies on the order of the button values: everything above BUTTON_RIGHT is left to the
		// scene, and only accept, back and the directions are handled here.
		if (a_iButton > BUTTON_RIGHT) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
		const TINT iState = m_aiState[p];
		if (a_iButton == BUTTON_ACCEPT) {
			if (iState == STATE_ENGAGEMENT) {
				TInputDevice* pDevice = DeviceByIndex(a_iController);
				TASSERT_SITE(pDevice != TNULL, "pController", "TASSERT");
				// The device already holds this slot, so JoinDevice only renews the active type
				// for slot 0. The real work is the change of state.
				JoinDevice(pDevice);
				m_aiState[p] = STATE_COLOR;
				TUtil::Log("Player %d state: COLOR\n", p);
			}
			else if (iState == STATE_COLOR) {
				ChooseColour(p, a_iController);
			}
			else if (p == 0 && IsElementVisible(m_pOkButton)) {
				OnPress(m_pOkButton, a_iController);
				TUtil::Log("Player %d state: START!\n", p);
				// The screen is left; its slots no longer matter.
				return TTRUE;
			}
		}
		else if (a_iButton == BUTTON_BACK) {
			// Back undoes one step: a ready player gives the colour up, while a player still
			// choosing leaves the slot. iState was read before, because after RemoveDevice this
			// slot may already belong to the next player.
			if (iState == STATE_READY) {
				ReleaseColour(p);
			}
			else {
				TInputDevice* pDevice = DeviceByIndex(a_iController);
				TASSERT_SITE(pDevice != TNULL, "pController", "TASSERT");
				RemoveDevice(pDevice);
				TUtil::Log(iState == STATE_COLOR ? "Player %d state: ENGAGEMENT\n" : "Player %d state: EXIT\n", p);
			}
		}
		else if (iState == STATE_COLOR) {
			MoveFocus(p, a_iButton);
		}
		// The index is read again, since the press may have moved the focus or changed who holds
		// the slot.
		const TINT iFocus = m_aiFocusButton[p];
		if (iFocus >= 0 && iFocus < NUM_COLOURS) {
			if (TXUIScene* pParent = ParentScene()) pParent->SetFocusElement(m_aapColourButtons[p][iFocus], p);
			FocusColourButton(iFocus, p);
		}
	}
	// Presses from devices without a slot end here as handled, so they do not reach the scene.
	return TTRUE;
}

TBOOL APlomMultiplayerEngagementMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (a_pControl == TNULL) return TFALSE;
	// For a colour button, only the picture changes: the button gives way to its mark, and only in
	// the slot of the pressing device and in its colour state. Recording the choice is left to
	// ChooseColour, and the result is false.
	if (a_pControl != m_pOkButton) {
		for (TINT p = 0; p < NUM_SLOTS; ++p) {
			if (m_aiDevice[p] != a_iController || a_iController < 0) continue;
			for (TINT j = 0; j < NUM_COLOURS; ++j) {
				if (a_pControl != m_aapColourButtons[p][j] || m_aiState[p] != STATE_COLOR || !a_pControl->IsVisible())
					continue;
				a_pControl->SetVisible(TFALSE);
				SetElementVisible(m_aapChosenMarks[p][j], TTRUE);
			}
		}
		return TFALSE;
	}

	OpenLevelSelection();
	TUtil::Log("NFO: Multiplayer flag disabled\n");
	SetMultiplayerFlag(TFALSE);
	AGUIManager* pGUI = AGUIManager::GetSingleton();
	if (pGUI != TNULL) pGUI->EnableCursors(TTRUE, TTRUE);
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Slot 0 counts as a player in any case; later slots count if they have a chosen colour. With
	// slots 0, 1 and 2 ready, iOthers is 2 and the player count 3. As slots are packed, the
	// counted players are the first ones.
	const TINT iFirst = m_aiChosenButton[0];
	if (pPlayers != TNULL && iFirst >= 0 && iFirst < NUM_COLOURS) pPlayers->SetPlayerColour(0, s_aiPaintColours[iFirst]);
	TINT iOthers = 0;
	for (TINT p = 1; p < NUM_SLOTS; ++p) {
		const TINT iChosen = m_aiChosenButton[p];
		if (iChosen < 0 || iChosen >= NUM_COLOURS) continue;
		if (pPlayers != TNULL) pPlayers->SetPlayerColour(p, s_aiPaintColours[iChosen]);
		++iOthers;
	}
	const TINT iPlayers = 1 + iOthers;
	if (pPlayers != TNULL) pPlayers->SetNumPlayers(iPlayers);
	if (pGUI != TNULL) {
		pGUI->SetActiveCursors(iPlayers);
		pGUI->EnablePointerInput(iPlayers);
	}
	return TTRUE;
}

void APlomMultiplayerEngagementMenu::OpenLevelSelection()
{
	APlomMPLevelSelection::Open(this, TFALSE);
}

TBOOL APlomMultiplayerEngagementMenu::OnChildSetFocus(TXUIControl* a_pControl)
{
	return APlomMenu::OnChildSetFocus(a_pControl);
}

// ---- Frame ----

void APlomMultiplayerEngagementMenu::TickConflicts(TFLOAT a_fDeltaTime, TBOOL& a_rbConflict)
{
	// Marks both slots of each pair with the same chosen button; -1 is left out, so two players
	// who have not chosen do not clash. A clashing mark turns and changes its scale, and any clash
	// keeps the OK button away through a_rbConflict. The marks of the other slots are put back to
	// rest every frame.
	TBOOL abConflict[NUM_SLOTS] = {};
	for (TINT i = 0; i < NUM_SLOTS; ++i)
		for (TINT j = i + 1; j < NUM_SLOTS; ++j)
			if (m_aiChosenButton[i] != -1 && m_aiChosenButton[i] == m_aiChosenButton[j]) abConflict[i] = abConflict[j] = TTRUE;
	a_rbConflict = TFALSE;
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		if (abConflict[p]) {
			a_rbConflict = TTRUE;
			const TINT iChosen = m_aiChosenButton[p];
			if (iChosen < 0 || iChosen >= NUM_COLOURS) continue;
			if (TXUIControl* pMark = m_aapChosenMarks[p][iChosen]) {
				pMark->SetRotation(pMark->GetRotation() + CONFLICT_TURN_SPEED * a_fDeltaTime);
				pMark->SetScale(CONFLICT_SCALE_X, CONFLICT_SCALE_Y);
			}
			continue;
		}
		for (TXUIControl* pMark : m_aapChosenMarks[p]) {
			if (pMark == TNULL) continue;
			pMark->SetRotation(0.0f);
			pMark->SetScale(MARK_SCALE_X, MARK_SCALE_Y);
		}
	}
}

// OK needs player 0 ready, at least one more joined panel visible, no clash, and every slot with a
// device ready. One player who joins late or gives up a colour is enough to take the button away
// again.
void APlomMultiplayerEngagementMenu::TickOkControl(TBOOL a_bConflict)
{
	const TBOOL bOthers = IsElementVisible(Element(s_aiJoinedPanelIDs[1])) ||
	                      IsElementVisible(Element(s_aiJoinedPanelIDs[2])) ||
	                      IsElementVisible(Element(s_aiJoinedPanelIDs[3]));
	TBOOL bReady = !a_bConflict && IsElementVisible(Element(s_aiJoinedPanelIDs[0])) && bOthers &&
	               m_aiState[0] == STATE_READY;
	for (TINT p = 1; p < NUM_SLOTS && bReady; ++p)
		if (m_aiDevice[p] != -1 && m_aiState[p] != STATE_READY) bReady = TFALSE;
	if (m_pOkButton == TNULL) return;
	if (bReady) {
		// The animation and the focus belong to the moment of appearing; without this return they
		// would start again every frame.
		if (m_pOkButton->IsVisible()) return;
		m_pOkButton->SetVisible(TTRUE);
		if (TXUIElement* pAnimation = Element(ID_OK_ANIMATION)) pAnimation->PlayNamedFrameRangeByName(u"ShowOk", u"EndShowOk");
		m_pOkButton->SetFocus(TTRUE, TFALSE, TFALSE);
		return;
	}
	if (!m_pOkButton->IsVisible()) return;
	m_pOkButton->SetVisible(TFALSE);
	// Puts the button back at its home height, so that the next appearance does not start in the
	// middle of a hop.
	SendHome();
}

// A disconnected pad loses its slot at once, and later players move down. A connected pad without
// a slot joins when its button is down.
void APlomMultiplayerEngagementMenu::PollPads()
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput == TNULL) return;
	const TINT iDevices = pInput->GetDeviceCount();
	for (TINT k = 0; k < iDevices; ++k) {
		TInputDeviceController* pPad = pInput->GetDeviceByIndex<TInputDeviceController>(k);
		if (pPad == TNULL) continue;
		if (!pPad->IsConnected()) {
			RemoveDevice(pPad);
			continue;
		}
		if (FindSlot(pPad->GetRegistryIndex()) < 0 && pPad->IsDown(TInputDeviceController::BUTTON_CONTEXT_1)) {
			JoinDevice(pPad);
			// The accept press takes the new slot straight to the colour state. If no slot was
			// free, no slot matches the pad and nothing happens.
			HandleButtonDown(BUTTON_ACCEPT, pPad->GetRegistryIndex());
		}
	}
}

// Moves the value up and down between PULSE_MIN and PULSE_MAX by one unit per second, clamping at
// each end before it turns. TickSlots uses it as the opacity of all join texts, which therefore
// pulse together.
void APlomMultiplayerEngagementMenu::TickPulse(TFLOAT a_fDeltaTime)
{
	if (m_bPulseRising) {
		m_fPulse += a_fDeltaTime;
		if (m_fPulse >= PULSE_MAX) {
			m_fPulse = PULSE_MAX;
			m_bPulseRising = TFALSE;
		}
	}
	else {
		m_fPulse -= a_fDeltaTime;
		if (m_fPulse <= PULSE_MIN) {
			m_fPulse = PULSE_MIN;
			m_bPulseRising = TTRUE;
		}
	}
}

void APlomMultiplayerEngagementMenu::TickOkHop(TFLOAT a_fDeltaTime)
{
	if (m_pOkButton == TNULL || !m_pOkButton->IsVisible()) return;
	// The first frame in which the button is visible fixes the height that every hop lands on and
	// that SendHome returns to.
	if (m_fOkHomeY == OK_UNSET_Y) m_fOkHomeY = m_pOkButton->GetY();
	if (!m_bOkBouncing) {
		if (m_fOkBounceDelay > 0.0f) {
			m_fOkBounceDelay -= a_fDeltaTime;
			return;
		}
		// A smaller y is higher on the screen, so the hop starts with a negative speed and gravity
		// adds to it until the button falls. After SendHome the delay is zero, so the first hop
		// starts at once.
		m_fOkVelocity = -OK_HOP_SPEED;
		m_bOkBouncing = TTRUE;
	}
	const TFLOAT fX = m_pOkButton->GetX();
	const TFLOAT fY = m_pOkButton->GetY() + m_fOkVelocity * a_fDeltaTime;
	m_pOkButton->SetPosition(fX, fY);
	m_fOkVelocity += a_fDeltaTime * OK_HOP_GRAVITY;
	// A long frame can carry the button below its home, so the landing sets the exact height
	// instead of keeping fY. The next hop waits for OK_HOP_DELAY.
	if (fY >= m_fOkHomeY) {
		m_fOkVelocity = 0.0f;
		m_bOkBouncing = TFALSE;
		m_fOkBounceDelay = OK_HOP_DELAY;
		m_pOkButton->SetPosition(fX, m_fOkHomeY);
	}
}

void APlomMultiplayerEngagementMenu::TickSlots(TFLOAT a_fDeltaTime)
{
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		// The warning stays at full strength while the hold time runs, then loses opacity by the
		// frame time: after a frame of 0.25 seconds, 1.0 becomes 0.75. The result is kept from
		// going below zero.
		if (m_afWarningHold[p] > 0.0f) {
			m_afWarningHold[p] -= a_fDeltaTime;
		}
		else if (TXUIElement* pWarning = m_apWarnings[p]) {
			const TFLOAT fOpacity = pWarning->GetFlags_Opacity();
			if (fOpacity > 0.0f) pWarning->SetOpacity(fOpacity - a_fDeltaTime > 0.0f ? fOpacity - a_fDeltaTime : 0.0f);
		}
		// The start value lies outside the table and means that no button has the focus. If the
		// focused button is not the remembered one, the remembered one gets the focus back,
		// whatever moved it.
		TINT iFocused = NUM_COLOURS + 1;
		for (TINT j = 0; j < NUM_COLOURS && iFocused > NUM_COLOURS; ++j)
			if (m_aapColourButtons[p][j] != TNULL && m_aapColourButtons[p][j]->IsFocusedState()) iFocused = j;
		if (m_aiFocusButton[p] != iFocused) FocusColourButton(m_aiFocusButton[p], p);
		if (TXUIElement* pText = Element(s_aiJoinTextIDs[p])) pText->SetOpacity(m_fPulse);
	}
}

void APlomMultiplayerEngagementMenu::Tick(TFLOAT a_fDeltaTime)
{
	// Conflicts are found first because the OK control needs the result. Pads are polled after
	// that, so a join or a lost pad shows in the OK button in the next frame that does this work.
	// The scene's own tick runs even when the menu's work is skipped.
	if (!EngagementUIBusy()) {
		TBOOL bConflict = TFALSE;
		TickConflicts(a_fDeltaTime, bConflict);
		TickOkControl(bConflict);
		PollPads();
		TickPulse(a_fDeltaTime);
		TickOkHop(a_fDeltaTime);
		TickSlots(a_fDeltaTime);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// ---- Life ----

void APlomMultiplayerEngagementMenu::OnCreated()
{
	ResetAllSlots();
	APlomMenu::OnCreated();
	for (TINT p = NUM_SLOTS - 1; p >= 0; --p) {
		TXUIControl* pControl = Control(s_aiHiddenControlIDs[p]);
		if (pControl != TNULL) pControl->SetVisible(TFALSE);
		// The controls in this table all start hidden, and the one for slot 0 is the OK button.
		// The other three are not kept.
		if (p == 0) m_pOkButton = pControl;
	}
	for (TINT p = 0; p < NUM_SLOTS; ++p) {
		m_apWarnings[p] = Element(s_aiWarningIDs[p]);
		if (m_apWarnings[p] != TNULL) m_apWarnings[p]->SetOpacity(0.0f);
		for (TINT j = 0; j < NUM_COLOURS; ++j) {
			m_aapColourButtons[p][j] = Control(s_aaiColourButtonIDs[p][j]);
			m_aapChosenMarks[p][j] = Control(s_aaiChosenMarkIDs[p][j]);
			SetElementVisible(m_aapChosenMarks[p][j], TFALSE);
			Tint(m_aapColourButtons[p][j], s_auiColourFills[j]);
			Tint(m_aapChosenMarks[p][j], s_auiColourFills[j]);
		}
	}
	// The slots were reset before the buttons were known.
	for (TINT p = 0; p < NUM_SLOTS; ++p) ResetSlot(p);
}

void APlomMultiplayerEngagementMenu::TransTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd))) {
		APlomFrontEnd* pFrontEnd = static_cast<APlomFrontEnd*>(pParent);
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideLeftFrames();
	}
	TXUIScene::TransTo();
}

void APlomMultiplayerEngagementMenu::TransFrom()
{
	APlomMenu::TransFrom();
}

void APlomMultiplayerEngagementMenu::TransBackTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd)))
		static_cast<APlomFrontEnd*>(pParent)->PlayBackgroundMovie(APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK),
		                                                          m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	// Every player joins again: until the OK, a single player is set, so that no other player's
	// cleared device counts as a missing controller.
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
		for (TINT p = 0; p < NUM_SLOTS; ++p) pPlayers->SetPlayerColour(p, 0);
		pPlayers->SetNumPlayers(1);
	}
	if (AGUIManager* pGUI = AGUIManager::GetSingleton())
		if (AGUICursor* pCursor = pGUI->GetCursor()) pCursor->SetHasColour(TFALSE);
	// Empties the slots as the way back begins. The assignment lock, which the OK press took off,
	// is set again only in OnTransBackToComplete through ResetAllSlots.
	for (TINT p = 0; p < NUM_SLOTS; ++p) ResetSlot(p);
	TXUIScene::TransBackTo();
}

void APlomMultiplayerEngagementMenu::TransBackFrom()
{
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd))) {
		APlomFrontEnd* pFrontEnd = static_cast<APlomFrontEnd*>(pParent);
		pFrontEnd->PlayBackgroundMovie(MOVIE_TRANS, MOVIE_MAINMENU_LOOP, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideRightFrames();
		pFrontEnd->PlayNormalFrames();
	}
	// Releases the devices of all players on the way out; the lock itself is lifted by the
	// destructor.
	for (TINT p = 0; p < NUM_SLOTS; ++p) ResetSlot(p);
	APlomMenu::TransBackFrom();
}

void APlomMultiplayerEngagementMenu::OnTransToComplete()
{
	// The flag is added to the others already set, on the menu and on its parent. The focus is
	// then cleared for every controller, so that no one holds a button before joining.
	SetSceneFlags(TUINT8(GetSceneFlags() | SCENEFLAG_ANYCONTROLLER));
	if (TXUIScene* pParent = GetParentScene()) pParent->SetSceneFlags(TUINT8(pParent->GetSceneFlags() | SCENEFLAG_ANYCONTROLLER));
	ClearSceneFocus();
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetActiveCursors(0);
	APlomMenu::OnTransToComplete();
}

void APlomMultiplayerEngagementMenu::OnTransBackToComplete()
{
	ResetAllSlots();
	APlomMenu::OnTransBackToComplete();
}
