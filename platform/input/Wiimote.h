#pragma once
// The remote-controller kit the engine's remote controllers call: one object per remote,
// its state record and its change callback. No kit exists on Linux: the back ends hand out
// remotes that never connect, and tests drive a scripted one.

#include "engine/Core/TTypes.h"

namespace Input {

struct WiimoteDot
{
	TBOOL bVisible;
	TFLOAT fX;
	TFLOAT fY;
};

struct WiimoteState
{
	TUINT16 uiButtons;
	TFLOAT fNunchukX; // -1 .. 1, right positive
	TFLOAT fNunchukY; // -1 .. 1, up positive
	TBOOL bNunchukC;
	TBOOL bNunchukZ;
	TBOOL bExtension; // an extension is plugged in
	TINT iExtensionType;
	WiimoteDot aDots[2];
	TFLOAT fAccelZ;        // the remote's, in g
	TFLOAT fNunchukAccelX; // in g
	TFLOAT fNunchukAccelY; // in g
};

enum : TINT
{
	WIIMOTE_EXTENSION_NONE = 0,
	WIIMOTE_EXTENSION_NUNCHUK = 1,
	WIIMOTE_EXTENSION_NUNCHUK_ALT = 2,
	WIIMOTE_EXTENSION_MOTIONPLUS = 5,
};

enum : TUINT8
{
	WIIMOTE_REPORT_BUTTONS_ACCEL_IR = 0x33,
	WIIMOTE_REPORT_BUTTONS_ACCEL_IR_EXT = 0x37,
};

class Wiimote
{
public:
	typedef void (*t_StateChanged)(Wiimote& a_rRemote, TUINT32 a_uiChanged, const WiimoteState& a_rNewState);

	virtual ~Wiimote() = default;

	virtual TBOOL IsConnected() = 0;
	virtual TBOOL ConnectionLost() = 0;
	// True when a new state arrived since the last call.
	virtual TBOOL RefreshState() = 0;
	virtual const WiimoteState& GetState() = 0;
	virtual TINT GetExtensionType() = 0;
	virtual TUINT64 GetIdentifier() = 0;
	virtual void Disconnect() = 0;
	virtual void SetLEDs(TUINT8 a_uiLEDs) = 0;
	virtual void SetReportType(TUINT8 a_uiType, TBOOL a_bContinuous) = 0;
	virtual TBOOL MotionPlusDetected() = 0;
	virtual TBOOL MotionPlusEnabled() = 0;
	virtual void EnableMotionPlus(TBOOL a_bEnable) = 0;
	virtual void Rumble(TUINT32 a_uiMilliseconds) = 0;
	virtual void SetStateChangedCallback(t_StateChanged a_fnCallback, TUINT32 a_uiTriggerFlags) = 0;
};

// A remote that is never connected: what every back end on Linux creates.
class NullWiimote : public Wiimote
{
public:
	TBOOL IsConnected() override { return TFALSE; }
	TBOOL ConnectionLost() override { return TFALSE; }
	TBOOL RefreshState() override { return TFALSE; }
	const WiimoteState& GetState() override { return m_oState; }
	TINT GetExtensionType() override { return WIIMOTE_EXTENSION_NONE; }
	TUINT64 GetIdentifier() override { return 0; }
	void Disconnect() override {}
	void SetLEDs(TUINT8) override {}
	void SetReportType(TUINT8, TBOOL) override {}
	TBOOL MotionPlusDetected() override { return TFALSE; }
	TBOOL MotionPlusEnabled() override { return TFALSE; }
	void EnableMotionPlus(TBOOL) override {}
	void Rumble(TUINT32) override {}
	void SetStateChangedCallback(t_StateChanged, TUINT32) override {}

private:
	WiimoteState m_oState = {};
};

} // namespace Input
