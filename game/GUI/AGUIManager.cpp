/*
 * Decides whether the one pointer cursor is shown, keeps the stack of GUI modes whose top becomes
 * the global visibility mask, and owns the safe-area frame. Update gathers device and XUI state
 * into one PointerInput, and UpdateCursorDisplay turns that into a shown or hidden cursor. The
 * display rules share a shown timer, a grace timer and the last pointer position, which
 * ResetTimers sets back together. The safe area has to exist and have its size before the safe
 * zone is created, because the zone copies that size.
 */
#include "game/GUI/AGUIManager.h"

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputDeviceMouse.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/ASafeZone.h"
#include "game/XUI/APlomCursorTrail.h"

using namespace Varen;

namespace {

// Both ends of the code range are included, and a null device counts as nothing pressed.
TBOOL AnyDown(const TInputDevice* a_pDevice, TINT a_iFirst, TINT a_iLast)
{
	if (a_pDevice == TNULL) return TFALSE;
	for (TINT iCode = a_iFirst; iCode <= a_iLast; iCode++)
		if (a_pDevice->IsDown(iCode)) return TTRUE;
	return TFALSE;
}

TBOOL AnyPadDown(const TInputInterface* a_pInput)
{
	// The loop has no upper bound of its own: the first index without a device ends it.
	for (TINT i = 0;; i++) {
		const TInputDevice* pPad = a_pInput->GetDeviceByIndex<TInputDeviceController>(i);
		if (pPad == TNULL) return TFALSE;
		if (pPad->IsConnected() &&
		    AnyDown(pPad, AGUIManager::PAD_CODE_FIRST, AGUIManager::PAD_CODE_LAST))
			return TTRUE;
	}
}

TBOOL IsRemotePointer()
{
	TINT iDevice = TXUIPointerInputListener::GetLastUIInputDevice();
	// An index outside the registered devices, negative ones included, counts as no remote.
	if (iDevice < 0 || iDevice >= TInputDevice::GetRegisteredDeviceCount()) return TFALSE;
	const TInputDevice* pDevice = TInputDevice::GetRegisteredDevice(iDevice);
	return pDevice != TNULL && pDevice->IsA(&TGetClass(TInputWiinDeviceController));
}

TXUIPointerInputListener* ManagerPointerListener()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
}

} // namespace

AGUIManager::AGUIManager()
    : m_uiMaskBefore(T2GUIElement::s_uiGlobalVisMask), m_pCursor(TNULL), m_pSafeArea(TNULL), m_pSafeZone(TNULL), m_fShownTime(0.0f), m_fGraceTime(-1.0f),
      m_iLastPointerX(0), m_iLastPointerY(0), m_bCursorsEnabled(TFALSE), m_bCursorShown(TFALSE)
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	TInputDevice* pMouse = pInput != TNULL ? pInput->GetDeviceByIndex<TInputDeviceMouse>(0) : TNULL;
	m_pCursor = new AGUICursor(pMouse, 0, 0);
	EnablePointerInput(1);

	CreateSafeArea();
	m_pSafeZone = new ASafeZone;
	m_pSafeZone->Create(m_pSafeArea);
	m_pSafeArea->AddChildTail(m_pSafeZone);

	PushMode(MODE_BASE);
}

AGUIManager::~AGUIManager()
{
	ResetTimers();
	m_pSafeZone->Unlink();
	delete m_pSafeZone;
	// PopMode asserts on an empty stack, hence the test.
	if (!m_oModes.IsEmpty()) PopMode();
	delete m_pCursor;
	m_pSafeArea->Unlink();
	delete m_pSafeArea;
	// Put back last, because PopMode above writes to the same mask.
	T2GUIElement::s_uiGlobalVisMask = m_uiMaskBefore;
}

void AGUIManager::CreateSafeArea()
{
	TASSERT(TNULL == m_pSafeArea);
	m_pSafeArea = new T2GUIElement;
	m_pSafeArea->SetVisible(TTRUE);
	m_pSafeArea->SetAnchorAndPivot(T2GUIElement::ANCHOR_CENTRE, T2GUIElement::ANCHOR_CENTRE);
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIElement* pRoot = pGUI != TNULL ? pGUI->GetRootElement() : TNULL;
	// Without a root element the frame is still created, but it is neither sized here nor linked
	// into the GUI.
	if (pRoot != TNULL) {
		TFLOAT fWidth = 0.0f;
		TFLOAT fHeight = 0.0f;
		pRoot->GetDimensions(fWidth, fHeight);
		m_pSafeArea->SetDimensions(fWidth, fHeight);
		pRoot->AddChildTail(m_pSafeArea);
	}
	m_pSafeArea->SetRenderMask(SAFE_AREA_RENDER_MASK);
}

void AGUIManager::ResetTimers()
{
	m_fShownTime = 0.0f;
	// -1 marks a grace period that has not started; ApplyHideGrace compares with exactly this
	// value.
	m_fGraceTime = -1.0f;
	m_iLastPointerX = 0;
	m_iLastPointerY = 0;
}

TBOOL AGUIManager::PushMode(TINT a_iMode)
{
	if (!m_oModes.Push(a_iMode)) return TFALSE;
	// Only the low eight bits of the mode reach the mask, while the stack keeps the full value.
	T2GUIElement::s_uiGlobalVisMask = TUINT8(a_iMode);
	return TTRUE;
}

TINT AGUIManager::PopMode()
{
	TBOOL bIsEmpty = m_oModes.IsEmpty();
	TASSERT(TFALSE == bIsEmpty);
	if (!bIsEmpty) m_oModes.Pop();
	// Popping the last mode makes this 0, so the mask becomes 0 as well.
	TINT iMode = GetMode();
	T2GUIElement::s_uiGlobalVisMask = TUINT8(iMode);
	return iMode;
}

TINT AGUIManager::GetMode() const
{
	return m_oModes.IsEmpty() ? 0 : m_oModes.Top();
}

void AGUIManager::ResetCursor()
{
	ResetTimers();
	m_pCursor->Rebuild(0);
}

void AGUIManager::SetActiveCursors(TINT a_iCount)
{
	m_pCursor->SetActive(a_iCount > 0);
}

void AGUIManager::EnablePointerInput(TINT a_iCount)
{
	m_pCursor->SetPointerInputEnabled(a_iCount > 0);
}

void AGUIManager::EnableCursors(TBOOL a_bEnable, TBOOL /*a_bUnused*/)
{
	// With a local pointer, the active state set here lasts until the next UpdateCursorDisplay,
	// which sets it again from m_bCursorShown.
	m_bCursorsEnabled = a_bEnable;
	SetCursorActive(a_bEnable);
}

void AGUIManager::SetPointerInputEnabled(TBOOL a_bEnabled)
{
	for (TINT i = 0; i < PLAYER_SLOTS; i++)
		m_pCursor->SetPointerInputEnabled(a_bEnabled);
}

void AGUIManager::EnableCursor(TBOOL a_bEnable)
{
	m_bCursorsEnabled = a_bEnable;
	m_pCursor->SetActive(a_bEnable);
}

TINT AGUIManager::GetActiveCursorCount() const
{
	return m_pCursor->IsActive() ? PLAYER_SLOTS : 0;
}

TBOOL AGUIManager::ToggleSafeZone()
{
	AGUIManager* pManager = GetSingleton();
	if (pManager != TNULL) pManager->m_pSafeZone->SetVisible(!pManager->m_pSafeZone->GetFlag(T2GUIElement::FLAGS_VISIBLE));
	return TTRUE;
}

void AGUIManager::SetCursorActive(TBOOL a_bActive)
{
	for (TINT i = 0; i < PLAYER_SLOTS; i++)
		m_pCursor->SetActive(a_bActive);
}

void AGUIManager::Update(TFLOAT a_fDeltaTime)
{
	PointerInput oInput;
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIPointerInputListener* pListener = ManagerPointerListener();
	// Without a listener the position stays at 0, 0, which after ResetTimers equals the last
	// position and so counts as no move.
	if (pListener != TNULL) {
		oInput.iX = pListener->GetPointerX();
		oInput.iY = pListener->GetPointerY();
	}
	oInput.bSceneActive = pXUI != TNULL && pXUI->GetActiveScene() != TNULL;
	oInput.bRemotePointer = IsRemotePointer();
	TInputInterface* pInput = TInputInterface::GetSingleton();
	if (pInput != TNULL) {
		oInput.bKeyDown =
		    AnyDown(pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0), KEY_CODE_FIRST, KEY_CODE_LAST);
		oInput.bPadDown = AnyPadDown(pInput);
		oInput.bMouseButtonDown =
		    AnyDown(pInput->GetDeviceByIndex<TInputDeviceMouse>(0), MOUSE_CODE_FIRST, MOUSE_CODE_LAST);
	}
	UpdateCursorDisplay(oInput, a_fDeltaTime);
}

// Hides a shown cursor on a key or pad press and takes the current position as seen, so that a
// move in the same frame does not show it again. The result says whether the show time was still
// running, which is what allows a grace period.
TBOOL AGUIManager::ScanPresses(const PointerInput& a_rInput)
{
	if (!m_bCursorShown || !(a_rInput.bKeyDown || a_rInput.bPadDown)) return TFALSE;
	m_bCursorShown = TFALSE;
	m_iLastPointerX = a_rInput.iX;
	m_iLastPointerY = a_rInput.iY;
	return m_fShownTime < CURSOR_SHOW_TIME;
}

void AGUIManager::ApplyHideGrace(TBOOL a_bMovedAtEntry, TFLOAT a_fDeltaTime)
{
	TBOOL bKeep = a_bMovedAtEntry;
	if (!bKeep) {
		if (m_fGraceTime == -1.0f) {
			m_fGraceTime = HIDE_GRACE_TIME;
			bKeep = TTRUE;
		} else if (m_fGraceTime > 0.0f) {
			m_fGraceTime -= a_fDeltaTime;
			bKeep = m_fGraceTime > 0.0f;
		}
		if (!bKeep) m_fGraceTime = -1.0f;
	}
	if (bKeep) {
		m_bCursorShown = TTRUE;
		// At 2.99 s the cursor is 0.01 s short of the 3 s limit. A held press finds the show time
		// still running and can extend the grace, while after a release the cursor soon times out.
		m_fShownTime = GRACE_SHOWN_TIME;
	}
}

void AGUIManager::UpdateCursorDisplay(const PointerInput& a_rInput, TFLOAT a_fDeltaTime)
{
	if (!m_bCursorsEnabled) {
		if (m_bCursorShown) {
			m_bCursorShown = TFALSE;
			SetCursorActive(TFALSE);
		}
	} else if (a_rInput.bRemotePointer) {
		// The remote path leaves the timers and the last pointer position untouched.
		m_bCursorShown = a_rInput.bSceneActive;
		SetCursorActive(m_bCursorShown);
	} else {
		TBOOL bShownAtEntry = m_bCursorShown;
		// Read before ScanPresses, which may overwrite the last position and so hide the move.
		TBOOL bMovedAtEntry = a_rInput.iX != m_iLastPointerX || a_rInput.iY != m_iLastPointerY;
		TBOOL bGrace = ScanPresses(a_rInput);
		// A mouse button counts only while the cursor is hidden, so holding one does not restart
		// the show time.
		TBOOL bButton = !m_bCursorShown && a_rInput.bMouseButtonDown;
		if (a_rInput.iX != m_iLastPointerX || a_rInput.iY != m_iLastPointerY || bButton) {
			m_fShownTime = 0.0f;
			m_bCursorShown = TTRUE;
			m_iLastPointerX = a_rInput.iX;
			m_iLastPointerY = a_rInput.iY;
		}
		if (m_fShownTime < CURSOR_SHOW_TIME) m_fShownTime += a_fDeltaTime;
		if (!a_rInput.bSceneActive) m_bCursorShown = TFALSE;
		if (m_fShownTime >= CURSOR_SHOW_TIME) m_bCursorShown = TFALSE;
		if (!m_bCursorShown && bGrace) ApplyHideGrace(bMovedAtEntry, a_fDeltaTime);
		SetCursorActive(m_bCursorShown);
		// The trails fade only on the change from shown to hidden, not on each hidden frame.
		if (bShownAtEntry && !m_bCursorShown && a_rInput.bSceneActive) APlomCursorTrail::FadeOutAll();
	}
	// Comes last so that the cursor acts on the active state chosen in this frame.
	m_pCursor->Update(a_fDeltaTime);
}
