/*
 * Forwards requests from the game status to the subsystem that can carry them out: heroes, HUD,
 * buildings, terrain, IO entities, sound and music. Callers go through Get(), which yields the
 * installed instance or a built-in default, and the virtual call then lands here or in an
 * override. The installed pointer is the only state kept. Subsystem singletons are looked up anew
 * in each call, so one may appear or go away between calls; while it is absent, commands are
 * dropped and queries answer 0, null or false. Operations on a hero or building act directly on
 * the object handed in.
 */
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/APlayerManager.h"

#include "engine/T2Locale/T2Locale.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/GameController/AGameControllerHelper.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Sound/AMusicManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Input/APlomInputMap.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLeaderBoardHud.h"
#include "game/XUI/InGame/HUD/APlomMedalsHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs an instance must keep it alive until
// another Install call replaces it. Null selects the default.
AGameStatusNeighbours* s_pInstalled = TNULL;

// Help messages of the game status are of this type.
const TINT HELP_TYPE = 2;

} // namespace

AGameStatusNeighbours& AGameStatusNeighbours::Get()
{
	// Built on the first call to Get(), even when another instance is installed at that moment.
	static AGameStatusNeighbours s_oDefault;
	return s_pInstalled != TNULL ? *s_pInstalled : s_oDefault;
}

// Calls nest if each caller hands the returned pointer back when done. Starting from the default,
// Install(&a) returns null and Install(&b) returns &a; Install(&a) then undoes the second and
// Install(null) the first. The swap takes no lock, so it must not run while another thread calls
// Get().
AGameStatusNeighbours* AGameStatusNeighbours::Install(AGameStatusNeighbours* a_pNeighbours)
{
	AGameStatusNeighbours* pPrevious = s_pInstalled;
	s_pInstalled = a_pNeighbours;
	return pPrevious;
}

TINT AGameStatusNeighbours::GetNumPlayers()
{
	return APlomNeighbours::Get().GetNumPlayers();
}

APlomEntity* AGameStatusNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	return APlomNeighbours::Get().GetPlayerHero(a_iPlayer);
}

// The hero must not be null here, nor in the position and colour queries and SetHeroState; the
// other hero operations skip a null hero.
TINT AGameStatusNeighbours::GetHeroState(APlomEntity* a_pHero)
{
	return a_pHero->GetPlomState();
}

Varen::TVector4 AGameStatusNeighbours::GetHeroPosition(APlomEntity* a_pHero)
{
	return a_pHero->GetBodyPosition();
}

TINT AGameStatusNeighbours::GetHeroColour(APlomEntity* a_pHero)
{
	return a_pHero->GetColour();
}

void AGameStatusNeighbours::SetHeroState(APlomEntity* a_pHero, TINT a_eState)
{
	a_pHero->SetState(a_eState);
}

void AGameStatusNeighbours::LeaveLandmark(APlomEntity* a_pHero)
{
	if (a_pHero != TNULL) a_pHero->EndLandmark(TFALSE);
}

void AGameStatusNeighbours::LeaveBoss(APlomEntity* a_pHero)
{
	if (a_pHero != TNULL) a_pHero->EndBoss(TFALSE);
}

void AGameStatusNeighbours::TimeOutHero(APlomEntity* a_pHero)
{
	if (a_pHero != TNULL) a_pHero->TimeOut();
}

void AGameStatusNeighbours::ResetHeroTag(APlomEntity* a_pHero)
{
	if (a_pHero != TNULL) a_pHero->BecomeEvilPlom();
}

void AGameStatusNeighbours::SetLeaderMarkerVisible(APlomEntity* a_pHero, TBOOL a_bVisible)
{
	// Each link from hero to animation component to crown may be null, and the request then has no
	// effect. It is not remembered, so a crown created later does not pick it up.
	const APlomAnimationComponent* pAnimation = a_pHero != TNULL ? a_pHero->GetAnimationComponent() : TNULL;
	AModelInstance2* pCrown = pAnimation != TNULL ? pAnimation->GetCrownModel() : TNULL;
	if (pCrown != TNULL) pCrown->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible);
}

void AGameStatusNeighbours::ShowHudMessage(const TWCHAR* a_wszText)
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->ShowMessage(a_wszText);
}

void AGameStatusNeighbours::ShowWinner(TINT a_iPlayer)
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->ShowWinner(a_iPlayer);
}

// Goes through the virtual ShowHudMessage, so an override of that one also receives locale
// messages, already resolved to text. A negative id or an absent locale becomes null text, which
// hides the message; id 0 is an ordinary string.
void AGameStatusNeighbours::ShowLocaleMessage(TINT a_iStringId)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	ShowHudMessage((a_iStringId >= 0 && pLocale != TNULL) ? pLocale->GetString(a_iStringId) : TNULL);
}

// Only -1 means "no tenths"; 0 tenths still counts as a time with tenths. So (1, 30, -1) goes to
// the main timer, while (0, 9, 0) goes to the challenge timer, or to the main timer with its
// tenths if the HUD has no challenge timer.
void AGameStatusNeighbours::SetHudTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud == TNULL) return;
	// A time with tenths (a sprint's) is the challenge timer's, where the HUD has one.
	APlomTimerHud* pTimer = a_iTenths != -1 && pHud->GetChallengeTimerHud() != TNULL ? pHud->GetChallengeTimerHud() : pHud->GetTimerHud();
	if (pTimer != TNULL) pTimer->SetTime(a_iMinutes, a_iSeconds, a_iTenths);
}

void AGameStatusNeighbours::ResetLevelHuds()
{
	// The medals and score HUDs are reached through the status's level data and the timer through
	// the main HUD, so either group is still handled when the other's source is absent.
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && pStatus->GetLevelData().m_pMedalsHud != TNULL) pStatus->GetLevelData().m_pMedalsHud->Reset();
	if (pStatus != TNULL && pStatus->GetLevelData().m_pScoreHud != TNULL) pStatus->GetLevelData().m_pScoreHud->Reset();
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud != TNULL && pHud->GetTimerHud() != TNULL) pHud->GetTimerHud()->UpdateTime();
}

void AGameStatusNeighbours::RefreshLeaderBoard()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && pStatus->GetLeaderBoard() != TNULL) pStatus->GetLeaderBoard()->Refresh();
}

void AGameStatusNeighbours::ClearLeaderBoard()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && pStatus->GetLeaderBoard() != TNULL) pStatus->GetLeaderBoard()->Clear();
}

void AGameStatusNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	ASoundInterface::PlayEvent(a_iGroup, a_iSound, 0, TTRUE, a_szRequester);
}

void AGameStatusNeighbours::ShowHelp(TINT a_iMessage, TFLOAT a_fSeconds)
{
	APropTriggerHelp::ShowHelp(TNULL, HELP_TYPE, a_iMessage, -1, TFALSE, a_fSeconds, 0, TNULL, TFALSE);
}

void AGameStatusNeighbours::DisableGameplayInput()
{
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->SuspendFor(-1.0f);
}

void AGameStatusNeighbours::PaintAllBuildings(TINT a_iColour, TUINT32 a_uiColour)
{
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->SetAllBuildingsColour(a_iColour, a_uiColour);
}

TINT AGameStatusNeighbours::AssignQuarters(const TINT* a_piPlayers)
{
	ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	if (pBuildings == TNULL) return 0;
	// Four entries are read whatever the number of players, so the array must always hold four.
	return pBuildings->ApplyMPStartOwners(a_piPlayers[0], a_piPlayers[1], a_piPlayers[2], a_piPlayers[3]);
}

ABuildingInstance* AGameStatusNeighbours::FindTargetBuilding(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
                                                             TINT a_iColour)
{
	ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	return pBuildings != TNULL ? pBuildings->PickRankedBuilding(a_iColour, a_rvCentre, a_fRadius) : TNULL;
}

void AGameStatusNeighbours::PaintTarget(ABuildingInstance* a_pBuilding, TINT a_iColour)
{
	a_pBuilding->m_iMultiplayerOwner = -1;
	// Only the low eight bits are stored: 16 stays 16, but -1 would become 255. The drawn colour
	// on the next line is looked up from the full value.
	a_pBuilding->m_uiCurrentColour = TUINT8(a_iColour);
	a_pBuilding->SetColour(APaintNeighbours::Get().GetBrightColour(a_iColour), -1, TFALSE, 0);
}

TINT AGameStatusNeighbours::GetBuildingOwner(ABuildingInstance* a_pBuilding)
{
	return a_pBuilding->GetMultiplayerOwner();
}

// Without a terrain the answer is false, so a caller waiting for loading to end does not wait for
// one that does not exist.
TBOOL AGameStatusNeighbours::IsTerrainLoading()
{
	const ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	return pTerrain != TNULL && pTerrain->IsLoading();
}

// GetNumPlayers reads the hero's neighbours and not this manager. Without the manager the wish is
// lost, not kept for later.
void AGameStatusNeighbours::SetDesiredNumPlayers(TINT a_iPlayers)
{
	if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->SetNumPlayers(a_iPlayers);
}

AIOEntity* AGameStatusNeighbours::FindIOEntity(const TCHAR* a_szName)
{
	return AGameControllerHelper::FindIOEntity(ABaseEntity::FindNameID(a_szName));
}

// Null is accepted, so the result of FindSingleLinkedIOEntity can be passed straight in.
void AGameStatusNeighbours::RaiseIOEvent(AIOEntity* a_pEntity, TINT a_iEvent)
{
	if (a_pEntity != TNULL) a_pEntity->RaiseEvent(a_iEvent, TNULL);
}

AIOEntity* AGameStatusNeighbours::FindSingleLinkedIOEntity(AIOEntity* a_pEntity, TINT a_iAction)
{
	const AIOObjectData* pData = a_pEntity != TNULL ? a_pEntity->GetIOData() : TNULL;
	if (pData == TNULL) return TNULL;
	const AIOEventData* pEvents = pData->events.Get();
	for (TINT i = 0; i < pData->numEvents; i++) {
		const AIOActionData* pActions = pEvents[i].actions.Get();
		for (TINT j = 0; j < pEvents[i].numActions; j++) {
			// The first match in event order, then action order, decides the result. If event 0
			// holds actions 5 and 7 and event 1 holds 7, a search for 7 looks only at event 0's;
			// should that one have two links, the result is null and event 1 is not tried.
			if (pActions[j].action != a_iAction) continue;
			const AIOEntity::LinkRecord* pLinks = a_pEntity->FindLinks(&pEvents[i], &pActions[j]);
			// Also guards the index below: a record with no links has no entry 0 to read.
			if (pLinks == TNULL || pLinks->m_iNumLinks != 1) return TNULL;
			return AIOEntity::AsIOEntity(pLinks->m_pLinks[0].m_pEntity);
		}
	}
	return TNULL;
}

TINT AGameStatusNeighbours::GetNumLevelChallenges()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetNumCountedChallenges() : 0;
}

TINT AGameStatusNeighbours::GetTotalCompletedChallenges()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetTotalCompletedChallenges() : 0;
}

void AGameStatusNeighbours::ResumeMusic(TBOOL a_bUnlock)
{
	// The in-game state takes over the whole resume here, so the direct call to the music manager
	// is made only when no unlock is asked for.
	if (a_bUnlock) {
		AInGameState::ResumeMusic();
		return;
	}
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TFALSE, 0.0f);
}
