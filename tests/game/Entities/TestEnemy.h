#pragma once
// A small enemy for the AI's end-to-end tests and benchmark: a character whose behaviour attacks
// its target (the base attack schedule: attack slot, approach, face, strike, recover) and
// patrols without one (to a point 2 away on each axis, then a pause), and whose schedule starts the character's move task once a path is built. It turns
// towards its motor's facing every frame and, once it faces it, strikes heroes within 1.5 ahead. It records the
// schedules, tasks and events it goes through with the frame each began in, and the frames its
// path requests waited.

#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/ACharEntity.h"

namespace AITest {

class ATestEnemy;

class ATestEnemyBehaviour : public AAIBehaviour
{
public:
	using AAIBehaviour::AAIBehaviour;

	// Waits out the delay after an early end; then attacks the target, or patrols without one.
	void ChooseSchedule() override;
	TBOOL IsHostile(ABaseEntity*) override { return TTRUE; }
	// The approach ends within 2.5 of the target's surface.
	TBOOL GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT a_iSlot) override;
	void OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask) override;

private:
	ATestEnemy* Enemy() const;
};

class ATestEnemySchedule : public AAISchedule
{
public:
	using AAISchedule::AAISchedule;

	TBOOL StartTask(TINT a_iTask) override;
	TFLOAT GetRetargetInterval() override { return m_fRetargetInterval; }
	void OnPathBlocked(const Varen::TVector4& a_rvGoal) override;
	void OnTaskFailed(TINT a_iTask, const Varen::TVector4* a_pGoal) override;
	void RestartTask(TINT a_iTask, const Varen::TVector4* a_pGoal) override;

	// Seconds between new approach points (the base's 1 by default).
	TFLOAT m_fRetargetInterval = 1.0f;

private:
	ATestEnemy* Enemy() const;
	void RequestServed();
};

class ATestEnemy : public ACharEntity
{
public:
	struct Step
	{
		std::string m_strWhat;
		TINT m_iFrame;
	};

	ATestEnemy();

	TFLOAT GetSightRadius() override { return 30.0f; }
	TFLOAT GetWalkSpeed() override { return 2.0f; }
	TFLOAT GetRunSpeed() override { return 4.0f; }
	TFLOAT GetArriveDistance() override { return 0.5f; }
	// Patrol points lie exactly 2 away on each axis.
	TFLOAT GetMinDist() override { return 2.0f; }
	TFLOAT GetMaxDist() override { return 2.0f; }
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	TBOOL CanTarget(ABaseEntity*) override { return TTRUE; }
	// Drawn by nothing.
	const TCHAR* GetModelName() override { return TNULL; }
	TINT GetMaxHitPoints() override { return 3; }

	void UpdateCharacter(TFLOAT a_fDeltaTime) override;
	TBOOL UpdateTaskAttack(TFLOAT a_fDeltaTime) override;

	ATestEnemyBehaviour* Behaviour() { return static_cast<ATestEnemyBehaviour*>(m_pBehaviour); }
	ATestEnemySchedule* Schedule() { return static_cast<ATestEnemySchedule*>(m_pSchedule); }
	void Record(const std::string& a_rWhat) { m_vecSteps.push_back({a_rWhat, ms_iFrame}); }

	// The frame the driver is in; steps and request waits are counted in it.
	static TINT ms_iFrame;

	std::vector<Step> m_vecSteps;
	// Frames from each path request to its job's result.
	std::vector<TINT> m_vecRequestWaits;
	TINT m_iRequestFrame = -1;
	TINT m_iStruck = 0;
};

// An enemy made with OnCreate, its feet at a_rvPosition, half extents (0.5, 1, 0.5), facing +Z.
ATestEnemy* MakeEnemy(const Varen::TVector4& a_rvPosition, TUINT32 a_uiExtraFlags = 0);

} // namespace AITest
