/*
 * Tracks a list of Z-jump sets kept in the challenge's data block. Create turns each stored set ID
 * into a pointer and clears its done mark, OnZJumpSet marks the entries whose pointer matches, and
 * Update reports success once no entry is left unmarked. Both outcomes are handed to
 * AChallengeKindNeighbours.
 */
#include "game/Challenges/AZJumpChallenge.h"

#include "game/Challenges/AChallengeKindNeighbours.h"

AZJumpChallenge::AZJumpChallenge() : AChallenge(Type_ZJump) {}

ZJumpChallengeData* AZJumpChallenge::GetZJumpData() const
{
	return reinterpret_cast<ZJumpChallengeData*>(GetData());
}

TBOOL AZJumpChallenge::Create(ZJumpChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TUINT32 i = 0; i < a_pData->m_uiNumSets; i++) {
		ZJumpChallengeData::SetEntry& rEntry = a_pData->m_aiZJumpSets.Get()[i];
		TASSERT(rEntry.m_oSet.m_iID != -1);
		// OnZJumpSet and HasSet compare pointers, not IDs, so they can find a set only after this
		// lookup.
		rEntry.m_oSet.m_pObject = const_cast<AZJumpData::Set*>(rN.GetZJumpSet(rEntry.m_oSet.m_iID));
		rEntry.m_uiDone = 0;
	}
	return TTRUE;
}

void AZJumpChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	rN.SetStatusChallenge(this);
	// -1: the status HUD keeps its text; a Z-jump challenge shows no count.
	rN.SetProgress(-1, -1);
	AChallenge::Start();
}

void AZJumpChallenge::OnZJumpSet(const AZJumpData::Set* a_pSet)
{
	if (a_pSet == TNULL) {
		AChallengeKindNeighbours::Get().ChallengeFailed(this);
		return;
	}
	ZJumpChallengeData* pData = GetZJumpData();
	for (TUINT32 i = 0; i < pData->m_uiNumSets; i++) {
		ZJumpChallengeData::SetEntry& rEntry = pData->m_aiZJumpSets.Get()[i];
		// The loop does not stop at a match, so a set listed twice has both entries marked; an
		// unmarked duplicate would hold back success.
		if (rEntry.m_oSet.m_pObject.Get() == a_pSet) rEntry.m_uiDone = 1;
	}
}

void AZJumpChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	// A finished challenge must not report success again on later frames.
	if (GetFlags() & (FLAG_Completed | FLAG_Failed)) return;
	const ZJumpChallengeData* pData = GetZJumpData();
	for (TUINT32 i = 0; i < pData->m_uiNumSets; i++)
		if (pData->m_aiZJumpSets.Get()[i].m_uiDone == 0) return;
	AChallengeKindNeighbours::Get().ChallengeSucceeded(this);
}

void AZJumpChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	ZJumpChallengeData* pData = GetZJumpData();
	for (TUINT32 i = 0; i < pData->m_uiNumSets; i++) pData->m_aiZJumpSets.Get()[i].m_uiDone = 0;
}

TBOOL AZJumpChallenge::HasSet(const AZJumpData::Set* a_pSet) const
{
	const ZJumpChallengeData* pData = GetZJumpData();
	// A null set is refused here, because it would otherwise match an entry whose pointer is null.
	if (pData == TNULL || a_pSet == TNULL) return TFALSE;
	for (TUINT32 i = 0; i < pData->m_uiNumSets; i++)
		if (pData->m_aiZJumpSets.Get()[i].m_oSet.m_pObject.Get() == a_pSet) return TTRUE;
	return TFALSE;
}
