#pragma once
// Controller rumble for gameplay code (a strength and duration per rumble type, sent to the
// player's XInput pad or remote), four vibrator slots and a pool of vibration events.

#include "engine/Core/TTypes.h"
#include "engine/Input/TInputVibrator.h"
#include "engine/Varen/T2Array.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TInputDeviceController;
} // namespace Varen

class AVibrationManager : public Varen::TSingleton<AVibrationManager>
{
public:
	enum : TINT
	{
		MAX_VIBRATORS = 4,
		MAX_EVENTS = 32,
		VibrationIdInvalid = -1,
	};

	enum : TUINT32
	{
		FLAG_ENABLED = 1,
		FLAG_PAUSED = 2,
	};

	struct VibrationEvent
	{
		TINT32 m_iDevice;
		TFLOAT m_fTimeLeft; // seconds; free when below 0
		TINT32 m_aiParameters[3];
		TINT32 m_iIndex;
		TINT32 m_iFlag;

		void Reset();
		TBOOL IsFree() const { return m_fTimeLeft < 0.0f; }
	};

	struct RumbleSetting
	{
		TUINT32 m_uiSpeed; // both motors, 0-65535
		TUINT32 m_uiMilliseconds;
	};

	AVibrationManager();
	virtual ~AVibrationManager();

	// a_uiType 1-9; other types still reach the device, with 0 ms.
	static void Rumble(TINT a_iPlayer, TUINT32 a_uiType);
	static RumbleSetting GetRumbleSetting(TUINT32 a_uiType);
	// Strength 0 strong, 1 medium, 2 weak; duration 0 long, 1 medium, 2 short; -1 otherwise.
	static TINT GetRumbleType(TINT a_iStrength, TINT a_iDuration);

	void Update(TFLOAT a_fDeltaTime);
	void StopAll();
	void SetEnabled(TBOOL a_bEnabled);
	void Pause();
	TUINT32 GetFlags() const { return m_uiFlags; }

	Varen::TInputVibrator* GetVibratorForDevice(TINT a_eInputDevice);
	TBOOL IsIdle() const;
	TBOOL IsIdle(TINT a_eInputDevice) const;
	// Attaches the controller's vibrator slot when it is free; null for a controller without one.
	Varen::TInputVibrator* GetVibrator(Varen::TInputDeviceController* a_pController);
	void ReleaseVibrator(Varen::TInputVibrator* a_pVibrator);
	Varen::TInputVibrator* FindVibrator(const Varen::TInputDeviceController* a_pController);
	TINT FindVibratorIndex(const Varen::TInputDeviceController* a_pController) const;
	TBOOL IsVibrating(TINT a_iIndex) const;
	TBOOL IsVibrating(const Varen::TInputDeviceController* a_pController) const;
	TBOOL EnableVibrator(TBOOL a_bEnable, TINT a_iVibratorID);
	TBOOL EnableVibrator(TBOOL a_bEnable, const Varen::TInputDeviceController* a_pController);

	// -1 when every event is in use.
	TINT AddEvent(const VibrationEvent& a_rEvent);
	TINT FindFreeEvent();
	const VibrationEvent& GetEvent(TINT a_iIndex) { return m_aEvents[a_iIndex]; }

private:
	TBOOL IsValidVibrator(TINT a_iIndex) const { return a_iIndex >= 0 && a_iIndex < MAX_VIBRATORS; }

	Varen::T2Array<VibrationEvent, MAX_EVENTS> m_aEvents;
	TINT32 m_iLastEventIndex;
	Varen::TInputVibrator m_aVibrators[MAX_VIBRATORS];
	TUINT32 m_uiFlags;
};
