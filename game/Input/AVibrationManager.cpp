/*
 * Turns rumble types into motor commands and keeps four vibrator slots and a pool of 32 events.
 * Rumble is a static path straight to the player's device; it uses neither the slots, nor the
 * events, nor the enabled flag. GetVibrator attaches a slot on demand, at the index the controller
 * reports, and ReleaseVibrator gives it back; the searches and queries by controller go through
 * FindVibratorIndex. SetEnabled keeps its choice in m_uiFlags so that slots attached later follow
 * it. An event's slot in the pool counts as used until its time left is negative.
 */
#include "game/Input/AVibrationManager.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputVibrator.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "game/Input/AInputManager2.h"

using Varen::TInputDevice;
using Varen::TInputDeviceController;
using Varen::TInputVibrator;
using Varen::TObject;

namespace {

// One, two and three thirds of the full 16-bit motor speed.
constexpr TUINT32 SPEED_WEAK = 21845;
constexpr TUINT32 SPEED_MEDIUM = 43690;
constexpr TUINT32 SPEED_STRONG = 65535;
constexpr TUINT32 s_auiSpeeds[] = {SPEED_WEAK, SPEED_MEDIUM, SPEED_STRONG};
constexpr TUINT32 s_auiMilliseconds[] = {200, 400, 600};
constexpr TINT TYPES_PER_STRENGTH = 3;

} // namespace

void AVibrationManager::VibrationEvent::Reset()
{
	m_iDevice = AInputManager2::INPUTDEVICE_Invalid;
	// Any negative time marks the event free (IsFree); 0 would still count as in use.
	m_fTimeLeft = -1.0f;
	m_aiParameters[0] = m_aiParameters[1] = m_aiParameters[2] = 0;
	m_iIndex = -1;
	m_iFlag = 0;
}

AVibrationManager::AVibrationManager()
    : m_aEvents(), m_iLastEventIndex(-1), m_aVibrators(), m_uiFlags(FLAG_ENABLED)
{
	// The pool must start with negative times, or FindFreeEvent would find no room.
	for (TINT i = 0; i < MAX_EVENTS; i++)
		m_aEvents[i].Reset();
}

AVibrationManager::~AVibrationManager()
{
	StopAll();
}

AVibrationManager::RumbleSetting AVibrationManager::GetRumbleSetting(TUINT32 a_uiType)
{
	if (a_uiType < 1 || a_uiType > 9)
		return {0, 0};
	// Types run through the durations first, then the strengths: type 6 has index 5, so 5 / 3 = 1
	// gives speed 43690 and 5 % 3 = 2 gives 600 ms.
	TUINT32 uiIndex = a_uiType - 1;
	return {s_auiSpeeds[uiIndex / TYPES_PER_STRENGTH], s_auiMilliseconds[uiIndex % TYPES_PER_STRENGTH]};
}

void AVibrationManager::Rumble(TINT a_iPlayer, TUINT32 a_uiType)
{
	TINT iPlayer = a_iPlayer;
	TASSERT(iPlayer >= 0 && iPlayer <= 4);
	if (iPlayer < 0 || iPlayer >= TInputDevice::MAX_PLAYERS)
		return;
	TInputDevice* pDevice = TInputDevice::GetDeviceForPlayer(iPlayer);
	if (pDevice == TNULL)
		return;
	RumbleSetting oSetting = GetRumbleSetting(a_uiType);
	// The remote takes only a duration, so the strength is lost there; a device of neither class
	// is left alone.
	if (auto* pRemote = TObject::DynamicCast<Varen::TInputWiinDeviceController>(pDevice))
		pRemote->Rumble(oSetting.m_uiMilliseconds);
	else if (auto* pPad = TObject::DynamicCast<Varen::TInputDeviceController_XInput>(pDevice))
		pPad->Vibrate(oSetting.m_uiMilliseconds, oSetting.m_uiSpeed);
}

// The inverse numbering of GetRumbleSetting: strength 1 (medium) and duration 0 (long) give 4 + 2
// = 6, which that method reads as medium speed for 600 ms.
TINT AVibrationManager::GetRumbleType(TINT a_iStrength, TINT a_iDuration)
{
	static const TINT s_aiBases[] = {7, 4, 1};
	static const TINT s_aiOffsets[] = {2, 1, 0};
	if (a_iStrength < 0 || a_iStrength > 2 || a_iDuration < 0 || a_iDuration > 2)
		return -1;
	return s_aiBases[a_iStrength] + s_aiOffsets[a_iDuration];
}

void AVibrationManager::Update(TFLOAT)
{
}

// Frees every event but keeps m_iLastEventIndex, so the next search goes on from where the last
// one ended.
void AVibrationManager::StopAll()
{
	for (TINT i = 0; i < MAX_EVENTS; i++)
		m_aEvents[i].Reset();
	for (TINT i = 0; i < MAX_VIBRATORS; i++)
		m_aVibrators[i].ClearParameters();
}

void AVibrationManager::SetEnabled(TBOOL a_bEnabled)
{
	// Only attached slots are switched now; the flag below lets GetVibrator switch on the ones
	// attached later.
	for (TINT i = 0; i < MAX_VIBRATORS; i++)
		if (m_aVibrators[i].IsAttached())
			m_aVibrators[i].SetEnabled(a_bEnabled);
	if (a_bEnabled)
		m_uiFlags |= FLAG_ENABLED;
	else
		m_uiFlags &= ~FLAG_ENABLED;
}

void AVibrationManager::Pause()
{
	m_uiFlags |= FLAG_PAUSED;
	for (TINT i = 0; i < MAX_VIBRATORS; i++)
		m_aVibrators[i].SetPaused(TTRUE);
}

// Gives the slot by index without attaching it, unlike GetVibrator, so the caller may get an
// unattached vibrator.
TInputVibrator* AVibrationManager::GetVibratorForDevice(TINT a_eInputDevice)
{
	TASSERT(AInputManager2::INPUTDEVICE_Invalid != a_eInputDevice);
	TASSERT((TINT)a_eInputDevice < MAX_VIBRATORS);
	return IsValidVibrator(a_eInputDevice) ? &m_aVibrators[a_eInputDevice] : TNULL;
}

TBOOL AVibrationManager::IsIdle(TINT a_eInputDevice) const
{
	// An index without a slot counts as idle, so the loop over all input devices cannot be held up
	// by one.
	if (!IsValidVibrator(a_eInputDevice))
		return TTRUE;
	return (m_aVibrators[a_eInputDevice].m_uiFlags & TInputVibrator::FLAG_ENABLED) == 0;
}

TBOOL AVibrationManager::IsIdle() const
{
	for (TINT i = 0; i < AInputManager2::INPUTDEVICE_Count; i++)
		if (!IsIdle(i))
			return TFALSE;
	return TTRUE;
}

TInputVibrator* AVibrationManager::GetVibrator(TInputDeviceController* a_pController)
{
	TASSERT((a_pController == TNULL) || a_pController->IsA(&TGetClass(TInputDeviceController)));
	if (a_pController == TNULL)
		return TNULL;
	// The assertion checks only the upper bound: a negative index is a controller without a slot
	// and ends in the null return below.
	TINT iVibratorIndex = a_pController->GetVibratorIndex();
	TASSERT(iVibratorIndex < MAX_VIBRATORS);
	if (!IsValidVibrator(iVibratorIndex))
		return TNULL;
	TInputVibrator* pVibrator = &m_aVibrators[iVibratorIndex];
	if (!pVibrator->IsAttached()) {
		if (!pVibrator->Attach(a_pController)) {
			// A failed attach is undone, so that the next call starts again from a detached slot.
			pVibrator->Detach();
			return TNULL;
		}
		if ((m_uiFlags & FLAG_ENABLED) != 0)
			pVibrator->SetEnabled(TTRUE);
	}
	return pVibrator;
}

void AVibrationManager::ReleaseVibrator(TInputVibrator* a_pVibrator)
{
	if (a_pVibrator != TNULL)
		a_pVibrator->Detach();
}

TINT AVibrationManager::FindVibratorIndex(const TInputDeviceController* a_pController) const
{
	// Turned away before the search, since a null pointer could match a slot that holds no
	// controller.
	if (a_pController == TNULL)
		return -1;
	for (TINT i = 0; i < MAX_VIBRATORS; i++)
		if (m_aVibrators[i].m_pController == a_pController)
			return i;
	return -1;
}

TInputVibrator* AVibrationManager::FindVibrator(const TInputDeviceController* a_pController)
{
	TINT iIndex = FindVibratorIndex(a_pController);
	return iIndex < 0 ? TNULL : &m_aVibrators[iIndex];
}

TBOOL AVibrationManager::IsVibrating(TINT a_iIndex) const
{
	if (!IsValidVibrator(a_iIndex) || !m_aVibrators[a_iIndex].IsAttached())
		return TFALSE;
	return (m_aVibrators[a_iIndex].m_uiFlags & TInputVibrator::FLAG_ENABLED) != 0;
}

TBOOL AVibrationManager::IsVibrating(const TInputDeviceController* a_pController) const
{
	// A controller without a slot gives index -1, which the overload by index answers with false.
	return IsVibrating(FindVibratorIndex(a_pController));
}

TBOOL AVibrationManager::EnableVibrator(TBOOL a_bEnable, TINT a_iVibratorID)
{
	TASSERT_MSG(VibrationIdInvalid != a_iVibratorID, "AVibrationManager::EnableVibrator - vibrator id is invalid\n");
	if (!IsValidVibrator(a_iVibratorID) || !m_aVibrators[a_iVibratorID].IsAttached())
		return TFALSE;
	m_aVibrators[a_iVibratorID].SetEnabled(a_bEnable);
	return TTRUE;
}

TBOOL AVibrationManager::EnableVibrator(TBOOL a_bEnable, const TInputDeviceController* a_pController)
{
	TINT iIndex = FindVibratorIndex(a_pController);
	// The index is tested first because the overload by id asserts on -1, while an unattached
	// controller is an ordinary false here.
	return iIndex >= 0 && EnableVibrator(a_bEnable, iIndex);
}

TINT AVibrationManager::FindFreeEvent()
{
	// At most one full turn, starting after the last event (at 0 while there is none).
	TINT iStart = (m_iLastEventIndex + 1) % MAX_EVENTS;
	for (TINT i = 0; i < MAX_EVENTS; i++) {
		// Wraps at the end of the pool: after last index 30 the search tries 31, then 0, 1 and so
		// on.
		TINT iIndex = (iStart + i) % MAX_EVENTS;
		if (m_aEvents[iIndex].IsFree()) {
			// Moves the search position but does not reserve the slot; it stays free until an
			// event with a time of 0 or more is stored in it.
			m_iLastEventIndex = iIndex;
			return iIndex;
		}
	}
	return -1;
}

TINT AVibrationManager::AddEvent(const VibrationEvent& a_rEvent)
{
	TINT iIndex = FindFreeEvent();
	if (iIndex >= 0)
		m_aEvents[iIndex] = a_rEvent;
	return iIndex;
}
