// The XUI pointer input listener: events thrown on the input interface's emitter by fake
// keyboards, mice and pads become UI commands, hover, focus and pointer moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/TEvent.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUILabel.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIScene.h"
#include "platform/input/ScriptedInputBackend.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"

using namespace Varen;

namespace {

using XUIPointerListener = TXUIPointerInputListener;
using XUIPointerEvent = TInputInterface::InputEvent;

// Pointer coordinates have their origin at the display centre, so this size gives x from -640 to
// 640 and y from -360 to 360.
constexpr TINT kXUIPointerDisplayWidth = 1280;
constexpr TINT kXUIPointerDisplayHeight = 720;
constexpr TFLOAT kXUIPointerFrame = 1.0f / 60.0f;

// One log shared by the controls and the list, so the order of calls across different controls can
// be checked. Tests clear it after their setup steps, which may log moves of their own.
std::vector<std::string> s_vecXUIPointerLog;

// Separates entries with one space and gives an empty string for an empty log, which the tests
// compare against to show that nothing arrived.
std::string JoinXUIPointerLog()
{
	std::string strJoined;
	for (const std::string& rLine : s_vecXUIPointerLog) strJoined += (strJoined.empty() ? "" : " ") + rLine;
	return strJoined;
}

// A display of the game's size for the listener's pointer arithmetic; no device behind it.
class XUIPointerRender final : public TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams&) override { return TTRUE; }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	TRenderContext* CreateRenderContext() override { return TNULL; }

	// Handed out by address, so it has to live as long as the render object; its width and height
	// feed the pointer arithmetic.
	DisplayParams m_oParams = {kXUIPointerDisplayWidth, kXUIPointerDisplayHeight, 32, DEPTHSTENCILFORMAT_D24_S8,
	                           TTRUE, TFALSE, 1};
};

// Only the inherited event emitter is of use here. Tests throw events on it themselves, so there
// is nothing to initialise.
class XUIPointerInput final : public TInputInterface
{
public:
	TBOOL Initialise() override { return TTRUE; }
	TBOOL Deinitialise() override { return TTRUE; }
};

// Each device logs the repeats it is asked for and can be held down.
template <class BASE>
class XUIPointerDevice : public BASE
{
public:
	// Records the request and then forwards it, so the base class really runs the repeat. The held
	// arrow test depends on that.
	TBOOL StartRepeat(TINT a_iCode, TFLOAT a_fFirstDelay, TFLOAT a_fInterval) override
	{
		// The fields line up with RepeatInfo: the first delay is read back later as m_fTimeLeft.
		m_vecRepeats.push_back({a_iCode, a_fFirstDelay, a_fInterval});
		return BASE::StartRepeat(a_iCode, a_fFirstDelay, a_fInterval);
	}
	// One code at most is held, and 0 stands for none. Tests press and release a key by changing
	// m_iHeldCode, which decides whether repeats go on and whether a claimed press is kept.
	TBOOL IsDown(TINT a_iCode) const override { return a_iCode == m_iHeldCode; }

	std::vector<TInputDevice::RepeatInfo> m_vecRepeats;
	TINT m_iHeldCode = 0;
};

// A connected pad that produces no events of its own: Update and ProcessEvents do nothing, so
// input comes only from what a test throws.
class XUIPointerPadBase : public TInputDeviceController
{
public:
	TBOOL Acquire() override { return TTRUE; }
	TBOOL Unacquire() override { return TTRUE; }
	void Release() override {}
	TBOOL Update(TFLOAT) override { return TTRUE; }
	TINT ProcessEvents(TEvent*, TFLOAT) override { return 0; }
	TINT GetButtonCount() const override { return 16; }
	TINT GetAxisCount() const override { return 2; }
	TINT GetGamepadType() const override { return Gamepad_XInput; }
	TINT GetAxisInt(TINT, TINT) const override { return 0; }
	TFLOAT GetAxisFloat(TINT, TINT) const override { return 0.0f; }
	TBOOL IsConnected() const override { return TTRUE; }
	TINT GetVibratorIndex() const override { return 0; }
};

using XUIPointerKeyboard = XUIPointerDevice<TInputDXDeviceKeyboard>;
using XUIPointerMouse = XUIPointerDevice<TInputDXDeviceMouse>;
using XUIPointerPad = XUIPointerDevice<XUIPointerPadBase>;

// A control that logs the input reaching it and takes commands as set.
class XUIPointerControl : public TXUIControl
{
public:
	// a_szName appears in the log, while a_wszId is the Id by which the UI can find the element.
	// a_bTakes sets the answer to button and pointer button calls.
	XUIPointerControl(const char* a_szName, const TWCHAR* a_wszId, TBOOL a_bTakes = TTRUE)
	    : m_strName(a_szName), m_bTakes(a_bTakes)
	{
		m_wszId = a_wszId;
	}

	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override
	{
		Log("Button" + std::to_string(a_iButton) + "/" + std::to_string(a_iController));
		// The answer travels back through the listener and decides whether the event counts as
		// consumed and whether the press is claimed.
		return m_bTakes;
	}
	TBOOL HandlePointerButton(TINT a_iButton, TINT a_iController) override
	{
		Log("Pointer" + std::to_string(a_iButton) + "/" + std::to_string(a_iController));
		return m_bTakes;
	}
	TBOOL HandlePointerMove(TINT a_iX, TINT a_iY, TINT a_iController) override
	{
		Log("Move" + std::to_string(a_iX) + "," + std::to_string(a_iY) + "/" + std::to_string(a_iController));
		// Moves are taken regardless of m_bTakes, so a control that declines buttons can still be
		// hovered and focused.
		return TTRUE;
	}
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override
	{
		// Each char16_t is narrowed to one char, which is enough for the plain ASCII frame names
		// used here. The base is not called, so no animation runs.
		Log(std::string("Play") + std::string(a_wszFrom, a_wszFrom + std::char_traits<TWCHAR>::length(a_wszFrom)) +
		    "-" + std::string(a_wszTo, a_wszTo + std::char_traits<TWCHAR>::length(a_wszTo)));
	}

private:
	void Log(const std::string& a_strWhat) { s_vecXUIPointerLog.push_back(m_strName + ":" + a_strWhat); }

	std::string m_strName;
	TBOOL m_bTakes;
};

// A list whose pointer-hovered item the test sets.
class XUIPointerList : public TXUIList
{
public:
	// Sets the inherited hover item directly, so no item has to be laid out under the pointer. The
	// list does not own it; the test must clear it before the item goes out of scope.
	void SetHoverItem(TXUIListItem* a_pItem) { m_pHoverItem = a_pItem; }
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override
	{
		s_vecXUIPointerLog.push_back("List:Button" + std::to_string(a_iButton) + "/" + std::to_string(a_iController));
		return TTRUE;
	}
};

// A listener after the UI's on the same emitter: sees what the UI consumed too.
TBOOL CountXUIPointerLaterEvent(void* a_pCaller, void*, void*)
{
	// a_pCaller is the counter that the test passed to Connect, so it must outlive the connection.
	++*static_cast<TINT*>(a_pCaller);
	return TTRUE;
}

// The active scene covers the pointer's range (display centre at 0, 0). "Button" sits at
// pointer (-100..100, -100..-50) with the scene's focus for controller 0, "Other" at
// (-100..100, 50..100), "MPEngagement" off to the left; nothing is hovered.
class TXUIPointerInputTest : public testing::Test
{
protected:
	// The order matters. Static listener state is reset first because it survives from test to
	// test. The input interface has to exist before the UI singleton, whose listener connects to
	// its emitter, and the scene comes last because it needs the UI.
	void SetUp() override
	{
		s_vecXUIPointerLog.clear();
		XUIPointerListener::SetMultiplayerEngagementActive(TFALSE);
		XUIPointerListener::SetLastUIInputDevice(-1);
		TInputDevice::ResetPlayerDevices();
		// The previous backend is kept so that TearDown can put it back; m_oBackend dies with the
		// fixture.
		m_pPreviousBackend = Input::SetBackend(&m_oBackend);
		m_pRender = new XUIPointerRender;
		m_pInput = new XUIPointerInput;
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();

		m_pKeyboard = new XUIPointerKeyboard;
		m_pMouse = new XUIPointerMouse;
		m_pPad0 = new XUIPointerPad;
		m_pPad1 = new XUIPointerPad;
		TInputDevice::SetDeviceForPlayer(0, m_pPad0);
		TInputDevice::SetDeviceForPlayer(1, m_pPad1);

		// The scene's top left corner is the pointer's minimum, so scene coordinates are pointer
		// coordinates plus (640, 360).
		m_pScene = NewScene(-640.0f, -360.0f, 1280.0f, 720.0f);
		m_pButton = AddControl(m_pScene, "Button", u"Button", -100.0f, -100.0f);
		m_pOther = AddControl(m_pScene, "Other", u"Other", -100.0f, 50.0f);
		m_pEngagement = AddControl(m_pScene, "MPEngagement", u"MPEngagement", -600.0f, 200.0f);
		m_pScene->SetFocusElement(m_pButton, 0);
		XUI().SetActiveScene(m_pScene);
	}

	void TearDown() override
	{
		// The scene is deactivated before it is deleted, so the UI holds no pointer to a dead
		// scene. This also means that the singleton must exist here, even after a test that
		// destroyed it.
		XUI().SetActiveScene(TNULL);
		delete m_pScene;
		delete m_pKeyboard;
		delete m_pMouse;
		delete m_pPad0;
		delete m_pPad1;
		TInputDevice::ResetPlayerDevices();
		TXUI::DestroySingleton();
		T2GUI::Close();
		delete m_pInput;
		delete m_pRender;
		Input::SetBackend(m_pPreviousBackend);
		XUIPointerListener::SetMultiplayerEngagementActive(TFALSE);
		XUIPointerListener::SetLastUIInputDevice(-1);
	}

	static TXUI& XUI() { return *TXUI::GetSingleton(); }
	// Looked up anew on each call instead of being cached, because one test destroys and recreates
	// the singleton.
	static XUIPointerListener& Pointer() { return *XUI().GetPointerInputListener(); }

	static TXUIScene* NewScene(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight)
	{
		TXUIScene* pScene = new TXUIScene;
		pScene->SetPosition(a_fX, a_fY);
		pScene->SetDimensions(a_fWidth, a_fHeight);
		return pScene;
	}

	// A 200 x 50 control whose top left corner is at pointer (a_fX, a_fY) below the full scene.
	static XUIPointerControl* AddControl(TXUIElement* a_pParent, const char* a_szName, const TWCHAR* a_wszId,
	                                     TFLOAT a_fX, TFLOAT a_fY, TBOOL a_bTakes = TTRUE)
	{
		XUIPointerControl* pControl = new XUIPointerControl(a_szName, a_wszId, a_bTakes);
		// Converts from pointer to parent coordinates: a corner at pointer (-100, -100) is placed
		// at (540, 260). This holds only for a parent whose top left corner is the display's.
		pControl->SetPosition(a_fX + 640.0f, a_fY + 360.0f);
		pControl->SetDimensions(200.0f, 50.0f);
		a_pParent->AddChildTail(pControl);
		return pControl;
	}

	// Calls the listener directly rather than through the emitter, so the test gets its return
	// value: whether the event was consumed.
	TBOOL Throw(TInputDevice* a_pDevice, TINT a_iCode, TInputInterface::EventType a_eType)
	{
		XUIPointerEvent oEvent(a_pDevice, a_iCode, a_eType);
		return Pointer().HandleInputEvent(oEvent);
	}

	// The mouse moves to pointer (x, y): its cursor is display pixels.
	void MoveMouse(TINT a_iX, TINT a_iY)
	{
		// The inverse of the listener's arithmetic: pointer (0, -75) becomes cursor pixel (640,
		// 285).
		m_pMouse->SetCursorPosition(a_iX + kXUIPointerDisplayWidth / 2, a_iY + kXUIPointerDisplayHeight / 2);
		// The deltas are zero, since the position is taken from the mouse's cursor and not from
		// the event.
		XUIPointerEvent oEvent(m_pMouse, TInputDeviceMouse::AXIS_CURSOR, TInputInterface::EVENT_TYPE_MOVED_REL, 0, 0);
		m_pInput->GetInputEventEmitter()->Throw(&oEvent);
	}

	// The values are fractions of the pointing area, not deltas, in spite of the event type: 0.5
	// is the centre.
	TBOOL MoveRemote(TFLOAT a_fX, TFLOAT a_fY)
	{
		XUIPointerEvent oEvent(m_pPad0, TInputDeviceController::STICK_LEFT, TInputInterface::EVENT_TYPE_MOVED_REL, a_fX,
		                  a_fY);
		return Pointer().HandleInputEvent(oEvent);
	}

	// Held by value, as is the renderer, so both are still alive while TearDown closes the GUI and
	// restores the previous backend.
	Input::ScriptedInputBackend m_oBackend;
	Input::InputBackend* m_pPreviousBackend = TNULL;
	RecordingGUIRenderer m_oRenderer;
	XUIPointerRender* m_pRender = TNULL;
	XUIPointerInput* m_pInput = TNULL;
	XUIPointerKeyboard* m_pKeyboard = TNULL;
	XUIPointerMouse* m_pMouse = TNULL;
	XUIPointerPad* m_pPad0 = TNULL;
	XUIPointerPad* m_pPad1 = TNULL;
	TXUIScene* m_pScene = TNULL;
	XUIPointerControl* m_pButton = TNULL;
	XUIPointerControl* m_pOther = TNULL;
	XUIPointerControl* m_pEngagement = TNULL;
};

// The values index apDevices in the table test, so the order of the two must stay the same.
enum XUIPointerDeviceKind
{
	XUIPOINTER_Keyboard,
	XUIPOINTER_Mouse,
	XUIPOINTER_Pad0,
	XUIPOINTER_Pad1,
};

struct XUIPointerEventCase
{
	const char* m_szName;
	XUIPointerDeviceKind m_eDevice;
	TINT m_iCode;
	TInputInterface::EventType m_eType;
	TBOOL m_bEngagement;
	// Moves the mouse onto Button before the event is thrown.
	TBOOL m_bHoverButton;
	TINT m_iDefaultController;
	// What reaches the controls; "$" stands for the device's registry index.
	const char* m_szLog;
	// Independent of m_szLog: a released key is consumed although no control hears of it.
	TBOOL m_bConsumed;
	TBOOL m_bRepeatStarted;
	// When false, the recorded device must still be -1 after the event.
	TBOOL m_bLastDeviceRecorded;
};

constexpr TInputInterface::EventType kXUIPointerDown = TInputInterface::EVENT_TYPE_GONE_DOWN;
constexpr TInputInterface::EventType kXUIPointerUp = TInputInterface::EVENT_TYPE_GONE_UP;
constexpr TInputInterface::EventType kXUIPointerRepeat = TInputInterface::EVENT_TYPE_REPEAT;

// Consumption, repeat and recorded device vary independently. An unmapped key starts a repeat but
// is not consumed; a refused pad is recorded as the last device although its command goes nowhere;
// a mouse click is consumed without being recorded.
const XUIPointerEventCase kXUIPointerEventCases[] = {
    {"return accepts", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerDown, TFALSE, TFALSE, 0,
     "Button:Button0/0", TTRUE, TTRUE, TTRUE},
    {"space accepts", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_SPACE, kXUIPointerDown, TFALSE, TFALSE, 0,
     "Button:Button0/0", TTRUE, TTRUE, TTRUE},
    {"a repeated return is ignored", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerRepeat, TFALSE,
     TFALSE, 0, "", TFALSE, TTRUE, TFALSE},
    {"B goes back", XUIPOINTER_Keyboard, 0x20034, kXUIPointerDown, TFALSE, TFALSE, 0, "Button:Button1/0", TTRUE,
     TTRUE, TTRUE},
    {"a repeated escape is ignored", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_ESCAPE, kXUIPointerRepeat, TFALSE,
     TFALSE, 0, "", TFALSE, TTRUE, TFALSE},
    {"a repeated down arrow moves", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_DOWN, kXUIPointerRepeat, TFALSE,
     TFALSE, 0, "Button:Button3/0", TTRUE, TTRUE, TTRUE},
    {"left arrow", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_LEFT, kXUIPointerDown, TFALSE, TFALSE, 0,
     "Button:Button4/0", TTRUE, TTRUE, TTRUE},
    {"an unmapped key still repeats", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_A, kXUIPointerDown, TFALSE,
     TFALSE, 0, "", TFALSE, TTRUE, TFALSE},
    {"a key going up passes", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerUp, TFALSE, TFALSE, 0,
     "", TTRUE, TFALSE, TFALSE},
    {"pad accept", XUIPOINTER_Pad0, TInputDeviceController::BUTTON_CONTEXT_1, kXUIPointerDown, TFALSE, TFALSE, 0,
     "Button:Button0/0", TTRUE, TTRUE, TTRUE},
    {"pad stick right repeats", XUIPOINTER_Pad0, TInputDeviceController::VIRTBTN_STICK_LEFT_RIGHT, kXUIPointerRepeat,
     TFALSE, TFALSE, 0, "Button:Button5/0", TTRUE, TTRUE, TTRUE},
    {"pad d-pad up", XUIPOINTER_Pad0, TInputDeviceController::BUTTON_DPAD_UP, kXUIPointerDown, TFALSE, TFALSE, 0,
     "Button:Button2/0", TTRUE, TTRUE, TTRUE},
    {"a repeated pad back is ignored", XUIPOINTER_Pad0, TInputDeviceController::BUTTON_CONTEXT_2, kXUIPointerRepeat,
     TFALSE, TFALSE, 0, "", TFALSE, TTRUE, TFALSE},
    {"another player's pad is refused", XUIPOINTER_Pad1, TInputDeviceController::BUTTON_CONTEXT_1, kXUIPointerDown,
     TFALSE, TFALSE, 0, "", TFALSE, TTRUE, TTRUE},
    {"the default player's pad drives controller 0", XUIPOINTER_Pad1, TInputDeviceController::BUTTON_CONTEXT_1,
     kXUIPointerDown, TFALSE, TFALSE, 1, "Button:Button0/0", TTRUE, TTRUE, TTRUE},
    {"a pad button going up passes", XUIPOINTER_Pad0, TInputDeviceController::BUTTON_CONTEXT_1, kXUIPointerUp, TFALSE,
     TFALSE, 0, "", TTRUE, TFALSE, TFALSE},
    {"a click with nothing hovered is not consumed", XUIPOINTER_Mouse, TInputDeviceMouse::BUTTON_1, kXUIPointerDown,
     TFALSE, TFALSE, 0, "", TFALSE, TFALSE, TFALSE},
    {"a click on the hovered control accepts", XUIPOINTER_Mouse, TInputDeviceMouse::BUTTON_1, kXUIPointerDown, TFALSE,
     TTRUE, 0, "Button:Button0/0", TTRUE, TFALSE, TFALSE},
    {"the release always reaches the system", XUIPOINTER_Mouse, TInputDeviceMouse::BUTTON_1, kXUIPointerUp, TFALSE,
     TFALSE, 0, "Button:Pointer0/0", TTRUE, TFALSE, TFALSE},
    {"another mouse button passes", XUIPOINTER_Mouse, TInputDeviceMouse::BUTTON_2, kXUIPointerDown, TFALSE, TTRUE, 0,
     "", TTRUE, TFALSE, TFALSE},
    {"engagement: keys go to MPEngagement", XUIPOINTER_Keyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerDown,
     TTRUE, TFALSE, 0, "MPEngagement:Button0/$", TTRUE, TTRUE, TFALSE},
    {"engagement: any pad goes to MPEngagement", XUIPOINTER_Pad1, TInputDeviceController::BUTTON_DPAD_DOWN,
     kXUIPointerDown, TTRUE, TFALSE, 0, "MPEngagement:Button3/$", TTRUE, TTRUE, TFALSE},
    {"engagement: the mouse is ignored", XUIPOINTER_Mouse, TInputDeviceMouse::BUTTON_1, kXUIPointerDown, TTRUE, TTRUE,
     0, "", TFALSE, TFALSE, TFALSE},
};

TEST_F(TXUIPointerInputTest, EventsBecomeCommandsForTheFocusedControlOrAreLeftAlone)
{
	for (const XUIPointerEventCase& rCase : kXUIPointerEventCases) {
		SCOPED_TRACE(rCase.m_szName);
		TInputDevice* apDevices[] = {m_pKeyboard, m_pMouse, m_pPad0, m_pPad1};
		TInputDevice* pDevice = apDevices[rCase.m_eDevice];
		XUI().SetDefaultController(rCase.m_iDefaultController);
		// Restored for each case, because an earlier hover may have moved the focus.
		m_pScene->SetFocusElement(m_pButton, 0);
		// The point (0, -75) is the middle of Button.
		if (rCase.m_bHoverButton) MoveMouse(0, -75);
		EXPECT_EQ(Pointer().GetHoveredControl(), rCase.m_bHoverButton ? m_pButton : nullptr);
		// Switched on only after the hover is set up, so the ignored mouse click really happens
		// over a hovered control.
		XUIPointerListener::SetMultiplayerEngagementActive(rCase.m_bEngagement);
		// Must follow MoveMouse, which records the mouse as the last device when it hovers a
		// control.
		XUIPointerListener::SetLastUIInputDevice(-1);
		for (XUIPointerKeyboard* pKeys : {m_pKeyboard}) pKeys->m_vecRepeats.clear();
		m_pPad0->m_vecRepeats.clear();
		m_pPad1->m_vecRepeats.clear();
		m_pMouse->m_vecRepeats.clear();
		// Drops the move that the hover setup logged, so only the thrown event is compared.
		s_vecXUIPointerLog.clear();

		EXPECT_EQ(Throw(pDevice, rCase.m_iCode, rCase.m_eType), rCase.m_bConsumed);

		std::string strExpected = rCase.m_szLog;
		// The registry index is known only at run time. With index 5, "MPEngagement:Button3/$"
		// becomes "MPEngagement:Button3/5".
		if (size_t uiAt = strExpected.find('$'); uiAt != std::string::npos)
			strExpected.replace(uiAt, 1, std::to_string(pDevice->GetRegistryIndex()));
		EXPECT_EQ(JoinXUIPointerLog(), strExpected);
		// An event must not change the default controller, not even one from another player's pad.
		EXPECT_EQ(XUI().GetDefaultController(), rCase.m_iDefaultController);
		EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), rCase.m_bLastDeviceRecorded ? pDevice->GetRegistryIndex() : -1);
		std::vector<TInputDevice::RepeatInfo>& rRepeats =
		    pDevice == m_pKeyboard ? m_pKeyboard->m_vecRepeats
		    : pDevice == m_pMouse  ? m_pMouse->m_vecRepeats
		    : pDevice == m_pPad0   ? m_pPad0->m_vecRepeats
		                           : m_pPad1->m_vecRepeats;
		// Stops the test on a mismatch, because the checks below read the first element.
		ASSERT_EQ(rRepeats.size(), rCase.m_bRepeatStarted ? 1u : 0u);
		if (rCase.m_bRepeatStarted) {
			EXPECT_EQ(rRepeats[0].m_iCode, rCase.m_iCode);
			// Exact comparison works since the constant is passed through without arithmetic.
			EXPECT_EQ(rRepeats[0].m_fTimeLeft, 0.3f);
			EXPECT_EQ(rRepeats[0].m_fInterval, 0.1f);
		}
		// The next case expects no hover unless it sets one up itself.
		Pointer().ClearHover();
		XUIPointerListener::SetMultiplayerEngagementActive(TFALSE);
	}
}

TEST_F(TXUIPointerInputTest, APressTheUITakesIsClaimedWhileHeldAndOneItLeavesIsNot)
{
	const struct
	{
		const char* m_szName;
		TInputDevice* m_pDevice;
		TINT m_iCode;
		TBOOL m_bTakes;
	} aCases[] = {
	    {"escape taken", m_pKeyboard, TInputDeviceKeyboard::KEY_ESCAPE, TTRUE},
	    {"escape left to the game", m_pKeyboard, TInputDeviceKeyboard::KEY_ESCAPE, TFALSE},
	    {"pad back taken", m_pPad0, TInputDeviceController::BUTTON_CONTEXT_2, TTRUE},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Each round adds another control, which stays in the scene until TearDown. They overlap,
		// but this test sends no mouse moves, so only the focus selects the receiver.
		XUIPointerControl* pControl = AddControl(m_pScene, "Taker", u"Taker", -100.0f, 150.0f, rCase.m_bTakes);
		m_pScene->SetFocusElement(pControl, 0);
		// The key has to read as down before the press is thrown, and the other device must not
		// appear to hold anything.
		m_pKeyboard->m_iHeldCode = rCase.m_pDevice == m_pKeyboard ? rCase.m_iCode : 0;
		m_pPad0->m_iHeldCode = rCase.m_pDevice == m_pPad0 ? rCase.m_iCode : 0;
		Throw(rCase.m_pDevice, rCase.m_iCode, kXUIPointerDown);
		// A press is claimed exactly when the focused control takes it; in the declined case no
		// claim exists at any point.
		EXPECT_EQ(rCase.m_pDevice->IsPressClaimed(rCase.m_iCode), rCase.m_bTakes);
		// A repeat of the held key changes nothing; the release ends the claim.
		Throw(rCase.m_pDevice, rCase.m_iCode, kXUIPointerRepeat);
		EXPECT_EQ(rCase.m_pDevice->IsPressClaimed(rCase.m_iCode), rCase.m_bTakes);
		m_pKeyboard->m_iHeldCode = 0;
		m_pPad0->m_iHeldCode = 0;
		// With nothing held any more, the claim has to go. While the code was still down it would
		// have been kept.
		rCase.m_pDevice->DropReleasedClaims();
		EXPECT_FALSE(rCase.m_pDevice->IsPressClaimed(rCase.m_iCode));
		m_pScene->SetFocusElement(m_pButton, 0);
	}
}

TEST_F(TXUIPointerInputTest, ADisabledListenerLeavesEveryEventAlone)
{
	Pointer().SetEnabled(TFALSE);
	// A mapped key over a focused control, so only the disabled state can explain the refusal.
	EXPECT_FALSE(Throw(m_pKeyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerDown));
	MoveMouse(0, -75);
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	// The key does not even start a repeat, unlike an unmapped key on an enabled listener.
	EXPECT_TRUE(m_pKeyboard->m_vecRepeats.empty());
	EXPECT_EQ(JoinXUIPointerLog(), "");
	// Changing the controller switches the listener on again.
	XUI().SetDefaultController(0);
	EXPECT_TRUE(Pointer().IsEnabled());
}

TEST_F(TXUIPointerInputTest, AHeldArrowRepeatsAfterThreeTenthsThenEveryTenth)
{
	// The device must report the key as down, or the repeat would end at the first update.
	m_pKeyboard->m_iHeldCode = TInputDeviceKeyboard::KEY_DOWN;
	XUIPointerEvent oDown(m_pKeyboard, TInputDeviceKeyboard::KEY_DOWN, kXUIPointerDown);
	// Goes through the emitter like real input; the listener answers the press by starting the
	// repeat on the keyboard.
	m_pInput->GetInputEventEmitter()->Throw(&oDown);
	std::vector<TFLOAT> vecCommandTimes;
	// 36 frames are 0.6 seconds, so repeats fall due near 0.3, 0.4 and 0.5. The count of three
	// below also requires that the next one has not yet arrived.
	for (TINT iFrame = 1; iFrame <= 36; ++iFrame) {
		// Cleared each frame, so a logged command can be tied to the frame that caused it.
		s_vecXUIPointerLog.clear();
		m_pKeyboard->UpdateRepeats(m_pInput->GetInputEventEmitter(), kXUIPointerFrame);
		if (JoinXUIPointerLog() == "Button:Button3/0") vecCommandTimes.push_back(TFLOAT(iFrame) * kXUIPointerFrame);
	}
	ASSERT_EQ(vecCommandTimes.size(), 3u);
	// A repeat can only fire on a frame, so its time may be off by one frame; the extra one
	// percent absorbs float rounding.
	EXPECT_NEAR(vecCommandTimes[0], 0.3f, kXUIPointerFrame * 1.01f);
	EXPECT_NEAR(vecCommandTimes[1] - vecCommandTimes[0], 0.1f, kXUIPointerFrame * 1.01f);
	EXPECT_NEAR(vecCommandTimes[2] - vecCommandTimes[1], 0.1f, kXUIPointerFrame * 1.01f);

	// Released: the record goes and nothing more arrives.
	m_pKeyboard->m_iHeldCode = 0;
	s_vecXUIPointerLog.clear();
	// 12 frames are 0.2 seconds, two repeat intervals, so a repeat that was still running would
	// show up.
	for (TINT iFrame = 0; iFrame < 12; ++iFrame)
		m_pKeyboard->UpdateRepeats(m_pInput->GetInputEventEmitter(), kXUIPointerFrame);
	EXPECT_EQ(JoinXUIPointerLog(), "");
}

TEST_F(TXUIPointerInputTest, TheMouseHoversFocusesAndMovesTheControlUnderIt)
{
	// Focus starts on the other control, so finding it on Button proves that the hover moved it.
	m_pScene->SetFocusElement(m_pOther, 0);
	MoveMouse(10, -80);
	EXPECT_EQ(Pointer().GetPointerX(), 10);
	EXPECT_EQ(Pointer().GetPointerY(), -80);
	EXPECT_EQ(Pointer().GetHoveredControl(), m_pButton);
	EXPECT_EQ(m_pScene->GetFocusElement(0), m_pButton);
	EXPECT_EQ(JoinXUIPointerLog(), "Button:Move10,-80/0");
	EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), m_pMouse->GetRegistryIndex());

	// The background of the scene clears the hover and records nothing.
	XUIPointerListener::SetLastUIInputDevice(-1);
	s_vecXUIPointerLog.clear();
	// To the right of both controls and between their rows, so only the scene lies under the
	// pointer.
	MoveMouse(300, 0);
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	// Losing the hover does not take the focus away, so keys still have a target.
	EXPECT_EQ(m_pScene->GetFocusElement(0), m_pButton);
	EXPECT_EQ(JoinXUIPointerLog(), "");
	EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), -1);

	// A disabled or hidden control takes no hover.
	m_pOther->SetEnabled(TFALSE);
	// The middle of Other, which would be hovered if it were enabled.
	MoveMouse(0, 75);
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	m_pOther->SetEnabled(TTRUE);
	m_pOther->SetVisible(TFALSE);
	MoveMouse(0, 75);
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	EXPECT_EQ(JoinXUIPointerLog(), "");
}

TEST_F(TXUIPointerInputTest, ALabelTakesNoHover)
{
	MoveMouse(0, -75);
	ASSERT_EQ(Pointer().GetHoveredControl(), m_pButton);
	TXUILabel* pLabel = new TXUILabel;
	// In pointer coordinates the label covers (300..500, 0..50), so the point (350, 20) used below
	// lies on it.
	pLabel->SetPosition(640.0f + 300.0f, 360.0f);
	pLabel->SetDimensions(200.0f, 50.0f);
	m_pScene->AddChildTail(pLabel);
	s_vecXUIPointerLog.clear();
	MoveMouse(350, 20);
	// The label does not take the hover, but Button loses it all the same and keeps only the
	// focus.
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	EXPECT_EQ(m_pScene->GetFocusElement(0), m_pButton);
	EXPECT_EQ(JoinXUIPointerLog(), "");
}

TEST_F(TXUIPointerInputTest, ArrowKeysOverAHoveredListItemAreLeftToTheGame)
{
	XUIPointerList* pList = new XUIPointerList;
	// Covers pointer (300..500, 0..200), clear of the controls from SetUp.
	pList->SetPosition(640.0f + 300.0f, 360.0f);
	pList->SetDimensions(200.0f, 200.0f);
	m_pScene->AddChildTail(pList);
	MoveMouse(350, 20);
	ASSERT_EQ(Pointer().GetHoveredControl(), pList);
	// The hover also gave the list the focus, which is why the keys below are sent to it.
	ASSERT_EQ(TXUI::FindFocusedElement(m_pScene, 0), pList);

	// Hovering the list without an item under the pointer: arrows still reach it.
	s_vecXUIPointerLog.clear();
	EXPECT_TRUE(Throw(m_pKeyboard, TInputDeviceKeyboard::KEY_DOWN, kXUIPointerDown));
	EXPECT_EQ(JoinXUIPointerLog(), "List:Button3/0");

	// Lives on the stack and is never added to the list; only the pointer to it matters to the
	// listener.
	TXUIListItem oItem;
	pList->SetHoverItem(&oItem);
	s_vecXUIPointerLog.clear();
	for (TINT iArrow : {TInputDeviceKeyboard::KEY_UP, TInputDeviceKeyboard::KEY_DOWN, TInputDeviceKeyboard::KEY_LEFT,
	                    TInputDeviceKeyboard::KEY_RIGHT})
		EXPECT_FALSE(Throw(m_pKeyboard, iArrow, kXUIPointerDown)) << iArrow;
	EXPECT_EQ(JoinXUIPointerLog(), "");
	// Accept and the pad's arrows still go through.
	EXPECT_TRUE(Throw(m_pKeyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerDown));
	EXPECT_TRUE(Throw(m_pPad0, TInputDeviceController::BUTTON_DPAD_DOWN, kXUIPointerDown));
	EXPECT_EQ(JoinXUIPointerLog(), "List:Button0/0 List:Button3/0");
	// The list lives on until TearDown, while oItem dies at the end of this test.
	pList->SetHoverItem(TNULL);
}

TEST_F(TXUIPointerInputTest, HoverFocusesThroughNestedScenesFromTheNearestOutwards)
{
	// Placed at the outer scene's corner with the same size, so AddControl's offsets hold for its
	// children too.
	TXUIScene* pInner = NewScene(0.0f, 0.0f, 1280.0f, 720.0f);
	m_pScene->AddChildTail(pInner);
	XUIPointerControl* pDeep = AddControl(pInner, "Deep", u"Deep", 200.0f, 200.0f);
	XUIPointerControl* pFocused = AddControl(pInner, "Focused", u"Focused", -500.0f, -300.0f);
	// Gives the inner scene a focus of its own, while the outer one still points at Button; the
	// hover has to change both.
	pInner->SetFocusElement(pFocused, 0);

	MoveMouse(250, 220);
	EXPECT_EQ(Pointer().GetHoveredControl(), pDeep);
	EXPECT_EQ(pInner->GetFocusElement(0), pDeep);
	// The outer scene focuses the inner one, not the control. FindFocusedElement follows this
	// chain from scene to scene down to pDeep.
	EXPECT_EQ(m_pScene->GetFocusElement(0), pInner);
	EXPECT_EQ(TXUI::FindFocusedElement(m_pScene, 0), pDeep);
	EXPECT_EQ(JoinXUIPointerLog(), "Deep:Move250,220/0");
}

TEST_F(TXUIPointerInputTest, NoHoverWhileTheSceneTakesNoPointerOrTheUIIsBusy)
{
	struct BusyState
	{
		const char* m_szName;
		// A plain function pointer is enough because the lambdas capture nothing. It is called
		// with TTRUE to enter the state and TFALSE to leave it.
		void (*m_fnApply)(TXUIScene*, TBOOL);
	};
	const BusyState aStates[] = {
	    {"hit test off",
	     [](TXUIScene* a_pScene, TBOOL a_bOn) {
		     TUINT8 uiFlags = a_pScene->GetSceneFlags();
		     // Changes the hit test bit alone and keeps the scene's other flags.
		     a_pScene->SetSceneFlags(a_bOn ? TUINT8(uiFlags & ~TXUIScene::SCENEFLAG_HITTEST)
		                                   : TUINT8(uiFlags | TXUIScene::SCENEFLAG_HITTEST));
	     }},
	    {"hidden", [](TXUIScene* a_pScene, TBOOL a_bOn) { a_pScene->SetVisible(!a_bOn); }},
	    {"press pending", [](TXUIScene*, TBOOL a_bOn) { TXUI::GetSingleton()->SetPressPending(a_bOn); }},
	};
	for (const BusyState& rState : aStates) {
		SCOPED_TRACE(rState.m_szName);
		MoveMouse(0, -75);
		ASSERT_EQ(Pointer().GetHoveredControl(), m_pButton);
		rState.m_fnApply(m_pScene, TTRUE);
		s_vecXUIPointerLog.clear();
		// Moves onto Other, an enabled control. No hover afterwards shows both that the new one
		// was refused and that the old one on Button was dropped.
		MoveMouse(0, 75);
		EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
		EXPECT_EQ(JoinXUIPointerLog(), "");
		// Undone before the next round, which needs a working hover to start from.
		rState.m_fnApply(m_pScene, TFALSE);
	}
}

TEST_F(TXUIPointerInputTest, TheCapturedControlGetsEveryPointerMove)
{
	XUI().SetCapturedControl(m_pOther);
	// Far outside Other, so the move can reach it only through the capture.
	MoveMouse(-500, 300);
	EXPECT_EQ(JoinXUIPointerLog(), "Other:Move-500,300/0");
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);

	// A remote over a capture records its device.
	s_vecXUIPointerLog.clear();
	EXPECT_TRUE(MoveRemote(0.5f, 0.5f));
	EXPECT_EQ(JoinXUIPointerLog(), "Other:Move0,0/0");
	EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), m_pPad0->GetRegistryIndex());
	// Released before TearDown deletes the control along with its scene.
	XUI().SetCapturedControl(TNULL);
}

TEST_F(TXUIPointerInputTest, ARemotePointsOverAQuarterMoreThanTheDisplay)
{
	struct RemoteCase
	{
		TFLOAT m_fX, m_fY;
		TINT m_iX, m_iY;
	};
	// The pointing area is 1.25 times the display, 1600 x 900, centred on the origin. So 0.75
	// gives (0.75 - 0.5) x 1600 = 400, and 0.25 gives (0.25 - 0.5) x 900 = -225.
	const RemoteCase aCases[] = {
	    {0.5f, 0.5f, 0, 0},
	    {0.0f, 0.0f, -800, -450},
	    {1.0f, 1.0f, 800, 450},
	    {0.75f, 0.25f, 400, -225},
	};
	for (const RemoteCase& rCase : aCases) {
		EXPECT_TRUE(MoveRemote(rCase.m_fX, rCase.m_fY));
		EXPECT_EQ(Pointer().GetPointerX(), rCase.m_iX) << rCase.m_fX;
		EXPECT_EQ(Pointer().GetPointerY(), rCase.m_iY) << rCase.m_fY;
	}
	// Over the background the scene takes the pointer: the remote counts as the UI device.
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
	// A mouse over the same background records nothing; a remote does.
	EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), m_pPad0->GetRegistryIndex());

	// Over the button it hovers like the mouse: 0.5 + (0, -75) / (1.25 * display).
	s_vecXUIPointerLog.clear();
	EXPECT_TRUE(MoveRemote(0.5f, 0.5f - 75.0f / 900.0f));
	EXPECT_EQ(Pointer().GetHoveredControl(), m_pButton);
	EXPECT_EQ(JoinXUIPointerLog(), "Button:Move0,-75/0");

	// A scene without pointer hits: nothing recorded.
	XUIPointerListener::SetLastUIInputDevice(-1);
	m_pScene->SetSceneFlags(TUINT8(m_pScene->GetSceneFlags() & ~TXUIScene::SCENEFLAG_HITTEST));
	// Points at (0, -90), which lies on Button, so only the cleared flag keeps the device from
	// being recorded. The event itself is still consumed.
	EXPECT_TRUE(MoveRemote(0.5f, 0.4f));
	EXPECT_EQ(XUIPointerListener::GetLastUIInputDevice(), -1);
}

TEST_F(TXUIPointerInputTest, AClickOnTheHoveredControlPlaysTheClickElement)
{
	// Placed away from the points used below, so the click element is never the hovered control.
	XUIPointerControl* pClick = AddControl(m_pScene, "Click", u"Click", 500.0f, 300.0f);
	Pointer().SetClickElement(pClick);
	MoveMouse(0, -75);
	s_vecXUIPointerLog.clear();
	EXPECT_TRUE(Throw(m_pMouse, TInputDeviceMouse::BUTTON_1, kXUIPointerDown));
	// The order counts: the command goes out first, and the animation follows once the control has
	// taken it.
	EXPECT_EQ(JoinXUIPointerLog(), "Button:Button0/0 Click:PlayClick-EndClick");

	// Back is no click; an accept the hovered control declines plays nothing.
	s_vecXUIPointerLog.clear();
	// Button is still hovered and takes the command, so the missing animation is due to the
	// command being back.
	EXPECT_TRUE(Throw(m_pKeyboard, 0x20034, kXUIPointerDown));
	EXPECT_EQ(JoinXUIPointerLog(), "Button:Button1/0");
	// Takes no buttons, but it can still be hovered, so the click reaches it and comes back
	// declined.
	XUIPointerControl* pDecline = AddControl(m_pScene, "Decline", u"Decline", -600.0f, -300.0f, TFALSE);
	MoveMouse(-550, -280);
	ASSERT_EQ(Pointer().GetHoveredControl(), pDecline);
	s_vecXUIPointerLog.clear();
	EXPECT_FALSE(Throw(m_pMouse, TInputDeviceMouse::BUTTON_1, kXUIPointerDown));
	EXPECT_EQ(JoinXUIPointerLog(), "Decline:Button0/0");
	// The element belongs to the scene that TearDown deletes, so the listener must not keep
	// pointing at it.
	Pointer().SetClickElement(TNULL);
}

TEST_F(TXUIPointerInputTest, NavigationAndDeletionForgetTheHover)
{
	MoveMouse(0, -75);
	ASSERT_EQ(Pointer().GetHoveredControl(), m_pButton);
	// Setting the scene that is already active counts as navigation too and drops the hover.
	XUI().SetActiveScene(m_pScene);
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);

	MoveMouse(0, 75);
	ASSERT_EQ(Pointer().GetHoveredControl(), m_pOther);
	delete m_pOther;
	// The control is gone from the scene as well, so deleting the scene later does not free it
	// twice; the pointer is cleared to keep it from being used.
	m_pOther = TNULL;
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);

	MoveMouse(0, -75);
	XUI().Reset();
	EXPECT_EQ(Pointer().GetHoveredControl(), nullptr);
}

TEST_F(TXUIPointerInputTest, TheListenerHearsTheEmitterUntilTheSystemGoesAndHidesNothingFromLaterListeners)
{
	EXPECT_TRUE(Pointer().IsConnected());
	TINT iLaterEvents = 0;
	TEventListener oLater;
	// Connected to the same emitter as the UI's listener, so the counter shows whether a consumed
	// event still travels on.
	oLater.Connect(m_pInput->GetInputEventEmitter(), &iLaterEvents, &CountXUIPointerLaterEvent, 1);
	XUIPointerEvent oAccept(m_pKeyboard, TInputDeviceKeyboard::KEY_RETURN, kXUIPointerDown);
	m_pInput->GetInputEventEmitter()->Throw(&oAccept);
	EXPECT_EQ(JoinXUIPointerLog(), "Button:Button0/0");
	EXPECT_EQ(iLaterEvents, 1);

	// Done by hand in TearDown's order, because the scene has to go before the UI system does.
	XUI().SetActiveScene(TNULL);
	delete m_pScene;
	m_pScene = TNULL;
	TXUI::DestroySingleton();
	s_vecXUIPointerLog.clear();
	// With the singleton destroyed, its listener must have left the emitter, or this throw would
	// call into a deleted object. The second count shows that the emitter itself still works.
	m_pInput->GetInputEventEmitter()->Throw(&oAccept);
	EXPECT_EQ(iLaterEvents, 2);
	EXPECT_EQ(JoinXUIPointerLog(), "");
	oLater.Disconnect();
	// TearDown asks the singleton to drop its active scene, so one must exist again.
	TXUI::CreateSingleton();
}

// Needs no fixture, since the mapping is a static function that depends on the code alone.
TEST(TXUIPointerInputMapTest, EveryKeyAndPadCodeMapsToItsCommand)
{
	struct MapCase
	{
		TINT m_iCode;
		TINT m_iCommand;
	};
	// Codes are raw numbers, so renumbering the named device constants would not change this table
	// along with them. In the last row 0x1000B and 0x10015 come straight after mapped codes, which
	// pins the upper ends of the pad ranges.
	const MapCase aCases[] = {
	    {0x20020, XUIPointerListener::COMMAND_ACCEPT}, {0x2003D, XUIPointerListener::COMMAND_ACCEPT}, {0x10009, XUIPointerListener::COMMAND_ACCEPT},
	    {0x20034, XUIPointerListener::COMMAND_BACK},   {0x20005, XUIPointerListener::COMMAND_BACK},   {0x1000A, XUIPointerListener::COMMAND_BACK},
	    {0x20072, XUIPointerListener::COMMAND_UP},     {0x10001, XUIPointerListener::COMMAND_UP},     {0x10011, XUIPointerListener::COMMAND_UP},
	    {0x20077, XUIPointerListener::COMMAND_DOWN},   {0x10003, XUIPointerListener::COMMAND_DOWN},   {0x10013, XUIPointerListener::COMMAND_DOWN},
	    {0x20074, XUIPointerListener::COMMAND_LEFT},   {0x10004, XUIPointerListener::COMMAND_LEFT},   {0x10014, XUIPointerListener::COMMAND_LEFT},
	    {0x20075, XUIPointerListener::COMMAND_RIGHT},  {0x10002, XUIPointerListener::COMMAND_RIGHT},  {0x10012, XUIPointerListener::COMMAND_RIGHT},
	    {0x30001, XUIPointerListener::COMMAND_NONE},   {0x1000B, XUIPointerListener::COMMAND_NONE},   {0x10015, XUIPointerListener::COMMAND_NONE},
	};
	for (const MapCase& rCase : aCases)
		EXPECT_EQ(XUIPointerListener::GetCommandForCode(rCase.m_iCode), rCase.m_iCommand) << std::hex << rCase.m_iCode;
}

} // namespace
