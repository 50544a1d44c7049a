// The selectable music tracks with their mood texts, which of them a profile may choose for a
// level, and the override track that level loading plays instead of the level's own music.

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/GameController/AGameStatus.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AMusicManager.h"

using Varen::T2String16;
using Varen::T2String8;

namespace {

struct MusicTrack
{
	const TCHAR* m_szName;
	// Locale string id of the mood text.
	TINT m_iMoodStringId;
};

// Each name is also the name of the track's music data file.
constexpr MusicTrack s_aMusicTracks[AMusicManager::MUSIC_NUM_SP_TRACKS] = {
    {"M05_lounge", 570},  {"M01_Funk1", 566},   {"M02_Funk2", 567},      {"M10_HipHop", 575},
    {"M11_Disco", 576},   {"M07_DubSka", 572},  {"M04_Funk4", 569},      {"M03_Funk3", 568},
    {"M06_Orleans", 571}, {"M08_Cuban", 573},   {"M12_Boss_Remix", 577}, {"M09_Samba", 574},
};

constexpr const TCHAR* BOSS_TRACK = "M12_Boss";
constexpr const TCHAR* BOSS_REMIX_TRACK = "M12_Boss_Remix";
constexpr const TCHAR* RANDOM_TRACK = "RANDOM";
constexpr const TCHAR* LOUNGE_TRACK = "M05_lounge";
constexpr const TCHAR* FUNK1_TRACK = "M01_Funk1";
constexpr const TCHAR* SAMBA_TRACK = "M09_Samba";
constexpr const char16_t* NO_MOOD = u"No mood found";

// The boss level, whose only tracks are the boss's.
constexpr TINT BOSS_LEVEL = AGameStatus::SPLevel_NUMOF - 1;

// Multiplayer games take these tracks in turn, from a start drawn once per run.
constexpr TINT s_aiMultiplayerCycle[] = {1, 2, 6, 7};
constexpr TINT MULTIPLAYER_CYCLE_LENGTH = sizeof(s_aiMultiplayerCycle) / sizeof(s_aiMultiplayerCycle[0]);
TINT s_iMultiplayerCycleCursor = -1;

TBOOL IsTrack(const TCHAR* a_szTrack, const TCHAR* a_szName) { return T2String8::CompareNoCase(a_szTrack, a_szName) == 0; }

// The music named by the level table for a single-player level; null when it names none.
const TCHAR* LevelMusicName(TINT a_iLevel)
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	const TCHAR* szLevel = AGameStatus::GetSPLevelName(a_iLevel);
	if (pLevels == TNULL || szLevel == TNULL) return TNULL;
	const TINT iIndex = pLevels->GetLevelIndex(szLevel);
	if (iIndex < 0) return TNULL;
	const ALevelInformation::LevelProperties* pLevel = pLevels->GetLevel(iIndex);
	return pLevel != TNULL ? pLevel->m_music.Get() : TNULL;
}

} // namespace

const TCHAR* AMusicManager::GetTrackName(TINT a_iTrackNumber)
{
	TASSERT(a_iTrackNumber >= 0 && a_iTrackNumber < MUSIC_NUM_SP_TRACKS);
	if (a_iTrackNumber < 0 || a_iTrackNumber >= MUSIC_NUM_SP_TRACKS) return TNULL;
	return s_aMusicTracks[a_iTrackNumber].m_szName;
}

const char16_t* AMusicManager::GetTrackMoodName(const TCHAR* a_szTrack)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	if (a_szTrack == TNULL || pLocale == TNULL) return NO_MOOD;
	for (const MusicTrack& rTrack : s_aMusicTracks)
		if (IsTrack(rTrack.m_szName, a_szTrack)) return pLocale->GetString(rTrack.m_iMoodStringId);
	return NO_MOOD;
}

const TCHAR* AMusicManager::GetTrackByMoodName(const char16_t* a_wszMood)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	if (a_wszMood == TNULL || pLocale == TNULL) return TNULL;
	for (const MusicTrack& rTrack : s_aMusicTracks)
		if (T2String16::CompareNoCase(pLocale->GetString(rTrack.m_iMoodStringId), a_wszMood) == 0) return rTrack.m_szName;
	return TNULL;
}

TBOOL AMusicManager::IsTrackAvailable(const TCHAR* a_szTrack, TINT a_iLevel)
{
	if (a_szTrack == TNULL) return TFALSE;
	if (a_iLevel == BOSS_LEVEL) return IsTrack(a_szTrack, BOSS_REMIX_TRACK) || IsTrack(a_szTrack, BOSS_TRACK);
	if (IsTrack(a_szTrack, RANDOM_TRACK)) return TTRUE;

	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	const APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	if (pProfile == TNULL || pProfile->GetData() == TNULL) return TFALSE;
	if (pProfile->HasMusicUnlock() || IsTrack(a_szTrack, LOUNGE_TRACK) || IsTrack(a_szTrack, FUNK1_TRACK)) return TTRUE;
	// A level's completion is its state's completed bit; every level of a new profile has the
	// reset bit set.
	const EnSaveData::ProfileData& rData = *pProfile->GetData();
	if (IsTrack(a_szTrack, SAMBA_TRACK)) return rData.IsLevelCompleted(BOSS_LEVEL);

	for (TINT iLevel = 1; iLevel < AGameStatus::SPLevel_NUMOF; ++iLevel) {
		if (iLevel != a_iLevel && !rData.IsLevelCompleted(iLevel)) continue;
		const TCHAR* szMusic = LevelMusicName(iLevel);
		if (szMusic != TNULL && IsTrack(a_szTrack, szMusic)) return TTRUE;
	}
	return TFALSE;
}

void AMusicManager::SetMusicOverride(const TCHAR* a_szName)
{
	TASSERT(a_szName != TNULL && T2String8::Length(a_szName) > 0);
	if (a_szName == TNULL || a_szName[0] == '\0') return;
	m_ui32StreamFlags |= SET_MUSIC_OVERRIDE;
	m_szOverrideTrack = a_szName;
}

void AMusicManager::SetBossMusicOverride() { SetMusicOverride(BOSS_TRACK); }

void AMusicManager::SetRandomMusicOverride()
{
	if (s_iMultiplayerCycleCursor < 0) {
		ARandom* pRandom = ARandom::GetSingleton();
		s_iMultiplayerCycleCursor = pRandom != TNULL ? pRandom->GetRandom().GetInt(MULTIPLAYER_CYCLE_LENGTH) : 0;
	}
	SetMusicOverride(s_aMusicTracks[s_aiMultiplayerCycle[s_iMultiplayerCycleCursor]].m_szName);
	s_iMultiplayerCycleCursor = (s_iMultiplayerCycleCursor + 1) % MULTIPLAYER_CYCLE_LENGTH;
}

void AMusicManager::ClearMusicOverride()
{
	m_ui32StreamFlags &= ~SET_MUSIC_OVERRIDE;
	m_szOverrideTrack = TNULL;
}

TBOOL AMusicManager::UsingMusicOverride() { return (m_ui32StreamFlags & SET_MUSIC_OVERRIDE) != 0; }

void AMusicManager::LoadOverrideMusicData(TBOOL a_bLoadBanks)
{
	TASSERT(UsingMusicOverride());
	if (!UsingMusicOverride() || m_szOverrideTrack == TNULL) return;
	LoadMusicData(m_szOverrideTrack, a_bLoadBanks, TFALSE);
}
