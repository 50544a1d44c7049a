/*
 * Keeps the enemy records, target, alert and delay that derived behaviours base their choices on.
 * Records live in a fixed pool and are linked into a list ordered by score; the target is a
 * separate entity pointer, which removing that entity's record also clears. The frame update only
 * runs down the two timers, while the queries on range, facing and position measure from the owner
 * when called. Many answers are virtual defaults, so calls between these methods may land in a
 * derived class.
 */
#include "game/Entities/AAIBehaviour.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleVar.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/ACharEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"

using Varen::TVector4;

namespace {

// Registered for every behaviour, read by nothing.
AConsoleVar s_oShowEnemy("behaviour_show_enemy", TFALSE);

constexpr TUINT32 STEP_RAY_LAYERS = 0x87;
constexpr TFLOAT FAR_AWAY_SQ = 3.4028235e38f;

} // namespace

AAIBehaviour::AAIBehaviour(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_fScheduleDelay(0.0f), m_uiFlags(0), m_iAttackSlot(-1), m_fAlertTimer(0.0f),
      m_pTarget(TNULL), m_pEnemyPool(new EnemyPool)
{
}

AAIBehaviour::~AAIBehaviour()
{
	ClearKnownEnemies();
	delete m_pEnemyPool;
}

// Asserts when the owner is not a character and then returns null, which callers have to check.
ACharEntity* AAIBehaviour::GetCharEntity() const
{
	ACharEntity* pChar = ACharEntity::FromEntity(GetOwner());
	TASSERT_MSG(pChar != TNULL, "m_pEntity->IsA( &TGetClass( ACharEntity ) )");
	return pChar;
}

void AAIBehaviour::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_fScheduleDelay > 0.0f) m_fScheduleDelay -= a_fDeltaTime;
	UpdateTimers(a_fDeltaTime);
}

void AAIBehaviour::OnReset()
{
	// The granted attack slot outlives a reset.
	SetEnabled(TTRUE);
	m_uiFlags = 0;
	// Assigned directly, so a derived SetTarget does not run during a reset. ClearKnownEnemies
	// leaves the target alone, which is why it is cleared here.
	m_pTarget = TNULL;
	m_fAlertTimer = 0.0f;
	m_fScheduleDelay = 0.3f;
	ClearKnownEnemies();
}

void AAIBehaviour::UpdateTimers(TFLOAT a_fDeltaTime)
{
	// Returning early at zero makes EndAlert run once, on the update in which the timer runs out.
	if (m_fAlertTimer <= 0.0f) return;
	m_fAlertTimer -= a_fDeltaTime;
	if (m_fAlertTimer <= 0.0f) EndAlert();
}

void AAIBehaviour::OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask)
{
	// A completed schedule, event 0, leaves the delay as it is.
	if (a_eEvent == 1) m_fScheduleDelay = GetTaskDelay(a_eSchedule, a_iTask);
}

TFLOAT AAIBehaviour::GetTaskDelay(TINT, TINT)
{
	return 0.3f;
}

TINT AAIBehaviour::RequestAttackSlot(TBOOL a_bTake, TBOOL)
{
	// Slot 0 is the answer either way; it is recorded as granted only when the caller takes it.
	if (a_bTake) m_iAttackSlot = 0;
	return 0;
}

TBOOL AAIBehaviour::GetAttackDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT)
{
	*a_pMin = -1.0f;
	*a_pMax = -1.0f;
	return TFALSE;
}

TBOOL AAIBehaviour::GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT)
{
	*a_pMin = -1.0f;
	*a_pMax = -1.0f;
	return TFALSE;
}

void AAIBehaviour::StartAlert(ABaseEntity*)
{
	m_uiFlags |= FLAG_Alert;
	// A new alert during a running one restarts the full duration.
	m_fAlertTimer = GetAlertDuration();
}

TFLOAT AAIBehaviour::GetMoveScore(const Enemy* a_pEnemy, TFLOAT a_fRange, TINT)
{
	// Distance 5 in a range of 20 scores 0.75; distance 25 gives -0.25 and is raised to 0. The
	// range must not be zero and must use the same measure as the stored distance, which is
	// squared in a fresh record.
	TFLOAT fScore = 1.0f - a_pEnemy->m_fDistance / a_fRange;
	return fScore > 0.0f ? fScore : 0.0f;
}

void AAIBehaviour::AddKnownEnemy(ABaseEntity* a_pEntity)
{
	// A second record for the same entity would use up one of the four places, and FindKnownEnemy
	// would only return the first.
	TASSERT(!IsKnownEnemy(a_pEntity));
	TINT iKnown = 0;
	for (auto it = m_KnownEnemies.Begin(); it != m_KnownEnemies.End(); ++it) iKnown++;

	Enemy* pEnemy;
	if (iKnown >= MAX_KNOWN_ENEMIES) {
		// The list runs from highest to lowest score, so its tail is the weakest record. Reusing
		// it keeps the pool, which has room for exactly four, from being asked for a fifth.
		pEnemy = m_KnownEnemies.PopBack();
	} else {
		pEnemy = new (m_pEnemyPool->Malloc(sizeof(Enemy))) Enemy();
		pEnemy->m_fUser = 0.0f;
	}
	pEnemy->m_pEntity = a_pEntity;
	pEnemy->m_bNewlySeen = TTRUE;
	pEnemy->m_fTimeUnseen = 0.0f;
	pEnemy->m_fDistance = TVector4::DistanceSq(GetOwner()->GetPosition(), a_pEntity->GetPosition());
	pEnemy->m_fScore = 0.0f;

	// Equal scores stay ahead of the newcomer.
	auto it = m_KnownEnemies.Begin();
	while (it != m_KnownEnemies.End() && it->m_fScore >= pEnemy->m_fScore) ++it;
	// The newcomer's score is 0, so behind scores of 0.8, 0.3 and 0 it goes last and is the first
	// to be reused. Scores changed later are not sorted again by this class.
	m_KnownEnemies.InsertBefore(it, pEnemy);
	OnEnemyKnown(pEnemy);
}

AAIBehaviour::Enemy* AAIBehaviour::FindKnownEnemy(ABaseEntity* a_pEnemy) const
{
	TASSERT(a_pEnemy);
	for (auto it = m_KnownEnemies.Begin(); it != m_KnownEnemies.End(); ++it)
		if (it->m_pEntity == a_pEnemy) return it.Get();
	return TNULL;
}

void AAIBehaviour::RemoveKnownEnemy(Enemy* a_pEnemy)
{
	TASSERT(a_pEnemy);
	if (a_pEnemy == TNULL) return;
	// Read now because the record is gone by the time the target is compared. Code walking the
	// list must step past a record before removing it.
	ABaseEntity* pEntity = a_pEnemy->m_pEntity;
	a_pEnemy->Remove();
	a_pEnemy->~Enemy();
	m_pEnemyPool->Free(a_pEnemy);
	// Done last, so a derived SetTarget already finds the enemy missing from the list.
	if (pEntity == m_pTarget) SetTarget(TNULL);
}

void AAIBehaviour::ClearKnownEnemies()
{
	while (!m_KnownEnemies.IsEmpty()) {
		Enemy* pEnemy = m_KnownEnemies.PopBack();
		// The records were built by placement new in pool memory, so the destructor is called by
		// hand before the memory goes back.
		pEnemy->~Enemy();
		m_pEnemyPool->Free(pEnemy);
	}
}

AAIBehaviour::Enemy* AAIBehaviour::GetNearestKnownEnemy(TBOOL a_bMeasureNow) const
{
	TFLOAT fBest = FAR_AWAY_SQ;
	Enemy* pBest = TNULL;
	for (auto it = m_KnownEnemies.Begin(); it != m_KnownEnemies.End(); ++it) {
		// Squared distances order the same as plain ones and need no square root. Recorded
		// distances are only comparable when they all use the same measure.
		TFLOAT fMeasure = a_bMeasureNow ? TVector4::DistanceSq(GetOwner()->GetPosition(), it->m_pEntity->GetPosition())
		                                : it->m_fDistance;
		if (fMeasure < fBest) {
			fBest = fMeasure;
			pBest = it.Get();
		}
	}
	return pBest;
}

ABaseEntity* AAIBehaviour::GetNearestEnemyEntity(TBOOL a_bMeasureNow) const
{
	Enemy* pEnemy = GetNearestKnownEnemy(a_bMeasureNow);
	return pEnemy != TNULL ? pEnemy->m_pEntity : TNULL;
}

TFLOAT AAIBehaviour::GetNearestEnemyDistanceSq(TBOOL a_bMeasureNow) const
{
	ABaseEntity* pEntity = GetNearestEnemyEntity(a_bMeasureNow);
	if (pEntity == TNULL) return -1.0f;
	// Measured afresh even when the nearest enemy was picked by recorded distances. A squared
	// distance cannot be negative, so -1 clearly means none.
	return TVector4::DistanceSq(GetOwner()->GetPosition(), pEntity->GetPosition());
}

TBOOL AAIBehaviour::IsInApproachRange(const TVector4& a_rPos, TFLOAT a_fRadius, TBOOL a_bUseStandOff, TINT a_iSlot)
{
	TINT iSlot = a_iSlot != -1 ? a_iSlot : m_iAttackSlot;
	if (iSlot == -1) return TFALSE;
	TFLOAT fMin, fMax;
	if (!GetApproachDistances(&fMin, &fMax, iSlot)) return TFALSE;
	if (a_bUseStandOff) fMax = GetStandOffDistance();
	if (fMin == -1.0f && fMax == -1.0f) return TFALSE;
	// The gap between the two bodies, not their centres: 5 apart with a radius of 1 and an extent
	// of 0.5 leaves 3.5. That passes limits of 1 to 4, but fails when a stand-off of 2 replaces
	// the upper one.
	TFLOAT fDistance = TVector4::Distance(GetOwner()->GetPosition(), a_rPos) - a_fRadius - GetOwner()->GetBoundingExtents().z;
	return fMin <= fDistance && fDistance <= fMax;
}

TBOOL AAIBehaviour::GetApproachPoint(TVector4* a_pOut)
{
	if (m_pTarget == TNULL) return TFALSE;
	const TVector4& rvTarget = m_pTarget->GetPosition();
	TVector4 vAway = GetOwner()->GetPosition() - rvTarget;
	vAway.NormaliseXZ();
	TFLOAT fStandOff = GetStandOffDistance();
	// With the target at x 10, z 0 and the character at x 4, z 8, the direction is (-0.6, 0.8),
	// and a stand-off of 2 gives x 8.8, z 1.6. Height comes from the target.
	a_pOut->Set(rvTarget.x + vAway.x * fStandOff, rvTarget.y, rvTarget.z + vAway.z * fStandOff, rvTarget.w);
	return TTRUE;
}

// False means that the entity or motor is missing or that the navigator refused. Without a
// navigator the motor takes the facing even when a_bDirect is false.
TBOOL AAIBehaviour::FaceEntity(ABaseEntity* a_pEntity, TBOOL a_bDirect)
{
	if (a_pEntity == TNULL) return TFALSE;
	ACharEntity* pChar = GetCharEntity();
	AGndMotorComponent* pMotor = pChar != TNULL ? pChar->GetMotorComponent() : TNULL;
	if (pMotor == TNULL) return TFALSE;
	TVector4 vDirection = a_pEntity->GetPosition() - GetOwner()->GetPosition();
	vDirection.NormaliseXZ();
	vDirection.w = 0.0f;
	APathfindingComponent* pPathfinding = pChar->GetPathfindingComponent();
	AAINavigator* pNavigator = pPathfinding != TNULL ? pPathfinding->GetNavigator() : TNULL;
	// The navigator refuses (answering true) while a path decides the facing.
	if (!a_bDirect && pNavigator != TNULL) return !pNavigator->FaceDirection(vDirection);
	pMotor->SetFacing(vDirection);
	return TTRUE;
}

TBOOL AAIBehaviour::IsTargetNewlySeen() const
{
	Enemy* pEnemy = m_pTarget != TNULL ? FindKnownEnemy(m_pTarget) : TNULL;
	return pEnemy != TNULL && pEnemy->m_bNewlySeen;
}

void AAIBehaviour::ClearTargetNewlySeen()
{
	// The flag belongs to the enemy's record, so a target that is not a known enemy has nothing to
	// clear.
	Enemy* pEnemy = m_pTarget != TNULL ? FindKnownEnemy(m_pTarget) : TNULL;
	if (pEnemy != TNULL) pEnemy->m_bNewlySeen = TFALSE;
}

TBOOL AAIBehaviour::GetPositionNear(ABaseEntity* a_pEntity, TVector4* a_pOut, TFLOAT a_fHeight)
{
	TASSERT(a_pEntity != TNULL);
	if (a_pEntity == TNULL) return TFALSE;
	*a_pOut = a_pEntity->GetPosition();
	ACharEntity* pChar = ACharEntity::FromEntity(a_pEntity);
	AGndMotorComponent* pMotor = pChar != TNULL ? pChar->GetMotorComponent() : TNULL;
	// An entity that is no character, has no motor or stands on the ground keeps its own position.
	// On a failed drop a_pOut still holds the position in the air, so callers must look at the
	// result.
	if (pMotor == TNULL || pMotor->IsOnGround(AGndMotorComponent::ON_GROUND_TOLERANCE)) return TTRUE;
	return TryMoveStep(a_pOut, a_fHeight, pChar->GetCollisionObject(), 0);
}

TBOOL AAIBehaviour::TryMoveStep(TVector4* a_pPos, TFLOAT a_fHeight, ACollisionObject* a_pIgnore, TINT)
{
	// +Y points down: the ray looks below the point.
	TFLOAT fDistance = a_fHeight;
	TVector4 vNormal;
	ACollisionObject* pHit = ACollisionManager2::RayTest(*a_pPos, TVector4(0, 1, 0, 0), fDistance, vNormal, a_pIgnore, TNULL,
	                                                     STEP_RAY_LAYERS, TNULL);
	// a_pPos is left unchanged on failure. On success with a height of 3 and ground 1 below, y
	// goes from 10 to 13.
	if (pHit == TNULL || !AGndMotorComponent::IsStandable(pHit, TVector4(0, 0, 0, 0))) return TFALSE;
	// The full height, not the distance to the hit.
	a_pPos->y += a_fHeight;
	return TTRUE;
}
