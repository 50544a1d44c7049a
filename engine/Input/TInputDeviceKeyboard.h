#pragma once
// The platform-independent keyboard: key-code names, the virtual keys that stand for either
// key of a pair, the directional virtual stick driven by keys, and the developer key
// schedule ("-devkeys ") that plays key presses from the command line, and button presses on
// the developer pad ("-devpad") for entries named "PAD_<button>"
// (TInputDeviceKeyboard_DevKeys.cpp, docs/input.md).

#include "engine/Input/TInputDevice.h"

namespace Varen {

class TInputDeviceKeyboard : public TInputDevice
{
	TDECLARE_CLASS(TInputDeviceKeyboard, TInputDevice)

public:
	enum : TINT
	{
		VIRTSTK_DIRECTIONAL = 0x20001,
		VIRTKEY_SHIFT = 0x20002,
		VIRTKEY_CONTROL = 0x20003,
		VIRTKEY_ALT = 0x20004,
		KEY_ESCAPE = 0x20005,
		KEY_2 = 0x20007,
		KEY_TAB = 0x20013,
		KEY_RETURN = 0x20020,
		KEY_LCONTROL = 0x20021,
		KEY_A = 0x20022,
		KEY_SEMICOLON = 0x2002B,
		KEY_GRAVE = 0x2002D,
		KEY_LSHIFT = 0x2002E,
		KEY_Z = 0x20030,
		KEY_RSHIFT = 0x2003A,
		KEY_LMENU = 0x2003C,
		KEY_SPACE = 0x2003D,
		KEY_RCONTROL = 0x2006B,
		KEY_RMENU = 0x2006F,
		KEY_UP = 0x20072,
		KEY_LEFT = 0x20074,
		KEY_RIGHT = 0x20075,
		KEY_DOWN = 0x20077,
		FIRST_CODE = 0x20000,
		LAST_CODE = 0x2007F,
		VIRTSTK_DIRECTIONAL_MAPS = 2,
		DEVKEY_MAX_ENTRIES = 64,
		DEVKEY_MAX_MARKS = 32,
		DEVKEY_NAME_LENGTH = 31,
		DEVKEY_MAX_QUEUED = 32,
	};

	TInputDeviceKeyboard();

	virtual TBOOL IsShiftDown() const = 0;
	virtual TBOOL IsControlDown() const = 0;
	virtual TBOOL IsAltDown() const = 0;
	virtual TBOOL WasDown(TINT a_iCode) const = 0;
	// The character the key types, as a zero-terminated text; empty when it types none.
	virtual const TWCHAR* GetKeyText(TINT a_iCode) const = 0;
	// Throws the directional stick every frame and the virtual keys' transitions.
	virtual TINT ProcessVirtualKeys(TEvent* a_pEmitter, TFLOAT a_fDeltaTime);

	TINT GetButtonCount() const override { return 0; }
	TINT GetAxisCount() const override { return 0; }
	TINT GetGamepadType() const override { return Gamepad_KeyboardMouse; }
	TBOOL IsConnected() const override { return TTRUE; }
	TINT GetAxisInt(TINT, TINT) const override { return 0; }
	TFLOAT GetAxisFloat(TINT, TINT) const override { return 0.0f; }
	TBOOL GetCodeInfo(TINT a_iCode, CodeInfo& a_rInfo) const override;
	const TCHAR* GetCodeName(TINT a_iCode) const override { return GetKeyCodeName(a_iCode); }

	// Map codes of 0 or less name no key.
	void SetDirectionalMap(TINT a_iMapID, TINT a_iUp, TINT a_iDown, TINT a_iLeft, TINT a_iRight);
	void GetDirectionalMap(TINT a_iMapID, TINT& a_riUp, TINT& a_riDown, TINT& a_riLeft, TINT& a_riRight) const;
	void UpdateDirectionalStick();
	TFLOAT GetDirectionalX() const { return m_fDirectionalX; }
	TFLOAT GetDirectionalY() const { return m_fDirectionalY; }

	static const TCHAR* GetKeyCodeName(TINT a_iCode);

	// While a schedule waits for a mark, it says so when the wait starts and every this many of
	// the game's seconds after.
	static constexpr TFLOAT DEVKEY_WAIT_REPORT_SECONDS = 2.0f;

	// Reads the schedule from the command line once, then queues the transitions that are due.
	// a_fDeltaTime is the frame's step: keys after a mark count the game's own time from it, and
	// the game's clock runs whenever the schedule holds a key or a mark.
	static void UpdateDevKeys(TFLOAT a_fDeltaTime);
	// A game state or UI scene of that name became active: a schedule waiting for it goes on.
	static void NoteDevMark(const TCHAR* a_szName);
	static void QueueDevKey(TINT a_iCode, TBOOL a_bDown);
	static TFLOAT GetProcessSeconds();
	static TBOOL IsDevKeyModeOn() { return s_bDevKeyMode; }
	// The schedule's game clock: the frame steps given to the input since the start.
	static TFLOAT GetDevKeyGameSeconds() { return s_fDevKeyGameSeconds; }
	// Forgets the schedule and the queue, so that the next keyboard reads the command line again.
	static void ResetDevKeys();

protected:
	struct QueuedKey
	{
		TINT m_iCode;
		TBOOL m_bDown;
	};

	// Hands over the queued transitions and empties the queue.
	static TINT TakeDevKeyQueue(QueuedKey* a_pOut);

private:
	struct DevKeyEntry
	{
		// A keyboard key's code, or 0 for a button of the developer pad.
		TINT m_iCode;
		// The developer pad's button (an XINPUT_GAMEPAD_ mask) when m_iCode is 0.
		TUINT16 m_uiPadButton;
		TFLOAT m_fPressTime;
		TFLOAT m_fReleaseTime;
		TINT m_iState; // 0 waiting, 1 pressed, 2 released
		// The mark whose time the entry's times count from; 0 is the process's start.
		TINT m_iMark;
	};

	// Where a run of keys starts: the process's start (mark 0, wall-clock seconds), or the moment
	// a named state or scene became active (game seconds from then).
	struct DevKeyMark
	{
		TCHAR m_szName[DEVKEY_NAME_LENGTH + 1];
		TBOOL m_bReached;
		TFLOAT m_fGameSeconds;
	};

	static void ReadDevKeys();
	static const TCHAR* ParseDevKeyEntry(const TCHAR* a_pcText);
	static const TCHAR* ParseDevKeyMark(const TCHAR* a_pcText);
	static TINT FindKeyByName(const TCHAR* a_szName);
	static const TCHAR* GetDevKeyEntryName(const DevKeyEntry& a_rEntry);
	// Presses or lets go of the entry's key or pad button, and logs it.
	static void PlayDevKeyEntry(DevKeyEntry& a_rEntry, TBOOL a_bDown, TFLOAT a_fNow);
	// A mark listens once every key before it has gone down.
	static TBOOL IsDevKeyMarkListening(TINT a_iMark);
	// Lets go of the keys of the runs before a_iMark that are still held.
	static void ReleaseDevKeysBefore(TINT a_iMark, TFLOAT a_fNow);
	// The first mark not reached yet; the mark count when every mark was.
	static TINT NextDevKeyMark();
	// Logs the start of a wait for the next mark, and how long it has lasted every
	// DEVKEY_WAIT_REPORT_SECONDS of the game's time.
	static void ReportDevKeyWait(TFLOAT a_fNow);
	// "-devendafter": the schedule played out a_fWaited game seconds ago; asks the program to quit.
	static void EndDevKeyRun(TFLOAT a_fWaited);

	TFLOAT m_fDirectionalX;
	TFLOAT m_fDirectionalY;
	TFLOAT m_fPrevDirectionalX;
	TFLOAT m_fPrevDirectionalY;
	TINT m_aDirectionalMaps[VIRTSTK_DIRECTIONAL_MAPS][4];

	static DevKeyEntry s_aDevKeys[DEVKEY_MAX_ENTRIES];
	static TINT s_iDevKeyCount; // -1 until the command line was read
	static DevKeyMark s_aDevKeyMarks[DEVKEY_MAX_MARKS + 1];
	static TINT s_iDevKeyMarkCount;
	// The sum of the frame steps the schedule was given.
	static TFLOAT s_fDevKeyGameSeconds;
	// The mark being waited for (0: none), the game's second its wait started at and the
	// length of the wait last reported.
	static TINT s_iDevKeyWaitMark;
	static TFLOAT s_fDevKeyWaitStart;
	static TFLOAT s_fDevKeyWaitReported;
	// "-devendafter": the game's seconds the run goes on past its schedule (negative: until it is
	// closed), and whether its quit was asked for.
	static TFLOAT s_fDevKeyEndAfter;
	static TBOOL s_bDevKeyEnded;
	static QueuedKey s_aDevKeyQueue[DEVKEY_MAX_QUEUED];
	static TINT s_iDevKeyQueued;
	static TBOOL s_bDevKeyMode;
};

} // namespace Varen
