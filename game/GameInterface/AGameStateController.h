#pragma once
// The stack of game states. Its bottom is a plain AGameState pushed by Create and removed
// only by Destroy; the top state is the current one and alone receives the frame update.
// The controller owns every state on the stack and deletes each one it takes off.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Vector.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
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

	// a_pApplication: ended when a pop leaves only the base state; may be null.
	explicit AGameStateController(Varen::TApplication* a_pApplication);
	// Deletes any state still on the stack, without notifying it.
	~AGameStateController();

	// Pushes the base state.
	void Create();
	// After ResetToBase: removes and deletes the base state.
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

	Varen::T2Vector<AGameState*, MAX_STATES> m_oStateStack;
	TBOOL m_bStatePushing;
	TBOOL m_bConsoleRequested;
	Varen::TApplication* m_pApplication;
};
