#pragma once
// Shared fixtures of the character tests: a small character that fills the pure operations and
// records its task steps, recording AI components, and a character whose components all record,
// so that tests see the order in which a frame runs them. Every recorder writes to one log.

#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/ACharEntity.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

namespace CharTest {

// The calls the tests look at, in order.
std::vector<std::string>& Log();

class RecordingBehaviour : public AAIBehaviour
{
public:
	using AAIBehaviour::AAIBehaviour;
	~RecordingBehaviour() override { Log().push_back("~behaviour"); }
	void OnUpdate(TFLOAT) override { Log().push_back("behaviour"); }
	void OnReset() override { Log().push_back("reset behaviour"); }
	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override;
	void ChooseSchedule() override {}
	TBOOL IsHostile(ABaseEntity*) override { return TTRUE; }
};

class RecordingSchedule : public AAISchedule
{
public:
	using AAISchedule::AAISchedule;
	~RecordingSchedule() override { Log().push_back("~schedule"); }
	void OnUpdate(TFLOAT) override { Log().push_back("schedule"); }
	void OnReset() override { Log().push_back("reset schedule"); }
	void SetRunning(TBOOL a_bRunning) { m_bRunning = a_bRunning; }
	void OnPathBlocked(const Varen::TVector4&) override {}
	void OnTaskFailed(TINT, const Varen::TVector4*) override {}
	void RestartTask(TINT, const Varen::TVector4*) override {}
};

// A behaviour that runs the base logic and records the schedule events it hears as
// "event <schedule> <event> <task>"; it chooses m_eChoice (when not 0) and grants or refuses the
// attack slot by m_iSlot.
class ThinkingBehaviour : public AAIBehaviour
{
public:
	using AAIBehaviour::AAIBehaviour;
	void OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask) override;
	void ChooseSchedule() override;
	TBOOL IsHostile(ABaseEntity*) override { return TTRUE; }
	TINT RequestAttackSlot(TBOOL a_bTake, TBOOL a_bUnused) override;

	TINT m_eChoice = 0;
	TINT m_iSlot = 0;
};

// A schedule that runs the base logic and records the movement goals it is told of ("goal x y
// z") and what became of their paths ("restart <task> x y z", "failed <task> x y z").
class ThinkingSchedule : public AAISchedule
{
public:
	using AAISchedule::AAISchedule;
	// m_pDerived under BASESCHED_FirstDerived, the base table otherwise.
	const AAIScheduleListBase::Schedule* GetScheduleDefinition(TINT a_eSchedule) override;
	void OnPathBlocked(const Varen::TVector4& a_rvGoal) override;
	void OnTaskFailed(TINT a_iTask, const Varen::TVector4* a_pGoal) override;
	void RestartTask(TINT a_iTask, const Varen::TVector4* a_pGoal) override;

	const AAIScheduleListBase::Schedule* m_pDerived = TNULL;
};

// Moves its owner by m_vStep on every update.
class RecordingMotor : public AGndMotorComponent
{
public:
	explicit RecordingMotor(ABaseEntity* a_pOwner);
	~RecordingMotor() override { Log().push_back("~motor"); }
	void OnUpdate(TFLOAT) override;
	void OnReset() override { Log().push_back("reset motor"); }

	Varen::TVector4 m_vStep = Varen::TVector4(0, 0, 0, 0);
};

class RecordingPathfinding : public APathfindingComponent
{
public:
	using APathfindingComponent::APathfindingComponent;
	~RecordingPathfinding() override { Log().push_back("~pathfinding"); }
	void OnUpdate(TFLOAT) override { Log().push_back("pathfinding"); }
	void OnReset() override { Log().push_back("reset pathfinding"); }
};

// The drawn entity's update runs the state component.
class RecordingStateComponent : public AEntityStateComponent
{
public:
	using AEntityStateComponent::AEntityStateComponent;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
};

// A character with fixed tuning. Its task steps record "start <family>" and "update <family>"
// and answer as the base does; its behaviour and schedule record.
class ATestChar : public ACharEntity
{
public:
	ATestChar();

	TFLOAT GetSightRadius() override { return 20.0f; }
	TFLOAT GetWalkSpeed() override { return 2.0f; }
	TFLOAT GetRunSpeed() override { return m_fRunSpeed; }
	TFLOAT GetArriveDistance() override { return 0.5f; }
	TFLOAT GetMinDist() override { return 1.0f; }
	TFLOAT GetMaxDist() override { return 10.0f; }
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	TBOOL CanTarget(ABaseEntity*) override { return TTRUE; }
	const TCHAR* GetModelName() override { return "testchar.vrb"; }
	TINT GetMaxHitPoints() override { return 7; }

	void StartTaskIdle() override;
	TBOOL UpdateTaskIdle(TFLOAT a_fDeltaTime) override;
	void StartTaskFidget() override;
	TBOOL UpdateTaskFidget(TFLOAT a_fDeltaTime) override;
	void StartTaskMove() override;
	TBOOL UpdateTaskMove(TFLOAT a_fDeltaTime) override;
	void StartTaskAttack() override;
	TBOOL UpdateTaskAttack(TFLOAT a_fDeltaTime) override;
	void BeginRecoil() override;
	TBOOL UpdateRecoil(TFLOAT a_fDeltaTime) override;
	void StartTaskBlock() override;
	TBOOL UpdateTaskBlock(TFLOAT a_fDeltaTime) override;
	void StartTaskDeath() override;
	TBOOL UpdateTaskDeath(TFLOAT a_fDeltaTime) override;
	void StartTaskAlert() override;
	TBOOL UpdateTaskAlert(TFLOAT a_fDeltaTime) override;

	// Swaps the motor, the pathfinding component and the state component for recording ones.
	RecordingMotor* UseRecorders();
	// What a deriving class with FLAG_CustomComponents does: makes the four components itself.
	void CreateOwnComponents();
	RecordingSchedule* Schedule() { return static_cast<RecordingSchedule*>(m_pSchedule); }
	void SetBoundingRadius(TFLOAT a_fRadius) { m_fBoundingRadius = a_fRadius; }

	TFLOAT m_fRunSpeed = 5.0f;

private:
	TBOOL Record(const char* a_szStep, TBOOL a_bResult);
};

// A test character whose behaviour and schedule think for real.
class AThinkingChar : public ATestChar
{
public:
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	ThinkingBehaviour* Behaviour() { return static_cast<ThinkingBehaviour*>(m_pBehaviour); }
	ThinkingSchedule* Thinking() { return static_cast<ThinkingSchedule*>(m_pSchedule); }
};

// A character made with OnCreate at a position, half-extents (0.5, 1, 0.5) and facing +Z.
ATestChar* MakeChar(const Varen::TVector4& a_rvPosition, TUINT32 a_uiExtraFlags = 0);
// The same for a thinking character.
AThinkingChar* MakeThinkingChar(const Varen::TVector4& a_rvPosition);

} // namespace CharTest
