#pragma once
// A game state's reader of commands: the codes of each registered command are copied from
// the live command map, and each frame every code reports whether it fired (pressed after a
// release, or an auto-repeat), per command and device. Input counts only while the input
// context in which the reader registered is current.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Map.h"
#include "engine/Varen/T2Vector.h"
#include "game/Input/AInputManager2.h"

class AInputHelper
{
public:
	enum : TUINT8
	{
		FLAG_FIRED = 1,
		FLAG_WAIT_RELEASE = 2,
		FLAG_REPEAT = 4,
	};

	static constexpr TFLOAT MIN_REPEAT_TIME = 0.01666f;

	struct ButtonInfo
	{
		TUINT32 m_uiCode;
		TUINT8 m_uiFlags;
		TFLOAT m_fRepeatTime; // seconds
		TFLOAT m_fElapsed;    // seconds
	};

	struct ButtonMapComparator
	{
		TINT Compare(TUINT32 a_uiA, TUINT32 a_uiB) const { return a_uiA < a_uiB ? -1 : TINT(a_uiB < a_uiA); }
	};

	struct FiredDevice
	{
		TBOOL m_bFired;
		AInputManager2::DeviceSlot m_oSlot;
	};

	typedef Varen::T2Vector<ButtonInfo, AInputMap::MAX_CODES_PER_COMMAND> ButtonList;

	AInputHelper();
	virtual ~AInputHelper();

	AInputHelper(const AInputHelper&) = delete;
	AInputHelper& operator=(const AInputHelper&) = delete;

	// a_iDevice: a controller slot 0..3 or AInputManager2::INPUTDEVICE_Keyboard.
	void AddCommand(TINT a_iCommand, TINT a_iDevice, TBOOL a_bRepeat, TFLOAT a_fRepeatTime);
	void AddCommandAllDevices(TINT a_iCommand, TBOOL a_bRepeat, TFLOAT a_fRepeatTime);
	// a_fDeltaTime in seconds.
	void Update(TFLOAT a_fDeltaTime);
	// Nothing has fired, and every code must be released before it fires again.
	void Reset();
	void Clear() { m_oButtonMap.Clear(); }

	TBOOL IsCommandFired(TINT a_iCommand, TINT a_iDevice);
	TBOOL IsCommandFired(TINT a_iCommand);
	FiredDevice GetCommandFiredDevice(TINT a_iCommand);
	TINT GetContext() const { return m_iContext; }

	static TUINT32 MakeKey(TUINT32 a_eButton, TUINT32 a_eDevice);
	static void SplitKey(TUINT32 a_uiKey, TUINT32& a_ruiButton, TUINT32& a_ruiDevice);

private:
	typedef Varen::T2Map<TUINT32, ButtonList, ButtonMapComparator> ButtonMap;

	static Varen::TInputDevice* GetDevice(AInputManager2& a_rManager, TUINT32 a_uiDevice);
	static void UpdateButton(ButtonInfo& a_rInfo, TBOOL a_bDown);

	TINT32 m_iContext;
	ButtonMap m_oButtonMap;
};
