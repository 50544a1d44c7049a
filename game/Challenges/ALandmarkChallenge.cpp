/*
 * Counts down the unpainted triggers of a list of landmarks. Create fixes m_iTotalTriggers and
 * locks the landmarks, Start measures m_iTriggersLeft and unlocks them, and each painted trigger
 * lowers it. The last trigger only stops the base update; success waits for OnLandmarkCompleted.
 * GetPercentComplete and AreGoalsMet leave the counters aside and ask the landmarks directly.
 */
#include "game/Challenges/ALandmarkChallenge.h"

#include "engine/Varen/TUtil.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Challenges/AUberChallenge.h"

// A landmark listed more than once is counted once: its triggers are painted once, so counting it
// twice would leave triggers that can never be painted.

ALandmarkChallenge::ALandmarkChallenge() : AChallenge(Type_Landmark), m_iTotalTriggers(0), m_iTriggersLeft(0) {}

LandmarkChallengeData* ALandmarkChallenge::GetLandmarkData() const
{
	return reinterpret_cast<LandmarkChallengeData*>(GetData());
}

ALandmarkInstance* ALandmarkChallenge::GetLandmark(TUINT32 a_uiIndex) const
{
	return GetLandmarkData()->m_pLandmarks.Get()[a_uiIndex].m_pObject;
}

// Compares resolved pointers, not ids: in the list A, B, A, index 2 matches index 0. Two entries
// without a landmark match as well, so callers test for null themselves.
TBOOL ALandmarkChallenge::IsListedBefore(TUINT32 a_uiIndex) const
{
	for (TUINT32 i = 0; i < a_uiIndex; i++)
		if (GetLandmark(i) == GetLandmark(a_uiIndex)) return TTRUE;
	return TFALSE;
}

TBOOL ALandmarkChallenge::Create(LandmarkChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	TINT iTotal = 0;
	for (TUINT32 i = 0; i < a_pData->m_uiNumLandmarks; i++) {
		ChallengeLink<ALandmarkInstance>& rLink = a_pData->m_pLandmarks.Get()[i];
		ALandmarkInstance* pLandmark = rN.GetLandmark(rLink.m_iID);
		// Must be stored before IsListedBefore(i) is called below, since that reads the pointer
		// back from the record.
		rLink.m_pObject = pLandmark;
		if (pLandmark == TNULL) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Landmark challenge %d: terrain instance is no landmark", a_pData->m_oHeader.m_iGUID);
			// An entry without a landmark adds no triggers and does not fail Create.
			continue;
		}
		const TINT iTriggers = rN.GetNumTriggers(pLandmark);
		if (iTriggers < 1) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Error: Landmark with no triggers linked to a landmark challenge!\n");
		rN.SetChallengeLock(pLandmark, TTRUE);
		if (!IsListedBefore(i)) iTotal += iTriggers;
	}
	if (iTotal < 1 || iTotal > MAX_TRIGGERS) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Landmark challenge %d: %d triggers in all, outside 1 .. %d", a_pData->m_oHeader.m_iGUID, iTotal,
		           MAX_TRIGGERS);
		// The sum is forced into the range a TINT8 holds before the cast below: 0 stays 0, and 200
		// becomes 127.
		iTotal = iTotal < 1 ? 0 : MAX_TRIGGERS;
	}
	m_iTotalTriggers = TINT8(iTotal);
	m_iTriggersLeft = m_iTotalTriggers;
	return TTRUE;
}

void ALandmarkChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const LandmarkChallengeData* pData = GetLandmarkData();
	TINT iLeft = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
		ALandmarkInstance* pLandmark = GetLandmark(i);
		if (pLandmark == TNULL || IsListedBefore(i)) continue;
		iLeft += rN.GetNumUnpaintedTriggers(pLandmark);
		rN.SetChallengeLock(pLandmark, TFALSE);
	}
	// With 10 triggers in all and 4 unpainted, 4 are left and the progress shows 6 of 10. The cap
	// matters when Create cut the total: 200 unpainted against 127 gives 127 left, not a negative
	// progress.
	m_iTriggersLeft = TINT8(iLeft < m_iTotalTriggers ? iLeft : m_iTotalTriggers);
	rN.SetStatusChallenge(this);
	rN.SetProgress(m_iTotalTriggers - m_iTriggersLeft, m_iTotalTriggers);
	AChallenge::Start();
}

void ALandmarkChallenge::OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark)
{
	const LandmarkChallengeData* pData = GetLandmarkData();
	for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
		if (GetLandmark(i) != a_pLandmark) continue;
		m_iTriggersLeft--;
		// Stops at the first match, so a landmark listed twice still lowers the count by one per
		// trigger.
		break;
	}
	AChallengeKindNeighbours::Get().SetProgress(m_iTotalTriggers - m_iTriggersLeft, m_iTotalTriggers);
}

void ALandmarkChallenge::OnLandmarkCompleted(ALandmarkInstance* a_pLandmark)
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	// The uber takes back, on a failed attempt, the landmarks its sub-challenges completed.
	if (GetData()->IsSubChallenge()) {
		AChallenge* pCurrent = rN.GetCurrentChallenge();
		TASSERT(pCurrent != TNULL && pCurrent->GetType() == Type_Uber);
		const LandmarkChallengeData* pData = GetLandmarkData();
		for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
			if (GetLandmark(i) != a_pLandmark) continue;
			// The type is tested again because static_cast checks nothing at run time.
			if (pCurrent != TNULL && pCurrent->GetType() == Type_Uber) static_cast<AUberChallenge*>(pCurrent)->CountLandmarkTrigger();
			break;
		}
	}
	// With several landmarks, one that completes while another still has triggers does not end the
	// challenge.
	if (m_iTriggersLeft <= 0) rN.ChallengeSucceeded(this);
}

void ALandmarkChallenge::Update(TFLOAT a_fDeltaTime)
{
	// The timer stops with the last trigger while the landmark plays its completion.
	if (m_iTriggersLeft > 0) AChallenge::Update(a_fDeltaTime);
}

void ALandmarkChallenge::Reset(TBOOL a_bRetry)
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const LandmarkChallengeData* pData = GetLandmarkData();
	for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
		ALandmarkInstance* pLandmark = GetLandmark(i);
		if (pLandmark == TNULL || IsListedBefore(i)) continue;
		const TBOOL bCompletionPending = (pLandmark->GetFlags() & ALandmarkInstance::Flags_LetterboxPending) != 0;
		// Read before ResetLandmark below can change the triggers. A fully painted landmark with
		// no completion pending is not locked here.
		if (rN.GetNumUnpaintedTriggers(pLandmark) > 0 || bCompletionPending) rN.SetChallengeLock(pLandmark, TTRUE);
		if (GetData()->IsSubChallenge()) rN.ResetLandmark(pLandmark);
	}
	AChallenge::Reset(a_bRetry);
}

TINT ALandmarkChallenge::GetPercentComplete()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const LandmarkChallengeData* pData = GetLandmarkData();
	TINT iTotal = 0;
	TINT iUnpainted = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
		ALandmarkInstance* pLandmark = GetLandmark(i);
		if (pLandmark == TNULL || IsListedBefore(i)) continue;
		iTotal += rN.GetNumTriggers(pLandmark);
		iUnpainted += rN.GetNumUnpaintedTriggers(pLandmark);
	}
	// With 10 triggers and 4 unpainted this gives 60.
	return iTotal > 0 ? (iTotal - iUnpainted) * 100 / iTotal : 100;
}

TBOOL ALandmarkChallenge::AreGoalsMet()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const LandmarkChallengeData* pData = GetLandmarkData();
	for (TUINT32 i = 0; i < pData->m_uiNumLandmarks; i++) {
		ALandmarkInstance* pLandmark = GetLandmark(i);
		// Repeated landmarks need no check here, as asking twice gives the same answer.
		if (pLandmark != TNULL && rN.GetNumUnpaintedTriggers(pLandmark) > 0) return TFALSE;
	}
	return TTRUE;
}
