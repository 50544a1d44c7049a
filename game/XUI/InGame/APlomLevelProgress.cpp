/*
 * Fills a progress screen for player 0 when the scene is created, reading the level data of the
 * game-status singleton. Award bits choose the frame of each medal, while counts, time, points and
 * remaining gates are formatted into member buffers and handed to the text elements. The earned
 * flags set along the way are used later, when an award takes focus and a sound is chosen. The
 * helpers read the status singleton directly, so OnCreated checks it before calling them.
 */
#include "game/XUI/InGame/APlomLevelProgress.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIText.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomLevelProgress, APlomMenu);

// Rows are indexed directly by award number, so their order must match the award enum. The paint
// row has no lit frame because ShowPaint takes that from the separate paint table.
const APlomLevelProgress::Medal APlomLevelProgress::s_aMedals[AWARD_NUMOF] = {
    {19, 71, AGameStatus::AWARD_Completion, TNULL, u"MedalPaintOff"},
    {20, 119, AGameStatus::AWARD_AllTrees, u"MedalTreesOn", u"MedalTreesOff"},
    {21, 172, AGameStatus::AWARD_AllCitizens, u"MedalLumrinOn", u"MedalLumrinOff"},
    {22, 122, AGameStatus::AWARD_AllLandmarks2, u"MedalBillOn", u"MedalBillOff"},
    {16, 121, AGameStatus::AWARD_AllLandmarks, u"MedalLandmarksOn", u"MedalLandmarksOff"},
    {15, 123, AGameStatus::AWARD_AllGrassBombs, u"MedalTransformOn", u"MedalTransformOff"},
    {17, 60, AGameStatus::AWARD_AllChallenges, u"MedalChallengeOn", u"MedalChallengeOff"},
    {18, 61, AGameStatus::AWARD_AllPatterns, u"MedalStylesOn", u"MedalStylesOff"},
};

namespace {

// The paint medals, lowest first, with their lit frames.
struct LevelProgressPaintMedal
{
	TUINT32 m_uiFlag;
	const TWCHAR* m_wszFrame;
};
// Order decides the result: ShowPaint stops at the first flag held, so reordering the rows changes
// the medal shown when several flags are set.
const LevelProgressPaintMedal s_aLevelProgressPaint[] = {
    {AGameStatus::AWARD_Complete25, u"MedalPaint25On"},
    {AGameStatus::AWARD_Complete50, u"MedalPaint50On"},
    {AGameStatus::AWARD_Complete75, u"MedalPaint75On"},
    {AGameStatus::AWARD_Complete100, u"MedalPaint100On"},
};

constexpr TINT kLevelProgressPlayer = 0;
constexpr TINT kLevelProgressSoundGroup = 4;

const TWCHAR* LevelProgressString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

void LevelProgressSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	// A null element is ignored, which lets callers pass a lookup result straight in. An element
	// that is neither a control nor a text is left unchanged.
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
	else if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
}

// The part of a control's visual of that name; null without either.
TXUIElement* LevelProgressVisualPart(TXUIElement* a_pControl, const TWCHAR* a_wszName)
{
	// The class check guards the cast below. Named parts are searched in the control's visual, not
	// among the control's own children.
	if (a_pControl == TNULL || !a_pControl->IsA(&TGetClass(TXUIControl))) return TNULL;
	TXUIElement* pVisual = static_cast<TXUIControl*>(a_pControl)->GetVisual();
	return pVisual != TNULL ? pVisual->FindChildElement(a_wszName) : TNULL;
}

} // namespace

APlomLevelProgress::APlomLevelProgress()
    : APlomMenu(NO_MOVIE), m_apAwards(), m_abAwardEarned(), m_awszCounts(), m_wszTime(), m_wszPoints(), m_wszGates()
{
}

APlomLevelProgress::~APlomLevelProgress() = default;

TXUIElement* APlomLevelProgress::GetAward(TINT a_iAward) const
{
	return a_iAward >= 0 && a_iAward < AWARD_NUMOF ? m_apAwards[a_iAward] : TNULL;
}

TBOOL APlomLevelProgress::IsAwardEarned(TINT a_iAward) const
{
	return a_iAward >= 0 && a_iAward < AWARD_NUMOF && m_abAwardEarned[a_iAward];
}

const TWCHAR* APlomLevelProgress::GetCountText(TINT a_iAward) const
{
	// The result points into this scene's own buffer, so it must not be used after the scene is
	// destroyed.
	return a_iAward >= 0 && a_iAward < AWARD_NUMOF ? m_awszCounts[a_iAward] : TNULL;
}

void APlomLevelProgress::FormatTime(TWCHAR* a_wszText, TINT a_iSize, TFLOAT a_fSeconds)
{
	// Both casts drop the fraction: 125.7 seconds gives 2 minutes and 5 seconds, shown as "2:05",
	// and 45 seconds gives "0:45". There is no hour field, so 3700 seconds reads "61:40".
	const TINT iMinutes = TINT(a_fSeconds / 60.0f);
	const TINT iSeconds = TINT(std::fmod(a_fSeconds, 60.0f));
	if (iMinutes > 0)
		T2String16::Format(a_wszText, a_iSize, iSeconds >= 10 ? u"%d:%d" : u"%d:0%d", iMinutes, iSeconds);
	else
		T2String16::Format(a_wszText, a_iSize, iSeconds >= 10 ? u"0:%d" : u"0:0%d", iSeconds);
}

void APlomLevelProgress::OnCreated()
{
	// Names count from 1, so index 0 is "Award1". These controls serve the focus check; the medals
	// are looked up separately by id. The flags are cleared here because ShowMedal only ever sets
	// them.
	for (TINT i = 0; i < AWARD_NUMOF; ++i) {
		m_abAwardEarned[i] = TFALSE;
		TWCHAR wszName[TEXTLENGTH];
		T2String16::Format(wszName, TEXTLENGTH, u"Award%d", i + 1);
		m_apAwards[i] = FindChildControl(wszName);
	}
	APlomMenu::OnCreated();

	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a status the level is -1, which the range check below keeps from being used as a
	// string offset. Level names are consecutive strings, so level 2 reads STRING_LEVEL_NAME + 2.
	const TINT iLevel = pStatus != TNULL ? pStatus->GetSPLevel() : -1;
	TASSERT_SITE(iLevel != -1, "-1 != AGameStatus::GetSingleton()->GetSPLevel()", "TASSERT");
	if (iLevel >= 0 && iLevel < AGameStatus::SPLevel_NUMOF)
		SetTextOf(ID_LevelName, LevelProgressString(STRING_LEVEL_NAME + iLevel));
	// ShowPaint, ShowTotals and CountGatesLeft use the status singleton without a null check, so
	// this return has to stay ahead of them.
	if (pStatus == TNULL) return;

	const TUINT32 uiAwards = pStatus->GetLevelData().m_aPlayerData[kLevelProgressPlayer].m_uiAwards;
	ShowPaint(uiAwards);
	// The loop starts after paint, whose medal depends on several flags and is handled by
	// ShowPaint.
	for (TINT i = AWARD_Trees; i < AWARD_NUMOF; ++i) {
		const TBOOL bLit = (uiAwards & s_aMedals[i].m_uiFlag) != 0;
		ShowMedal(i, bLit ? s_aMedals[i].m_wszOn : s_aMedals[i].m_wszOff, bLit);
	}
	ShowTotals();

	FormatTime(m_wszTime, TEXTLENGTH, pStatus->GetLevelData().m_fElapsed);
	SetTextOf(ID_Time, m_wszTime);
	T2String16::Format(m_wszPoints, TEXTLENGTH, u"%d", pStatus->GetLevelData().GetPoints(kLevelProgressPlayer));
	SetTextOf(ID_Points, m_wszPoints);
	T2String16::Format(m_wszGates, TEXTLENGTH, u"%d", CountGatesLeft());
	SetTextOf(ID_Gates, m_wszGates);
	ShowLevelMedal(uiAwards);
}

void APlomLevelProgress::ShowPaint(TUINT32 a_uiAwards)
{
	// The lowest paint medal held is the one shown.
	const TWCHAR* wszFrame = s_aMedals[AWARD_Paint].m_wszOff;
	// If no paint flag is held, the unlit frame and this value go to ShowMedal unchanged.
	TBOOL bLit = TFALSE;
	for (const LevelProgressPaintMedal& rMedal : s_aLevelProgressPaint) {
		if ((a_uiAwards & rMedal.m_uiFlag) == 0) continue;
		wszFrame = rMedal.m_wszFrame;
		bLit = TTRUE;
		break;
	}
	ShowMedal(AWARD_Paint, wszFrame, bLit);

	const AGameStatus::LevelData& rData = AGameStatus::GetSingleton()->GetLevelData();
	// With a zero level count a dash is shown and no percentage is asked for. Otherwise the cast
	// truncates, so 99.9 is shown as "99%" and 100% appears only when it is really reached.
	if (rData.m_auiLevelCounts[0] > 0) {
		const TINT iPercent = TINT(rData.GetPercentComplete(kLevelProgressPlayer));
		T2String16::Format(m_awszCounts[AWARD_Paint], TEXTLENGTH, u"%d%%", iPercent);
	} else {
		T2String16::Format(m_awszCounts[AWARD_Paint], TEXTLENGTH, u"-");
	}
	LevelProgressSetText(LevelProgressVisualPart(FindChildControlByID(s_aMedals[AWARD_Paint].m_iControlID), u"100percent"),
	                     m_awszCounts[AWARD_Paint]);
}

void APlomLevelProgress::ShowTotals()
{
	const AGameStatus::LevelData& rData = AGameStatus::GetSingleton()->GetLevelData();
	const AGameStatus::PlayerData& rPlayer = rData.m_aPlayerData[kLevelProgressPlayer];
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	// The indices into the level counts do not follow the award order, so each line pairs a player
	// counter with its own total; keep the pairs together when editing.
	ShowCount(AWARD_Trees, rPlayer.m_iTreesPainted, TINT(rData.m_auiLevelCounts[1]));
	ShowCount(AWARD_Citizens, rPlayer.m_iCitizensFreed, TINT(rData.m_auiLevelCounts[6]));
	ShowCount(AWARD_Billboards, rPlayer.m_iLandmarks2Completed, TINT(rData.m_auiLevelCounts[3]));
	ShowCount(AWARD_Landmarks, rPlayer.m_iLandmarksCompleted, TINT(rData.m_auiLevelCounts[2]));
	ShowCount(AWARD_Transform, rPlayer.m_iGrassBombsUsed, TINT(rData.m_auiLevelCounts[4]));
	// Without a challenge manager both numbers are 0, which ShowCount turns into a dash.
	ShowCount(AWARD_Challenges, pChallenges != TNULL ? pChallenges->GetTotalCompletedChallenges() : 0,
	          pChallenges != TNULL ? pChallenges->GetNumCountedChallenges() : 0);
	ShowCount(AWARD_Styles, rPlayer.m_iPatternsCollected, rData.m_iPatternsInLevel);
}

void APlomLevelProgress::ShowMedal(TINT a_iAward, const TWCHAR* a_wszFrame, TBOOL a_bLit)
{
	if (a_bLit) m_abAwardEarned[a_iAward] = TTRUE;
	TXUIElement* pMedal = FindChildControlByID(s_aMedals[a_iAward].m_iControlID);
	LevelProgressSetText(LevelProgressVisualPart(pMedal, u"Title"), LevelProgressString(s_aMedals[a_iAward].m_iTitleString));
	// Using the same name for start and end holds the medal on that single frame. A missing visual
	// or part is skipped.
	if (TXUIElement* pFrames = LevelProgressVisualPart(pMedal, u"gp")) pFrames->PlayNamedFrameRangeByName(a_wszFrame, a_wszFrame);
}

void APlomLevelProgress::ShowCount(TINT a_iAward, TINT a_iDone, TINT a_iTotal)
{
	// 3 of 10 gives "3/10"; a total of zero gives a dash, even if something was counted.
	if (a_iTotal > 0)
		T2String16::Format(m_awszCounts[a_iAward], TEXTLENGTH, u"%d/%d", a_iDone, a_iTotal);
	else
		T2String16::Format(m_awszCounts[a_iAward], TEXTLENGTH, u"-");
	LevelProgressSetText(LevelProgressVisualPart(FindChildControlByID(s_aMedals[a_iAward].m_iControlID), u"100percent"),
	                     m_awszCounts[a_iAward]);
}

TINT APlomLevelProgress::CountGatesLeft() const
{
	const AGameStatus::LevelData& rData = AGameStatus::GetSingleton()->GetLevelData();
	// The current gate is -1 until the first gate opens.
	const TINT iOpened = rData.m_iCurrentSector > 0 ? rData.m_iCurrentSector : 0;
	// One switch is left out here and added back below while the goal HUD exists and its stop flag
	// is unset. With 5 switches and current sector 2 this gives 5 - 2 - 1 = 2, then 3 with the
	// goal; before the first gate opens it gives 4, then 5.
	TINT iGatesLeft = rData.m_iSectorSwitches - iOpened - 1;
	TASSERT_SITE(iGatesLeft >= 0, "iGatesLeft >= 0", "TASSERT");
	const APlomHud* pHud = APlomHud::GetSingleton();
	const APlomGoalHud* pGoal = pHud != TNULL ? pHud->GetGoalHud() : TNULL;
	if (pGoal != TNULL && !pGoal->GetStopFlag()) ++iGatesLeft;
	TASSERT_SITE(iGatesLeft >= 0, "iGatesLeft >= 0", "TASSERT");
	return iGatesLeft;
}

void APlomLevelProgress::ShowLevelMedal(TUINT32 a_uiAwards)
{
	const TWCHAR* wszFrame = TNULL;
	// The flags are tested in this order, so Medal1 wins if several are set. With none set, the
	// medal element is not touched.
	if (a_uiAwards & AGameStatus::AWARD_Medal1)
		wszFrame = u"Bronze";
	else if (a_uiAwards & AGameStatus::AWARD_Medal2)
		wszFrame = u"Silver";
	else if (a_uiAwards & AGameStatus::AWARD_Medal3)
		wszFrame = u"Gold";
	if (wszFrame == TNULL) return;
	TXUIElement* pMedals = LevelProgressVisualPart(FindChildControlByID(ID_LevelMedal), u"Medals");
	if (pMedals != TNULL) pMedals->PlayNamedFrameRangeByName(wszFrame, wszFrame);
}

void APlomLevelProgress::SetTextOf(TINT a_iID, const TWCHAR* a_wszText)
{
	LevelProgressSetText(FindChildElementByID(a_iID), a_wszText);
}

TBOOL APlomLevelProgress::OnChildSetFocus(TXUIControl* a_pControl)
{
	for (TINT i = 0; i < AWARD_NUMOF; ++i) {
		// A missing award control leaves a null entry in the array, so the null test keeps a null
		// control from matching it.
		if (a_pControl == TNULL || a_pControl != m_apAwards[i]) continue;
		ASoundInterface::PlayEvent(kLevelProgressSoundGroup, m_abAwardEarned[i] ? SOUND_EARNED : SOUND_NOT_EARNED);
		// An award plays its own sound and bypasses the base menu's handler; other controls fall
		// through to it.
		return TFALSE;
	}
	return APlomMenu::OnChildSetFocus(a_pControl);
}
