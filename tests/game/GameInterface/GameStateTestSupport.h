/*
 * Callbacks append the state's name, a space and the event to a vector the state only points to,
 * so states given the same vector show the order of calls across them. Public fields script the
 * rest: the update result, whether it runs while paused, and states to push from inside a
 * callback. The trace must outlive the state, since the destructor writes to it too.
 */
#pragma once
// A game state that writes each notification it receives into a shared trace.

#include <string>
#include <vector>

#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"

namespace VarenTest {

class TraceState : public AGameState
{
	TDECLARE_CLASS(TraceState, AGameState)

public:
	TraceState() = default;
	TraceState(std::vector<std::string>* a_pTrace, const char* a_szName) : m_pTrace(a_pTrace), m_strName(a_szName) {}
	~TraceState() override { Note("deleted"); }

	TINT OnUpdate(TFLOAT a_fDeltaTime) override
	{
		// The base update's result is dropped; the caller gets m_iUpdateResult.
		Note("update");
		m_fLastDelta = a_fDeltaTime;
		AGameState::OnUpdate(a_fDeltaTime);
		return m_iUpdateResult;
	}
	void OnInsertion() override { Note("insert"); }
	void OnRemoval() override
	{
		Note("remove");
		// Pushing after the note puts the successor's own entries behind "remove" in the trace.
		if (m_pSuccessor != TNULL) AGameStateController::GetSingleton()->PushState(m_pSuccessor);
	}
	void OnSuspend() override { Note("suspend"); }
	void OnResume(AGameState* a_pPopped) override
	{
		// The cast is unchecked, so the popped state must be a non-null TraceState.
		const TraceState* pPopped = static_cast<const TraceState*>(a_pPopped);
		Note(("resume(" + pPopped->m_strName + ")").c_str());
	}
	void OnActivate() override
	{
		Note("activate");
		if (m_pPushOnActivate != TNULL) AGameStateController::GetSingleton()->PushState(m_pPushOnActivate);
	}
	void OnDeactivate() override { Note("deactivate"); }
	TBOOL CanUpdateWhilePaused() override { return m_bRunsWhilePaused; }
	void OnFadeComplete(TINT a_iViewport, TBOOL a_bFadedIn) override
	{
		Note(("fade " + std::to_string(a_iViewport) + (a_bFadedIn ? " in" : " out")).c_str());
	}

	TINT m_iUpdateResult = 0;
	TFLOAT m_fLastDelta = -1.0f;
	TBOOL m_bRunsWhilePaused = TFALSE;
	AGameState* m_pSuccessor = TNULL;
	AGameState* m_pPushOnActivate = TNULL;

private:
	void Note(const char* a_szEvent)
	{
		if (m_pTrace != TNULL) m_pTrace->push_back(m_strName + " " + a_szEvent);
	}

	std::vector<std::string>* m_pTrace = TNULL;
	std::string m_strName;
};

} // namespace VarenTest
