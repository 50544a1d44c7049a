/*
 * Runs a free-the-citizens challenge from a record whose entity ids Create resolves to ACiv
 * pointers. Two measures run side by side: the m_iDone ticks, set by Start and OnCivilianFreed,
 * decide success in Update, while CountFreed asks the world afresh for the percentage and the
 * goals test. Create must succeed first, since the other methods read the record without a null
 * check.
 */
#include "game/Challenges/ACivilianChallenge.h"

#include "engine/Varen/TUtil.h"
#include "game/Challenges/AChallengeKindNeighbours.h"

ACivilianChallenge::ACivilianChallenge() : AChallenge(Type_Civilian) {}

CivilianChallengeData* ACivilianChallenge::GetCivilianData() const
{
	// The cast back relies on m_oHeader lying at the start of CivilianChallengeData, because
	// Create hands the base only that header.
	return reinterpret_cast<CivilianChallengeData*>(GetData());
}

TBOOL ACivilianChallenge::Create(CivilianChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TUINT32 i = 0; i < a_pData->m_uiNumTargets; i++) {
		CivilianChallengeData::Target& rTarget = a_pData->m_pTargets.Get()[i];
		TASSERT(rTarget.m_iEntityID != -1);
		ACiv* pCiv = rN.FindCiv(rTarget.m_iEntityID);
		// A wrong link is logged but does not fail Create; the target keeps a null entity, which
		// CountFreed and Start skip.
		if (pCiv == TNULL) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Civilian Challenge was linked to an entity that was not a Civ!");
		rTarget.m_pEntity = pCiv;
		rTarget.m_iDone = 0;
	}
	return TTRUE;
}

TINT ACivilianChallenge::CountFreed() const
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const CivilianChallengeData* pData = GetCivilianData();
	TINT iFreed = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		ACiv* pCiv = pData->m_pTargets.Get()[i].m_pEntity;
		if (pCiv != TNULL && rN.IsCivFreed(pCiv)) iFreed++;
	}
	return iFreed;
}

void ACivilianChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	CivilianChallengeData* pData = GetCivilianData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CivilianChallengeData::Target& rTarget = pData->m_pTargets.Get()[i];
		// Citizens already free are ticked here, without waiting for a report.
		if (rTarget.m_pEntity != TNULL && rN.IsCivFreed(rTarget.m_pEntity)) rTarget.m_iDone = 1;
	}
	rN.SetStatusChallenge(this);
	rN.SetProgress(CountFreed(), TINT(pData->m_uiNumTargets));
	AChallenge::Start();
}

void ACivilianChallenge::OnCivilianFreed(TINT a_iEntityID)
{
	CivilianChallengeData* pData = GetCivilianData();
	TINT iDone = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CivilianChallengeData::Target& rTarget = pData->m_pTargets.Get()[i];
		if (rTarget.m_iEntityID == a_iEntityID) rTarget.m_iDone = 1;
		// Ticks are counted rather than reports, so a second report for the same citizen leaves
		// the progress as it was.
		if (rTarget.m_iDone != 0) iDone++;
	}
	AChallengeKindNeighbours::Get().SetProgress(iDone, TINT(pData->m_uiNumTargets));
}

void ACivilianChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	// The base update may have ended the challenge; leaving here keeps success from being reported
	// on top of that.
	if (GetFlags() & (FLAG_Completed | FLAG_Failed)) return;
	const CivilianChallengeData* pData = GetCivilianData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++)
		if (pData->m_pTargets.Get()[i].m_iDone == 0) return;
	AChallengeKindNeighbours::Get().ChallengeSucceeded(this);
}

// The ticked citizens are counted again by the next attempt (they stay freed in the world), so
// the freed count gives them back: the counter follows the game status's clamp to 0.
void ACivilianChallenge::Reset(TBOOL a_bRetry)
{
	CivilianChallengeData* pData = GetCivilianData();
	TINT iTicked = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CivilianChallengeData::Target& rTarget = pData->m_pTargets.Get()[i];
		// Each tick is counted before it is cleared, as this sum is what the freed count gives
		// back.
		if (rTarget.m_iDone != 0) iTicked++;
		rTarget.m_iDone = 0;
	}
	if (iTicked > 0) AChallengeKindNeighbours::Get().TakeBackCitizensFreed(iTicked);
	AChallenge::Reset(a_bRetry);
}

TINT ACivilianChallenge::GetPercentComplete()
{
	const TINT iTargets = TINT(GetCivilianData()->m_uiNumTargets);
	// No citizen to free is all freed.
	return iTargets > 0 ? CountFreed() * 100 / iTargets : 100;
}

TBOOL ACivilianChallenge::AreGoalsMet()
{
	return CountFreed() == TINT(GetCivilianData()->m_uiNumTargets);
}
