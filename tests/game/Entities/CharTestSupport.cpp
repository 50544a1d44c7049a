/*
 * Records what a character and its AI components do as lines of one shared log, so a test can
 * compare the order of a frame's steps with an expected list. The recording classes log in place
 * of the real work, while the thinking ones log and mostly pass on to the base logic. Characters
 * come from MakeChar or MakeThinkingChar, which run OnCreate; components can then be swapped for
 * recorders through UseRecorders. The log lasts for the whole program, so a test has to clear it
 * before it compares.
 */
#include "tests/game/Entities/CharTestSupport.h"

#include <cstdio>

#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AEntityIOPacket.h"

using Varen::TVector4;

namespace CharTest {

std::vector<std::string>& Log()
{
	// A function-local static is made on first use, so it is ready whichever source file logs
	// first.
	static std::vector<std::string> s_vecLog;
	return s_vecLog;
}

void RecordingBehaviour::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	Log().push_back("message " + std::to_string(a_pPacket->GetMessage()));
}

RecordingMotor::RecordingMotor(ABaseEntity* a_pOwner) : AGndMotorComponent(a_pOwner) {}

void RecordingMotor::OnUpdate(TFLOAT)
{
	Log().push_back("motor");
	// Really moves the owner, so a test can tell from the position whether a step ran before or
	// after the motor.
	GetOwner()->SetPosition(GetOwner()->GetPosition() + m_vStep);
}

void RecordingStateComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	Log().push_back("drawn entity");
	// Logged before the base update, so lines written during that update follow this one.
	AEntityStateComponent::OnUpdate(a_fDeltaTime);
}

ATestChar::ATestChar()
{
	SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0.0f));
}

AAIBehaviour* ATestChar::CreateBehaviour()
{
	m_pBehaviour = new RecordingBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* ATestChar::CreateSchedule()
{
	m_pSchedule = new RecordingSchedule(this);
	return m_pSchedule;
}

TBOOL ATestChar::Record(const char* a_szStep, TBOOL a_bResult)
{
	// The result is an argument and so is worked out before this line runs: what the base step
	// logs comes ahead of "update idle", not after it.
	Log().push_back(a_szStep);
	return a_bResult;
}

// The start steps only log, without calling the base; the update steps do call it and pass on its
// answer.
void ATestChar::StartTaskIdle() { Record("start idle", TTRUE); }
TBOOL ATestChar::UpdateTaskIdle(TFLOAT a_fDeltaTime) { return Record("update idle", ACharEntity::UpdateTaskIdle(a_fDeltaTime)); }
void ATestChar::StartTaskFidget() { Record("start fidget", TTRUE); }
TBOOL ATestChar::UpdateTaskFidget(TFLOAT a_fDeltaTime) { return Record("update fidget", ACharEntity::UpdateTaskFidget(a_fDeltaTime)); }
void ATestChar::StartTaskMove() { Record("start move", TTRUE); }
TBOOL ATestChar::UpdateTaskMove(TFLOAT a_fDeltaTime) { return Record("update move", ACharEntity::UpdateTaskMove(a_fDeltaTime)); }
void ATestChar::StartTaskAttack() { Record("start attack", TTRUE); }
TBOOL ATestChar::UpdateTaskAttack(TFLOAT a_fDeltaTime) { return Record("update attack", ACharEntity::UpdateTaskAttack(a_fDeltaTime)); }
void ATestChar::BeginRecoil() { Record("start recoil", TTRUE); }
TBOOL ATestChar::UpdateRecoil(TFLOAT a_fDeltaTime) { return Record("update recoil", ACharEntity::UpdateRecoil(a_fDeltaTime)); }
void ATestChar::StartTaskBlock() { Record("start block", TTRUE); }
TBOOL ATestChar::UpdateTaskBlock(TFLOAT a_fDeltaTime) { return Record("update block", ACharEntity::UpdateTaskBlock(a_fDeltaTime)); }
void ATestChar::StartTaskDeath() { Record("start death", TTRUE); }
TBOOL ATestChar::UpdateTaskDeath(TFLOAT a_fDeltaTime) { return Record("update death", ACharEntity::UpdateTaskDeath(a_fDeltaTime)); }
void ATestChar::StartTaskAlert() { Record("start alert", TTRUE); }
TBOOL ATestChar::UpdateTaskAlert(TFLOAT a_fDeltaTime) { return Record("update alert", ACharEntity::UpdateTaskAlert(a_fDeltaTime)); }

RecordingMotor* ATestChar::UseRecorders()
{
	// Pathfinding goes before the motor, since the recording one is built on a motor pointer. Call
	// this after OnCreate and drop older component pointers, which are deleted here.
	delete m_pPathfinding;
	delete m_pMotorComponent;
	RecordingMotor* pMotor = new RecordingMotor(this);
	m_pMotorComponent = pMotor;
	m_pPathfinding = new RecordingPathfinding(this, pMotor);
	delete m_pStateComponent;
	m_pStateComponent = new RecordingStateComponent(this);
	return pMotor;
}

void ATestChar::CreateOwnComponents()
{
	// Deletes nothing first, unlike UseRecorders, so it is meant for a character whose components
	// have not been made yet.
	RecordingMotor* pMotor = new RecordingMotor(this);
	m_pMotorComponent = pMotor;
	m_pPathfinding = new RecordingPathfinding(this, pMotor);
	CreateBehaviour();
	CreateSchedule();
}

ATestChar* MakeChar(const TVector4& a_rvPosition, TUINT32 a_uiExtraFlags)
{
	ATestChar* pChar = new ATestChar;
	// The extra flags and the position are set before OnCreate, so creation already sees them.
	pChar->SetFlags(pChar->GetFlags() | a_uiExtraFlags);
	pChar->SetPosition(a_rvPosition);
	pChar->OnCreate();
	return pChar;
}

void ThinkingBehaviour::OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask)
{
	Log().push_back("event " + std::to_string(a_eSchedule) + " " + std::to_string(a_eEvent) + " " + std::to_string(a_iTask));
	AAIBehaviour::OnTaskEvent(a_eSchedule, a_eEvent, a_iTask);
}

void ThinkingBehaviour::ChooseSchedule()
{
	Log().push_back("choose");
	// 0 leaves the running schedule alone, so a test can count the choices without changing what
	// runs.
	if (m_eChoice != 0) static_cast<AAISchedule*>(GetCharEntity()->GetSchedule())->SetSchedule(m_eChoice);
}

TINT ThinkingBehaviour::RequestAttackSlot(TBOOL a_bTake, TBOOL a_bUnused)
{
	// -1 refuses without asking the base; other values leave the decision to the base.
	if (m_iSlot == -1) return -1;
	return AAIBehaviour::RequestAttackSlot(a_bTake, a_bUnused);
}

const AAIScheduleListBase::Schedule* ThinkingSchedule::GetScheduleDefinition(TINT a_eSchedule)
{
	if (m_pDerived != TNULL && a_eSchedule == AAIBaseSchedules::BASESCHED_FirstDerived) return m_pDerived;
	return AAISchedule::GetScheduleDefinition(a_eSchedule);
}

namespace {

void LogPoint(const char* a_szWhat, const TVector4& a_rvPoint)
{
	char acLine[96];
	// The point (1, 2.5, 0) gives "goal 1 2.5 0". %g drops trailing zeros, and snprintf cuts an
	// overlong line instead of overrunning the buffer.
	snprintf(acLine, sizeof(acLine), "%s %g %g %g", a_szWhat, a_rvPoint.x, a_rvPoint.y, a_rvPoint.z);
	Log().push_back(acLine);
}

} // namespace

void ThinkingSchedule::OnPathBlocked(const TVector4& a_rvGoal)
{
	LogPoint("goal", a_rvGoal);
}

void ThinkingSchedule::OnTaskFailed(TINT a_iTask, const TVector4* a_pGoal)
{
	// The goal is read without a check, so it must not be null. The temporary string lives until
	// LogPoint returns.
	LogPoint(("failed " + std::to_string(a_iTask)).c_str(), *a_pGoal);
}

void ThinkingSchedule::RestartTask(TINT a_iTask, const TVector4* a_pGoal)
{
	LogPoint(("restart " + std::to_string(a_iTask)).c_str(), *a_pGoal);
}

AAIBehaviour* AThinkingChar::CreateBehaviour()
{
	m_pBehaviour = new ThinkingBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* AThinkingChar::CreateSchedule()
{
	m_pSchedule = new ThinkingSchedule(this);
	return m_pSchedule;
}

AThinkingChar* MakeThinkingChar(const TVector4& a_rvPosition)
{
	AThinkingChar* pChar = new AThinkingChar;
	pChar->SetPosition(a_rvPosition);
	pChar->OnCreate();
	return pChar;
}

} // namespace CharTest
