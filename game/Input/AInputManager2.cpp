/*
 * Reads the input devices once per Update and answers the game's questions about them. Update lets
 * the interface process its events, refills the controller slots and settles the active device
 * type; command queries then look up the codes in the map of the context on top of the stack and
 * test them on the keyboard and the slots. The vector and mouse getters read axes and keys
 * directly, without the command map. Slots are rebuilt on each Update, so a slot's device can
 * change from one frame to the next.
 */
#include "game/Input/AInputManager2.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputDeviceMouse.h"
#include "engine/Math/TVector2.h"
#include "platform/win32/Win32Time.h"

using Varen::TInputDevice;
using Varen::TInputDeviceController;
using Varen::TInputDeviceKeyboard;
using Varen::TInputDeviceMouse;
using Varen::TObject;
using Varen::TVector2;

// Static because the constructor already calls it: a replacement has to be set before the manager
// is created, and must not be null then.
AInputManager2::t_SleepFunction AInputManager2::ms_fnSleep = &Win32::Sleep;
AInputManager2::t_PlayerCountQuery AInputManager2::ms_fnPlayerCount = TNULL;

namespace {

constexpr TINT FIRST_ANY_CONTROLLER_CODE = 0x10000;
constexpr TINT LAST_ANY_CONTROLLER_CODE = TInputDeviceController::VIRTSTK_DPAD;
constexpr TFLOAT STARTUP_DELTA_TIME = 0.1f;
constexpr TFLOAT SLOW_KEY_STEP = 0.1f;

// Null passes, as callers use it for "no controller"; the type is only asserted and the pointer
// comes back unchanged.
TInputDeviceController* CheckedController(TInputDeviceController* a_pController)
{
	TASSERT(a_pController == TNULL || a_pController->IsA(&TGetClass(TInputDeviceController)));
	return a_pController;
}

} // namespace

AInputManager2::AInputManager2()
    : m_oInputMap(), m_pLastCommandDevice(TNULL), m_iDefaultInputConfig(0), m_aiPlayerInputConfigs(),
      m_pInterface(TNULL)
{
	// The interface finds the main window itself (TInputDXInterface::Initialise).
	m_pInterface = new Varen::TInputDXInterface;
	TBOOL result = m_pInterface->Initialise();
	TASSERT(result == TTRUE);
	// Five passes with a pause of 200 ms each make the second of start-up; the Update after the
	// loop picks up what arrived during the last pause.
	for (TINT i = 0; i < STARTUP_PASSES; i++) {
		Update(STARTUP_DELTA_TIME);
		ms_fnSleep(STARTUP_SLEEP_MS);
	}
	Update(STARTUP_DELTA_TIME);
}

AInputManager2::~AInputManager2()
{
	delete m_pInterface;
	m_pInterface = TNULL;
}

void AInputManager2::Update(TFLOAT a_fDeltaTime)
{
	m_pInterface->AcquireAll();
	m_pInterface->ProcessEvents(a_fDeltaTime);
	// Runs after the events, so that the connection states it reads are this frame's.
	AssignControllers();
	UpdateActiveDeviceType();
}

// Packs the connected controllers into the slots from the front. The device index runs on across
// the slots, so no index is tried twice: with device 0 unplugged and 1 and 2 connected, slot 0
// gets device 1 and slot 1 gets device 2. When a controller drops out, those behind it move up a
// slot.
void AInputManager2::AssignControllers()
{
	TINT iCount = 0;
	TINT iIndex = 0;
	for (DeviceSlot& rSlot : m_aDeviceSlots) {
		// Clearing first leaves a slot empty when no controller is left for it, instead of keeping
		// last frame's device.
		rSlot = DeviceSlot();
		for (TInputDevice* pDevice = m_pInterface->GetDeviceByIndex(&TGetClass(TInputDeviceController), iIndex);
		     pDevice != TNULL;
		     pDevice = m_pInterface->GetDeviceByIndex(&TGetClass(TInputDeviceController), ++iIndex)) {
			if (pDevice->IsConnected()) {
				rSlot.m_pDevice = pDevice;
				rSlot.m_iIndex = iCount++;
				break;
			}
		}
		iIndex++;
	}
}

// Falls back to keyboard and mouse only when no gamepad of the three types is connected. The
// player devices are reset only if the assignment is not locked and there is at most one player;
// the -1 of a missing player manager counts as that too.
void AInputManager2::UpdateActiveDeviceType()
{
	if (TInputDevice::IsDeviceTypeConnected(TInputDevice::Gamepad_XInput) ||
	    TInputDevice::IsDeviceTypeConnected(TInputDevice::Gamepad_PS4) ||
	    TInputDevice::IsDeviceTypeConnected(TInputDevice::Gamepad_Wii))
		return;
	TInputDevice::SetActiveDeviceType(TInputDevice::Gamepad_KeyboardMouse);
	if (!TInputDevice::IsAssignmentLocked() && GetNumPlayers() <= 1)
		TInputDevice::ResetPlayerDevices();
}

AInputManager2::DeviceSlot* AInputManager2::GetDeviceSlot(TINT a_eDevice)
{
	TASSERT(0 <= a_eDevice);
	TASSERT(INPUTDEVICE_Count > a_eDevice);
	TASSERT(INPUTDEVICE_Invalid != a_eDevice);
	// Out of range gives null, so callers that dereference the result must check the index first.
	return a_eDevice >= 0 && a_eDevice < INPUTDEVICE_Count ? &m_aDeviceSlots[a_eDevice] : TNULL;
}

TUINT8 AInputManager2::GetNumControllers() const
{
	TUINT8 uiCount = 0;
	for (const DeviceSlot& rSlot : m_aDeviceSlots)
		if (rSlot.m_pDevice != TNULL)
			uiCount++;
	// Reports at least 1, so the result cannot tell one controller from none.
	return uiCount == 0 ? 1 : uiCount;
}

// A null device matches the first empty slot.
AInputManager2::DeviceSlot* AInputManager2::FindDeviceSlot(const TInputDevice* a_pDevice)
{
	for (DeviceSlot& rSlot : m_aDeviceSlots)
		if (rSlot.m_pDevice == a_pDevice)
			return &rSlot;
	return TNULL;
}

// Compares device pointers and not slot indices, so the pausing controller stays the allowed one
// when AssignControllers moves it to another slot.
TBOOL AInputManager2::IsDeviceAllowed(const DeviceSlot& a_rSlot) const
{
	return m_oPausingDevice.m_pDevice == TNULL || a_rSlot.m_pDevice == m_oPausingDevice.m_pDevice;
}

void AInputManager2::PushInputContext(TINT a_iContext)
{
	m_oContextStack.Push(a_iContext);
}

void AInputManager2::PopInputContext()
{
	TBOOL bIsEmpty = m_oContextStack.IsEmpty();
	TASSERT(TFALSE == bIsEmpty);
	if (!bIsEmpty)
		m_oContextStack.Pop();
}

TINT AInputManager2::GetCurrentInputContext() const
{
	// With INPUTCONTEXT_None as its answer, an empty stack needs no special case in the callers.
	return m_oContextStack.IsEmpty() ? INPUTCONTEXT_None : m_oContextStack.Top();
}

Varen::TInputDeviceKeyboard* AInputManager2::GetKeyboard() const
{
	return m_pInterface->GetDeviceByIndex<TInputDeviceKeyboard>(0);
}

Varen::TInputDeviceMouse* AInputManager2::GetMouse() const
{
	return m_pInterface->GetDeviceByIndex<TInputDeviceMouse>(0);
}

// Any one of the command's codes is enough. Only a hit changes m_pLastCommandDevice, so after a
// failed query it still names the device of an earlier command.
TBOOL AInputManager2::CheckCommand(TINT a_iCommand, const AInputMap::CommandMap* a_pMap, TInputDevice* a_pDevice)
{
	if (a_pMap == TNULL || a_pDevice == TNULL)
		return TFALSE;
	AInputMap::CommandMap::ConstIterator it = a_pMap->Find(a_iCommand);
	if (it == a_pMap->End())
		return TFALSE;
	const AInputMap::CodeList& rCodes = it->second;
	for (TINT i = 0; i < rCodes.Size(); i++) {
		if (a_pDevice->IsDown(rCodes[i])) {
			m_pLastCommandDevice = a_pDevice;
			return TTRUE;
		}
	}
	return TFALSE;
}

TBOOL AInputManager2::IsCommandDown(TINT a_iCommand)
{
	return GetCommandDevice(a_iCommand).m_bFound;
}

TBOOL AInputManager2::IsCommandDown(TINT a_iCommand, const DeviceSlot* a_pSlot)
{
	const AInputMap::CommandMap* pMap = GetLiveMap();
	// The keyboard counts for every slot and is not subject to the pausing device. The slot's
	// device is tested even after a keyboard hit, and so becomes the last command device when both
	// are down.
	TBOOL bDown = CheckCommand(a_iCommand, pMap, GetKeyboard());
	if (a_pSlot != TNULL && a_pSlot->m_pDevice != TNULL && IsDeviceAllowed(*a_pSlot))
		bDown |= CheckCommand(a_iCommand, pMap, a_pSlot->m_pDevice);
	return bDown;
}

// Goes through the occupied slots in order and returns the first on which the command is down. The
// keyboard is tested together with each slot, so a key press is credited to the first occupied
// slot and its controller.
AInputManager2::CommandDevice AInputManager2::GetCommandDevice(TINT a_iCommand)
{
	const AInputMap::CommandMap* pMap = GetLiveMap();
	TInputDevice* pKeyboard = GetKeyboard();
	for (const DeviceSlot& rSlot : m_aDeviceSlots) {
		if (rSlot.m_pDevice == TNULL)
			continue;
		TBOOL bDown = CheckCommand(a_iCommand, pMap, pKeyboard);
		if (IsDeviceAllowed(rSlot))
			bDown |= CheckCommand(a_iCommand, pMap, rSlot.m_pDevice);
		if (bDown)
			return {TTRUE, rSlot.m_pDevice, rSlot.m_iIndex};
	}
	// With no controller in the slots, this is where a keyboard press is found; it is returned
	// with a null device and index 0.
	return {CheckCommand(a_iCommand, pMap, pKeyboard), TNULL, 0};
}

// Scans raw codes, so neither the input context nor the pausing device matters here. The mouse is
// not read.
TBOOL AInputManager2::IsAnyInputDown() const
{
	for (const DeviceSlot& rSlot : m_aDeviceSlots) {
		if (rSlot.m_pDevice == TNULL)
			continue;
		for (TINT iCode = FIRST_ANY_CONTROLLER_CODE; iCode <= LAST_ANY_CONTROLLER_CODE; iCode++)
			if (rSlot.m_pDevice->IsDown(iCode))
				return TTRUE;
	}
	TInputDeviceKeyboard* pKeyboard = GetKeyboard();
	if (pKeyboard == TNULL)
		return TFALSE;
	for (TINT iCode = TInputDeviceKeyboard::FIRST_CODE; iCode <= TInputDeviceKeyboard::LAST_CODE; iCode++)
		if (pKeyboard->IsDown(iCode))
			return TTRUE;
	return TFALSE;
}

// Stick and mouse movement add up and the sum is not clamped, so it can exceed what the stick
// alone gives.
void AInputManager2::GetLookVector(TVector2& a_rOut, TInputDeviceController* a_pController) const
{
	a_rOut.Set(0.0f, 0.0f);
	if (CheckedController(a_pController) != TNULL)
		a_rOut.Set(a_pController->GetAxisFloat(TInputDeviceController::STICK_RIGHT, 0),
		           a_pController->GetAxisFloat(TInputDeviceController::STICK_RIGHT, 1));
	if (TInputDeviceMouse* pMouse = GetMouse()) {
		a_rOut.x += pMouse->GetAxisFloat(TInputDeviceMouse::AXIS_CURSOR, 0);
		a_rOut.y += pMouse->GetAxisFloat(TInputDeviceMouse::AXIS_CURSOR, 1);
	}
}

// The stick's second axis is negated, and the keys add to the stick: 0.5 from the stick and KEY_L
// give x = 1.5. Opposite keys cancel out. The result is not clamped.
void AInputManager2::GetMoveVector(TVector2& a_rOut, TInputDeviceController* a_pController) const
{
	a_rOut.Set(0.0f, 0.0f);
	if (CheckedController(a_pController) != TNULL)
		a_rOut.Set(a_pController->GetAxisFloat(TInputDeviceController::STICK_LEFT, 0),
		           -a_pController->GetAxisFloat(TInputDeviceController::STICK_LEFT, 1));
	// The key codes are looked up by name on the first call that finds a keyboard and kept from
	// then on.
	TInputDeviceKeyboard* pKeyboard = GetKeyboard();
	if (pKeyboard == TNULL)
		return;
	// Up, down, left, right.
	static const TINT s_aMoveKeys[4] = {AInputMap::FindCodeByName("KEY_I"), AInputMap::FindCodeByName("KEY_K"),
	                                    AInputMap::FindCodeByName("KEY_J"), AInputMap::FindCodeByName("KEY_L")};
	if (pKeyboard->IsDown(s_aMoveKeys[0])) a_rOut.y += 1.0f;
	if (pKeyboard->IsDown(s_aMoveKeys[1])) a_rOut.y -= 1.0f;
	if (pKeyboard->IsDown(s_aMoveKeys[2])) a_rOut.x -= 1.0f;
	if (pKeyboard->IsDown(s_aMoveKeys[3])) a_rOut.x += 1.0f;
}

// Outside INPUTCONTEXT_InGame the result is zero. Unlike in GetMoveVector, a key replaces the
// stick's value on its axis: a stick at (0.5, 0.3) with KEY_LEFT gives (-1, 0.3). Of two opposite
// keys the later test wins, so down beats up and right beats left.
void AInputManager2::GetInGameMoveVector(TVector2& a_rOut, TInputDeviceController* a_pController) const
{
	a_rOut.Set(0.0f, 0.0f);
	if (GetCurrentInputContext() != INPUTCONTEXT_InGame)
		return;
	if (CheckedController(a_pController) != TNULL)
		a_rOut.Set(a_pController->GetAxisFloat(TInputDeviceController::STICK_LEFT, 0),
		           -a_pController->GetAxisFloat(TInputDeviceController::STICK_LEFT, 1));
	TInputDeviceKeyboard* pKeyboard = GetKeyboard();
	if (pKeyboard == TNULL)
		return;
	TFLOAT fStep = pKeyboard->IsShiftDown() ? SLOW_KEY_STEP : 1.0f;
	if (pKeyboard->IsDown(TInputDeviceKeyboard::KEY_UP)) a_rOut.y = fStep;
	if (pKeyboard->IsDown(TInputDeviceKeyboard::KEY_DOWN)) a_rOut.y = -fStep;
	if (pKeyboard->IsDown(TInputDeviceKeyboard::KEY_LEFT)) a_rOut.x = -fStep;
	if (pKeyboard->IsDown(TInputDeviceKeyboard::KEY_RIGHT)) a_rOut.x = fStep;
}

// Takes the controller alone; zero outside the game context or without a controller.
void AInputManager2::GetInGameStickVector(TVector2& a_rOut, TInputDeviceController* a_pController,
                                          TBOOL a_bRight) const
{
	a_rOut.Set(0.0f, 0.0f);
	if (GetCurrentInputContext() != INPUTCONTEXT_InGame || CheckedController(a_pController) == TNULL)
		return;
	TINT iStick = a_bRight ? TInputDeviceController::STICK_RIGHT : TInputDeviceController::STICK_LEFT;
	a_rOut.Set(a_pController->GetAxisFloat(iStick, 0), -a_pController->GetAxisFloat(iStick, 1));
}

void AInputManager2::GetMousePosition(TINT& a_riX, TINT& a_riY) const
{
	a_riX = a_riY = 0;
	// Only the DirectX mouse class offers a cursor position; with any other mouse the result stays
	// (0, 0), which a caller cannot tell from a real position there.
	auto* pMouse = TObject::DynamicCast<Varen::TInputDXDeviceMouse>(GetMouse());
	if (pMouse != TNULL) {
		a_riX = pMouse->GetCursorX();
		a_riY = pMouse->GetCursorY();
	}
}

void AInputManager2::GetMouseDelta(TINT& a_riX, TINT& a_riY) const
{
	a_riX = a_riY = 0;
	if (TInputDeviceMouse* pMouse = GetMouse()) {
		a_riX = pMouse->GetAxisInt(TInputDeviceMouse::AXIS_CURSOR, 0);
		a_riY = pMouse->GetAxisInt(TInputDeviceMouse::AXIS_CURSOR, 1);
	}
}

TBOOL AInputManager2::IsMouseButtonDown(TINT a_iButton) const
{
	TInputDeviceMouse* pMouse = GetMouse();
	if (pMouse == TNULL)
		return TFALSE;
	// Button 0 is the first button; every other number reads the second.
	return pMouse->IsDown(a_iButton == 0 ? TInputDeviceMouse::BUTTON_1 : TInputDeviceMouse::BUTTON_2);
}

// Sets the default and overwrites the players' own settings with it, so SetPlayerInputConfig has
// to be called afterwards to last.
void AInputManager2::SetInputConfig(TUINT8 a_uiInputConfig)
{
	TASSERT(0 == a_uiInputConfig || 1 == a_uiInputConfig);
	m_iDefaultInputConfig = a_uiInputConfig != 0 ? 1 : 0;
	ResetPlayerInputConfigs();
}

void AInputManager2::SetPlayerInputConfig(TINT a_iPlayer, TINT32 a_iValue)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < INPUTDEVICE_Count);
	if (a_iPlayer >= 0 && a_iPlayer < INPUTDEVICE_Count)
		m_aiPlayerInputConfigs[a_iPlayer] = a_iValue;
}

TINT32 AInputManager2::GetPlayerInputConfig(TINT a_iPlayer) const
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < INPUTDEVICE_Count);
	// An index outside the four players gets the default configuration.
	return a_iPlayer >= 0 && a_iPlayer < INPUTDEVICE_Count ? m_aiPlayerInputConfigs[a_iPlayer] : m_iDefaultInputConfig;
}

void AInputManager2::ResetPlayerInputConfigs()
{
	for (TINT32& rConfig : m_aiPlayerInputConfigs)
		rConfig = m_iDefaultInputConfig;
}

const TCHAR* AInputManager2::GetDeviceName(TINT a_eDevice)
{
	if (a_eDevice == 0) return "Input Device 1";
	if (a_eDevice == 1) return "Input Device 2";
	return "Invalid Device Name";
}

// Handles are the same when their targets are; m_uiValue plays no part.
TINT AInputManager2::FindHandle(const InputHandle& a_Handle) const
{
	for (TINT i = 0; i < m_oHandles.Size(); i++)
		if (m_oHandles[i].m_pTarget == a_Handle.m_pTarget)
			return i;
	return -1;
}

// Adding a target twice returns the stored handle with its old m_uiValue. The pointer leads into
// the list: after RemoveHandle has moved entries up, it may show another handle.
const AInputManager2::InputHandle* AInputManager2::AddHandle(const InputHandle& a_Handle)
{
	TASSERT(a_Handle.IsValid());
	if (!a_Handle.IsValid())
		return TNULL;
	TINT iIndex = FindHandle(a_Handle);
	if (iIndex >= 0)
		return &m_oHandles[iIndex];
	if (m_oHandles.Size() >= MAX_HANDLES) {
		m_oHandles.PushBack(a_Handle); // reports the full list and stores nothing
		return TNULL;
	}
	m_oHandles.PushBack(a_Handle);
	return &m_oHandles.Back();
}

void AInputManager2::RemoveHandle(const InputHandle& a_Handle)
{
	TASSERT(a_Handle.IsValid());
	TINT iIndex = FindHandle(a_Handle);
	if (iIndex < 0)
		return;
	// Closing the gap by shifting keeps the order in which NotifyHandles calls the targets.
	for (TINT i = iIndex; i + 1 < m_oHandles.Size(); i++)
		m_oHandles[i] = m_oHandles[i + 1];
	m_oHandles.PopBack();
}

// Stops at the first target that returns false; those after it are not notified. An empty list
// gives true.
TBOOL AInputManager2::NotifyHandles()
{
	for (TINT i = 0; i < m_oHandles.Size(); i++)
		if (!m_oHandles[i].m_pTarget->Notify())
			return TFALSE;
	return TTRUE;
}

AInputManager2::t_SleepFunction AInputManager2::SetSleepFunction(t_SleepFunction a_fnSleep)
{
	t_SleepFunction fnPrevious = ms_fnSleep;
	ms_fnSleep = a_fnSleep;
	return fnPrevious;
}
