#pragma once
// The game's adaptive music. A piece is one multichannel stream whose channels are its stems; the
// manager never plays stems apart but writes, every frame, each stem's level on each loudspeaker
// through the channel's speaker-level matrix. Progress points pick and blend the regular key
// frames of the music data; named snapshots override, limit or replace that mix for a while. On
// top it fades the stream for pauses, glides its pitch, reports beats, bars and other sync points
// to the interface and the heroes, and plays sound effects in time with the music.
//
// One instance, made by the start-up state. The operations the rest of the game calls are
// virtual so that callers' tests can record them; everything runs on the main thread.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Sound/AMusicData.h"
#include "platform/sound/SoundKitEvent.h"

class AGUIMusicController;
class APlomEntity;

namespace Varen {
class TXUIScene;
}

class AMusicManager : public Varen::TSingleton<AMusicManager>
{
public:
	typedef AMusicData::SnapshotKeyFrame SnapshotKeyFrame;
	typedef AMusicData::VolumeKeyFrame VolumeKeyFrame;

	static constexpr TINT AMUSICMANAGER_MAX_TRACKS = AMusicData::MAX_TRACKS;
	static constexpr TINT MAX_SPEAKERS = 8;
	static constexpr TINT PROGRESS_MAX_DEFAULT = 10000;
	// FMOD's stream buffer while the music stream is created.
	static constexpr TUINT32 MUSIC_STREAM_BUFFER_SIZE = 0x40000;
	static constexpr TINT SCORE_MUSIC_NumOF = AMusicData::SCORE_MUSIC_NumOF;

	// m_ui32StreamFlags.
	enum : TUINT32
	{
		SET_SNAPSHOT = 0x1,
		SET_MUSIC_PAUSED = 0x2,
		SET_START_PENDING = 0x4,
		SET_FADE_IN = 0x8,
		SET_FADE_OUT = 0x10,
		SET_BEAT_ARMED = 0x20,
		SET_SNAPSHOT_FADE_IN = 0x40,
		SET_SNAPSHOT_FADE_OUT = 0x80,
		SET_SNAPSHOT_FROM_TEMP = 0x200,
		SET_PAUSE_LOCKED = 0x2000,
		SET_RESUME_STREAMS = 0x8000,
		SET_SILENT_START = 0x20000,
		SET_HELD_SILENT = 0x40000,
		SET_PROGRESS_MIX_OFF = 0x80000,
		SET_SCRATCH_ARMED = 0x200000,
		SET_PITCH_GLIDE = 0x800000,
		SET_PAUSE_AFTER_GLIDE = 0x1000000,
		SET_PITCH_SHIFTED = 0x2000000,
		SET_FORCE_PAUSE = 0x4000000,
		SET_START_PAUSED = 0x8000000,
		SET_BAR_ARMED = 0x20000000,
		SET_MUSIC_OVERRIDE = 0x40000000,
		SET_SNAPSHOT_LOCKED = 0x80000000u,
	};

	// Track::m_ui8Flags.
	enum : TUINT8
	{
		TRACK_2D = 0x1,
		TRACK_3D = 0x2,
		TRACK_HAS_POSITION = 0x4,
		TRACK_MUTED = 0x8,
	};

	// Masks of the track-group volumes: the 2D stems carry the music, the 3D stems the effects.
	enum : TINT
	{
		TARGETS_MUSIC = 1,
		TARGETS_EFFECTS = 2,
	};

	// One stem of the stream: its output state.
	struct Track
	{
		TUINT8 m_ui8Flags;
		TFLOAT m_afSpeakerLevels[MAX_SPEAKERS];
		Varen::TVector4 m_vPosition;
	};

	// Per-stem output state, made when music data is parsed and freed when the music is unloaded.
	struct StreamSettings
	{
		TINT m_iNumTracks;
		Track m_aoTracks[AMUSICMANAGER_MAX_TRACKS];
		FMOD::ChannelGroup* m_pChannelGroup;
	};

	AMusicManager();
	virtual ~AMusicManager();

	// Life cycle and loading.

	// Loads "Data/Sound/MusicData/<name>.vrb", with its sound banks, at once or through the asset
	// streaming; the previous music must have been unloaded.
	virtual void LoadMusicData(const TCHAR* a_szName, TBOOL a_bLoadBanks, TBOOL a_bAsync);
	void ParseMusicData(TBOOL a_bLoadBanks);
	// The asynchronous load's container read once the asset streaming has filled it.
	TBOOL ParseLoadedMusicData(const TCHAR* a_szName);
	// Creates the stream the loaded music data names.
	virtual void OpenMusicStream();
	void CreateMusicStream(const TCHAR* a_szName, TBOOL a_bCreateGroup);
	void ReleaseMusicStream();
	void PlayMusicStream(TBOOL a_bPaused);
	void ReopenMusicStream();
	// Marks the start pending with progress 0; the channel starts, paused with a_bPaused, in the
	// first update after the stream has opened.
	virtual void StartMusic(TBOOL a_bPaused);
	// A level restart: queued effects and loops dropped, pitch back to 1, the stream from its start.
	virtual void RestartMusic();
	// The multiplayer start: the "rainbow" mix, frozen, for the whole level.
	virtual void StartRainbowMusic();
	// Back to no music data: the stream released, every state bit but the override cleared.
	virtual void UnloadMusic();
	void ResetSyncState();

	// Once per frame.
	void Update(TFLOAT a_fDeltaTime);

	// Pause and volume.

	// Pauses or resumes over a_fFadeTime seconds, at once for 0; ignored while pause-locked.
	virtual void PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime);
	void PauseMusicImmediately() { PauseMusic(TTRUE, 0.0f); }
	void FadeInMusic() { PauseMusic(TFALSE, 1.0f); }
	virtual TBOOL IsMusicPaused();
	virtual void SetPauseLocked(TBOOL a_bLocked);
	void SetForcedPause(TBOOL a_bForced);
	// a_iMask bit 1 the 2D stems' target, current and fade-start volume; bit 2 the 3D stems'.
	virtual void SetTrackGroupVolume(TFLOAT a_fVolume, TINT a_iMask);
	// The effect volume to the event category "INGAME", the music volume to "music".
	virtual void ApplyCategoryVolumes();

	// Progress.

	// Progress points, kept in 0..maximum, give the regular mix its percentage.
	virtual void AddProgress(TINT a_iPoints);
	// 10000 for a_iMax of 0 or less.
	virtual void SetProgressMaximum(TINT a_iMax);
	// 0..100.
	virtual void SetPercentage(TFLOAT a_fPercentage);
	void UpdatePercentage();
	void SetProgressMixDisabled(TBOOL a_bDisabled);
	TINT GetProgress() const { return m_iProgress; }
	TINT GetProgressMaximum() const { return m_iProgressMax; }
	TFLOAT GetPercentage() const { return m_fPercentage; }

	// Snapshots and the regular mix.

	// True without sound; false when the music has no snapshot of that name, a miss reported
	// for a_szRequester (the caller's file by default).
	TBOOL SetSnapshot(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return SetSnapshotFor(a_szName, a_szRequester);
	}
	virtual TBOOL SetSnapshotFor(const TCHAR* a_szName, const TCHAR* a_szRequester);
	virtual void EndSnapshot();
	// The hero was inked: progress to 0 and the "inked" snapshot (single player only).
	virtual void StartInkedSnapshot();
	void StartConversationMix();
	// Progress drops to score marker 0; the old mix fades into the new one over 5 s.
	virtual void DropProgressToFirstMarker();
	// Keeps the boss round and, unless the inked snapshot holds, applies its snapshot.
	void SetBossLevel(TINT a_iBossLevel);
	TINT GetBossLevel() const { return m_iBossLevel; }
	TBOOL ApplyBossSnapshot();
	void ApplySnapshot(const SnapshotKeyFrame* a_pSnapshot);
	// Null without sound; a name the music lacks is reported as missing for a_szRequester, unless
	// that is null (a probe).
	const SnapshotKeyFrame* FindSnapshot(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE()) const;
	virtual TBOOL IsInkedSnapshotActive();
	virtual TBOOL IsSnapshotActiveByName(const TCHAR* a_szName);
	TBOOL IsConversationActive();
	TBOOL IsSnapshotActive() const { return (m_ui32StreamFlags & SET_SNAPSHOT) != 0; }
	TBOOL IsHeldSilent() const { return (m_ui32StreamFlags & SET_HELD_SILENT) != 0; }
	TINT GetNumSnapshots() const;
	const TCHAR* GetSnapshotName(TINT a_iIndex) const;
	const TCHAR* GetCurrentSnapshotName() const;
	TFLOAT GetScoreMarker(TINT a_iMarkerNumber) const;
	// The blend of the regular key frames at a_fPercentage, one volume per stem.
	void GetRegularMix(TFLOAT* a_pfOut, TFLOAT a_fPercentage) const;
	void UpdateMix(TFLOAT a_fDeltaTime);
	void Compute3DTrackLevels(Track& a_rTrack);

	// Stems.

	TINT GetNumTracks() const;
	TUINT8 GetTrackFlags(TINT a_iTrackNumber) const;
	void SetTrackFlags(TINT a_iTrackNumber, TUINT8 a_ui8Flags, TBOOL a_bSet);
	void SetTrackPan(TINT a_iTrackNumber, TFLOAT a_fPan);
	TFLOAT GetTrackPan(TINT a_iTrackNumber) const;
	void GetTrackLevels(TINT a_iTrackNumber, TFLOAT* a_pfLeft, TFLOAT* a_pfRight) const;
	void SetTrackPosition(TINT a_iTrackNumber, const Varen::TVector4& a_rvPosition);
	void SetTrackMuted(TINT a_iTrackNumber, TBOOL a_bMuted);
	TFLOAT GetTrackGroupVolume(TINT a_iMask) const;
	TFLOAT GetTrackGroupTargetVolume(TINT a_iMask) const;
	void SetTrackGroupVolumeNow(TFLOAT a_fVolume, TINT a_iMask);

	// Pitch.

	virtual void SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd);
	virtual void ResetPitch(TFLOAT a_fTime);
	void AddPitch(TFLOAT a_fDelta, TFLOAT a_fTime);
	virtual TBOOL IsPitchShifted();

	// Other.

	AGUIMusicController* GetGUIMusicController() const { return m_pGUIMusicController; }
	void RegisterGUIMusicScene(Varen::TXUIScene* a_pScene);
	void UnregisterGUIMusicScene(Varen::TXUIScene* a_pScene);
	TUINT32 GetPosition();
	void SetPosition(TUINT32 a_uiMs);
	TBOOL IsStreamOpen();

	struct DebugInfo
	{
		TINT m_iBeatIndex;
		TINT m_iBarIndex;
		TUINT32 m_uiNextBeat;
		TUINT32 m_uiNextBar;
		TUINT32 m_uiPosition;
		FMOD_OPENSTATE m_eOpenState;
		TUINT32 m_uiPercentBuffered;
		TBOOL m_bStarving;
		FMOD_RESULT m_eOpenResult;
		TBOOL m_bBeatArmed;
		TBOOL m_bBarArmed;
	};
	void GetDebugInfo(DebugInfo& a_rInfo);

	// Auxiliary operations.

	// The stream settings freed and the music data closed.
	void FreeMusicData();
	static void SetStreamBufferSize(TUINT32 a_uiSize);
	void RestoreStreamBufferSize();
	// Plays a probe sound paused with a unit speaker matrix; given a channel, on that one instead.
	void ProbeSpeakerLevels(FMOD::Channel* a_pChannel);

	// State, for tests and debug screens.
	TUINT32 GetStreamFlags() const { return m_ui32StreamFlags; }
	const StreamSettings* GetStreamSettings() const { return m_pStreamSettings; }
	FMOD::Channel GetChannel() const { return m_oChannel; }
	FMOD::Sound* GetStream() const { return m_pSound; }
	const AMusicData& GetMusicData() const { return m_oMusicData; }
	const SnapshotKeyFrame* GetCurrentSnapshot() const { return m_pCurrentSnapshot; }

	// ---- synchronised sounds (begin) ----

	// Flags of a synchronised sound.
	enum : TUINT32
	{
		SFX_POSITIONED = 0x2,
		SFX_GROUP = 0x4,
		SFX_LOOP = 0x8,
		SFX_LOOP_VALUE = 0x10,
		SFX_NAMED_GROUP = 0x20,
		SFX_NOT_TWICE = 0x40,
		SFX_START_NOW = 0x80,
		SFX_START_NOW_AT = 0x100,
		SFX_MUSIC_PROJECT = 0x200,
		SFX_SFX_PROJECT = 0x400,
		SFX_SNAPSHOT = 0x800,
		SFX_END_SNAPSHOT = 0x1000,
		SFX_BAR = 0x2000,
		SFX_MARKER = 0x4000,
		SFX_BUILDING_COLOUR = 0x8000,
		SFX_FRONT = 0x10000,
	};

	static constexpr TINT MAX_SYNC_SOUNDS = 48;
	static constexpr TINT MAX_PLOOPS = 15;
	static constexpr TINT MAX_SECTION_LOOPS = 10;
	// Sync points are looked for this far ahead of the stream position.
	static constexpr TUINT32 SYNC_LOOK_AHEAD_MS = 34;
	static constexpr TFLOAT SYNC_TIME_OUT = 10.0f;

	struct SyncSound
	{
		TUINT32 m_uiFlags;
		TINT16 m_iGroupId;
		TINT16 m_iSoundId;
		TINT m_iValue;
		TFLOAT m_fTimeOut;
		SyncSound* m_pNext;
		SyncSound* m_pPrev;
		Varen::TVector4 m_vPosition;
		const TCHAR* m_szGroupName;
		const SnapshotKeyFrame* m_pSnapshot;
	};

	struct PLoop : Varen::T2DList<PLoop>::Node
	{
		FMOD::Event m_oEvent;
		TFLOAT m_fValue;
	};

	struct SectionLoop : Varen::T2DList<SectionLoop>::Node
	{
		FMOD::Event m_oEvent;
		TINT m_iMelody;
	};

	TBOOL QueueSyncSound(TINT16 a_iGroupId, TINT16 a_iSoundId, TFLOAT a_fTimeOut, TUINT32 a_uiFlags,
	                     const Varen::TVector4* a_pvPosition, const TCHAR* a_szGroupName, const TCHAR* a_szSnapshot,
	                     TINT a_iValue);
	virtual void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4& a_rvPosition,
	                          const TCHAR* a_szSnapshot);
	FMOD::Event GetMusicSFXEvent(const TCHAR* a_szName, TBOOL a_bInfoOnly);
	static void GetChordName(TUINT32 a_uiMask, TCHAR* a_szOut, TINT a_iLength);
	// Drops queued effects of the name that have not started.
	virtual void CancelMusicSFX(const TCHAR* a_szName);
	void PlayBuildingColourSound(TINT a_iColour, APlomEntity* a_pPainter, const Varen::TVector4* a_pvPosition);
	void PlayBuildingColourSoundPreview(TINT a_iColour, const Varen::TVector4* a_pvPosition);
	// Nothing while the inked mood holds; otherwise silence and then the "level_complete" event.
	virtual TBOOL PlayLevelComplete();
	void PlayGameOver();
	TBOOL PlayGoodCombo();
	TINT GetMusicSFXInfo(const TCHAR* a_szName);
	void AddMusicSFXLoop(FMOD::Event a_oEvent, TUINT32 a_uiFlags, TFLOAT a_fValue);
	virtual void StopMusicSFXLoop(const TCHAR* a_szName);
	void StopAllMusicSFXLoops();
	virtual void SetMusicSFXLoopParameter(const TCHAR* a_szName, TFLOAT a_fValue);
	void SetMusicSFXLoopVolume(TFLOAT a_fVolume);
	void SetMusicSFXLoopsPaused(TBOOL a_bPaused);
	void UpdateSectionLoops(FMOD::Event a_oEvent, TINT a_iMelody);
	void StopAllSectionLoops();
	TBOOL PlaySyncQueue(SyncSound* a_pHead);
	void PlaySyncSound(SyncSound* a_pSyncSound);
	void ReleaseSyncSound(SyncSound* a_pSyncSound);
	void ReleaseAllSyncSounds();
	TBOOL IsSyncSoundQueued(const SyncSound& a_rSound) const;
	TBOOL ResolveBuildingColourEvent(SyncSound* a_pSyncSound);
	// The cursor's next and previous times; a_iCursor indexes m_aiSyncCursor.
	TBOOL FindNextSyncPoint(TUINT32 a_uiPosition, TINT a_iCursor, const TUINT32* a_puiTimes, TINT a_iCount);
	TINT GetMelodyAt(TUINT32 a_uiPosition);
	TUINT32 GetChordAt(TUINT32 a_uiPosition);
	void QueueEventIndex(TINT16 a_iIndex, TFLOAT a_fTimeOut);
	// Step 6 of the update: time-outs of both queues.
	void UpdateSyncSoundTimeOuts(TFLOAT a_fDeltaTime);
	// Steps 8 and 9 of the update: chord, melody and the sync points.
	void UpdateSync();
	// Every player's hero pulses on a bar, or on a beat.
	void PulseHeroes(TBOOL a_bBar);
	TINT GetMelodyValue() const { return m_iMelodyValue; }
	TUINT32 GetChordMask() const { return m_uiChordMask; }

	// ---- synchronised sounds (end) ----

	// ---- tracks (begin) ----

	enum : TINT
	{
		MUSIC_SP_FUNK_1 = 0,
		MUSIC_NUM_SP_TRACKS = 12,
	};

	static const TCHAR* GetTrackName(TINT a_iTrackNumber);
	static const char16_t* GetTrackMoodName(const TCHAR* a_szTrack);
	static const TCHAR* GetTrackByMoodName(const char16_t* a_wszMood);
	TBOOL IsTrackAvailable(const TCHAR* a_szTrack, TINT a_iLevel);
	void SetMusicOverride(const TCHAR* a_szName);
	void SetBossMusicOverride();
	virtual void SetRandomMusicOverride();
	virtual void ClearMusicOverride();
	virtual TBOOL UsingMusicOverride();
	const TCHAR* GetMusicOverrideName() const { return m_szOverrideTrack; }
	// Loads the override's music data at once.
	virtual void LoadOverrideMusicData(TBOOL a_bLoadBanks);

	// ---- tracks (end) ----

protected:
	// Every pitch change and restart silences the manual sounds of the positional sound manager.
	virtual void StopManualSounds();

private:
	enum SyncCursor
	{
		SYNC_BEAT = 0,
		SYNC_BAR = 1,
		SYNC_SCRATCH = 2,
		SYNC_CURSOR_COUNT = 3,
	};

	struct TempSnapshot
	{
		AMusicData::SnapshotKeyFrame m_oRecord;
		TFLOAT m_afVolumes[AMUSICMANAGER_MAX_TRACKS];
		TCHAR m_szName[16];
	};

	void LoadMusicProjects();
	const TCHAR* SFXProjectName() const;
	void FreeStreamSettings();
	FMOD::ChannelGroup* ChannelGroup() const;
	void SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet);
	void UpdatePauseFade(TFLOAT a_fDeltaTime);
	void UpdatePitchGlide(TFLOAT a_fDeltaTime);
	// A snapshot is current (SET_SNAPSHOT) and has that name, ignoring case.
	TBOOL IsCurrentSnapshotNamed(const TCHAR* a_szName) const;
	TBOOL IsInkedSnapshotCurrent() const { return IsCurrentSnapshotNamed("inked"); }
	// Stems the mix covers: the music data's, at most AMUSICMANAGER_MAX_TRACKS.
	TINT GetMixTrackCount() const;
	Track* FindTrack(TINT a_iTrackNumber) const;
	void FillTempSnapshot(TFLOAT a_fFadeIn, TFLOAT a_fFadeOut);
	void ComputeSnapshotMix(TFLOAT* a_pfMix, TFLOAT a_fDeltaTime);
	void ComputeStemLevels(const TFLOAT* a_pfMix);
	void WriteSpeakerLevels();
	// Every speaker row of the channel to 0, so that only the rows the mix writes sound.
	void ClearSpeakerLevels();
	// A failed stream opened again, keeping progress and whether the music was paused.
	void RecoverMusicStream();

	Varen::T2DList<PLoop> m_oUsedPLoopList;
	Varen::T2DList<PLoop> m_oFreePLoopList;
	PLoop m_aoPLoops[MAX_PLOOPS];
	Varen::T2DList<SectionLoop> m_oUsedSectionLoopList;
	Varen::T2DList<SectionLoop> m_oFreeSectionLoopList;
	SectionLoop m_aoSectionLoops[MAX_SECTION_LOOPS];
	TUINT32 m_ui32StreamFlags;
	TINT m_aiSyncCursor[SYNC_CURSOR_COUNT];
	TUINT32 m_auiNextSyncTime[SYNC_CURSOR_COUNT];
	TUINT32 m_auiPrevSyncTime[SYNC_CURSOR_COUNT];
	TINT m_iMelodyCursor;
	TINT m_iChordCursor;
	TUINT32 m_uiPosition;
	TUINT32 m_uiSavedStreamBufferSize;
	TINT m_iBossLevel;
	TINT m_iProgress;
	TINT m_iProgressMax;
	// The music data file and its checked records.
	AMusicData m_oMusicData;
	SyncSound m_aoSyncSounds[MAX_SYNC_SOUNDS];
	StreamSettings* m_pStreamSettings;
	SyncSound* m_pSSUsedList;
	SyncSound* m_pSSFreeList;
	SyncSound* m_pSSMusicBarUsedList;
	const SnapshotKeyFrame* m_pCurrentSnapshot;
	// Owned, named "temp": remembers or synthesises a mix in volumes of its own. Heap-made, as its
	// record fields hold 4-byte addresses.
	TempSnapshot* m_pTempSnapshot;
	FMOD::Channel m_oChannel;
	FMOD::Sound* m_pSound;
	FMOD::EventProject* m_pSFXProject;
	FMOD::EventProject* m_pMusicProject;
	AGUIMusicController* m_pGUIMusicController;
	TINT m_iMelodyValue;
	TUINT32 m_uiChordMask;
	TFLOAT m_fPercentage;
	TFLOAT m_f2DVolume;
	TFLOAT m_f3DVolume;
	TFLOAT m_f2DTargetVolume;
	TFLOAT m_f3DTargetVolume;
	TFLOAT m_fPauseFadeDuration;
	TFLOAT m_fPauseFadeElapsed;
	TFLOAT m_fSnapshotDuration;
	TFLOAT m_fSnapshotElapsed;
	TFLOAT m_f3DFadeStart;
	TFLOAT m_f2DFadeStart;
	TFLOAT m_fPitchTarget;
	TFLOAT m_fPitchStart;
	TFLOAT m_fGlideElapsed;
	TFLOAT m_fGlideDuration;
	const TCHAR* m_szOverrideTrack;
	// Set when an update reopened a failed stream, cleared once the stream reports open: a stream
	// that fails again at once is not reopened on every frame.
	TBOOL m_bStreamReopened;
};
