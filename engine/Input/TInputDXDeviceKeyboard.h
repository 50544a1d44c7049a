#pragma once
// A keyboard read through the input stand-in's buffered device: two 256-byte key snapshots
// by scan code, buffered key items turned into GONEDOWN and GONEUP events with the typed
// character, and the tab key swallowed while alt is held.

#include "engine/Input/TInputDeviceKeyboard.h"
#include "platform/input/DirectInput.h"

namespace Varen {

class TInputDXDeviceKeyboard : public TInputDeviceKeyboard
{
	TDECLARE_CLASS(TInputDXDeviceKeyboard, TInputDeviceKeyboard)

public:
	enum : TINT
	{
		BUFFER_ITEMS = 32,
		KEY_COUNT = 128,
	};

	TInputDXDeviceKeyboard();
	~TInputDXDeviceKeyboard() override;

	TBOOL Initialise(void* a_hWindow, const Input::DIDEVICEINSTANCEA* a_poDXDeviceInstance,
	                 Input::IDirectInputDevice8A* a_poDXInputDevice);

	TBOOL Acquire() override;
	TBOOL Unacquire() override;
	void Release() override;
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	TBOOL Flush() override;
	TINT ProcessEvents(TEvent* a_pEmitter, TFLOAT a_fDeltaTime) override;
	TBOOL IsDown(TINT a_iCode) const override;
	TBOOL IsShiftDown() const override;
	TBOOL IsControlDown() const override;
	TBOOL IsAltDown() const override;
	TBOOL WasDown(TINT a_iCode) const override;
	const TWCHAR* GetKeyText(TINT a_iCode) const override;

	virtual TBOOL ResetState();
	virtual TBOOL Shutdown();
	virtual void RefreshState();

	// Zeroes the current snapshot, so that no key stays down.
	void ClearCurrentState();
	// The key's name as the device reported it, or null.
	const TWCHAR* GetKeyName(TINT a_iCode) const;
	TBOOL HandleKey(TEvent* a_pEmitter, TINT a_iScanCode, TUINT8 a_uiState);
	Input::IDirectInputDevice8A* GetDXDevice() const { return m_poDXInputDevice; }

	// Exact inverses over the 123 keys with a scan code; 0 for anything else.
	static TINT ScanCodeToCode(TINT a_iScanCode);
	static TINT CodeToScanCode(TINT a_iCode);

private:
	struct KeyInfo
	{
		TWCHAR* m_wszName;
		TINT m_iScanCode; // -1 when the device did not report it
	};

	static TBOOL EnumKeyCallback(const Input::DIKEYOBJECT* a_pKey, void* a_pUserData);
	TBOOL IsScanCodeDown(const TUINT8* a_pSnapshot, TINT a_iScanCode) const;
	TBOOL IsPairDown(const TUINT8* a_pSnapshot, TINT a_iLeft, TINT a_iRight) const;
	TBOOL IsReadable() const { return m_bStateValid || IsDevKeyModeOn(); }
	TINT PlayDevKeys(TEvent* a_pEmitter);
	void FreeKeyNames();

	TUINT8 m_aBuffers[2][256];
	TUINT8* m_pCurrent;
	TUINT8* m_pPrevious;
	KeyInfo m_aKeys[KEY_COUNT];
	TBOOL m_bStateValid;
	Input::DIDEVICEINSTANCEA m_oInstance;
	Input::DIDEVCAPS m_oCaps;
	Input::IDirectInputDevice8A* m_poDXInputDevice;
	TBOOL m_bComparePending;
};

} // namespace Varen
