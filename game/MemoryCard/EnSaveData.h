#pragma once
// The save image: "SaveData.dat" byte for byte, held in one buffer of 3208 bytes that is the
// live state of the four profile slots and the options. Profiles and options point straight
// into it; saving writes it out whole and loading reads it in whole.
//
// Every field of the image can hold any bit pattern after a load, so readers only test bits,
// compare numbers and read the name as at most NAME_LENGTH units. Slot flags are bytes, not
// bools, for the same reason.

#include <cstddef>

#include "engine/Core/TTypes.h"

class APlomRewardScreen;

class EnSaveData
{
public:
	static constexpr TINT SAVEGAME_SLOT_COUNT = 4;
	static constexpr TINT STORY_LEVEL_COUNT = 10;
	// AGameStatus::SprintLevel_NUMOF: two sprint levels per story level.
	static constexpr TINT SPRINT_LEVEL_COUNT = 20;
	static constexpr TINT RANK_COUNT = 3;
	static constexpr TINT NAME_LENGTH = 12;
	static constexpr TINT MEDAL_COUNT = 13;

	// Bits of the level and sprint words: the rank bits (4 is the best), then the medal bits of
	// a level word in the order of the medals screen's table.
	enum : TUINT32
	{
		RANK_1 = 0x1,
		RANK_2 = 0x2,
		RANK_4 = 0x4,
		RANK_ANY = RANK_1 | RANK_2 | RANK_4,
		MEDAL_Paint25 = 0x10,
		MEDAL_Paint50 = 0x20,
		MEDAL_Paint75 = 0x40,
		MEDAL_Paint100 = 0x80,
		MEDAL_Challenge = 0x100,
		MEDAL_Time = 0x200,
		MEDAL_Styles = 0x400,
		MEDAL_Trees = 0x800,
		MEDAL_Landmarks = 0x1000,
		MEDAL_Bill = 0x2000,
		MEDAL_Transform = 0x4000,
		MEDAL_Lumrin = 0x8000,
		MEDAL_Vista = 0x10000,
	};

	// m_uiNewFlags bits (each set in m_uiRevealFlags too).
	enum : TUINT32
	{
		NEWFLAG_Cutscene = 0x1,
		NEWFLAG_Movie = 0x2,
		NEWFLAG_Gallery = 0x4,
		NEWFLAG_ExtraGallery = 0x8,
		NEWFLAG_Extras = 0x10,
		NEWFLAG_LevelCompleted = 0x20,
		// << story level
		NEWFLAG_LevelUnlocked = 0x40,
		NEWFLAG_LevelCompletedFirst = 0x10000,
	};

	// m_uiNewFlagsExtended: bit k for multiplayer level k, and this bit for anything new there.
	static constexpr TUINT32 NEWFLAGEXT_Multiplayer = 0x200;

	// Bits of a story level's m_aucLevelState byte.
	enum : TINT
	{
		LEVELSTATE_Reset = 0,
		LEVELSTATE_Completed = 1,
		LEVELSTATE_EvenSprint = 2,
		LEVELSTATE_OddSprint = 3,
	};

	// The progress record of one slot (788 bytes).
	struct ProfileData
	{
		// The reset state; the name is zero.
		ProfileData();

		// Every field to its reset value; the name stays.
		void Reset();
		// Units of the name before its first zero, at most NAME_LENGTH.
		TINT GetNameLength() const;

		TFLOAT GetBestLevelTime(TINT a_iLevel) const;
		TFLOAT GetBestSprintTime(TINT a_iSprint) const;
		// Merges rank and medal bits (the best rank and the best paint medal stay); returns
		// the profile's medal count.
		TINT SetLevelMedals(TINT a_iLevel, TUINT32 a_uiBits, APlomRewardScreen* a_pListener);
		// a_iRank: 0..2 for rank bits 1, 2, 4.
		void RecordLevelResult(TINT a_iLevel, TUINT8 a_uiMode, TFLOAT a_fTime, TUINT32 a_uiScore, TINT a_iRank);
		void SetSprintMedals(TINT a_iSprint, TUINT32 a_uiBits);
		void RecordSprintTime(TINT a_iSprint, TFLOAT a_fTime, TINT a_iRank);
		void RecordSprintCount(TINT a_iLevel, TINT a_iCollected, TINT a_iTotal);
		TINT CountMedals();

		// Each unlock does nothing when its bit is already set; otherwise it sets the bit and
		// its new flags and sends one reward to the listener (which may be null).
		void UnlockLevel(TINT a_iLevel, APlomRewardScreen* a_pListener);
		void SetLevelStateBit(TINT a_iLevel, TINT a_iBit, APlomRewardScreen* a_pListener);
		void UnlockSprint(TINT a_iLevel, TINT a_iSprint, APlomRewardScreen* a_pListener);
		void UnlockCutscene(TINT a_iIndex, APlomRewardScreen* a_pListener);
		void UnlockMovie(TINT a_iIndex, APlomRewardScreen* a_pListener);
		void UnlockGallery(TINT a_iIndex, APlomRewardScreen* a_pListener);
		void UnlockMPLevel(TINT a_iIndex, APlomRewardScreen* a_pListener);
		void SetTopicSeen(TINT a_iTopic);
		// Accepts every record.
		TBOOL Validate() const { return TTRUE; }

		// Plain bit tests; a level outside its range holds nothing.
		TBOOL IsLevelModeRecorded(TINT a_iLevel, TINT a_iMode) const;
		// Completion is LEVELSTATE_Completed: every level's reset state has LEVELSTATE_Reset set.
		TBOOL IsLevelCompleted(TINT a_iLevel) const;
		TBOOL HasLevelMedal(TINT a_iLevel, TUINT32 a_uiMask) const;
		TBOOL HasLevelRank4(TINT a_iLevel) const { return HasLevelMedal(a_iLevel, RANK_4); }
		TBOOL HasSprintMedal(TINT a_iSprint, TUINT32 a_uiMask) const;
		TBOOL GetNewFlag(TUINT32 a_uiMask) const { return (m_uiNewFlags & a_uiMask) != 0; }
		TBOOL GetNewFlag_extended(TUINT32 a_uiMask) const { return (m_uiNewFlagsExtended & a_uiMask) != 0; }

		TWCHAR m_wszName[NAME_LENGTH];
		TUINT32 m_uiLevelsUnlocked;
		TUINT32 m_uiSprintsUnlocked;
		TUINT32 m_uiMPLevelsUnlocked;
		TUINT8 m_aucLevelState[STORY_LEVEL_COUNT];
		TUINT8 m_aucLevelModes[STORY_LEVEL_COUNT];
		TUINT32 m_auiLevelMedals[STORY_LEVEL_COUNT];
		TUINT32 m_auiSprintMedals[SPRINT_LEVEL_COUNT];
		TFLOAT m_afLevelTimes[STORY_LEVEL_COUNT][RANK_COUNT];
		TUINT32 m_auiLevelScores[STORY_LEVEL_COUNT];
		TINT32 m_aiSprintBest[SPRINT_LEVEL_COUNT];
		TINT32 m_aiSprintTotal[SPRINT_LEVEL_COUNT];
		TFLOAT m_afSprintTimes[SPRINT_LEVEL_COUNT][RANK_COUNT];
		TUINT32 m_uiMoviesUnlocked;
		TUINT32 m_uiCutscenesUnlocked;
		TUINT16 m_usGalleriesUnlocked;
		TUINT16 m_usPadding746;
		TUINT32 m_uiMusicTracks;
		TUINT32 m_uiReserved752;
		TINT32 m_iNumMedals;
		TUINT32 m_uiNewFlags;
		TUINT32 m_uiRevealFlags;
		TUINT32 m_uiNewFlagsExtended;
		TUINT32 m_uiRevealFlagsExtended;
		TUINT32 m_uiSprintNewFlags;
		TUINT32 m_uiSprintRevealFlags;
		TUINT32 m_uiTopicsSeen;

	private:
		void SetNewFlags(TUINT32 a_uiBits);
	};

	// One profile slot (792 bytes).
	struct SaveGameSlot
	{
		// Empty, with a reset record.
		SaveGameSlot();

		TBOOL IsUsed() const { return m_bUsedSlot != 0; }

		// 1 when the slot holds a profile; any other nonzero byte counts as used.
		TUINT8 m_bUsedSlot;
		TUINT8 m_aucPadding[3];
		ProfileData m_oData;
	};

	// The options record (AOptions::OptionsData, 28 bytes); what the values do is AOptions'.
	struct OptionsData
	{
		TINT32 m_iReserved;
		TINT32 m_iSfxVolume;
		TINT32 m_iMusicVolume;
		TFLOAT m_fCameraSpeed;
		TUINT32 m_uiFlags;
		TINT32 m_iScreenWidth;
		TINT32 m_iScreenHeight;
	};

	// Option flags and defaults.
	static constexpr TUINT32 OPTIONSFLAG_InvertCamera = 0x2;
	static constexpr TUINT32 OPTIONSFLAG_ShowHints = 0x10;
	static constexpr TINT32 OPTIONS_DEFAULT_RESERVED = 2;
	static constexpr TINT32 OPTIONS_DEFAULT_VOLUME = 8;
	static constexpr TFLOAT OPTIONS_MIN_CAMERA_SPEED = 0.5f;
	static constexpr TFLOAT OPTIONS_MAX_CAMERA_SPEED = 1.0f;

	// The whole image (3208 bytes).
	struct SaveData
	{
		// Magic, size and checksum match, the camera speed is clamped in place (the checksum
		// stays as it was) and every used slot's record is accepted.
		TBOOL Validate();
		// The CRC of the image with m_uiChecksum counted as 0.
		TUINT32 CalculateChecksum() const;

		TCHAR m_acMagic[2];
		TUINT16 m_usPadding;
		TUINT32 m_uiSize;
		TUINT32 m_uiChecksum;
		SaveGameSlot m_aSaveGameSlots[SAVEGAME_SLOT_COUNT];
		OptionsData m_oOptions;
	};

	static constexpr TUINT32 SAVE_DATA_SIZE = 3208;
	static constexpr TINT OPTIONS_MAXSIZE = 28;
	static constexpr TCHAR MAGIC_0 = 'K';
	static constexpr TCHAR MAGIC_1 = 'Z';

	// Zeroed, with magic, size and default options; checksum 0, all slots empty.
	EnSaveData();
	~EnSaveData();
	EnSaveData(const EnSaveData&) = delete;
	EnSaveData& operator=(const EnSaveData&) = delete;

	SaveData* GetSaveData() { return m_pSaveData; }
	const SaveData* GetSaveData() const { return m_pSaveData; }
	TUINT8* GetBuffer() { return m_pBuffer; }
	const TUINT8* GetBuffer() const { return m_pBuffer; }
	TUINT32 GetBufferSize() const { return m_uiBufferSize; }
	SaveGameSlot* GetSlot(TINT a_iSlot);
	OptionsData* GetOptions() { return &m_pSaveData->m_oOptions; }

	void CopyFrom(const EnSaveData& a_rOther);
	// Zeroes the 12 header bytes, then "KZ", 3208 and checksum 0.
	void WriteHeader();
	TUINT32 CalculateChecksum() const { return m_pSaveData->CalculateChecksum(); }
	// Clamps the camera speed first, so that a written image always passes Validate unchanged.
	void UpdateChecksum();
	void ResetOptions();
	// Zeroes everything, then header, default options and checksum.
	void Reset();
	// Clamps the options' camera speed into its range (NaN gives the minimum).
	static void ClampCameraSpeed(OptionsData* a_pOptions);

	// Reads a whole file through the file manager into a new 32-byte aligned buffer (free it
	// with TMemory::Free). Null, with size 0, when the file cannot be opened or read.
	static TUINT8* ReadFile(const TCHAR* a_szFileName, TUINT32* a_pSize);

private:
	TUINT32 m_uiBufferSize;
	TUINT32 m_uiCapacity;
	TUINT8* m_pBuffer;
	SaveData* m_pSaveData;
};

static_assert(sizeof(EnSaveData::ProfileData) == 788);
static_assert(offsetof(EnSaveData::ProfileData, m_wszName) == 0);
static_assert(offsetof(EnSaveData::ProfileData, m_uiLevelsUnlocked) == 24);
static_assert(offsetof(EnSaveData::ProfileData, m_uiSprintsUnlocked) == 28);
static_assert(offsetof(EnSaveData::ProfileData, m_uiMPLevelsUnlocked) == 32);
static_assert(offsetof(EnSaveData::ProfileData, m_aucLevelState) == 36);
static_assert(offsetof(EnSaveData::ProfileData, m_aucLevelModes) == 46);
static_assert(offsetof(EnSaveData::ProfileData, m_auiLevelMedals) == 56);
static_assert(offsetof(EnSaveData::ProfileData, m_auiSprintMedals) == 96);
static_assert(offsetof(EnSaveData::ProfileData, m_afLevelTimes) == 176);
static_assert(offsetof(EnSaveData::ProfileData, m_auiLevelScores) == 296);
static_assert(offsetof(EnSaveData::ProfileData, m_aiSprintBest) == 336);
static_assert(offsetof(EnSaveData::ProfileData, m_aiSprintTotal) == 416);
static_assert(offsetof(EnSaveData::ProfileData, m_afSprintTimes) == 496);
static_assert(offsetof(EnSaveData::ProfileData, m_uiMoviesUnlocked) == 736);
static_assert(offsetof(EnSaveData::ProfileData, m_uiCutscenesUnlocked) == 740);
static_assert(offsetof(EnSaveData::ProfileData, m_usGalleriesUnlocked) == 744);
static_assert(offsetof(EnSaveData::ProfileData, m_uiMusicTracks) == 748);
static_assert(offsetof(EnSaveData::ProfileData, m_uiReserved752) == 752);
static_assert(offsetof(EnSaveData::ProfileData, m_iNumMedals) == 756);
static_assert(offsetof(EnSaveData::ProfileData, m_uiNewFlags) == 760);
static_assert(offsetof(EnSaveData::ProfileData, m_uiRevealFlags) == 764);
static_assert(offsetof(EnSaveData::ProfileData, m_uiNewFlagsExtended) == 768);
static_assert(offsetof(EnSaveData::ProfileData, m_uiRevealFlagsExtended) == 772);
static_assert(offsetof(EnSaveData::ProfileData, m_uiSprintNewFlags) == 776);
static_assert(offsetof(EnSaveData::ProfileData, m_uiSprintRevealFlags) == 780);
static_assert(offsetof(EnSaveData::ProfileData, m_uiTopicsSeen) == 784);

static_assert(sizeof(EnSaveData::SaveGameSlot) == 792);
static_assert(offsetof(EnSaveData::SaveGameSlot, m_bUsedSlot) == 0);
static_assert(offsetof(EnSaveData::SaveGameSlot, m_oData) == 4);

static_assert(sizeof(EnSaveData::OptionsData) == EnSaveData::OPTIONS_MAXSIZE);
static_assert(offsetof(EnSaveData::OptionsData, m_iReserved) == 0);
static_assert(offsetof(EnSaveData::OptionsData, m_iSfxVolume) == 4);
static_assert(offsetof(EnSaveData::OptionsData, m_iMusicVolume) == 8);
static_assert(offsetof(EnSaveData::OptionsData, m_fCameraSpeed) == 12);
static_assert(offsetof(EnSaveData::OptionsData, m_uiFlags) == 16);
static_assert(offsetof(EnSaveData::OptionsData, m_iScreenWidth) == 20);
static_assert(offsetof(EnSaveData::OptionsData, m_iScreenHeight) == 24);

static_assert(sizeof(EnSaveData::SaveData) == EnSaveData::SAVE_DATA_SIZE);
static_assert(offsetof(EnSaveData::SaveData, m_acMagic) == 0);
static_assert(offsetof(EnSaveData::SaveData, m_uiSize) == 4);
static_assert(offsetof(EnSaveData::SaveData, m_uiChecksum) == 8);
static_assert(offsetof(EnSaveData::SaveData, m_aSaveGameSlots) == 12);
static_assert(offsetof(EnSaveData::SaveData, m_oOptions) == 3180);
