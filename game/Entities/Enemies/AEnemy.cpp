/*
 * Runs a pooled enemy from spawn to death. Activate switches it on and off, OnUpdate does as much
 * per frame as the level of detail allows, and the task functions turn the schedule's tasks into
 * entity states, whose entry and exit set motor speed and the liquid query. Hits and drowning
 * enter through OnMessage, which calls Die; that scores the kill and normally goes on to
 * ReturnToPool, which hands the enemy to its pool owner or the manager. SetDrop has to come before
 * a switching-on Activate, because the squad it stores is joined there. Positive y points down.
 */
#include "game/Entities/Enemies/AEnemy.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemySchedule.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Decal/ADecalManager.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS_ABSTRACT(AEnemy, ACharEntity);

namespace {

// The motor's flag while its ground probing is off (a catching-up enemy climbs freely).
constexpr TUINT32 MOTORFLAG_NoGroundProbe = 0x200;
constexpr TFLOAT ENEMY_SHADOW_SIZE = 3.0f;
constexpr TFLOAT ENEMY_SHADOW_ALPHA = 0.7f;
constexpr TFLOAT AMBIENT_SCALE = 1.0f;
// Collision group of a live enemy and of a dead one, and their collide masks.
constexpr TUINT16 GROUP_Alive = 2;
constexpr TUINT16 GROUP_Dead = 4;
// 251 is all eight bits except 4, the value of GROUP_Dead; the dead mask keeps the single bit 8.
constexpr TUINT8 COLLIDEMASK_Alive = 251;
constexpr TUINT8 COLLIDEMASK_Dead = 8;
constexpr TUINT8 ENEMY_COLLISION_ENABLE_FLAGS = ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged;
// A killing combo is extended in this state and started in it otherwise.
constexpr TINT COMBOSTATE_Kills = 2;
constexpr TINT LEECHBOT_TYPE = ENEMYTYPE_LeechBot;
// With a leash radius of 10, the shrunk test in IsWithinLeash uses 8.
constexpr TFLOAT LEASH_SHRINK = 0.8f;
// Subtracted from the owner's y, so a catching-up enemy is placed half a unit above its pool
// owner.
constexpr TFLOAT CATCHUP_RAISE = 0.5f;
// Schedules StartTaskMove runs in: the flight (always running) and the patrol (walking).
constexpr TINT SCHEDULE_Flee = 23;
constexpr TINT SCHEDULE_Patrol = 3;
// The idle task faces where the target will be this many seconds on.
constexpr TFLOAT IDLE_TURN_AHEAD = 0.5f;
// The splat under a dying soldier.
constexpr TFLOAT SPLAT_RAISE = 0.1f;
constexpr TFLOAT SPLAT_SIZE = 5.0f;
constexpr TUINT32 SPLAT_COLOUR = 0xFF000000;
constexpr TINT SPLAT_KIND_Low = 4;
constexpr TINT SPLAT_KIND_High = 2;

} // namespace

// The closest first sighting starts at the largest float, so that any real squared distance
// compares smaller. The enemy starts without ENEMYFLAG_Active and stays idle in OnUpdate until
// Activate sets it.
AEnemy::AEnemy()
    : m_uiDropType(DROP_NONE), m_iDropCount(1), m_uiComponentLevel(COMPONENTLEVEL_All), m_fFallTimer(0.0f),
      m_vSpawnPosition(0.0f, 0.0f, 0.0f, 1.0f), m_uiEnemyFlags(0), m_pSquad(TNULL),
      m_fClosestFirstSighting(3.4028235e38f), m_fRemovalTimer(0.0f), m_pPoolOwner(TNULL),
      m_pEnemyLiquidRayCastHelper(TNULL), m_uiDataGeneration(0)
{
	m_fAmbientScale = AMBIENT_SCALE;
	// FLAG_Enemy is also what CanTarget tests, so enemies refuse each other as targets.
	m_Flags |= FLAG_NotWalkable | FLAG_Enemy | FLAG_Pooled | FLAG_CustomComponents;
	CreateShadow(ENEMY_SHADOW_SIZE, ENEMY_SHADOW_ALPHA);
}

AEnemy::~AEnemy()
{
	// The query helper belongs to this enemy and is made at the first fall, so it is null for one
	// that never fell.
	if (m_pEnemyLiquidRayCastHelper != TNULL) ACollisionPhysics::Get().DestroyPhantom(m_pEnemyLiquidRayCastHelper);
	// The manager's component lists hold the components by their nodes.
	for (TINT eKind = 0; eKind < COMPONENT_Count; eKind++)
		if (AEntityComponent2* pComponent = GetComponent(eKind))
			if (pComponent->IsLinked()) pComponent->Remove();
	// The drawn components are the enemy's own (FLAG_CustomComponents); the character frees the rest.
	delete m_pFXBreakpointComponent;
	// The base destructor runs after this one; clearing each pointer leaves it nothing already
	// freed to touch.
	m_pFXBreakpointComponent = TNULL;
	delete m_pPoseController;
	m_pPoseController = TNULL;
	delete m_pModelComponent;
	m_pModelComponent = TNULL;
	delete m_pStateComponent;
	m_pStateComponent = TNULL;
}

// Gives null both for a null entity and for one of another class, so callers need only one test.
AEnemy* AEnemy::FromEntity(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsA(&TGetClass(AEnemy)) ? static_cast<AEnemy*>(a_pEntity) : TNULL;
}

// Builds the view even when the type, the data or the record is absent; the getters then fall back
// to the defaults passed to them.
void AEnemy::BindEntityData() const
{
	// The type's record is found by name: the factory's type keeps the record it found first.
	const AEntityFactory::EntityType* pType = GetEntityType();
	const AEntityData* pData = AEntityData::GetSingleton();
	const AEntityData::TypeRecord* pRecord =
	    pType != TNULL && pData != TNULL ? pData->FindTypeRecord(pType->m_strName.GetString()) : TNULL;
	m_oData = AEnemyRecordView(pRecord, pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL, DATA_RecordSize,
	                           pType != TNULL ? pType->m_strName.GetString() : TNULL);
	// Stored whether or not a record was found, so a failed lookup is not repeated on every read
	// but only after the next reload.
	m_uiDataGeneration = AEntityData::GetGeneration();
}

// Compares generations on each access, so a reload of the entity data is picked up at the next
// read. Pointers taken from the view must not be kept across a reload.
const AEnemyRecordView& AEnemy::GetData() const
{
	if (m_uiDataGeneration != AEntityData::GetGeneration()) BindEntityData();
	return m_oData;
}

// Every listed field has to be finite; the fidget chance must also lie between 0 and 1. The four
// half extents are checked as an array because OnLevelLoaded reads all four.
TBOOL AEnemy::CheckEntityData() const
{
	typedef AEnemyRecordView View;
	static constexpr View::FloatRange s_aRanges[] = {
	    View::Finite(DATA_SightRadius),       View::Finite(DATA_WalkSpeed),          View::Finite(DATA_RunSpeed),
	    View::Finite(DATA_TurnSpeedScale),    View::Finite(DATA_AlertDuration),      View::Finite(DATA_PathTimeLimit),
	    View::Finite(DATA_ReplanInterval),    View::Finite(DATA_AttackDistanceMin),  View::Finite(DATA_AttackDistanceMax),
	    View::Finite(DATA_ApproachDistanceMin), View::Finite(DATA_ApproachDistanceMax), View::Finite(DATA_ApproachReach),
	    View::Finite(DATA_RecoverTime),       View::Finite(DATA_PatrolTimeLimit),    View::Finite(DATA_MinDist),
	    View::Finite(DATA_MaxDist),           {DATA_FidgetChance, 0.0f, 1.0f},       View::Finite(DATA_LeashRadius),
	    View::Finite(DATA_HomeRange)};
	const AEnemyRecordView& rData = GetData();
	return rData.CheckFloats(s_aRanges) && rData.CheckFloatArray(DATA_HalfExtents, 4, -View::FLOAT_MAX, View::FLOAT_MAX);
}

void AEnemy::OnCreate()
{
	// Binding comes before the base call so that the record is already in place for any override
	// the base reaches.
	BindEntityData();
	ACharEntity::OnCreate();
	SetTicking(TTRUE);
}

// ---- Components --------------------------------------------------------------------------------

AEntityComponent2* AEnemy::GetComponent(TINT a_eKind)
{
	switch (a_eKind) {
	case COMPONENT_PoseController: return m_pPoseController;
	case COMPONENT_Model: return m_pModelComponent;
	case COMPONENT_FXBreakpoint: return m_pFXBreakpointComponent;
	case COMPONENT_State: return m_pStateComponent;
	case COMPONENT_Motor: return m_pMotorComponent;
	case COMPONENT_Pathfinding: return m_pPathfinding;
	case COMPONENT_Behaviour: return m_pBehaviour;
	case COMPONENT_Schedule: return m_pSchedule;
	default: return TNULL;
	}
}

// Makes one component and returns it through GetComponent, so a failed creation shows up as null.
// The kinds are meant to be made in ascending order: the pathfinding step sets up the motor, which
// therefore has to exist by then.
AEntityComponent2* AEnemy::CreateComponent(TINT a_eKind)
{
	switch (a_eKind) {
	case COMPONENT_PoseController: CreatePoseController(); break;
	case COMPONENT_Model:
		CreateModelComponent();
		// A model component without an instance is of no use here, so it is deleted and the
		// pointer cleared; the other methods then see a null model and skip their drawing work.
		if (m_pModelComponent == TNULL || m_pModelComponent->GetModelInstance() == TNULL) {
			const TCHAR* szModel = GetModelName();
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Failed to load Enemy Model [%s]\n", szModel != TNULL ? szModel : "");
			delete m_pModelComponent;
			m_pModelComponent = TNULL;
		} else {
			m_pModelComponent->GetModelInstance()->SetTransform(TMatrix44::IDENTITY);
			// A pooled enemy's model stays hidden until a spawn shows it.
			if (!IsActive()) ApplyModelVisibility(TFALSE);
		}
		break;
	case COMPONENT_FXBreakpoint: CreateFXBreakpointComponent(TNULL); break;
	case COMPONENT_State: CreateStateComponent(); break;
	case COMPONENT_Motor: CreateMotorComponent(); break;
	case COMPONENT_Pathfinding:
		CreatePathfindingComponent();
		if (m_pPathfinding != TNULL) m_pPathfinding->AddMoveAbilities(MOVEABILITY_Walk);
		if (m_pMotorComponent != TNULL) {
			// Run speed is the motor's resting limit: entering the walk state lowers it and
			// leaving that state brings it back.
			m_pMotorComponent->SetMaxSpeed(GetRunSpeed());
			if (IsFlagged(FLAG_AlwaysTick))
				if (AGndMotorList* pList = AGndMotorList::GetSingleton()) pList->Add(m_pMotorComponent);
		}
		break;
	case COMPONENT_Behaviour: CreateBehaviour(); break;
	case COMPONENT_Schedule: CreateSchedule(); break;
	default: break;
	}
	return GetComponent(a_eKind);
}

AAIBehaviour* AEnemy::CreateBehaviour()
{
	m_pBehaviour = new AEnemyBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* AEnemy::CreateSchedule()
{
	m_pSchedule = new AEnemySchedule(this);
	return m_pSchedule;
}

// ---- Switching on and off ------------------------------------------------------------------------

void AEnemy::Activate(TBOOL a_bOn, TBOOL)
{
	// Both directions leave early use of the parts to null checks, since an enemy may lack a
	// motor, pathfinding or a collision object. The active flag changes first in each branch
	// because UpdateComponentLevel reads it further down: set too late, a spawned enemy would get
	// COMPONENTLEVEL_None.
	AGndMotorComponent* pMotor = GetMotorComponent();
	AAIMoveProbe* pProbe = m_pPathfinding != TNULL ? m_pPathfinding->GetMoveProbe() : TNULL;
	if (a_bOn) {
		m_uiEnemyFlags |= ENEMYFLAG_Active;
		SetHashed(TTRUE);
		SetVisible(TTRUE);
		// A despawn leaves the enemy marked as not ticking; this undoes it, otherwise the reused
		// enemy would stand without updates.
		if (IsFlagged(FLAG_Despawned)) {
			m_Flags &= ~FLAG_DontTick;
			SetTicking(TTRUE);
			m_Flags &= ~FLAG_Despawned;
		}
		StartTaskIdle();
		EnableAIComponents();
		// A pooled enemy comes back from a death with zero hit points and FLAG_Dead, and OnMessage
		// ignores the dead, so both are restored here.
		m_iHitPoints = TINT16(GetMaxHitPoints());
		m_Flags &= ~FLAG_Dead;
		// Replaces only the low byte, the collision group, and keeps the high byte. For example
		// 0x1204 becomes 0x1202.
		m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | GROUP_Alive);
		if (m_pCollisionObject != TNULL) m_pCollisionObject->SetCollideMask(COLLIDEMASK_Alive);
		SetAlpha(1.0f);
		UpdateComponentLevel(GetLOD(), HasTarget());
		// A squad without a free member node refuses the enemy, which then has none.
		if (m_pSquad != TNULL && !m_pSquad->AddMember(this)) m_pSquad = TNULL;
		if (pMotor != TNULL) pMotor->SetPhysicsActive(TTRUE);
		if (pProbe != TNULL) pProbe->SetPhantomActive(TTRUE);
		return;
	}
	m_uiEnemyFlags &= ~ENEMYFLAG_Active;
	SetHashed(TFALSE);
	SetVisible(TFALSE);
	// The motor, pathfinding, behaviour and schedule are disabled one by one; the drawn parts are
	// covered by hiding the enemy and by the component level, which becomes COMPONENTLEVEL_None
	// because the active flag is already off.
	AEntityComponent2* apParts[] = {pMotor, m_pPathfinding, m_pBehaviour, m_pSchedule};
	for (AEntityComponent2* pPart : apParts)
		if (pPart != TNULL) pPart->SetEnabled(TFALSE);
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->OnReset();
	UpdateComponentLevel(GetLOD(), HasTarget());
	// The squad pointer is kept here, unlike in ReturnToPool, which clears it.
	if (m_pSquad != TNULL) m_pSquad->RemoveMember(this);
	if (pMotor != TNULL) pMotor->SetPhysicsActive(TFALSE);
	if (pProbe != TNULL) pProbe->SetPhantomActive(TFALSE);
	RemoveFromSimulation();
}

// Stores the squad without joining it. Activate does the joining and clears the pointer if the
// squad refuses.
void AEnemy::SetDrop(TUINT8 a_uiType, TINT16 a_iCount, ASquad* a_pSquad)
{
	m_uiDropType = a_uiType;
	m_iDropCount = a_iCount;
	m_pSquad = a_pSquad;
}

TBOOL AEnemy::HasTarget()
{
	return m_pBehaviour != TNULL && m_pBehaviour->GetTarget() != TNULL;
}

// An inactive or low-detail enemy gets nothing, a high-detail one everything. In medium detail the
// AI keeps running with a target or when not on world ground, so an enemy that is falling,
// standing on another entity or without a motor gets COMPONENTLEVEL_AIOnly, while an untargeted
// one on world ground gets nothing. Any other detail value leaves the level as it was.
TBOOL AEnemy::UpdateComponentLevel(TUINT32 a_uiLOD, TBOOL a_bHasTarget)
{
	TUINT8 uiLevel = m_uiComponentLevel;
	if (!IsActive() || a_uiLOD == FLAG_LowLOD) {
		uiLevel = COMPONENTLEVEL_None;
	} else if (a_uiLOD == FLAG_MediumLOD) {
		const AGndMotorComponent* pMotor = GetMotorComponent();
		const TBOOL bOnWorldGround = pMotor != TNULL && pMotor->GetGroundState() == AGndMotorComponent::GROUND_World;
		uiLevel = (a_bHasTarget || !bOnWorldGround) ? COMPONENTLEVEL_AIOnly : COMPONENTLEVEL_None;
	} else if (a_uiLOD == FLAG_HighLOD) {
		uiLevel = COMPONENTLEVEL_All;
	}
	m_uiComponentLevel = uiLevel;
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->SetComponentLevel(this, uiLevel);
	return uiLevel != COMPONENTLEVEL_All;
}

void AEnemy::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// GetLOD still gives the old level until the base call at the end, so the new level is passed
	// to UpdateComponentLevel explicitly. Dropping to low detail clears the target before
	// HasTarget is asked.
	if (a_uiNewLOD != GetLOD()) {
		if (a_uiNewLOD == FLAG_LowLOD) {
			if (m_pBehaviour != TNULL) m_pBehaviour->SetTarget(TNULL);
		} else if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) {
			pManager->RepositionUpdateEntries(this);
		}
		UpdateComponentLevel(a_uiNewLOD, HasTarget());
	}
	ACharEntity::OnLODChanged(a_uiNewLOD);
}

// ---- The frame -------------------------------------------------------------------------------

void AEnemy::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (!IsActive()) return;
	UpdateRemovalTimer(a_fDeltaTime);
	const TUINT32 uiLOD = GetLOD();
	// In low detail only the removal timer and the return of a dead enemy run; tasks, movement and
	// catching up stop.
	if (uiLOD == FLAG_LowLOD) {
		UpdateLowLOD(a_fDeltaTime);
		return;
	}
	if (uiLOD == FLAG_MediumLOD) {
		UpdateMediumLOD(a_fDeltaTime);
		// A dead enemy has just gone back to its pool.
		if (!IsActive()) return;
	}
	if ((m_uiEnemyFlags & ENEMYFLAG_CatchingUp) != 0 && m_pPoolOwner != TNULL) {
		const TVector4& rvOwner = m_pPoolOwner->GetPosition();
		TVector4 vPosition = GetPosition();
		// A larger y is lower, so an enemy below its owner is put above it at once: with the owner
		// at y 10 and the enemy at 14, it moves to 9.5. One already higher is left alone.
		if (vPosition.y > rvOwner.y) {
			vPosition.y = rvOwner.y - CATCHUP_RAISE;
			SetPosition(vPosition);
		}
		// The limit is squared: 300 means about 17.3 units. The enemy flag and the motor flag are
		// cleared together, as StartCatchUp set them together; a motor left with its flag would go
		// on without ground probing.
		if (TVector4::DistanceSq(GetPosition(), rvOwner) < CATCHUP_DISTANCE_SQ) {
			m_uiEnemyFlags &= ~ENEMYFLAG_CatchingUp;
			if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->RemoveFlags(MOTORFLAG_NoGroundProbe);
		}
	}
	// The character's update, except the drawn components, which the manager's component pass
	// has run already.
	UpdateCharacter(a_fDeltaTime);
	// Applies a postponed visibility change once. Without a model the flag stays set, so the
	// change waits for one.
	if (m_pModelComponent != TNULL && IsFlagged(FLAG_VisibilityPending)) {
		m_Flags &= ~FLAG_VisibilityPending;
		ApplyModelVisibility(IsFlagged(FLAG_Visible));
	}
	ABaseEntity::OnUpdate(a_fDeltaTime);
	// A task update returns true when the task is over, and the enemy then holds no task until
	// another is started.
	if (UpdateCurrentTask(a_fDeltaTime) && m_iTask != TASK_NONE) m_iTask = TASK_NONE;
}

// Adds up the time outside high detail and asks for removal when it reaches the manager's delay,
// or the default without a manager. Once asked, it stops counting until the enemy is back in high
// detail, which withdraws the request and starts again from zero.
void AEnemy::UpdateRemovalTimer(TFLOAT a_fDeltaTime)
{
	TASSERT(TTRUE == IsActive());
	if (GetLOD() == FLAG_HighLOD) {
		if ((m_uiEnemyFlags & ENEMYFLAG_RemovalRequested) != 0) {
			m_uiEnemyFlags &= ~ENEMYFLAG_RemovalRequested;
			m_fRemovalTimer = 0.0f;
		}
		return;
	}
	if ((m_uiEnemyFlags & ENEMYFLAG_RemovalRequested) != 0) return;
	m_fRemovalTimer += a_fDeltaTime;
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	const TFLOAT fDelay = pManager != TNULL ? pManager->GetData().GetFloat(AEnemyManager::DATA_RemovalDelay, AEnemyManager::DEFAULT_REMOVAL_DELAY)
	                                        : AEnemyManager::DEFAULT_REMOVAL_DELAY;
	if (m_fRemovalTimer >= fDelay) {
		RequestRemoval();
		m_fRemovalTimer = 0.0f;
	}
}

void AEnemy::UpdateLowLOD(TFLOAT)
{
	if (IsDead()) ReturnToPool();
}

void AEnemy::UpdateMediumLOD(TFLOAT)
{
	// UpdateComponentLevel never picks COMPONENTLEVEL_All in medium detail, so the model's
	// transform is brought up to date here.
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(m_oTransform);
	if (IsDead()) ReturnToPool();
}

// A disabled motor means neither turning nor fall detection, so the fall timer holds its value
// meanwhile.
void AEnemy::UpdateMovement(TFLOAT a_fDeltaTime)
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	if (pMotor == TNULL || !pMotor->IsEnabled()) return;
	UpdateFacing(a_fDeltaTime);
	CheckFall(a_fDeltaTime);
}

void AEnemy::UpdateFacing(TFLOAT a_fDeltaTime)
{
	ACharEntity::UpdateFacing(a_fDeltaTime);
	// The kinds' hook runs after the base has turned the enemy, so it sees this frame's facing.
	OnMoveStep(a_fDeltaTime);
}

// ---- Falls and liquids -----------------------------------------------------------------------------

void AEnemy::CheckFall(TFLOAT a_fDeltaTime)
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	if (pMotor == TNULL) return;
	const TINT eGround = pMotor->GetGroundState();
	const TBOOL bOnGround = eGround == AGndMotorComponent::GROUND_World || eGround == AGndMotorComponent::GROUND_Entity;
	// Downward speed is positive, so standing, rising or sinking slower than FALL_SPEED resets the
	// timer; only an unbroken fast descent counts.
	if (bOnGround || pMotor->GetVelocity().y < FALL_SPEED) {
		m_fFallTimer = 0.0f;
		return;
	}
	m_fFallTimer += a_fDeltaTime;
	// The time must exceed 0.35 seconds: with steps of 0.1 the third frame reaches 0.3 and the
	// fourth, at 0.4, starts the fall schedule. CanFall keeps a running fall schedule from being
	// restarted every frame.
	if (m_fFallTimer > FALL_TIME && CanFall() && m_pSchedule != TNULL) m_pSchedule->SetSchedule(SCHEDULE_Fall);
}

TBOOL AEnemy::CanFall()
{
	return m_pSchedule == TNULL || !m_pSchedule->IsRunning() || m_pSchedule->GetCurrentSchedule() != SCHEDULE_Fall;
}

// Goes from falling to landing and ends when the landing state finishes. If something else has
// moved the enemy out of both states, the task ends at once rather than waiting for a landing that
// cannot come.
TBOOL AEnemy::UpdateTaskFall(TFLOAT a_fDeltaTime)
{
	if (GetState() == COMMONSTATE_Land) return IsStateFinished();
	if (GetState() != COMMONSTATE_Fall) return TTRUE;
	AGndMotorComponent* pMotor = GetMotorComponent();
	if (pMotor == TNULL) return TFALSE;
	const TINT eGround = pMotor->GetGroundState();
	// Ground contact alone is not enough; the ground must also be nearer than LAND_HEIGHT before
	// the landing begins.
	if ((eGround == AGndMotorComponent::GROUND_World || eGround == AGndMotorComponent::GROUND_Entity) &&
	    pMotor->GetGroundDistance() < LAND_HEIGHT) {
		SetState(COMMONSTATE_Land);
		return TFALSE;
	}
	if ((pMotor->GetFlags() & MOTORFLAG_NoGroundProbe) != 0) return TFALSE;
	CheckLiquid(a_fDeltaTime);
	return TFALSE;
}

// Steps back along the velocity to find where the frame began. At speed 10 along y and a step of
// 0.1, the start lies 1 unit back, less the half height on y. The motor must exist, as it is used
// without a check; UpdateTaskFall makes sure of that.
void AEnemy::GetFrameLiquidRay(Varen::TPhysicsRay& a_rRay, TFLOAT a_fDeltaTime)
{
	a_rRay.m_vEnd = GetPosition();
	TVector4 vStep;
	vStep.Multiply(GetMotorComponent()->GetVelocity(), a_fDeltaTime);
	a_rRay.m_vStart = a_rRay.m_vEnd - vStep;
	a_rRay.m_vStart.y -= m_vBoundingExtents.y;
	a_rRay.m_vStart.w = 1.0f;
	a_rRay.m_vEnd.w = 1.0f;
	a_rRay.m_uiCollisionLayer = LAYER_Liquid;
}

void AEnemy::CheckLiquid(TFLOAT a_fDeltaTime)
{
	Varen::TPhysicsRay oRay;
	GetFrameLiquidRay(oRay, a_fDeltaTime);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The helper's box is fitted around the ray, since it bounds what the cast can find. A ray
	// from (0, 0, 0) to (2, 4, 0) gives centre (1, 2, 0) and half size (1, 2, 0). A null helper is
	// passed on as it is.
	if (m_pEnemyLiquidRayCastHelper != TNULL) {
		TVector4 vCentre = oRay.m_vStart + oRay.m_vEnd;
		vCentre.Multiply(0.5f);
		vCentre.w = 1.0f;
		const TVector4 vHalf(Varen::TMath::Abs(oRay.m_vEnd.x - oRay.m_vStart.x) * 0.5f,
		                     Varen::TMath::Abs(oRay.m_vEnd.y - oRay.m_vStart.y) * 0.5f,
		                     Varen::TMath::Abs(oRay.m_vEnd.z - oRay.m_vStart.z) * 0.5f, 0.0f);
		rPhysics.UpdateQueryHelperAABB(m_pEnemyLiquidRayCastHelper, vCentre, vHalf);
		TASSERT(rPhysics.GetCollisionTestFlags(m_pEnemyLiquidRayCastHelper) == oRay.m_uiCollisionLayer);
	}
	Varen::TPhysicsContact oHit;
	if (rPhysics.CollideRay(oRay, &oHit, 1, m_pEnemyLiquidRayCastHelper) < 1) return;
	const TVector4 vSplash = oHit.m_vPosition;
	// Drowning takes the ordinary death path. The zero parameter lets Die run to its end, and the
	// null caller means no player is credited.
	AEntityIOPacket oPacket(MESSAGE_InstantDeath, 0);
	OnMessage(TNULL, &oPacket);
	AEnemyNeighbours::Get().PlayEffect(EFFECT_WaterSplash, vSplash);
}

void AEnemy::OnEnterState(TINT a_iState)
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	switch (a_iState) {
	case COMMONSTATE_Walk:
		if (pMotor != TNULL) pMotor->SetMaxSpeed(GetWalkSpeed());
		break;
	case COMMONSTATE_Run:
		if (pMotor != TNULL) pMotor->SetMaxSpeed(GetRunSpeed());
		break;
	case COMMONSTATE_Fall: {
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		// The helper is made at the first fall and reused for later ones; entering the state puts
		// it into the simulation and leaving the state takes it out. The two have to stay paired,
		// as the asserts here and in OnExitState demand.
		if (m_pEnemyLiquidRayCastHelper == TNULL) {
			m_pEnemyLiquidRayCastHelper = rPhysics.CreateAABBPhantom();
			TASSERT(m_pEnemyLiquidRayCastHelper);
			if (m_pEnemyLiquidRayCastHelper == TNULL) break;
			rPhysics.SetCollisionTestFlags(m_pEnemyLiquidRayCastHelper, LAYER_Liquid);
		}
		TASSERT(!Varen::TPhysicsManager::IsQueryHelperInSimulation(m_pEnemyLiquidRayCastHelper));
		rPhysics.AddPhantom(m_pEnemyLiquidRayCastHelper, GetPosition());
		break;
	}
	default: break;
	}
}

void AEnemy::OnExitState(TINT a_iState)
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	// Puts back the run speed that the walk state lowered, so states without a limit of their own
	// move at full speed.
	if (a_iState == COMMONSTATE_Walk && pMotor != TNULL) pMotor->SetMaxSpeed(GetRunSpeed());
	if (a_iState != COMMONSTATE_Fall) return;
	TASSERT(m_pEnemyLiquidRayCastHelper != TNULL &&
	        Varen::TPhysicsManager::IsQueryHelperInSimulation(m_pEnemyLiquidRayCastHelper));
	if (m_pEnemyLiquidRayCastHelper != TNULL) ACollisionPhysics::Get().RemovePhantom(m_pEnemyLiquidRayCastHelper);
}

// ---- Messages, damage and death --------------------------------------------------------------------

void AEnemy::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// Death is handled once: a dead enemy drops every later message, the base handling included.
	// An invulnerable one drops hits the same way, but not instant death.
	if (IsDead()) return;
	const TINT32 iMessage = a_pPacket->GetMessage();
	if (iMessage == MESSAGE_PlayerHit || iMessage == MESSAGE_Hit) {
		if (IsInvulnerable()) return;
		AAttackMessage* pAttack = static_cast<AAttackMessage*>(a_pPacket->GetParamPointer());
		// An attack message without its record hurts nobody.
		if (pAttack != TNULL) {
			// A direction that is not unit length is replaced by the horizontal one from the
			// attack's position to the enemy. It is written into the message itself, so the base
			// handler called at the end sees it too.
			if (!pAttack->m_vDirection.IsNormalised(0.05f)) {
				TVector4 vAway = GetPosition() - pAttack->m_vPosition;
				vAway.w = 0.0f;
				vAway.NormaliseXZ();
				pAttack->m_vDirection = vAway;
			}
			// Only MESSAGE_Hit costs hit points here; MESSAGE_PlayerHit just gets its direction
			// settled. With a multiplier of 2 and a value of 15, 30 points are taken.
			if (iMessage == MESSAGE_Hit) ApplyDamage(TINT16(g_oEnemyTakeDamageMultiplier.GetInt() * pAttack->m_iValue));
		}
	} else if (iMessage == MESSAGE_InstantDeath) {
		m_iHitPoints = 0;
		m_Flags |= FLAG_Dead;
	}
	if (IsDead()) Die(a_pPacket, a_pCaller);
	ACharEntity::OnMessage(a_pCaller, a_pPacket);
}

// Sets or clears FLAG_Dead from the result and leaves the rest to OnMessage, which calls Die when
// it finds the flag. 10 points less 12 gives -2, which is dead; Die then sets zero. A kind whose
// maximum is zero or less cannot die of damage.
void AEnemy::ApplyDamage(TINT a_iDamage)
{
	m_iHitPoints = TINT16(m_iHitPoints - a_iDamage);
	if (m_iHitPoints <= 0 && GetMaxHitPoints() > 0) m_Flags |= FLAG_Dead;
	else m_Flags &= ~FLAG_Dead;
}

// Scores only with exactly one player, a kind that has a score, and a killer known as a player. An
// enemy of the ALeechBot2 class scores only if its type is also the leech bot's.
void AEnemy::AwardKillScore(ABaseEntity* a_pKiller)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	if (rNeighbours.GetNumPlayers() != 1) return;
	const TINT iScore = GetKillScore();
	if (iScore == -1) return;
	Varen::TClass* pLeechBot = Varen::TClass::Find("ALeechBot2");
	if (pLeechBot != TNULL && IsA(pLeechBot) && GetEnemyType() != LEECHBOT_TYPE) return;
	const TINT iPlayer = a_pKiller != TNULL ? rNeighbours.GetPlayerIndex(a_pKiller) : AEnemyNeighbours::NO_PLAYER;
	if (iPlayer < 0) return;
	// The combo is extended or started before the score is added, so the kill counts under the
	// updated combo.
	if (rNeighbours.GetComboState(iPlayer) == COMBOSTATE_Kills) rNeighbours.IncrementCombo(iPlayer);
	else rNeighbours.StartCombo(iPlayer, COMBOSTATE_Kills);
	TVector4 vAt = GetPosition();
	// Subtracting moves up: the score appears two half heights above the enemy's position.
	vAt.y -= 2.0f * m_vBoundingExtents.y;
	rNeighbours.AddComboScore(iPlayer, vAt, iScore);
}

void AEnemy::Die(AEntityIOPacket* a_pPacket, ABaseEntity* a_pKiller)
{
	m_Flags |= FLAG_Dead;
	m_iHitPoints = 0;
	AwardKillScore(a_pKiller);
	m_uiGroupFlags = GROUP_Dead;
	if (m_pCollisionObject != TNULL) m_pCollisionObject->SetCollideMask(COLLIDEMASK_Dead);
	// A packet with a non-zero parameter ends the death here: the enemy is dead and scored, but it
	// is not returned to its pool and neither squad nor owner is told. Only the ALeechBot2 class
	// is expected to come this way.
	if (a_pPacket != TNULL && a_pPacket->GetParam() != 0) {
		Varen::TClass* pLeechBot = Varen::TClass::Find("ALeechBot2");
		TASSERT_SITE(pLeechBot != TNULL && IsA(pLeechBot), "IsA( &TGetClass( ALeechBot2 ) )", "TASSERT");
		return;
	}
	// Squad, owner and trigger are read before ReturnToPool, which clears m_pSquad and lets the
	// owner react to the enemy's end.
	ASquad* pSquad = m_pSquad;
	ABaseEntity* pOwner = m_pPoolOwner;
	const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(pOwner);
	ABaseEntity* pTrigger = pWrapper != TNULL ? pWrapper->GetOwnerTrigger() : TNULL;
	ReturnToPool();
	if (pTrigger != TNULL) {
		// A trigger behind a wrapper gets the destroyed notice in the wrapper's place, after an
		// update with no elapsed time. Without a trigger the owner is named, unless it has been
		// pooled by now.
		pTrigger->OnUpdate(0.0f);
		TASSERT(!pTrigger->IsPooled());
		AEnemyNeighbours::Get().OnEnemyDestroyed(pTrigger->GetID());
	} else if (pOwner != TNULL && !pOwner->IsPooled()) {
		AEnemyNeighbours::Get().OnEnemyDestroyed(pOwner->GetID());
	}
	if (pSquad != TNULL) pSquad->OnMemberDied();
}

void AEnemy::ReturnToPool()
{
	// Leaving the squad and clearing the pointer comes first, so a later switch-off finds no squad
	// to leave again.
	if (m_pSquad != TNULL) {
		m_pSquad->RemoveMember(this);
		m_pSquad = TNULL;
	}
	// An owner takes over the rest on MESSAGE_Finished, so the manager is called only for an enemy
	// without one.
	if (m_pPoolOwner != TNULL) {
		AEntityIOPacket oPacket(MESSAGE_Finished, 0);
		m_pPoolOwner->OnMessage(this, &oPacket);
		return;
	}
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->Despawn(this);
}

TBOOL AEnemy::OnFellOutOfWorld()
{
	ReturnToPool();
	return TTRUE;
}

void AEnemy::Despawn(TBOOL a_bPlayEffect)
{
	AVisibleEntity::Despawn(a_bPlayEffect);
	ReturnToPool();
}

// ---- Other overrides ----------------------------------------------------------------------------

void AEnemy::OnLevelLoaded()
{
	if (AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this)) pBehaviour->CacheComponents();
	// The request is for 16 bytes because four floats are read. Without valid data the extents
	// stay as they were.
	if (const void* pHalf = GetData().GetPointer(DATA_HalfExtents, 16)) {
		const TFLOAT* pfHalf = static_cast<const TFLOAT*>(pHalf);
		SetBoundingExtents(TVector4(pfHalf[0], pfHalf[1], pfHalf[2], pfHalf[3]));
	}
}

void AEnemy::SetBoundingExtents(TVector4 a_vHalfExtents)
{
	ABaseEntity::SetBoundingExtents(a_vHalfExtents);
	if (m_pCollisionObject != TNULL) m_pCollisionObject->AddFlags(ENEMY_COLLISION_ENABLE_FLAGS);
}

void AEnemy::OnReset(ABaseEntity* a_pCaller)
{
	m_uiEnemyFlags &= ~ENEMYFLAG_CatchingUp;
	AVisibleEntity::OnReset(a_pCaller);
	SetTicking(TTRUE);
}

const TCHAR* AEnemy::GetModelName()
{
	return GetData().GetText(DATA_ModelName);
}

TFLOAT AEnemy::GetArriveDistance()
{
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	return pManager != TNULL ? pManager->GetData().GetFloat(AEnemyManager::DATA_ArriveDistance, AEnemyManager::DEFAULT_ARRIVE_DISTANCE)
	                         : AEnemyManager::DEFAULT_ARRIVE_DISTANCE;
}

TBOOL AEnemy::CanTarget(ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && !a_pEntity->IsFlagged(FLAG_Enemy);
}

TBOOL AEnemy::IgnoresTarget(ABaseEntity* a_pHero)
{
	return AEnemyNeighbours::Get().IsHeroUntargetable(a_pHero);
}

// Compares squared distances in x and z, so height does not matter. A point 6 and 8 units away is
// just within a radius of 10 (100 against 100), but outside the shrunk 8 (64). A radius of zero or
// less lets every point pass.
TBOOL AEnemy::IsWithinLeash(const TVector4& a_rvPoint, TBOOL a_bShrink)
{
	TFLOAT fRadius = GetLeashRadius();
	if (a_bShrink) fRadius *= LEASH_SHRINK;
	if (fRadius <= 0.0f) return TTRUE;
	const TFLOAT fX = a_rvPoint.x - m_vSpawnPosition.x;
	const TFLOAT fZ = a_rvPoint.z - m_vSpawnPosition.z;
	return fX * fX + fZ * fZ <= fRadius * fRadius;
}

void AEnemy::StartCatchUp()
{
	AGndMotorComponent* pMotor = GetMotorComponent();
	// Without a motor the catch-up does not start, since the enemy flag and the motor flag belong
	// together.
	if (pMotor == TNULL) return;
	m_uiEnemyFlags |= ENEMYFLAG_CatchingUp;
	pMotor->AddFlags(MOTORFLAG_NoGroundProbe);
}

void AEnemy::SetAlpha(TFLOAT a_fAlpha)
{
	// The shadow is switched before the model is looked for, so it follows even without one. It
	// has no fading: any alpha other than exactly zero shows it.
	if (m_pShadow != TNULL) m_pShadow->SetHidden(a_fAlpha == 0.0f);
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	Varen::TModelInstance* pEngineInstance = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngineInstance == TNULL) return;
	pEngineInstance->EnableAlphaBlend(TTRUE);
	pEngineInstance->SetAlpha(a_fAlpha);
}

void AEnemy::SplatDecal()
{
	ADecalManager* pDecals = ADecalManager::GetSingleton();
	if (pDecals == TNULL) return;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// One random number decides both turn and kind: 0.25 gives a quarter turn and SPLAT_KIND_Low,
	// 0.75 three quarters and SPLAT_KIND_High.
	const TFLOAT fRandom = rNeighbours.GetRandomFloat();
	pDecals->SetRotation(fRandom * 2.0f * Varen::TMath::PI);
	TVector4 vAt = GetPosition();
	vAt.y -= SPLAT_RAISE;
	pDecals->AddDecal(vAt, SPLAT_SIZE, SPLAT_SIZE, SPLAT_COLOUR, rNeighbours.GetSplatMaterial(),
	                  fRandom <= 0.5f ? SPLAT_KIND_Low : SPLAT_KIND_High);
}

// ---- Tasks ---------------------------------------------------------------------------------------

void AEnemy::StartCurrentTask()
{
	switch (m_iTask) {
	case AITASK_Recover: StartTaskRecover(); break;
	case AITASK_Spawn: StartTaskSpawn(); break;
	case AITASK_Taunt: StartTaskTaunt(); break;
	case AITASK_Move: StartTaskMove(); break;
	case AITASK_Stunned: StartTaskStunned(); break;
	case AITASK_Fall: StartTaskFall(); break;
	default: break;
	}
	// The patrol's time limit is set before the base starts the task. A record without the field
	// gives -1.
	if (m_iTask == AITASK_Patrol && m_pSchedule != TNULL)
		static_cast<AEnemySchedule*>(m_pSchedule)->SetTimeLimit(GetData().GetFloat(DATA_PatrolTimeLimit, -1.0f));
	ACharEntity::StartCurrentTask();
}

TBOOL AEnemy::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	switch (m_iTask) {
	case AITASK_Recover: return UpdateTaskRecover(a_fDeltaTime);
	case AITASK_Spawn: return UpdateTaskSpawn(a_fDeltaTime);
	case AITASK_Taunt: return UpdateTaskTaunt(a_fDeltaTime);
	case AITASK_Move: return UpdateTaskMove(a_fDeltaTime);
	case AITASK_Stunned: return UpdateTaskStunned(a_fDeltaTime);
	// The hold task never finishes by itself; something else has to replace it.
	case AITASK_Hold: return TFALSE;
	case AITASK_Fall: return UpdateTaskFall(a_fDeltaTime);
	default: return ACharEntity::UpdateCurrentTask(a_fDeltaTime);
	}
}

// With a target the state is Ready, not Idle, so UpdateTaskIdle reports the task finished at its
// first update.
void AEnemy::StartTaskIdle()
{
	SetState(HasTarget() ? COMMONSTATE_Ready : COMMONSTATE_Idle);
}

TBOOL AEnemy::UpdateTaskIdle(TFLOAT)
{
	if (AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this)) pBehaviour->TurnToTarget(IDLE_TURN_AHEAD, TFALSE, TNULL);
	return GetState() != COMMONSTATE_Idle;
}

void AEnemy::StartTaskFidget()
{
	SetState(COMMONSTATE_Fidget);
}

TBOOL AEnemy::UpdateTaskFidget(TFLOAT)
{
	if (GetState() != COMMONSTATE_Fidget) return TTRUE;
	// The switch to idle happens here, and the task ends one update later, when the state is found
	// changed.
	if (IsStatePoseFinished()) StartTaskIdle();
	return TFALSE;
}

void AEnemy::StartTaskMove()
{
	// -1 stands for no running schedule and matches neither case below, so an enemy with a target
	// then runs. Fleeing runs even without a target; without one, anything else walks.
	const TINT eSchedule = m_pSchedule != TNULL && m_pSchedule->IsRunning() ? m_pSchedule->GetCurrentSchedule() : -1;
	// A patrol with a target runs only while the behaviour waits for its way to the target.
	const AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this);
	const TBOOL bWaiting = pBehaviour != TNULL && pBehaviour->IsWaiting();
	const TBOOL bRun = eSchedule == SCHEDULE_Flee || (HasTarget() && (eSchedule != SCHEDULE_Patrol || bWaiting));
	SetState(bRun ? COMMONSTATE_Run : COMMONSTATE_Walk);
}

void AEnemy::StartTaskAlert()
{
	// The newly seen mark is cleared as the alert starts, so that the same sighting does not count
	// as new again. The target is then shared with the squad.
	if (m_pBehaviour != TNULL) m_pBehaviour->ClearTargetNewlySeen();
	SetState(COMMONSTATE_Alarm);
	if (m_pSquad != TNULL && m_pBehaviour != TNULL) m_pSquad->ShareTarget(m_pBehaviour->GetTarget());
}

TBOOL AEnemy::UpdateTaskAlert(TFLOAT)
{
	TASSERT(COMMONSTATE_Alarm == GetState());
	return IsStateFinished();
}

void AEnemy::StartTaskTaunt()
{
	SetState(COMMONSTATE_Angry);
	if (m_pBehaviour != TNULL) m_pBehaviour->SetTaunted();
}

TBOOL AEnemy::UpdateTaskTaunt(TFLOAT)
{
	TASSERT(COMMONSTATE_Angry == GetState());
	return IsStateFinished();
}

TBOOL AEnemy::UpdateRecoil(TFLOAT)
{
	const TINT iState = GetState();
	if (iState == COMMONSTATE_RecoilStart || iState == COMMONSTATE_Recoil) {
		// Relies on the recoil states being numbered in sequence: 10 goes to 11 and 11 to 12. Only
		// the end of the last one finishes the recoil.
		if (IsStateFinished()) SetState(iState + 1);
		return TFALSE;
	}
	if (iState == COMMONSTATE_RecoilEnd) return IsStateFinished();
	return TFALSE;
}
