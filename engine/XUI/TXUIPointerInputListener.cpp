/*
 * Sorts each input event by the class of its source device and hands it to the mouse, keyboard or
 * pad handler. Keys and buttons go through one code table to a command, which is sent to the XUI
 * system, or to the engagement control while that switch is on. Pointer moves become an offset
 * from the display's centre, which MovePointer gives to the captured control or uses to hit-test
 * the active scene. The hovered control found there steers later events: a mouse press needs one,
 * and arrow keys are held back while it is a list with a hovered item.
 */
#include "engine/XUI/TXUIPointerInputListener.h"

#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Math/TVector2.h"
#include "engine/Render/TRender.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUILabel.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

TBOOL TXUIPointerInputListener::s_bMultiplayerEngagement = TFALSE;
TINT TXUIPointerInputListener::s_iLastUIInputDevice = -1;

namespace {

// The keyboard's "KEY_B", which the keyboard's code enum does not name.
constexpr TINT kXUIPointerKeyB = 0x20034;

struct XUIPointerCodeCommand
{
	TINT m_iCode;
	TINT m_iCommand;
};

// GetCommandForCode takes the first entry whose code matches, so a second entry for the same code
// would have no effect. Keyboard and pad codes share the table, and several codes may give one
// command.
constexpr XUIPointerCodeCommand kXUIPointerCodeCommands[] = {
    {TInputDeviceKeyboard::KEY_RETURN, TXUIPointerInputListener::COMMAND_ACCEPT},
    {TInputDeviceKeyboard::KEY_SPACE, TXUIPointerInputListener::COMMAND_ACCEPT},
    {TInputDeviceController::BUTTON_CONTEXT_1, TXUIPointerInputListener::COMMAND_ACCEPT},
    {kXUIPointerKeyB, TXUIPointerInputListener::COMMAND_BACK},
    {TInputDeviceKeyboard::KEY_ESCAPE, TXUIPointerInputListener::COMMAND_BACK},
    {TInputDeviceController::BUTTON_CONTEXT_2, TXUIPointerInputListener::COMMAND_BACK},
    {TInputDeviceKeyboard::KEY_UP, TXUIPointerInputListener::COMMAND_UP},
    {TInputDeviceController::BUTTON_DPAD_UP, TXUIPointerInputListener::COMMAND_UP},
    {TInputDeviceController::VIRTBTN_STICK_LEFT_UP, TXUIPointerInputListener::COMMAND_UP},
    {TInputDeviceKeyboard::KEY_DOWN, TXUIPointerInputListener::COMMAND_DOWN},
    {TInputDeviceController::BUTTON_DPAD_DOWN, TXUIPointerInputListener::COMMAND_DOWN},
    {TInputDeviceController::VIRTBTN_STICK_LEFT_DOWN, TXUIPointerInputListener::COMMAND_DOWN},
    {TInputDeviceKeyboard::KEY_LEFT, TXUIPointerInputListener::COMMAND_LEFT},
    {TInputDeviceController::BUTTON_DPAD_LEFT, TXUIPointerInputListener::COMMAND_LEFT},
    {TInputDeviceController::VIRTBTN_STICK_LEFT_LEFT, TXUIPointerInputListener::COMMAND_LEFT},
    {TInputDeviceKeyboard::KEY_RIGHT, TXUIPointerInputListener::COMMAND_RIGHT},
    {TInputDeviceController::BUTTON_DPAD_RIGHT, TXUIPointerInputListener::COMMAND_RIGHT},
    {TInputDeviceController::VIRTBTN_STICK_LEFT_RIGHT, TXUIPointerInputListener::COMMAND_RIGHT},
};

// The current display in pixels; 0 x 0 without one.
void GetPointerDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	// With 0 x 0 a remote's pointer stays at 0, 0, and the mouse position is the cursor's own, not
	// shifted to the centre.
	TRender* pRender = TRender::GetSingleton();
	const TRender::DisplayParams* pDisplay = pRender != TNULL ? pRender->GetCurrentDisplayParams() : TNULL;
	a_rfWidth = pDisplay != TNULL ? TFLOAT(pDisplay->m_iWidth) : 0.0f;
	a_rfHeight = pDisplay != TNULL ? TFLOAT(pDisplay->m_iHeight) : 0.0f;
}

TBOOL IsUIBusy(const TXUI* a_pXUI)
{
	// A transition in either direction or a pending press counts. This holds back pointer moves
	// only; the key and button handlers send their commands without asking it.
	return a_pXUI->GetTransToScene() != TNULL || a_pXUI->GetTransBackFromScene() != TNULL || a_pXUI->IsPressPending();
}

TBOOL IsPressOrRepeat(TINT a_iEventType)
{
	return a_iEventType == TInputInterface::EVENT_TYPE_GONE_DOWN || a_iEventType == TInputInterface::EVENT_TYPE_REPEAT;
}

TBOOL IsArrowCommand(TINT a_iCommand)
{
	// Relies on the enum keeping the four arrows together, 2 to 5; none (-1), accept (0) and back
	// (1) fall outside.
	return a_iCommand >= TXUIPointerInputListener::COMMAND_UP && a_iCommand <= TXUIPointerInputListener::COMMAND_RIGHT;
}

// A press the UI took is claimed on its device while it is held: the game's readers of held keys
// and buttons (the pause check) do not act on it again.
TBOOL ClaimIfTaken(const TInputInterface::InputEvent& a_rEvent, TBOOL a_bTaken)
{
	// A repeat is not claimed again, since the press before it was the moment to do so. The answer
	// passes through unchanged, so handlers can return it directly.
	if (a_bTaken && a_rEvent.GetEventType() == TInputInterface::EVENT_TYPE_GONE_DOWN)
		a_rEvent.GetSource()->ClaimPress(a_rEvent.GetCode());
	return a_bTaken;
}

} // namespace

TXUIPointerInputListener::TXUIPointerInputListener()
    : m_pHoveredControl(TNULL), m_bActive(TTRUE), m_bEnabled(TTRUE), m_pClickElement(TNULL), m_iPointerX(0),
      m_iPointerY(0)
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	// The listener passes itself as the caller, which OnInputEvent casts back. This is the one
	// place that connects, so a listener built before the input interface exists stays without
	// events.
	if (pInput != TNULL) m_oListener.Connect(pInput->GetInputEventEmitter(), this, &OnInputEvent, EMITTER_PRIORITY);
}

TXUIPointerInputListener::~TXUIPointerInputListener()
{
	// The emitter was given a pointer to this object, so the link has to end before the object
	// does.
	m_oListener.Disconnect();
}

TBOOL TXUIPointerInputListener::IsConnected() const
{
	return m_oListener.GetCaller() != TNULL;
}

TBOOL TXUIPointerInputListener::OnInputEvent(void* a_pCaller, void*, void* a_pData)
{
	static_cast<TXUIPointerInputListener*>(a_pCaller)->HandleInputEvent(
	    *static_cast<const TInputInterface::InputEvent*>(a_pData));
	// Every listener sees every event: what the UI consumed is not hidden from the game.
	return TTRUE;
}

TINT TXUIPointerInputListener::GetCommandForCode(TINT a_iCode)
{
	for (const XUIPointerCodeCommand& rEntry : kXUIPointerCodeCommands)
		if (rEntry.m_iCode == a_iCode) return rEntry.m_iCommand;
	return COMMAND_NONE;
}

TBOOL TXUIPointerInputListener::Update(TINT)
{
	return TFALSE;
}

void TXUIPointerInputListener::PlayClickFeedback(TINT)
{
	if (m_pClickElement != TNULL) m_pClickElement->PlayNamedFrameRangeByName(u"Click", u"EndClick");
}

// ---- Events ----

TBOOL TXUIPointerInputListener::HandleInputEvent(const TInputInterface::InputEvent& a_rEvent)
{
	if (!m_bEnabled) return TFALSE;
	TInputDevice* pDevice = a_rEvent.GetSource();
	// The handlers below use the source and the XUI singleton without testing them again, so this
	// check must come first.
	if (pDevice == TNULL || TXUI::GetSingleton() == TNULL) return TTRUE;
	if (pDevice->IsA(&TGetClass(TInputDXDeviceMouse))) return HandleMouseEvent(a_rEvent);
	if (pDevice->IsA(&TGetClass(TInputDXDeviceKeyboard))) {
		// Key releases and other event types stop here, so StartCommand sees presses and repeats
		// only. Pad events are not filtered here because their handler also needs the moves.
		if (!IsPressOrRepeat(a_rEvent.GetEventType())) return TTRUE;
		return HandleKeyboardEvent(a_rEvent);
	}
	if (pDevice->IsA(&TGetClass(TInputDeviceController))) return HandlePadEvent(a_rEvent);
	return TTRUE;
}

TBOOL TXUIPointerInputListener::HandleMouseEvent(const TInputInterface::InputEvent& a_rEvent)
{
	if (s_bMultiplayerEngagement) return TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	if (a_rEvent.GetCode() == TInputDeviceMouse::BUTTON_1) {
		if (a_rEvent.GetEventType() == TInputInterface::EVENT_TYPE_GONE_DOWN) {
			// MovePointer sets and clears the hover, so a click on empty space sends no command.
			// The accept goes through the XUI system, not straight to the hovered control, which
			// is why HoverControl asks the scenes for focus beforehand.
			if (m_pHoveredControl == TNULL) return TFALSE;
			return pXUI->HandleButtonDown(COMMAND_ACCEPT, pXUI->GetDefaultController());
		}
		// Unlike the press, the release is sent with nothing hovered too, so one that comes after
		// the pointer has left the control still reaches the UI.
		if (a_rEvent.GetEventType() == TInputInterface::EVENT_TYPE_GONE_UP)
			return pXUI->HandlePointerButton(0, pXUI->GetDefaultController());
	}
	if (a_rEvent.GetEventType() != TInputInterface::EVENT_TYPE_MOVED_REL) return TTRUE;

	const TInputDXDeviceMouse* pMouse = static_cast<const TInputDXDeviceMouse*>(a_rEvent.GetSource());
	TFLOAT fWidth, fHeight;
	GetPointerDisplaySize(fWidth, fHeight);
	// On a 1280 x 720 display a cursor at 640, 360 gives 0, 0 and one at 0, 0 gives -640, -360.
	m_iPointerX = pMouse->GetCursorX() - TINT(fWidth) / 2;
	m_iPointerY = pMouse->GetCursorY() - TINT(fHeight) / 2;
	MovePointer(pXUI, a_rEvent.GetSource(), TFALSE);
	return TTRUE;
}

TINT TXUIPointerInputListener::StartCommand(const TInputInterface::InputEvent& a_rEvent)
{
	a_rEvent.StartRepeat(REPEAT_FIRST_DELAY, REPEAT_INTERVAL);
	TINT iCommand = GetCommandForCode(a_rEvent.GetCode());
	// Only arrows may repeat: a held accept or back would otherwise fire about ten times a second
	// after the first delay.
	if (a_rEvent.GetEventType() == TInputInterface::EVENT_TYPE_REPEAT && !IsArrowCommand(iCommand)) return COMMAND_NONE;
	return iCommand;
}

TBOOL TXUIPointerInputListener::IsListItemHovered() const
{
	// The class test has to pass before the cast. A hovered list with no item under the pointer
	// does not count, so the arrow keys still work there.
	return m_pHoveredControl != TNULL && m_pHoveredControl->IsA(&TGetClass(TXUIList)) &&
	       static_cast<TXUIList*>(m_pHoveredControl)->GetHoverItem() != TNULL;
}

TXUIControl* TXUIPointerInputListener::FindEngagementControl(TXUI* a_pXUI)
{
	if (!s_bMultiplayerEngagement || a_pXUI->GetActiveScene() == TNULL) return TNULL;
	TXUIElement* pElement = a_pXUI->GetActiveScene()->FindChildControl(u"MPEngagement");
	// IsControl guards the cast. On null the callers go on along their normal path, so with the
	// switch on but no such control in the scene, commands still reach the XUI system.
	return pElement != TNULL && pElement->IsControl() ? static_cast<TXUIControl*>(pElement) : TNULL;
}

TBOOL TXUIPointerInputListener::HandleKeyboardEvent(const TInputInterface::InputEvent& a_rEvent)
{
	TINT iCommand = StartCommand(a_rEvent);
	// Repeats of accept and back also arrive as COMMAND_NONE and end here. The list test applies
	// to the keyboard alone; pad arrows are sent even over a hovered item.
	if (iCommand == COMMAND_NONE || (IsArrowCommand(iCommand) && IsListItemHovered())) return TFALSE;

	TXUI* pXUI = TXUI::GetSingleton();
	TInputDevice* pDevice = a_rEvent.GetSource();
	// The engagement control gets the device's own registry index, so it can tell devices apart,
	// where the normal path passes the default controller. This path leaves the last UI device
	// unchanged.
	if (TXUIControl* pEngagement = FindEngagementControl(pXUI))
		return ClaimIfTaken(a_rEvent, pEngagement->HandleButtonDown(iCommand, pDevice->GetRegistryIndex()));
	s_iLastUIInputDevice = pDevice->GetRegistryIndex();
	return ClaimIfTaken(a_rEvent, pXUI->HandleButtonDown(iCommand, pXUI->GetDefaultController()));
}

TBOOL TXUIPointerInputListener::HandlePadEvent(const TInputInterface::InputEvent& a_rEvent)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TInputDevice* pDevice = a_rEvent.GetSource();
	if (IsPressOrRepeat(a_rEvent.GetEventType())) {
		TINT iCommand = StartCommand(a_rEvent);
		if (iCommand == COMMAND_NONE) return TFALSE;
		if (TXUIControl* pEngagement = FindEngagementControl(pXUI))
			return ClaimIfTaken(a_rEvent, pEngagement->HandleButtonDown(iCommand, pDevice->GetRegistryIndex()));
		s_iLastUIInputDevice = pDevice->GetRegistryIndex();
		TINT iDefault = pXUI->GetDefaultController();
		// Only the pad assigned to the default player may command the UI. Another pad has already
		// been noted as the last UI device by now, but its press goes no further.
		if (TInputDevice::GetAssignedPlayer(pDevice) != iDefault) return TFALSE;
		// The default controller is 0 while the command runs, matching the index passed, and must
		// be put back before returning. With a default of 2, the pad of player 2 passes the test
		// above, its command runs as controller 0, and the default is 2 again afterwards.
		pXUI->SetDefaultController(0);
		TBOOL bHandled = pXUI->HandleButtonDown(iCommand, 0);
		pXUI->SetDefaultController(iDefault);
		return ClaimIfTaken(a_rEvent, bHandled);
	}
	if (a_rEvent.GetEventType() != TInputInterface::EVENT_TYPE_MOVED_REL) return TTRUE;

	// A remote's pointer: axes 0 and 1 across the display and an eighth beyond each edge.
	TFLOAT fWidth, fHeight;
	GetPointerDisplaySize(fWidth, fHeight);
	TFLOAT fRangeX = REMOTE_POINTER_RANGE * fWidth;
	TFLOAT fRangeY = REMOTE_POINTER_RANGE * fHeight;
	// On a display 1280 wide the range is 1600: an axis value of 0.5 gives 0, while 0 and 1 give
	// -800 and 800, which is 160 past the edges at -640 and 640.
	m_iPointerX = TINT(fRangeX * a_rEvent.GetMagnitudeFloat(0) - fRangeX * 0.5f);
	m_iPointerY = TINT(fRangeY * a_rEvent.GetMagnitudeFloat(1) - fRangeY * 0.5f);
	// MovePointer has the same drag branch but records no device. Handling it here makes a
	// dragging remote the last UI device, while a mouse drag leaves that index alone.
	if (!IsUIBusy(pXUI) && pXUI->GetCapturedControl() != TNULL) {
		s_iLastUIInputDevice = pDevice->GetRegistryIndex();
		pXUI->GetCapturedControl()->HandlePointerMove(m_iPointerX, m_iPointerY, pXUI->GetDefaultController());
		return TTRUE;
	}
	MovePointer(pXUI, pDevice, TTRUE);
	return TTRUE;
}

// ---- Pointer ----

TBOOL TXUIPointerInputListener::IsPointerScene(TXUI* a_pXUI)
{
	TXUIScene* pScene = a_pXUI->GetActiveScene();
	return pScene != TNULL && (pScene->GetSceneFlags() & TXUIScene::SCENEFLAG_HITTEST) != 0 && pScene->IsVisible() &&
	       !IsUIBusy(a_pXUI);
}

TXUIControl* TXUIPointerInputListener::FindControlAtPointer(TXUI* a_pXUI) const
{
	// The scene is not tested for null here: IsPointerScene must have answered true first, as
	// MovePointer ensures.
	TXUIScene* pScene = a_pXUI->GetActiveScene();
	TXUIElement* pElement = pScene->GetElementAt(TVector2(TFLOAT(m_iPointerX), TFLOAT(m_iPointerY)),
	                                             TVector2(1.0f, 1.0f), a_pXUI->GetDefaultController());
	// A scene, a label and a hidden or disabled control all count as nothing under the pointer, so
	// the hover is cleared and a click there does nothing.
	if (pElement == TNULL || !pElement->IsControl() || pElement->IsA(&TGetClass(TXUIScene)) ||
	    pElement->IsA(&TGetClass(TXUILabel)) || !pElement->IsVisible() || !pElement->IsEnabled())
		return TNULL;
	return static_cast<TXUIControl*>(pElement);
}

void TXUIPointerInputListener::HoverControl(TXUIControl* a_pControl, TINT a_iController)
{
	m_pHoveredControl = a_pControl;
	if (a_pControl->IsFocusedState()) return;
	TXUIElement* pChild = a_pControl;
	// Each scene on the way up is told to focus the child that leads to the control. For a control
	// in scene S inside scene P, S focuses the control and then P focuses S; stopping after S
	// would leave P's focus wherever it was.
	for (TXUIScene* pScene = a_pControl->GetParentScene(); pScene != TNULL; pScene = pScene->GetParentScene()) {
		pScene->SetControllerFocus(pChild, a_iController);
		pChild = pScene;
	}
}

void TXUIPointerInputListener::MovePointer(TXUI* a_pXUI, TInputDevice* a_pDevice, TBOOL a_bRemote)
{
	TINT iController = a_pXUI->GetDefaultController();
	// Capture comes before the hit test, so a drag goes on when the pointer slips off the control,
	// and the hover stays as it was.
	if (!IsUIBusy(a_pXUI) && a_pXUI->GetCapturedControl() != TNULL) {
		a_pXUI->GetCapturedControl()->HandlePointerMove(m_iPointerX, m_iPointerY, iController);
		return;
	}
	if (!IsPointerScene(a_pXUI)) {
		m_pHoveredControl = TNULL;
		return;
	}
	// A remote counts as the UI device as soon as the scene takes the pointer, the mouse only
	// over a control.
	if (a_bRemote) s_iLastUIInputDevice = a_pDevice->GetRegistryIndex();
	TXUIControl* pControl = FindControlAtPointer(a_pXUI);
	if (pControl == TNULL) {
		m_pHoveredControl = TNULL;
		return;
	}
	// Focus is requested only when the hovered control changes. If keys move the focus elsewhere,
	// further moves over the same control do not pull it back.
	if (pControl != m_pHoveredControl) HoverControl(pControl, iController);
	s_iLastUIInputDevice = a_pDevice->GetRegistryIndex();
	m_pHoveredControl->HandlePointerMove(m_iPointerX, m_iPointerY, iController);
}

} // namespace Varen
