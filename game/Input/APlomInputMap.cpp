/*
 * Samples the input devices once per Update and folds them into one record per player. Update
 * first reads the mouse, then, unless suspended, moves the current flags to the previous ones,
 * clears them, applies the keyboard to its player and finally runs UpdatePlayer for each record.
 * The flags are built up by OR, so several devices can drive one player, while movement and
 * pointer carry over between frames and must be rewritten or zeroed by the device that owns them.
 * Presses are found by comparing current and previous flags, which makes the order of these steps
 * essential.
 */
#include "game/Input/APlomInputMap.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDXDeviceController.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/Math/TMath.h"
#include "game/Input/AInputManager2.h"
#include "platform/input/InputBackend.h"

using Varen::TInputDevice;
using Varen::TInputDeviceController;
using Varen::TInputDeviceKeyboard;
using Varen::TInputDeviceMouse;
using Varen::TInputInterface;
using Varen::TObject;
using Varen::TVector2;

// The most recently constructed map that is still alive, or null.
APlomInputMap* APlomInputMap::ms_pInstance = TNULL;
TFLOAT APlomInputMap::ms_fPointerSpeed = 1.0f;
TFLOAT APlomInputMap::ms_fPointerVerticalSign = 1.0f;

namespace {

constexpr TFLOAT POINTER_ACTIVE_MS = 1000.0f;
constexpr TFLOAT FLICK_WINDOW_MS = 100.0f;
// Compared with a strict greater-than, so the third count triggers a flick.
constexpr TINT FLICK_COUNTS = 2;
constexpr TFLOAT LOOK_DEAD_ZONE = 0.1f;
constexpr TFLOAT KEY_RAMP_PER_SECOND = 2.0f;
constexpr TFLOAT POINTER_DIRECTION_THRESHOLD = 0.2f;
constexpr TFLOAT STICK_DIRECTION_THRESHOLD = 0.2f;
// The pad interface's right-thumb dead zone, 8689 of 32767.
constexpr TFLOAT RIGHT_STICK_DEAD_ZONE = 0.26517534f;
constexpr TFLOAT SHAKE_G = 1.0f;
constexpr TFLOAT SWING_G = 0.8f;
constexpr TFLOAT SWING_SIDEWAYS_G = 1.0f;

// Bit i of the XInput binding word: the code of XInput button i (none for 8 and 9).
constexpr TINT s_aXInputBindingCodes[] = {
	TInputDeviceController::BUTTON_CONTEXT_1,       TInputDeviceController::BUTTON_CONTEXT_2,
	TInputDeviceController::BUTTON_CONTEXT_3,       TInputDeviceController::BUTTON_CONTEXT_4,
	TInputDeviceController::BUTTON_SHOULDER_LEFT_2, TInputDeviceController::BUTTON_SHOULDER_RIGHT_2,
	TInputDeviceController::BUTTON_SELECT,          TInputDeviceController::BUTTON_START,
	0,                                              0,
	TInputDeviceController::BUTTON_STICK_LEFT,  // left trigger
	TInputDeviceController::BUTTON_STICK_RIGHT, // right trigger
};

// Normalised axis indices of the PlayStation pad: X, Y, Z and Rz.
constexpr TINT s_aPlayStationAxes[] = {0, 1, 2, 5};

// Milliseconds since the first call.
TFLOAT NowMilliseconds()
{
	// The subtraction is done in 64-bit integers before the conversion, because a float holds
	// whole milliseconds exactly only up to 16,777,216, about 4.6 hours. Counting from the first
	// call keeps the values small, where the raw tick count could already be past that.
	static const TUINT64 s_uiStart = Input::GetTickCount64();
	return TFLOAT(Input::GetTickCount64() - s_uiStart);
}

TFLOAT LookValue(TFLOAT a_fPointer)
{
	// Removes the dead zone and rescales the rest, so the output starts at 0 at the edge instead
	// of jumping. An input of 0.55 gives (0.55 - 0.1) / 0.9 = 0.5, -0.55 gives -0.5, and 1 or more
	// gives 1.
	TFLOAT fMagnitude = Varen::TMath::Min(Varen::TMath::Abs(a_fPointer), 1.0f) - LOOK_DEAD_ZONE;
	return fMagnitude >= 0.0f ? Varen::TMath::Sign(a_fPointer) * fMagnitude / (1.0f - LOOK_DEAD_ZONE) : 0.0f;
}

TBOOL BitOf(TUINT32 a_uiBits, TINT32 a_iValue)
{
	// A negative value means no button and is rejected before the shift. The modulo keeps the
	// shift below the word's 32 bits, where a larger one would be undefined; a value of 33
	// therefore tests bit 1.
	return a_iValue >= 0 && ((a_uiBits >> (a_iValue % 32)) & 1u) != 0;
}

TFLOAT ApplyDeadZone(TFLOAT a_fValue)
{
	// Unlike LookValue this does not rescale: 0.3 stays 0.3, and anything under the limit becomes
	// 0.
	return Varen::TMath::Abs(a_fValue) < RIGHT_STICK_DEAD_ZONE ? 0.0f : a_fValue;
}

TInputInterface* GetInterface()
{
	return TInputInterface::GetSingleton();
}

} // namespace

APlomInputMap::APlomInputMap()
    : m_aPlayers(), m_bKeyboardEnabled(TFALSE), m_bSuspended(TFALSE), m_fSuspendTime(-1.0f), m_iLastMouseX(0),
      m_iLastMouseY(0), m_fLastMouseMotionTime(0.0f), m_afVirtualCursor(), m_aFlicks()
{
	Reset();
	ReadBindings();
	ms_pInstance = this;
}

APlomInputMap::~APlomInputMap()
{
	// A newer map may have taken over the instance pointer before this one is destroyed; the test
	// leaves that one registered.
	if (ms_pInstance == this)
		ms_pInstance = TNULL;
}

void APlomInputMap::SetPointerCameraFactors(TFLOAT a_fSpeed, TBOOL a_bInvert)
{
	TASSERT(a_fSpeed >= 0.5f && a_fSpeed <= 1.0f);
	// Clamp changes its argument in place. The factors are static, so they outlive a map and apply
	// to the next one too.
	Varen::TMath::Clamp(a_fSpeed, 0.5f, 1.0f);
	ms_fPointerSpeed = a_fSpeed;
	ms_fPointerVerticalSign = a_bInvert ? -1.0f : 1.0f;
}

TINT APlomInputMap::PlayerIndex(TINT a_iPlayer)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS);
	// An index out of range falls back to player 0, which keeps the accessors inside m_aPlayers;
	// asking for player 4 reads or changes record 0.
	return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS ? a_iPlayer : 0;
}

// Clears the records only; a running suspension, the flick states and the virtual cursor are kept.
void APlomInputMap::Reset()
{
	for (PlayerInput& rInput : m_aPlayers)
		rInput = PlayerInput{TVector2(0, 0), TVector2(0, 0), TVector2(0, 0), 0, 0, TFALSE};
}

const APlomInputMap::PlayerInput& APlomInputMap::GetPlayerInput(TINT a_iPlayer) const
{
	static const PlayerInput s_oZero = {TVector2(0, 0), TVector2(0, 0), TVector2(0, 0), 0, 0, TFALSE};
	// While suspended, callers see a shared all-zero record and the stored one stays as it was.
	// Otherwise the reference is to the live record, whose contents change on the next Update.
	// GetActionFlags reads the stored flags in either case.
	return m_bSuspended ? s_oZero : m_aPlayers[PlayerIndex(a_iPlayer)];
}

TBOOL APlomInputMap::WasPressed(TINT a_iPlayer, TINT a_iAction) const
{
	// The range test also keeps the shift below valid, and makes the movement actions 17 to 20
	// return false, as they have no flag bit.
	if (m_bSuspended || a_iAction < 0 || a_iAction >= NUM_FLAG_ACTIONS)
		return TFALSE;
	const PlayerInput& rInput = m_aPlayers[PlayerIndex(a_iPlayer)];
	TUINT32 uiBit = 1u << a_iAction;
	return (rInput.m_uiActionFlags & uiBit) != 0 && (rInput.m_uiPrevActionFlags & uiBit) == 0;
}

void APlomInputMap::SetActionBits(TINT a_iPlayer, TUINT32 a_uiBits)
{
	// Setting both words makes the action count as held without being seen as a press by
	// WasPressed. The next Update rebuilds the current flags from the devices, so the bit lasts no
	// longer than that unless it is set again.
	PlayerInput& rInput = m_aPlayers[PlayerIndex(a_iPlayer)];
	rInput.m_uiActionFlags |= a_uiBits;
	rInput.m_uiPrevActionFlags |= a_uiBits;
}

void APlomInputMap::ClearActionBits(TINT a_iPlayer, TUINT32 a_uiBits)
{
	// Clearing both words hides the action at once. If the device still reports it on the next
	// Update, the previous word is empty there, so it counts as a new press.
	PlayerInput& rInput = m_aPlayers[PlayerIndex(a_iPlayer)];
	rInput.m_uiActionFlags &= ~a_uiBits;
	rInput.m_uiPrevActionFlags &= ~a_uiBits;
}

void APlomInputMap::SuspendFor(TFLOAT a_fSeconds)
{
	// A positive time is counted down by Update. Zero or a negative time is not, so the suspension
	// then holds until Resume.
	m_bSuspended = TTRUE;
	m_fSuspendTime = a_fSeconds;
}

// Detects a quick movement along one mouse axis and returns its direction, 1 or -1, for as long as
// the flick lasts, else 0. It has to be called with a delta of 0 as well, since the result runs
// out with time rather than with movement.
TINT APlomInputMap::Flick(FlickState& a_rState, TINT a_iDelta, TFLOAT a_fNow)
{
	if (a_iDelta != 0) {
		TINT iSign = a_iDelta > 0 ? 1 : -1;
		// A reversal or a pause of over 100 ms starts a new count, and pushing the flick time far
		// into the past ends a flick still being reported. The initial direction of 0 matches
		// neither sign, so the first movement starts here too.
		if (iSign != a_rState.m_iDirection || a_fNow - a_rState.m_fLastTime > FLICK_WINDOW_MS) {
			a_rState.m_iDirection = iSign;
			a_rState.m_iCount = 0;
			a_rState.m_fFlickTime = -1e9f;
		}
		a_rState.m_iCount += a_iDelta > 0 ? a_iDelta : -a_iDelta;
		a_rState.m_fLastTime = a_fNow;
		// Deltas of 1, 1 and 1 in close succession count 1, 2, 3, and the third one triggers.
		// Resetting the count means a continuing movement needs three more counts to renew the
		// flick.
		if (a_rState.m_iCount > FLICK_COUNTS) {
			a_rState.m_iCount = 0;
			a_rState.m_fFlickTime = a_fNow;
		}
	}
	return a_fNow - a_rState.m_fFlickTime < FLICK_WINDOW_MS ? a_rState.m_iDirection : 0;
}

// Updates the keyboard player's pointer and returns the camera direction bits of any flick. The
// caller must have checked that a mouse exists and that the player index is valid, as both are
// used directly here.
TUINT32 APlomInputMap::UpdateMouse(TINT a_iKeyboardPlayer)
{
	TInputDeviceMouse* pFirstMouse = GetInterface()->GetDeviceByIndex<TInputDeviceMouse>(0);
	auto* pMouse = TObject::DynamicCast<Varen::TInputDXDeviceMouse>(pFirstMouse);
	TASSERT(pFirstMouse->IsA(&TGetClass(Varen::TInputDXDeviceMouse)));
	if (pMouse == TNULL)
		return 0;
	PlayerInput& rInput = m_aPlayers[a_iKeyboardPlayer];

	// The display stands for the renderer's current display parameters.
	Input::DisplayInfo oDisplay = {TTRUE, 0, 0};
	Input::GetDisplayInfo(&oDisplay);
	// The lower limit of 1 avoids a division by zero when the display size is reported as 0.
	TFLOAT afHalf[2] = {Varen::TMath::Max(TFLOAT(oDisplay.iWidth) * 0.5f, 1.0f),
	                    Varen::TMath::Max(TFLOAT(oDisplay.iHeight) * 0.5f, 1.0f)};

	TINT iX = pMouse->GetCursorX();
	TINT iY = pMouse->GetCursorY();
	TBOOL bMoved = iX != m_iLastMouseX || iY != m_iLastMouseY;
	m_iLastMouseX = iX;
	m_iLastMouseY = iY;
	TFLOAT fNow = NowMilliseconds();
	if (bMoved)
		m_fLastMouseMotionTime = fNow;
	// The pointer stays active for one second after the last motion.
	rInput.m_bPointerActive = fNow - m_fLastMouseMotionTime < POINTER_ACTIVE_MS;

	TINT aiDelta[2] = {0, 0};
	if (pMouse->IsAcquired()) {
		aiDelta[0] = pMouse->GetAxisInt(TInputDeviceMouse::AXIS_CURSOR, 0);
		aiDelta[1] = pMouse->GetAxisInt(TInputDeviceMouse::AXIS_CURSOR, 1);
	}
	// Relative motion counts too, since the cursor position may stand still while the mouse moves,
	// for instance at a screen edge.
	if (aiDelta[0] != 0 || aiDelta[1] != 0) {
		m_fLastMouseMotionTime = fNow;
		rInput.m_bPointerActive = TTRUE;
	}

	TINT iFlickX = Flick(m_aFlicks[0], aiDelta[0], fNow);
	TINT iFlickY = Flick(m_aFlicks[1], aiDelta[1], fNow);
	TUINT32 uiBits = 0;
	if (iFlickX == 1) uiBits |= FLAG_CamRight;
	if (iFlickX == -1) uiBits |= FLAG_CamLeft;
	if (iFlickY == 1) uiBits |= FLAG_CamUp;
	if (iFlickY == -1) uiBits |= FLAG_CamDown;

	// Update has not yet cleared the flags at this point, so this is the state of the last
	// processed frame.
	TBOOL bVision = (rInput.m_uiActionFlags & FLAG_PlomVision) != 0;
	for (TINT i = 0; i < 2; i++) {
		TFLOAT fCursor = 0.0f;
		if (bVision) {
			// Counts are scaled by half the display size: on a 1920-wide display, 96 counts move
			// the cursor by 0.1. Outside this mode it is held at 0, so each use starts from the
			// centre.
			fCursor = m_afVirtualCursor[i] + TFLOAT(aiDelta[i]) / afHalf[i];
			Varen::TMath::Clamp(fCursor, -1.0f, 1.0f);
		}
		m_afVirtualCursor[i] = fCursor;
	}
	rInput.m_vPointer.Set(m_afVirtualCursor[0], m_afVirtualCursor[1]);
	return uiBits;
}

void APlomInputMap::UpdateKeyboard(PlayerInput& a_rInput, TFLOAT a_fDeltaTime)
{
	TInputDeviceKeyboard* pKeyboard = GetInterface()->GetDeviceByIndex<TInputDeviceKeyboard>(0);
	TInputDeviceMouse* pMouse = GetInterface()->GetDeviceByIndex<TInputDeviceMouse>(0);
	// Movement persists between frames, so it must be zeroed here or the player would keep moving
	// without a keyboard.
	if (pKeyboard == TNULL || pMouse == TNULL) {
		a_rInput.m_vMove.Set(0.0f, 0.0f);
		a_rInput.m_bPointerActive = TFALSE;
		return;
	}
	TVector2 vLook(LookValue(a_rInput.m_vPointer.x), LookValue(a_rInput.m_vPointer.y));

	TUINT32& ruiFlags = a_rInput.m_uiActionFlags;
	if (pMouse->IsDown(TInputDeviceMouse::BUTTON_1)) ruiFlags |= FLAG_Jump;
	if (pMouse->IsDown(TInputDeviceMouse::BUTTON_2)) ruiFlags |= FLAG_ZLock;
	if (pMouse->IsDown(TInputDeviceMouse::BUTTON_3)) ruiFlags |= FLAG_CenterCamera;
	// The action number is also the bit number, which is why the loop ends before the movement
	// keys.
	for (TINT k = 0; k < NUM_FLAG_ACTIONS; k++)
		if (pKeyboard->IsDown(ms_aKeyboardBindings[k].m_iValue))
			ruiFlags |= 1u << k;
	// The vision key implies the brake flag, and the look input below depends on that flag, so
	// this has to come first.
	if (pKeyboard->IsDown(ms_aKeyboardBindings[ACTION_PlomVision].m_iValue))
		ruiFlags |= FLAG_Brake;
	if ((ruiFlags & FLAG_Brake) != 0) {
		a_rInput.m_vLook.x += vLook.x;
		a_rInput.m_vLook.y += vLook.y;
	}

	// A key reaches full movement in 0.5 s; reversing snaps to 0 before ramping back.
	TFLOAT fStep = KEY_RAMP_PER_SECOND * a_fDeltaTime;
	TVector2& rMove = a_rInput.m_vMove;
	// With both keys down, up wins over down, and left over right below. For a step of 0.5,
	// holding down from 0.6 gives min(0.6, 0) - 0.5 = -0.5 in one frame.
	if (pKeyboard->IsDown(ms_aKeyboardBindings[ACTION_Up].m_iValue)) {
		rMove.y = Varen::TMath::Max(rMove.y, 0.0f) + fStep;
		Varen::TMath::Clamp(rMove.y, -1.0f, 1.0f);
	} else if (pKeyboard->IsDown(ms_aKeyboardBindings[ACTION_Down].m_iValue)) {
		rMove.y = Varen::TMath::Min(rMove.y, 0.0f) - fStep;
		Varen::TMath::Clamp(rMove.y, -1.0f, 1.0f);
	} else {
		rMove.y = 0.0f;
	}
	if (pKeyboard->IsDown(ms_aKeyboardBindings[ACTION_Left].m_iValue)) {
		rMove.x = Varen::TMath::Min(rMove.x, 0.0f) - fStep;
		Varen::TMath::Clamp(rMove.x, -1.0f, 1.0f);
	} else if (pKeyboard->IsDown(ms_aKeyboardBindings[ACTION_Right].m_iValue)) {
		rMove.x = Varen::TMath::Max(rMove.x, 0.0f) + fStep;
		Varen::TMath::Clamp(rMove.x, -1.0f, 1.0f);
	} else {
		rMove.x = 0.0f;
	}
}

// Turns a pad's button words and axes into movement and flags. The table gives the bit number for
// each action, so the caller must have laid out the words in the same numbering as the table.
void APlomInputMap::MapPad(PlayerInput& a_rInput, const BindingTable& a_pTable, const PadState& a_rPad, TBOOL a_bAdditive)
{
	const TFLOAT* pAxes = a_rPad.m_afAxes;
	// The pad's axes are negative upwards and movement is positive upwards, hence the change of
	// sign. Adding keeps what UpdateKeyboard has just written; otherwise the stick replaces it.
	if (a_bAdditive) {
		a_rInput.m_vMove.x += pAxes[0];
		a_rInput.m_vMove.y -= pAxes[1];
	} else {
		a_rInput.m_vMove.Set(pAxes[0], -pAxes[1]);
	}
	// Buttons down now but not before: 0110 now and 0010 before leave 0100.
	TUINT32 uiPressed = a_rPad.m_uiNow & ~a_rPad.m_uiBefore;
	auto Held = [&](TINT a_iAction) { return BitOf(a_rPad.m_uiNow, a_pTable[a_iAction].m_iValue); };
	auto Pressed = [&](TINT a_iAction) { return BitOf(uiPressed, a_pTable[a_iAction].m_iValue); };

	TUINT32& ruiFlags = a_rInput.m_uiActionFlags;
	if (Held(ACTION_Brake)) ruiFlags |= FLAG_Brake;
	if (Held(ACTION_PlomVision)) ruiFlags |= FLAG_PlomVision | FLAG_Brake;
	if (Held(ACTION_Button0)) ruiFlags |= FLAG_Button0;
	if (Held(ACTION_ZLock)) ruiFlags |= FLAG_ZLock;
	if (Held(ACTION_Skip)) ruiFlags |= FLAG_Skip;
	if (Held(ACTION_Interact)) ruiFlags |= FLAG_Interact;

	// The dead zone is wider than the direction threshold, so 0.25 is zeroed here and sets no
	// direction although it exceeds 0.2.
	TFLOAT fRightX = ApplyDeadZone(pAxes[2]);
	TFLOAT fRightY = ApplyDeadZone(pAxes[3]);
	if (fRightX > STICK_DIRECTION_THRESHOLD) ruiFlags |= FLAG_CamLeft;
	if (fRightX < -STICK_DIRECTION_THRESHOLD) ruiFlags |= FLAG_CamRight;
	if (fRightY > STICK_DIRECTION_THRESHOLD) ruiFlags |= FLAG_CamUp;
	if (fRightY < -STICK_DIRECTION_THRESHOLD) ruiFlags |= FLAG_CamDown;

	// The three jumps react to the moment of pressing, so holding the pad button does not keep
	// their flags set, while the keyboard and mouse set theirs for as long as the key is down.
	if (Pressed(ACTION_Jump2)) ruiFlags |= FLAG_Jump2;
	if (Pressed(ACTION_Jump3)) ruiFlags |= FLAG_Jump3;
	if (Held(ACTION_NavRing)) ruiFlags |= FLAG_NavRing;
	if (Pressed(ACTION_Jump)) ruiFlags |= FLAG_Jump;
	if (Held(ACTION_CenterCamera)) ruiFlags |= FLAG_CenterCamera;
}

void APlomInputMap::MapRemote(PlayerInput& a_rInput, const Varen::TInputWiinDeviceController& a_rRemote,
                              TBOOL a_bAdditive, TBOOL a_bMousePointer)
{
	// Without the nunchuk there is no stick, so nothing further is read, buttons and gestures
	// included.
	if (!a_rRemote.HasNunchuk()) {
		a_rInput.m_vMove.Set(0.0f, 0.0f);
		a_rInput.m_bPointerActive = TFALSE;
		return;
	}
	const Input::WiimoteState& rState = a_rRemote.GetRemoteState();
	// The nunchuk's y is taken as it comes, without the sign change MapPad needs.
	if (a_bAdditive) {
		a_rInput.m_vMove.x += rState.fNunchukX;
		a_rInput.m_vMove.y += rState.fNunchukY;
	} else {
		a_rInput.m_vMove.Set(rState.fNunchukX, rState.fNunchukY);
	}
	// The jumps are missing from this list because they come from the gestures below.
	static const struct
	{
		TINT m_iAction;
		TUINT32 m_uiFlags;
	} s_aHeld[] = {
		{ACTION_Brake, FLAG_Brake},         {ACTION_Button0, FLAG_Button0},
		{ACTION_Skip, FLAG_Skip},           {ACTION_Interact, FLAG_Interact},
		{ACTION_NavRing, FLAG_NavRing},     {ACTION_PlomVision, FLAG_PlomVision | FLAG_Brake},
		{ACTION_CamLeft, FLAG_CamLeft},     {ACTION_CamRight, FLAG_CamRight},
		{ACTION_CamUp, FLAG_CamUp},         {ACTION_CamDown, FLAG_CamDown},
		{ACTION_ZLock, FLAG_ZLock},         {ACTION_CenterCamera, FLAG_CenterCamera},
	};
	TUINT32& ruiFlags = a_rInput.m_uiActionFlags;
	for (const auto& rHeld : s_aHeld)
		if (a_rRemote.GetButtonState(ms_aWiiBindings[rHeld.m_iAction].m_iValue) != 0)
			ruiFlags |= rHeld.m_uiFlags;

	// Gestures, in g: a shake along the remote's z axis (downwards it also jumps), and a swing of
	// the nunchuk along its y axis that is not a sideways one.
	if (Varen::TMath::Abs(rState.fAccelZ) > SHAKE_G) ruiFlags |= FLAG_Jump2;
	// A reading of -1.2 sets both Jump2 and Jump, while 1.2 sets Jump2 alone.
	if (rState.fAccelZ < -SHAKE_G) ruiFlags |= FLAG_Jump;
	// A swing of 0.9 along y with 0.3 along x counts; with 1.1 along x it is taken as sideways and
	// ignored.
	if (Varen::TMath::Abs(rState.fNunchukAccelY) > SWING_G && Varen::TMath::Abs(rState.fNunchukAccelX) < SWING_SIDEWAYS_G)
		ruiFlags |= FLAG_Jump3;

	// The dots are 0..1 each; both are summed even when only one is seen.
	const Input::WiimoteDot* pDots = rState.aDots;
	// The brake flag must already be settled, from the buttons above or from the keyboard.
	// Subtracting 1 from the sum centres the range: two dots at 0.5 give 0, two at 0.75 give 0.5
	// times the speed.
	if ((ruiFlags & FLAG_Brake) != 0 && (pDots[0].bVisible || pDots[1].bVisible)) {
		TVector2 vPointer(ms_fPointerSpeed * (pDots[0].fX + pDots[1].fX - 1.0f),
		                  ms_fPointerVerticalSign * ms_fPointerSpeed * (pDots[0].fY + pDots[1].fY - 1.0f));
		a_rInput.m_vPointer = vPointer;
		a_rInput.m_vLook = vPointer;
		a_rInput.m_bPointerActive = TTRUE;
	} else if (!a_bMousePointer) {
		// Not aimed: a pointer left active would keep turning the camera from its last position.
		a_rInput.m_bPointerActive = TFALSE;
	}
}

// Settles each axis by itself: opposite directions cancel, and the extra bits fill an axis only if
// it was empty. With Up set, an extra of Right and Down yields Up and Right. With Left and Right
// both set, the axis ends up empty even if the extra names one of them.
void APlomInputMap::MergeDirectionBits(TUINT32& a_ruiFlags, TUINT32 a_uiExtra)
{
	static const TUINT32 s_auiPairs[] = {FLAG_CamLeft | FLAG_CamRight, FLAG_CamUp | FLAG_CamDown};
	for (TUINT32 uiPair : s_auiPairs) {
		if ((a_ruiFlags & uiPair) == uiPair)
			a_ruiFlags &= ~uiPair;
		else if ((a_ruiFlags & uiPair) == 0)
			a_ruiFlags |= a_uiExtra & uiPair;
	}
}

void APlomInputMap::UpdatePlayer(TINT a_iPlayer, TINT a_iKeyboardPlayer, TUINT32 a_uiMouseBits, TBOOL a_bHasMouse)
{
	PlayerInput& rInput = m_aPlayers[a_iPlayer];
	TUINT32 uiExtra = 0;
	// The mouse steers by flicks, any other pointer by its position. The position is read before
	// MapRemote runs below, so it is the one left by the previous Update.
	if (a_iPlayer == a_iKeyboardPlayer && a_bHasMouse) {
		uiExtra = a_uiMouseBits;
	} else if (rInput.m_bPointerActive) {
		if (rInput.m_vPointer.y < -POINTER_DIRECTION_THRESHOLD) uiExtra |= FLAG_CamDown;
		if (rInput.m_vPointer.y > POINTER_DIRECTION_THRESHOLD) uiExtra |= FLAG_CamUp;
		if (rInput.m_vPointer.x > POINTER_DIRECTION_THRESHOLD) uiExtra |= FLAG_CamRight;
		if (rInput.m_vPointer.x < -POINTER_DIRECTION_THRESHOLD) uiExtra |= FLAG_CamLeft;
	}

	auto* pController = TObject::DynamicCast<TInputDeviceController>(TInputDevice::GetDeviceForPlayer(a_iPlayer));
	if (pController != TNULL && pController->IsConnected()) {
		// Player 1's pad adds its stick to the keyboard movement.
		TBOOL bAdditive = a_iPlayer == 0 && a_iKeyboardPlayer == 0;
		if (auto* pXInput = TObject::DynamicCast<Varen::TInputDeviceController_XInput>(pController)) {
			// Bit i stands for entry i of the code list, so BUTTON_CONTEXT_3 at index 2 becomes 4.
			// The entries without a code leave bits 8 and 9 clear, and an action bound to them
			// does not fire.
			PadState oPad = {0, 0, {}};
			for (TINT i = 0; i < TINT(TARRAYSIZE(s_aXInputBindingCodes)); i++) {
				TINT iCode = s_aXInputBindingCodes[i];
				if (iCode == 0)
					continue;
				if (pXInput->IsDown(iCode)) oPad.m_uiNow |= 1u << i;
				if (pXInput->WasDown(iCode)) oPad.m_uiBefore |= 1u << i;
			}
			// MapPad expects left x, left y, right x, right y in this order.
			for (TINT i = 0; i < 4; i++)
				oPad.m_afAxes[i] = pXInput->GetStickValue(i);
			MapPad(rInput, ms_aXInputBindings, oPad, bAdditive);
		} else if (auto* pPad = TObject::DynamicCast<Varen::TInputDXDeviceController>(pController)) {
			TASSERT(pPad->GetGamepadType() == TInputDevice::Gamepad_PS4);
			PadState oPad = {0, 0, {}};
			// Here the bit number is the pad's own button index, which is what the PS4 table
			// refers to.
			for (TINT i = 0; i < Varen::TInputDXDeviceController::BUTTONS; i++) {
				TINT iCode = Varen::TInputDXDeviceController::ButtonIndexToCode(i, TTRUE);
				if (pPad->IsDown(iCode)) oPad.m_uiNow |= 1u << i;
				if (pPad->WasDown(iCode)) oPad.m_uiBefore |= 1u << i;
			}
			for (TINT i = 0; i < 4; i++)
				oPad.m_afAxes[i] = pPad->GetNormalisedAxis(s_aPlayStationAxes[i]);
			MapPad(rInput, ms_aPS4Bindings, oPad, bAdditive);
		} else if (auto* pRemote = TObject::DynamicCast<Varen::TInputWiinDeviceController>(pController)) {
			TASSERT(pRemote->GetGamepadType() == TInputDevice::Gamepad_Wii);
			MapRemote(rInput, *pRemote, bAdditive, a_iPlayer == a_iKeyboardPlayer && a_bHasMouse);
		}
	} else if (a_iPlayer != a_iKeyboardPlayer) {
		rInput.m_vMove.Set(0.0f, 0.0f);
		rInput.m_bPointerActive = TFALSE;
	}
	// Runs last, since the extra bits may only fill axes that neither keyboard nor pad has used.
	MergeDirectionBits(rInput.m_uiActionFlags, uiExtra);
}

void APlomInputMap::Update(TFLOAT a_fDeltaTime)
{
	// Gap: the frame is also skipped during a user-interface scene transition or pending press
	// once the user-interface framework exists.
	TInputInterface* pInterface = GetInterface();
	if (pInterface == TNULL)
		return;
	TInputDeviceKeyboard* pKeyboard = pInterface->GetDeviceByIndex<TInputDeviceKeyboard>(0);
	// With a single player the keyboard belongs to player 0. With two or more it belongs to the
	// player it is assigned to, and -1 means to nobody.
	TINT iKeyboardPlayer = 0;
	if (AInputManager2::GetNumPlayers() >= 2)
		iKeyboardPlayer = pKeyboard != TNULL ? TInputDevice::GetAssignedPlayer(pKeyboard) : -1;
	// The index is used on m_aPlayers without PlayerIndex, so a value past the end is turned into
	// nobody.
	if (iKeyboardPlayer >= MAX_PLAYERS)
		iKeyboardPlayer = -1;

	TBOOL bHasMouse = pInterface->GetDeviceByIndex<TInputDeviceMouse>(0) != TNULL;
	TUINT32 uiMouseBits = 0;
	// Done before the suspension test so that the last cursor position stays current; otherwise
	// movement during a suspension would show up as motion right after it.
	if (bHasMouse && iKeyboardPlayer >= 0)
		uiMouseBits = UpdateMouse(iKeyboardPlayer);

	if (m_bSuspended) {
		if (m_fSuspendTime > 0.0f) {
			m_fSuspendTime -= a_fDeltaTime;
			// With 0.5 s and steps of 0.25 s, the second Update lifts the suspension but still
			// returns; the devices are read again from the next one.
			if (m_fSuspendTime <= 0.0f) {
				m_bSuspended = TFALSE;
				m_fSuspendTime = -1.0f;
			}
		}
		return;
	}

	for (PlayerInput& rInput : m_aPlayers) {
		// The copy has to precede the clearing. Because a suspended Update returns earlier, a
		// button held right through a suspension is not taken for a new press.
		rInput.m_uiPrevActionFlags = rInput.m_uiActionFlags;
		rInput.m_uiActionFlags = 0;
		rInput.m_vLook.Set(0.0f, 0.0f);
	}
	// The keyboard goes before the pads, since MapPad either adds to its movement or overwrites
	// it.
	if (m_bKeyboardEnabled && iKeyboardPlayer >= 0)
		UpdateKeyboard(m_aPlayers[iKeyboardPlayer], a_fDeltaTime);
	for (TINT iPlayer = 0; iPlayer < MAX_PLAYERS; iPlayer++)
		UpdatePlayer(iPlayer, iKeyboardPlayer, uiMouseBits, bHasMouse);
}
