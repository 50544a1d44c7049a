#pragma once
// The game's pointer cursor, its stack of GUI modes (the 2D GUI's global render mask) and the
// safe-area frame with its debug outline. One instance, created by the application after the
// fonts and updated once a frame.
//
// The cursor shows while the pointer is in use: a pointer move or a mouse button shows it for
// 3 s; a key or pad button hides it, about 0.1 s after the press while it is held. With a
// remote pointer it shows whenever an XUI scene is active.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/App/AStack.h"

class AGUICursor;
class ASafeZone;

namespace Varen {
class T2GUIElement;
} // namespace Varen

class AGUIManager : public Varen::TSingleton<AGUIManager>
{
public:
	static constexpr TINT MODE_STACK_SIZE = 10;
	static constexpr TINT MODE_BASE = 4;
	static constexpr TUINT8 SAFE_AREA_RENDER_MASK = 0xFD;
	static constexpr TINT PLAYER_SLOTS = 4;
	static constexpr TFLOAT CURSOR_SHOW_TIME = 3.0f;
	static constexpr TFLOAT HIDE_GRACE_TIME = 0.1f;
	static constexpr TFLOAT GRACE_SHOWN_TIME = 2.99f;

	// Input codes scanned for pointer activity and for presses that hide the cursor.
	static constexpr TINT KEY_CODE_FIRST = 0x20000;
	static constexpr TINT KEY_CODE_LAST = 0x2007F;
	static constexpr TINT PAD_CODE_FIRST = 0x10000;
	static constexpr TINT PAD_CODE_LAST = 0x1001B;
	static constexpr TINT MOUSE_CODE_FIRST = 0x30000;
	static constexpr TINT MOUSE_CODE_LAST = 0x3000C;

	// One frame of the input the cursor display reads.
	struct PointerInput
	{
		TINT iX = 0;
		TINT iY = 0;
		TBOOL bKeyDown = TFALSE;         // a key of the first keyboard
		TBOOL bPadDown = TFALSE;         // a button of an available pad
		TBOOL bMouseButtonDown = TFALSE; // a button of the first mouse
		TBOOL bRemotePointer = TFALSE;   // the current pointer device is a remote
		TBOOL bSceneActive = TFALSE;     // an XUI scene is active
	};

	AGUIManager();
	~AGUIManager();

	// Reads the devices and the XUI system, then runs UpdateCursorDisplay.
	void Update(TFLOAT a_fDeltaTime);
	// The display rules for one frame of input; ends with the cursor's own update.
	void UpdateCursorDisplay(const PointerInput& a_rInput, TFLOAT a_fDeltaTime);

	// A push onto a full stack is refused (false) and leaves the mask.
	TBOOL PushMode(TINT a_iMode);
	// The new top, or 0 when nothing remains, becomes the mask and is returned. On an empty
	// stack: reported, 0, the stack unchanged.
	TINT PopMode();
	TINT GetMode() const;
	TINT GetModeCount() const { return m_oModes.Size(); }

	void ResetCursor();
	void SetActiveCursors(TINT a_iCount);
	void EnablePointerInput(TINT a_iCount);
	// The second flag is accepted for callers and ignored.
	void EnableCursors(TBOOL a_bEnable, TBOOL a_bUnused);
	void SetPointerInputEnabled(TBOOL a_bEnabled);
	void EnableCursor(TBOOL a_bEnable);
	// 4 while the one cursor is active (it stands for every player slot), else 0.
	TINT GetActiveCursorCount() const;

	AGUICursor* GetCursor() const { return m_pCursor; }
	Varen::T2GUIElement* GetSafeArea() const { return m_pSafeArea; }
	ASafeZone* GetSafeZone() const { return m_pSafeZone; }
	TBOOL AreCursorsEnabled() const { return m_bCursorsEnabled; }
	TBOOL IsCursorShown() const { return m_bCursorShown; }
	TFLOAT GetShownTime() const { return m_fShownTime; }
	TFLOAT GetGraceTime() const { return m_fGraceTime; }

	// Flips the safe zone's visibility; true.
	static TBOOL ToggleSafeZone();

private:
	void CreateSafeArea();
	void ResetTimers();
	void SetCursorActive(TBOOL a_bActive);
	TBOOL ScanPresses(const PointerInput& a_rInput);
	void ApplyHideGrace(TBOOL a_bMovedAtEntry, TFLOAT a_fDeltaTime);

	// The global render mask found at construction, given back on destruction.
	TUINT8 m_uiMaskBefore;
	AGUICursor* m_pCursor;
	Varen::T2GUIElement* m_pSafeArea;
	AStack<TINT, MODE_STACK_SIZE> m_oModes;
	ASafeZone* m_pSafeZone;
	TFLOAT m_fShownTime;
	TFLOAT m_fGraceTime;
	TINT m_iLastPointerX;
	TINT m_iLastPointerY;
	TBOOL m_bCursorsEnabled;
	TBOOL m_bCursorShown;
};
