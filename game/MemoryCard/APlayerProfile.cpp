/*
 * Turns level and sprint results into changes to one ProfileData record, edited in place through a
 * pointer. The rank bits steer the outcome: the lowest one set picks the entry a time is filed
 * under, while the higher ones open sprints. Completed levels open further levels and cutscenes,
 * and finished sprints open galleries and movies. SetData must supply a record before results,
 * names or unlocks are handled, since the pointer is not tested.
 */
#include "game/MemoryCard/APlayerProfile.h"

#include "engine/Core/TDebug.h"
#include "game/App/AAchievements.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Sound/AMusicManager.h"

TDEFINE_CLASS(APlayerProfile, TObject);

namespace {

constexpr TINT PLAYER_PROFILE_LAST_STORY_LEVEL = EnSaveData::STORY_LEVEL_COUNT - 1;
// The two cutscenes that follow the last story level.
constexpr TINT FINAL_CUTSCENE_1 = 10;
constexpr TINT FINAL_CUTSCENE_2 = 11;
// The multiplayer level that completing a story level unlocks, -1 for none.
constexpr TINT s_aiMPLevelUnlocks[PLAYER_PROFILE_LAST_STORY_LEVEL] = {2, -1, 5, -1, 6, -1, 7, -1, 8};

// 0, 1 or 2 for the first of rank bits 1, 2, 4 that is set; -1 without a rank.
TINT RankIndex(TUINT32 a_uiRankBits)
{
	// The lowest bit wins when several are set: 6 (bits 2 and 4) gives 1, and 7 gives 0.
	if (a_uiRankBits & EnSaveData::RANK_1) return 0;
	if (a_uiRankBits & EnSaveData::RANK_2) return 1;
	if (a_uiRankBits & EnSaveData::RANK_4) return 2;
	return -1;
}

void CheckAchievements()
{
	if (AAchievements* pAchievements = AAchievements::GetSingleton())
		pAchievements->Evaluate(AAchievements::EVALUATE_ALL);
}

TBOOL IsMusicTrack(TINT a_iTrackIndex)
{
	TASSERT((a_iTrackIndex >= AMusicManager::MUSIC_SP_FUNK_1 + 1) &&
	        (a_iTrackIndex < AMusicManager::MUSIC_NUM_SP_TRACKS));
	return a_iTrackIndex >= AMusicManager::MUSIC_SP_FUNK_1 + 1 && a_iTrackIndex < AMusicManager::MUSIC_NUM_SP_TRACKS;
}

} // namespace

APlayerProfile::APlayerProfile() : m_bInUse(TTRUE), m_pData(TNULL) {}

void APlayerProfile::SetName(const TWCHAR* a_wszName)
{
	TINT iLength = 0;
	while (a_wszName != TNULL && iLength < NAME_LENGTH && a_wszName[iLength] != 0) iLength++;
	// The whole field is written, so a shorter name leaves no tail of the old one; a null name
	// clears it.
	for (TINT i = 0; i < NAME_LENGTH; i++) m_pData->m_wszName[i] = i < iLength ? a_wszName[i] : 0;
}

void APlayerProfile::RecordLevelResult(TUINT32 a_uiLevel, TINT a_iLevelMode, TUINT32 a_uiRankBits, TFLOAT a_fTime,
                                       TUINT32 a_uiScore, APlomRewardScreen* a_pRewards)
{
	if (a_uiLevel > TUINT32(PLAYER_PROFILE_LAST_STORY_LEVEL)) return;
	const TINT iLevel = TINT(a_uiLevel);
	if (a_iLevelMode == LEVELMODE_NORMAL) m_pData->SetLevelMedals(iLevel, a_uiRankBits, a_pRewards);
	const TINT iRank = RankIndex(a_uiRankBits);
	if (iRank >= 0) m_pData->RecordLevelResult(iLevel, TUINT8(a_iLevelMode), a_fTime, a_uiScore, iRank);

	// The game status may report the level completed by its own flag, without a rank.
	const TBOOL bCompleted =
	    iRank >= 0 || AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_LevelCompleted);
	if (bCompleted && iLevel < PLAYER_PROFILE_LAST_STORY_LEVEL) {
		// Level 2, for example, opens level 3, cutscene 3 and multiplayer level 5; level 1 has -1
		// in the table and opens no multiplayer level.
		m_pData->UnlockLevel(iLevel + 1, a_pRewards);
		m_pData->SetLevelStateBit(iLevel, EnSaveData::LEVELSTATE_Completed, a_pRewards);
		m_pData->UnlockCutscene(iLevel + 1, a_pRewards);
		if (s_aiMPLevelUnlocks[iLevel] >= 0) m_pData->UnlockMPLevel(s_aiMPLevelUnlocks[iLevel], a_pRewards);
	} else if (bCompleted) {
		m_pData->UnlockCutscene(FINAL_CUTSCENE_1, a_pRewards);
		m_pData->UnlockCutscene(FINAL_CUTSCENE_2, a_pRewards);
	}
	// Each story level has two sprints: level 3 has 6 and 7. Rank bit 2 or 4 opens the even one,
	// and only bit 4 opens the odd one as well.
	if (a_uiRankBits & (EnSaveData::RANK_2 | EnSaveData::RANK_4)) m_pData->UnlockSprint(iLevel, 2 * iLevel, a_pRewards);
	if (a_uiRankBits & EnSaveData::RANK_4) m_pData->UnlockSprint(iLevel, 2 * iLevel + 1, a_pRewards);
	CheckAchievements();
}

void APlayerProfile::RecordSprintResult(TINT a_iSprint, TUINT32 a_uiRankBits, TFLOAT a_fTime, TINT a_iCollected,
                                        TINT a_iTotal, APlomRewardScreen* a_pRewards)
{
	TASSERT(a_iSprint >= 0 && a_iSprint < SPRINT_LEVEL_COUNT);
	if (a_iSprint < 0 || a_iSprint >= SPRINT_LEVEL_COUNT) return;
	// Medals and the count are handed on even without a rank; the time needs one, as it is filed
	// by rank.
	m_pData->SetSprintMedals(a_iSprint, a_uiRankBits);
	// Only a ranked result finishes the sprint.
	const TINT iRank = RankIndex(a_uiRankBits);
	if (iRank >= 0) m_pData->RecordSprintTime(a_iSprint, a_fTime, iRank);
	m_pData->RecordSprintCount(a_iSprint, a_iCollected, a_iTotal);
	if (iRank >= 0) {
		// Reverses the 2 * level numbering: sprint 7 is the odd one of level 3 and unlocks movie
		// 3, while sprint 6 unlocks gallery 3.
		const TINT iLevel = a_iSprint / 2;
		if (a_iSprint % 2 == 0) {
			m_pData->SetLevelStateBit(iLevel, EnSaveData::LEVELSTATE_EvenSprint, a_pRewards);
			m_pData->UnlockGallery(iLevel, a_pRewards);
		} else {
			m_pData->SetLevelStateBit(iLevel, EnSaveData::LEVELSTATE_OddSprint, a_pRewards);
			m_pData->UnlockMovie(iLevel, a_pRewards);
		}
	}
	CheckAchievements();
}

TBOOL APlayerProfile::IsMusicTrackLocked(TINT a_iTrackIndex) const
{
	// The range test comes first, so that a track outside 1..11 reads as locked and is never used
	// as a shift.
	return !IsMusicTrack(a_iTrackIndex) || (m_pData->m_uiMusicTracks & (1u << a_iTrackIndex)) == 0;
}

void APlayerProfile::UnlockMusicTrack(TINT a_iTrackIndex)
{
	if (IsMusicTrack(a_iTrackIndex)) m_pData->m_uiMusicTracks |= 1u << a_iTrackIndex;
}

void APlayerProfile::UnlockLevelFully(TINT a_iLevel)
{
	TASSERT(a_iLevel >= 0 && a_iLevel < STORY_LEVEL_COUNT);
	if (a_iLevel < 0 || a_iLevel >= STORY_LEVEL_COUNT) return;
	m_pData->m_uiLevelsUnlocked |= 1u << a_iLevel;
	m_pData->m_aucLevelState[a_iLevel] |= (1u << EnSaveData::LEVELSTATE_Completed) |
	                                      (1u << EnSaveData::LEVELSTATE_EvenSprint) |
	                                      (1u << EnSaveData::LEVELSTATE_OddSprint);
	// Both sprint bits of the level: for level 3, 3 << 6 sets bits 6 and 7.
	m_pData->m_uiSprintsUnlocked |= 3u << (2 * a_iLevel);
}

void APlayerProfile::UnlockAllMovies()
{
	m_pData->m_uiMoviesUnlocked |= 0x3FF;
	SetNewAndRevealFlags(EnSaveData::NEWFLAG_Movie);
}

void APlayerProfile::UnlockAllCutscenes()
{
	// Bits 0 to 11, which take in the two final cutscenes 10 and 11.
	m_pData->m_uiCutscenesUnlocked |= 0xFFF;
	SetNewAndRevealFlags(EnSaveData::NEWFLAG_Cutscene);
}

void APlayerProfile::UnlockAllGalleries()
{
	m_pData->m_usGalleriesUnlocked |= 0x3FF;
	SetNewAndRevealFlags(EnSaveData::NEWFLAG_Gallery);
}

void APlayerProfile::UnlockExtraGallery()
{
	// Bit 10, just above the ten that UnlockAllGalleries sets, so that call leaves this gallery as
	// it was.
	m_pData->m_usGalleriesUnlocked |= 0x400;
	SetNewAndRevealFlags(EnSaveData::NEWFLAG_ExtraGallery);
}

void APlayerProfile::SetNewAndRevealFlags(TUINT32 a_uiFlags)
{
	m_pData->m_uiNewFlags |= a_uiFlags;
	m_pData->m_uiRevealFlags |= a_uiFlags;
}
