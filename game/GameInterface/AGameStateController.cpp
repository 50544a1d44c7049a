#include "game/GameInterface/AGameStateController.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/TApplication.h"
#include "game/Console/AConsoleState.h"
#include "game/GameInterface/AGameState.h"
#include "game/Memory/AMemory.h"

AGameStateController::AGameStateController(Varen::TApplication* a_pApplication)
    : m_bStatePushing(TFALSE), m_bConsoleRequested(TFALSE), m_pApplication(a_pApplication)
{
	// Not built yet: the fade rectangles per viewport and the letterbox bars (T2GUIRectangle,
	// AXYZViewportManager, AGUIManager), with FadeIn/FadeOut, UpdateFades, RenderFades and
	// SetLetterbox/UpdateLetterbox.
}

AGameStateController::~AGameStateController()
{
	while (!m_oStateStack.IsEmpty()) {
		AGameState* pState = m_oStateStack.Back();
		m_oStateStack.PopBack();
		DeleteState(pState);
	}
}

void AGameStateController::Create()
{
	// The pool when it exists, else the global heap.
	PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) AGameState);
}

void AGameStateController::Destroy()
{
	TASSERT_MSG(m_oStateStack.Size() == 1, "State stack is not empty at shutdown!");
	if (m_oStateStack.Size() > 1) ResetToBase();
	if (m_oStateStack.IsEmpty()) return;

	AGameState* pBase = m_oStateStack.Back();
	m_oStateStack.PopBack();
	DeactivateState(pBase);
	RemoveState(pBase);
	DeleteState(pBase);
	TASSERT(m_oStateStack.IsEmpty());
}

void AGameStateController::Update(TFLOAT a_fDeltaTime)
{
	TFLOAT fDeltaTime = a_fDeltaTime < MAX_STATE_DELTA ? a_fDeltaTime : MAX_STATE_DELTA;
	if (m_oStateStack.IsEmpty()) return;
	if (GetCurrentGameState()->OnUpdate(fDeltaTime) == 1) GetCurrentGameState()->Remove();
	CheckConsoleRequest();
	// Not built yet: UpdateFades and UpdateLetterbox with the clamped time.
}

void AGameStateController::CheckConsoleRequest()
{
	if (!m_bConsoleRequested) return;
	m_bConsoleRequested = TFALSE;
	AConsoleState::TryOpen();
}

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
	if (pState != a_pState) return;

	m_oStateStack.PopBack();
	DeactivateState(pState);
	// Where a state pushes its successor; the state below is already suspended and inactive.
	RemoveState(pState);

	if (m_oStateStack.Size() == 1) {
		// Back to the base state: the game is over. The base state stays covered.
		if (m_pApplication != TNULL) m_pApplication->Destroy();
		DeleteState(pState);
		return;
	}

	AGameState* pTop = m_oStateStack.Back();
	ResumeState(pTop, pState);
	ActivateState(pTop);
	DeleteState(pState);
}

void AGameStateController::PopCurrentState()
{
	if (m_oStateStack.Size() > 1) PopState(m_oStateStack.Back());
}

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
}

void AGameStateController::DeactivateState(AGameState* a_pState)
{
	if (!a_pState->HasFlags(AGameState::FLAGS_Active)) return;
	a_pState->OnDeactivate();
	a_pState->ClearFlags(AGameState::FLAGS_Active);
}
