/*
 * Turns a list of targets into a number of units to defeat and keeps two records of it: m_iDone
 * per target, which decides success in Update, and m_iRemaining, which feeds the progress and the
 * percentage. Create resolves the ids to entities, Start measures what still stands, and
 * OnTargetDestroyed lowers the count with each matching report. Both totals are 0 until Start has
 * run.
 */
#include "game/Challenges/ACombatChallenge.h"

#include "engine/Varen/TUtil.h"
#include "game/Challenges/AChallengeKindNeighbours.h"

namespace {

typedef CombatChallengeData::Target CombatTarget;

// The range test relies on the kinds being numbered without a gap from TARGET_EnemyGroup to
// TARGET_TankSpawner; a kind added outside these bounds would be refused by Create.
TBOOL IsKnownKind(TINT a_eKind)
{
	return a_eKind >= CombatChallengeData::TARGET_EnemyGroup && a_eKind <= CombatChallengeData::TARGET_TankSpawner;
}

} // namespace

ACombatChallenge::ACombatChallenge() : AChallenge(Type_Combat), m_iTotal(0), m_iRemaining(0) {}

CombatChallengeData* ACombatChallenge::GetCombatData() const
{
	return reinterpret_cast<CombatChallengeData*>(GetData());
}

TBOOL ACombatChallenge::Create(CombatChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TUINT32 i = 0; i < a_pData->m_uiNumTargets; i++) {
		CombatTarget& rTarget = a_pData->m_pTargets.Get()[i];
		TASSERT(rTarget.m_iEntityID != -1);
		// A kind out of range is never looked up; it ends as a null entity, just like an id that
		// finds nothing.
		ABaseEntity* pEntity = IsKnownKind(rTarget.m_eKind) ? rN.FindCombatTarget(rTarget.m_iEntityID, rTarget.m_eKind) : TNULL;
		if (pEntity == TNULL)
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Combat challenge %d: entity %d is no target of kind %d", a_pData->m_oHeader.m_iGUID,
			           rTarget.m_iEntityID, rTarget.m_eKind);
		rTarget.m_pEntity = pEntity;
		rTarget.m_iDone = 0;
	}
	return TTRUE;
}

TINT ACombatChallenge::CountDefeatedMembers(ABaseEntity* a_pGroup) const
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	TINT iDefeated = 0;
	for (TINT i = 0; i < rN.GetNumGroupMembers(a_pGroup); i++) {
		ABaseEntity* pMember = rN.GetGroupMember(a_pGroup, i);
		// An empty member place is not counted as defeated.
		if (pMember != TNULL && rN.IsWrapperDefeated(pMember)) iDefeated++;
	}
	return iDefeated;
}

TBOOL ACombatChallenge::HasLiveMember(ABaseEntity* a_pGroup) const
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TINT i = 0; i < rN.GetNumGroupMembers(a_pGroup); i++) {
		ABaseEntity* pMember = rN.GetGroupMember(a_pGroup, i);
		// Both tests are needed: a member that is not active does not keep its group open, even if
		// it was never defeated.
		if (pMember != TNULL && rN.IsWrapperActive(pMember) && !rN.IsWrapperDefeated(pMember)) return TTRUE;
	}
	return TFALSE;
}

void ACombatChallenge::Start()
{
	AChallenge::Start();
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	CombatChallengeData* pData = GetCombatData();
	TINT iTotal = 0;
	TINT iDefeated = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CombatTarget& rTarget = pData->m_pTargets.Get()[i];
		ABaseEntity* pEntity = rTarget.m_pEntity;
		TBOOL bCounted = TFALSE;
		// A null entity is switched on as -1 and falls to the default case, so it adds nothing to
		// the total and is marked done instead of blocking success.
		switch (pEntity != TNULL ? rTarget.m_eKind : -1) {
		case CombatChallengeData::TARGET_EnemyGroup: {
			const TINT iMembers = rN.GetNumGroupMembers(pEntity);
			const TINT iGone = CountDefeatedMembers(pEntity);
			iTotal += iMembers;
			iDefeated += iGone;
			// An empty group compares 0 with 0 and is done at once.
			rTarget.m_iDone = iGone == iMembers ? 1 : 0;
			continue;
		}
		case CombatChallengeData::TARGET_EnemyWrapper: bCounted = rN.IsWrapperActive(pEntity); break;
		case CombatChallengeData::TARGET_Car:
		case CombatChallengeData::TARGET_Turret: bCounted = !rN.IsEntityDead(pEntity); break;
		// A spawner adds one unit, however many tanks belong to it.
		case CombatChallengeData::TARGET_TankSpawner: bCounted = TTRUE; break;
		default: break;
		}
		if (bCounted) iTotal++;
		rTarget.m_iDone = bCounted ? 0 : 1;
	}
	// Members already defeated are taken off the total, so progress starts at 0. A group of 5 with
	// 2 defeated, an active wrapper and a dead car give iTotal 6 and iDefeated 2, hence 4 units to
	// go.
	m_iTotal = iTotal - iDefeated;
	m_iRemaining = m_iTotal;
	rN.SetStatusChallenge(this);
	rN.SetProgress(0, m_iTotal);
}

void ACombatChallenge::OnTargetDestroyed(TINT a_iEntityID)
{
	CombatChallengeData* pData = GetCombatData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CombatTarget& rTarget = pData->m_pTargets.Get()[i];
		if (rTarget.m_iEntityID != a_iEntityID) continue;
		if (rTarget.m_eKind != CombatChallengeData::TARGET_EnemyGroup)
			rTarget.m_iDone = 1;
		else if (rTarget.m_pEntity == TNULL || !HasLiveMember(rTarget.m_pEntity))
			rTarget.m_iDone = 1;
		// Lowered for each report, also while the group itself is not yet done: a group of 3 takes
		// three reports.
		m_iRemaining--;
	}
	AChallengeKindNeighbours::Get().SetProgress(m_iTotal - m_iRemaining, m_iTotal);
}

void ACombatChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	if (GetFlags() & (FLAG_Completed | FLAG_Failed)) return;
	const CombatChallengeData* pData = GetCombatData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++)
		if (pData->m_pTargets.Get()[i].m_iDone == 0) return;
	AChallengeKindNeighbours::Get().ChallengeSucceeded(this);
}

void ACombatChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	CombatChallengeData* pData = GetCombatData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) pData->m_pTargets.Get()[i].m_iDone = 0;
	// The total of the last start is kept, so the percentage falls back to 0 until Start measures
	// the targets again.
	m_iRemaining = m_iTotal;
}

TINT ACombatChallenge::GetPercentComplete()
{
	// Nothing to defeat (every target gone before the start) is all defeated.
	return m_iTotal > 0 ? (m_iTotal - m_iRemaining) * 100 / m_iTotal : 100;
}

// Asks the entities themselves rather than m_iDone, so the answer does not depend on Start having
// run. A target without an entity counts as destroyed.
TBOOL ACombatChallenge::IsTargetDestroyed(const CombatTarget& a_rTarget) const
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	ABaseEntity* pEntity = a_rTarget.m_pEntity;
	if (pEntity == TNULL) return TTRUE;
	switch (a_rTarget.m_eKind) {
	// A group is never met in advance.
	case CombatChallengeData::TARGET_EnemyGroup: return TFALSE;
	case CombatChallengeData::TARGET_EnemyWrapper: return !rN.IsWrapperActive(pEntity);
	case CombatChallengeData::TARGET_Car:
	case CombatChallengeData::TARGET_Turret: return rN.IsEntityDead(pEntity);
	case CombatChallengeData::TARGET_TankSpawner: return rN.AreAllTanksDestroyed(pEntity);
	default: return TTRUE;
	}
}

TBOOL ACombatChallenge::AreGoalsMet()
{
	const CombatChallengeData* pData = GetCombatData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++)
		if (!IsTargetDestroyed(pData->m_pTargets.Get()[i])) return TFALSE;
	return TTRUE;
}

TBOOL ACombatChallenge::IsWrapperTarget(const ABaseEntity* a_pWrapper) const
{
	const CombatChallengeData* pData = GetCombatData();
	// This query tolerates a challenge that has no record yet, unlike the other loops here.
	if (pData == TNULL) return TFALSE;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		const CombatTarget& rTarget = pData->m_pTargets.Get()[i];
		if (rTarget.m_eKind == CombatChallengeData::TARGET_EnemyWrapper && rTarget.m_pEntity.Get() == a_pWrapper) return TTRUE;
	}
	return TFALSE;
}
