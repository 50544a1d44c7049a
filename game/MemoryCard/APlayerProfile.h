#pragma once
// One player's progress: the record of one save slot, in place in the live save buffer. The
// end-of-level and sprint summaries hand it their results, which become stored times, scores,
// medals and unlocks; the next save of the whole file keeps them.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TObject.h"
#include "game/MemoryCard/EnSaveData.h"

class APlayerProfile : public Varen::TObject, public Varen::T2DList<APlayerProfile>::Node
{
	TDECLARE_CLASS(APlayerProfile, Varen::TObject)

public:
	typedef EnSaveData::ProfileData ProfileData;

	static constexpr TINT NAME_LENGTH = EnSaveData::NAME_LENGTH;
	static constexpr TINT STORY_LEVEL_COUNT = EnSaveData::STORY_LEVEL_COUNT;
	static constexpr TINT SPRINT_LEVEL_COUNT = EnSaveData::SPRINT_LEVEL_COUNT;
	// Level mode of normal play.
	static constexpr TINT LEVELMODE_NORMAL = 0;
	// Bits of the music word that open every track.
	static constexpr TUINT32 MUSIC_UNLOCK_ALL = 0x0D;

	// In use, bound to no record.
	APlayerProfile();

	ProfileData* GetData() const { return m_pData; }
	void SetData(ProfileData* a_pData) { m_pData = a_pData; }
	TBOOL IsInUse() const { return m_bInUse; }
	void SetInUse(TBOOL a_bInUse) { m_bInUse = a_bInUse; }

	// At most NAME_LENGTH units: a shorter name is zero-padded, a longer one cut with no
	// terminator.
	void SetName(const TWCHAR* a_wszName);

	// A story level's result (levels above 9 are ignored): medals, the best time and score of
	// its rank, and the unlocks it earns; then the achievements are checked again.
	void RecordLevelResult(TUINT32 a_uiLevel, TINT a_iLevelMode, TUINT32 a_uiRankBits, TFLOAT a_fTime,
	                       TUINT32 a_uiScore, APlomRewardScreen* a_pRewards);
	// A sprint level's result (0..19): medals, best time and count, and the gallery or movie of
	// its story level once finished.
	void RecordSprintResult(TINT a_iSprint, TUINT32 a_uiRankBits, TFLOAT a_fTime, TINT a_iCollected, TINT a_iTotal,
	                        APlomRewardScreen* a_pRewards);

	// Tracks 1..11 of the music.
	TBOOL IsMusicTrackLocked(TINT a_iTrackIndex) const;
	void UnlockMusicTrack(TINT a_iTrackIndex);
	// The music then offers every track.
	TBOOL HasMusicUnlock() const { return (m_pData->m_uiMusicTracks & MUSIC_UNLOCK_ALL) != 0; }

	// Unlock-all operations of the cheats and the debug menu: written straight into the
	// record, without rewards or achievements.
	void UnlockAllMusic() { m_pData->m_uiMusicTracks |= MUSIC_UNLOCK_ALL; }
	void UnlockAllLevels() { m_pData->m_uiLevelsUnlocked |= 0x3FF; }
	void UnlockLevelFully(TINT a_iLevel);
	void UnlockAllMovies();
	void UnlockAllCutscenes();
	void UnlockAllGalleries();
	void UnlockExtraGallery();
	void UnlockAllMPLevels() { m_pData->m_uiMPLevelsUnlocked |= 0x1FF; }

private:
	void SetNewAndRevealFlags(TUINT32 a_uiFlags);

	TBOOL m_bInUse;
	ProfileData* m_pData;
};
