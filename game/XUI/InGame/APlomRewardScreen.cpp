/*
 * Shows a queue of earned rewards page by page and then leaves the level. AddReward fills the
 * queue, and the end of the opening transition shows the first page, one reward per row. While a
 * page plays, its timeline sends named frames that ProcessEvent turns into a sparkle on the
 * matching row. Accept is held back until the page has finished; it then shows the next page or,
 * once the queue is used up, opens the sprint game-over scene or starts a fade. Tick waits for
 * that fade to end and only then calls LeaveLevel.
 */
#include "game/XUI/InGame/APlomRewardScreen.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/ABossEndSeqState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/InGame/APlomInGame.h"

using namespace Varen;

TDEFINE_CLASS(APlomRewardScreen, APlomMenu);

namespace {

constexpr TINT kRewardFadeViewport = 0;
constexpr TINT kRewardNamedFrameEvent = 9;
constexpr const TWCHAR* kRewardBackgroundMovie = u"POSTGAME_REWARDS_LOOP.bik";
constexpr const TCHAR* kRewardSprintGameOverFile = "sprintgameover.xur";

// Level names by story level 0..10, sprint titles by sprint 0..19, and the extras' names.
constexpr TINT kRewardLevelNames[] = {124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 154};
// The ids do not simply count up: sprint 2 has 137 and sprint 3 has 136, so the table cannot be
// replaced by 134 plus the index.
constexpr TINT kRewardSprintTitles[] = {134, 135, 137, 136, 138, 139, 140, 141, 142, 143,
                                        144, 145, 146, 147, 148, 149, 150, 151, 152, 153};
// In this table and the two below, a reward's value is the index, so reordering entries would
// rename rewards.
constexpr TINT kRewardMovieNames[] = {773, 775, 772, 851, 849, 854, 855, 852, 853, 856};
constexpr TINT kRewardGalleryNames[] = {784, 791, 788, 787, 792, 794, 785, 798, 793, 789};
constexpr TINT kRewardPartyNames[] = {803, 804, 805, 806, 807, 808, 809, 810, 811};
// The first and the last cutscene have texts of their own; the others are named after the
// level they follow.
constexpr TINT kRewardFirstCutscene = 0;
constexpr TINT kRewardLastCutscene = 11;
constexpr TINT kRewardFirstCutsceneName = 821;
constexpr TINT kRewardLastCutsceneName = 822;

// Kind label, row frames by reward type.
struct RewardTypeRow
{
	TINT m_iKindStringID;
	const TWCHAR* m_wszFrom;
	const TWCHAR* m_wszTo;
};
// Indexed by reward type, so the rows must keep the order of the type constants. A type added
// without a row would be zero-filled, with null frame names. Rows whose two names are equal use a
// single frame.
constexpr RewardTypeRow kRewardTypes[APlomRewardScreen::REWARD_NUMTYPES] = {
    {215, u"Normal", u"EndNormal"}, {218, u"Normal", u"EndNormal"}, {216, u"Normal", u"EndNormal"},
    {212, u"Movie", u"Movie"},      {213, u"Movie", u"Movie"},      {214, u"Gallery", u"Gallery"},
    {580, u"PlomParty", u"PlomParty"},
};

// Guards the lookups in kRewardTypes, which would otherwise read outside the table for an unknown
// type.
TBOOL RewardIsType(TINT a_iType)
{
	return a_iType >= 0 && a_iType < APlomRewardScreen::REWARD_NUMTYPES;
}

// The string of a_iIndex in the table, -1 outside it.
template <TINT N>
TINT RewardStringOf(const TINT (&a_raiTable)[N], TINT a_iIndex)
{
	return a_iIndex >= 0 && a_iIndex < N ? a_raiTable[a_iIndex] : -1;
}

// Turns type and value into a locale string id, with -1 for an unknown type or a value outside its
// table. RewardString makes an empty text of that.
TINT RewardTextStringID(TINT a_iType, TINT a_iValue)
{
	switch (a_iType) {
	case APlomRewardScreen::REWARD_LEVEL_UNLOCKED:
	case APlomRewardScreen::REWARD_LEVEL_COMPLETED: return RewardStringOf(kRewardLevelNames, a_iValue);
	case APlomRewardScreen::REWARD_SPRINT_UNLOCKED: return RewardStringOf(kRewardSprintTitles, a_iValue);
	case APlomRewardScreen::REWARD_CUTSCENE_UNLOCKED:
		if (a_iValue == kRewardFirstCutscene) return kRewardFirstCutsceneName;
		if (a_iValue == kRewardLastCutscene) return kRewardLastCutsceneName;
		// Cutscene n from 1 to 10 takes the name of level n - 1: cutscene 1 gives 124 and cutscene
		// 10 gives 133. Cutscenes 0 and 11 were answered above.
		return a_iValue > kRewardFirstCutscene && a_iValue < kRewardLastCutscene
		           ? RewardStringOf(kRewardLevelNames, a_iValue - 1)
		           : -1;
	case APlomRewardScreen::REWARD_MOVIE_UNLOCKED: return RewardStringOf(kRewardMovieNames, a_iValue);
	case APlomRewardScreen::REWARD_GALLERY_UNLOCKED: return RewardStringOf(kRewardGalleryNames, a_iValue);
	case APlomRewardScreen::REWARD_PARTY_UNLOCKED: return RewardStringOf(kRewardPartyNames, a_iValue);
	default: return -1;
	}
}

// Gives an empty string, not null, for a negative id or without a locale, so the result can be
// formatted or set directly.
const TWCHAR* RewardString(TINT a_iStringID)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL && a_iStringID >= 0 ? pLocale->GetString(a_iStringID) : u"";
}

TXUIControl* RewardAsControl(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement)
	                                                                         : TNULL;
}

// Accepts null, so elements that were not found can be passed in without a test of their own.
TXUIElement* RewardVisualOf(TXUIElement* a_pElement)
{
	TXUIControl* pControl = RewardAsControl(a_pElement);
	return pControl != TNULL ? pControl->GetVisual() : TNULL;
}

} // namespace

APlomRewardScreen::APlomRewardScreen()
    : APlomMenu(NO_MOVIE), m_aRewards{}, m_iNumRewards(0), m_iNextReward(0), m_pPage(TNULL), m_apRows{},
      m_apItemTypes{}, m_apDescriptionControls{}, m_apBlings{}, m_apSparkles{}, m_awszDescriptions{},
      m_bFading(TFALSE), m_bLeaving(TFALSE)
{
}

// Rewards are shown in the order they are added. Past MAXREWARDS the assert reports the call and
// the reward is dropped, so the array is not overrun.
void APlomRewardScreen::AddReward(TINT a_iType, TINT a_iValue)
{
	TASSERT_SITE(m_iNumRewards < MAXREWARDS, "m_iNumRewards < MAXREWARDS", "TASSERT");
	if (m_iNumRewards >= MAXREWARDS) return;
	m_aRewards[m_iNumRewards++] = {a_iType, a_iValue};
}

const TWCHAR* APlomRewardScreen::GetRewardText(const Reward& a_rReward)
{
	return RewardString(RewardTextStringID(a_rReward.m_iType, a_rReward.m_iValue));
}

TINT APlomRewardScreen::GetKindStringID(TINT a_iType)
{
	return RewardIsType(a_iType) ? kRewardTypes[a_iType].m_iKindStringID : -1;
}

// On an unknown type the two outputs are left untouched, so the caller must check the result or
// set them beforehand.
TBOOL APlomRewardScreen::GetRowFrames(TINT a_iType, const TWCHAR*& a_rwszFrom, const TWCHAR*& a_rwszTo)
{
	if (!RewardIsType(a_iType)) return TFALSE;
	a_rwszFrom = kRewardTypes[a_iType].m_wszFrom;
	a_rwszTo = kRewardTypes[a_iType].m_wszTo;
	return TTRUE;
}

void APlomRewardScreen::OnCreated()
{
	APlomMenu::OnCreated();
	m_pPage = FindChildElementByID(ID_Page);
	// Only a warning: without the page IsPageShowing is false, so Accept is not held back and the
	// rewards can still be stepped through.
	if (m_pPage == TNULL) TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomRewardScreen: no page element %d", ID_Page);
	for (TINT iRow = 0; iRow < NUMROWS; ++iRow) FindRow(iRow);
}

// Row controls have consecutive ids from ID_FirstRow on. Whatever is not found stays null, and the
// methods that use these pointers skip it.
void APlomRewardScreen::FindRow(TINT a_iRow)
{
	m_apRows[a_iRow] = FindChildControlByID(ID_FirstRow + a_iRow);
	TXUIElement* pVisual = RewardVisualOf(m_apRows[a_iRow]);
	if (pVisual == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomRewardScreen: row %d has no control with a visual", a_iRow);
		return;
	}
	m_apItemTypes[a_iRow] = RewardAsControl(pVisual->FindChildControl(u"ItemType"));
	m_apDescriptionControls[a_iRow] = RewardAsControl(pVisual->FindChildControl(u"Description"));
	TXUIElement* pBling = pVisual->FindChildElement(u"Bling");
	m_apBlings[a_iRow] = pBling;
	if (pBling == TNULL) return;
	// The first sparkle has no number in its name; the ones after it are Sparkle1, Sparkle2 and so
	// on, which the loop builds.
	m_apSparkles[a_iRow][0] = pBling->FindChildControl(u"Sparkle");
	for (TINT i = 1; i < NUMSPARKLES; ++i) {
		TWCHAR wszName[16];
		T2String16::Format(wszName, 16, u"Sparkle%d", i);
		m_apSparkles[a_iRow][i] = pBling->FindChildControl(wszName);
	}
}

void APlomRewardScreen::OnTransToComplete()
{
	// The movie needs the in-game root as parent scene; under any other parent it is left out and
	// the rewards still appear.
	if (APlomInGame* pRoot = dynamic_cast<APlomInGame*>(GetParentScene()))
		pRoot->PlayBackgroundMovie(kRewardBackgroundMovie, TTRUE);
	TASSERT_SITE(m_iNumRewards > 0, "m_iNumRewards > 0", "TASSERT");
	ShowNextRewards();
	APlomMenu::OnTransToComplete();
}

// Fills the rows from m_iNextReward on and hides those left over. With three rows and five
// rewards, the first call shows rewards 0 to 2, and the second shows 3 and 4 and hides the last
// row.
void APlomRewardScreen::ShowNextRewards()
{
	for (TINT iRow = 0; iRow < NUMROWS; ++iRow) {
		TXUIElement* pRow = m_apRows[iRow];
		if (m_iNextReward >= m_iNumRewards) {
			if (pRow != TNULL) pRow->SetVisible(TFALSE);
			continue;
		}
		// A missing row still uses up its reward, so m_iNextReward reaches the end and the screen
		// can be left.
		if (pRow != TNULL) pRow->SetVisible(TTRUE);
		ShowReward(iRow, m_aRewards[m_iNextReward]);
		ASoundInterface::PlayEvent(SOUNDGROUP_GUI, SOUND_REWARD);
		++m_iNextReward;
	}
	if (m_pPage != TNULL) m_pPage->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
}

void APlomRewardScreen::ShowReward(TINT a_iRow, const Reward& a_rReward)
{
	const TWCHAR* wszFrom = TNULL;
	const TWCHAR* wszTo = TNULL;
	TXUIElement* pVisual = RewardVisualOf(m_apRows[a_iRow]);
	if (GetRowFrames(a_rReward.m_iType, wszFrom, wszTo) && pVisual != TNULL)
		pVisual->PlayNamedFrameRangeByName(wszFrom, wszTo);
	if (m_apItemTypes[a_iRow] != TNULL)
		m_apItemTypes[a_iRow]->SetText(RewardString(GetKindStringID(a_rReward.m_iType)), -1);
	// Each row has a member buffer of its own, so the pointer given to SetText keeps this row's
	// text until the next page overwrites it.
	T2String16::Format(m_awszDescriptions[a_iRow], DESCRIPTION_SIZE, u"%ls", GetRewardText(a_rReward));
	if (TXUIControl* pDescription = m_apDescriptionControls[a_iRow]) pDescription->SetText(m_awszDescriptions[a_iRow], -1);
}

TBOOL APlomRewardScreen::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	// The frame name picks the row: Bling2 sparkles row 1. Other names and events go on to
	// TXUIControl.
	if (a_iEvent == kRewardNamedFrameEvent && a_wszName != TNULL) {
		const TWCHAR* const awszBlings[NUMROWS] = {u"Bling1", u"Bling2", u"Bling3"};
		for (TINT iRow = 0; iRow < NUMROWS; ++iRow) {
			if (T2String16::Compare(a_wszName, awszBlings[iRow]) != 0) continue;
			Sparkle(iRow);
			return TTRUE;
		}
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomRewardScreen::Sparkle(TINT a_iRow)
{
	if (TXUIElement* pBling = m_apBlings[a_iRow]) {
		// Stopped first so that the range starts over even if the previous one is still running.
		pBling->StopTimeline();
		pBling->PlayNamedFrameRangeByName(u"Bling", u"EndBling");
	}
	for (TXUIElement* pSparkle : m_apSparkles[a_iRow]) {
		if (TXUIElement* pVisual = RewardVisualOf(pSparkle)) pVisual->PlayNamedFrameRangeByName(u"Bling", u"EndBling");
	}
}

TBOOL APlomRewardScreen::IsPageShowing() const
{
	return IsTimelinePlaying(m_pPage);
}

// Groups, scenes and visuals each have their own GetTimelineControl, so the class is tested before
// the cast. Null, another class or a missing timeline counts as not playing.
TBOOL APlomRewardScreen::IsTimelinePlaying(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return TFALSE;
	const TXUITimelineControl* pTimeline = TNULL;
	if (a_pElement->IsA(&TGetClass(TXUIGroup)))
		pTimeline = static_cast<TXUIGroup*>(a_pElement)->GetTimelineControl();
	else if (a_pElement->IsA(&TGetClass(TXUIScene)))
		pTimeline = static_cast<TXUIScene*>(a_pElement)->GetTimelineControl();
	else if (a_pElement->IsA(&TGetClass(TXUIVisual)))
		pTimeline = static_cast<TXUIVisual*>(a_pElement)->GetTimelineControl();
	return pTimeline != TNULL && pTimeline->IsPlaying();
}

TBOOL APlomRewardScreen::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Accept does nothing of its own while the page plays, so a page cannot be skipped before it
	// is shown, nor after leaving has begun, so the fade is started just once.
	if (a_iButton != BUTTON_ACCEPT || IsPageShowing() || m_bLeaving)
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	if (m_iNextReward < m_iNumRewards) {
		ShowNextRewards();
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	}
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const ALevelInformation::LevelProperties* pProps = pStatus != TNULL ? pStatus->GetLevelProps() : TNULL;
	// A non-zero sprint level goes to the game-over scene instead of the fade, and this press is
	// not passed on to the scene's handler.
	if (pProps != TNULL && pProps->m_sprintLevel != 0) {
		OpenSprintGameOver();
		return TTRUE;
	}
	FadeOutAndLeave();
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomRewardScreen::OpenSprintGameOver()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(kRewardSprintGameOverFile) : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	// The new scene is placed beside this one under the same parent before it is pushed; without a
	// parent it is pushed all the same.
	if (TXUIElement* pParent = GetParentControl()) pParent->AddChildTail(pScene);
	pXUI->PushScene(this, pScene);
}

void APlomRewardScreen::FadeOutAndLeave()
{
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// Set before the fade starts, as play may be paused behind this screen and the fade has to
		// run on regardless.
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeOut(FADE_TIME, kRewardFadeViewport);
	}
	m_bFading = TTRUE;
	m_bLeaving = TTRUE;
}

void APlomRewardScreen::Tick(TFLOAT a_fDeltaTime)
{
	const AGameStateController* pStates = AGameStateController::GetSingleton();
	// Not fading is not enough, since that also holds when no fade is showing; the alpha of 1
	// proves that the fade-out has finished.
	if (m_bFading && pStates != TNULL && !pStates->IsFading(kRewardFadeViewport) &&
	    pStates->GetFadeAlpha(kRewardFadeViewport) == 1.0f) {
		// Cleared before LeaveLevel so that later ticks do not leave a second time.
		m_bFading = TFALSE;
		if (m_bLeaving) LeaveLevel();
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomRewardScreen::LeaveLevel()
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	AGameState* pState = pStates != TNULL ? pStates->GetCurrentGameState() : TNULL;
	// The screen can run under two game states. The boss end sequence is finished through its own
	// call; otherwise the state must be the in-game one, which is asked to exit to the front end.
	if (pState != TNULL && pState->IsA(&TGetClass(ABossEndSeqState))) {
		static_cast<ABossEndSeqState*>(pState)->Finish();
		return;
	}
	const TBOOL bInGame = pState != TNULL && pState->IsA(&TGetClass(AInGameState));
	TASSERT_SITE(bInGame, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	// The assert above only reports another or a missing state; this test keeps the cast from
	// being made on it.
	if (bInGame) static_cast<AInGameState*>(pState)->RequestExitToFrontEnd();
}
