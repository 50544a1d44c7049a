/*
 * Groups the enemies of several wrappers and street spawners so that they share what they have
 * seen. ReadParams stores the ids of the sources, and OnLevelLoaded resolves them, links them to
 * the squad and sizes a fixed pool of member nodes, which then move between the free and the
 * active list. Sightings are kept in a few timed slots that OnUpdate ages and that teach enemies
 * joining later. The squad ticks only while it has both a member and a sighting, and a member's
 * death may earn a pickup once all sources are finished.
 */
#include "game/Entities/ASquad/ASquad.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

TDEFINE_CLASS(ASquad, ABaseEntity);

ASquad::ASquad()
    : m_iNumSources(0), m_pSquadIDs(TNULL), m_pSquadPool(TNULL), m_iCapacity(0), m_apRemembered(), m_afRememberTimes(),
      m_iNumRemembered(0), m_fLowestX(0.0f), m_fExtentX(-1.0f)
{
	SetHashed(TFALSE);
}

ASquad::~ASquad()
{
	// Nodes must leave the lists before their array goes.
	while (!m_oActiveSquadList.IsEmpty()) m_oActiveSquadList.PopFront();
	while (!m_oFreeList.IsEmpty()) m_oFreeList.PopFront();
	delete[] m_pSquadPool;
	delete[] m_pSquadIDs;
}

void ASquad::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	TASSERT_SITE(TNULL == m_pSquadIDs, "TNULL == m_pSquadIDs", "TASSERT");
	if (m_pSquadIDs != TNULL) return;
	const TINT iCount = a_rData.GetTargetCount();
	m_iNumSources = iCount > 0 ? iCount : 0;
	if (m_iNumSources == 0) return;
	// Only ids are kept; FindSource looks the entity up again at each use, so a source that no
	// longer exists yields null instead of a stale pointer.
	m_pSquadIDs = new TINT32[m_iNumSources];
	for (TINT i = 0; i < m_iNumSources; i++) m_pSquadIDs[i] = a_rData.GetTarget(i);
}

// Widens the range of wrapper x positions, where a negative extent means none yet. Positions 5, 2
// and 9 give lowest 5 with extent 0, then 2 with 3, then 2 with 7.
void ASquad::AddWrapperX(TFLOAT a_fX)
{
	if (m_fExtentX < 0.0f) {
		m_fLowestX = a_fX;
		m_fExtentX = 0.0f;
		return;
	}
	const TFLOAT fHighest = m_fLowestX + m_fExtentX;
	if (a_fX < m_fLowestX) {
		m_fLowestX = a_fX;
		m_fExtentX = fHighest - a_fX;
	} else if (a_fX > fHighest) {
		m_fExtentX = a_fX - m_fLowestX;
	}
}

void ASquad::OnLevelLoaded()
{
	TASSERT_SITE(TNULL == m_pSquadPool, "TNULL == m_pSquadPool", "TASSERT");
	// A second call would count every source twice.
	if (m_pSquadPool != TNULL) return;
	m_iCapacity = 0;
	for (TINT i = 0; i < m_iNumSources; i++) {
		ABaseEntity* pSource = FindSource(i);
		if (AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(pSource)) {
			pWrapper->SetSquad(this);
			AddWrapperX(pWrapper->GetTransform().GetTranslation().x);
			m_iCapacity++;
		}
		if (AStreetSpawner* pSpawner = Varen::TObject::DynamicCast<AStreetSpawner>(pSource)) {
			pSpawner->SetSquad(this);
			// Room for the most soldiers the spawner can have: three wrappers and a spawner with a
			// maximum of 4 make seven nodes. With no usable source there is no pool, and AddMember
			// refuses everyone.
			m_iCapacity += pSpawner->GetMaxSpawns();
		}
	}
	if (m_iCapacity > 0) {
		m_pSquadPool = new MemberNode[m_iCapacity];
		for (TINT i = 0; i < m_iCapacity; i++) m_oFreeList.PushBack(&m_pSquadPool[i]);
	}
	TASSERT_SITE(m_oActiveSquadList.IsEmpty(), "m_oActiveSquadList.IsEmpty()", "TASSERT");
}

void ASquad::OnDestroy()
{
	while (!m_oActiveSquadList.IsEmpty()) m_oActiveSquadList.PopFront();
	while (!m_oFreeList.IsEmpty()) m_oFreeList.PopFront();
	delete[] m_pSquadIDs;
	// Cleared pointers keep the destructor from deleting the arrays again, and the zero counts
	// below keep loops over the sources away from the missing id array.
	m_pSquadIDs = TNULL;
	delete[] m_pSquadPool;
	m_pSquadPool = TNULL;
	m_iNumSources = 0;
	m_iCapacity = 0;
	ABaseEntity::OnDestroy();
}

// Returns all members to the free list and forgets every sighting. The pool and the links to the
// sources stay, so the squad can fill again without another OnLevelLoaded.
void ASquad::OnReset(ABaseEntity* a_pCaller)
{
	ABaseEntity::OnReset(a_pCaller);
	while (!m_oActiveSquadList.IsEmpty()) {
		MemberNode* pNode = m_oActiveSquadList.PopFront();
		pNode->m_pEnemy = TNULL;
		m_oFreeList.PushBack(pNode);
	}
	for (TINT i = 0; i < MAX_REMEMBERED; i++) {
		m_apRemembered[i] = TNULL;
		m_afRememberTimes[i] = 0.0f;
	}
	m_iNumRemembered = 0;
	SetTicking(TFALSE);
}

void ASquad::Teach(AEnemy* a_pEnemy, ABaseEntity* a_pEntity)
{
	AAIBehaviour* pBehaviour = a_pEnemy->GetBehaviour();
	if (pBehaviour != TNULL && !pBehaviour->IsKnownEnemy(a_pEntity)) pBehaviour->AddKnownEnemy(a_pEntity);
}

// Expects an enemy that is not a member yet: each call takes a node, and RemoveMember gives back
// one. The newcomer is taught everything still remembered.
TBOOL ASquad::AddMember(AEnemy* a_pEnemy)
{
	TASSERT_SITE(!m_oFreeList.IsEmpty(), "!IsEmpty()", "TASSERT");
	if (m_oFreeList.IsEmpty()) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "Squad %d: no free member node; the enemy stays without a squad", GetID());
		return TFALSE;
	}
	MemberNode* pNode = m_oFreeList.PopFront();
	pNode->m_pEnemy = a_pEnemy;
	m_oActiveSquadList.PushBack(pNode);
	if (m_iNumRemembered > 0) {
		SetTicking(TTRUE);
		for (TINT i = 0; i < m_iNumRemembered; i++) Teach(a_pEnemy, m_apRemembered[i]);
	}
	return TTRUE;
}

void ASquad::RemoveMember(AEnemy* a_pEnemy)
{
	for (auto it = m_oActiveSquadList.Begin(); it != m_oActiveSquadList.End(); ++it) {
		if (it->m_pEnemy != a_pEnemy) continue;
		MemberNode* pNode = it.Get();
		pNode->Remove();
		pNode->m_pEnemy = TNULL;
		m_oFreeList.PushBack(pNode);
		// Without members the sightings stop ageing but are kept, and the next member still learns
		// them.
		if (m_oActiveSquadList.IsEmpty()) SetTicking(TFALSE);
		// Leaves at once, since the iterator's node now belongs to the free list.
		return;
	}
}

TBOOL ASquad::IsMember(const AEnemy* a_pEnemy) const
{
	for (auto it = m_oActiveSquadList.Begin(); it != m_oActiveSquadList.End(); ++it)
		if (it->m_pEnemy == a_pEnemy) return TTRUE;
	return TFALSE;
}

void ASquad::ShareTarget(ABaseEntity* a_pTarget)
{
	if (a_pTarget == TNULL) return;
	for (auto it = m_oActiveSquadList.Begin(); it != m_oActiveSquadList.End(); ++it) Teach(it->m_pEnemy, a_pTarget);
}

// Used slots are packed from 0, so the first empty one proves that the entity is not stored yet. A
// repeated sighting only ever lengthens the time: with 3 left, a report of 5 gives 5 and a report
// of 2 changes nothing. When all slots hold others the sighting is dropped. Present members are
// not taught here; ShareTarget does that.
void ASquad::ReportSighting(ABaseEntity* a_pEntity, TFLOAT a_fTime)
{
	for (TINT i = 0; i < MAX_REMEMBERED; i++) {
		if (m_apRemembered[i] == TNULL) {
			m_apRemembered[i] = a_pEntity;
			m_afRememberTimes[i] = a_fTime;
			m_iNumRemembered++;
			if (!m_oActiveSquadList.IsEmpty()) SetTicking(TTRUE);
			return;
		}
		if (m_apRemembered[i] == a_pEntity) {
			if (a_fTime > m_afRememberTimes[i]) m_afRememberTimes[i] = a_fTime;
			return;
		}
	}
}

TBOOL ASquad::IsRemembered(ABaseEntity* a_pEntity) const
{
	// A slot at exactly 0 is still kept by OnUpdate but no longer counts as remembered.
	for (TINT i = 0; i < m_iNumRemembered; i++)
		if (m_apRemembered[i] == a_pEntity && m_afRememberTimes[i] > 0.0f) return TTRUE;
	return TFALSE;
}

ABaseEntity* ASquad::GetRemembered(TINT a_iSlot) const
{
	return a_iSlot >= 0 && a_iSlot < MAX_REMEMBERED ? m_apRemembered[a_iSlot] : TNULL;
}

TFLOAT ASquad::GetRememberTime(TINT a_iSlot) const
{
	return a_iSlot >= 0 && a_iSlot < MAX_REMEMBERED ? m_afRememberTimes[a_iSlot] : 0.0f;
}

ABaseEntity* ASquad::FindSource(TINT a_iIndex) const
{
	const TINT iID = m_pSquadIDs[a_iIndex];
	return iID >= 0 && iID < ENTITY_HASH_SIZE ? ABaseEntity::FindIDEntity(iID) : TNULL;
}

void ASquad::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_iNumRemembered == 0 || m_oActiveSquadList.IsEmpty()) return;
	TINT i = 0;
	while (i < m_iNumRemembered) {
		// With times 0.1, 2 and 1 and a step of 0.5, slot 0 expires, the 1 moves in and ages to
		// 0.5, slot 1 ages to 1.5, and two slots remain.
		m_afRememberTimes[i] -= a_fDeltaTime;
		if (m_afRememberTimes[i] >= 0.0f) {
			i++;
			continue;
		}
		// The last used slot moves in and is aged when slot i is looked at again.
		const TINT iLast = m_iNumRemembered - 1;
		m_apRemembered[i] = m_apRemembered[iLast];
		m_afRememberTimes[i] = m_afRememberTimes[iLast];
		// Cleared after the copy, which also covers the last slot expiring itself. The empty slot
		// marks the end for ReportSighting.
		m_apRemembered[iLast] = TNULL;
		m_afRememberTimes[iLast] = 0.0f;
		m_iNumRemembered--;
	}
	if (m_iNumRemembered == 0) SetTicking(TFALSE);
}

// Asks the sources rather than the member list, as a source may still have enemies to send when no
// member is alive. Sources of other kinds hold nothing up, and a squad without sources counts as
// cleared.
TBOOL ASquad::IsCleared() const
{
	for (TINT i = 0; i < m_iNumSources; i++) {
		ABaseEntity* pSource = FindSource(i);
		if (const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(pSource)) {
			if (!pWrapper->IsDone()) return TFALSE;
		}
		// A street spawner that is not closed for good or has a soldier out keeps it going.
		if (const AStreetSpawner* pSpawner = Varen::TObject::DynamicCast<AStreetSpawner>(pSource)) {
			if (!pSpawner->IsClosed() || pSpawner->GetNumSpawned() != 0) return TFALSE;
		}
	}
	return TTRUE;
}

// Looks at the wrappers only; a street spawner among the sources never makes the squad a challenge
// target.
TBOOL ASquad::IsTargetOfCombatChallenge() const
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	if (rNeighbours.GetCurrentChallengeType() != CHALLENGETYPE_Combat) return TFALSE;
	for (TINT i = 0; i < m_iNumSources; i++) {
		ABaseEntity* pSource = FindSource(i);
		if (Varen::TObject::DynamicCast<AEnemyWrapper>(pSource) != TNULL && rNeighbours.IsCurrentChallengeTarget(pSource))
			return TTRUE;
	}
	return TFALSE;
}

// The source of the dead enemy must already count it as gone, or the last death fails the cleared
// test and brings no pickup. Sprint levels and squads targeted by the current combat challenge
// give none either.
void ASquad::OnMemberDied()
{
	if (!IsCleared()) return;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	if (rNeighbours.IsSprintLevel()) return;
	if (IsTargetOfCombatChallenge()) return;
	rNeighbours.SpawnPickupNearPlayer(CLEARED_PICKUP_POOL, CLEARED_PICKUP_PLAYER);
}
