/*
 * Shows the result of a won sprint, hands it to the current profile and leads on to the next
 * screen. OnCreated pauses the level, fills in the texts and markers from AGameStatus and starts a
 * fade-in with Continue disabled. Tick waits for that fade and for the UI to settle, then lets
 * Commit pass the result and the held reward screen to the profile. The named frame that ends the
 * animation arrives in ProcessEvent, which saves and enables Continue. OnPress then opens the
 * reward screen if it holds rewards, else the game-over scene.
 */
#include "game/XUI/InGame/APlomSprintSummaryMenu.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/InGame/APlomRewardScreen.h"

using namespace Varen;

TDEFINE_CLASS(APlomSprintSummaryMenu, APlomMenu);

namespace {

// OnCreated starts the fade on this viewport and Tick polls the same one; the two must agree or
// the wait would watch the wrong fade.
constexpr TINT kSprintSummaryViewport = 0;
constexpr TFLOAT kSprintSummarySecondsPerMinute = 60.0f;
constexpr TFLOAT kSprintSummaryTenthsPerSecond = 10.0f;

// Titles by sprint index; sprints 2 and 3 swap their strings.
constexpr TINT kSprintSummaryTitles[AGameStatus::SprintLevel_NUMOF] = {
    134, 135, 137, 136, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153,
};

// Indexed by SPRINTKIND, so the order must follow that enum from Landmark = 0 to Race = 3.
// SPRINTKIND_None is -1 and must be ruled out before indexing.
constexpr const TWCHAR* kSprintSummaryKindFrames[] = {u"Landmark", u"Paint", u"Combat", u"Race"};

// True while a scene change runs in either direction or a press is still pending. Tick holds the
// commit back for that long; without a TXUI nothing counts as busy.
TBOOL SprintSummaryUIBusy()
{
	const TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL &&
	       (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending());
}

// The GUI manager takes the switch when there is one; the XUI listener is set directly only as a
// fallback, so the two are not both changed here.
void SprintSummarySetPointerInput(TBOOL a_bEnabled)
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		pGUI->SetPointerInputEnabled(a_bEnabled);
		return;
	}
	const TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL && pXUI->GetPointerInputListener() != TNULL) pXUI->GetPointerInputListener()->SetEnabled(a_bEnabled);
}

// Falls back to an empty string without a locale, so a missing locale clears the text instead of
// handing on a null pointer.
const TWCHAR* SprintSummaryString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

void SprintSummarySetText(TXUIControl* a_pControl, const TWCHAR* a_wszText)
{
	if (a_pControl != TNULL) a_pControl->SetText(a_wszText, -1);
}

} // namespace

// The commit is pending from the start, so OnPress refuses every press until Tick has reached
// Commit. The wait for the fade begins only in OnCreated.
APlomSprintSummaryMenu::APlomSprintSummaryMenu()
    : APlomMenu(NO_MOVIE), m_pContinue(TNULL), m_pRewardScreen(TNULL), m_wszTime{}, m_wszResult{},
      m_bCommitPending(TTRUE), m_bWaitingForFade(TFALSE)
{
}

// Frees the reward screen only if it is still held here. Once OnPress has given it to the element
// tree the pointer is null and the delete does nothing.
APlomSprintSummaryMenu::~APlomSprintSummaryMenu()
{
	DestroyRewardScreen();
}

void APlomSprintSummaryMenu::OnCreated()
{
	APlomMenu::OnCreated();
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	if (pState != TNULL) pState->SetPaused(TTRUE);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TTRUE, 0.0f);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		pGUI->GetCursor()->SetActive(TTRUE, TTRUE);
		pGUI->SetActiveCursors(1);
	}
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	TASSERT_SITE(pStatus == TNULL || !pStatus->GetLevelData().m_bMultiplayer,
	             "TFALSE == AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");

	m_pContinue = FindControl(ID_Continue);
	// Without a game status the sprint index is -1, which leaves the title empty, and the award
	// word is 0, which shows no medal. The awards are those of player 0.
	const TINT iSprint = pStatus != TNULL ? pStatus->GetSprintLevel() : -1;
	const TUINT32 uiAwards = pStatus != TNULL ? pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards : 0;
	ShowTime();
	ShowResult(iSprint);
	ShowMedal(uiAwards);
	CreateRewardScreen();
	// Must come before Commit hands this result to the profile: the marker compares the new medal
	// and time with what the profile held until now.
	ShowNewRecord(iSprint, uiAwards);
	const TINT iTitle = GetSprintTitleString(iSprint);
	SprintSummarySetText(FindControl(ID_Title), iTitle >= 0 ? SprintSummaryString(iTitle) : u"");

	// Continue stays disabled until EnableContinue runs, either at the end of the summary
	// animation or straight from Commit when nothing is recorded.
	if (m_pContinue != TNULL) m_pContinue->SetEnabled(TFALSE);
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// The level was paused above, so the fade is told to run during a pause. Tick takes this
		// back, and turns pointer input on again, when the fade has ended.
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeIn(FADE_IN_TIME, kSprintSummaryViewport);
	}
	m_bWaitingForFade = TTRUE;
	SprintSummarySetPointerInput(TFALSE);
}

TFLOAT APlomSprintSummaryMenu::ShownTime(TFLOAT a_fLevelTime, TFLOAT a_fTimeLimit)
{
	TFLOAT fTime = a_fLevelTime > 0.0f ? a_fLevelTime : 0.0f;
	if (a_fTimeLimit >= 0.0f && fTime > a_fTimeLimit) fTime = a_fTimeLimit;
	return fTime;
}

void APlomSprintSummaryMenu::ShowTime()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TFLOAT fTime = pStatus != TNULL ? ShownTime(pStatus->GetLevelData().m_fElapsed, pStatus->GetLevelData().m_fTimeLimit)
	                                      : 0.0f;
	FormatLevelTime(fTime, m_wszTime, TEXT_LENGTH);
	SprintSummarySetText(FindControl(ID_Time), m_wszTime);
}

// Splits the seconds by truncation, never rounding up. For 83.47 the minutes are 1, the remainder
// is 23.47, so the seconds are 23 and the tenths 4, written as "1:23.4".
void APlomSprintSummaryMenu::FormatLevelTime(TFLOAT a_fSeconds, TWCHAR* a_pBuffer, TINT a_iSize)
{
	const TFLOAT fSeconds = std::fmod(a_fSeconds, kSprintSummarySecondsPerMinute);
	FormatSprintTime(TINT(a_fSeconds / kSprintSummarySecondsPerMinute), TINT(fSeconds),
	                 TINT(std::fmod(fSeconds, 1.0f) * kSprintSummaryTenthsPerSecond), a_pBuffer, a_iSize);
}

// Pads the seconds to two digits by picking the format, so 1, 5 and 3 give "1:05.3". A null buffer
// or a size of 0 or less returns without writing anything.
void APlomSprintSummaryMenu::FormatSprintTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths, TWCHAR* a_pBuffer,
                                              TINT a_iSize)
{
	if (a_pBuffer == TNULL || a_iSize <= 0) return;
	TWCHAR wszMinutes[TEXT_LENGTH];
	TWCHAR wszTenths[TEXT_LENGTH];
	T2String16::Format(wszMinutes, TEXT_LENGTH, a_iSeconds > 9 ? u"%d:%d" : u"%d:0%d", a_iMinutes, a_iSeconds);
	T2String16::Format(wszTenths, TEXT_LENGTH, u"%d", a_iTenths);
	T2String16::Format(a_pBuffer, a_iSize, u"%ls.%ls", wszMinutes, wszTenths);
}

// The tests run in this order and the first match decides, so an index that met two of them would
// take the earlier kind.
APlomSprintSummaryMenu::SPRINTKIND APlomSprintSummaryMenu::GetSprintKind(TINT a_iSprint)
{
	if (AGameStatus::IsLandmarkSprint(a_iSprint)) return SPRINTKIND_Landmark;
	if (AGameStatus::IsPaintSprint(a_iSprint)) return SPRINTKIND_Paint;
	if (AGameStatus::IsCombatSprint(a_iSprint)) return SPRINTKIND_Combat;
	if (AGameStatus::IsRaceSprint(a_iSprint)) return SPRINTKIND_Race;
	return SPRINTKIND_None;
}

// The range check keeps the index inside the title table. OnCreated turns the -1 into an empty
// title instead of looking it up.
TINT APlomSprintSummaryMenu::GetSprintTitleString(TINT a_iSprint)
{
	if (a_iSprint < 0 || a_iSprint >= AGameStatus::SprintLevel_NUMOF) return -1;
	return kSprintSummaryTitles[a_iSprint];
}

void APlomSprintSummaryMenu::ShowResult(TINT a_iSprint)
{
	const SPRINTKIND eKind = GetSprintKind(a_iSprint);
	// Cleared first, so a sprint of no kind, or a race without a locale, shows an empty result and
	// not an older text.
	m_wszResult[0] = 0;
	if (eKind == SPRINTKIND_Race) {
		// A translated text, so it is shown as it stands and never used as a format.
		const T2Locale* pLocale = T2Locale::GetSingleton();
		if (pLocale != TNULL) pLocale->GetStringCopy(m_wszResult, TEXT_LENGTH, STRING_RACE_RESULT);
	}
	else if (eKind != SPRINTKIND_None) {
		const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
		const TINT iDone = pChallenges != TNULL ? pChallenges->GetProgressDone() : 0;
		const TINT iTotal = pChallenges != TNULL ? pChallenges->GetProgressTotal() : 0;
		// Landmark, paint and combat sprints show progress as done over total, for example "3/5",
		// or "0/0" without a challenge manager.
		T2String16::Format(m_wszResult, TEXT_LENGTH, u"%d/%d", iDone, iTotal);
	}
	// SPRINTKIND_None would index the frame table at -1. The same name is given as start and end,
	// so the range played is that one named frame.
	if (eKind != SPRINTKIND_None) {
		if (TXUIElement* pKind = FindChildElementByID(ID_Kind))
			pKind->PlayNamedFrameRangeByName(kSprintSummaryKindFrames[eKind], kSprintSummaryKindFrames[eKind]);
	}
	SprintSummarySetText(FindControl(ID_Result), m_wszResult);
}

// Picks the frame and the text together from the first bit found, testing bronze, then silver,
// then gold. A word of 0 keeps "NoMedal" and an empty text.
void APlomSprintSummaryMenu::ShowMedal(TUINT32 a_uiAwards)
{
	const TWCHAR* wszFrame = u"NoMedal";
	TINT iString = -1;
	if (a_uiAwards & MEDAL_Bronze) {
		wszFrame = u"Bronze";
		iString = STRING_BRONZE;
	}
	else if (a_uiAwards & MEDAL_Silver) {
		wszFrame = u"Silver";
		iString = STRING_SILVER;
	}
	else if (a_uiAwards & MEDAL_Gold) {
		wszFrame = u"Gold";
		iString = STRING_GOLD;
	}
	// The "Medals" element is looked up in the visual of the medal control, not in the scene
	// itself. If a step of the lookup fails only the animation is skipped; the medal text is still
	// set.
	TXUIControl* pMedal = FindControl(ID_Medal);
	TXUIElement* pVisual = pMedal != TNULL ? pMedal->GetVisual() : TNULL;
	if (TXUIElement* pMedals = pVisual != TNULL ? pVisual->FindChildElement(u"Medals") : TNULL)
		pMedals->PlayNamedFrameRangeByName(wszFrame, wszFrame);
	SprintSummarySetText(FindControl(ID_MedalText), iString >= 0 ? SprintSummaryString(iString) : u"");
}

// A better medal than any held is a record whatever the time, and a worse one is not: silver
// earned over bronze gives true, bronze over gold gives false. Only an equal medal, or none
// earned, falls through to the time, where a best time of 0 means there is none yet. With gold on
// both sides and a best of 40, 39.5 is a record and 40 is not.
TBOOL APlomSprintSummaryMenu::IsNewRecord(TUINT32 a_uiEarned, TUINT32 a_uiHeld, TFLOAT a_fBestTime, TFLOAT a_fTime)
{
	const TBOOL bGoldHeld = (a_uiHeld & MEDAL_Gold) != 0;
	const TBOOL bSilverOrGoldHeld = (a_uiHeld & (MEDAL_Silver | MEDAL_Gold)) != 0;
	const TBOOL bAnyHeld = (a_uiHeld & (MEDAL_Bronze | MEDAL_Silver | MEDAL_Gold)) != 0;
	if (((a_uiEarned & MEDAL_Bronze) && !bAnyHeld) || ((a_uiEarned & MEDAL_Silver) && !bSilverOrGoldHeld) ||
	    ((a_uiEarned & MEDAL_Gold) && !bGoldHeld))
		return TTRUE;
	if (((a_uiEarned & MEDAL_Bronze) && bSilverOrGoldHeld) || ((a_uiEarned & MEDAL_Silver) && bGoldHeld)) return TFALSE;
	return a_fBestTime == 0.0f || a_fTime < a_fBestTime;
}

void APlomSprintSummaryMenu::ShowNewRecord(TINT a_iSprint, TUINT32 a_uiAwards)
{
	TXUIElement* pMarker = FindChildElementByID(ID_NewRecord);
	if (pMarker == TNULL) return;
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	const APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	const EnSaveData::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	// Without profile data, or with an index outside the profile's sprints, both values stay 0.
	// IsNewRecord takes that as a first result, so the marker shows.
	TUINT32 uiHeld = 0;
	TFLOAT fBest = 0.0f;
	if (pData != TNULL && a_iSprint >= 0 && a_iSprint < APlayerProfile::SPRINT_LEVEL_COUNT) {
		// Rebuilds the held medals with the same bits as the award word, so that IsNewRecord can
		// compare the two directly.
		for (const TUINT32 uiMedal : {MEDAL_Bronze, MEDAL_Silver, MEDAL_Gold})
			if (pData->HasSprintMedal(a_iSprint, uiMedal)) uiHeld |= uiMedal;
		fBest = pData->GetBestSprintTime(a_iSprint);
	}
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TFLOAT fTime = pStatus != TNULL ? ShownTime(pStatus->GetLevelData().m_fElapsed, pStatus->GetLevelData().m_fTimeLimit)
	                                      : 0.0f;
	pMarker->SetVisible(IsNewRecord(a_uiAwards, uiHeld, fBest, fTime));
}

void APlomSprintSummaryMenu::CreateRewardScreen()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(REWARD_SCREEN_FILE) : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	// Taken out of the element tree, because this menu owns the screen until OnPress passes it on
	// or DestroyRewardScreen deletes it.
	pScene->Unlink();
	const TBOOL bReward = pScene->IsA(&TGetClass(APlomRewardScreen));
	TASSERT_SITE(bReward, "pRewardScreen->IsA( &TGetClass( APlomRewardScreen ) )", "TASSERT");
	// The class is checked before the cast. A scene of another class is already unlinked, so it
	// has to be deleted here.
	if (!bReward) {
		delete pScene;
		return;
	}
	m_pRewardScreen = static_cast<APlomRewardScreen*>(pScene);
}

void APlomSprintSummaryMenu::DestroyRewardScreen()
{
	delete m_pRewardScreen;
	m_pRewardScreen = TNULL;
}

void APlomSprintSummaryMenu::Tick(TFLOAT a_fDeltaTime)
{
	if (m_bWaitingForFade) {
		AGameStateController* pStates = AGameStateController::GetSingleton();
		// The fade counts as done only when it has stopped and its alpha is 0, which means the
		// screen is fully visible.
		if (pStates != TNULL && !pStates->IsFading(kSprintSummaryViewport) &&
		    pStates->GetFadeAlpha(kSprintSummaryViewport) == 0.0f) {
			pStates->SetFadeDuringPause(TFALSE);
			m_bWaitingForFade = TFALSE;
			SprintSummarySetPointerInput(TTRUE);
			if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
		}
		// Returns while waiting, and also on the tick that ends the wait, so the commit comes on a
		// later tick at the earliest.
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}
	if (m_bCommitPending && !SprintSummaryUIBusy()) {
		// Cleared before the call so that Commit runs once. This also lets OnPress accept presses
		// from now on.
		m_bCommitPending = TFALSE;
		Commit();
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomSprintSummaryMenu::Commit()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// In this mode ProcessEvent ignores the closing frame, so Continue has to be enabled here or
	// the player could not leave the screen.
	if (pStatus == TNULL || pStatus->GetLevelMode() == LEVELMODE_NONE) {
		EnableContinue();
		return;
	}
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	if (pProfile == TNULL) return;
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	// The profile keeps the time as played, beyond the limit the screen shows.
	pProfile->RecordSprintResult(pStatus->GetSprintLevel(), pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards,
	                             pStatus->GetLevelData().m_fElapsed, pChallenges != TNULL ? pChallenges->GetProgressDone() : 0,
	                             pChallenges != TNULL ? pChallenges->GetProgressTotal() : 0, m_pRewardScreen);
}

// Handles only the closing frame of a recorded level and passes everything else to the base class.
// The save comes before Continue opens, so the player cannot move on ahead of it.
TBOOL APlomSprintSummaryMenu::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TBOOL bRecorded = pStatus != TNULL && pStatus->GetLevelMode() != LEVELMODE_NONE;
	if (a_iEvent == TXUITimelineControl::EVENT_NAMEDFRAME && a_wszName != TNULL && bRecorded &&
	    T2String16::Compare(a_wszName, END_SUMMARY_FRAME) == 0) {
		Save();
		EnableContinue();
		return TTRUE;
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomSprintSummaryMenu::Save()
{
	SaveLoad* pSave = SaveLoad::GetInstance();
	if (pSave == TNULL) return;
	pSave->SetRequester(this);
	// A save that is not allowed is skipped; Continue opens all the same.
	if (!pSave->IsSavingEnabled()) return;
	pSave->Save(0);
	pSave->Update(0.0f);
}

void APlomSprintSummaryMenu::EnableContinue()
{
	if (m_pContinue != TNULL) m_pContinue->SetEnabled(TTRUE);
}

TBOOL APlomSprintSummaryMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// Refused while the result is still uncommitted: the number of rewards tested below is only
	// meaningful after the profile has had the reward screen.
	if (m_bCommitPending) return TFALSE;
	if (a_pControl == TNULL || a_pControl != m_pContinue) return APlomMenu::OnPress(a_pControl, a_iController);
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TFALSE;
	if (m_pRewardScreen != TNULL && m_pRewardScreen->GetNumRewards() > 0) {
		APlomRewardScreen* pRewards = m_pRewardScreen;
		// From here on the element tree owns it.
		m_pRewardScreen = TNULL;
		// The screen was unlinked when it was created, so it needs a parent again before the push:
		// the parent of this menu, or else the canvas.
		if (T2GUIElement* pParent = GetParentControl())
			pParent->AddChildTail(pRewards);
		else if (TXUIElement* pCanvas = pXUI->GetCanvas())
			pCanvas->AddChildTail(pRewards);
		pXUI->PushScene(this, pRewards);
		return TTRUE;
	}
	// With no rewards the held screen is of no more use and is deleted before the game-over scene
	// opens.
	DestroyRewardScreen();
	OpenGameOver();
	return TTRUE;
}

// Relies on OnPress having checked that TXUI exists. The new scene is moved next to this one under
// the same parent; without a parent it is pushed from where it was created.
void APlomSprintSummaryMenu::OpenGameOver()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI->FindResource(GAME_OVER_FILE);
	TXUIScene* pGameOver = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	if (pGameOver == TNULL) return;
	if (T2GUIElement* pParent = GetParentControl()) {
		pGameOver->Unlink();
		pParent->AddChildTail(pGameOver);
	}
	pXUI->PushScene(this, pGameOver);
}

TXUIControl* APlomSprintSummaryMenu::FindControl(TINT a_iID)
{
	TXUIElement* pElement = FindChildControlByID(a_iID);
	return pElement != TNULL ? static_cast<TXUIControl*>(pElement) : TNULL;
}
