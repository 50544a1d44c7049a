#include "game/GameController/AScoringNeighbours.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/APlayerManager.h"

#include "engine/T2Locale/T2Locale.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Sound/AMusicManager.h"

namespace {

AScoringNeighbours* s_pInstalled = TNULL;

} // namespace

AScoringNeighbours& AScoringNeighbours::Get()
{
	static AScoringNeighbours s_oDefault;
	return s_pInstalled != TNULL ? *s_pInstalled : s_oDefault;
}

AScoringNeighbours* AScoringNeighbours::Install(AScoringNeighbours* a_pNeighbours)
{
	AScoringNeighbours* pPrevious = s_pInstalled;
	s_pInstalled = a_pNeighbours;
	return pPrevious;
}

void AScoringNeighbours::AddMusicProgress(TINT a_iPoints)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->AddProgress(a_iPoints);
}

void AScoringNeighbours::ShowTutorialHelp(TUINT32 a_uiTopic)
{
	APropTriggerHelp::ShowTutorialHelp(a_uiTopic);
}

void AScoringNeighbours::UnlockGrassBombs(TINT a_iPoints)
{
	APropGrassBomb::OnPointsChanged(a_iPoints);
}

void AScoringNeighbours::SetEnvironmentBlend(TFLOAT a_fAmount, TFLOAT a_fSeconds)
{
	if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->SetBlend(a_fAmount, a_fSeconds, TFALSE);
}

TINT AScoringNeighbours::GetNumPatternPickups()
{
	const APickupManager* pPickups = APickupManager::GetSingleton();
	return pPickups != TNULL ? pPickups->GetNumPatternPickups() : 0;
}

TINT AScoringNeighbours::GetPatternsCollected()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL || pPlayers->GetCurrentPlayerIndex() >= APlayerManager::MAX_PLAYERS) return 0;
	return pPlayers->GetCurrentPlomData()->m_iNumPatterns;
}

const TWCHAR* AScoringNeighbours::GetText(TINT a_iId)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	const TWCHAR* szText = pLocale != TNULL ? pLocale->GetString(a_iId) : TNULL;
	return szText != TNULL ? szText : u"";
}

TINT AScoringNeighbours::GetChallengeMedalValue()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (pChallenges == TNULL) return 0;
	AChallenge* pCurrent = pChallenges->GetCurrentChallenge();
	if (pCurrent != TNULL && pCurrent->GetNumLinkedChallenges() == 0) return pCurrent->GetPercentComplete();
	return pChallenges->GetLastPercentComplete();
}
