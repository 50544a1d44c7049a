/*
 * Turns the held state of device codes into firings that last one update. AddCommand copies a
 * command's codes from the live input map into a list keyed by command and device; Update finds
 * the device behind each key and puts its codes through UpdateButton, which sets or clears
 * FLAG_FIRED. The query methods only read that flag, so their answers hold from one Update to the
 * next.
 */
#include "game/Input/AInputHelper.h"

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Memory/AMemory.h"

namespace {

// The frequent-allocations pool once it exists, else the global heap.
Varen::T2Allocator* GetNodeAllocator()
{
	// The choice is made once, in the constructor: creating the pool later does not move an
	// existing helper's map into it.
	if (AMemory::IsPoolCreated(AMemory::POOL_FrequentAllocations))
		return &AMemory::GetAllocator(AMemory::POOL_FrequentAllocations);
	return Varen::GetGlobalAllocator();
}

// Controller slots, then the keyboard: the order in which "any device" is asked.
constexpr TINT s_aAllDevices[] = {0, 1, 2, 3, AInputManager2::INPUTDEVICE_Keyboard};

} // namespace

AInputHelper::AInputHelper()
    : m_iContext(AInputManager2::INPUTCONTEXT_None),
      m_oButtonMap(GetNodeAllocator())
{
}

AInputHelper::~AInputHelper()
{
	m_oButtonMap.Clear();
}

// The command goes into the upper 16 bits and the device into the lower: command 3 on the keyboard
// (5) gives 0x00030005. The masks keep an oversized value from spilling into the other half.
TUINT32 AInputHelper::MakeKey(TUINT32 a_eButton, TUINT32 a_eDevice)
{
	TASSERT(0 == ( 0xFFFF0000 & a_eButton ));
	TASSERT(0 == ( 0xFFFF0000 & a_eDevice ));
	return ((a_eButton & 0xFFFF) << 16) | (a_eDevice & 0xFFFF);
}

void AInputHelper::SplitKey(TUINT32 a_uiKey, TUINT32& a_ruiButton, TUINT32& a_ruiDevice)
{
	a_ruiButton = a_uiKey >> 16;
	a_ruiDevice = a_uiKey & 0xFFFF;
}

void AInputHelper::AddCommand(TINT a_iCommand, TINT a_iDevice, TBOOL a_bRepeat, TFLOAT a_fRepeatTime)
{
	if (a_bRepeat) {
		TASSERT(0.01666f <= a_fRepeatTime);
		// UpdateButton subtracts the interval until less than one is left; with an interval of
		// zero that loop would never end.
		if (a_fRepeatTime < MIN_REPEAT_TIME)
			a_fRepeatTime = MIN_REPEAT_TIME;
	}
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager == TNULL)
		return;
	// The first registration under a context other than INPUTCONTEXT_None fixes the one Update
	// compares with; later registrations and Clear leave it alone.
	if (m_iContext == AInputManager2::INPUTCONTEXT_None)
		m_iContext = pManager->GetCurrentInputContext();

	ButtonList oButtons;
	const AInputMap::CommandMap* pMap = pManager->GetInputMap()->GetMap(pManager->GetCurrentInputContext());
	if (pMap != TNULL) {
		AInputMap::CommandMap::ConstIterator it = pMap->Find(a_iCommand);
		if (it != pMap->End()) {
			// A code starts out waiting for release, so a button already down at registration is
			// not taken for a fresh press.
			TUINT8 uiFlags = a_bRepeat ? (FLAG_WAIT_RELEASE | FLAG_REPEAT) : FLAG_WAIT_RELEASE;
			for (TINT i = 0; i < it->second.Size(); i++)
				oButtons.PushBack({TUINT32(it->second[i]), uiFlags, a_fRepeatTime, 0.0f});
		}
	}
	m_oButtonMap.Insert(MakeKey(TUINT32(a_iCommand), TUINT32(a_iDevice)), oButtons);
}

void AInputHelper::AddCommandAllDevices(TINT a_iCommand, TBOOL a_bRepeat, TFLOAT a_fRepeatTime)
{
	for (TINT iDevice : s_aAllDevices)
		AddCommand(a_iCommand, iDevice, a_bRepeat, a_fRepeatTime);
}

Varen::TInputDevice* AInputHelper::GetDevice(AInputManager2& a_rManager, TUINT32 a_uiDevice)
{
	// INPUTDEVICE_Keyboard (5) lies above INPUTDEVICE_Count (4), so it has to be tested before the
	// range check, which would reject it.
	if (a_uiDevice == AInputManager2::INPUTDEVICE_Keyboard)
		return a_rManager.GetKeyboard();
	if (a_uiDevice >= AInputManager2::INPUTDEVICE_Count)
		return TNULL;
	return a_rManager.GetDeviceSlot(TINT(a_uiDevice))->m_pDevice;
}

void AInputHelper::UpdateButton(ButtonInfo& a_rInfo, TBOOL a_bDown)
{
	// A press fires only on the change from up to down, because firing also sets
	// FLAG_WAIT_RELEASE. Without repeat, down, down, up, down gives fired, not fired, not fired,
	// fired.
	if ((a_rInfo.m_uiFlags & FLAG_WAIT_RELEASE) == 0 && a_bDown) {
		a_rInfo.m_uiFlags |= FLAG_FIRED | FLAG_WAIT_RELEASE;
	} else {
		a_rInfo.m_uiFlags &= TUINT8(~FLAG_FIRED);
		if (a_bDown)
			a_rInfo.m_uiFlags |= FLAG_WAIT_RELEASE;
		else
			a_rInfo.m_uiFlags &= TUINT8(~(FLAG_FIRED | FLAG_WAIT_RELEASE));
	}
	if ((a_rInfo.m_uiFlags & FLAG_REPEAT) != 0 && a_bDown) {
		// Several intervals in one frame give one firing.
		while (a_rInfo.m_fElapsed >= a_rInfo.m_fRepeatTime) {
			a_rInfo.m_uiFlags |= FLAG_FIRED;
			// Subtracting instead of zeroing carries the remainder over: 0.625 s elapsed at an
			// interval of 0.25 s leaves 0.125 s towards the next firing.
			a_rInfo.m_fElapsed -= a_rInfo.m_fRepeatTime;
		}
	} else {
		a_rInfo.m_fElapsed = 0.0f;
	}
}

void AInputHelper::Update(TFLOAT a_fDeltaTime)
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager == TNULL)
		return;
	// Under another context each code is treated as up, which clears its firing and its elapsed
	// time.
	TBOOL bLive = pManager->GetCurrentInputContext() == m_iContext;
	for (ButtonMap::Iterator it = m_oButtonMap.Begin(); it != m_oButtonMap.End(); it++) {
		TUINT32 uiCommand, uiDevice;
		SplitKey(it->first, uiCommand, uiDevice);
		Varen::TInputDevice* pDevice = GetDevice(*pManager, uiDevice);
		ButtonList& rButtons = it->second;
		for (TINT i = 0; i < rButtons.Size(); i++) {
			rButtons[i].m_fElapsed += a_fDeltaTime;
			if (pDevice != TNULL)
				UpdateButton(rButtons[i], bLive && pDevice->IsDown(TINT(rButtons[i].m_uiCode)));
		}
	}
}

void AInputHelper::Reset()
{
	for (ButtonMap::Iterator it = m_oButtonMap.Begin(); it != m_oButtonMap.End(); it++)
		for (TINT i = 0; i < it->second.Size(); i++)
			it->second[i].m_uiFlags = TUINT8((it->second[i].m_uiFlags & ~(FLAG_FIRED | FLAG_WAIT_RELEASE)) | FLAG_WAIT_RELEASE);
}

TBOOL AInputHelper::IsCommandFired(TINT a_iCommand, TINT a_iDevice)
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager == TNULL)
		return TFALSE;
	if (a_iDevice != AInputManager2::INPUTDEVICE_Keyboard) {
		if (a_iDevice < 0 || a_iDevice >= AInputManager2::INPUTDEVICE_Count)
			return TFALSE;
		// While a pausing device is set, the other controllers are refused here; the keyboard
		// skips this test.
		if (!pManager->IsDeviceAllowed(*pManager->GetDeviceSlot(a_iDevice)))
			return TFALSE;
	}
	ButtonMap::Iterator it = m_oButtonMap.Find(MakeKey(TUINT32(a_iCommand), TUINT32(a_iDevice)));
	if (it == m_oButtonMap.End())
		return TFALSE;
	for (TINT i = 0; i < it->second.Size(); i++)
		if ((it->second[i].m_uiFlags & FLAG_FIRED) != 0)
			return TTRUE;
	return TFALSE;
}

TBOOL AInputHelper::IsCommandFired(TINT a_iCommand)
{
	for (TINT iDevice : s_aAllDevices)
		if (IsCommandFired(a_iCommand, iDevice))
			return TTRUE;
	return TFALSE;
}

AInputHelper::FiredDevice AInputHelper::GetCommandFiredDevice(TINT a_iCommand)
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager == TNULL)
		return {TFALSE, {}};
	// Controllers are asked before the keyboard, so a controller wins when both fired. A keyboard
	// firing comes back with a default slot, since the keyboard has none.
	for (TINT iDevice = 0; iDevice < AInputManager2::INPUTDEVICE_Count; iDevice++)
		if (IsCommandFired(a_iCommand, iDevice))
			return {TTRUE, *pManager->GetDeviceSlot(iDevice)};
	return {IsCommandFired(a_iCommand, AInputManager2::INPUTDEVICE_Keyboard), {}};
}
