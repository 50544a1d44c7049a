#pragma once
// Turns the input interface's mouse, keyboard and pad events into UI input: the pointer moves
// over the active scene (hovering and focusing controls, dragging the captured slider), keys
// and pad buttons become the six UI commands the XUI system dispatches to the focused control.
// The XUI system creates and owns the one listener; the pointer cursor reads its position.

#include "engine/Core/TTypes.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Varen/TEvent.h"

namespace Varen {

class TInputDevice;
class TXUI;
class TXUIControl;
class TXUIElement;

class TXUIPointerInputListener
{
public:
	// UI commands (0 accept, 1 back, 2 up, 3 down, 4 left, 5 right); none for unmapped codes.
	enum : TINT
	{
		COMMAND_NONE = -1,
		COMMAND_ACCEPT = 0,
		COMMAND_BACK = 1,
		COMMAND_UP = 2,
		COMMAND_DOWN = 3,
		COMMAND_LEFT = 4,
		COMMAND_RIGHT = 5,
	};

	static constexpr TINT EMITTER_PRIORITY = 0;
	// Held keys and pad buttons repeat after the first delay, then every interval (seconds).
	static constexpr TFLOAT REPEAT_FIRST_DELAY = 0.3f;
	static constexpr TFLOAT REPEAT_INTERVAL = 0.1f;
	// A remote's pointer covers this many displays, an eighth beyond each edge.
	static constexpr TFLOAT REMOTE_POINTER_RANGE = 1.25f;

	// Connects to the input interface's event emitter when there is an interface.
	TXUIPointerInputListener();
	// Disconnects.
	~TXUIPointerInputListener();

	TXUIPointerInputListener(const TXUIPointerInputListener&) = delete;
	TXUIPointerInputListener& operator=(const TXUIPointerInputListener&) = delete;

	// One input event; true when the UI consumed it.
	TBOOL HandleInputEvent(const TInputInterface::InputEvent& a_rEvent);
	// The per-frame query of the XUI system: nothing to do, answers false.
	TBOOL Update(TINT a_iController);
	// Plays the click element's "Click" to "EndClick" when one is set.
	void PlayClickFeedback(TINT a_iController);

	TXUIControl* GetHoveredControl() const { return m_pHoveredControl; }
	void ClearHover() { m_pHoveredControl = TNULL; }
	// Kept for the pointer cursor; the listener does not consult it.
	TBOOL IsActive() const { return m_bActive; }
	void SetActive(TBOOL a_bActive) { m_bActive = a_bActive; }
	// While disabled every event is left unhandled.
	TBOOL IsEnabled() const { return m_bEnabled; }
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	TXUIElement* GetClickElement() const { return m_pClickElement; }
	void SetClickElement(TXUIElement* a_pElement) { m_pClickElement = a_pElement; }
	// Pixels from the centre of the display, x to the right, y downwards.
	TINT GetPointerX() const { return m_iPointerX; }
	TINT GetPointerY() const { return m_iPointerY; }
	TBOOL IsConnected() const;

	// The UI command of a keyboard or pad code; COMMAND_NONE when it has none.
	static TINT GetCommandForCode(TINT a_iCode);

	// Switched on by the multiplayer set-up screen while it gathers players: keys and pads go
	// to the active scene's "MPEngagement" control with the device's registry index, and the
	// mouse is ignored.
	static void SetMultiplayerEngagementActive(TBOOL a_bActive) { s_bMultiplayerEngagement = a_bActive; }
	static TBOOL IsMultiplayerEngagementActive() { return s_bMultiplayerEngagement; }

	// The registry index of the device that last drove the UI; -1 before any.
	static TINT GetLastUIInputDevice() { return s_iLastUIInputDevice; }
	static void SetLastUIInputDevice(TINT a_iDeviceIndex) { s_iLastUIInputDevice = a_iDeviceIndex; }

private:
	static TBOOL OnInputEvent(void* a_pCaller, void* a_pOwner, void* a_pData);

	TBOOL HandleMouseEvent(const TInputInterface::InputEvent& a_rEvent);
	TBOOL HandleKeyboardEvent(const TInputInterface::InputEvent& a_rEvent);
	TBOOL HandlePadEvent(const TInputInterface::InputEvent& a_rEvent);
	// The command a GONEDOWN or REPEAT gives after asking the device to repeat the code;
	// COMMAND_NONE for unmapped codes and for repeats of accept and back.
	static TINT StartCommand(const TInputInterface::InputEvent& a_rEvent);
	// The pointer hovers an item of a list: the game's arrows scroll it.
	TBOOL IsListItemHovered() const;
	// The "MPEngagement" control of the active scene while the engagement switch is on.
	static TXUIControl* FindEngagementControl(TXUI* a_pXUI);
	// Hover, focus and pointer move at the current position; a_pDevice drove it.
	void MovePointer(TXUI* a_pXUI, TInputDevice* a_pDevice, TBOOL a_bRemote);
	// The active scene takes the pointer: hit-tested, visible, no transition or press running.
	static TBOOL IsPointerScene(TXUI* a_pXUI);
	// The hoverable control under the pointer in the active scene, or null.
	TXUIControl* FindControlAtPointer(TXUI* a_pXUI) const;
	void HoverControl(TXUIControl* a_pControl, TINT a_iController);

	TEventListener m_oListener;
	TXUIControl* m_pHoveredControl;
	TBOOL m_bActive;
	TBOOL m_bEnabled;
	TXUIElement* m_pClickElement;
	TINT m_iPointerX;
	TINT m_iPointerY;

	static TBOOL s_bMultiplayerEngagement;
	static TINT s_iLastUIInputDevice;
};

} // namespace Varen
