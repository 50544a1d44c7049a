/*
 * Turns the state of a remote with a nunchuk into pad buttons, stick values and events. Acquire
 * accepts a remote that is connected and not parked in its WiimoteThread slot; otherwise it parks
 * the remote there. Update keeps the current and the previous state, and ProcessEvents throws the
 * differences, so it relies on Update having run first in the frame. SetLEDIndex belongs before
 * Acquire, since the slot is the LED index minus 1. The thread, the count of live controllers and
 * the auto-press timers are shared by all controllers.
 */
#include "engine/Input/TInputWiinDeviceController.h"

#include <cinttypes>

#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TUtil.h"
#include "platform/input/InputBackend.h"

namespace Varen {

TDEFINE_CLASS(TInputWiinDeviceController, TInputDeviceController);

namespace {

// Indexed by button state, giving the bit of the remote's button word: state 0 reads bit 11, so a
// word of 0x0800 sets state 0, which s_aButtonCodes maps to BUTTON_CONTEXT_1.
constexpr TINT s_aButtonBits[TInputWiinDeviceController::REMOTE_BUTTONS] = {11, 10, 4, 12, 9, 8, 15, 3, 2, 0, 1};

// A 0 marks a state without a pad code. States 12 and 13 are the nunchuk's C and Z, filled in by
// Update.
constexpr TINT s_aButtonCodes[TInputWiinDeviceController::BUTTON_STATES] = {
	TInputDeviceController::BUTTON_CONTEXT_1, TInputDeviceController::BUTTON_SELECT,
	TInputDeviceController::BUTTON_START,     TInputDeviceController::BUTTON_CONTEXT_2,
	TInputDeviceController::BUTTON_CONTEXT_3, TInputDeviceController::BUTTON_CONTEXT_4,
	0,                                        TInputDeviceController::BUTTON_DPAD_UP,
	TInputDeviceController::BUTTON_DPAD_DOWN, TInputDeviceController::BUTTON_DPAD_LEFT,
	TInputDeviceController::BUTTON_DPAD_RIGHT, 0,
	0,                                        0,
};

constexpr TINT UNUSED_BUTTON = 11;
constexpr TFLOAT NUNCHUK_PRESS = 0.7f;
constexpr TUINT32 CHANGED_RUMBLE_MASK = (1u << 9) | (1u << 14) | (1u << 19) | (1u << 22);

// A dead zone as the pad's raw axes have, on the stick scaled to AXIS_RANGE.
TINT ScaleStick(TFLOAT a_fValue)
{
	// The dead zone is cut out, not rescaled: 0.2 gives 6400 and becomes 0, while 0.5 gives 16000
	// and passes unchanged. The smallest non-zero result is 7501 either way.
	TINT iValue = TINT(a_fValue * TFLOAT(TInputWiinDeviceController::AXIS_RANGE));
	return iValue >= -TInputWiinDeviceController::AXIS_DEAD_ZONE && iValue <= TInputWiinDeviceController::AXIS_DEAD_ZONE
	           ? 0
	           : iValue;
}

} // namespace

WiimoteThread* WiimoteThread::s_pInstance = TNULL;

WiimoteThread::WiimoteThread() : m_apRemotes{}
{
	for (TMutex& rMutex : m_aMutexes)
		rMutex.Create();
}

WiimoteThread::~WiimoteThread()
{
	for (TMutex& rMutex : m_aMutexes)
		rMutex.Destroy();
}

void WiimoteThread::Start()
{
	if (s_pInstance != TNULL)
		return;
	s_pInstance = new WiimoteThread;
	s_pInstance->Create(0, 0, 0);
}

void WiimoteThread::Stop()
{
	if (s_pInstance == TNULL)
		return;
	s_pInstance->Destroy();
	delete s_pInstance;
	// With no instance, AddRemote and RemoveRemote do nothing and HasRemote returns false. Parked
	// remotes aren't deleted here; they belong to their controllers.
	s_pInstance = TNULL;
}

void WiimoteThread::Main()
{
	// Nothing to poll: the kit reads the remotes itself. Short steps keep the stop prompt.
	while (!IsStopRequested())
		TThread::Sleep(20);
}

// A slot keeps the first remote it is given; another one is ignored until RemoveRemote empties the
// slot. Acquire can therefore call this on each failed attempt.
void WiimoteThread::AddRemote(Input::Wiimote* a_pRemote, TINT a_iSlot)
{
	if (s_pInstance == TNULL || a_iSlot < 0 || a_iSlot >= SLOTS)
		return;
	s_pInstance->m_aMutexes[a_iSlot].Lock();
	if (s_pInstance->m_apRemotes[a_iSlot] == TNULL)
		s_pInstance->m_apRemotes[a_iSlot] = a_pRemote;
	s_pInstance->m_aMutexes[a_iSlot].Unlock();
}

void WiimoteThread::RemoveRemote(TINT a_iSlot)
{
	if (s_pInstance == TNULL || a_iSlot < 0 || a_iSlot >= SLOTS)
		return;
	s_pInstance->m_aMutexes[a_iSlot].Lock();
	// Only a parked remote is disconnected here. The object itself stays alive for its controller
	// to delete.
	if (s_pInstance->m_apRemotes[a_iSlot] != TNULL)
		s_pInstance->m_apRemotes[a_iSlot]->Disconnect();
	s_pInstance->m_apRemotes[a_iSlot] = TNULL;
	s_pInstance->m_aMutexes[a_iSlot].Unlock();
}

TBOOL WiimoteThread::HasRemote(TINT a_iSlot)
{
	if (s_pInstance == TNULL || a_iSlot < 0 || a_iSlot >= SLOTS)
		return TFALSE;
	return s_pInstance->m_apRemotes[a_iSlot] != TNULL;
}

TInputWiinDeviceController::AutoPress TInputWiinDeviceController::s_oPressX = {0, TFALSE, 0};
TInputWiinDeviceController::AutoPress TInputWiinDeviceController::s_oPressY = {0, TFALSE, 0};
TINT TInputWiinDeviceController::s_iLiveControllers = 0;

TInputWiinDeviceController::TInputWiinDeviceController()
    : m_oCurrent(), m_oPrevious(), m_aButtons{}, m_aPrevButtons{}, m_bValid(TFALSE), m_pRemote(TNULL), m_iLEDIndex(0)
{
	CreateRemote();
	// The first controller starts the shared thread and the last one to go stops it, so the count
	// must change exactly once in each constructor and destructor.
	if (s_iLiveControllers++ == 0)
		WiimoteThread::Start();
}

TInputWiinDeviceController::~TInputWiinDeviceController()
{
	if (m_pRemote != TNULL) {
		// The slot may still hold this remote, and RemoveRemote calls Disconnect on it, so it has
		// to be emptied before the delete.
		WiimoteThread::RemoveRemote(m_iLEDIndex - 1);
		delete m_pRemote;
	}
	if (--s_iLiveControllers == 0)
		WiimoteThread::Stop();
}

void TInputWiinDeviceController::CreateRemote()
{
	m_pRemote = Input::CreateWiimote();
	TASSERT(m_pRemote != TNULL);
}

void TInputWiinDeviceController::ResetAutoPress()
{
	s_oPressX = {0, TFALSE, 0};
	s_oPressY = {0, TFALSE, 0};
}

TBOOL TInputWiinDeviceController::SetLEDIndex(TINT a_iIndex)
{
	// The callback is registered here and not in the constructor; when Acquire replaces a lost
	// remote, it has to register it again.
	if (m_pRemote != TNULL)
		m_pRemote->SetStateChangedCallback(OnRemoteStateChanged, TRIGGER_FLAGS);
	m_iLEDIndex = a_iIndex;
	return TTRUE;
}

TBOOL TInputWiinDeviceController::HasNunchuk() const
{
	// The extension type is asked of the remote on each call, so the answer can change between
	// Update and ProcessEvents.
	if (m_pRemote == TNULL)
		return TFALSE;
	TINT iType = m_pRemote->GetExtensionType();
	return iType == Input::WIIMOTE_EXTENSION_NUNCHUK || iType == Input::WIIMOTE_EXTENSION_NUNCHUK_ALT;
}

void TInputWiinDeviceController::Rumble(TUINT32 a_uiMilliseconds)
{
	if (m_pRemote != TNULL)
		m_pRemote->Rumble(a_uiMilliseconds);
}

// A controller that is in no interface's list has no one to tell, so the event is dropped.
void TInputWiinDeviceController::ThrowStatus(TINT32 a_iStatus)
{
	if (GetInterface() == TNULL)
		return;
	TInputInterface::ControllerStatusEvent oEvent = {this, a_iStatus};
	GetInterface()->GetControllerStatusEmitter()->Throw(&oEvent);
}

TBOOL TInputWiinDeviceController::Acquire()
{
	// LED indices 1 to 4 map to slots 0 to 3. Before SetLEDIndex the slot is -1, which
	// WiimoteThread ignores.
	TINT iSlot = m_iLEDIndex - 1;
	if (m_pRemote == TNULL) {
		SetAcquired(TFALSE);
		return TFALSE;
	}
	if (m_pRemote->IsConnected() && !WiimoteThread::HasRemote(iSlot)) {
		// Status and LEDs are sent only on the change to acquired, so calling Acquire again on a
		// working remote is silent. The event goes out before the flag is set: listeners still see
		// the controller as not acquired.
		if (!IsAcquired()) {
			ThrowStatus(TInputInterface::CONTROLLER_STATUS_ACQUIRED);
			m_pRemote->SetLEDs(TUINT8(m_iLEDIndex));
			TUtil::Log("Added Wiimote Controller: '%" PRIu64 "' (Nunchuk: %s, LED index: %d)", m_pRemote->GetIdentifier(),
			           HasNunchuk() ? "YES" : "NO", m_iLEDIndex);
		}
		m_bValid = TTRUE;
		SetAcquired(TTRUE);
		return TTRUE;
	}
	if (m_pRemote->ConnectionLost()) {
		// A lost remote is replaced by a new object. The slot must let go of the old pointer
		// before the delete, and AddRemote below can park the new one only in an empty slot.
		WiimoteThread::RemoveRemote(iSlot);
		delete m_pRemote;
		CreateRemote();
		if (m_pRemote != TNULL)
			m_pRemote->SetStateChangedCallback(OnRemoteStateChanged, TRIGGER_FLAGS);
		if (IsAcquired())
			ThrowStatus(TInputInterface::CONTROLLER_STATUS_LOST);
		WiimoteThread::AddRemote(m_pRemote, iSlot);
		m_bValid = TFALSE;
	}
	else {
		m_bValid = TFALSE;
		// Reports the loss once: SetAcquired(TFALSE) below keeps later failed attempts quiet.
		if (IsAcquired())
			ThrowStatus(TInputInterface::CONTROLLER_STATUS_LOST);
		WiimoteThread::AddRemote(m_pRemote, iSlot);
	}
	SetAcquired(TFALSE);
	return TFALSE;
}

TBOOL TInputWiinDeviceController::Unacquire()
{
	if (IsAcquired())
		ThrowStatus(TInputInterface::CONTROLLER_STATUS_LOST);
	SetAcquired(TFALSE);
	m_bValid = TFALSE;
	return TTRUE;
}

void TInputWiinDeviceController::Release()
{
	// The object is kept after the disconnect; the destructor deletes it.
	if (m_pRemote != TNULL)
		m_pRemote->Disconnect();
}

// Writes states 0 to 11, so a_pStates needs room for at least 12 entries. States 12 and 13 are
// left to the caller because they don't come from the button word.
void TInputWiinDeviceController::DecodeButtons(TUINT16 a_uiButtons, TUINT8* a_pStates)
{
	for (TINT i = 0; i < REMOTE_BUTTONS; i++)
		a_pStates[i] = (a_uiButtons >> s_aButtonBits[i]) & 1;
	a_pStates[UNUSED_BUTTON] = 0;
}

TBOOL TInputWiinDeviceController::Update(TFLOAT)
{
	// A parked remote isn't read; the controller counts as not connected meanwhile.
	if (m_pRemote == TNULL || WiimoteThread::HasRemote(m_iLEDIndex - 1)) {
		m_bValid = TFALSE;
		return TFALSE;
	}
	if (!m_pRemote->RefreshState()) {
		// Nothing changed since the last state: no transition may be thrown again.
		m_oPrevious = m_oCurrent;
		for (TINT i = 0; i < BUTTON_STATES; i++)
			m_aPrevButtons[i] = m_aButtons[i];
		if (m_bValid)
			UpdateVirtualButtons();
		return m_bValid;
	}
	m_oPrevious = m_oCurrent;
	m_oCurrent = m_pRemote->GetState();
	// A remote without a nunchuk is never valid, and ProcessEvents then throws nothing.
	m_bValid = !m_pRemote->ConnectionLost() && HasNunchuk();
	if (m_bValid) {
		DecodeButtons(m_oCurrent.uiButtons, m_aButtons);
		// The previous states are decoded from the previous record, not copied from m_aButtons,
		// which is left untouched while the remote is invalid and may be older than that record.
		DecodeButtons(m_oPrevious.uiButtons, m_aPrevButtons);
		m_aButtons[12] = m_oCurrent.bNunchukC;
		m_aButtons[13] = m_oCurrent.bNunchukZ;
		m_aPrevButtons[12] = m_oPrevious.bNunchukC;
		m_aPrevButtons[13] = m_oPrevious.bNunchukZ;
		UpdateVirtualButtons();
	}
	return m_bValid;
}

TINT TInputWiinDeviceController::ProcessNunchukAxis(TEvent* a_pEmitter, AutoPress& a_rPress, TFLOAT a_fValue,
                                                    TINT a_iPositiveCode, TINT a_iNegativeCode)
{
	TUINT64 uiNow = Input::GetTickCount64();
	// The wait holds back releases as well as presses: a stick pushed at 1000 ms and let go at
	// 1100 ms reports its release no earlier than 1300 ms.
	if (uiNow < a_rPress.m_uiNextAllowed)
		return 0;
	if (a_fValue >= NUNCHUK_PRESS || a_fValue <= -NUNCHUK_PRESS) {
		a_rPress.m_iLastCode = a_fValue >= NUNCHUK_PRESS ? a_iPositiveCode : a_iNegativeCode;
		// The first wait is longer than the following ones. A stick held from 1000 ms throws
		// GONE_DOWN then, again from 1300 ms and again from 1450 ms, each as soon as a call finds
		// the time reached.
		a_rPress.m_uiNextAllowed = uiNow + (a_rPress.m_bPressing ? AUTOPRESS_NEXT_MS : AUTOPRESS_FIRST_MS);
		a_rPress.m_bPressing = TTRUE;
		TInputInterface::InputEvent oEvent(this, a_rPress.m_iLastCode, TInputInterface::EVENT_TYPE_GONE_DOWN);
		a_pEmitter->Throw(&oEvent);
		return 1;
	}
	a_rPress.m_bPressing = TFALSE;
	// No direction was pressed yet: there is nothing to release.
	if (a_rPress.m_iLastCode == 0)
		return 0;
	TInputInterface::InputEvent oEvent(this, a_rPress.m_iLastCode, TInputInterface::EVENT_TYPE_GONE_UP);
	a_pEmitter->Throw(&oEvent);
	return 1;
}

TINT TInputWiinDeviceController::ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	// Claiming the player comes after the validity test, so an unusable remote doesn't claim one.
	if (!m_bValid || !ClaimPlayer(TTRUE))
		return 0;
	if (IsAnyButtonDown() && !IsAssignmentLocked())
		SetActiveDeviceType(Gamepad_Wii);

	TINT iCount = UpdateRepeats(a_pEmitter, a_fDeltaTime) + ProcessVirtualButtons(a_pEmitter, a_fDeltaTime);
	// The nunchuk may have gone since Update; ButtonIndexToCode would then give -1 for each state.
	if (!HasNunchuk())
		return iCount;
	for (TINT i = 0; i < BUTTON_STATES; i++) {
		// Only transitions are thrown: 0 to 1 gives GONE_DOWN and 1 to 0 gives GONE_UP. A held
		// button is left to the repeats above.
		if (i == UNUSED_BUTTON || m_aButtons[i] == m_aPrevButtons[i])
			continue;
		TInputInterface::InputEvent oEvent(this, ButtonIndexToCode(i),
		                                   m_aButtons[i] != 0 ? TInputInterface::EVENT_TYPE_GONE_DOWN
		                                                      : TInputInterface::EVENT_TYPE_GONE_UP);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	// Each axis has its own timer, so a diagonal push can press two directions at once.
	iCount += ProcessNunchukAxis(a_pEmitter, s_oPressX, m_oCurrent.fNunchukX, BUTTON_DPAD_RIGHT, BUTTON_DPAD_LEFT);
	iCount += ProcessNunchukAxis(a_pEmitter, s_oPressY, m_oCurrent.fNunchukY, BUTTON_DPAD_UP, BUTTON_DPAD_DOWN);
	const Input::WiimoteDot* pDots = m_oCurrent.aDots;
	if (pDots[0].bVisible || pDots[1].bVisible) {
		// The pointer is the midpoint of the two dots: x values of 0.4 and 0.6 give 0.5. It is
		// thrown on each call while a dot is visible, not just when it moves.
		TInputInterface::InputEvent oEvent(this, 0, TInputInterface::EVENT_TYPE_MOVED_REL, (pDots[0].fX + pDots[1].fX) / 2.0f,
		                                   (pDots[0].fY + pDots[1].fY) / 2.0f);
		a_pEmitter->Throw(&oEvent);
		iCount++;
	}
	return iCount;
}

TINT TInputWiinDeviceController::ButtonIndexToCode(TINT a_iIndex) const
{
	if (!HasNunchuk() || a_iIndex < 0 || a_iIndex >= BUTTON_STATES)
		return -1;
	return s_aButtonCodes[a_iIndex];
}

TINT TInputWiinDeviceController::CodeToButtonIndex(TINT a_iCode) const
{
	// Code 0 has to be refused before the search, which would otherwise stop at state 6, the first
	// entry without a code.
	if (!HasNunchuk() || a_iCode == 0)
		return -1;
	for (TINT i = 0; i < BUTTON_STATES; i++)
		if (s_aButtonCodes[i] == a_iCode)
			return i;
	return -1;
}

TBOOL TInputWiinDeviceController::IsDown(TINT a_iCode) const
{
	TINT iIndex = CodeToButtonIndex(a_iCode);
	return iIndex >= 0 && m_aButtons[iIndex] != 0;
}

TBOOL TInputWiinDeviceController::WasDown(TINT a_iCode) const
{
	TINT iIndex = CodeToButtonIndex(a_iCode);
	return iIndex >= 0 && m_aPrevButtons[iIndex] != 0;
}

TINT TInputWiinDeviceController::GetAxisInt(TINT a_iCode, TINT a_iAxis) const
{
	if (a_iCode != STICK_LEFT)
		return 0;
	// Up is negative y on every stick; the nunchuk reports it positive.
	return a_iAxis == 0 ? ScaleStick(m_oCurrent.fNunchukX) : a_iAxis == 1 ? ScaleStick(-m_oCurrent.fNunchukY) : 0;
}

TFLOAT TInputWiinDeviceController::GetAxisFloat(TINT a_iCode, TINT a_iAxis) const
{
	// Going through the integer value gives both getters the same dead zone: a stick at 0.2 reads
	// as 0.0, one at 0.5 as 0.5.
	return TFLOAT(GetAxisInt(a_iCode, a_iAxis)) / TFLOAT(AXIS_RANGE);
}

TBOOL TInputWiinDeviceController::IsAnyButtonDown() const
{
	if (!HasNunchuk())
		return TFALSE;
	for (TINT i = 0; i < BUTTON_STATES; i++)
		if (i != UNUSED_BUTTON && m_aButtons[i] != 0)
			return TTRUE;
	return TFALSE;
}

void TInputWiinDeviceController::OnRemoteStateChanged(Input::Wiimote& a_rRemote, TUINT32 a_uiChanged,
                                                      const Input::WiimoteState& a_rState)
{
	// This test stands apart from the chain below, so a connection can set the report type and
	// still trigger one further reaction.
	if ((a_uiChanged & CHANGED_CONNECTED) != 0 && a_rState.iExtensionType != Input::WIIMOTE_EXTENSION_MOTIONPLUS)
		a_rRemote.SetReportType(a_rState.bExtension ? Input::WIIMOTE_REPORT_BUTTONS_ACCEL_IR_EXT
		                                            : Input::WIIMOTE_REPORT_BUTTONS_ACCEL_IR,
		                        TFALSE);
	// At most one branch of this chain runs per call, the first that matches. Motion Plus is
	// switched on when no extension is present, and off again when one is plugged into it.
	if ((a_uiChanged & CHANGED_EXTENSION_CONNECTED) != 0) {
		if (a_rRemote.GetExtensionType() == Input::WIIMOTE_EXTENSION_NONE)
			a_rRemote.EnableMotionPlus(TTRUE);
	}
	else if ((a_uiChanged & CHANGED_MOTIONPLUS_EXTENSION_CONNECTED) != 0) {
		if (a_rRemote.MotionPlusEnabled())
			a_rRemote.EnableMotionPlus(TFALSE);
	}
	else if ((a_uiChanged & CHANGED_MOTIONPLUS_DETECTED) != 0) {
		if (a_rRemote.MotionPlusDetected())
			a_rRemote.EnableMotionPlus(TTRUE);
	}
	else if ((a_uiChanged & CHANGED_RUMBLE_MASK) != 0) {
		a_rRemote.Rumble(RUMBLE_MS);
		if (a_rRemote.GetExtensionType() != Input::WIIMOTE_EXTENSION_MOTIONPLUS)
			a_rRemote.SetReportType(Input::WIIMOTE_REPORT_BUTTONS_ACCEL_IR_EXT, TFALSE);
	}
	else if ((a_uiChanged & CHANGED_MOTIONPLUS_EXTENSION_DISCONNECTED) != 0) {
		a_rRemote.Rumble(RUMBLE_MS);
		a_rRemote.SetReportType(Input::WIIMOTE_REPORT_BUTTONS_ACCEL_IR, TFALSE);
	}
}

} // namespace Varen
