#pragma once
// Base of every input device: the operations through which the interface drives a device
// and the game reads it, the device's auto-repeat records, and the process-wide device
// registry, player-to-device table, active device type and assignment lock.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TArray.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TObject.h"

namespace Input {
class IDirectInputDevice8A;
}

namespace Varen {

class TEvent;
class TInputInterface;

class TInputDevice : public TObject, public TNodeList<TInputDevice>::TNode
{
	TDECLARE_CLASS(TInputDevice, TObject)

public:
	struct RepeatInfo
	{
		TINT32 m_iCode;
		TFLOAT m_fTimeLeft; // seconds until the next REPEAT
		TFLOAT m_fInterval;
	};

	struct CodeInfo
	{
		TINT m_iAxisCount;
		TBOOL m_bIsFloat;
	};

	// Values of GetGamepadType and of the active device type.
	enum : TINT
	{
		Gamepad_Wii = 0,
		Gamepad_XInput = 1,
		Gamepad_KeyboardMouse = 2,
		Gamepad_PS4 = 3,
	};

	enum : TINT
	{
		MAX_DEVICES = 14,
		MAX_PLAYERS = 4,
		REPEAT_CAPACITY = 16,
		CLAIM_CAPACITY = 16,
	};

	// Takes the first free registry entry; a device beyond MAX_DEVICES is reported and gets
	// registry index -1.
	TInputDevice();
	// Frees its registry entry and every player entry that names it.
	~TInputDevice() override;

	virtual TBOOL Acquire() = 0;
	virtual TBOOL Unacquire() = 0;
	// Drops the platform device object.
	virtual void Release() = 0;
	// Reads this frame's hardware state.
	virtual TBOOL Update(TFLOAT a_fDeltaTime) = 0;
	virtual TBOOL Flush() { return TTRUE; }
	// Throws this frame's events on a_pEmitter and returns their number.
	virtual TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) = 0;
	virtual TINT GetButtonCount() const = 0;
	virtual TINT GetAxisCount() const = 0;
	virtual TBOOL GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const = 0;
	virtual TBOOL StartRepeat(TINT a_iCode, TFLOAT a_fFirstDelay, TFLOAT a_fInterval);
	virtual void StopRepeat(TINT a_iCode);
	virtual void StopAllRepeats();
	virtual TBOOL Reserved15() { return TFALSE; }
	virtual TINT GetGamepadType() const = 0;
	virtual const TCHAR* GetCodeName(TINT a_iCode) const = 0;
	virtual TBOOL IsDown(TINT a_iCode) const = 0;
	virtual TINT GetAxisInt(TINT a_iCode, TINT a_iAxis) const = 0;
	virtual TFLOAT GetAxisFloat(TINT a_iCode, TINT a_iAxis) const = 0;
	virtual TBOOL IsConnected() const = 0;
	virtual void ThrowRepeatEvent(TEvent* a_pEmitter, RepeatInfo& a_rRepeat, TFLOAT a_fDeltaTime);

	// "-background" on the command line: devices are never acquired, so a window in the
	// background takes no input.
	static TBOOL IsBackgroundMode();

	TBOOL IsAcquired() const { return m_bIsAcquired; }
	void SetAcquired(TBOOL a_bAcquired) { m_bIsAcquired = a_bAcquired; }
	// Acquires a DirectInput device unless the program runs in the background and records the
	// outcome; a_rbNewlyAcquired is set when the device was not acquired before, so its state
	// must be read afresh.
	TBOOL AcquireDXDevice(Input::IDirectInputDevice8A* a_pDevice, TBOOL& a_rbNewlyAcquired);
	TInputInterface* GetInterface() const { return m_pInterface; }
	void SetInterface(TInputInterface* a_pInterface) { m_pInterface = a_pInterface; }
	TINT GetRegistryIndex() const { return m_iRegistryIndex; }
	TINT GetRepeatCount() const { return m_oRepeats.Size(); }

	// At most one REPEAT per record and frame; a record whose code is up is dropped.
	TINT UpdateRepeats(TEvent* a_pEmitter, TFLOAT a_fDeltaTime);

	// A press something acted on (the UI taking a command, the game opening its pause menu)
	// stays claimed while the code is held, so that a reader of held codes does not act on the
	// same press again. A code that is up is never claimed; a claim ends with its release.
	void ClaimPress(TINT a_iCode);
	TBOOL IsPressClaimed(TINT a_iCode) const;
	// Forgets the claims of codes that are up; the interface calls it every frame.
	void DropReleasedClaims();

	// Player table. Players are 0 .. MAX_PLAYERS - 1.
	static TInputDevice* GetDeviceForPlayer(TINT a_iPlayer);
	static TINT GetPlayerDeviceIndex(TINT a_iPlayer);
	static void SetDeviceForPlayer(TINT a_iPlayer, TInputDevice* a_pDevice);
	static TINT GetAssignedPlayer(const TInputDevice* a_pDevice);
	static void ResetPlayerDevices();
	static void SavePlayerDevices();
	// Puts the saved table back when it names a device for one of the players.
	static void RestorePlayerDevices();
	static const TINT* GetPlayerDeviceTable() { return s_aPlayerDevices; }

	static TINT GetActiveDeviceType() { return s_iActiveDeviceType; }
	static void SetActiveDeviceType(TINT a_iType) { s_iActiveDeviceType = a_iType; }
	static TBOOL IsDeviceTypeConnected(TINT a_iType);
	static void SetAssignmentLocked(TBOOL a_bLocked) { s_bAssignmentLocked = a_bLocked; }
	static TBOOL IsAssignmentLocked() { return s_bAssignmentLocked; }

	static TInputDevice* GetRegisteredDevice(TINT a_iIndex);
	static TINT GetRegisteredDeviceCount();

protected:
	// Pad claiming, run by each pad once it has a fresh state: false when the pad must throw
	// nothing this frame.
	TBOOL ClaimPlayer(TBOOL a_bConnected);

private:
	TINT m_iRegistryIndex;
	TArray<RepeatInfo> m_oRepeats;
	TArray<TINT32> m_oClaims;
	TBOOL m_bIsAcquired;
	TInputInterface* m_pInterface;

	static TInputDevice* s_apRegistry[MAX_DEVICES];
	static TINT s_aPlayerDevices[MAX_DEVICES];
	static TINT s_aSavedPlayerDevices[MAX_DEVICES];
	static TINT s_iActiveDeviceType;
	static TBOOL s_bAssignmentLocked;
};

} // namespace Varen
