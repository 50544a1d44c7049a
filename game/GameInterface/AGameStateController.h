#pragma once
// The stack of game states. Its bottom is a plain AGameState pushed by Create and removed
// only by Destroy; the top state is the current one and alone receives the frame update.
// The controller owns every state on the stack and deletes each one it takes off. It also
// keeps the overlays the states share: a black fade per viewport (alpha 0 clear, 1 black) and
// the letterbox bars, which advance with the frame after the current state's update.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Vector.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class T2GUIElement;
class T2GUIRectangle;
class TApplication;
class TClass;
} // namespace Varen

class AGameState;

class AGameStateController : public Varen::TSingleton<AGameStateController>
{
public:
	static constexpr TINT MAX_STATES = 10;
	// Seconds: the longest frame a state is told about.
	static constexpr TFLOAT MAX_STATE_DELTA = 0.1f;
	// One fade per viewport of the game renderer's viewport manager; 0 is the full screen.
	static constexpr TINT NUM_FADEVIEWPORT = 12;

	enum FADEMODE : TINT
	{
		FADEMODE_None = 0,
		FADEMODE_Out = 1, // to black
		FADEMODE_In = 2,  // from black
	};

	struct FadeViewport
	{
		TFLOAT m_fElapsed; // seconds
		TFLOAT m_fDuration; // seconds
		TINT m_eMode;
		TBOOL m_bVisible;
		TFLOAT m_fAlpha;
		// The viewport's black rectangle, under the GUI root; null without a GUI root.
		Varen::T2GUIRectangle* m_pFade;
	};

	// One letterbox bar; heights in units of the user interface.
	struct LetterboxBar
	{
		TFLOAT m_fHeight;
		TFLOAT m_fFullHeight;
		TBOOL m_bVisible;
		// Null without a GUI root.
		Varen::T2GUIRectangle* m_pBar;
	};

	// a_pApplication: ended when a pop leaves only the base state; may be null.
	explicit AGameStateController(Varen::TApplication* a_pApplication);
	// Deletes any state still on the stack, without notifying it.
	~AGameStateController();

	// Makes the fade rectangles and letterbox bars under the GUI root (when it is open) and
	// pushes the base state.
	void Create();
	// After ResetToBase: removes and deletes the base state, then the fades and bars.
	void Destroy();

	void Update(TFLOAT a_fDeltaTime);

	// Takes ownership of a_pState. A push onto a full stack or from inside another push is
	// reported and refused, and the refused state is deleted; returns whether it was pushed.
	TBOOL PushState(AGameState* a_pState);
	// Only the top state may be popped, and never the base state; anything else is reported
	// and leaves the stack alone.
	void PopState(AGameState* a_pState);
	// Nothing with only the base state.
	void PopCurrentState();
	// Removes every state above the base state, top first.
	void ResetToBase();

	AGameState* GetCurrentGameState() const;
	// Exact class match, searched from the bottom.
	AGameState* FindStateOfClass(const Varen::TClass* a_pClass) const;
	TINT GetNumStates() const { return m_oStateStack.Size(); }

	void RequestConsole() { m_bConsoleRequested = TTRUE; }
	TBOOL IsConsoleRequested() const { return m_bConsoleRequested; }

	// Fades of viewport a_iViewport; a viewport outside 0..NUM_FADEVIEWPORT-1 is reported and
	// ignored. A fade out starts from the alpha the viewport has, so a partly dark screen
	// continues from there; a fade in starts black.
	void FadeOut(TFLOAT a_fDuration, TINT a_iViewport);
	void FadeIn(TFLOAT a_fDuration, TINT a_iViewport);
	TBOOL IsFading(TINT a_iViewport) const;
	TBOOL IsFadingOut(TINT a_iViewport) const;
	TBOOL IsFadingIn(TINT a_iViewport) const;
	// Alpha and visibility stay as they are.
	void StopFade(TINT a_iViewport);
	// Alpha 0 hides the fade, any other alpha shows it.
	void SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport);
	TFLOAT GetFadeAlpha(TINT a_iViewport) const;
	void SetFadeVisible(TBOOL a_bVisible, TINT a_iViewport);
	TBOOL IsFadeVisible(TINT a_iViewport) const;
	void SetFadeColour(TUINT32 a_uiARGB, TINT a_iViewport);
	void ResetFades();
	void RenderFades();
	// a_fDeltaTime in seconds. A finished fade tells the current state (OnFadeComplete) and
	// settles at black or clear. Nothing moves while a paused in-game state holds the game,
	// unless fades run during pause.
	void UpdateFades(TFLOAT a_fDeltaTime);
	const FadeViewport& GetFadeViewport(TINT a_iViewport) const { return m_aFadeViewPort[a_iViewport]; }
	void SetFadeDuringPause(TBOOL a_bFade) { m_bFadeDuringPause = a_bFade; }
	TBOOL IsFadeDuringPause() const { return m_bFadeDuringPause; }
	// Read by the renderer: fades drawn before the user interface (true) or over it.
	void SetFadeBelowUI(TBOOL a_bBelow) { m_bFadeBelowUI = a_bBelow; }
	TBOOL IsFadeBelowUI() const { return m_bFadeBelowUI; }

	// a_fDuration 0 shows or hides the bars at once; otherwise they grow from 1 unit to their
	// full height, or shrink and are hidden at the end, over a_fDuration seconds.
	void SetLetterbox(TBOOL a_bShow, TFLOAT a_fDuration);
	void UpdateLetterbox(TFLOAT a_fDeltaTime);
	const LetterboxBar& GetLetterboxBar(TINT a_iBar) const { return m_aLetterbox[a_iBar]; }

private:
	static void DeleteState(AGameState* a_pState);
	// Each runs the state's hook and sets or clears its flag, unless the flag already says so.
	static void InsertState(AGameState* a_pState);
	static void RemoveState(AGameState* a_pState);
	static void SuspendState(AGameState* a_pState);
	static void ResumeState(AGameState* a_pState, AGameState* a_pPopped);
	static void ActivateState(AGameState* a_pState);
	static void DeactivateState(AGameState* a_pState);
	void CheckConsoleRequest();
	// False (reported) for a viewport outside the fades.
	static TBOOL IsFadeViewport(TINT a_iViewport);
	// A paused in-game state holds the fades unless they run during pause.
	TBOOL AreFadesHeld() const;
	void SetLetterboxHeights(TFLOAT a_fFraction);
	void CreateOverlays(Varen::T2GUIElement* a_pRoot);
	void DestroyOverlays();
	// The bars' rectangles take their heights and visibility.
	void ApplyLetterbox();

	Varen::T2Vector<AGameState*, MAX_STATES> m_oStateStack;
	TBOOL m_bStatePushing;
	TBOOL m_bConsoleRequested;
	Varen::TApplication* m_pApplication;
	FadeViewport m_aFadeViewPort[NUM_FADEVIEWPORT];
	TFLOAT m_fLetterboxElapsed;
	TFLOAT m_fLetterboxDuration;
	TBOOL m_bLetterboxShowing;
	// Top, then bottom.
	LetterboxBar m_aLetterbox[2];
	TBOOL m_bFadeDuringPause;
	TBOOL m_bFadeBelowUI;
};
