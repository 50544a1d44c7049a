#pragma once
// The per-frame action map of a level: turns the keyboard, the mouse and each player's pad
// into one record per local player (movement, look, pointer and action flags) through four
// binding tables, one per kind of device, whose keyboard and pad entries setup.ini's
// "binding" section may override.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"

namespace Varen {
class TInputWiinDeviceController;
}

class APlomInputMap
{
public:
	enum : TINT
	{
		MAX_PLAYERS = 4,
		NUM_ACTIONS = 21,
		NUM_FLAG_ACTIONS = 17, // actions 17-20 are the movement keys
	};

	enum ACTION : TINT
	{
		ACTION_Jump = 0,
		ACTION_NavRing = 1,
		ACTION_Interact = 2,
		ACTION_Button0 = 3,
		ACTION_Brake = 5,
		ACTION_CamLeft = 6,
		ACTION_CamRight = 7,
		ACTION_CamUp = 8,
		ACTION_CamDown = 9,
		ACTION_PlomVision = 10,
		ACTION_CenterCamera = 11,
		ACTION_ZLock = 12,
		ACTION_Jump2 = 14,
		ACTION_Jump3 = 15,
		ACTION_Skip = 16,
		ACTION_Up = 17,
		ACTION_Down = 18,
		ACTION_Right = 19,
		ACTION_Left = 20,
	};

	enum : TUINT32
	{
		FLAG_Jump = 1u << ACTION_Jump,
		FLAG_NavRing = 1u << ACTION_NavRing,
		FLAG_Interact = 1u << ACTION_Interact,
		FLAG_Button0 = 1u << ACTION_Button0,
		FLAG_Brake = 1u << ACTION_Brake,
		FLAG_CamLeft = 1u << ACTION_CamLeft,
		FLAG_CamRight = 1u << ACTION_CamRight,
		FLAG_CamUp = 1u << ACTION_CamUp,
		FLAG_CamDown = 1u << ACTION_CamDown,
		FLAG_PlomVision = 1u << ACTION_PlomVision,
		FLAG_CenterCamera = 1u << ACTION_CenterCamera,
		FLAG_ZLock = 1u << ACTION_ZLock,
		FLAG_Jump2 = 1u << ACTION_Jump2,
		FLAG_Jump3 = 1u << ACTION_Jump3,
		FLAG_Skip = 1u << ACTION_Skip,
	};

	struct Binding
	{
		const TCHAR* m_szKey; // null: the entry is never read from the file
		TINT32 m_iValue;      // a key code, or a button index (negative: no button)
	};

	struct PlayerInput
	{
		Varen::TVector2 m_vMove;    // each component -1..1, up positive
		Varen::TVector2 m_vLook;    // this frame's look input
		Varen::TVector2 m_vPointer; // -1..1 from the screen centre
		TUINT32 m_uiActionFlags;
		TUINT32 m_uiPrevActionFlags;
		TBOOL m_bPointerActive;
	};

	struct BindingTable
	{
		Binding m_aEntries[NUM_ACTIONS];

		Binding& operator[](TINT a_iAction) { return m_aEntries[a_iAction]; }
		const Binding& operator[](TINT a_iAction) const { return m_aEntries[a_iAction]; }
	};

	// The four tables, global to the program; indexed by action.
	static BindingTable ms_aKeyboardBindings;
	static BindingTable ms_aXInputBindings;
	static BindingTable ms_aPS4Bindings;
	static BindingTable ms_aWiiBindings;

	// Reads the bindings and becomes the instance.
	APlomInputMap();
	~APlomInputMap();

	APlomInputMap(const APlomInputMap&) = delete;
	APlomInputMap& operator=(const APlomInputMap&) = delete;

	static APlomInputMap* GetInstance() { return ms_pInstance; }

	// Puts the four tables back to their defaults.
	static void InitBindingTables();
	// The file whose "binding" section ReadBindings reads; "setup.ini" in the working folder
	// unless changed.
	static void SetSetupFileName(const TCHAR* a_szFileName) { ms_szSetupFileName = a_szFileName; }
	// Enables the keyboard and reads the binding tables.
	void ReadBindings();
	// Reads the tables' entries from the file's "binding" section and rebuilds the UI's button
	// glyphs from them; the application also does this once at start-up.
	static void ReadBindingTables();
	// The follow camera's factors for the remote's pointer: its speed (0.5 .. 1) and whether the
	// vertical axis is inverted. Speed 1, not inverted until set.
	static void SetPointerCameraFactors(TFLOAT a_fSpeed, TBOOL a_bInvert);
	static TFLOAT GetPointerSpeed() { return ms_fPointerSpeed; }
	// -1 when inverted, else 1.
	static TFLOAT GetPointerVerticalSign() { return ms_fPointerVerticalSign; }

	// a_fDeltaTime in seconds.
	void Update(TFLOAT a_fDeltaTime);
	void Reset();

	const PlayerInput& GetPlayerInput(TINT a_iPlayer) const;
	TUINT32 GetActionFlags(TINT a_iPlayer) const { return m_aPlayers[PlayerIndex(a_iPlayer)].m_uiActionFlags; }
	TBOOL WasPressed(TINT a_iPlayer, TINT a_iAction) const;
	void SetActionBits(TINT a_iPlayer, TUINT32 a_uiBits);
	void ClearActionBits(TINT a_iPlayer, TUINT32 a_uiBits);

	void SuspendFor(TFLOAT a_fSeconds);
	void Resume() { m_bSuspended = TFALSE; }
	TBOOL IsSuspended() const { return m_bSuspended; }
	TBOOL IsKeyboardEnabled() const { return m_bKeyboardEnabled; }

private:
	struct FlickState
	{
		TINT m_iDirection = 0;
		TINT m_iCount = 0;
		TFLOAT m_fLastTime = -1e9f;  // ms
		TFLOAT m_fFlickTime = -1e9f; // ms
	};

	struct PadState
	{
		TUINT32 m_uiNow;
		TUINT32 m_uiBefore;
		TFLOAT m_afAxes[4]; // left x, left y, right x, right y; up negative
	};

	static TINT PlayerIndex(TINT a_iPlayer);
	static TINT Flick(FlickState& a_rState, TINT a_iDelta, TFLOAT a_fNow);
	TUINT32 UpdateMouse(TINT a_iKeyboardPlayer);
	void UpdateKeyboard(PlayerInput& a_rInput, TFLOAT a_fDeltaTime);
	void UpdatePlayer(TINT a_iPlayer, TINT a_iKeyboardPlayer, TUINT32 a_uiMouseBits, TBOOL a_bHasMouse);
	static void MapPad(PlayerInput& a_rInput, const BindingTable& a_pTable, const PadState& a_rPad, TBOOL a_bAdditive);
	// a_bMousePointer: the mouse owns the record's pointer, so losing the remote's aim leaves it.
	static void MapRemote(PlayerInput& a_rInput, const Varen::TInputWiinDeviceController& a_rRemote, TBOOL a_bAdditive,
	                      TBOOL a_bMousePointer);
	static void MergeDirectionBits(TUINT32& a_ruiFlags, TUINT32 a_uiExtra);

	PlayerInput m_aPlayers[MAX_PLAYERS];
	TBOOL m_bKeyboardEnabled;
	TBOOL m_bSuspended;
	TFLOAT m_fSuspendTime; // seconds; -1 or less: until Resume
	TINT m_iLastMouseX;
	TINT m_iLastMouseY;
	TFLOAT m_fLastMouseMotionTime; // ms
	TFLOAT m_afVirtualCursor[2];
	FlickState m_aFlicks[2];

	static APlomInputMap* ms_pInstance;
	static const TCHAR* ms_szSetupFileName;
	static TFLOAT ms_fPointerSpeed;
	static TFLOAT ms_fPointerVerticalSign;
};
