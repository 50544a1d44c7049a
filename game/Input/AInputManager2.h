#pragma once
// The game's input manager: owns the engine input interface, fills the four controller slots
// from the connected controllers each frame, keeps the stack of input contexts that selects
// the live command map, and answers command queries against the keyboard and the slots.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Vector.h"
#include "engine/Varen/TSingleton.h"
#include "game/App/AStack.h"
#include "game/Input/AInputMap.h"

namespace Varen {
class TInputDevice;
class TInputDeviceController;
class TInputDeviceKeyboard;
class TInputDeviceMouse;
class TInputDXInterface;
class TVector2;
} // namespace Varen

class AInputManager2 : public Varen::TSingleton<AInputManager2>
{
public:
	enum INPUTCONTEXT : TINT
	{
		INPUTCONTEXT_Menu = 0,
		INPUTCONTEXT_Console = 1,
		INPUTCONTEXT_InGame = 2,
		INPUTCONTEXT_Movie = 3,
		INPUTCONTEXT_FrontEndMovie = 7,
		INPUTCONTEXT_None = 11,
	};

	enum INPUTDEVICE : TINT
	{
		INPUTDEVICE_Count = 4,
		INPUTDEVICE_Keyboard = 5,
		INPUTDEVICE_Invalid = 6,
	};

	enum : TINT
	{
		MAX_CONTEXTS = 10,
		MAX_HANDLES = 4,
		STARTUP_PASSES = 5,
		STARTUP_SLEEP_MS = 200,
	};

	struct DeviceSlot
	{
		Varen::TInputDevice* m_pDevice = TNULL;
		TINT32 m_iIndex = 0;
	};

	struct CommandDevice
	{
		TBOOL m_bFound;
		Varen::TInputDevice* m_pDevice;
		TINT32 m_iIndex;
	};

	class HandleTarget
	{
	public:
		virtual TBOOL Notify() = 0;

	protected:
		~HandleTarget() = default;
	};

	struct InputHandle
	{
		HandleTarget* m_pTarget = TNULL;
		TUINT32 m_uiValue = 0;
		TBOOL IsValid() const { return m_pTarget != TNULL; }
	};

	typedef void (*t_SleepFunction)(TUINT32 a_uiMilliseconds);
	// Number of local players, or -1 while there is no player manager.
	typedef TINT (*t_PlayerCountQuery)();

	// Creates the input interface and reads the devices for about a second, so that attached
	// pads are found and report their state before the first frame.
	AInputManager2();
	virtual ~AInputManager2();

	void Update(TFLOAT a_fDeltaTime);
	void AssignControllers();
	void UpdateActiveDeviceType();

	DeviceSlot* GetDeviceSlot(TINT a_eDevice);
	TUINT8 GetNumControllers() const;
	DeviceSlot* FindDeviceSlot(const Varen::TInputDevice* a_pDevice);
	void SetPausingDevice(const DeviceSlot& a_rSlot) { m_oPausingDevice = a_rSlot; }
	TBOOL IsDeviceAllowed(const DeviceSlot& a_rSlot) const;

	// A push onto a full stack is reported and refused.
	void PushInputContext(TINT a_iContext);
	void PopInputContext();
	TINT GetCurrentInputContext() const;
	AInputMap* GetInputMap() { return &m_oInputMap; }

	TBOOL IsCommandDown(TINT a_iCommand);
	TBOOL IsCommandDown(TINT a_iCommand, const DeviceSlot* a_pSlot);
	CommandDevice GetCommandDevice(TINT a_iCommand);
	TBOOL IsAnyInputDown() const;
	Varen::TInputDevice* GetLastCommandDevice() const { return m_pLastCommandDevice; }

	void GetLookVector(Varen::TVector2& a_rOut, Varen::TInputDeviceController* a_pController) const;
	void GetMoveVector(Varen::TVector2& a_rOut, Varen::TInputDeviceController* a_pController) const;
	void GetInGameMoveVector(Varen::TVector2& a_rOut, Varen::TInputDeviceController* a_pController) const;
	void GetInGameStickVector(Varen::TVector2& a_rOut, Varen::TInputDeviceController* a_pController,
	                          TBOOL a_bRight) const;
	void GetMousePosition(TINT& a_riX, TINT& a_riY) const;
	void GetMouseDelta(TINT& a_riX, TINT& a_riY) const;
	TBOOL IsMouseButtonDown(TINT a_iButton) const;

	void SetInputConfig(TUINT8 a_uiInputConfig);
	void SetPlayerInputConfig(TINT a_iPlayer, TINT32 a_iValue);
	TINT32 GetPlayerInputConfig(TINT a_iPlayer) const;
	void ResetPlayerInputConfigs();
	static const TCHAR* GetDeviceName(TINT a_eDevice);

	const InputHandle* AddHandle(const InputHandle& a_Handle);
	void RemoveHandle(const InputHandle& a_Handle);
	void ClearHandles() { m_oHandles.Clear(); }
	TINT GetNumHandles() const { return m_oHandles.Size(); }
	TBOOL NotifyHandles();

	Varen::TInputDXInterface* GetInterface() const { return m_pInterface; }
	Varen::TInputDeviceKeyboard* GetKeyboard() const;
	Varen::TInputDeviceMouse* GetMouse() const;

	// Returns the previous function; tests replace the start-up pause.
	static t_SleepFunction SetSleepFunction(t_SleepFunction a_fnSleep);
	static void SetPlayerCountQuery(t_PlayerCountQuery a_fnQuery) { ms_fnPlayerCount = a_fnQuery; }
	// -1 while there is no player manager.
	static TINT GetNumPlayers() { return ms_fnPlayerCount != TNULL ? ms_fnPlayerCount() : -1; }

private:
	TBOOL CheckCommand(TINT a_iCommand, const AInputMap::CommandMap* a_pMap, Varen::TInputDevice* a_pDevice);
	AInputMap::CommandMap* GetLiveMap() { return m_oInputMap.GetMap(GetCurrentInputContext()); }
	TINT FindHandle(const InputHandle& a_Handle) const;

	DeviceSlot m_aDeviceSlots[INPUTDEVICE_Count];
	Varen::T2Vector<InputHandle, MAX_HANDLES> m_oHandles;
	AInputMap m_oInputMap;
	DeviceSlot m_oPausingDevice;
	Varen::TInputDevice* m_pLastCommandDevice;
	TINT32 m_iDefaultInputConfig;
	TINT32 m_aiPlayerInputConfigs[INPUTDEVICE_Count];
	AStack<TINT32, MAX_CONTEXTS> m_oContextStack;
	Varen::TInputDXInterface* m_pInterface;

	static t_SleepFunction ms_fnSleep;
	static t_PlayerCountQuery ms_fnPlayerCount;
};
