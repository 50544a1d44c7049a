#pragma once
// The music: its music-synchronised sound effects, mix snapshots and pitch, as the game's sound
// users call them. The adaptive music player behind it is not built yet; the one instance is made
// by whoever provides it (tests make a recorder), and callers skip their work without one.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

class AMusicManager : public Varen::TSingleton<AMusicManager>
{
public:
	// Flags of PlayMusicSFX.
	enum : TUINT32
	{
		// Without one of the start flags the effect waits for the music's timing.
		SFX_LOOP = 8,
		SFX_START_NOW = 128,
		SFX_START_NOW_AT = 256,
	};

	// The single-player music tracks; track 0 is always open.
	enum : TINT
	{
		MUSIC_SP_FUNK_1 = 0,
		MUSIC_NUM_SP_TRACKS = 12,
	};

	// Targets of SetVolumes.
	enum : TINT
	{
		TARGETS_MUSIC = 1,
		TARGETS_EFFECTS = 2,
	};

	virtual ~AMusicManager() = default;

	// Loads "Data/Sound/MusicData/<name>.vrb", with its sound banks, at once or through the asset
	// streaming; the previous music must have been unloaded.
	virtual void LoadMusicData(const TCHAR* a_szName, TBOOL a_bLoadBanks, TBOOL a_bAsync) = 0;
	// Creates the stream the loaded music data names.
	virtual void OpenMusicStream() = 0;
	// Back to no music data: the stream released, every state bit but the override cleared.
	virtual void UnloadMusic() = 0;

	// Marks the start pending with progress 0; the channel starts, paused with a_bPaused, in the
	// first update after the stream has opened.
	virtual void StartMusic(TBOOL a_bPaused) = 0;
	// The multiplayer start: the "rainbow" mix, frozen, for the whole level.
	virtual void StartRainbowMusic() = 0;
	// A level restart: queued effects and loops dropped, pitch back to 1, the stream from its start.
	virtual void RestartMusic() = 0;
	// Pauses or resumes over a_fFadeTime seconds, at once for 0; ignored while pause-locked.
	virtual void PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime) = 0;
	void PauseMusicImmediately() { PauseMusic(TTRUE, 0.0f); }
	virtual void SetPauseLocked(TBOOL a_bLocked) = 0;

	// Progress points, kept in 0..maximum, give the regular mix its percentage.
	virtual void AddProgress(TINT a_iPoints) = 0;
	// 10000 for a_iMax of 0 or less.
	virtual void SetProgressMaximum(TINT a_iMax) = 0;
	// 0..100.
	virtual void SetPercentage(TFLOAT a_fPercentage) = 0;

	// The override track: the next of the multiplayer cycle; whether one is set; its music data,
	// loaded at once; none.
	virtual void SetRandomMusicOverride() = 0;
	virtual TBOOL UsingMusicOverride() = 0;
	virtual void LoadOverrideMusicData(TBOOL a_bLoadBanks) = 0;
	virtual void ClearMusicOverride() = 0;

	virtual void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4& a_rvPosition,
	                          const TCHAR* a_szExtraName) = 0;
	// Drops queued effects of the name that have not started.
	virtual void CancelMusicSFX(const TCHAR* a_szName) = 0;
	virtual void StopMusicSFXLoop(const TCHAR* a_szName) = 0;
	virtual void SetMusicSFXLoopParameter(const TCHAR* a_szName, TFLOAT a_fValue) = 0;

	// False when the music has no snapshot of that name.
	virtual TBOOL SetSnapshot(const TCHAR* a_szName) = 0;
	virtual void SetInkedSnapshot() = 0;
	virtual void EndSnapshot() = 0;
	virtual TBOOL IsSnapshotActive(const TCHAR* a_szName) = 0;
	virtual TBOOL IsInkedSnapshotActive() = 0;

	// A sector switch: the music steps up to its next score marker.
	virtual void OnSectorSwitch() = 0;
	// Nothing while the inked mood holds; otherwise, with music on, silence and then the
	// "level_complete" event.
	virtual void PlayLevelComplete() = 0;
	// Keeps the boss round and, unless the inked snapshot is active, switches to the snapshot
	// "bosslevel<round + 1>", or "bosslevelfinal" from round 4 on; below 0 to none.
	void SetBossLevel(TINT a_iRound);
	TINT GetBossLevel() const { return m_iBossLevel; }

	virtual TBOOL IsMusicPaused() = 0;
	virtual void SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd) = 0;
	virtual TBOOL IsPitchShifted() = 0;
	virtual void ResetPitch(TFLOAT a_fTime) = 0;

	// Volume 0..1 of the music targets, the effect targets or both (TARGETS_ bits).
	virtual void SetVolumes(TFLOAT a_fVolume, TINT a_iTargets) = 0;
	// The effect volume to the event category "INGAME", the music volume to "music".
	virtual void ApplyCategoryVolumes() = 0;

protected:
	AMusicManager() = default;

private:
	static constexpr TINT FINAL_BOSS_ROUND = 4;

	TINT m_iBossLevel = -1;
};
