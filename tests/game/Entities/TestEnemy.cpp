/*
 * Drives a minimal enemy through the AI's real schedules while noting what happens. The behaviour
 * picks attack or patrol, the schedule starts the tasks, and the character moves, turns and
 * strikes. Both helpers reach the enemy through their owner and write into its step list, stamped
 * with the shared frame number. The same number measures how long a path request waited: a blocked
 * path stores it, and the task's failure or restart takes the difference.
 */
#include "tests/game/Entities/TestEnemy.h"

#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAttackMessage.h"

using Varen::TVector4;

namespace AITest {

// Shared by all enemies and only read by them; whoever runs the frames has to advance it.
TINT ATestEnemy::ms_iFrame = 0;

namespace {

// The strike: straight ahead, within 60 degrees, 1.5 beyond a point 0.5 past the front.
constexpr TFLOAT STRIKE_MIN_DOT = 0.5f;
constexpr TFLOAT STRIKE_RADIUS = 1.5f;
constexpr TFLOAT STRIKE_OFFSET = 0.5f;
constexpr TFLOAT APPROACH_MAX = 2.5f;

} // namespace

ATestEnemy* ATestEnemyBehaviour::Enemy() const
{
	return static_cast<ATestEnemy*>(GetOwner());
}

void ATestEnemyBehaviour::ChooseSchedule()
{
	// While the delay runs nothing is chosen or recorded, so the step list shows only real
	// choices.
	if (m_fScheduleDelay > 0.0f) return;
	const TINT eSchedule = GetTarget() != TNULL ? AAIBaseSchedules::BASESCHED_Attack : AAIBaseSchedules::BASESCHED_Patrol;
	Enemy()->Record("schedule " + std::to_string(eSchedule));
	Enemy()->Schedule()->SetSchedule(eSchedule);
}

TBOOL ATestEnemyBehaviour::GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT)
{
	// Any distance inside the limit, however close.
	*a_pMin = -APPROACH_MAX;
	*a_pMax = APPROACH_MAX;
	return TTRUE;
}

void ATestEnemyBehaviour::OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask)
{
	Enemy()->Record("event " + std::to_string(a_eSchedule) + " " + std::to_string(a_eEvent));
	AAIBehaviour::OnTaskEvent(a_eSchedule, a_eEvent, a_iTask);
}

ATestEnemy* ATestEnemySchedule::Enemy() const
{
	return static_cast<ATestEnemy*>(GetOwner());
}

TBOOL ATestEnemySchedule::StartTask(TINT a_iTask)
{
	Enemy()->Record("task " + std::to_string(a_iTask));
	return AAISchedule::StartTask(a_iTask);
}

void ATestEnemySchedule::OnPathBlocked(const TVector4&)
{
	// A second blocked path before the result restarts the count from the later frame.
	Enemy()->m_iRequestFrame = ATestEnemy::ms_iFrame;
}

void ATestEnemySchedule::RequestServed()
{
	ATestEnemy* pEnemy = Enemy();
	// A request at frame 10 answered at frame 13 adds a wait of 3. The reset to -1 below keeps a
	// result without a new request from adding another.
	if (pEnemy->m_iRequestFrame >= 0) pEnemy->m_vecRequestWaits.push_back(ATestEnemy::ms_iFrame - pEnemy->m_iRequestFrame);
	pEnemy->m_iRequestFrame = -1;
}

void ATestEnemySchedule::OnTaskFailed(TINT a_iTask, const TVector4*)
{
	RequestServed();
	Enemy()->Record("path failed " + std::to_string(a_iTask));
}

void ATestEnemySchedule::RestartTask(TINT a_iTask, const TVector4*)
{
	RequestServed();
	// The path is ready, so the task begins on the character itself.
	GetCharEntity()->StartTask(a_iTask);
}

ATestEnemy::ATestEnemy()
{
	SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0.0f));
}

AAIBehaviour* ATestEnemy::CreateBehaviour()
{
	// Behaviour() casts this member without a check, so it must hold this type.
	m_pBehaviour = new ATestEnemyBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* ATestEnemy::CreateSchedule()
{
	m_pSchedule = new ATestEnemySchedule(this);
	return m_pSchedule;
}

void ATestEnemy::UpdateCharacter(TFLOAT a_fDeltaTime)
{
	ACharEntity::UpdateCharacter(a_fDeltaTime);
	// Turns after the base update, using the facing which that update left.
	UpdateFacing(a_fDeltaTime);
}

TBOOL ATestEnemy::UpdateTaskAttack(TFLOAT)
{
	// Winds up while still turning to the facing it was given.
	if ((GetTurnFlags() & TURN_Mask) != 0) return TFALSE;
	// The minimum dot product of 0.5 is the cosine of 60 degrees. The call's result is added to
	// the running count, and the task then reports itself done, so each attack strikes once.
	m_iStruck += AttackInRadius(0.0f, STRIKE_MIN_DOT, STRIKE_RADIUS, 0, AAttackMessage::MESSAGE_Attack, 0, 1, 1, STRIKE_OFFSET);
	return TTRUE;
}

ATestEnemy* MakeEnemy(const TVector4& a_rvPosition, TUINT32 a_uiExtraFlags)
{
	ATestEnemy* pEnemy = new ATestEnemy;
	// Flags and position are set first so that OnCreate already finds them. The caller owns the
	// enemy.
	pEnemy->SetFlags(pEnemy->GetFlags() | a_uiExtraFlags);
	pEnemy->SetPosition(a_rvPosition);
	pEnemy->OnCreate();
	return pEnemy;
}

} // namespace AITest
