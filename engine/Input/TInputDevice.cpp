/*
 * Keeps a process-wide table of live input devices and, by index into it, which device each player
 * uses. A device takes a table entry when built and gives it up when destroyed, so players hold an
 * index and not a pointer. Each device also holds its own repeat records and claimed presses, two
 * unordered lists that shrink by moving the last element into the gap. Both depend on IsDown of
 * the concrete pad, mouse or keyboard class, so a device must read its state before UpdateRepeats
 * or DropReleasedClaims runs.
 */
#include "engine/Input/TInputDevice.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TUtil.h"
#include "platform/input/DirectInput.h"

namespace Varen {

TDEFINE_CLASS_FULL(TInputDevice, TObject, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 0, 1, 1);

TInputDevice* TInputDevice::s_apRegistry[MAX_DEVICES] = {};
// Entries are registry indices, and 0 is a valid one, so unassigned has to be written out as -1.
// The table has MAX_DEVICES entries, but SetDeviceForPlayer writes only the first MAX_PLAYERS.
TINT TInputDevice::s_aPlayerDevices[MAX_DEVICES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
TINT TInputDevice::s_aSavedPlayerDevices[MAX_DEVICES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
TINT TInputDevice::s_iActiveDeviceType = Gamepad_KeyboardMouse;
TBOOL TInputDevice::s_bAssignmentLocked = TFALSE;

TInputDevice::TInputDevice()
    : m_iRegistryIndex(-1), m_oRepeats(0, REPEAT_CAPACITY), m_oClaims(0, CLAIM_CAPACITY), m_bIsAcquired(TFALSE),
      m_pInterface(TNULL)
{
	// The loop condition ends the search at the first free entry: with 0 and 2 taken, the new
	// device gets 1.
	for (TINT i = 0; i < MAX_DEVICES && m_iRegistryIndex < 0; i++)
		if (s_apRegistry[i] == TNULL)
			m_iRegistryIndex = i;
	TASSERT_MSG(m_iRegistryIndex >= 0, "input device registry is full");
	if (m_iRegistryIndex >= 0)
		s_apRegistry[m_iRegistryIndex] = this;
}

TInputDevice::~TInputDevice()
{
	// A device without an entry must stop here: -1 is no valid index, and it would also match the
	// players that have no device.
	if (m_iRegistryIndex < 0)
		return;
	s_apRegistry[m_iRegistryIndex] = TNULL;
	// A later device may take the entry: no player may keep pointing at it.
	for (TINT i = 0; i < MAX_DEVICES; i++) {
		if (s_aPlayerDevices[i] == m_iRegistryIndex)
			s_aPlayerDevices[i] = -1;
		if (s_aSavedPlayerDevices[i] == m_iRegistryIndex)
			s_aSavedPlayerDevices[i] = -1;
	}
}

TBOOL TInputDevice::StartRepeat(TINT a_iCode, TFLOAT a_fFirstDelay, TFLOAT a_fInterval)
{
	for (TINT i = 0; i < m_oRepeats.Size(); i++) {
		if (m_oRepeats[i].m_iCode == a_iCode) {
			// A code that already repeats keeps its running countdown, so calling this again does
			// not postpone the next event. It also keeps codes unique, which lets StopRepeat
			// return at the first match.
			m_oRepeats[i].m_fInterval = a_fInterval;
			return TTRUE;
		}
	}
	m_oRepeats.PushBack({a_iCode, a_fFirstDelay, a_fInterval});
	return TTRUE;
}

void TInputDevice::StopRepeat(TINT a_iCode)
{
	for (TINT i = 0; i < m_oRepeats.Size(); i++) {
		if (m_oRepeats[i].m_iCode == a_iCode) {
			m_oRepeats[i] = m_oRepeats[m_oRepeats.Size() - 1];
			m_oRepeats.PopBack();
			return;
		}
	}
}

void TInputDevice::StopAllRepeats() { m_oRepeats.SetSize(0); }

void TInputDevice::ThrowRepeatEvent(TEvent* a_pEmitter, RepeatInfo& a_rRepeat, TFLOAT)
{
	// The event is a local object, so a listener must not keep its address after Throw returns.
	TInputInterface::InputEvent oEvent(this, a_rRepeat.m_iCode, TInputInterface::EVENT_TYPE_REPEAT);
	a_pEmitter->Throw(&oEvent);
}

TINT TInputDevice::UpdateRepeats(TEvent* a_pEmitter, TFLOAT a_fDeltaTime)
{
	TINT iThrown = 0;
	TINT i = 0;
	while (i < m_oRepeats.Size()) {
		RepeatInfo& rRepeat = m_oRepeats[i];
		if (!IsDown(rRepeat.m_iCode)) {
			// The last record moves here and is looked at next.
			rRepeat = m_oRepeats[m_oRepeats.Size() - 1];
			m_oRepeats.PopBack();
			continue;
		}
		rRepeat.m_fTimeLeft -= a_fDeltaTime;
		if (rRepeat.m_fTimeLeft <= 0.0f) {
			// The overshoot is not carried over: with 0.02 left and an interval of 0.1, a frame of
			// 0.05 throws once and starts again at the full 0.1.
			rRepeat.m_fTimeLeft = rRepeat.m_fInterval;
			ThrowRepeatEvent(a_pEmitter, rRepeat, a_fDeltaTime);
			iThrown++;
		}
		i++;
	}
	return iThrown;
}

void TInputDevice::ClaimPress(TINT a_iCode)
{
	// Past the capacity a press goes unclaimed: more codes than that are never held at once.
	if (!IsDown(a_iCode) || IsPressClaimed(a_iCode) || m_oClaims.Size() == CLAIM_CAPACITY) return;
	m_oClaims.PushBack(a_iCode);
}

TBOOL TInputDevice::IsPressClaimed(TINT a_iCode) const
{
	// Tested first so that a claim on a released code stops counting at once, even before
	// DropReleasedClaims removes it.
	if (!IsDown(a_iCode)) return TFALSE;
	for (TINT i = 0; i < m_oClaims.Size(); i++)
		if (m_oClaims[i] == a_iCode) return TTRUE;
	return TFALSE;
}

void TInputDevice::DropReleasedClaims()
{
	TINT i = 0;
	while (i < m_oClaims.Size()) {
		if (IsDown(m_oClaims[i])) {
			i++;
			continue;
		}
		// The index stays put here, because the claim moved in from the end has not been tested
		// yet.
		m_oClaims[i] = m_oClaims[m_oClaims.Size() - 1];
		m_oClaims.PopBack();
	}
}

TInputDevice* TInputDevice::GetDeviceForPlayer(TINT a_iPlayer)
{
	TINT iIndex = GetPlayerDeviceIndex(a_iPlayer);
	return iIndex >= 0 && iIndex < MAX_DEVICES ? s_apRegistry[iIndex] : TNULL;
}

TINT TInputDevice::GetPlayerDeviceIndex(TINT a_iPlayer)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS);
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS)
		return -1;
	return s_aPlayerDevices[a_iPlayer];
}

void TInputDevice::SetDeviceForPlayer(TINT a_iPlayer, TInputDevice* a_pDevice)
{
	TINT playerId = a_iPlayer;
	TASSERT(playerId >= 0 && playerId < 4);
	if (playerId < 0 || playerId >= MAX_PLAYERS)
		return;
	// A null device, or one that found no registry entry, leaves the player unassigned. Other
	// players that name the same device are not touched.
	s_aPlayerDevices[playerId] = a_pDevice != TNULL ? a_pDevice->m_iRegistryIndex : -1;
}

TINT TInputDevice::GetAssignedPlayer(const TInputDevice* a_pDevice)
{
	if (a_pDevice == TNULL || a_pDevice->m_iRegistryIndex < 0)
		return -1;
	for (TINT i = 0; i < MAX_DEVICES; i++)
		if (s_aPlayerDevices[i] == a_pDevice->m_iRegistryIndex)
			return i;
	return -1;
}

void TInputDevice::ResetPlayerDevices()
{
	for (TINT& rEntry : s_aPlayerDevices)
		rEntry = -1;
}

void TInputDevice::SavePlayerDevices()
{
	for (TINT i = 0; i < MAX_DEVICES; i++)
		s_aSavedPlayerDevices[i] = s_aPlayerDevices[i];
}

void TInputDevice::RestorePlayerDevices()
{
	TBOOL bAnySaved = TFALSE;
	for (TINT i = 0; i < MAX_PLAYERS; i++)
		bAnySaved = bAnySaved || s_aSavedPlayerDevices[i] >= 0;
	// With nothing saved for a player, the current assignments stand instead of being wiped.
	if (!bAnySaved)
		return;
	for (TINT i = 0; i < MAX_DEVICES; i++) {
		s_aPlayerDevices[i] = s_aSavedPlayerDevices[i];
		// Clearing the copy makes each save good for one restore; a second call in a row changes
		// nothing.
		s_aSavedPlayerDevices[i] = -1;
	}
}

TBOOL TInputDevice::IsDeviceTypeConnected(TINT a_iType)
{
	for (TInputDevice* pDevice : s_apRegistry)
		if (pDevice != TNULL && pDevice->GetGamepadType() == a_iType && pDevice->IsConnected())
			return TTRUE;
	return TFALSE;
}

TInputDevice* TInputDevice::GetRegisteredDevice(TINT a_iIndex)
{
	return a_iIndex >= 0 && a_iIndex < MAX_DEVICES ? s_apRegistry[a_iIndex] : TNULL;
}

TINT TInputDevice::GetRegisteredDeviceCount()
{
	TINT iCount = 0;
	for (TInputDevice* pDevice : s_apRegistry)
		iCount += pDevice != TNULL ? 1 : 0;
	return iCount;
}

// While the assignment is locked each pad may throw, connected or not. Otherwise a pad needs a
// connection and a player, and it can take player 0 only if none of the players has a device. With
// two unassigned pads, the first to ask becomes player 0 and the second is refused. A pad that
// disconnects is refused but keeps its player for its return.
TBOOL TInputDevice::ClaimPlayer(TBOOL a_bConnected)
{
	if (s_bAssignmentLocked)
		return TTRUE;
	TBOOL bOwned = GetAssignedPlayer(this) >= 0;
	if (a_bConnected && bOwned)
		return TTRUE;
	if (!a_bConnected)
		return TFALSE;
	for (TINT i = 0; i < MAX_PLAYERS; i++)
		if (s_aPlayerDevices[i] >= 0)
			return TFALSE;
	SetDeviceForPlayer(0, this);
	return TTRUE;
}

TBOOL TInputDevice::IsBackgroundMode()
{
	return TUtil::IsBackgroundMode();
}

TBOOL TInputDevice::AcquireDXDevice(Input::IDirectInputDevice8A* a_pDevice, TBOOL& a_rbNewlyAcquired)
{
	TINT32 iResult = (IsBackgroundMode() || a_pDevice == TNULL) ? Input::DIERR_NOTACQUIRED : a_pDevice->Acquire();
	SetAcquired(Input::DI_SUCCEEDED(iResult));
	// DI_NOEFFECT is a success code meaning the device was already acquired, so it counts as
	// acquired but not as newly acquired.
	a_rbNewlyAcquired = IsAcquired() && iResult != Input::DI_NOEFFECT;
	return IsAcquired();
}

} // namespace Varen
