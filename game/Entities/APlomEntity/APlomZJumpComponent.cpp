/*
 * Keeps a fixed set of target records moving between a free list, a candidate list and one list
 * per priority class, and decides the order within each. The constructor puts every record in the
 * free list; AllocTarget hands one out unlinked, an insert function places it by one of three
 * comparisons, and FreeTarget takes it back. A class's group sits in the active list according to
 * its first record, so a change of that record calls for RelinkGroup. The current lock is a bare
 * pointer into the same pool, so it has to be cleared when its record is freed or reused.
 */
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"

using namespace Varen;

namespace {

const TCHAR* const SCREEN_EFFECT = "Plom_Env_ZJump_Screen";

void ResetVector(TVector4& a_rv)
{
	a_rv = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

// The ink bit is tested alone, so other bits in the colour value do not matter. Without a colour
// component the hero counts as not inked.
TBOOL IsInked(const APlomEntity* a_pOwner)
{
	const APlomColourComponent* pColour = a_pOwner->GetColourComponent();
	return pColour != TNULL && (pColour->GetColour() & APlomColourComponent::COLOUR_InkBit) != 0;
}

// Candidates: attackable first, then the higher priority, then the smaller score.
TBOOL BeatsAsCandidate(const APlomZJumpComponent::PriorityTarget& a_rNew,
                       const APlomZJumpComponent::PriorityTarget& a_rOld)
{
	// Being attackable outweighs priority here: an attackable record of priority 3 goes before an
	// unattackable one of priority 5. BeatsAsGroup orders the same pair the other way round.
	const TBOOL bNewCannot = (a_rNew.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	const TBOOL bOldCannot = (a_rOld.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	if (bNewCannot != bOldCannot) return !bNewCannot;
	if (a_rNew.m_iPriority != a_rOld.m_iPriority) return a_rNew.m_iPriority > a_rOld.m_iPriority;
	return a_rNew.m_fScore < a_rOld.m_fScore;
}

// Inside a group priority is not compared.
TBOOL BeatsInGroup(const APlomZJumpComponent::PriorityTarget& a_rNew,
                   const APlomZJumpComponent::PriorityTarget& a_rOld)
{
	const TBOOL bNewCannot = (a_rNew.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	const TBOOL bOldCannot = (a_rOld.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	if (bNewCannot != bOldCannot) return !bNewCannot;
	return a_rNew.m_fScore < a_rOld.m_fScore;
}

// Groups, by their first records: the higher priority, then attackable, then the smaller score.
TBOOL BeatsAsGroup(const APlomZJumpComponent::PriorityTarget& a_rNew,
                   const APlomZJumpComponent::PriorityTarget& a_rOld)
{
	if (a_rNew.m_iPriority != a_rOld.m_iPriority) return a_rNew.m_iPriority > a_rOld.m_iPriority;
	const TBOOL bNewCannot = (a_rNew.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	const TBOOL bOldCannot = (a_rOld.m_uiFlags & APlomZJumpComponent::PTFLAG_CANNOTATTACK) != 0;
	if (bNewCannot != bOldCannot) return !bNewCannot;
	return a_rNew.m_fScore < a_rOld.m_fScore;
}

// Walks from the front and stops at the first record the new one beats. The comparisons are
// strict, so a tie goes behind the records already there: with flags and priority equal, a new
// score of 4 put into 4, 9 lands between them. The record must be in no list beforehand, because
// the links are part of the record itself.
template <class Beats>
void InsertOrdered(APlomZJumpComponent::TargetList& a_rList, APlomZJumpComponent::PriorityTarget& a_rTarget,
                   Beats a_fnBeats)
{
	for (APlomZJumpComponent::TargetList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) {
		if (a_fnBeats(a_rTarget, *it.Get())) {
			a_rList.InsertBefore(it, &a_rTarget);
			return;
		}
	}
	a_rList.PushBack(&a_rTarget);
}

} // namespace

APlomZJumpComponent::APlomZJumpComponent(APlomEntity* a_pOwner)
    : m_pOwner(a_pOwner)
    , m_eState(STATE_NONE)
    , m_pContact(TNULL)
    , m_pScreenEffect(TNULL)
    , m_pPoint(TNULL)
    , m_pCurrentNode(TNULL)
    , m_pNextNode(TNULL)
    , m_pPlatformNode(TNULL)
    , m_pPrevPlatformNode(TNULL)
    , m_pExcludedPoint(TNULL)
    , m_fGatherTimer(0.0f)
    , m_fRepressTimer(0.0f)
    , m_fHopTimer(0.0f)
    , m_aTargets(new PriorityTarget[MAX_PRIORITY_TARGETS])
    , m_aGroups(TNULL)
    , m_pFreeTargets(new TargetList)
    , m_pCandidates(new TargetList)
    , m_pActiveGroups(new GroupList)
    , m_pCurrentPriorityLock(TNULL)
    , m_iCheckCursor(0)
    , m_bPointKind1(TFALSE)
    , m_fHudOffsetX(0.0f)
    , m_vTargetPos(0.0f, 0.0f, 0.0f, 1.0f)
    , m_vAimPos(0.0f, 0.0f, 0.0f, 1.0f)
    , m_vLaunchPos(0.0f, 0.0f, 0.0f, 1.0f)
    , m_fFlightTime(0.0f)
    , m_fFlightDuration(0.0f)
{
	TASSERT(m_pOwner != TNULL);
	CreateArrows();
	// AllocTarget pops from the back, so the free list works as a stack and the record freed last
	// is reused first.
	for (TINT i = 0; i < MAX_PRIORITY_TARGETS; i++) m_pFreeTargets->PushBack(&m_aTargets[i]);
	// One group per class, with the class as the index; GroupOf relies on this and does no range
	// check.
	m_aGroups = new PriorityGroup[ZPRIORITY_COUNT];
	TParticleSystem* pParticles = TParticleSystem::GetSingleton();
	if (pParticles != TNULL) m_pScreenEffect = pParticles->GetEffectManager()->FindEffect(SCREEN_EFFECT);
}

APlomZJumpComponent::~APlomZJumpComponent()
{
	// Lists must be empty and nodes unlinked when they go; nothing here is deleted by a list.
	m_pFreeTargets->RemoveAll();
	m_pCandidates->RemoveAll();
	m_pActiveGroups->RemoveAll();
	for (TINT i = 0; i < ZPRIORITY_COUNT; i++) m_aGroups[i].m_Targets.RemoveAll();
	delete[] m_aGroups;
	// The records hold the arrow pointers, so the arrows go while the record array still exists.
	DestroyArrows();
	delete[] m_aTargets;
	KillScreenEffect();
	delete m_pFreeTargets;
	delete m_pCandidates;
	delete m_pActiveGroups;
}

void APlomZJumpComponent::Reset()
{
	HideLockHud();
	m_eState = STATE_NONE;
	m_pContact = TNULL;
	m_fGatherTimer = m_fRepressTimer = m_fHopTimer = 0.0f;
	m_pPoint = TNULL;
	m_pCurrentNode = m_pNextNode = TNULL;
	m_pPlatformNode = m_pPrevPlatformNode = TNULL;
	m_pExcludedPoint = TNULL;
	m_pCurrentPriorityLock = TNULL;
	m_iCheckCursor = 0;
	while (!m_pCandidates->IsEmpty()) m_pFreeTargets->PushBack(m_pCandidates->PopFront());
	// Groups left empty stay linked; the next walk drops them.
	for (GroupList::Iterator itG = m_pActiveGroups->Begin(); itG != m_pActiveGroups->End(); ++itG) {
		TargetList& rTargets = itG->m_Targets;
		while (!rTargets.IsEmpty()) m_pFreeTargets->PushBack(rTargets.PopFront());
	}
	// Covers the whole pool because the loops above only relink records and, unlike FreeTarget,
	// leave flags and type as they were.
	for (TINT i = 0; i < MAX_PRIORITY_TARGETS; i++) {
		m_aTargets[i].m_uiFlags = 0;
		m_aTargets[i].m_eType = PriorityTarget::TARGET_NONE;
	}
	ResetVector(m_vTargetPos);
	ResetVector(m_vAimPos);
	ResetVector(m_vLaunchPos);
	m_fFlightTime = m_fFlightDuration = 0.0f;
	KillScreenEffect();
}

void APlomZJumpComponent::OnEntityRemoved(ABaseEntity* a_pEntity)
{
	// The type is compared first because m_pObject is untyped and may hold a landmark or terrain
	// instance instead of an entity.
	if (m_pCurrentPriorityLock != TNULL && m_pCurrentPriorityLock->m_eType == PriorityTarget::TARGET_ENTITY &&
	    m_pCurrentPriorityLock->m_pObject == a_pEntity)
		m_pCurrentPriorityLock = TNULL;
}

const TINT8* APlomZJumpComponent::GetPriorityEntry(TINT a_ePriorityType)
{
	TASSERT(a_ePriorityType < ZPRIORITY_COUNT);
	TASSERT(ZPRIORITY_INVALID < a_ePriorityType);
	// Repeats the asserted range as a real test, so a bad class gives null rather than an index
	// outside the table.
	if (a_ePriorityType <= ZPRIORITY_INVALID || a_ePriorityType >= ZPRIORITY_COUNT) return TNULL;
	return APlomProperties::GetZTargetPriority(a_ePriorityType);
}

TINT APlomZJumpComponent::GetPriority(TINT a_ePriorityType, const APlomEntity* a_pOwner)
{
	const TINT8* pEntry = GetPriorityEntry(a_ePriorityType);
	if (pEntry == TNULL) return -1;
	// Ink is tested before paint points and wins over them: an entry of 4, 6, -1 gives -1 to an
	// inked hero even with points, 6 to one with points and no ink, and 4 otherwise.
	if (IsInked(a_pOwner)) return pEntry[2];
	return a_pOwner->GetPoints() != 0 ? pEntry[1] : pEntry[0];
}

// Tries the free list, then the grouped records, then the candidates. The record comes back
// unlinked but may still carry the class, score and other values of its last use, so the caller
// must fill it in before inserting it.
APlomZJumpComponent::PriorityTarget* APlomZJumpComponent::AllocTarget(TFLOAT a_fScore)
{
	if (!m_pFreeTargets->IsEmpty()) return m_pFreeTargets->PopBack();
	// With no record free a new target takes the worst record of the last group, whatever its score.
	while (!m_pActiveGroups->IsEmpty()) {
		PriorityGroup* pGroup = m_pActiveGroups->Back();
		if (pGroup->m_Targets.IsEmpty()) {
			pGroup->Remove();
			continue;
		}
		PriorityTarget* pTarget = pGroup->m_Targets.PopBack();
		HideArrow(*pTarget);
		// The record is about to describe another target; a lock left on it would silently switch
		// to that target.
		if (pTarget == m_pCurrentPriorityLock) m_pCurrentPriorityLock = TNULL;
		// Taking the last record leaves the group's first one unchanged, so the group keeps its
		// place unless it is now empty.
		if (pGroup->m_Targets.IsEmpty()) pGroup->Remove();
		return pTarget;
	}
	// Reached only when no group holds a record. Only the score of the last candidate counts, not
	// flags or priority: against 50, a new 40 takes its record, while 50 or 60 gets null.
	if (!m_pCandidates->IsEmpty() && a_fScore < m_pCandidates->Back()->m_fScore) return m_pCandidates->PopBack();
	return TNULL;
}

// Expects a record already out of its list and does not touch the lock; UnlinkAndFree handles a
// record that may still be linked or locked.
void APlomZJumpComponent::FreeTarget(PriorityTarget& a_rTarget)
{
	TASSERT(!a_rTarget.IsLinked());
	if (a_rTarget.IsLinked()) a_rTarget.Remove();
	a_rTarget.m_uiFlags = 0;
	a_rTarget.m_eType = PriorityTarget::TARGET_NONE;
	HideArrow(a_rTarget);
	m_pFreeTargets->PushBack(&a_rTarget);
}

void APlomZJumpComponent::FreeCandidates()
{
	while (!m_pCandidates->IsEmpty()) FreeTarget(*m_pCandidates->PopFront());
}

void APlomZJumpComponent::FreeGroups()
{
	while (!m_pActiveGroups->IsEmpty()) {
		// The group leaves the active list before its records are freed, so no empty group stays
		// linked, unlike after Reset.
		PriorityGroup* pGroup = m_pActiveGroups->PopFront();
		while (!pGroup->m_Targets.IsEmpty()) FreeTarget(*pGroup->m_Targets.PopFront());
	}
}

void APlomZJumpComponent::InsertCandidate(TargetList& a_rList, PriorityTarget& a_rTarget)
{
	// Best first, which is why AllocTarget can take the back of the list as the one to give up.
	InsertOrdered(a_rList, a_rTarget, BeatsAsCandidate);
}

void APlomZJumpComponent::InsertIntoGroup(TargetList& a_rList, PriorityTarget& a_rTarget)
{
	InsertOrdered(a_rList, a_rTarget, BeatsInGroup);
}

// The place is worked out once from the group's first record and is not kept up to date
// afterwards. The group must hold a record and must not be linked yet.
void APlomZJumpComponent::InsertGroup(GroupList& a_rList, PriorityGroup& a_rGroup)
{
	TASSERT(!a_rGroup.m_Targets.IsEmpty());
	if (a_rGroup.m_Targets.IsEmpty()) return;
	const PriorityTarget& rFirst = *a_rGroup.m_Targets.Front();
	// Empty groups still linked are passed over: the new one never goes directly before one.
	for (GroupList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) {
		if (it->m_Targets.IsEmpty()) continue;
		if (BeatsAsGroup(rFirst, *it->m_Targets.Front())) {
			a_rList.InsertBefore(it, &a_rGroup);
			return;
		}
	}
	a_rList.PushBack(&a_rGroup);
}

APlomZJumpComponent::PriorityGroup* APlomZJumpComponent::FindGroupOf(const PriorityTarget& a_rTarget)
{
	if (a_rTarget.m_iClass <= ZPRIORITY_INVALID || a_rTarget.m_iClass >= ZPRIORITY_COUNT) return TNULL;
	PriorityGroup& rGroup = GroupOf(a_rTarget.m_iClass);
	// The class alone is not enough: pending records have one too, and FreeTarget does not clear
	// it, so membership is checked in the list itself.
	return rGroup.m_Targets.IsInList(&a_rTarget) ? &rGroup : TNULL;
}

// The group's place is not updated here. If the record was the first or only one of its group,
// RelinkGroup is needed to move or drop the group.
void APlomZJumpComponent::UnlinkAndFree(PriorityTarget& a_rTarget)
{
	if (&a_rTarget == m_pCurrentPriorityLock) m_pCurrentPriorityLock = TNULL;
	if (a_rTarget.IsLinked()) a_rTarget.Remove();
	FreeTarget(a_rTarget);
}

// Taking the group out and inserting it again sorts it by its present first record; an empty group
// just stays out. With equal priority and flags, a group whose best score goes from 4 to 16 moves
// behind one at 9.
void APlomZJumpComponent::RelinkGroup(PriorityGroup& a_rGroup)
{
	if (a_rGroup.IsLinked()) a_rGroup.Remove();
	if (!a_rGroup.m_Targets.IsEmpty()) InsertGroup(*m_pActiveGroups, a_rGroup);
}
