/*
 * Runs linked challenges in sequence by keeping a pointer to the current one and passing updates
 * and game events on to it. The end of a sub-challenge comes in from outside through
 * NextSubChallenge or SubChallengeFailed, which start the next link or end the whole chain.
 * ResolveLinks must have run before the chain is marked, started or reset, since each of these
 * walks it from the resolved first link.
 */
#include "game/Challenges/AUberChallenge.h"

#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallengeKindNeighbours.h"

AUberChallenge::AUberChallenge() : AChallenge(Type_Uber), m_pCurrSubChallenge(TNULL), m_iLandmarkTriggers(0) {}

UberChallengeData* AUberChallenge::GetUberData() const
{
	return reinterpret_cast<UberChallengeData*>(GetData());
}

AChallenge* AUberChallenge::GetFirstSubChallenge() const
{
	// Without a record the chain is empty, so loops over it do nothing.
	return GetData() != TNULL ? GetUberData()->m_oSubChallenge.m_pObject.Get() : TNULL;
}

AChallenge* AUberChallenge::NextInChain(const AChallenge* a_pChallenge)
{
	// The data check lets through only chains of single links that end.
	TASSERT(a_pChallenge->GetNumLinkedChallenges() <= 1);
	return a_pChallenge->GetNumLinkedChallenges() > 0 ? a_pChallenge->GetLinkedChallenge(0) : TNULL;
}

void AUberChallenge::ResolveLinks()
{
	AChallenge::ResolveLinks();
	ChallengeLink<AChallenge>& rLink = GetUberData()->m_oSubChallenge;
	rLink.m_pObject = AChallengeKindNeighbours::Get().FindChallenge(rLink.m_iID);
}

void AUberChallenge::MarkSubChallenges()
{
	for (AChallenge* pSub = GetFirstSubChallenge(); pSub != TNULL; pSub = NextInChain(pSub)) {
		if (pSub->GetRevolutionary() != TNULL) pSub->GetRevolutionary()->SetVisible(TFALSE);
		// The flag is written into the record itself, not into the challenge object.
		pSub->GetData()->m_uiFlags |= ChallengeData::DATA_SubChallenge;
	}
}

// The pointer is set before Start so that events raised while starting already reach the new
// sub-challenge. The time is handed over after Start, replacing any time Start set: with 42
// seconds left here, the next sub-challenge also gets 42.
void AUberChallenge::StartSubChallenge(AChallenge* a_pChallenge)
{
	m_pCurrSubChallenge = a_pChallenge;
	a_pChallenge->Start();
	a_pChallenge->SetTimeLeft(GetTimeLeft());
}

void AUberChallenge::Start()
{
	// The base starts first because StartSubChallenge reads this challenge's time left.
	AChallenge::Start();
	if (AChallenge* pFirst = GetFirstSubChallenge()) StartSubChallenge(pFirst);
}

void AUberChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	// The pointer is tested only after the base update, so a Reset during that update is
	// respected.
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->Update(a_fDeltaTime);
}

void AUberChallenge::NextSubChallenge(AChallenge* a_pChallenge)
{
	TASSERT(a_pChallenge == m_pCurrSubChallenge);
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	AChallenge* pNext = NextInChain(a_pChallenge);
	if (pNext == TNULL) {
		// The finished sub-challenge stays current until Reset clears the pointer.
		rN.ChallengeSucceeded(this);
		return;
	}
	StartSubChallenge(pNext);
	const ChallengeData* pData = pNext->GetData();
	// The popup needs a description text and is left out when the sub-challenge has an intro shot;
	// -1 means none for both.
	if (pData->m_iDescriptionText != -1 && pData->m_iIntroShot == -1)
		rN.ShowSubChallengeHelp(pData->m_iDescriptionText, SUB_HELP_SECONDS);
}

void AUberChallenge::SubChallengeFailed(AChallenge* a_pChallenge)
{
	TASSERT(a_pChallenge == m_pCurrSubChallenge);
	AChallengeKindNeighbours::Get().FailCurrentChallenge();
}

// A failed attempt's landmarks are reset with the sub-challenges; player 0's count of completed
// landmarks gives back those that the attempt completed, one per landmark.
void AUberChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	// The whole chain is reset, including sub-challenges that were not reached.
	for (AChallenge* pSub = GetFirstSubChallenge(); pSub != TNULL; pSub = NextInChain(pSub)) pSub->Reset(a_bRetry);
	m_pCurrSubChallenge = TNULL;
	// With two landmarks counted, a retry takes back 2; a reset without retry takes back none. The
	// count is zeroed either way, so the next attempt does not take them back again.
	if (a_bRetry && m_iLandmarkTriggers > 0) AChallengeKindNeighbours::Get().TakeBackLandmarksCompleted(m_iLandmarkTriggers);
	m_iLandmarkTriggers = 0;
}

// Like the handlers below, this drops the event when no sub-challenge is current, as before Start
// or after Reset.
void AUberChallenge::OnBuildingColourChanged(ABuildingInstance* a_pBuilding)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnBuildingColourChanged(a_pBuilding);
}

void AUberChallenge::OnZJumpSet(const AZJumpData::Set* a_pSet)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnZJumpSet(a_pSet);
}

void AUberChallenge::OnTargetDestroyed(TINT a_iEntityID)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnTargetDestroyed(a_iEntityID);
}

void AUberChallenge::OnCivilianFreed(TINT a_iEntityID)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnCivilianFreed(a_iEntityID);
}

void AUberChallenge::OnCarPainted(TINT a_iEntityID)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnCarPainted(a_iEntityID);
}

void AUberChallenge::OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnLandmarkTriggerPainted(a_pLandmark);
}

// This only forwards; the count that Reset takes back is raised through CountLandmarkTrigger.
void AUberChallenge::OnLandmarkCompleted(ALandmarkInstance* a_pLandmark)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnLandmarkCompleted(a_pLandmark);
}

void AUberChallenge::OnTreeColourChanged(ATreeInstance* a_pTree)
{
	if (m_pCurrSubChallenge != TNULL) m_pCurrSubChallenge->OnTreeColourChanged(a_pTree);
}
