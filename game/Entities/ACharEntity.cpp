/*
 * Runs a ground character's life cycle: it builds the collision, motor, pathfinding, behaviour and
 * schedule parts, ticks them, and dispatches the current AI task to start and update handlers.
 * Each update moves the character first, then lets the AI parts act, and finally advances the
 * task, which is cleared once its handler reports completion. The parts depend on creation order,
 * because pathfinding is built around the motor and later serves as the route to it. Characters
 * flagged FLAG_CustomComponents get only the collision object here, so most code tests the other
 * pointers for null. Turning and the radius melee attack are helpers working from the character's
 * own transform.
 */
#include "game/Entities/ACharEntity.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TIntersect.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAIScheduleList.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundBreakpointComponent.h"

namespace TMath = Varen::TMath;
using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS_ABSTRACT(ACharEntity, AVisibleEntity);

const ACharEntity::TurnParams ACharEntity::ms_DefaultTurnParams = {0.05f, 6.2831855f, 0.1f, 18.0f, 18.0f};

namespace {

// Registered by every character, read by nothing.
AConsoleVar s_oShowMelee("char_show_melee", TFALSE);

// A character that moved less than this (squared) stood still.
constexpr TFLOAT CHAR_ENTITY_STILL_DISTANCE_SQ = 1.1920929e-7f;
// Turning speeds up beyond this angle and slows within the second.
constexpr TFLOAT TURN_ACCELERATE_ANGLE = 0.08f;
constexpr TFLOAT TURN_DECELERATE_ANGLE = 0.3f;
constexpr TUINT8 COLLISION_VALUE = 255;
constexpr TUINT8 COLLISION_MASK = 251;
constexpr TUINT8 COLLISION_ENABLE_FLAGS = ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged;
constexpr TUINT32 CLEAR_POSITION_LAYERS = 0x06;
constexpr TINT MELEE_RESULTS = AEntityHash::MAX_RESULTS;

} // namespace

// The part pointers stay null until OnCreate runs, and the creation helpers rely on that to tell
// whether a part already exists.
ACharEntity::ACharEntity()
    : m_fTurnSpeed(0.0f), m_pMotorComponent(TNULL), m_pCollisionObject(TNULL), m_pBehaviour(TNULL), m_pSchedule(TNULL),
      m_pPathfinding(TNULL), m_pContactEntity(TNULL), m_uiTurnFlags(0), m_iTask(TASK_NONE)
{
	AConsoleState::RegisterVariable(&s_oShowMelee);
}

ACharEntity::~ACharEntity()
{
	delete m_pCollisionObject;
	delete m_pSchedule;
	delete m_pBehaviour;
	// Pathfinding was constructed with the motor's pointer, so it goes before the motor.
	delete m_pPathfinding;
	delete m_pMotorComponent;
}

ACharEntity* ACharEntity::FromEntity(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(ACharEntity)) ? static_cast<ACharEntity*>(a_pEntity) : TNULL;
}

void ACharEntity::OnCreate()
{
	AVisibleEntity::OnCreate();
	CreateComponents();
	// The maximum is narrowed to 16 bits, so GetMaxHitPoints must not exceed 32767.
	m_iHitPoints = TINT16(GetMaxHitPoints());
	m_Flags &= ~FLAG_Dead;
	m_fBoundingRadius = m_vBoundingExtents.Magnitude();
	m_pCollisionObject->AddFlags(COLLISION_ENABLE_FLAGS);
	// With custom components neither pathfinding nor motor was created here, and the lines below
	// dereference both without a test.
	if (IsFlagged(FLAG_CustomComponents)) return;
	m_pPathfinding->AddMoveAbilities(MOVEABILITY_Walk);
	m_pMotorComponent->SetMaxSpeed(GetRunSpeed());
	// OnLODChanged ignores characters that always tick, so this is where their motor joins the
	// list.
	if (IsFlagged(FLAG_AlwaysTick))
		if (AGndMotorList* pList = AGndMotorList::GetSingleton()) pList->Add(m_pMotorComponent);
}

void ACharEntity::CreateComponents()
{
	m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, COLLISION_VALUE);
	m_pCollisionObject->SetCollideMask(COLLISION_MASK);
	if (IsFlagged(FLAG_CustomComponents)) return;
	CreateMotorComponent();
	CreatePathfindingComponent();
	CreateBehaviour();
	CreateSchedule();
	EnableAIComponents();
}

void ACharEntity::CreateMotorComponent()
{
	TASSERT(TNULL == m_pMotorComponent);
	// An existing motor is kept, since replacing it would leak the old one.
	if (m_pMotorComponent == TNULL) m_pMotorComponent = new AGndMotorComponent(this);
}

void ACharEntity::CreatePathfindingComponent()
{
	TASSERT_MSG(m_pMotorComponent, "Motor component must be created before the pathfinding");
	TASSERT(TNULL == m_pPathfinding);
	if (m_pPathfinding == TNULL) m_pPathfinding = new APathfindingComponent(this, m_pMotorComponent);
}

// Keeps the motor in the shared list only while the character is at high detail. FLAG_HighLOD is
// read before the base handler runs, so the removal is decided on the state from before that
// handler.
void ACharEntity::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AGndMotorList* pList = AGndMotorList::GetSingleton();
	if (!IsFlagged(FLAG_AlwaysTick) && pList != TNULL && m_pMotorComponent != TNULL) {
		if (a_uiNewLOD == FLAG_HighLOD) pList->Add(m_pMotorComponent);
		else if (IsFlagged(FLAG_HighLOD)) pList->Remove(m_pMotorComponent);
	}
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
}

void ACharEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	UpdateCharacter(a_fDeltaTime);
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	// A handler returning TTRUE ends whatever task is current by then, so one that starts a
	// follow-up task itself must return TFALSE.
	if (UpdateCurrentTask(a_fDeltaTime) && m_iTask != TASK_NONE) m_iTask = TASK_NONE;
	// Animation-timed sounds follow the ground surface.
	AModelInstance2* pModel = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	ASoundBreakpointComponent* pSounds = pModel != TNULL ? pModel->GetSoundBreakpoints() : TNULL;
	const Varen::TSurfaceType* pGround = m_pMotorComponent != TNULL ? m_pMotorComponent->GetGroundSurface() : TNULL;
	if (pSounds != TNULL && pGround != TNULL) pSounds->SetCharacterWord(TUINT16(pGround->m_iId));
}

void ACharEntity::UpdateCharacter(TFLOAT a_fDeltaTime)
{
	const TVector4 vBefore = GetPosition();
	ABaseEntity* pContact = m_pContactEntity;
	m_pContactEntity = TNULL;
	const TBOOL bOwnComponents = !IsFlagged(FLAG_CustomComponents);
	if (bOwnComponents && m_pMotorComponent != TNULL && m_pMotorComponent->IsEnabled()) m_pMotorComponent->OnUpdate(a_fDeltaTime);
	if (pContact != TNULL && TVector4::DistanceSq(vBefore, GetPosition()) < CHAR_ENTITY_STILL_DISTANCE_SQ) m_pContactEntity = pContact;
	if (!bOwnComponents) return;
	// Pathfinding, behaviour and schedule run after the motor, so they see this frame's position.
	if (m_pPathfinding != TNULL && m_pPathfinding->IsEnabled()) m_pPathfinding->OnUpdate(a_fDeltaTime);
	if (m_pBehaviour != TNULL && m_pBehaviour->IsEnabled()) m_pBehaviour->OnUpdate(a_fDeltaTime);
	if (m_pSchedule != TNULL && m_pSchedule->IsEnabled()) m_pSchedule->OnUpdate(a_fDeltaTime);
}

void ACharEntity::SetPosition(const TVector4& a_rvPosition)
{
	m_Flags |= FLAG_TransformChanged;
	m_oTransform.SetTranslation(a_rvPosition);
}

void ACharEntity::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket->GetMessage() == MESSAGE_Contact) m_pContactEntity = a_pCaller;
	if (m_pBehaviour != TNULL) m_pBehaviour->OnMessage(a_pCaller, a_pPacket);
}

// Gives the velocity that pushes the other entity horizontally away from this one. An offset of
// (3, 5, 4) loses its height and becomes (0.6, 0, 0.8) times SURFACE_PUSH_SPEED; normalising with
// the height still in would make the push weaker for entities above or below.
TVector4 ACharEntity::GetSurfaceVelocity(const TVector4&, ABaseEntity* a_pOther)
{
	TVector4 vAway = a_pOther->GetPosition() - GetPosition();
	vAway.y = 0.0f;
	vAway.w = 0.0f;
	// Coinciding entities get (0, 0, 1).
	vAway.NormaliseMag();
	return TVector4(vAway.x * SURFACE_PUSH_SPEED, 0.0f, vAway.z * SURFACE_PUSH_SPEED, 0.0f);
}

// The motor is reached through pathfinding, so this returns null without pathfinding even if
// m_pMotorComponent is set.
AGndMotorComponent* ACharEntity::GetMotorComponent()
{
	return m_pPathfinding != TNULL ? m_pPathfinding->GetMotor() : TNULL;
}

void ACharEntity::OnScheduleEnded(TINT)
{
	// Idle is entered for its effects only; clearing m_iTask afterwards leaves no task to update.
	StartTaskIdle();
	m_iTask = TASK_NONE;
}

void ACharEntity::OnTaskInterrupted(TINT, TBOOL)
{
	// A schedule that is still running keeps control, so the character is not forced to idle
	// between its tasks.
	if (m_pSchedule != TNULL && m_pSchedule->IsRunning()) return;
	StartTaskIdle();
	m_iTask = TASK_NONE;
}

void ACharEntity::EnableAIComponents()
{
	// Resetting comes first so that the parts are enabled from a fresh state.
	ResetAIComponents();
	AEntityComponent2* apParts[] = {GetMotorComponent(), m_pPathfinding, m_pBehaviour, m_pSchedule};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->SetEnabled(TTRUE);
}

void ACharEntity::ResetAIComponents()
{
	StopTask();
	AEntityComponent2* apParts[] = {GetMotorComponent(), m_pPathfinding, m_pBehaviour, m_pSchedule};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->OnReset();
}

void ACharEntity::StartTask(TINT a_iTask)
{
	TASSERT_MSG(AITASK_INVALID != a_iTask, "Cannot start an INVALID task\n");
	TASSERT(a_iTask < 0x7F);
	// The id is stored in a byte, hence the range check above. Starting the task that is already
	// current runs its start handler again.
	m_iTask = TUINT8(a_iTask);
	StartCurrentTask();
}

void ACharEntity::StopTask()
{
	m_iTask = TASK_NONE;
	StartTaskIdle();
	// A zero time step lets the pose controller process the change to idle at once without
	// advancing time.
	if (AEntityPoseController* pPoses = GetPoseController()) pPoses->OnUpdate(0.0f);
}

// Several ids share one handler. The grouping must match UpdateCurrentTask, or a task would be
// started by one handler and updated by another.
void ACharEntity::StartCurrentTask()
{
	switch (m_iTask) {
	case AITASK_Patrol:
	case AITASK_GotoLeader:
	case AITASK_Flee:
	case AITASK_Approach: StartTaskMove(); break;
	case AITASK_Recoil: StartTaskRecoil(); break;
	case AITASK_Pause:
	case AITASK_FaceTarget:
	case AITASK_Recover:
	case AITASK_Idle:
	case AITASK_WaitForGround: StartTaskIdle(); break;
	case AITASK_Alert: StartTaskAlert(); break;
	case AITASK_Attack: StartTaskAttack(); break;
	case AITASK_Fidget: StartTaskFidget(); break;
	case AITASK_Block: StartTaskBlock(); break;
	case AITASK_Death: StartTaskDeath(); break;
	default: break;
	}
}

TBOOL ACharEntity::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	switch (m_iTask) {
	case AITASK_Patrol:
	case AITASK_GotoLeader:
	case AITASK_Flee:
	case AITASK_Approach: return UpdateTaskMove(a_fDeltaTime);
	case AITASK_Recoil: return UpdateTaskRecoil(a_fDeltaTime);
	case AITASK_Pause:
	case AITASK_FaceTarget:
	case AITASK_Recover:
	case AITASK_Idle:
	case AITASK_WaitForGround: return UpdateTaskIdle(a_fDeltaTime);
	case AITASK_Alert: return UpdateTaskAlert(a_fDeltaTime);
	case AITASK_Attack: return UpdateTaskAttack(a_fDeltaTime);
	case AITASK_Fidget: return UpdateTaskFidget(a_fDeltaTime);
	case AITASK_Block: return UpdateTaskBlock(a_fDeltaTime);
	case AITASK_Death: return UpdateTaskDeath(a_fDeltaTime);
	// Ids without a handler, TASK_NONE among them unless it equals a listed id, count as finished
	// at once.
	default: return TTRUE;
	}
}

void ACharEntity::UpdateFacing(TFLOAT a_fDeltaTime)
{
	TurnTowards(a_fDeltaTime, GetDesiredFacing(), *GetTurnParams());
}

TVector4 ACharEntity::GetDesiredFacing()
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	// Without a motor the target is the current forward axis, so the angle is zero and TurnTowards
	// just stops the turn.
	return pMotor != TNULL ? pMotor->GetFacing() : m_oTransform.AsBasisVector4(2);
}

// Returns the angle about Y in radians, from -PI to PI, ignoring height and vector length. From
// (0, 0, 1) to (1, 0, 0) it computes -ATan2(-1, 0), which is +PI/2.
TFLOAT ACharEntity::SignedAngleXZ(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	return -TMath::ATan2(a_rvFrom.x * a_rvTo.z - a_rvTo.x * a_rvFrom.z, a_rvTo.x * a_rvFrom.x + a_rvFrom.z * a_rvTo.z);
}

void ACharEntity::TurnTowards(TFLOAT a_fDeltaTime, const TVector4& a_rvTarget, const TurnParams& a_rParams)
{
	TASSERT(a_rvTarget.IsNormalised());
	TMatrix44 oMatrix = m_oTransform;
	const TFLOAT fAngle = SignedAngleXZ(oMatrix.AsBasisVector4(2), a_rvTarget);
	const TFLOAT fAbsAngle = TMath::Abs(fAngle);
	// Both conditions can hold between the two angles. Acceleration is tested first, so in that
	// band the speed drops only once it has reached the maximum.
	if (fAbsAngle > TURN_ACCELERATE_ANGLE && m_fTurnSpeed < a_rParams.m_fMaxSpeed)
		m_fTurnSpeed += a_rParams.m_fAcceleration * a_fDeltaTime;
	else if (fAbsAngle <= TURN_DECELERATE_ANGLE && m_fTurnSpeed > a_rParams.m_fMinSpeed)
		m_fTurnSpeed -= a_rParams.m_fDeceleration * a_fDeltaTime;
	// A turn starting from rest is lifted straight to the minimum speed.
	TMath::Clamp(m_fTurnSpeed, a_rParams.m_fMinSpeed, a_rParams.m_fMaxSpeed);

	TFLOAT fStep;
	if (fAngle > a_rParams.m_fDeadZone) {
		SetTurnDirection(TURN_Positive);
		// Speed counts half turns per second, hence the factor PI. The step is capped at the
		// remaining angle to prevent overshoot: speed 3 over 1/30 s allows 0.314 rad, but an angle
		// of 0.2 gives a step of 0.2.
		fStep = TMath::Min(m_fTurnSpeed * TMath::PI * a_fDeltaTime, fAngle);
	} else if (fAngle < -a_rParams.m_fDeadZone) {
		SetTurnDirection(TURN_Negative);
		// Both values are negative here, so Max picks the smaller turn.
		fStep = TMath::Max(-(m_fTurnSpeed * TMath::PI * a_fDeltaTime), fAngle);
	} else {
		SetTurnDirection(TURN_None);
		// Inside the dead zone the small remaining error is left as it is, and the next turn
		// builds its speed from zero.
		m_fTurnSpeed = 0.0f;
		return;
	}
	// About the world's vertical axis, whichever way the matrix's own up row points.
	oMatrix.AsBasisVector4(0).RotateY(fStep);
	// The same step as for row 0 keeps the angle between the two rows; row 1 and the translation
	// stay untouched.
	oMatrix.AsBasisVector4(2).RotateY(fStep);
	SetTransform(oMatrix);
}

TVector4 ACharEntity::GetSightOrigin() const
{
	const TVector4& rvPosition = GetPosition();
	// Twice the Y extent is subtracted: a position of y = 10 with an extent of 0.9 gives 8.2.
	return TVector4(rvPosition.x, rvPosition.y - 2.0f * m_vBoundingExtents.y, rvPosition.z, 1.0f);
}

TBOOL ACharEntity::IsPositionClear(const TVector4& a_rvPosition)
{
	// The test box has a fixed size, so the answer does not depend on this character's own
	// extents.
	const TVector4 vCentre(a_rvPosition.x, a_rvPosition.y - 1.0f, a_rvPosition.z, 1.0f);
	TVector4 vNormal;
	return ACollisionManager2::BoxOverlapTest(vCentre, TVector4(1, 1, 1, 0), vNormal, m_pCollisionObject, TNULL,
	                                          CLEAR_POSITION_LAYERS) == TNULL;
}

// Sends an attack to each simulated APlomEntity found within the radius and the arc, and returns
// how many were sent, whatever the targets do with them. The arc is centred on the forward axis
// turned by a_fAngle, and a_fMinDot is the cosine of its half width: 0.5 accepts 60 degrees to
// either side at equal height.
TINT ACharEntity::AttackInRadius(TFLOAT a_fAngle, TFLOAT a_fMinDot, TFLOAT a_fRadius, TINT, TINT a_iMessage,
                                 TINT a_eAttackType, TINT a_iParam1, TINT a_iParam2, TFLOAT a_fForwardOffset)
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return 0;
	const TVector4& rvForward = m_oTransform.AsBasisVector4(2);
	const TFLOAT fReach = m_vBoundingExtents.z + a_fForwardOffset;
	const TVector4& rvPosition = GetPosition();
	// The search centre lies ahead of the character, at its Z extent plus the given offset.
	const TVector4 vCentre(rvPosition.x + rvForward.x * fReach, rvPosition.y + rvForward.y * fReach,
	                       rvPosition.z + rvForward.z * fReach, rvPosition.w);
	TINT iCount = 0;
	ABaseEntity** ppResults =
	    pHash->GetEntitiesInRange(vCentre, a_fRadius, iCount, TNULL, TFALSE, MELEE_RESULTS, TFALSE, TTRUE, TFALSE);
	TVector4 vAxis = rvForward;
	vAxis.RotateY(a_fAngle);

	TINT iHits = 0;
	for (TINT i = 0; i < iCount; i++) {
		ABaseEntity* pEntity = ppResults[i];
		if (pEntity == this || !pEntity->IsA(&TGetClass(APlomEntity))) continue;
		APlomEntity* pHero = static_cast<APlomEntity*>(pEntity);
		if (!Varen::TPhysicsObjectContainer::IsInSimulation(pHero->GetBody())) continue;
		TVector4 vToHero = pHero->GetPosition() - vCentre;
		vToHero.w = 0.0f;
		const TFLOAT fDistance = vToHero.NormaliseMag();
		// Range is measured to the target's bounding sphere: at distance 2.5 with a bounding
		// radius of 0.7 the result is 1.8, within a radius of 2. It is negative when the centre
		// lies inside the sphere, which still counts as in range.
		const TFLOAT fSurface = fDistance - pHero->GetBoundingRadius();
		// The direction was normalised with its height but the dot product uses only X and Z, so a
		// height difference narrows the arc.
		if (a_fRadius < fSurface || vAxis.x * vToHero.x + vAxis.z * vToHero.z < a_fMinDot) continue;
		iHits++;
		const TVector4 vHit(vCentre.x + vToHero.x * fSurface, vCentre.y + vToHero.y * fSurface, vCentre.z + vToHero.z * fSurface,
		                    1.0f);
		AAttackMessage oAttack;
		oAttack.Init(a_eAttackType, vHit, a_iParam1, a_iParam2, vToHero, TFALSE);
		// Runs before delivery and gets the attack by pointer, so changes made to it here reach
		// the target.
		OnAttackTarget(pHero, &oAttack);
		// The packet carries the address of a local object, so receivers must not keep it after
		// OnMessage returns.
		AEntityIOPacket oPacket(a_iMessage, reinterpret_cast<TINTPTR>(&oAttack));
		pHero->OnMessage(this, &oPacket);
	}
	return iHits;
}
