/*
 * Passes the questions and requests of the challenge code on to the game's singletons and
 * services, so that a caller needs only the object that Get returns. The singletons are looked up
 * again in each call and none is kept, so their creation and destruction need no notice here.
 * Where a singleton is tested and absent, a query answers null, false or zero and a request is
 * dropped. Wherever a player is chosen, it is player 0.
 */
#include "game/Challenges/AChallengeNeighbours.h"

#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AScoringProperties.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Sound/ASoundInterface.h"

using Varen::TVector4;

// Null means that the default object inside Get serves; the pointer is not owned, as nothing here
// deletes it.
AChallengeNeighbours* AChallengeNeighbours::ms_pInstalled = TNULL;

// The default is built on the first call, even if another object is installed by then. A reference
// kept from an earlier call does not follow a later Install, so fetch it anew.
AChallengeNeighbours& AChallengeNeighbours::Get()
{
	static AChallengeNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

// Returns the former pointer so that the caller can put it back later; passing null brings the
// default back. The installed object must outlive its time here, since Get dereferences it.
AChallengeNeighbours* AChallengeNeighbours::Install(AChallengeNeighbours* a_pNeighbours)
{
	AChallengeNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// ---- Challenge manager ----------------------------------------------------------------------

AChallenge* AChallengeNeighbours::FindChallenge(TINT a_iGUID)
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->FindChallenge(a_iGUID) : TNULL;
}

void AChallengeNeighbours::ChallengeFailed(AChallenge* a_pChallenge)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->ChallengeFailed(a_pChallenge);
}

AChallenge* AChallengeNeighbours::GetCurrentChallenge()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
}

AChallenge* AChallengeNeighbours::GetPendingChallenge()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetPendingChallenge() : TNULL;
}

void AChallengeNeighbours::SetPendingChallenge(AChallenge* a_pChallenge)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->SetPendingChallenge(a_pChallenge);
}

void AChallengeNeighbours::RequestBriefing()
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton()) pManager->RequestBriefing();
}

TBOOL AChallengeNeighbours::IsBriefingOpen()
{
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL && pManager->IsBriefingOpen();
}

TBOOL AChallengeNeighbours::IsUIIdle()
{
	return AChallengeManager::IsUIIdle();
}

// The braces fill RetryPoint by member order, so reordering that struct would break this call. The
// colour is passed on unchanged: folding ink colours into COLOUR_Ink has to happen before this
// call.
void AChallengeNeighbours::SetRetryPoint(const TVector4& a_rvPosition, AChallenge* a_pChallenge, TINT a_iColour,
                                         TINT a_iPoints)
{
	if (AChallengeManager* pManager = AChallengeManager::GetSingleton())
		pManager->SetRetryPoint({a_rvPosition, a_pChallenge, a_iColour, TUINT32(a_iPoints)});
}

void AChallengeNeighbours::ResetChallengeEntities()
{
	AChallengeManager::ResetChallengeEntities();
}

// ---- Game status ----------------------------------------------------------------------------

TBOOL AChallengeNeighbours::IsSprintLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

TBOOL AChallengeNeighbours::IsLevelTimerPaused()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelData().m_bTimerPaused;
}

// Without a game status the answer is 0, which a caller cannot tell from a timer that has run out.
TFLOAT AChallengeNeighbours::GetLevelTimeLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelTimeLeft() : 0.0f;
}

void AChallengeNeighbours::SetLevelTimeLeft(TFLOAT a_fSeconds)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelTimeLeft(a_fSeconds);
}

TINT AChallengeNeighbours::GetChallengeReward(TINT a_iDifficulty)
{
	// Difficulties count from 1: 1 reads FIELD_ChallengeReward1 itself, 3 the field two places
	// after it. The reward fields must therefore stay consecutive and in order of difficulty, and
	// the range is not checked here.
	return AGameStatus::GetScoringInt(AScoringProperties::FIELD_ChallengeReward1 + a_iDifficulty - 1);
}

void AChallengeNeighbours::AddPoints(TINT a_iPoints)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddPoints(0, a_iPoints, -1);
}

// ---- Player 0 -------------------------------------------------------------------------------

TBOOL AChallengeNeighbours::GetHeroState(HeroState& a_rState)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlomEntity* pHero = pPlayers != TNULL ? pPlayers->GetPlayerPlom(0) : TNULL;
	// The caller's state is left untouched here, so its values count only when the result is true.
	if (pHero == TNULL) return TFALSE;
	a_rState.m_vPosition = pHero->GetPosition();
	const APlomColourComponent* pColour = pHero->GetColourComponent();
	// A hero without a colour component reports colour 0.
	a_rState.m_iColour = pColour != TNULL ? TINT(pColour->GetColour()) : 0;
	a_rState.m_iPoints = TINT(pHero->GetPoints());
	// A dead hero still yields true with all fields filled; death shows only in this flag.
	a_rState.m_bDead = pHero->IsFlagged(ABaseEntity::FLAG_Dead);
	return TTRUE;
}

TINT AChallengeNeighbours::GetCameraMode()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetCameraMode(0) : 0;
}

void AChallengeNeighbours::PlayKeyFrameCamera(TINT a_iShot)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->PlayKeyFrameCamera(0, a_iShot);
}

void AChallengeNeighbours::SpawnPickupNearPlayer(TINT a_iPoolType)
{
	APickupManager::SpawnPickupNearPlayer(a_iPoolType, 0);
}

// ---- User interface and sound ---------------------------------------------------------------

TBOOL AChallengeNeighbours::IsMainHudActive()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_Hud;
}

void AChallengeNeighbours::ShowHelp(TINT a_iKind, TINT a_iMessageID, TFLOAT a_fSeconds)
{
	APropTriggerHelp::ShowHelp(TNULL, a_iKind, a_iMessageID, -1, TFALSE, a_fSeconds, 0, TNULL, TFALSE);
}

void AChallengeNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent(a_iGroup, a_iSound, 0, TTRUE, a_szRequester);
}

// ---- Camera regions -------------------------------------------------------------------------

namespace {

// Shared by the two region methods below, which both have to test for null because the camera
// manager may not exist.
ANedCameraFunction* Regions()
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? &pCameras->GetNedCameraFunction() : TNULL;
}

} // namespace

void AChallengeNeighbours::EnableCameraRegion(TINT a_iRegionID, TBOOL a_bEnable)
{
	if (ANedCameraFunction* pRegions = Regions()) pRegions->EnableRegion(a_iRegionID, a_bEnable);
}

// Looks for one fixed camera that has none of the bits in a_uiFlag. With a_uiFlag 4, cameras
// flagged 5 and 1 give 4 and 0, so the second one makes the result true. With several bits in the
// mask, a camera holding just one of them is already passed over.
TBOOL AChallengeNeighbours::HasCameraWithout(TINT a_iRegionID, TUINT32 a_uiFlag)
{
	ANedCameraFunction* pRegions = Regions();
	const ANedCameraFunction::Region* pRegion = pRegions != TNULL ? pRegions->FindRegion(a_iRegionID) : TNULL;
	// An unknown region or one without a camera table gives false too, so false does not prove
	// that cameras with the flag exist.
	if (pRegion == TNULL || pRegion->m_pFixedCams == TNULL) return TFALSE;
	for (TINT i = 0; i < pRegion->m_iNumFixedCams; i++)
		if ((TUINT32(pRegion->m_pFixedCams.Get()[i].m_iFLAGS) & a_uiFlag) == 0) return TTRUE;
	return TFALSE;
}
