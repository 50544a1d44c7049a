/*
 * Decides what an enemy knows, whom it targets and what it does next. UpdatePerception adds newly
 * seen heroes to the known list; UpdateKnownEnemies ages, drops and re-rates the entries, then
 * lets UpdateTarget pick from the sorted result. SetTarget keeps the target's surrounders in step
 * with m_pTarget, and ChooseSchedule turns that target, or the lack of one, into a schedule.
 * OnMessage can override the choice with the death schedule. CacheComponents must run before the
 * stuck weight and navigator turning have any effect, and the static freeze flag halts both list
 * updates for all enemies.
 */
#include "game/Entities/Enemies/AEnemyBehaviour.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsRay.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AConsoleVar.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemySchedule.h"
#include "game/Entities/Enemies/AEnemyTarget.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"

using Varen::TVector4;

// Shared by all behaviours: InitStatics creates it and DeinitStatics deletes it.
AEnemyLOSCollisionFunctor* AEnemyBehaviour::sm_pLOSCollisionFunctor = TNULL;
TBOOL AEnemyBehaviour::sm_bAIFrozen = TFALSE;

namespace {

// Registered with the statics; nothing reads them.
AConsoleVar s_oShowSurroundPosition("enemy_show_surround_position", TFALSE);
AConsoleVar s_oShowEnemyList("enemy_show_enemy_list", TFALSE);

// The attack type of a hit that kills only through the behaviour.
constexpr TINT32 ATTACK_Lethal = 11;
// Equal to ATTACK_Lethal by value only: this is compared with the packet's message id, the other
// with the attack type inside the payload.
constexpr TINT32 MESSAGE_Strike = 11;
// The threat weightings' offsets in the manager data, in the order they are handed out.
constexpr TUINT32 s_auiThreatTuning[AEnemyBehaviour::NUM_THREAT_TUNINGS] = {32, 48, 36, 52, 40, 44};

// Known heroes are recognised by the player flag every hero carries.
TBOOL IsHero(const ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsFlagged(ABaseEntity::FLAG_Player);
}

// Before the first entry of a strictly smaller rating: equal ratings keep their order.
void InsertByRating(Varen::T2DList<AAIBehaviour::Enemy>& a_rList, AAIBehaviour::Enemy* a_pEnemy)
{
	// The list must already run from highest to lowest. With 5, 3, 3 in it, a new 3 walks past
	// both and goes last, while a new 4 stops at the first 3.
	auto it = a_rList.Begin();
	while (it != a_rList.End() && it->m_fScore >= a_pEnemy->m_fScore) ++it;
	// Callers unlink the node from its old list first, with Remove or PopBack.
	a_rList.InsertBefore(it, a_pEnemy);
}

// Points into the manager's own data, so don't keep it beyond the manager's life. Null without a
// manager; the callers then read every tuning as zero.
const AEnemyRecordView* ManagerData()
{
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	return pManager != TNULL ? &pManager->GetData() : TNULL;
}

} // namespace

TBOOL AEnemyLOSCollisionFunctor::IgnoreObject(ACollisionObject* a_pObject)
{
	// The cast below depends on these tests: only an object marked as an entity, with an owner,
	// may be read as an ABaseEntity. Everything else is not ignored.
	if (a_pObject == TNULL || !a_pObject->IsEntity() || a_pObject->GetOwner() == TNULL) return TFALSE;
	const ABaseEntity* pOwner = static_cast<const ABaseEntity*>(a_pObject->GetOwner());
	return pOwner->IsFlagged(ABaseEntity::FLAG_Enemy) || pOwner->IsFlagged(ABaseEntity::FLAG_Player) ||
	       !pOwner->IsFlagged(ABaseEntity::FLAG_Visible);
}

// ---- Statics ---------------------------------------------------------------------------------------

AEnemyBehaviour::AEnemyBehaviour(ABaseEntity* a_pOwner)
    : AAIBehaviour(a_pOwner), m_pSchedule(TNULL), m_pNavigator(TNULL), m_iApproachResult(-1), m_pTargetChar(TNULL)
{
	// A null owner is accepted, which is why the methods below test GetEnemy() before using it.
	TASSERT_SITE(a_pOwner == TNULL || a_pOwner->IsA(&TGetClass(AEnemy)), "( m_pEntity == TNULL ) || m_pEntity->IsA( &TGetClass( AEnemy ) )",
	             "TASSERT");
}

void AEnemyBehaviour::InitStatics()
{
	TASSERT(TNULL == sm_pLOSCollisionFunctor);
	// A second call without DeinitStatics between keeps the existing functor instead of leaking
	// it.
	if (sm_pLOSCollisionFunctor == TNULL) sm_pLOSCollisionFunctor = new AEnemyLOSCollisionFunctor;
	AConsoleState::RegisterVariable(&s_oShowSurroundPosition);
	AConsoleState::RegisterVariable(&s_oShowEnemyList);
	sm_bAIFrozen = TFALSE;
}

void AEnemyBehaviour::DeinitStatics()
{
	AConsoleState::UnregisterVariable(&s_oShowSurroundPosition);
	AConsoleState::UnregisterVariable(&s_oShowEnemyList);
	delete sm_pLOSCollisionFunctor;
	// Back to null, as the assert in InitStatics expects if the statics are set up again.
	sm_pLOSCollisionFunctor = TNULL;
	sm_bAIFrozen = TFALSE;
}

// Null both for a null enemy and for one whose behaviour is of another class, so callers need a
// single test.
AEnemyBehaviour* AEnemyBehaviour::Of(AEnemy* a_pEnemy)
{
	return a_pEnemy != TNULL ? dynamic_cast<AEnemyBehaviour*>(a_pEnemy->GetBehaviour()) : TNULL;
}

AEnemy* AEnemyBehaviour::GetEnemy() const
{
	return AEnemy::FromEntity(GetOwner());
}

// The cached pointers go stale if the enemy's schedule or pathfinding component is replaced, so
// call this again after such a change. Without an enemy the earlier values stay.
void AEnemyBehaviour::CacheComponents()
{
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy == TNULL) return;
	m_pSchedule = pEnemy->GetSchedule();
	APathfindingComponent* pPathfinding = pEnemy->GetPathfindingComponent();
	m_pNavigator = pPathfinding != TNULL ? pPathfinding->GetNavigator() : TNULL;
}

// ---- Component and base overrides --------------------------------------------------------------------

TBOOL AEnemyBehaviour::IsEnabled() const
{
	// The console switch is tested first, so it disables the behaviour whatever the base state
	// says.
	return !g_oEnemyDisableAI.GetBool() && AAIBehaviour::IsEnabled();
}

void AEnemyBehaviour::OnReset()
{
	AAIBehaviour::OnReset();
	m_iAttackSlot = -1;
	m_iApproachResult = -1;
}

TBOOL AEnemyBehaviour::IsHostile(ABaseEntity* a_pEntity)
{
	// Anything not flagged as an enemy counts, not just heroes. SetTarget uses this to decide
	// whether a target belongs in the known list.
	return a_pEntity != TNULL && !a_pEntity->IsFlagged(ABaseEntity::FLAG_Enemy);
}

// Both outputs are written even without an enemy, as zeros, so callers may pass uninitialised
// floats as IsInAttackRange does. The last argument has no effect.
TBOOL AEnemyBehaviour::GetAttackDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT)
{
	AEnemy* pEnemy = GetEnemy();
	*a_pMin = pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_AttackDistanceMin, 0.0f) : 0.0f;
	*a_pMax = pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_AttackDistanceMax, 0.0f) : 0.0f;
	return TTRUE;
}

TBOOL AEnemyBehaviour::GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT)
{
	AEnemy* pEnemy = GetEnemy();
	*a_pMin = pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_ApproachDistanceMin, 0.0f) : 0.0f;
	*a_pMax = pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_ApproachDistanceMax, 0.0f) : 0.0f;
	return TTRUE;
}

TFLOAT AEnemyBehaviour::GetStandOffDistance()
{
	AEnemy* pEnemy = GetEnemy();
	return pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_ApproachReach, 0.0f) : 0.0f;
}

TFLOAT AEnemyBehaviour::GetAlertDuration()
{
	AEnemy* pEnemy = GetEnemy();
	return pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_AlertDuration, 0.0f) : 0.0f;
}

TFLOAT AEnemyBehaviour::GetTaskDelay(TINT a_eSchedule, TINT a_iTask)
{
	AEnemy* pEnemy = GetEnemy();
	const TFLOAT fOwn = pEnemy != TNULL ? pEnemy->GetTaskParam(a_eSchedule, a_iTask) : 0.0f;
	// Zero or a negative value in the enemy's own data means "not set" and falls back to the
	// default, so a task cannot be given a zero delay this way.
	return fOwn > 0.0f ? fOwn : DEFAULT_TASK_DELAY;
}

// The stored distance only shrinks: with 12 stored, a sighting at 9 lowers it to 9 and a later one
// at 15 changes nothing. The entry's distance must be filled in before the call.
void AEnemyBehaviour::OnEnemyKnown(Enemy* a_pEnemy)
{
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy != TNULL && a_pEnemy->m_fDistance < pEnemy->GetClosestFirstSighting())
		pEnemy->SetClosestFirstSighting(a_pEnemy->m_fDistance);
}

TBOOL AEnemyBehaviour::IsInAttackRange(const TVector4& a_rvPosition, TFLOAT a_fRadius)
{
	TFLOAT fMin, fMax;
	GetAttackDistances(&fMin, &fMax, -1);
	// Measures the gap left after both bodies' sizes, not the distance between centres. At
	// distance 10, with a target radius of 1 and an own z extent of 2, the gap is 7. Overlapping
	// bodies give a negative gap, which fails a minimum of zero.
	const TFLOAT fDistance = TVector4::Distance(GetOwner()->GetPosition(), a_rvPosition) - a_fRadius - GetOwner()->GetBoundingExtents().z;
	return fMin <= fDistance && fDistance <= fMax;
}

// ---- Perception and the known heroes -------------------------------------------------------------------

void AEnemyBehaviour::UpdatePerception()
{
	AEnemy* pEnemy = GetEnemy();
	if (sm_bAIFrozen || pEnemy == TNULL) return;
	const TFLOAT fRadius = pEnemy->GetSightRadius();
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	const TINT iPlayers = rNeighbours.GetNumPlayers();
	for (TINT iPlayer = 0; iPlayer < iPlayers; iPlayer++) {
		ABaseEntity* pHero = rNeighbours.GetPlayerHero(iPlayer);
		// A player slot can be empty, so the null test has to come first.
		if (pHero == TNULL || !pHero->IsFlagged(ABaseEntity::FLAG_Visible) || pEnemy->IgnoresTarget(pHero)) continue;
		// Squared on both sides, which spares a square root for each hero.
		if (TVector4::DistanceSq(pEnemy->GetPosition(), pHero->GetPosition()) > fRadius * fRadius) continue;
		// The ray is cast last and only for heroes not yet known, since the known ones are
		// followed up in UpdateKnownEnemies.
		if (!IsKnownEnemy(pHero) && CanSee(pHero)) AddKnownEnemy(pHero);
	}
}

TBOOL AEnemyBehaviour::CanSee(ABaseEntity* a_pHero)
{
	TASSERT_MSG(IsHero(a_pHero), "a_pEnemy->IsA( &TGetClass( APlomEntity ) )");
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy == TNULL || a_pHero == TNULL) return TFALSE;
	Varen::TPhysicsRay oRay;
	oRay.m_vStart = pEnemy->GetSightOrigin();
	oRay.m_vEnd = a_pHero->GetPosition();
	oRay.m_vEnd.w = 1.0f;
	oRay.m_uiCollisionLayer = LAYER_LineOfSight;
	Varen::TPhysicsContact oHit;
	// Room for a single contact is enough, because one obstacle on the layer already blocks the
	// view. No contact means the hero is visible.
	return ACollisionPhysics::Get().CollideRay(oRay, &oHit, 1, TNULL) < 1;
}

void AEnemyBehaviour::UpdateKnownEnemies(TFLOAT a_fElapsed)
{
	AEnemy* pEnemy = GetEnemy();
	if (sm_bAIFrozen || pEnemy == TNULL) return;
	const TFLOAT fRadius = pEnemy->GetSightRadius();
	TFLOAT fFarthest = 0.0f;
	TFLOAT fPenalty = 0.0f;
	// Cleared up front, so after the loop it is set only if at least one known hero was seen in
	// this refresh.
	m_uiFlags &= ~FLAG_SeenAtRefresh;

	// Survivors collect here while the member list is drained. Two passes are needed because a
	// rating takes the farthest seen distance, which is known only once the first pass has ended.
	Varen::T2DList<Enemy> oKept;
	while (!m_KnownEnemies.IsEmpty()) {
		// Each pass must take this front node off the list, by RemoveKnownEnemy or by Remove; a
		// path that left it there would loop forever.
		Enemy* pNode = m_KnownEnemies.Front();
		ABaseEntity* pHero = pNode->m_pEntity;
		TASSERT_SITE(IsHero(pHero), "pNode->m_pEnemy->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
		if (pHero->IsFlagged(ABaseEntity::FLAG_Dead) || pEnemy->IgnoresTarget(pHero)) {
			RemoveKnownEnemy(pNode);
			continue;
		}
		if (pNode->m_fUser > 0.0f) {
			pNode->m_fUser -= a_fElapsed;
			// The penalty that UpdateApproachPenalty builds up runs down with time and stops at
			// zero: 0.3 left with 0.5 elapsed gives 0, not -0.2.
			if (pNode->m_fUser < 0.0f) pNode->m_fUser = 0.0f;
		}
		if (pNode->m_fUser > fPenalty) fPenalty = pNode->m_fUser;

		const TFLOAT fDistance = TVector4::Distance(pEnemy->GetPosition(), pHero->GetPosition());
		// A hero is seen within sight radius without a ray: heroes carry the player flag.
		const TBOOL bSeen = fDistance < fRadius && (pHero->IsFlagged(ABaseEntity::FLAG_Player) || CanSee(pHero));
		if (bSeen) {
			pNode->m_fTimeUnseen = 0.0f;
			// Updated only while the hero is seen, so an unseen entry keeps the distance of its
			// last sighting.
			pNode->m_fDistance = fDistance;
			m_uiFlags |= FLAG_SeenAtRefresh;
			if (fDistance > fFarthest) fFarthest = fDistance;
			// Sharing the sighting lets squad members who have lost sight of this hero keep it on
			// their own lists.
			if (ASquad* pSquad = pEnemy->GetSquad()) pSquad->ReportSighting(pHero, GetForgetTime());
		} else {
			pNode->m_fTimeUnseen += a_fElapsed;
			// A hero the squad still remembers stays known.
			ASquad* pSquad = pEnemy->GetSquad();
			// The comparison is strict: an entry unseen for exactly the forget time survives this
			// refresh.
			if (pNode->m_fTimeUnseen > GetForgetTime() && !(pSquad != TNULL && pSquad->IsRemembered(pHero))) {
				RemoveKnownEnemy(pNode);
				continue;
			}
		}
		// The node itself moves between the lists, so pointers to the entry stay valid, but it
		// must leave the first before it joins the second.
		pNode->Remove();
		InsertByRating(oKept, pNode);
	}
	TASSERT(m_KnownEnemies.IsEmpty());

	// Scores change here without re-sorting oKept, so its order is out of date until the entries
	// are inserted again below.
	for (auto it = oKept.Begin(); it != oKept.End(); ++it) it->m_fScore = RateThreat(it.Get(), fFarthest, fPenalty);
	// Taken from the end: equal ratings come back in reverse order.
	while (!oKept.IsEmpty()) InsertByRating(m_KnownEnemies, oKept.PopBack());
	TASSERT(m_KnownEnemies.IsEmpty() || m_KnownEnemies.Front()->m_fScore >= m_KnownEnemies.Back()->m_fScore);

	if (m_KnownEnemies.IsEmpty()) m_uiFlags &= ~FLAG_HasKnownEnemies;
	else m_uiFlags |= FLAG_HasKnownEnemies;
	// Comes last, because the target choice reads the list and its front must already be the
	// highest rating.
	UpdateTarget(TTRUE);
}

TFLOAT AEnemyBehaviour::RateThreat(const Enemy* a_pEnemy, TFLOAT a_fFarthest, TFLOAT)
{
	const TINT iMode = GetThreatMode();
	if (iMode == 1 || iMode == 2) {
		TFLOAT afTuning[NUM_THREAT_TUNINGS];
		GetThreatTuning(afTuning);
		return 1.0f;
	}
	return GetMoveScore(a_pEnemy, a_fFarthest, 0);
}

// The array must hold NUM_THREAT_TUNINGS floats. Values arrive in table order, not offset order:
// index 1 comes from offset 48 and index 2 from 36.
void AEnemyBehaviour::GetThreatTuning(TFLOAT* a_pTunings)
{
	const AEnemyRecordView* pData = ManagerData();
	for (TINT i = 0; i < NUM_THREAT_TUNINGS; i++)
		a_pTunings[i] = pData != TNULL ? pData->GetFloat(s_auiThreatTuning[i], 0.0f) : 0.0f;
}

ABaseEntity* AEnemyBehaviour::GetBestTarget()
{
	if (m_KnownEnemies.IsEmpty()) return TNULL;
	const TINT iMode = GetThreatMode();
	// In these modes the sorted list decides, so the front entry is the highest rated; in the
	// others the nearest enemy is taken.
	if (iMode == 1 || iMode == 2) return m_KnownEnemies.Front()->m_pEntity;
	return GetNearestEnemyEntity(TFALSE);
}

// With a_bSet false this only asks whether a change is due and leaves the target alone.
TBOOL AEnemyBehaviour::UpdateTarget(TBOOL a_bSet)
{
	if (m_pTarget == TNULL && !a_bSet) return TTRUE;
	// A target within attack range is kept, so a better rated hero elsewhere does not pull the
	// enemy away from it.
	if (m_pTarget != TNULL && IsInAttackRange(m_pTarget->GetPosition(), m_pTarget->GetBoundingRadius())) return TFALSE;
	ABaseEntity* pBest = GetBestTarget();
	// Also covers having no target and finding no candidate, so SetTarget is not run for nothing.
	if (pBest == m_pTarget) return TFALSE;
	if (a_bSet) SetTarget(pBest);
	return TTRUE;
}

void AEnemyBehaviour::SetTarget(ABaseEntity* a_pTarget)
{
	AEnemy* pEnemy = GetEnemy();
	// Has to happen while m_pTargetChar still refers to the old target, or the enemy would stay
	// registered as a surrounder there after a switch.
	if (m_pTargetChar != TNULL) m_pTargetChar->RemoveSurrounder(pEnemy);
	if (a_pTarget != TNULL) {
		AEnemyManager* pManager = AEnemyManager::GetSingleton();
		m_pTargetChar = pManager != TNULL ? pManager->FindTarget(a_pTarget) : TNULL;
		TASSERT_MSG(TNULL != m_pTargetChar, "No targetfound.  Who are you trying to target?");
		if (m_pTargetChar != TNULL) m_pTargetChar->AddSurrounder(pEnemy);
		// The IsKnownEnemy test prevents a second entry for the same entity.
		if (IsHostile(a_pTarget) && !IsKnownEnemy(a_pTarget)) AddKnownEnemy(a_pTarget);
	}
	m_pTarget = a_pTarget;
	if (pEnemy != TNULL) pEnemy->UpdateComponentLevel(pEnemy->GetLOD(), a_pTarget != TNULL);
}

void AEnemyBehaviour::StartAlert(ABaseEntity* a_pCause)
{
	if (a_pCause == TNULL || a_pCause->IsFlagged(ABaseEntity::FLAG_Enemy)) return;
	// The cause is made known and targeted before the base alert runs, so the alert starts with
	// its target in place.
	if (!IsKnownEnemy(a_pCause)) AddKnownEnemy(a_pCause);
	SetTarget(a_pCause);
	AAIBehaviour::StartAlert(a_pCause);
}

// ---- Schedules ---------------------------------------------------------------------------------------

TBOOL AEnemyBehaviour::CanChooseSchedule()
{
	return m_fScheduleDelay <= 0.0f && !GetOwner()->IsDead();
}

void AEnemyBehaviour::ChooseSchedule()
{
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy == TNULL || !CanChooseSchedule()) return;
	TINT eSchedule;
	// The order sets the priority: leash first, then a first sighting, then fleeing, and attack
	// only when none of these applies. A newly seen hero outside the leash therefore leads to a
	// taunt or idling, not an alert.
	if (m_pTarget != TNULL) {
		if (!pEnemy->IsWithinLeash(m_pTarget->GetPosition(), TTRUE))
			eSchedule = (m_uiFlags & FLAG_Taunted) == 0 ? TINT(SCHEDULE_Taunt) : ChooseIdleSchedule();
		else if (IsTargetNewlySeen())
			eSchedule = SCHEDULE_Alert;
		else if (pEnemy->ShouldFlee(m_pTarget))
			eSchedule = SCHEDULE_Flee;
		else
			eSchedule = ChooseAttackSchedule();
	} else {
		eSchedule = ChooseIdleSchedule();
	}
	// An enemy without a schedule drops the choice, though the flags changed while choosing stay
	// changed.
	if (AAISchedule* pSchedule = pEnemy->GetSchedule()) pSchedule->SetSchedule(eSchedule);
}

TINT AEnemyBehaviour::ChooseIdleSchedule()
{
	if (sm_bAIFrozen) return SCHEDULE_Idle;
	AEnemy* pEnemy = GetEnemy();
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// Fidgeting is rolled first and the rest is split by a second draw. If draws are even between
	// 0 and 1, a fidget chance of 0.2 gives 20% fidget, 40% patrol and 40% idle.
	if (pEnemy != TNULL && rNeighbours.GetRandomFloat() <= pEnemy->GetFidgetChance()) return SCHEDULE_Fidget;
	return rNeighbours.GetRandomFloat() <= 0.5f ? SCHEDULE_Patrol : SCHEDULE_Idle;
}

TFLOAT AEnemyBehaviour::GetStuckWeight()
{
	// Every enemy kind's schedule is an AEnemySchedule; another has no weight.
	const AEnemySchedule* pSchedule = dynamic_cast<const AEnemySchedule*>(m_pSchedule);
	return pSchedule != TNULL ? pSchedule->GetStuckWeight() : 0.0f;
}

TINT AEnemyBehaviour::ChooseAttackSchedule()
{
	// The cast cuts off the fraction, so the limit is really 2: a weight of 1.9 becomes 1 and
	// still attacks, while 2.0 makes the enemy patrol instead.
	if (TINT(GetStuckWeight()) > 1) {
		// Lasts until the next patrol task event, where OnTaskEvent clears it.
		m_uiFlags |= FLAG_Waiting;
		return SCHEDULE_Patrol;
	}
	// Going for an attack re-arms the taunt, so ChooseSchedule can pick it again the next time the
	// target is beyond the leash.
	m_uiFlags &= ~FLAG_Taunted;
	AEnemy* pEnemy = GetEnemy();
	return pEnemy != TNULL ? pEnemy->GetAttackSchedule() : TINT(SCHEDULE_Attack);
}

void AEnemyBehaviour::OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask)
{
	if (a_eSchedule == SCHEDULE_Patrol) m_uiFlags &= ~FLAG_Waiting;
	// Event 0 of an attack hands the enemy back to the target's waiting group; later attack events
	// leave it where it is.
	if (a_eSchedule == SCHEDULE_Attack && a_eEvent == 0 && m_pTargetChar != TNULL) m_pTargetChar->ReturnToWaiting(GetEnemy());
	AAIBehaviour::OnTaskEvent(a_eSchedule, a_eEvent, a_iTask);
}

// ---- Hits --------------------------------------------------------------------------------------------

void AEnemyBehaviour::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AEnemy* pEnemy = GetEnemy();
	if (pEnemy == TNULL) return;
	const TINT32 iMessage = a_pPacket->GetMessage();
	TBOOL bDeath = TFALSE;
	if (iMessage == AEnemy::MESSAGE_PlayerHit || iMessage == AEnemy::MESSAGE_Hit) {
		// Invulnerability stops ordinary hits and strikes, but the instant death message below
		// does not ask about it.
		bDeath = !pEnemy->IsInvulnerable();
	} else if (iMessage == AEnemy::MESSAGE_InstantDeath) {
		bDeath = TTRUE;
	} else if (iMessage == MESSAGE_Strike) {
		// Only the message id tells that the payload is an AAttackMessage, so this cast must stay
		// inside this branch.
		const AAttackMessage* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
		// An enemy's own strike never kills it here, and strikes of other attack types are left
		// alone.
		bDeath = !pEnemy->IsInvulnerable() && a_pCaller != pEnemy && pAttack != TNULL && pAttack->m_eType == ATTACK_Lethal;
	}
	if (bDeath) StartDeath();
}

void AEnemyBehaviour::StartDeath()
{
	// The dead flag has to be on the owner before this is called; this method does not set it.
	TASSERT_SITE(GetOwner()->IsFlagged(ABaseEntity::FLAG_Dead), "HASANYFLAG( m_pEntity->GetFlags(), ABaseEntity::FLAG_Dead )",
	             "TASSERT");
	ClearTarget();
	if (AEnemy* pEnemy = GetEnemy())
		if (AAISchedule* pSchedule = pEnemy->GetSchedule()) pSchedule->SetSchedule(SCHEDULE_Death);
}

// ---- Approach, prediction and turning ----------------------------------------------------------------------

TVector4 AEnemyBehaviour::PredictTargetPosition(ABaseEntity* a_pTarget, TFLOAT a_fAhead, const TVector4* a_pBase)
{
	// An explicit target wins over the current one, which is used when the argument is null.
	ABaseEntity* pTarget = a_pTarget != TNULL ? a_pTarget : m_pTarget;
	AEnemy* pEnemy = GetEnemy();
	const TVector4& rvEnemy = GetOwner()->GetPosition();
	// With nobody to predict, the answer is a point straight ahead at the maximum approach
	// distance, or the enemy's own position if it has no data.
	if (pTarget == TNULL) {
		const TVector4& rvForward = GetOwner()->GetTransform().AsBasisVector4(2);
		const TFLOAT fReach = pEnemy != TNULL ? pEnemy->GetData().GetFloat(AEnemy::DATA_ApproachDistanceMax, 0.0f) : 0.0f;
		return TVector4(rvEnemy.x + rvForward.x * fReach, rvEnemy.y + rvForward.y * fReach, rvEnemy.z + rvForward.z * fReach, 1.0f);
	}
	TASSERT_MSG(IsHero(pTarget), "a_pEnemy->IsA( &TGetClass( APlomEntity ) )");
	// Stays zero for a target without a physics body, so the prediction is then just the base
	// position.
	TVector4 vVelocity(0.0f, 0.0f, 0.0f, 1.0f);
	if (APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(pTarget))
		if (pHero->GetBody() != TNULL) ACollisionPhysics::Get().GetLinearVelocity(pHero->GetBody(), vVelocity);
	const TVector4& rvHero = pTarget->GetPosition();
	const TVector4& rvBase = a_pBase != TNULL ? *a_pBase : rvHero;
	const TVector4 vPredicted(rvBase.x + vVelocity.x * a_fAhead, rvBase.y + vVelocity.y * a_fAhead, rvBase.z + vVelocity.z * a_fAhead,
	                          1.0f);
	const TFLOAT fAlong = (vPredicted.x - rvEnemy.x) * (rvHero.x - rvEnemy.x) + (vPredicted.y - rvEnemy.y) * (rvHero.y - rvEnemy.y) +
	                      (vPredicted.z - rvEnemy.z) * (rvHero.z - rvEnemy.z);
	// A prediction level with or behind the enemy, as seen towards the hero, is discarded. Enemy
	// at x 0, hero at x 4 moving at -10: 0.2 ahead gives 2, a product of 8, and is used; 0.5 ahead
	// gives -1, a product of -4, and the hero's own position is returned.
	return fAlong <= 0.0f ? rvHero : vPredicted;
}

TBOOL AEnemyBehaviour::TurnToTarget(TFLOAT a_fAhead, TBOOL a_bImmediate, ABaseEntity* a_pTarget)
{
	ABaseEntity* pTarget = a_pTarget != TNULL ? a_pTarget : m_pTarget;
	if (pTarget == TNULL) return TFALSE;
	TVector4 vFacing = PredictTargetPosition(pTarget, a_fAhead, TNULL) - GetOwner()->GetPosition();
	vFacing.NormaliseXZ();
	vFacing.w = 0.0f;
	// An immediate turn sets the facing on the motor and skips the navigator, so it works without
	// pathfinding but needs a motor component.
	if (a_bImmediate) {
		AEnemy* pEnemy = GetEnemy();
		AGndMotorComponent* pMotor = pEnemy != TNULL ? pEnemy->GetMotorComponent() : TNULL;
		if (pMotor == TNULL) return TFALSE;
		pMotor->SetFacing(vFacing);
		return TTRUE;
	}
	// The navigator answers true when it refuses.
	return m_pNavigator != TNULL && !m_pNavigator->FaceDirection(vFacing);
}

// The output is written only when the result is APPROACH_Found; after a refusal it holds whatever
// the caller put there. Refusals are also recorded in m_iApproachResult.
TINT AEnemyBehaviour::GetApproachPosition(TVector4* a_pOut, ABaseEntity* a_pTarget)
{
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	if (pManager == TNULL || !pManager->IsThinkAllowed()) return m_iApproachResult = APPROACH_NotAllowed;
	ABaseEntity* pTarget = a_pTarget != TNULL ? a_pTarget : m_pTarget;
	if (pTarget == TNULL) return m_iApproachResult = APPROACH_NoTarget;
	if (!pTarget->IsFlagged(ABaseEntity::FLAG_Player)) return m_iApproachResult = APPROACH_NotAHero;
	// The ground under the first player's hero; the hero itself while no shadow is kept.
	*a_pOut = pTarget->GetPosition();
	if (AStencilShadow* pShadow = AStencilShadow::GetSingleton()) pShadow->GetShadowPosition(0, *a_pOut);
	return APPROACH_Found;
}

void AEnemyBehaviour::UpdateApproachPenalty(TBOOL a_bClear)
{
	// The penalty lives in the target's known entry, so it vanishes when that hero is forgotten,
	// and a target without an entry gets none.
	Enemy* pEntry = m_pTarget != TNULL ? FindKnownEnemy(m_pTarget) : TNULL;
	if (pEntry == TNULL) return;
	if (a_bClear) {
		pEntry->m_fUser = 0.0f;
		return;
	}
	const AEnemyRecordView* pData = ManagerData();
	const TFLOAT fStep = pData != TNULL ? pData->GetFloat(AEnemyManager::DATA_ApproachPenaltyStep, 0.0f) : 0.0f;
	const TFLOAT fCap = pData != TNULL ? pData->GetFloat(AEnemyManager::DATA_ApproachPenaltyCap, 0.0f) : 0.0f;
	pEntry->m_fUser += fStep;
	// Repeated calls add up to the cap: with a step of 2 and a cap of 5, the value goes 2, 4, 5.
	// Without manager data both are zero, which brings a positive penalty down to 0.
	if (pEntry->m_fUser > fCap) pEntry->m_fUser = fCap;
}
