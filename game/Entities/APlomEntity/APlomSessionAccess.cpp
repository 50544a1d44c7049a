/*
 * Answers the console's and the cheats' questions about the running game by passing each one to
 * whatever holds the state at that moment. Hero calls go through GetHero, by player index or by
 * the stored current player; the others look up a singleton on every call, so nothing but the hero
 * pointers and the player numbers is cached here. When a link in such a chain is null, getters
 * return 0, false or MENU_None and setters do nothing. SetHeroes must therefore run again whenever
 * the set of heroes changes, because the stored pointers are borrowed and not tracked.
 */
#include "game/Entities/APlomEntity/APlomSessionAccess.h"

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"

// Current player -1 fails GetHero's range check, so lives and the extra-life sound do nothing
// until both SetHeroes and SetCurrentPlayer have run.
APlomSessionAccess::APlomSessionAccess() : m_apHeroes{}, m_iNumPlayers(0), m_iCurrentPlayer(-1) {}

void APlomSessionAccess::SetHeroes(APlomEntity* const* a_ppHeroes, TINT a_iCount)
{
	// Clamped before the loop uses it as its limit: 6 becomes 4 and -2 becomes 0.
	m_iNumPlayers = a_iCount < 0 ? 0 : a_iCount > MAX_PLAYERS ? MAX_PLAYERS : a_iCount;
	// Writes all the slots, not just the filled ones, so going from four heroes to two leaves no
	// old pointer in slots 2 and 3. The source array is read only below the clamped count.
	for (TINT i = 0; i < MAX_PLAYERS; i++) m_apHeroes[i] = i < m_iNumPlayers ? a_ppHeroes[i] : TNULL;
}

APlomEntity* APlomSessionAccess::GetHero(TINT a_iPlayer) const
{
	// Checks against the current count, not MAX_PLAYERS. A valid index can still give null, as an
	// installed entry may itself be null.
	return a_iPlayer >= 0 && a_iPlayer < m_iNumPlayers ? m_apHeroes[a_iPlayer] : TNULL;
}

namespace {

AGameState* CurrentGameState()
{
	const AGameStateController* pController = AGameStateController::GetSingleton();
	// A missing controller and a missing state both come out as null, so callers need one test.
	return pController != TNULL ? pController->GetCurrentGameState() : TNULL;
}

} // namespace

TBOOL APlomSessionAccess::IsInGameState()
{
	const AGameState* pState = CurrentGameState();
	// IsA also accepts classes derived from AInGameState, unlike the exact match in
	// IsPlainXUIState.
	return pState != TNULL && pState->IsA(&TGetClass(AInGameState));
}

TBOOL APlomSessionAccess::IsPlainXUIState()
{
	const AGameState* pState = CurrentGameState();
	return pState != TNULL && pState->IsExactly(&TGetClass(AXUIState));
}

ACheatGameAccess::MENU APlomSessionAccess::GetMenu()
{
	const AGameState* pState = CurrentGameState();
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// The order matters: IsPlainXUIState proves that the state exists and is an AXUIState before
	// the static_cast is used. Moving the scene test forward would dereference a null or wrongly
	// typed state.
	if (!IsPlainXUIState() || !static_cast<const AXUIState*>(pState)->IsSceneActive() || pXUI == TNULL) return MENU_None;
	// During a transition or with a press waiting, the active scene may be about to change, so no
	// menu is reported.
	if (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending())
		return MENU_None;
	Varen::TXUIScene* pActive = pXUI->GetActiveScene();
	const TINT iController = pXUI->GetDefaultController();
	// The default controller can lie outside the scene's range; the focus is then treated as
	// absent instead of being looked up.
	const TBOOL bController = iController >= 0 && iController < Varen::TXUIScene::MAXCONTROLLERS;
	const Varen::TXUIElement* pFocus = pActive != TNULL && bController ? pActive->GetFocusElement(iController) : TNULL;
	// Either match is enough. With no active scene both tests fail, and the answer is
	// MENU_FrontEnd, not MENU_None.
	const TBOOL bMainMenu = (pActive != TNULL && pActive->IsA(&TGetClass(APlomMainMenu))) ||
	                        (pFocus != TNULL && pFocus->IsA(&TGetClass(APlomMainMenu)));
	return bMainMenu ? MENU_MainMenu : MENU_FrontEnd;
}

// The colour operations: the hero's colour component, or nothing for a player without one.
namespace {

APlomColourComponent* ColourOf(APlomEntity* a_pHero)
{
	return a_pHero != TNULL ? a_pHero->GetColourComponent() : TNULL;
}

} // namespace

TINT APlomSessionAccess::GetColour(TINT a_iPlayer)
{
	APlomColourComponent* pColour = ColourOf(GetHero(a_iPlayer));
	// A 0 may be the colour's own value or mean that there is no component; HasHero tells whether
	// the player has a hero at all.
	return pColour != TNULL ? TINT(pColour->GetColour()) : 0;
}

void APlomSessionAccess::SetColour(TINT a_iPlayer, TINT a_iColour)
{
	if (APlomColourComponent* pColour = ColourOf(GetHero(a_iPlayer))) pColour->SetColour(TUINT(a_iColour));
}

void APlomSessionAccess::SetPaintColour(TINT a_iPlayer, TINT a_iColour)
{
	// Goes through the hero entity, where SetColour writes straight to the colour component.
	if (APlomEntity* pHero = GetHero(a_iPlayer)) pHero->AbsorbPaint(a_iColour);
}

void APlomSessionAccess::WashOffPaint(TINT a_iPlayer)
{
	if (APlomEntity* pHero = GetHero(a_iPlayer)) pHero->WashColour();
}

TINT APlomSessionAccess::GetStartColour(TINT a_iPlayer)
{
	APlomColourComponent* pColour = ColourOf(GetHero(a_iPlayer));
	return pColour != TNULL ? TINT(pColour->GetStartColour()) : 0;
}

void APlomSessionAccess::SetStartColour(TINT a_iPlayer, TINT a_iColour)
{
	if (APlomColourComponent* pColour = ColourOf(GetHero(a_iPlayer))) pColour->SetStartColour(TUINT(a_iColour));
}

void APlomSessionAccess::SetMPColour(TINT a_iPlayer, TINT a_iColour)
{
	if (APlomColourComponent* pColour = ColourOf(GetHero(a_iPlayer))) pColour->SetMPColour(TUINT(a_iColour));
}

TINT APlomSessionAccess::GetPaintPoints(TINT a_iPlayer)
{
	APlomEntity* pHero = GetHero(a_iPlayer);
	return pHero != TNULL ? TINT(pHero->GetPoints()) : 0;
}

void APlomSessionAccess::SetPaintPoints(TINT a_iPlayer, TINT a_iPoints)
{
	APlomEntity* pHero = GetHero(a_iPlayer);
	if (pHero == TNULL) return;
	const TINT iMax = TINT(APlomEntity::POINTS_MAX);
	// Clamped while still signed: cast first, -5 would turn into a huge unsigned number and end up
	// as the maximum instead of 0.
	pHero->SetPaintPoints(TUINT32(a_iPoints < 0 ? 0 : a_iPoints > iMax ? iMax : a_iPoints));
}

TBOOL APlomSessionAccess::ToggleInvulnerability()
{
	// A static call on the entity class, so it works without any hero installed.
	return APlomEntity::ToggleInvincible();
}

void APlomSessionAccess::PlayExtraLifeSound()
{
	if (APlomEntity* pHero = GetHero(m_iCurrentPlayer))
		APlomNeighbours::Get().PlaySoundEvent3D(EXTRALIFE_SOUND_GROUP, EXTRALIFE_SOUND, pHero->GetBodyPosition());
}

TINT APlomSessionAccess::GetLives()
{
	APlomEntity* pHero = GetHero(m_iCurrentPlayer);
	// Lives are kept behind APlomNeighbours and looked up by hero, so the current player's hero
	// must be found first.
	return pHero != TNULL ? APlomNeighbours::Get().GetLives(pHero) : 0;
}

void APlomSessionAccess::SetLives(TINT a_iLives)
{
	if (APlomEntity* pHero = GetHero(m_iCurrentPlayer)) APlomNeighbours::Get().SetLives(pHero, a_iLives);
}

// ---- The game status ----

TBOOL APlomSessionAccess::IsMultiplayer()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsMultiplayer();
}

TINT APlomSessionAccess::GetLevelPoints(TINT a_iPlayer)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Does not pass through GetHero, so the index is not checked against the installed heroes.
	return pStatus != TNULL ? pStatus->GetLevelData().GetPoints(a_iPlayer) : 0;
}

void APlomSessionAccess::AddLevelPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddPoints(a_iPlayer, a_iPoints, a_iBonus);
}

TFLOAT APlomSessionAccess::GetLevelTimeLeft()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelTimeLeft() : 0.0f;
}

void APlomSessionAccess::SetLevelTimeLeft(TFLOAT a_fSeconds)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelTimeLeft(a_fSeconds);
}

TBOOL APlomSessionAccess::HasGameStatus()
{
	return AGameStatus::IsSingletonCreated();
}

TBOOL APlomSessionAccess::IsSprintLevel()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

TINT APlomSessionAccess::GetLevelMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Mode 0 is also the answer without a game status; ask HasGameStatus first where the
	// difference matters.
	return pStatus != TNULL ? pStatus->GetLevelMode() : 0;
}

namespace {

APlayerProfile* CurrentProfile()
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
}

} // namespace

TBOOL APlomSessionAccess::HasCurrentProfile()
{
	return CurrentProfile() != TNULL;
}

void APlomSessionAccess::UnlockLevels()
{
	// None of the unlock methods saves; the change stays in the profile in memory until a save
	// such as SaveProfile.
	APlayerProfile* pProfile = CurrentProfile();
	if (pProfile == TNULL) return;
	pProfile->UnlockAllLevels();
	// Runs after the general unlock and takes each level id from 0 to 9 once, with 8 before 7.
	for (TINT iLevel : {0, 1, 2, 3, 4, 5, 6, 8, 7, 9}) pProfile->UnlockLevelFully(iLevel);
}

void APlomSessionAccess::UnlockGroup2()
{
	if (APlayerProfile* pProfile = CurrentProfile()) pProfile->UnlockAllMPLevels();
}

void APlomSessionAccess::UnlockGroup3()
{
	APlayerProfile* pProfile = CurrentProfile();
	if (pProfile == TNULL) return;
	pProfile->UnlockAllCutscenes();
	pProfile->UnlockAllMovies();
	pProfile->UnlockAllGalleries();
}

void APlomSessionAccess::UnlockMusic(TUINT32 a_uiMask)
{
	// OR only adds tracks: a mask of 4 on a stored 3 gives 7, and a mask of 0 changes nothing.
	if (APlayerProfile* pProfile = CurrentProfile()) pProfile->GetData()->m_uiMusicTracks |= a_uiMask;
}

void APlomSessionAccess::SaveProfile()
{
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad == TNULL) return;
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	// Set before the check below, so the requester changes even when saving is disabled; it is
	// null without a UI or an active scene.
	pSaveLoad->SetRequester(pXUI != TNULL ? pXUI->GetActiveScene() : TNULL);
	if (!pSaveLoad->IsSavingEnabled()) return;
	pSaveLoad->Save(0);
	// Must follow Save: it gives the new request an update step within this call, with no time
	// elapsed.
	pSaveLoad->Update(0.0f);
}

namespace {

AChallenge* CurrentChallengeOfSession()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	return pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
}

} // namespace

TBOOL APlomSessionAccess::HasCurrentChallenge()
{
	return CurrentChallengeOfSession() != TNULL;
}

TFLOAT APlomSessionAccess::GetChallengeTimeLeft()
{
	const AChallenge* pChallenge = CurrentChallengeOfSession();
	// Without a challenge this reads like a clock that has run out; HasCurrentChallenge separates
	// the two.
	return pChallenge != TNULL ? pChallenge->GetTimeLeft() : 0.0f;
}

void APlomSessionAccess::SetChallengeTimeLeft(TFLOAT a_fSeconds)
{
	if (AChallenge* pChallenge = CurrentChallengeOfSession()) pChallenge->SetTimeLeft(a_fSeconds);
}
