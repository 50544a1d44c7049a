#pragma once
// The input interface over the input stand-in: finds keyboards, the system mouse and
// PlayStation-type pads by enumeration, adds four pad slots and four remote controllers,
// keeps the cooperative levels in line with the exclusive mode and enumerates again when
// the set of devices changes.

#include "engine/Input/TInputInterface.h"
#include "platform/input/DirectInput.h"

namespace Varen {

class TInputDXInterface : public TInputInterface
{
	TDECLARE_CLASS(TInputDXInterface, TInputInterface)

public:
	enum : TINT
	{
		MAX_KNOWN_INSTANCES = 127,
		DEVICE_BUFFER_ITEMS = 32,
		PAD_SLOTS = 4,
	};

	TInputDXInterface();
	~TInputDXInterface() override;

	void SetWindowHandle(void* a_hWindow) { m_hWindow = a_hWindow; }
	TBOOL Initialise() override;
	TBOOL Deinitialise() override;
	void SetExclusiveMode(TBOOL a_bExclusive) override;
	virtual void Reserved12() {}

	// Enumerates again; only instances not seen before in this process create devices.
	void RefreshDevices();

	static TBOOL EnumDeviceCallback(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance, void* a_pInterface);
	static void FormatGUID(TCHAR* a_szBuffer, const Input::GUID& a_rGUID);
	// Test seam: forgets every instance seen so far.
	static void ForgetKnownInstances();
	static TINT GetKnownInstanceCount() { return s_iKnownInstances; }

private:
	TBOOL AddMouse(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance);
	TBOOL AddKeyboard(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance);
	TBOOL AddPad(const Input::DIDEVICEINSTANCEA* a_poDeviceInstance);

	Input::IDirectInput8A* m_poDirectInput8;
	void* m_hWindow;
	TINT m_iExclusive;

	static Input::GUID s_aKnownInstances[MAX_KNOWN_INSTANCES];
	static TINT s_iKnownInstances;
};

} // namespace Varen
