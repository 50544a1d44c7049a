/*
 * Asks an installed query for the profile's completion bytes and level flags, tests them against
 * each achievement's condition, and hands those that hold to an installed store callback. A flag
 * is set only when that callback returns true, and later evaluations skip achievements already
 * flagged. The order of the tests matters, because later conditions read flags that earlier ones
 * may just have set.
 */
#include "game/App/AAchievements.h"

#include "engine/Core/TDebug.h"
#include "game/Main/SteamManager.h"

AAchievements::t_ProgressQuery AAchievements::ms_fnProgressQuery = TNULL;
AAchievements::t_StoreUnlock AAchievements::ms_fnStoreUnlock = TNULL;
static_assert(AAchievements::NUM_ACHIEVEMENTS == SteamManager::NUM_ACHIEVEMENTS);

AAchievements::AAchievements()
{
	Reset();
}

void AAchievements::Reset()
{
	for (TINT i = 0; i < NUM_ACHIEVEMENTS; i++) m_abUnlocked[i] = TFALSE;
}

TBOOL AAchievements::IsUnlocked(TINT a_iIndex) const
{
	return 0 <= a_iIndex && a_iIndex < NUM_ACHIEVEMENTS && m_abUnlocked[a_iIndex];
}

const TCHAR* AAchievements::GetIdentifier(TINT a_iIndex)
{
	return SteamManager::GetAchievementName(a_iIndex);
}

void AAchievements::Unlock(TINT a_iIndex)
{
	TASSERT(0 <= a_iIndex && a_iIndex < NUM_ACHIEVEMENTS);
	if (a_iIndex < 0 || a_iIndex >= NUM_ACHIEVEMENTS || m_abUnlocked[a_iIndex]) return;
	if (ms_fnStoreUnlock != TNULL && ms_fnStoreUnlock(GetIdentifier(a_iIndex))) m_abUnlocked[a_iIndex] = TTRUE;
}

TBOOL AAchievements::IsExamined(TINT a_iIndex, TINT a_iWhich) const
{
	return !m_abUnlocked[a_iIndex] && (a_iWhich == EVALUATE_ALL || a_iWhich == a_iIndex);
}

TBOOL AAchievements::AllLevelsHave(const Progress& a_rProgress, TINT a_iFirst, TINT a_iCount, TUINT32 a_uiMask)
{
	// With first 10 and count 20 this reads entries 10 to 29, the sprint levels.
	for (TINT i = a_iFirst; i < a_iFirst + a_iCount; i++) {
		if ((a_rProgress.m_pLevelFlags[i] & a_uiMask) == 0) return TFALSE;
	}
	return TTRUE;
}

void AAchievements::Evaluate(TINT a_iWhich)
{
	Progress oProgress = {TNULL, TNULL};
	if (ms_fnProgressQuery == TNULL || !ms_fnProgressQuery(oProgress)) return;
	TASSERT(oProgress.m_pCompletion != TNULL && oProgress.m_pLevelFlags != TNULL);
	if (oProgress.m_pCompletion == TNULL || oProgress.m_pLevelFlags == TNULL) return;

	for (TINT k = 0; k < NUM_STORY_LEVELS; k++) {
		// A story level and its achievement share the index k, 0 to 9.
		if (IsExamined(k, a_iWhich) && (oProgress.m_pCompletion[k] & LEVEL_COMPLETED) != 0) Unlock(k);
	}
	if (IsExamined(ACH_AllStoryGold, a_iWhich) && AllLevelsHave(oProgress, 0, NUM_STORY_LEVELS, LEVEL_GOLD))
		Unlock(ACH_AllStoryGold);
	// Runs after the story gold check, so one full evaluation can unlock both.
	if (IsExamined(ACH_AllSprintGold, a_iWhich) && m_abUnlocked[ACH_AllStoryGold] &&
	    AllLevelsHave(oProgress, NUM_STORY_LEVELS, NUM_SPRINT_LEVELS, LEVEL_GOLD))
		Unlock(ACH_AllSprintGold);
	for (TINT k = ACH_FirstFeat; k <= ACH_LastFeat; k++) {
		// Achievement 12 reads bit 7 + (12 - 12) = 7, mask 0x80; achievement 21 reads bit 16, mask
		// 0x10000.
		TUINT32 uiFeat = 1u << (LEVEL_FIRST_FEAT_BIT + (k - ACH_FirstFeat));
		if (IsExamined(k, a_iWhich) && AllLevelsHave(oProgress, 0, NUM_STORY_LEVELS, uiFeat)) Unlock(k);
	}

	// Reached whatever a_iWhich was, so the single unlock that completes the other 22 also brings
	// the last one.
	for (TINT k = 0; k < ACH_Everything; k++) {
		if (!m_abUnlocked[k]) return;
	}
	Unlock(ACH_Everything);
}
