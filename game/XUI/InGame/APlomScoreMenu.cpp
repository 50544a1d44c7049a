/*
 * Shows the results of a finished level and then takes the player out of it. On creation the level
 * is paused, the texts, medal and award rows are filled from the game status and the current
 * profile, a detached reward screen is made and a fade-in starts. From then on Tick drives a state
 * machine held in the flags: wait for the fade and the panel, record and save the result, wait for
 * accept, then push the reward screen or fade out and leave. The record markers must be worked out
 * before the result is recorded, since they compare it with what the profile held until then.
 */
#include "game/XUI/InGame/APlomScoreMenu.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "game/App/ALevelInformation.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomScoreMenu, APlomMenu);

namespace {

constexpr TINT kScoreFadeViewport = 0;
constexpr TINT kScoreStoryLevels = 10;
constexpr TINT kScoreNameSize = 32;
// The award table's four paint awards come first; the other rows follow from table row 4.
constexpr TINT kScorePaintAwards = 4;
constexpr TINT kScoreFirstCountedAward = 4;
// The achieved byte the time award sets.
constexpr TINT kScoreTimeRow = 2;
// Same order as the frame names in GetMedalFrame, which uses one index for both.
constexpr TUINT32 kScoreMedalBits[] = {AGameStatus::AWARD_Medal1, AGameStatus::AWARD_Medal2, AGameStatus::AWARD_Medal3};

// Which level totals (AGameStatus::LevelData::m_auiLevelCounts) the counted awards compare with.
enum : TINT
{
	SCORECOUNT_Trees = 1,
	SCORECOUNT_Landmarks = 2,
	SCORECOUNT_Landmarks2 = 3,
	SCORECOUNT_GrassBombs = 4,
	SCORECOUNT_Citizens = 6,
	SCORECOUNT_Buildings = 0,
};

// Without a locale the text is empty, so callers can hand the result straight on to a control.
const TWCHAR* ScoreString(TINT a_iStringID)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringID) : u"";
}

// Checked cast: an element that is missing or is no control gives TNULL, which the callers test
// for.
TXUIControl* ScoreAsControl(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement)
	                                                                        : TNULL;
}

// A row's parts are in its visual, whose elements take no load-order ids.
TXUIElement* ScoreVisualOf(TXUIElement* a_pElement)
{
	TXUIControl* pControl = ScoreAsControl(a_pElement);
	return pControl != TNULL ? pControl->GetVisual() : TNULL;
}

// Controls and text elements show a text; the text must outlive its showing.
void ScoreSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	if (TXUIControl* pControl = ScoreAsControl(a_pElement))
		pControl->SetText(a_wszText, -1);
	else if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
}

void ScoreSetVisible(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

// The range starts and ends at the same named frame, so the element is set to that one frame.
void ScorePlayFrame(TXUIElement* a_pElement, const TWCHAR* a_wszFrame)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrame, a_wszFrame);
}

// Folds a missing profile and a profile without data into one TNULL.
const EnSaveData::ProfileData* ScoreProfileData(const APlayerProfile* a_pProfile)
{
	return a_pProfile != TNULL ? a_pProfile->GetData() : TNULL;
}

// Guards the indexing of the profile's per-level arrays and of the level name strings: 0 to 9
// pass, while the -1 that stands for a missing game status does not.
TBOOL ScoreIsStoryLevel(TINT a_iLevel)
{
	return a_iLevel >= 0 && a_iLevel < kScoreStoryLevels;
}

} // namespace

APlomScoreMenu::APlomScoreMenu()
    : APlomMenu(NO_MOVIE), m_pPanel(TNULL), m_pContinue(TNULL), m_apAwardControls{}, m_apAwardRows{},
      m_pRewardScreen(TNULL), m_bOwnsRewardScreen(TFALSE), m_abAchieved{}, m_wszPoints{}, m_wszTime{},
      m_awszAwards{}, m_bCommitting(TFALSE), m_bDone(TFALSE), m_bContinueRequested(TFALSE), m_bLeaving(TFALSE),
      m_bWaitingForFade(TFALSE)
{
}

// Once Continue has put the reward screen into the element tree the flag is off, and deleting it
// here as well would free it twice.
APlomScoreMenu::~APlomScoreMenu()
{
	if (m_bOwnsRewardScreen) delete m_pRewardScreen;
}

// Only the seconds are padded: 2 and 5 give "2:05", 2 and 12 give "2:12". Minutes are not split
// into hours, so 75 and 0 give "75:00".
void APlomScoreMenu::FormatTime(TINT a_iMinutes, TINT a_iSeconds, TWCHAR* a_pOut, TINT a_iOutSize)
{
	T2String16::Format(a_pOut, a_iOutSize, a_iSeconds > 9 ? u"%d:%d" : u"%d:0%d", a_iMinutes, a_iSeconds);
}

void APlomScoreMenu::FormatSeconds(TFLOAT a_fSeconds, TWCHAR* a_pOut, TINT a_iOutSize)
{
	// A time that is no number or below zero shows as none; minutes are capped where the
	// conversion stays defined.
	const TFLOAT fSeconds = std::isfinite(a_fSeconds) && a_fSeconds > 0.0f ? a_fSeconds : 0.0f;
	// Fractions are cut, not rounded: 125.7 seconds give 2 minutes and 5 seconds. The cap keeps
	// the cast within a 32-bit integer, and its longest text, "1000000000:59", still fits
	// TEXT_SIZE.
	const TFLOAT fMinutes = std::fmin(std::trunc(fSeconds / 60.0f), 1.0e9f);
	FormatTime(TINT(fMinutes), TINT(std::fmod(fSeconds, 60.0f)), a_pOut, a_iOutSize);
}

// The medal decides first and the time only breaks a tie. A medal better than the held one is a
// record at any time, and a lesser one never is. With silver held at 90 seconds, gold at 120 is a
// record, bronze at 70 is not, and silver at 80 is. A run without a medal also falls through to
// the time comparison.
TBOOL APlomScoreMenu::IsNewRecord(TUINT32 a_uiEarned, TUINT32 a_uiHeld, TFLOAT a_fBestTime, TFLOAT a_fTime)
{
	const TUINT32 uiBronze = AGameStatus::AWARD_Medal1;
	const TUINT32 uiSilver = AGameStatus::AWARD_Medal2;
	const TUINT32 uiGold = AGameStatus::AWARD_Medal3;
	// Other award bits are masked off, as they would make the test for no held medal fail.
	const TUINT32 uiHeld = a_uiHeld & AGameStatus::AWARD_Medals;
	if ((a_uiEarned & uiBronze) && uiHeld == 0) return TTRUE;
	if ((a_uiEarned & uiSilver) && (uiHeld & (uiSilver | uiGold)) == 0) return TTRUE;
	if ((a_uiEarned & uiGold) && (uiHeld & uiGold) == 0) return TTRUE;
	if ((a_uiEarned & uiBronze) && (uiHeld & (uiSilver | uiGold)) != 0) return TFALSE;
	if ((a_uiEarned & uiSilver) && (uiHeld & uiGold) != 0) return TFALSE;
	// A best time of 0 means that none is stored. Equalling the best time is no record.
	return a_fBestTime == 0.0f || a_fTime < a_fBestTime;
}

// The bits are tried from Medal1 upwards and the first match wins, so a mask with several medal
// bits shows the lowest of them.
const TWCHAR* APlomScoreMenu::GetMedalFrame(TUINT32 a_uiAwards)
{
	const TWCHAR* const awszFrames[] = {u"Bronze", u"Silver", u"Gold"};
	for (TINT i = 0; i < TINT(TARRAYSIZE(kScoreMedalBits)); ++i)
		if (a_uiAwards & kScoreMedalBits[i]) return awszFrames[i];
	return u"NoMedal";
}

// The order matters: the award rows must be looked up before ShowAwards fills them, and ShowTime
// must come before it too, because the time award's row can show the text that ShowTime formats.
void APlomScoreMenu::OnCreated()
{
	APlomMenu::OnCreated();
	// These controls, "Award1" to "Award10", serve the focus sounds in OnChildSetFocus. The rows
	// that show the awards are looked up by id further down and kept in a separate array.
	for (TINT i = 0; i < MAXACHIEVEMENTS; ++i) {
		m_abAchieved[i] = 0;
		TWCHAR wszName[kScoreNameSize];
		T2String16::Format(wszName, kScoreNameSize, u"Award%d", i + 1);
		m_apAwardControls[i] = ScoreAsControl(FindChildControl(wszName));
	}
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
	PauseLevel();

	m_pPanel = FindChildElementByID(ID_Panel);
	m_pContinue = FindChildControlByID(ID_Continue);
	// A missing panel is only logged; the later uses of its parts test the pointer and leave out
	// its texts.
	if (m_pPanel == TNULL) TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomScoreMenu: no panel element %d", ID_Panel);

	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// -1 is no story level, so the title, score and time lookups below skip the per-level arrays.
	const TINT iLevel = pStatus != TNULL ? pStatus->GetSPLevel() : -1;
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	const APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	ShowTitle(iLevel);
	if (pStatus != TNULL) {
		const AGameStatus::LevelData& rData = pStatus->GetLevelData();
		ShowPoints(rData.GetPoints(0), pProfile, iLevel);
		ShowTime(rData.m_fElapsed, pProfile, iLevel);
	}
	// Row 0 has id 49 and row 9 has id 40.
	for (TINT i = 0; i < MAXACHIEVEMENTS; ++i) m_apAwardRows[i] = FindChildControlByID(ID_FirstAwardRow - i);
	ShowAwards();
	CreateRewardScreen();
	StartFadeIn();
}

// Does nothing outside the in-game state, so the music is left alone as well when there is no
// level to pause.
void APlomScoreMenu::PauseLevel()
{
	AInGameState* pState = AInGameState::GetCurrent();
	if (pState == TNULL) return;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	TASSERT_SITE(pStatus == TNULL || !pStatus->GetLevelData().m_bMultiplayer,
	             "TFALSE == AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");
	pState->SetPaused(TTRUE);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->PauseMusic(TFALSE, MUSIC_FADE_TIME);
		pMusic->SetSnapshot(MUSIC_SNAPSHOT);
	}
}

void APlomScoreMenu::ShowTitle(TINT a_iLevel)
{
	ScoreSetText(FindChildControlByID(ID_Level), GetTitle(a_iLevel));
}

const TWCHAR* APlomScoreMenu::GetTitle(TINT a_iLevel)
{
	// The name strings lie in level order: level 3 uses string 124 + 3 = 127.
	if (ScoreIsStoryLevel(a_iLevel)) return ScoreString(STRING_FIRST_LEVEL_NAME + a_iLevel);
	// A level outside the story names its title in its record.
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const ALevelInformation::LevelProperties* pProps = pStatus != TNULL ? pStatus->GetLevelProps() : TNULL;
	// A title string of 0 or less counts as no title.
	return pProps != TNULL && pProps->m_titleString > 0 ? ScoreString(pProps->m_titleString) : u"";
}

void APlomScoreMenu::ShowPoints(TINT a_iPoints, const APlayerProfile* a_pProfile, TINT a_iLevel)
{
	ALocaleFormat::FormatInt(m_wszPoints, TEXT_SIZE, ScoreString(STRING_POINTS), a_iPoints);
	if (m_pPanel != TNULL) ScoreSetText(m_pPanel->FindChildElementByID(ID_Points), m_wszPoints);
	const EnSaveData::ProfileData* pData = ScoreProfileData(a_pProfile);
	// Without a profile, or outside the story levels, the score to beat is 0, so a positive score
	// shows the marker and a score of 0 does not.
	const TUINT32 uiBest = pData != TNULL && ScoreIsStoryLevel(a_iLevel) ? pData->m_auiLevelScores[a_iLevel] : 0;
	const TBOOL bBest = uiBest < TUINT32(a_iPoints);
	ScoreSetVisible(FindChildControlByID(ID_BestScore), bBest);
	ScoreSetVisible(FindChildElementByID(ID_BestScoreCompanion), bBest);
}

void APlomScoreMenu::ShowTime(TFLOAT a_fTime, const APlayerProfile* a_pProfile, TINT a_iLevel)
{
	FormatSeconds(a_fTime, m_wszTime, TEXT_SIZE);
	if (m_pPanel != TNULL) ScoreSetText(m_pPanel->FindChildElementByID(ID_Time), m_wszTime);
	const EnSaveData::ProfileData* pData = ScoreProfileData(a_pProfile);
	const TBOOL bLevel = pData != TNULL && ScoreIsStoryLevel(a_iLevel);
	// With no stored result both the held medals and the best time are 0, and IsNewRecord then
	// holds for whatever was earned.
	const TUINT32 uiHeld = bLevel ? pData->m_auiLevelMedals[a_iLevel] : 0;
	const TFLOAT fBest = bLevel ? pData->GetBestLevelTime(a_iLevel) : 0.0f;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TUINT32 uiEarned = pStatus != TNULL ? pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards : 0;
	const TBOOL bRecord = IsNewRecord(uiEarned, uiHeld, fBest, a_fTime);
	ScoreSetVisible(FindChildControlByID(ID_NewRecord), bRecord);
	ScoreSetVisible(FindChildElementByID(ID_NewRecordCompanion), bRecord);
}

// Row 0 stands for all four paint awards together; each later table entry has a row of its own.
void APlomScoreMenu::ShowAwards()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TUINT32 uiAwards = pStatus != TNULL ? pStatus->GetLevelData().m_aPlayerData[0].m_uiAwards : 0;
	if (TXUIElement* pMedal = ScoreVisualOf(FindChildControlByID(ID_Medal)))
		ScorePlayFrame(pMedal->FindChildElement(u"Medals"), GetMedalFrame(uiAwards));
	ShowPaintRow(uiAwards);
	for (TINT iAward = kScoreFirstCountedAward; iAward < APlomHud::NUMAWARDS; ++iAward) {
		// An award without a name is skipped but keeps its place, so the rows after it do not move
		// up.
		if (APlomHud::s_aAwards[iAward].m_wszName[0] == 0) continue;
		// Table row 4 goes to award row 1, table row 5 to row 2, and so on; table row 12 is the
		// last that fits the ten rows.
		const TINT iRow = iAward - (kScoreFirstCountedAward - 1);
		TASSERT_SITE(iRow < MAXACHIEVEMENTS, "iControl < MAXACHIEVEMENTS", "TASSERT");
		if (iRow < MAXACHIEVEMENTS) ShowAwardRow(iRow, iAward, uiAwards);
	}
}

// The first earned paint award in table order names the frame, as the loop stops there; with none
// earned the frame stays "MedalPaintOff".
void APlomScoreMenu::ShowPaintRow(TUINT32 a_uiAwards)
{
	TWCHAR wszFrame[kScoreNameSize];
	T2String16::Format(wszFrame, kScoreNameSize, u"MedalPaintOff");
	for (TINT i = 0; i < kScorePaintAwards; ++i) {
		const APlomHud::Award& rAward = APlomHud::s_aAwards[i];
		if ((a_uiAwards & rAward.m_uiFlag) == 0) continue;
		T2String16::Format(wszFrame, kScoreNameSize, u"Medal%lsOn", rAward.m_wszName);
		// Set before the row's visual is looked up, so the focus sound is right even if the visual
		// is missing.
		m_abAchieved[0] = 1;
		break;
	}
	TXUIElement* pRow = ScoreVisualOf(m_apAwardRows[0]);
	if (pRow == TNULL) return;
	ScoreSetText(pRow->FindChildControl(u"Title"), ScoreString(STRING_PAINT_TITLE));
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	m_awszAwards[0][0] = 0;
	// A level without buildings has nothing to take a percentage of, so its text stays empty. The
	// cast drops any fraction.
	if (pStatus != TNULL && pStatus->GetLevelData().m_auiLevelCounts[SCORECOUNT_Buildings] > 0)
		T2String16::Format(m_awszAwards[0], TEXT_SIZE, u"%d%%", TINT(pStatus->GetLevelData().GetPercentComplete(0)));
	ScoreSetText(pRow->FindChildControl(u"100percent"), m_awszAwards[0]);
	ScorePlayFrame(pRow->FindChildElement(u"gp"), wszFrame);
}

// The flag alone decides the on or off frame, while the text depends on the kind of award. The
// time award shows the player's time once earned and the target until then, so a target of 150
// seconds reads "2:30". Other awards show a count if they have one.
void APlomScoreMenu::ShowAwardRow(TINT a_iRow, TINT a_iAward, TUINT32 a_uiAwards)
{
	const APlomHud::Award& rAward = APlomHud::s_aAwards[a_iAward];
	TWCHAR wszFrame[kScoreNameSize];
	const TBOOL bEarned = (a_uiAwards & rAward.m_uiFlag) != 0;
	T2String16::Format(wszFrame, kScoreNameSize, bEarned ? u"Medal%lsOn" : u"Medal%lsOff", rAward.m_wszName);
	// Cleared first, so an award without a count shows no text. It also stays empty when the row
	// points at m_wszTime instead.
	m_awszAwards[a_iRow][0] = 0;
	const TWCHAR* wszCount = m_awszAwards[a_iRow];
	if (rAward.m_uiFlag == AGameStatus::AWARD_ParTime) {
		const AGameStatus* pStatus = AGameStatus::GetSingleton();
		const TFLOAT fParTime = pStatus != TNULL ? pStatus->GetLevelData().m_fParTime : -1.0f;
		if (bEarned) m_abAchieved[kScoreTimeRow] = 1;
		// A level without a target time shows its time, as the panel does.
		if (bEarned || fParTime < 0.0f)
			wszCount = m_wszTime;
		else
			FormatSeconds(fParTime, m_awszAwards[a_iRow], TEXT_SIZE);
	}
	else if (FormatAwardCount(a_iRow, rAward.m_uiFlag, a_uiAwards)) {
		m_abAchieved[a_iRow] = bEarned;
	}
	TXUIElement* pRow = ScoreVisualOf(m_apAwardRows[a_iRow]);
	if (pRow == TNULL) return;
	ScorePlayFrame(pRow->FindChildElement(u"gp"), wszFrame);
	ScoreSetText(pRow->FindChildControl(u"Title"), ScoreString(rAward.m_iNameStringID));
	ScoreSetText(pRow->FindChildControl(u"100percent"), wszCount);
}

// Writes "count/total", such as "3/5", into the row's buffer. The numbers are for display only;
// whether the award is earned is left to its flag.
TBOOL APlomScoreMenu::FormatAwardCount(TINT a_iRow, TUINT32 a_uiFlag, TUINT32 a_uiAwards)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return TFALSE;
	const AGameStatus::LevelData& rData = pStatus->GetLevelData();
	const AGameStatus::PlayerData& rPlayer = rData.m_aPlayerData[0];
	TINT iCount = 0;
	TINT iTotal = 0;
	switch (a_uiFlag) {
	case AGameStatus::AWARD_AllChallenges:
		iCount = rData.m_iChallengesCompleted;
		iTotal = rData.m_iNumChallenges;
		break;
	case AGameStatus::AWARD_AllPatterns:
		iCount = rPlayer.m_iPatternsCollected;
		iTotal = rData.m_iPatternsInLevel;
		break;
	case AGameStatus::AWARD_AllTrees:
		iCount = rPlayer.m_iTreesPainted;
		iTotal = TINT(rData.m_auiLevelCounts[SCORECOUNT_Trees]);
		break;
	case AGameStatus::AWARD_AllLandmarks:
		iCount = rPlayer.m_iLandmarksCompleted;
		iTotal = TINT(rData.m_auiLevelCounts[SCORECOUNT_Landmarks]);
		break;
	case AGameStatus::AWARD_AllLandmarks2:
		iCount = rPlayer.m_iLandmarks2Completed;
		iTotal = TINT(rData.m_auiLevelCounts[SCORECOUNT_Landmarks2]);
		break;
	case AGameStatus::AWARD_AllGrassBombs:
		iCount = rPlayer.m_iGrassBombsUsed;
		iTotal = TINT(rData.m_auiLevelCounts[SCORECOUNT_GrassBombs]);
		break;
	case AGameStatus::AWARD_AllCitizens:
		iCount = rPlayer.m_iCitizensFreed;
		iTotal = TINT(rData.m_auiLevelCounts[SCORECOUNT_Citizens]);
		break;
	// There is a single car to find, so the text is "0/1" or "1/1", taken from the award bit
	// itself.
	case AGameStatus::AWARD_Car:
		iCount = (a_uiAwards & AGameStatus::AWARD_Car) != 0 ? 1 : 0;
		iTotal = 1;
		break;
	default: return TFALSE;
	}
	T2String16::Format(m_awszAwards[a_iRow], TEXT_SIZE, u"%d/%d", iCount, iTotal);
	return TTRUE;
}

// On failure the pointer stays TNULL. Recording then has no screen to fill, and Continue takes the
// same way out as for a level without rewards.
void APlomScoreMenu::CreateRewardScreen()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI != TNULL ? pXUI->CreateSceneByIndex(pXUI->FindResource(REWARD_SCREEN_FILE), 0) : TNULL;
	const TBOOL bReward = pScene != TNULL && pScene->IsA(&TGetClass(APlomRewardScreen));
	// A missing scene is reported by the lookup; a scene of another class is a fault of the file.
	TASSERT_SITE(pScene == TNULL || bReward, "pRewardScreen->IsA( &TGetClass( APlomRewardScreen ) )", "TASSERT");
	// Deleting a TNULL scene does nothing, so this covers both a missing scene and one of the
	// wrong class.
	if (!bReward) {
		delete pScene;
		return;
	}
	m_pRewardScreen = static_cast<APlomRewardScreen*>(pScene);
	// Kept out of the element tree until Continue adds it, which is why this menu has to own it
	// meanwhile.
	m_pRewardScreen->Unlink();
	m_bOwnsRewardScreen = TTRUE;
}

void APlomScoreMenu::StartFadeIn()
{
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// PauseLevel has paused the game by now, so the fade must be allowed to run during a
		// pause. UpdateFlow takes this back when the fade ends.
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeIn(FADE_TIME, kScoreFadeViewport);
	}
	// Set even without a state controller: UpdateFlow treats that as a finished fade and clears
	// the flag on the first tick, which also enables the pointer again.
	m_bWaitingForFade = TTRUE;
	TXUI* pXUI = TXUI::GetSingleton();
	if (TXUIPointerInputListener* pPointer = pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL)
		pPointer->SetEnabled(TFALSE);
}

void APlomScoreMenu::Tick(TFLOAT a_fDeltaTime)
{
	UpdateFlow();
	TXUIScene::Tick(a_fDeltaTime);
}

// Each tick takes at most one step. Fade alpha 0 means the picture is clear and 1 that it is
// black, so the fade-in ends at 0 and leaving waits for 1.
void APlomScoreMenu::UpdateFlow()
{
	AGameStateController* pStates = AGameStateController::GetSingleton();
	const TBOOL bFadeDone = pStates == TNULL || !pStates->IsFading(kScoreFadeViewport);
	const TFLOAT fAlpha = pStates != TNULL ? pStates->GetFadeAlpha(kScoreFadeViewport) : 0.0f;
	if (m_bLeaving) {
		if (bFadeDone && fAlpha == 1.0f) {
			if (m_bWaitingForFade) {
				// Cleared before the call so that LeaveLevel runs once, though ticks may still
				// arrive while the screen stays black.
				m_bWaitingForFade = TFALSE;
				APlomRewardScreen::LeaveLevel();
			}
			return;
		}
	}
	else if (m_bWaitingForFade && bFadeDone && fAlpha == 0.0f) {
		if (pStates != TNULL) pStates->SetFadeDuringPause(TFALSE);
		m_bWaitingForFade = TFALSE;
		TXUI* pXUI = TXUI::GetSingleton();
		if (TXUIPointerInputListener* pPointer = pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL)
			pPointer->SetEnabled(TTRUE);
		return;
	}
	// This one test serves both ways: it holds the commit back until the panel has come in, and
	// Continue until the panel has slid out again.
	if (m_bWaitingForFade || IsPanelPlaying()) return;
	if (!m_bDone && !m_bCommitting)
		Commit();
	else if (m_bDone && m_bContinueRequested)
		Continue();
}

TBOOL APlomScoreMenu::IsPanelPlaying() const
{
	return APlomRewardScreen::IsTimelinePlaying(m_pPanel);
}

void APlomScoreMenu::SetDefaultFocusEnabled(TBOOL a_bEnabled)
{
	if (TXUIControl* pFocus = GetDefaultFocus()) pFocus->SetEnabled(a_bEnabled);
}

// Recording and saving happen within this one call. The default focus is disabled for its length,
// and both ways out enable it again.
void APlomScoreMenu::Commit()
{
	m_bCommitting = TTRUE;
	SetDefaultFocusEnabled(TFALSE);
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	TASSERT_SITE(pStatus == TNULL || pStatus->GetMultiPlayerGameType() == AGameStatus::GAMETYPE_MP_NONE,
	             "AGameStatus::GetSingleton()->GetMultiPlayerGameType() == AGameStatus::GAMETYPE_MP_NONE", "TASSERT");
	// Without a profile, as in a level mode of -1, there is nothing to record into.
	if (iMode == -1 || pProfile == TNULL || pStatus == TNULL) {
		// Nothing to record still counts as done, otherwise accept would never be taken.
		m_bCommitting = TFALSE;
		m_bDone = TTRUE;
		SetDefaultFocusEnabled(TTRUE);
		return;
	}
	const AGameStatus::LevelData& rData = pStatus->GetLevelData();
	// The profile adds its unlocks to the reward screen during this call, so it must come before
	// Continue, which chooses its way by the number of rewards.
	pProfile->RecordLevelResult(TUINT32(pStatus->GetSPLevel()), iMode, rData.m_aPlayerData[0].m_uiAwards,
	                            rData.m_fElapsed, TUINT32(rData.GetPoints(0)), m_pRewardScreen);
	if (SaveLoad* pSave = SaveLoad::GetInstance()) {
		pSave->SetRequester(this);
		// With saving disabled the result stays recorded in the profile and the flow goes on all
		// the same.
		if (pSave->IsSavingEnabled()) pSave->Save(0);
		pSave->Update(0.0f);
	}
	FinishCommit();
}

// Can be called again without harm, as it only sets the same final state.
void APlomScoreMenu::FinishCommit()
{
	m_bCommitting = TFALSE;
	m_bDone = TTRUE;
	SetDefaultFocusEnabled(TTRUE);
}

void APlomScoreMenu::Continue()
{
	// Cleared first, or UpdateFlow would call this again on the next tick.
	m_bContinueRequested = TFALSE;
	if (m_pRewardScreen == TNULL || m_pRewardScreen->GetNumRewards() < 1) {
		if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
			// Needed again here, because UpdateFlow switched it off when the fade-in ended.
			pStates->SetFadeDuringPause(TTRUE);
			pStates->FadeOut(FADE_TIME, kScoreFadeViewport);
		}
		m_bLeaving = TTRUE;
		m_bWaitingForFade = TTRUE;
		// The empty reward screen was never shown. Clearing the pointer and the flag afterwards
		// keeps the destructor from deleting it again.
		if (m_bOwnsRewardScreen) delete m_pRewardScreen;
		m_pRewardScreen = TNULL;
		m_bOwnsRewardScreen = TFALSE;
		return;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	if (TXUIElement* pParent = GetParentControl())
		pParent->AddChildTail(m_pRewardScreen);
	else if (TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL)
		pCanvas->AddChildTail(m_pRewardScreen);
	// From here on the screen belongs to the element tree; the pointer is kept only to refer to
	// it.
	m_bOwnsRewardScreen = TFALSE;
	if (pXUI != TNULL) pXUI->PushScene(this, m_pRewardScreen);
}

// The press only leaves a request, which UpdateFlow carries out later; more presses are ignored
// while it is pending. The button goes on to the base class either way.
TBOOL APlomScoreMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (!m_bContinueRequested && m_bDone && a_iButton == BUTTON_ACCEPT && m_pContinue != TNULL &&
	    m_pContinue->GetFlags_Opacity() == 1.0f) {
		m_bContinueRequested = TTRUE;
		if (m_pPanel != TNULL) m_pPanel->PlayNamedFrameRangeByName(u"TransFrom", u"EndTransFrom");
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

TBOOL APlomScoreMenu::OnChildSetFocus(TXUIControl* a_pControl)
{
	for (TINT i = 0; i < MAXACHIEVEMENTS; ++i) {
		// The null test matters because a control that was not found is stored as TNULL and would
		// match a null focus.
		if (a_pControl == TNULL || a_pControl != m_apAwardControls[i]) continue;
		ASoundInterface::PlayEvent(SOUNDGROUP_GUI, m_abAchieved[i] ? SOUND_AWARD_EARNED : SOUND_AWARD_MISSED);
		// Award controls skip the base class's focus handling; their own sound replaces it.
		return TFALSE;
	}
	return APlomMenu::OnChildSetFocus(a_pControl);
}

void APlomScoreMenu::OnTransBackToComplete()
{
	// While the flag is set UpdateFlow neither commits nor continues, so coming back with it still
	// set has to end the commit, or the screen would stay stuck.
	if (m_bCommitting) FinishCommit();
	APlomMenu::OnTransBackToComplete();
}
