/*
 * Keeps the stack of game states and runs the screen fades and letterbox bars that outlive single
 * states. Update drives the top state, removes it if it returns 1, opens a requested console, then
 * advances the fades and the bars. Pushing suspends and deactivates the state below; popping
 * reverses this. Flags on each state keep a notification from being sent twice. Create must come
 * before other use, and Destroy takes down the base state, which PopState refuses to remove.
 */
#include "game/GameInterface/AGameStateController.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Render/TViewport.h"
#include "engine/Varen/TApplication.h"
#include "game/Console/AConsoleState.h"
#include "game/GameInterface/AGameState.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Memory/AMemory.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

namespace {

// Without a GUI root (tools and tests) the bars take the height of the UI canvas.
constexpr TFLOAT UI_HEIGHT = 1080.0f;
// Shares of the root height. At 1080 units the top bar is 1080 * 54 / 448, about 130 units, and
// the bottom bar about 178.
constexpr TFLOAT TOP_BAR_SHARE = 54.0f / 448.0f;
constexpr TFLOAT BOTTOM_BAR_SHARE = 74.0f / 448.0f;
constexpr TUINT32 OVERLAY_COLOUR = 0xFF000000;
constexpr TUINT8 OVERLAY_RENDER_MASK = 29;
// Seconds; far below a frame, far above the rounding of a few thousand summed frame times.
constexpr TFLOAT FADE_END_TOLERANCE = 1.0e-4f;

// The rectangle starts hidden and in no GUI tree. The caller attaches it and must delete it. One
// anchor value serves as both anchor and pivot, so the offset is measured between matching points.
Varen::T2GUIRectangle* CreateOverlay(TFLOAT a_fWidth, TFLOAT a_fHeight, TUINT8 a_uiAnchor, TFLOAT a_fX, TFLOAT a_fY)
{
	Varen::T2GUIRectangle* pRectangle = new Varen::T2GUIRectangle;
	pRectangle->Create(a_fWidth, a_fHeight);
	pRectangle->SetAnchorAndPivot(a_uiAnchor, a_uiAnchor);
	pRectangle->SetTransform(a_fX, a_fY, 0.0f);
	pRectangle->SetColour(OVERLAY_COLOUR);
	pRectangle->SetRenderMask(OVERLAY_RENDER_MASK);
	pRectangle->SetVisible(TFALSE);
	return pRectangle;
}

} // namespace

AGameStateController::AGameStateController(Varen::TApplication* a_pApplication)
    : m_bStatePushing(TFALSE), m_bConsoleRequested(TFALSE), m_pApplication(a_pApplication), m_aFadeViewPort(),
      m_fLetterboxElapsed(0.0f), m_fLetterboxDuration(0.0f), m_bLetterboxShowing(TFALSE), m_aLetterbox(),
      m_bFadeDuringPause(TFALSE), m_bFadeBelowUI(TFALSE)
{
	m_aLetterbox[0].m_fFullHeight = UI_HEIGHT * TOP_BAR_SHARE;
	m_aLetterbox[1].m_fFullHeight = UI_HEIGHT * BOTTOM_BAR_SHARE;
}

// Deletes the states that are left without deactivating or removing them. Destroy is the path that
// sends those notifications and leaves the stack empty.
AGameStateController::~AGameStateController()
{
	while (!m_oStateStack.IsEmpty()) {
		AGameState* pState = m_oStateStack.Back();
		m_oStateStack.PopBack();
		DeleteState(pState);
	}
	DestroyOverlays();
}

void AGameStateController::Create()
{
	// Without a GUI the overlays stay null. The fades then still run on their stored alpha, and
	// nothing is drawn.
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) CreateOverlays(pGUI->GetRootElement());
	// The pool when it exists, else the global heap.
	PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) AGameState);
}

void AGameStateController::Destroy()
{
	TASSERT_MSG(m_oStateStack.Size() == 1, "State stack is not empty at shutdown!");
	if (m_oStateStack.Size() > 1) ResetToBase();
	if (m_oStateStack.IsEmpty()) return;

	// The base state is taken down by hand because PopState needs at least two states on the
	// stack.
	AGameState* pBase = m_oStateStack.Back();
	m_oStateStack.PopBack();
	DeactivateState(pBase);
	RemoveState(pBase);
	DeleteState(pBase);
	TASSERT(m_oStateStack.IsEmpty());
	DestroyOverlays();
}

void AGameStateController::CreateOverlays(Varen::T2GUIElement* a_pRoot)
{
	// Each viewport's fade covers its rectangle, placed from the top left of the root; without
	// the game's viewports every fade covers the root.
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	Varen::TViewport* pFullScreen = pViewports != TNULL ? pViewports->GetViewport(0) : TNULL;
	const TFLOAT fFullHeight = pFullScreen != TNULL ? pFullScreen->GetHeight() : a_pRoot->GetHeight();
	for (TINT i = NUM_FADEVIEWPORT - 1; i >= 0; i--) {
		FadeViewport& rFade = m_aFadeViewPort[i];
		TASSERT(TNULL == rFade.m_pFade);
		// An existing rectangle is kept, so a repeated call neither leaks it nor disturbs a fade
		// in progress.
		if (rFade.m_pFade != TNULL) continue;
		Varen::TViewport* pViewport = pViewports != TNULL ? pViewports->GetViewport(i) : TNULL;
		const TFLOAT fWidth = pViewport != TNULL ? pViewport->GetWidth() : a_pRoot->GetWidth();
		const TFLOAT fHeight = pViewport != TNULL ? pViewport->GetHeight() : a_pRoot->GetHeight();
		const TFLOAT fX = pViewport != TNULL ? pViewport->GetX() : 0.0f;
		const TFLOAT fY = pViewport != TNULL ? pViewport->GetY() : 0.0f;
		// Viewport y is turned from a distance above the bottom into one below the top. With a
		// full height of 1080, a viewport at y 540 and 540 high lands at 0, and one at y 0 lands
		// at 540.
		rFade.m_pFade = CreateOverlay(fWidth, fHeight, Varen::T2GUIElement::ANCHOR_TOPLEFT, fX, fFullHeight - (fY + fHeight));
		rFade.m_pFade->SetAlpha(0.0f);
		a_pRoot->AddChildTail(rFade.m_pFade);
		rFade.m_fElapsed = 0.0f;
		rFade.m_fDuration = 0.0f;
		rFade.m_eMode = FADEMODE_None;
		rFade.m_bVisible = TFALSE;
	}

	// The bars hang on the GUI manager's safe-area frame, moved out by half the height the frame
	// lacks of the root so that they reach the screen's edges; without the manager on the root.
	AGUIManager* pGUIManager = AGUIManager::GetSingleton();
	Varen::T2GUIElement* pSafeArea = pGUIManager != TNULL ? pGUIManager->GetSafeArea() : TNULL;
	Varen::T2GUIElement* pParent = pSafeArea != TNULL ? pSafeArea : a_pRoot;
	const TFLOAT fWidth = a_pRoot->GetWidth();
	const TFLOAT fHeight = a_pRoot->GetHeight();
	m_aLetterbox[0].m_fFullHeight = fHeight * TOP_BAR_SHARE;
	m_aLetterbox[1].m_fFullHeight = fHeight * BOTTOM_BAR_SHARE;
	// With a root 1080 high and a safe area 972 high the offset is 54: the top bar moves up by 54
	// and the bottom bar down by 54. With the root as parent it is 0.
	const TFLOAT fOffset = (fHeight - pParent->GetHeight()) * 0.5f;
	const TUINT8 auiAnchors[2] = {Varen::T2GUIElement::ANCHOR_TOPCENTRE, Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE};
	const TFLOAT afY[2] = {-fOffset, fOffset};
	for (TINT i = 0; i < 2; i++) {
		LetterboxBar& rBar = m_aLetterbox[i];
		if (rBar.m_pBar != TNULL) continue;
		rBar.m_fHeight = rBar.m_fFullHeight;
		rBar.m_bVisible = TFALSE;
		rBar.m_pBar = CreateOverlay(fWidth, rBar.m_fFullHeight, auiAnchors[i], 0.0f, afY[i]);
		pParent->AddChildTail(rBar.m_pBar);
	}
}

void AGameStateController::DestroyOverlays()
{
	for (FadeViewport& rFade : m_aFadeViewPort) {
		delete rFade.m_pFade;
		// The null lets this run twice, from Destroy and then from the destructor.
		rFade.m_pFade = TNULL;
	}
	for (LetterboxBar& rBar : m_aLetterbox) {
		delete rBar.m_pBar;
		rBar.m_pBar = TNULL;
	}
}

void AGameStateController::Update(TFLOAT a_fDeltaTime)
{
	// A long frame counts as MAX_STATE_DELTA at most, for the state as well as for the fades and
	// the letterbox.
	TFLOAT fDeltaTime = a_fDeltaTime < MAX_STATE_DELTA ? a_fDeltaTime : MAX_STATE_DELTA;
	if (m_oStateStack.IsEmpty()) return;
	// The current state is fetched again after the update because OnUpdate may have changed the
	// stack. A state that pushes a successor there must not return 1, or the successor is removed
	// in its place.
	if (GetCurrentGameState()->OnUpdate(fDeltaTime) == 1) GetCurrentGameState()->Remove();
	CheckConsoleRequest();
	UpdateFades(fDeltaTime);
	UpdateLetterbox(fDeltaTime);
}

void AGameStateController::CheckConsoleRequest()
{
	if (!m_bConsoleRequested) return;
	// Cleared before the console opens, so one request leads to one attempt even if it fails.
	m_bConsoleRequested = TFALSE;
	AConsoleState::TryOpen();
}

// Takes ownership of the state in every case: one that is refused is deleted here, so the caller
// must not use it after a false result. Null is refused with nothing to delete.
TBOOL AGameStateController::PushState(AGameState* a_pState)
{
	TASSERT(m_bStatePushing == TFALSE);
	TASSERT(m_oStateStack.Size() < MAX_STATES);
	if (a_pState == TNULL) return TFALSE;
	// A nested push would leave the state being pushed active below its successor.
	if (m_bStatePushing || m_oStateStack.Size() >= MAX_STATES) {
		DeleteState(a_pState);
		return TFALSE;
	}
	m_bStatePushing = TTRUE;

	if (!m_oStateStack.IsEmpty()) {
		AGameState* pTop = m_oStateStack.Back();
		SuspendState(pTop);
		DeactivateState(pTop);
	}

	// The state is on the stack before its OnInsertion runs, so code called from there already
	// finds it as the current state.
	m_oStateStack.PushBack(a_pState);
	InsertState(a_pState);
	ActivateState(a_pState);

	m_bStatePushing = TFALSE;
	return TTRUE;
}

void AGameStateController::PopState(AGameState* a_pState)
{
	TASSERT_MSG(m_oStateStack.Size() > 1, "No more states to pop!");
	if (m_oStateStack.Size() <= 1) return;
	AGameState* pState = m_oStateStack.Back();
	TASSERT_MSG(pState == a_pState, "Top state doesn't match state being popped!");
	// A state that is not on top is left alone, and so is the stack.
	if (pState != a_pState) return;

	// Taken off first, so that a successor pushed from OnRemoval lands on the state below and not
	// on the one being removed.
	m_oStateStack.PopBack();
	DeactivateState(pState);
	// Where a state pushes its successor; the state below is already suspended and inactive.
	RemoveState(pState);

	// The size is read after OnRemoval. A successor pushed there makes it 2 again, and the
	// application goes on.
	if (m_oStateStack.Size() == 1) {
		// Back to the base state: the game is over. The base state stays covered.
		if (m_pApplication != TNULL) m_pApplication->Destroy();
		DeleteState(pState);
		return;
	}

	// This may be a successor that OnRemoval pushed. It is already active and not suspended, so
	// the flag tests turn both calls below into no-ops.
	AGameState* pTop = m_oStateStack.Back();
	ResumeState(pTop, pState);
	ActivateState(pTop);
	// Deleted last because OnResume receives the popped state.
	DeleteState(pState);
}

void AGameStateController::PopCurrentState()
{
	if (m_oStateStack.Size() > 1) PopState(m_oStateStack.Back());
}

// Unlike PopState, this neither resumes the states it uncovers nor ends the application. The base
// state stays suspended and inactive, ready for the caller to push the next state on it.
void AGameStateController::ResetToBase()
{
	TBOOL bFirst = TTRUE;
	while (m_oStateStack.Size() > 1) {
		AGameState* pState = m_oStateStack.Back();
		m_oStateStack.PopBack();
		// Only the state that was current is active; the ones below were covered.
		if (bFirst) DeactivateState(pState);
		bFirst = TFALSE;
		RemoveState(pState);
		DeleteState(pState);
	}
	TASSERT(m_oStateStack.Size() == 1);
}

AGameState* AGameStateController::GetCurrentGameState() const
{
	TASSERT_MSG(!m_oStateStack.IsEmpty(), "No current game state!");
	return m_oStateStack.IsEmpty() ? TNULL : m_oStateStack.Back();
}

// Searches from the bottom, so the lowest match wins. The class must match exactly: a state of a
// derived class is not found.
AGameState* AGameStateController::FindStateOfClass(const Varen::TClass* a_pClass) const
{
	for (TINT i = 0; i < m_oStateStack.Size(); i++) {
		if (m_oStateStack[i]->IsExactly(a_pClass)) return m_oStateStack[i];
	}
	return TNULL;
}

void AGameStateController::DeleteState(AGameState* a_pState)
{
	a_pState->Delete();
}

void AGameStateController::InsertState(AGameState* a_pState)
{
	// The flag changes only after the callback returns, here and in the five functions below, so
	// inside the callback the state still shows its old flags.
	if (a_pState->HasFlags(AGameState::FLAGS_Inserted)) return;
	a_pState->OnInsertion();
	a_pState->SetFlags(AGameState::FLAGS_Inserted);
}

void AGameStateController::RemoveState(AGameState* a_pState)
{
	if (!a_pState->HasFlags(AGameState::FLAGS_Inserted)) return;
	a_pState->OnRemoval();
	a_pState->ClearFlags(AGameState::FLAGS_Inserted);
}

void AGameStateController::SuspendState(AGameState* a_pState)
{
	if (a_pState->HasFlags(AGameState::FLAGS_Suspended)) return;
	a_pState->OnSuspend();
	a_pState->SetFlags(AGameState::FLAGS_Suspended);
}

void AGameStateController::ResumeState(AGameState* a_pState, AGameState* a_pPopped)
{
	if (!a_pState->HasFlags(AGameState::FLAGS_Suspended)) return;
	a_pState->OnResume(a_pPopped);
	a_pState->ClearFlags(AGameState::FLAGS_Suspended);
}

void AGameStateController::ActivateState(AGameState* a_pState)
{
	if (a_pState->HasFlags(AGameState::FLAGS_Active)) return;
	a_pState->OnActivate();
	a_pState->SetFlags(AGameState::FLAGS_Active);
	// The class name of each newly active state is noted as a developer mark, as the movie state
	// does with its clip names.
	Varen::TInputDeviceKeyboard::NoteDevMark(a_pState->GetClass()->GetName());
}

void AGameStateController::DeactivateState(AGameState* a_pState)
{
	if (!a_pState->HasFlags(AGameState::FLAGS_Active)) return;
	a_pState->OnDeactivate();
	a_pState->ClearFlags(AGameState::FLAGS_Active);
}

TBOOL AGameStateController::IsFadeViewport(TINT a_iViewport)
{
	TBOOL bValid = a_iViewport >= 0 && a_iViewport < NUM_FADEVIEWPORT;
	TASSERT_SITE(bValid, "a_iViewport >= 0 && a_iViewport < NUM_FADEVIEWPORT", "TASSERT");
	// The result lets callers return early on a bad index where the assertion does not stop the
	// program.
	return bValid;
}

void AGameStateController::FadeOut(TFLOAT a_fDuration, TINT a_iViewport)
{
	if (!IsFadeViewport(a_iViewport)) return;
	FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	TFLOAT fAlpha = GetFadeAlpha(a_iViewport);
	rFade.m_eMode = FADEMODE_Out;
	rFade.m_fDuration = a_fDuration;
	// Starts from the current darkness rather than from clear. With alpha 0.25 and a duration of
	// 2, elapsed starts at 0.5 and the fade takes the remaining 1.5 seconds.
	rFade.m_fElapsed = fAlpha * a_fDuration;
	SetFadeAlpha(fAlpha, a_iViewport);
	// Needed after SetFadeAlpha, which hides a fade whose alpha is 0. A hidden fade is not
	// updated, so a fade-out from a clear screen would never begin.
	SetFadeVisible(TTRUE, a_iViewport);
}

void AGameStateController::FadeIn(TFLOAT a_fDuration, TINT a_iViewport)
{
	if (!IsFadeViewport(a_iViewport)) return;
	FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	rFade.m_eMode = FADEMODE_In;
	rFade.m_fDuration = a_fDuration;
	rFade.m_fElapsed = 0.0f;
	// A fade-in begins at full black whatever the alpha was before.
	SetFadeAlpha(1.0f, a_iViewport);
	SetFadeVisible(TTRUE, a_iViewport);
}

TBOOL AGameStateController::IsFading(TINT a_iViewport) const
{
	if (!IsFadeViewport(a_iViewport)) return TFALSE;
	const FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	// Still true on the frame where elapsed equals the duration. It turns false on the next
	// update, the one that calls OnFadeComplete, so waiting for false means the end has been
	// reached.
	return rFade.m_bVisible && rFade.m_fDuration > 0.0f && rFade.m_fElapsed <= rFade.m_fDuration;
}

TBOOL AGameStateController::IsFadingOut(TINT a_iViewport) const
{
	return IsFading(a_iViewport) && m_aFadeViewPort[a_iViewport].m_eMode == FADEMODE_Out;
}

TBOOL AGameStateController::IsFadingIn(TINT a_iViewport) const
{
	return IsFading(a_iViewport) && m_aFadeViewPort[a_iViewport].m_eMode == FADEMODE_In;
}

// Freezes the fade where it is: alpha and visibility stay, and OnFadeComplete is not called.
void AGameStateController::StopFade(TINT a_iViewport)
{
	if (!IsFadeViewport(a_iViewport)) return;
	FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	rFade.m_eMode = FADEMODE_None;
	rFade.m_fDuration = 0.0f;
	rFade.m_fElapsed = 0.0f;
}

void AGameStateController::SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport)
{
	if (!IsFadeViewport(a_iViewport)) return;
	FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	if (rFade.m_pFade != TNULL) rFade.m_pFade->SetAlpha(a_fAlpha);
	// The value is stored beside the rectangle's own so that GetFadeAlpha has an answer when there
	// is no rectangle.
	rFade.m_fAlpha = a_fAlpha;
	rFade.m_bVisible = a_fAlpha != 0.0f;
}

TFLOAT AGameStateController::GetFadeAlpha(TINT a_iViewport) const
{
	if (!IsFadeViewport(a_iViewport)) return 0.0f;
	const FadeViewport& rFade = m_aFadeViewPort[a_iViewport];
	// The rectangle keeps the alpha as a byte.
	return rFade.m_pFade != TNULL ? rFade.m_pFade->GetAlpha() : rFade.m_fAlpha;
}

void AGameStateController::SetFadeVisible(TBOOL a_bVisible, TINT a_iViewport)
{
	// Holds only until the next SetFadeAlpha, which sets the visibility from the alpha again.
	if (IsFadeViewport(a_iViewport)) m_aFadeViewPort[a_iViewport].m_bVisible = a_bVisible;
}

TBOOL AGameStateController::IsFadeVisible(TINT a_iViewport) const
{
	return IsFadeViewport(a_iViewport) && m_aFadeViewPort[a_iViewport].m_bVisible;
}

void AGameStateController::SetFadeColour(TUINT32 a_uiARGB, TINT a_iViewport)
{
	if (!IsFadeViewport(a_iViewport)) return;
	if (Varen::T2GUIRectangle* pFade = m_aFadeViewPort[a_iViewport].m_pFade) pFade->SetColour(a_uiARGB);
}

// Clears every viewport at once and drops running fades without telling the current state.
void AGameStateController::ResetFades()
{
	for (FadeViewport& rFade : m_aFadeViewPort) {
		if (rFade.m_pFade != TNULL) rFade.m_pFade->SetAlpha(0.0f);
		rFade.m_fAlpha = 0.0f;
		rFade.m_fElapsed = 0.0f;
		rFade.m_fDuration = 0.0f;
		rFade.m_eMode = FADEMODE_None;
		rFade.m_bVisible = TFALSE;
	}
}

TBOOL AGameStateController::AreFadesHeld() const
{
	if (m_bFadeDuringPause || m_oStateStack.IsEmpty()) return TFALSE;
	AInGameState* pInGame = Varen::TObject::DynamicCast<AInGameState>(m_oStateStack.Back());
	// Fades are held only while a paused in-game state is itself on top. With another state above
	// it they run on.
	return pInGame != TNULL && pInGame->IsPaused();
}

void AGameStateController::RenderFades()
{
	if (AreFadesHeld()) return;
	// The rectangles stay hidden in the GUI tree: only this draws them.
	for (TINT i = NUM_FADEVIEWPORT - 1; i >= 0; i--) {
		// Counting down draws viewport 0 last, over the others.
		const FadeViewport& rFade = m_aFadeViewPort[i];
		if (!rFade.m_bVisible || rFade.m_pFade == TNULL) continue;
		rFade.m_pFade->PreRender();
		rFade.m_pFade->Render();
		rFade.m_pFade->PostRender();
	}
}

void AGameStateController::UpdateFades(TFLOAT a_fDeltaTime)
{
	if (AreFadesHeld()) return;
	for (TINT i = NUM_FADEVIEWPORT - 1; i >= 0; i--) {
		FadeViewport& rFade = m_aFadeViewPort[i];
		if (!rFade.m_bVisible || rFade.m_eMode == FADEMODE_None) continue;
		rFade.m_fElapsed += a_fDeltaTime;
		// A sum of frame times misses the duration by its rounding: the frame that comes that
		// close is the last one and ends exactly at black or clear.
		if (std::fabs(rFade.m_fElapsed - rFade.m_fDuration) <= FADE_END_TOLERANCE) rFade.m_fElapsed = rFade.m_fDuration;
		// The end takes one update more than the duration. With a duration of 1 and frames of
		// 0.25, the fourth update reaches black and the fifth takes the branch below that reports
		// completion.
		if (rFade.m_fDuration >= rFade.m_fElapsed) {
			TFLOAT t = rFade.m_fElapsed / rFade.m_fDuration;
			if (t > 1.0f) t = 1.0f;
			SetFadeAlpha(rFade.m_eMode == FADEMODE_Out ? t : 1.0f - t, i);
			// A fade-in reaches alpha 0 on its last frame, and SetFadeAlpha then hides it. Without
			// this line the next update would skip the fade and OnFadeComplete would never come.
			SetFadeVisible(TTRUE, i);
			continue;
		}
		TBOOL bFadedIn = rFade.m_eMode == FADEMODE_In;
		// The top state is told before the final alpha is set and the mode cleared, so both of
		// those are written after whatever the callback does.
		if (!m_oStateStack.IsEmpty()) m_oStateStack.Back()->OnFadeComplete(i, bFadedIn);
		// After a fade-out the alpha of 1 keeps the rectangle visible, so the screen stays covered
		// until a later call. After a fade-in it is hidden.
		SetFadeAlpha(bFadedIn ? 0.0f : 1.0f, i);
		rFade.m_eMode = FADEMODE_None;
	}
}

void AGameStateController::SetLetterboxHeights(TFLOAT a_fFraction)
{
	for (LetterboxBar& rBar : m_aLetterbox) rBar.m_fHeight = rBar.m_fFullHeight * a_fFraction;
	ApplyLetterbox();
}

void AGameStateController::ApplyLetterbox()
{
	for (LetterboxBar& rBar : m_aLetterbox) {
		if (rBar.m_pBar == TNULL) continue;
		// A negative height is cut to 0 before it reaches the rectangle.
		rBar.m_pBar->SetHeight(rBar.m_fHeight > 0.0f ? rBar.m_fHeight : 0.0f);
		rBar.m_pBar->SetVisible(rBar.m_bVisible);
	}
}

void AGameStateController::SetLetterbox(TBOOL a_bShow, TFLOAT a_fDuration)
{
	for (LetterboxBar& rBar : m_aLetterbox) {
		// A zero duration switches at once. The bars keep their full height even when hidden.
		if (a_fDuration == 0.0f) {
			rBar.m_fHeight = rBar.m_fFullHeight;
			rBar.m_bVisible = a_bShow;
			continue;
		}
		// Starting heights for the slide, one unit in from either end. The first update replaces
		// them with a share of the full height.
		rBar.m_fHeight = a_bShow ? 1.0f : rBar.m_fFullHeight - 1.0f;
		rBar.m_bVisible = TTRUE;
	}
	m_bLetterboxShowing = a_bShow;
	m_fLetterboxDuration = a_fDuration;
	m_fLetterboxElapsed = 0.0f;
	ApplyLetterbox();
}

void AGameStateController::UpdateLetterbox(TFLOAT a_fDeltaTime)
{
	// A finished showing slide has elapsed clamped to exactly the duration, so the next update
	// ends it here and the bars stay at full height. With no slide running both are 0 already.
	if (m_fLetterboxElapsed == m_fLetterboxDuration) {
		m_fLetterboxElapsed = 0.0f;
		m_fLetterboxDuration = 0.0f;
	}
	if (m_fLetterboxDuration <= 0.0f) return;
	m_fLetterboxElapsed += a_fDeltaTime;
	if (m_bLetterboxShowing) {
		if (m_fLetterboxElapsed > m_fLetterboxDuration) m_fLetterboxElapsed = m_fLetterboxDuration;
	}
	else if (m_fLetterboxElapsed >= m_fLetterboxDuration) {
		// Hiding ends by switching the bars off. Their height stays as the last update left it
		// until the next SetLetterbox.
		for (LetterboxBar& rBar : m_aLetterbox) rBar.m_bVisible = TFALSE;
		m_fLetterboxElapsed = 0.0f;
		m_fLetterboxDuration = 0.0f;
		ApplyLetterbox();
		return;
	}
	TFLOAT t = m_fLetterboxElapsed / m_fLetterboxDuration;
	// Half a second into a two-second slide t is 0.25: the bars stand at a quarter of their height
	// when showing and at three quarters when hiding.
	SetLetterboxHeights(m_bLetterboxShowing ? t : 1.0f - t);
}
