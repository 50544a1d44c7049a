#pragma once
// Finds a way around an obstacle that stopped a character on its way to a goal. The navigator
// asks for a detour when blocked: the component probes walking directions in 30-degree steps on
// both sides of the current heading, records free directions as attracting arcs and blocked ones
// as repelling (entities) or forbidden (walls) arcs, weakens directions that would follow a moving
// blocker or turn back on the last detour, and lets the move solver pick a heading. The answer is
// a waypoint a short way along it. Owned by the character's pathfinding component.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/App/AStack.h"
#include "game/Entities/AAIMoveSolver.h"
#include "game/Entities/AEntityComponent2.h"

class AAIWaypoint;
class APathfindingComponent;
struct AIMoveGoal_t;

class AAISteer : public AEntityComponent2
{
public:
	static constexpr TINT MAX_MOVING_BLOCKERS = 20;
	// Probes per sweep; two sweeps of 30 degrees cover the circle.
	static constexpr TINT PROBES_PER_SWEEP = 6;
	static constexpr TFLOAT NO_SOLUTION = -10000.0f;

	AAISteer(ABaseEntity* a_pOwner, APathfindingComponent* a_pPathfinding);
	~AAISteer() override = default;

	// Forgets the last detour and its blocker.
	void OnReset() override;

	// A detour waypoint towards a_rGoal's goal point (only that is read), taken from the pool and
	// handed to the caller; null when there is none or when steering gives up (the goal lies at
	// the blocker), which also resets the component.
	AAIWaypoint* Steer(TFLOAT a_fDeltaTime, const AIMoveGoal_t& a_rGoal);

	// Which side b lies of a, by the y of a x b: 2 negative, 1 positive, 0 on the line.
	static TUINT8 GetSide(const Varen::TVector4& a_rvA, const Varen::TVector4& a_rvB);

	// Read by tests and the debug display.
	const AAIMoveSolver& GetSolver() const { return m_oSolver; }
	const AAIMoveSolver::ConstraintList& GetFreeArcs() const { return m_lFreeArcs; }
	ABaseEntity* GetLastBlockingEntity() const { return m_pLastBlockingEntity; }
	TFLOAT GetLastSolution() const { return m_fLastSolution; }
	TINT GetNumMovingBlockers() const { return m_lMovingBlockers.Size(); }

private:
	TBOOL IsGoalClearOfBlocker(const ABaseEntity* a_pBlocker, const Varen::TVector4& a_rvGoal) const;
	// The owner's half diagonal in x-z.
	TFLOAT GetHalfDiagonal() const;
	void ProbeFan(TFLOAT a_fDistance);
	// True when the direction is free.
	TBOOL ProbeYaw(TFLOAT a_fYaw, TFLOAT a_fSpan, const Varen::TVector4& a_rvPosition, TFLOAT a_fDistance,
	               TFLOAT a_fWeight);
	void AddWorldBlockedArc(TFLOAT a_fYaw, TFLOAT a_fSpan, TFLOAT a_fDistance);
	void AddEntityBlockedArc(TFLOAT a_fYaw, TFLOAT a_fSpan, TFLOAT a_fDistance);
	TBOOL IsMovingBlocker(const ABaseEntity* a_pEntity) const;
	void WeighMovingBlockers();

	APathfindingComponent* m_pPathfinding;
	AAIMoveSolver m_oSolver;
	AAIMoveSolver::ConstraintList m_lFreeArcs;
	Varen::TVector4 m_vToGoal;
	TUINT8 m_uiBlockerSide;
	ABaseEntity* m_pBlockingEntity;
	ABaseEntity* m_pLastBlockingEntity;
	TFLOAT m_fLastSolution;
	AStack<ABaseEntity*, MAX_MOVING_BLOCKERS> m_lMovingBlockers;
};
