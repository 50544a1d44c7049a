/*
 * Forwards a revolutionary's questions to AChallenge and the AChallengeManager singleton, checking
 * for null first so that a missing object gives a neutral answer instead of a crash. Callers go
 * through Get, which picks the instance set by Install or else a function-local default. The
 * queries are virtual, so an installed subclass can replace them one by one.
 */
#include "game/ARevolutionary/ARevolutionaryNeighbours.h"

#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"

ARevolutionaryNeighbours* ARevolutionaryNeighbours::ms_pInstalled = TNULL;

ARevolutionaryNeighbours& ARevolutionaryNeighbours::Get()
{
	// Built on the first call to Get even when another instance is installed, because the static
	// is initialised before the choice is made.
	static ARevolutionaryNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

ARevolutionaryNeighbours* ARevolutionaryNeighbours::Install(ARevolutionaryNeighbours* a_pNeighbours)
{
	// Ownership stays with the caller: nothing here deletes either instance, so an installed one
	// must live until it is replaced.
	ARevolutionaryNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TINT ARevolutionaryNeighbours::GetChallengeType(const AChallenge* a_pChallenge)
{
	return a_pChallenge != TNULL ? TINT(a_pChallenge->GetType()) : -1;
}

TUINT32 ARevolutionaryNeighbours::GetChallengeFlags(const AChallenge* a_pChallenge)
{
	return a_pChallenge != TNULL ? a_pChallenge->GetFlags() : 0;
}

TUINT32 ARevolutionaryNeighbours::GetChallengeDataFlags(const AChallenge* a_pChallenge)
{
	return a_pChallenge != TNULL && a_pChallenge->GetData() != TNULL ? a_pChallenge->GetData()->m_uiFlags : 0;
}

TINT ARevolutionaryNeighbours::GetNullChallengeColour(const AChallenge* a_pChallenge)
{
	if (a_pChallenge == TNULL || a_pChallenge->GetType() != AChallenge::Type_Null || a_pChallenge->GetData() == TNULL)
		return -1;
	// The type test above is what permits this cast: the record is read as NullChallengeData for
	// Type_Null alone.
	return reinterpret_cast<const NullChallengeData*>(a_pChallenge->GetData())->m_eRevolutionary;
}

void ARevolutionaryNeighbours::RefreshLinkedChallenges(AChallenge* a_pChallenge)
{
	if (a_pChallenge == TNULL) return;
	for (TINT i = 0; i < a_pChallenge->GetNumLinkedChallenges(); i++)
		if (AChallenge* pLinked = a_pChallenge->GetLinkedChallenge(i)) pLinked->RefreshAvailability(TTRUE, TFALSE);
}

AChallenge* ARevolutionaryNeighbours::GetCurrentChallenge()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
}

TBOOL ARevolutionaryNeighbours::IsBriefingActive()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL && pManager->IsBriefingActive();
}

AChallenge* ARevolutionaryNeighbours::GetPendingChallenge()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetPendingChallenge() : TNULL;
}
