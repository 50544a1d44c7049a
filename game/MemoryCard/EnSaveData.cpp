/*
 * Builds and updates the save image in memory. One allocated buffer is viewed as a SaveData, so
 * the slots and options handed out point into the very bytes that get saved. Results and unlocks
 * are merged into a slot's ProfileData: bits are added, a better rank replaces a lower one, and a
 * first unlock raises flags and sends a reward. Such changes leave the stored checksum stale, so
 * UpdateChecksum has to be the last step before the image is written. After a load,
 * SaveData::Validate compares header and checksum before it looks at the contents.
 */
#include "game/MemoryCard/EnSaveData.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFile.h"
#include "engine/Varen/TUtil.h"
#include "game/XUI/InGame/APlomRewardScreen.h"

using namespace Varen;

namespace {

// Reset values of the progress record.
constexpr TUINT32 RESET_LEVELS_UNLOCKED = 0x1;
constexpr TUINT32 RESET_MP_LEVELS_UNLOCKED = 27; // multiplayer levels 0, 1, 3 and 4
// Used as a memset fill value, which works because each level state is a single byte.
constexpr TUINT8 RESET_LEVEL_STATE = 1 << EnSaveData::LEVELSTATE_Reset;
constexpr TUINT32 RESET_CUTSCENES_UNLOCKED = 0x1;

// Enough for the widest fields of the image, which are 32-bit integers and floats.
constexpr TUINT32 IMAGE_ALIGNMENT = 4;
constexpr TUINT32 READ_ALIGNMENT = 32;

// Bit positions are taken modulo 32.
TUINT32 Bit(TINT a_iIndex)
{
	// The mask keeps the shift defined for every index: 32 gives bit 0 again and -1 gives bit 31.
	return 1u << (TUINT32(a_iIndex) & 31);
}

TBOOL IsStoryLevel(TINT a_iLevel)
{
	return a_iLevel >= 0 && a_iLevel < EnSaveData::STORY_LEVEL_COUNT;
}

TBOOL IsSprintLevel(TINT a_iSprint)
{
	return a_iSprint >= 0 && a_iSprint < EnSaveData::SPRINT_LEVEL_COUNT;
}

TBOOL IsRank(TINT a_iRank)
{
	return a_iRank >= 0 && a_iRank < EnSaveData::RANK_COUNT;
}

void Reward(APlomRewardScreen* a_pListener, TINT a_iKind, TINT a_iValue)
{
	if (a_pListener != TNULL) a_pListener->AddReward(a_iKind, a_iValue);
}

// Rank a_iRank (0..2, for bits 1, 2, 4) is only kept while no better rank is held; the lowest
// time wins, and 0.0 means none.
void RecordTime(TFLOAT* a_pafTimes, TUINT32 a_uiRankWord, TFLOAT a_fTime, TINT a_iRank)
{
	// The rank word is taken as it stands, so ranks merged before this call already count. With
	// RANK_2 held, a rank 0 time is dropped, while a rank 1 time of 90.0 replaces a stored 95.0.
	if (a_iRank == 0 && (a_uiRankWord & (EnSaveData::RANK_4 | EnSaveData::RANK_2)) != 0) return;
	if (a_iRank == 1 && (a_uiRankWord & EnSaveData::RANK_4) != 0) return;
	TFLOAT& rStored = a_pafTimes[a_iRank];
	if (rStored == 0.0f || rStored > a_fTime) rStored = a_fTime;
}

// Picks the time by rank, not by length: with RANK_4 held it returns index 2 even if a lower rank
// has a shorter time. Without a rank bit the result is 0.0, whatever times are stored.
TFLOAT BestTime(const TFLOAT* a_pafTimes, TUINT32 a_uiRankWord)
{
	if (a_uiRankWord & EnSaveData::RANK_4) return a_pafTimes[2];
	if (a_uiRankWord & EnSaveData::RANK_2) return a_pafTimes[1];
	if (a_uiRankWord & EnSaveData::RANK_1) return a_pafTimes[0];
	return 0.0f;
}

// A word holds at most one rank bit: the best.
TUINT32 KeepBestRank(TUINT32 a_uiWord)
{
	// Merging RANK_1 into a word that holds RANK_4 gives 0x5, which is cut back to 0x4 here. Medal
	// bits pass through unchanged.
	if (a_uiWord & EnSaveData::RANK_4) return a_uiWord & ~(EnSaveData::RANK_1 | EnSaveData::RANK_2);
	if (a_uiWord & EnSaveData::RANK_2) return a_uiWord & ~EnSaveData::RANK_1;
	return a_uiWord;
}

// The paint medals exclude each other: the best stays.
TUINT32 KeepBestPaintMedal(TUINT32 a_uiWord)
{
	// Tested from the best down, so the first hit decides: 0x10 and 0x40 together (0x50) become
	// 0x40.
	if (a_uiWord & EnSaveData::MEDAL_Paint100)
		return a_uiWord & ~(EnSaveData::MEDAL_Paint25 | EnSaveData::MEDAL_Paint50 | EnSaveData::MEDAL_Paint75);
	if (a_uiWord & EnSaveData::MEDAL_Paint75) return a_uiWord & ~(EnSaveData::MEDAL_Paint25 | EnSaveData::MEDAL_Paint50);
	if (a_uiWord & EnSaveData::MEDAL_Paint50) return a_uiWord & ~EnSaveData::MEDAL_Paint25;
	return a_uiWord;
}

} // namespace

EnSaveData::ProfileData::ProfileData()
{
	// Reset leaves the name and m_usPadding746 alone, so they are cleared here. Both are part of
	// the bytes the checksum covers.
	memset(this, 0, sizeof(*this));
	Reset();
}

void EnSaveData::ProfileData::Reset()
{
	m_uiLevelsUnlocked = RESET_LEVELS_UNLOCKED;
	m_uiSprintsUnlocked = 0;
	m_uiMPLevelsUnlocked = RESET_MP_LEVELS_UNLOCKED;
	memset(m_aucLevelState, RESET_LEVEL_STATE, sizeof(m_aucLevelState));
	memset(m_aucLevelModes, 0, sizeof(m_aucLevelModes));
	memset(m_auiLevelMedals, 0, sizeof(m_auiLevelMedals));
	memset(m_auiSprintMedals, 0, sizeof(m_auiSprintMedals));
	memset(m_afLevelTimes, 0, sizeof(m_afLevelTimes));
	memset(m_auiLevelScores, 0, sizeof(m_auiLevelScores));
	memset(m_aiSprintBest, 0, sizeof(m_aiSprintBest));
	memset(m_aiSprintTotal, 0, sizeof(m_aiSprintTotal));
	memset(m_afSprintTimes, 0, sizeof(m_afSprintTimes));
	m_uiMoviesUnlocked = 0;
	m_uiCutscenesUnlocked = RESET_CUTSCENES_UNLOCKED;
	m_usGalleriesUnlocked = 0;
	m_uiMusicTracks = 0;
	m_uiReserved752 = 0;
	m_iNumMedals = 0;
	m_uiNewFlags = 0;
	m_uiRevealFlags = 0;
	m_uiNewFlagsExtended = 0;
	m_uiRevealFlagsExtended = 0;
	m_uiSprintNewFlags = 0;
	m_uiSprintRevealFlags = 0;
	m_uiTopicsSeen = 0;
}

// A name of 12 units has no terminator, so the length test must come before the read.
TINT EnSaveData::ProfileData::GetNameLength() const
{
	TINT iLength = 0;
	while (iLength < NAME_LENGTH && m_wszName[iLength] != 0) iLength++;
	return iLength;
}

TFLOAT EnSaveData::ProfileData::GetBestLevelTime(TINT a_iLevel) const
{
	TASSERT(IsStoryLevel(a_iLevel));
	if (!IsStoryLevel(a_iLevel)) return 0.0f;
	return BestTime(m_afLevelTimes[a_iLevel], m_auiLevelMedals[a_iLevel]);
}

TFLOAT EnSaveData::ProfileData::GetBestSprintTime(TINT a_iSprint) const
{
	TASSERT(IsSprintLevel(a_iSprint));
	if (!IsSprintLevel(a_iSprint)) return 0.0f;
	return BestTime(m_afSprintTimes[a_iSprint], m_auiSprintMedals[a_iSprint]);
}

// The listener is not used. The medals are recounted and returned even when the level is out of
// range and nothing was merged.
TINT EnSaveData::ProfileData::SetLevelMedals(TINT a_iLevel, TUINT32 a_uiBits, APlomRewardScreen*)
{
	TASSERT(IsStoryLevel(a_iLevel));
	if (IsStoryLevel(a_iLevel))
		m_auiLevelMedals[a_iLevel] = KeepBestPaintMedal(KeepBestRank(m_auiLevelMedals[a_iLevel] | a_uiBits));
	return CountMedals();
}

// Files the time under a_iRank but does not set the rank bit; that is SetLevelMedals' work, and
// GetBestLevelTime finds the time only through that bit. A bad rank skips just the time: mode and
// score are already stored by then.
void EnSaveData::ProfileData::RecordLevelResult(TINT a_iLevel, TUINT8 a_uiMode, TFLOAT a_fTime, TUINT32 a_uiScore,
                                                TINT a_iRank)
{
	TASSERT(IsStoryLevel(a_iLevel));
	if (!IsStoryLevel(a_iLevel)) return;
	// The modes of a level share one byte, so a mode of 8 or more has no bit and is ignored.
	if (a_uiMode < 8) m_aucLevelModes[a_iLevel] |= TUINT8(1u << a_uiMode);
	if (a_uiScore > m_auiLevelScores[a_iLevel]) m_auiLevelScores[a_iLevel] = a_uiScore;
	TASSERT(IsRank(a_iRank));
	if (IsRank(a_iRank)) RecordTime(m_afLevelTimes[a_iLevel], m_auiLevelMedals[a_iLevel], a_fTime, a_iRank);
}

void EnSaveData::ProfileData::SetSprintMedals(TINT a_iSprint, TUINT32 a_uiBits)
{
	TASSERT(IsSprintLevel(a_iSprint));
	if (IsSprintLevel(a_iSprint)) m_auiSprintMedals[a_iSprint] = KeepBestRank(m_auiSprintMedals[a_iSprint] | a_uiBits);
}

void EnSaveData::ProfileData::RecordSprintTime(TINT a_iSprint, TFLOAT a_fTime, TINT a_iRank)
{
	TASSERT(IsSprintLevel(a_iSprint) && IsRank(a_iRank));
	if (IsSprintLevel(a_iSprint) && IsRank(a_iRank))
		RecordTime(m_afSprintTimes[a_iSprint], m_auiSprintMedals[a_iSprint], a_fTime, a_iRank);
}

// The best count only rises, while the total is overwritten by each call: 30 of 40 followed by 25
// of 40 still leaves a best of 30.
void EnSaveData::ProfileData::RecordSprintCount(TINT a_iLevel, TINT a_iCollected, TINT a_iTotal)
{
	TASSERT_SITE(IsSprintLevel(a_iLevel), "a_iLevel >= 0 && a_iLevel < AGameStatus::SprintLevel_NUMOF", "TASSERT");
	if (!IsSprintLevel(a_iLevel)) return;
	if (TUINT32(a_iCollected) > TUINT32(m_aiSprintBest[a_iLevel])) m_aiSprintBest[a_iLevel] = a_iCollected;
	m_aiSprintTotal[a_iLevel] = a_iTotal;
}

// Recounts from the medal words, so m_iNumMedals is a derived value that is stale until this runs.
// The mask moves from 0x10 to 0x10000, which leaves the rank bits out. As paint medals exclude
// each other, words built by SetLevelMedals give at most 10 per level.
TINT EnSaveData::ProfileData::CountMedals()
{
	m_iNumMedals = 0;
	for (TINT iLevel = 0; iLevel < STORY_LEVEL_COUNT; iLevel++) {
		for (TINT iMedal = 0; iMedal < MEDAL_COUNT; iMedal++) {
			if (m_auiLevelMedals[iLevel] & (MEDAL_Paint25 << iMedal)) m_iNumMedals++;
		}
	}
	return m_iNumMedals;
}

void EnSaveData::ProfileData::SetNewFlags(TUINT32 a_uiBits)
{
	m_uiNewFlags |= a_uiBits;
	m_uiRevealFlags |= a_uiBits;
}

void EnSaveData::ProfileData::UnlockLevel(TINT a_iLevel, APlomRewardScreen* a_pListener)
{
	if (m_uiLevelsUnlocked & Bit(a_iLevel)) return;
	m_uiLevelsUnlocked |= Bit(a_iLevel);
	// The range test keeps the shift inside its own group of flags: level 9 gives 0x8000, but
	// level 10 would give 0x10000, the completed flag of level 0.
	if (IsStoryLevel(a_iLevel)) SetNewFlags(NEWFLAG_LevelUnlocked << a_iLevel);
	Reward(a_pListener, APlomRewardScreen::REWARD_LEVEL_UNLOCKED, a_iLevel);
}

// Only the first setting of LEVELSTATE_Completed raises flags and a reward; other bits are stored
// silently. Completing level 3 sets 0x20 and 0x80000.
void EnSaveData::ProfileData::SetLevelStateBit(TINT a_iLevel, TINT a_iBit, APlomRewardScreen* a_pListener)
{
	TASSERT(IsStoryLevel(a_iLevel));
	if (!IsStoryLevel(a_iLevel) || a_iBit < 0 || a_iBit >= 8) return;
	TUINT8& rState = m_aucLevelState[a_iLevel];
	if (rState & (1u << a_iBit)) return;
	rState |= TUINT8(1u << a_iBit);
	if (a_iBit != LEVELSTATE_Completed) return;
	SetNewFlags(NEWFLAG_LevelCompleted | (NEWFLAG_LevelCompletedFirst << a_iLevel));
	Reward(a_pListener, APlomRewardScreen::REWARD_LEVEL_COMPLETED, a_iLevel);
}

// The sprint bit comes from a_iSprint alone. a_iLevel only chooses which story level is flagged as
// new, and one outside the range just skips that flag.
void EnSaveData::ProfileData::UnlockSprint(TINT a_iLevel, TINT a_iSprint, APlomRewardScreen* a_pListener)
{
	const TUINT32 uiBit = Bit(a_iSprint);
	if (m_uiSprintsUnlocked & uiBit) return;
	m_uiSprintsUnlocked |= uiBit;
	m_uiSprintNewFlags |= uiBit;
	m_uiSprintRevealFlags |= uiBit;
	if (IsStoryLevel(a_iLevel)) SetNewFlags(NEWFLAG_LevelUnlocked << a_iLevel);
	Reward(a_pListener, APlomRewardScreen::REWARD_SPRINT_UNLOCKED, a_iSprint);
}

void EnSaveData::ProfileData::UnlockCutscene(TINT a_iIndex, APlomRewardScreen* a_pListener)
{
	if (m_uiCutscenesUnlocked & Bit(a_iIndex)) return;
	m_uiCutscenesUnlocked |= Bit(a_iIndex);
	// Cutscenes, movies and galleries each have a flag of their own and share NEWFLAG_Extras.
	SetNewFlags(NEWFLAG_Cutscene | NEWFLAG_Extras);
	Reward(a_pListener, APlomRewardScreen::REWARD_CUTSCENE_UNLOCKED, a_iIndex);
}

void EnSaveData::ProfileData::UnlockMovie(TINT a_iIndex, APlomRewardScreen* a_pListener)
{
	if (m_uiMoviesUnlocked & Bit(a_iIndex)) return;
	m_uiMoviesUnlocked |= Bit(a_iIndex);
	SetNewFlags(NEWFLAG_Movie | NEWFLAG_Extras);
	Reward(a_pListener, APlomRewardScreen::REWARD_MOVIE_UNLOCKED, a_iIndex);
}

void EnSaveData::ProfileData::UnlockGallery(TINT a_iIndex, APlomRewardScreen* a_pListener)
{
	// The word has 16 bits: a gallery beyond them cannot be stored, so it is never unlocked.
	const TUINT16 usBit = TUINT16(Bit(a_iIndex));
	// Index 16 gives 0x10000, which narrows to 0 and stops here before any flag or reward.
	if (usBit == 0 || (m_usGalleriesUnlocked & usBit)) return;
	m_usGalleriesUnlocked |= usBit;
	SetNewFlags(NEWFLAG_Gallery | NEWFLAG_Extras);
	Reward(a_pListener, APlomRewardScreen::REWARD_GALLERY_UNLOCKED, a_iIndex);
}

void EnSaveData::ProfileData::UnlockMPLevel(TINT a_iIndex, APlomRewardScreen* a_pListener)
{
	if (m_uiMPLevelsUnlocked & Bit(a_iIndex)) return;
	m_uiMPLevelsUnlocked |= Bit(a_iIndex);
	// Level 2 gives 0x204: its own bit and the shared one. The shared flag is bit 9, so level bits
	// stay distinct from it only below that.
	m_uiNewFlagsExtended |= Bit(a_iIndex) | NEWFLAGEXT_Multiplayer;
	m_uiRevealFlagsExtended |= Bit(a_iIndex) | NEWFLAGEXT_Multiplayer;
	Reward(a_pListener, APlomRewardScreen::REWARD_PARTY_UNLOCKED, a_iIndex);
}

void EnSaveData::ProfileData::SetTopicSeen(TINT a_iTopic)
{
	TASSERT(a_iTopic >= 0);
	if (a_iTopic >= 0) m_uiTopicsSeen |= Bit(a_iTopic);
}

TBOOL EnSaveData::ProfileData::IsLevelModeRecorded(TINT a_iLevel, TINT a_iMode) const
{
	return IsStoryLevel(a_iLevel) && a_iMode >= 0 && a_iMode < 8 && (m_aucLevelModes[a_iLevel] & (1u << a_iMode)) != 0;
}

TBOOL EnSaveData::ProfileData::IsLevelCompleted(TINT a_iLevel) const
{
	return IsStoryLevel(a_iLevel) && (m_aucLevelState[a_iLevel] & (1u << LEVELSTATE_Completed)) != 0;
}

// One matching bit is enough, so a mask such as RANK_ANY asks whether any of its ranks is held.
TBOOL EnSaveData::ProfileData::HasLevelMedal(TINT a_iLevel, TUINT32 a_uiMask) const
{
	return IsStoryLevel(a_iLevel) && (m_auiLevelMedals[a_iLevel] & a_uiMask) != 0;
}

TBOOL EnSaveData::ProfileData::HasSprintMedal(TINT a_iSprint, TUINT32 a_uiMask) const
{
	return IsSprintLevel(a_iSprint) && (m_auiSprintMedals[a_iSprint] & a_uiMask) != 0;
}

// The padding is zeroed because the checksum covers it like every other byte.
EnSaveData::SaveGameSlot::SaveGameSlot() : m_bUsedSlot(0), m_aucPadding{0, 0, 0}
{
}

// Hashes raw bytes, padding included, so images with equal fields but different padding get
// different checksums. Working on a copy leaves the stored checksum in place for Validate to
// compare.
TUINT32 EnSaveData::SaveData::CalculateChecksum() const
{
	// The checksum field counts as 0: the image is taken through a copy with it cleared.
	TUINT8 aucImage[SAVE_DATA_SIZE];
	memcpy(aucImage, this, SAVE_DATA_SIZE);
	memset(aucImage + offsetof(SaveData, m_uiChecksum), 0, sizeof(m_uiChecksum));
	return TUtil::CRC32(aucImage, TINT(SAVE_DATA_SIZE));
}

TBOOL EnSaveData::SaveData::Validate()
{
	if (m_acMagic[0] != MAGIC_0 || m_acMagic[1] != MAGIC_1) return TFALSE;
	if (m_uiSize != SAVE_DATA_SIZE) return TFALSE;
	if (CalculateChecksum() != m_uiChecksum) return TFALSE;
	// Must follow the checksum test, since clamping may change bytes the stored checksum was made
	// from.
	ClampCameraSpeed(&m_oOptions);
	for (const SaveGameSlot& rSlot : m_aSaveGameSlots) {
		if (rSlot.IsUsed() && !rSlot.m_oData.Validate()) return TFALSE;
	}
	return TTRUE;
}

// The buffer is only cast to SaveData and no slot constructor runs, so empty slots are all zero.
// Their records lack the reset values, such as the first unlocked level, until ProfileData::Reset
// is called on them.
EnSaveData::EnSaveData() : m_uiBufferSize(SAVE_DATA_SIZE), m_uiCapacity(SAVE_DATA_SIZE)
{
	m_pBuffer = static_cast<TUINT8*>(TMemory::AllocAligned(IMAGE_ALIGNMENT, m_uiCapacity));
	m_pSaveData = reinterpret_cast<SaveData*>(m_pBuffer);
	memset(m_pBuffer, 0, m_uiCapacity);
	WriteHeader();
	ResetOptions();
}

// Slot and options pointers taken from this object point into the buffer and end with it.
EnSaveData::~EnSaveData()
{
	TMemory::Free(m_pBuffer);
}

// Returns a pointer into the live image, whether or not the slot is used, and null for a bad
// index.
EnSaveData::SaveGameSlot* EnSaveData::GetSlot(TINT a_iSlot)
{
	TASSERT(a_iSlot >= 0 && a_iSlot < SAVEGAME_SLOT_COUNT);
	if (a_iSlot < 0 || a_iSlot >= SAVEGAME_SLOT_COUNT) return TNULL;
	return &m_pSaveData->m_aSaveGameSlots[a_iSlot];
}

// Copies the bytes, not the pointers, so slot pointers already taken from this object stay valid
// and see the new contents. The checksum comes along as it was.
void EnSaveData::CopyFrom(const EnSaveData& a_rOther)
{
	memcpy(m_pBuffer, a_rOther.m_pBuffer, m_uiBufferSize);
}

// Slots and options are left alone. The checksum stays 0 until UpdateChecksum runs.
void EnSaveData::WriteHeader()
{
	memset(m_pBuffer, 0, offsetof(SaveData, m_aSaveGameSlots));
	m_pSaveData->m_acMagic[0] = MAGIC_0;
	m_pSaveData->m_acMagic[1] = MAGIC_1;
	m_pSaveData->m_uiSize = SAVE_DATA_SIZE;
	m_pSaveData->m_uiChecksum = 0;
}

void EnSaveData::UpdateChecksum()
{
	ClampCameraSpeed(GetOptions());
	m_pSaveData->m_uiChecksum = CalculateChecksum();
}

void EnSaveData::ResetOptions()
{
	OptionsData& rOptions = *GetOptions();
	rOptions.m_iReserved = OPTIONS_DEFAULT_RESERVED;
	rOptions.m_iSfxVolume = OPTIONS_DEFAULT_VOLUME;
	rOptions.m_iMusicVolume = OPTIONS_DEFAULT_VOLUME;
	rOptions.m_fCameraSpeed = OPTIONS_MIN_CAMERA_SPEED;
	rOptions.m_uiFlags = OPTIONSFLAG_ShowHints;
	rOptions.m_iScreenWidth = 0;
	rOptions.m_iScreenHeight = 0;
	ClampCameraSpeed(&rOptions);
}

// The checksum comes last because it covers the header and options written before it.
void EnSaveData::Reset()
{
	memset(m_pBuffer, 0, m_uiBufferSize);
	WriteHeader();
	ResetOptions();
	UpdateChecksum();
}

void EnSaveData::ClampCameraSpeed(OptionsData* a_pOptions)
{
	TFLOAT& rSpeed = a_pOptions->m_fCameraSpeed;
	// Written as a negated test so that NaN, which fails every comparison, lands here; a plain
	// less-than would let it through both branches.
	if (!(rSpeed >= OPTIONS_MIN_CAMERA_SPEED)) rSpeed = OPTIONS_MIN_CAMERA_SPEED;
	else if (rSpeed > OPTIONS_MAX_CAMERA_SPEED) rSpeed = OPTIONS_MAX_CAMERA_SPEED;
}

// The caller owns the returned buffer. An empty file gives null just like a missing one, and
// *a_pSize is nonzero only together with a buffer.
TUINT8* EnSaveData::ReadFile(const TCHAR* a_szFileName, TUINT32* a_pSize)
{
	*a_pSize = 0;
	TFile* pFile = TFile::Create(TString8(a_szFileName), TFile::MODE_READ);
	TASSERT(TNULL != pFile);
	if (pFile == TNULL) return TNULL;
	const TINT iSize = pFile->GetSize();
	TUINT8* pBuffer = TNULL;
	if (iSize > 0) {
		pBuffer = static_cast<TUINT8*>(TMemory::AllocAligned(READ_ALIGNMENT, TUINT32(iSize)));
		// A short read counts as failure, so a partly filled buffer never reaches the caller.
		if (pFile->Read(pBuffer, iSize) != iSize) {
			TMemory::Free(pBuffer);
			pBuffer = TNULL;
		}
	}
	TFile::Destroy(pFile);
	if (pBuffer != TNULL) *a_pSize = TUINT32(iSize);
	return pBuffer;
}
