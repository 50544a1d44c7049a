#pragma once
// The engine's one entry point to input hardware: the list of devices, their acquisition and
// the per-frame processing through which each device throws its input events.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TInputDevice;
class TInputDeviceController;
class TString8;

class TInputInterface : public TObject, public TSingleton<TInputInterface>
{
	TDECLARE_CLASS(TInputInterface, TObject)

public:
	enum EventType : TINT
	{
		EVENT_TYPE_GONE_DOWN = 0,
		EVENT_TYPE_GONE_UP = 1,
		EVENT_TYPE_REPEAT = 2,
		EVENT_TYPE_MOVED_ABS = 3,
		EVENT_TYPE_MOVED_REL = 4,
	};

	// Built by a device on its stack and thrown by address; listeners copy what they keep.
	class InputEvent
	{
	public:
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType);
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, const TWCHAR* a_wszText);
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TINT a_iMagnitude);
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TINT a_iMagnitude1, TINT a_iMagnitude2);
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TFLOAT a_fMagnitude);
		InputEvent(TInputDevice* a_pSource, TINT a_iCode, EventType a_eType, TFLOAT a_fMagnitude1,
		           TFLOAT a_fMagnitude2);

		// A float magnitude gives -1 below -0.5, 1 above 0.5, else 0.
		TINT GetMagnitudeInt(TINT a_iAxis) const;
		TFLOAT GetMagnitudeFloat(TINT a_iAxis) const;

		void StartRepeat(TFLOAT a_fFirstDelay, TFLOAT a_fInterval) const;
		void StartRepeat() const { StartRepeat(0.0f, 0.0f); }

		// "<code name> - <type name>" and the magnitudes in parentheses.
		void ToString(TString8& a_rOut) const;

		TINT GetCode() const { return m_iCode; }
		TINT GetEventType() const { return m_iEventType; }
		TBOOL IsMagnitudeFloat() const { return m_bIsMagnitudeFloat; }
		TINT GetAxisCount() const { return m_iAxisCount; }
		TInputDevice* GetSource() const { return m_pSource; }
		const TWCHAR* GetString() const { return m_wszString; }

	private:
		TBOOL IsAxisValid(TINT a_iAxis) const;

		TINT32 m_iCode;
		TINT32 m_iEventType;
		TBOOL m_bIsMagnitudeFloat;
		TINT8 m_iAxisCount;
		TInputDevice* m_pSource;
		TWCHAR m_wszString[4];
		union
		{
			TINT32 m_aiMagnitudes[2];
			TFLOAT m_afMagnitudes[2];
		};
	};

	enum : TINT32
	{
		CONTROLLER_STATUS_ACQUIRED = 0,
		CONTROLLER_STATUS_LOST = 1,
	};

	struct ControllerStatusEvent
	{
		TInputDeviceController* m_pController;
		TINT32 m_iStatus;
	};

	TInputInterface();
	// Devices still listed are unlinked, not deleted: ReleaseAllDevices deletes them.
	~TInputInterface() override;

	virtual TBOOL Initialise() = 0;
	virtual TBOOL Deinitialise() = 0;
	// Every device is called even after a failure; true only when all succeeded.
	virtual TBOOL AcquireAll();
	virtual TBOOL UnacquireAll();
	virtual TBOOL FlushAll();
	virtual void SetExclusiveMode(TBOOL a_bExclusive) { m_bIsExclusiveMode = a_bExclusive; }
	virtual TBOOL GetExclusiveMode() const { return m_bIsExclusiveMode; }
	// a_fDeltaTime in seconds; returns the number of events thrown.
	virtual TINT ProcessEvents(TFLOAT a_fDeltaTime);
	virtual void StopAllRepeats();

	void AddDevice(TInputDevice* a_pDevice);
	void RemoveDevice(TInputDevice* a_pDevice);
	// Unacquires, releases, unlinks and deletes every device.
	TBOOL ReleaseAllDevices();

	// The a_iIndex-th device, counting from 0, whose class is or derives from a_pClass.
	TInputDevice* GetDeviceByIndex(const TClass* a_pClass, TINT a_iIndex) const;

	template <class C>
	C* GetDeviceByIndex(TINT a_iIndex) const
	{
		TInputDevice* pDevice = GetDeviceByIndex(&TGetClass(C), a_iIndex);
		TASSERT(pDevice == TNULL || TObjectIsA(pDevice, &TGetClass(C)));
		return static_cast<C*>(pDevice);
	}

	TINT GetDeviceCount() const { return m_oDevices.Count(); }
	TEvent* GetInputEventEmitter() { return &m_oInputEventEmitter; }
	TEvent* GetControllerStatusEmitter() { return &m_oControllerStatusEmitter; }

	static const TCHAR* GetEventTypeName(TINT a_iEventType);

private:
	static TBOOL TObjectIsA(const TInputDevice* a_pDevice, const TClass* a_pClass);

	TBOOL m_bIsExclusiveMode;
	TNodeList<TInputDevice> m_oDevices;
	TEvent m_oInputEventEmitter;
	TEvent m_oControllerStatusEmitter;
};

} // namespace Varen
