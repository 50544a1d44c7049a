#pragma once
// The device interface and the device factory the engine's keyboard, mouse and pad classes
// call, in place of DirectInput 8. Objects are owned by the back end that made them;
// Release tells it that the engine holds the object no more.

#include "engine/Core/TTypes.h"
#include "platform/input/InputTypes.h"

namespace Input {

class IDirectInputDevice8A
{
public:
	typedef TBOOL (*t_EnumKeysCallback)(const DIKEYOBJECT* a_pKey, void* a_pUserData);

	virtual TINT32 GetCapabilities(DIDEVCAPS* a_pCaps) = 0;
	virtual TINT32 SetDataFormat(TINT a_iFormat) = 0;
	virtual TINT32 SetCooperativeLevel(void* a_hWindow, TUINT32 a_uiFlags) = 0;
	virtual TINT32 SetBufferSize(TUINT32 a_uiItems) = 0;
	virtual TINT32 SetRelativeAxisMode() = 0;
	// Wheel movement per notch; DIERR_UNSUPPORTED when the device has no wheel.
	virtual TINT32 GetWheelGranularity(TUINT32* a_puiGranularity) = 0;
	// Scan-code property of the key object with this instance number.
	virtual TINT32 GetKeyScanCode(TUINT32 a_uiInstance, TUINT32* a_puiScanCode) = 0;
	// Calls back for every key object until the callback answers false.
	virtual TINT32 EnumKeys(t_EnumKeysCallback a_fnCallback, void* a_pUserData) = 0;

	// DI_NOEFFECT when the device was acquired already.
	virtual TINT32 Acquire() = 0;
	virtual TINT32 Unacquire() = 0;
	virtual TINT32 Poll() = 0;
	// The immediate state: 256 key bytes, a DIMOUSESTATE or a DIJOYSTATE, by data format.
	virtual TINT32 GetDeviceState(TUINT32 a_uiSize, void* a_pData) = 0;
	// Reads up to *a_puiCount items and stores how many were read. A null buffer discards
	// that many items (all of them with a count of 0xFFFFFFFF). DIERR_INPUTLOST when the
	// device was lost; nothing is read on any failure.
	virtual TINT32 GetDeviceData(DIDEVICEOBJECTDATA* a_pItems, TUINT32* a_puiCount) = 0;

	virtual void Release() = 0;

protected:
	virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A
{
public:
	// Answer true to go on.
	typedef TBOOL (*t_EnumDevicesCallback)(const DIDEVICEINSTANCEA* a_pInstance, void* a_pUserData);

	// Attached devices only, in the back end's order.
	virtual TINT32 EnumDevices(t_EnumDevicesCallback a_fnCallback, void* a_pUserData) = 0;
	virtual TINT32 CreateDevice(const GUID& a_rInstance, IDirectInputDevice8A** a_ppDevice) = 0;
	virtual void Release() = 0;

protected:
	virtual ~IDirectInput8A() = default;
};

} // namespace Input
