/*
 * Loads a level's music data, opens its stream and drives playback, fades, pitch and mix once per
 * frame. Requests to start, fade or change pitch set bits in m_ui32StreamFlags along with start
 * and target values; Update reads these and moves the channel towards them. Data runs from the
 * parsed music file to the sound projects, stream settings and sound groups, and from there to the
 * stream and its channel. Old music has to be unloaded before new data is loaded, and the stream
 * can open only once that data is parsed. Without an initialised sound system no stream is opened.
 */
#include "game/Sound/AMusicManager.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/GameController/AGameStatus.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Options/AOptions.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundLoadHelper.h"

using Varen::T2String8;
using Varen::TSound;
using Varen::TUtil;

namespace {

constexpr TINT MUSIC_PATH_LENGTH = 256;
constexpr FMOD_MODE MUSIC_MANAGER_MUSIC_STREAM_MODE = FMOD_LOOP_NORMAL | FMOD_SOFTWARE | FMOD_CREATESTREAM;
// FMOD priorities run from 0, the most important, to 256, so a low number keeps the music from
// losing its channel when many sounds play.
constexpr TINT MUSIC_CHANNEL_PRIORITY = 10;
// Fade start level until PauseMusic or SetTrackGroupVolume replaces it with a real one;
// UnloadMusic puts it back.
constexpr TFLOAT PAUSE_FADE_START_VOLUME = 0.5f;
constexpr const TCHAR* SPEAKER_PROBE_SOUND = "Data/Sound/EN/markertest.fsb";

// a + (b - a) * t, but never past b as seen from a.
TFLOAT LerpClamped(TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fT)
{
	// Only the far end is clamped, and the direction decides the test: from 1 to 0 with t = 1.5
	// the raw value is -0.5 and 0 comes back. A negative t still runs past the start value.
	const TFLOAT fValue = a_fFrom + (a_fTo - a_fFrom) * a_fT;
	if (a_fTo >= a_fFrom) return fValue > a_fTo ? a_fTo : fValue;
	return fValue < a_fTo ? a_fTo : fValue;
}

FMOD::System* MusicSoundSystem()
{
	// Null stands for "no sound", both before the singleton exists and before it is initialised,
	// so callers need just one test.
	const TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetSystem() : TNULL;
}

FMOD::EventSystem* MusicEventSystem()
{
	const TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetEventSystem() : TNULL;
}

TBOOL IsEmptyName(const TCHAR* a_szName) { return a_szName == TNULL || a_szName[0] == '\0'; }

TBOOL IsMultiPlayerGame()
{
	// Without a game status the game counts as single player.
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetMultiPlayerGameType() != AGameStatus::GAMETYPE_MP_NONE;
}

// The music data's completion callback on the main thread; the user data is the bank flag.
void OnMusicDataLoaded(AAssetStreaming::Job* a_pJob, void* a_pUserData)
{
	TCHAR szName[MUSIC_PATH_LENGTH];
	// The name is copied out first because FreeJob gives the job back, and its text can't be
	// relied on after that.
	std::snprintf(szName, sizeof(szName), "%s", a_pJob->GetFileName());
	AAssetStreaming::GetSingleton()->FreeJob(a_pJob);
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	// The load may finish after the manager is gone; the job has been freed by then either way.
	if (pMusic == TNULL) return;
	if (!pMusic->ParseLoadedMusicData(szName)) return;
	pMusic->ParseMusicData(a_pUserData != TNULL);
}

} // namespace

// All pool records start in their free lists, and nothing is loaded or playing. The sound system
// is touched only if it is already initialised.
AMusicManager::AMusicManager()
    : m_ui32StreamFlags(0)
    , m_aiSyncCursor{}
    , m_auiNextSyncTime{}
    , m_auiPrevSyncTime{}
    , m_iMelodyCursor(0)
    , m_iChordCursor(0)
    , m_uiPosition(0)
    , m_uiSavedStreamBufferSize(TSound::DEFAULT_STREAM_BUFFER_SIZE)
    , m_iBossLevel(-1)
    , m_iProgress(0)
    , m_iProgressMax(PROGRESS_MAX_DEFAULT)
    , m_aoSyncSounds{}
    , m_pStreamSettings(TNULL)
    , m_pSSUsedList(TNULL)
    , m_pSSFreeList(TNULL)
    , m_pSSMusicBarUsedList(TNULL)
    , m_pCurrentSnapshot(TNULL)
    , m_pTempSnapshot(new TempSnapshot())
    , m_pSound(TNULL)
    , m_pSFXProject(TNULL)
    , m_pMusicProject(TNULL)
    , m_pGUIMusicController(new AGUIMusicController())
    , m_iMelodyValue(0)
    , m_uiChordMask(0)
    , m_fPercentage(0.0f)
    , m_f2DVolume(1.0f)
    , m_f3DVolume(1.0f)
    , m_f2DTargetVolume(1.0f)
    , m_f3DTargetVolume(1.0f)
    , m_fPauseFadeDuration(0.0f)
    , m_fPauseFadeElapsed(0.0f)
    , m_fSnapshotDuration(0.0f)
    , m_fSnapshotElapsed(0.0f)
    , m_f3DFadeStart(PAUSE_FADE_START_VOLUME)
    , m_f2DFadeStart(PAUSE_FADE_START_VOLUME)
    , m_fPitchTarget(1.0f)
    , m_fPitchStart(1.0f)
    , m_fGlideElapsed(0.0f)
    , m_fGlideDuration(1.0f)
    , m_szOverrideTrack(TNULL)
    , m_bStreamReopened(TFALSE)
{
	for (PLoop& rLoop : m_aoPLoops) m_oFreePLoopList.PushBack(&rLoop);
	for (SectionLoop& rLoop : m_aoSectionLoops) m_oFreeSectionLoopList.PushBack(&rLoop);
	// Pushing from the last record to the first leaves record 0 at the head, so the free list
	// hands them out in array order.
	for (TINT i = MAX_SYNC_SOUNDS - 1; i >= 0; --i) {
		m_aoSyncSounds[i].m_pNext = m_pSSFreeList;
		m_pSSFreeList = &m_aoSyncSounds[i];
	}

	std::snprintf(m_pTempSnapshot->m_szName, sizeof(m_pTempSnapshot->m_szName), "temp");
	AMusicData::SnapshotKeyFrame& rTemp = m_pTempSnapshot->m_oRecord;
	// The record points at the name and volumes stored beside it in the same TempSnapshot, so it
	// must not outlive that object.
	rTemp.m_szName = m_pTempSnapshot->m_szName;
	rTemp.m_fFadeInTime = 0.0f;
	rTemp.m_fFadeOutTime = 0.0f;
	rTemp.m_fPitch = 1.0f;
	rTemp.m_iType = AMusicData::SNAPSHOT_REPLACE;
	rTemp.m_pfVolumes = m_pTempSnapshot->m_afVolumes;
	rTemp.m_iReserved = 0;

	if (FMOD::System* pSystem = MusicSoundSystem()) {
		ProbeSpeakerLevels(TNULL);
		FMOD_TIMEUNIT uiUnit = FMOD_TIMEUNIT_RAWBYTES;
		// The size in use before any music is remembered here, for RestoreStreamBufferSize after
		// each stream start. Without a sound system the default from the initialiser list stays.
		TSound::ErrorCheck(pSystem->getStreamBufferSize(&m_uiSavedStreamBufferSize, &uiUnit));
	}
}

AMusicManager::~AMusicManager()
{
	delete m_pTempSnapshot;
	delete m_pGUIMusicController;
	// The stream settings own an FMOD channel group, so they have to be freed by UnloadMusic or
	// FreeMusicData before the manager is destroyed.
	TASSERT(m_pStreamSettings == TNULL);
	m_oMusicData.Unload();
	// The pools' records are destroyed before the lists that hold them.
	m_oUsedPLoopList.RemoveAll();
	m_oFreePLoopList.RemoveAll();
	m_oUsedSectionLoopList.RemoveAll();
	m_oFreeSectionLoopList.RemoveAll();
}

// ---- Loading ----

void AMusicManager::LoadMusicData(const TCHAR* a_szName, TBOOL a_bLoadBanks, TBOOL a_bAsync)
{
	// Loading over live data is not allowed: UnloadMusic comes first. With a free streaming job
	// the method returns before the data has arrived, and OnMusicDataLoaded finishes the work;
	// otherwise everything is done on return.
	TASSERT(!m_oMusicData.IsLoaded());
	ResetSyncState();
	FreeMusicData();

	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader != TNULL) {
		// Groups already loaded belong to the previous music and are dropped in either case; the
		// projects go only when new banks are to be loaded.
		if (pLoader->GetState() == ASoundLoadHelper::LOADEDGROUPS) pLoader->UnloadGroups();
		if (a_bLoadBanks) {
			pLoader->UnloadGroups();
			pLoader->UnloadProjects();
		}
	}
	// UnloadProjects may have removed what these point to, so they are cleared; LoadMusicProjects
	// looks them up again.
	m_pMusicProject = TNULL;
	m_pSFXProject = TNULL;

	AAssetStreaming* pStreaming = a_bAsync ? AAssetStreaming::GetSingleton() : TNULL;
	AAssetStreaming::Job* pJob = pStreaming != TNULL ? pStreaming->NewJob() : TNULL;
	if (pJob != TNULL) {
		TCHAR szPath[MUSIC_PATH_LENGTH];
		std::snprintf(szPath, sizeof(szPath), "%s%s%s", AMusicData::FOLDER, a_szName, AMusicData::EXTENSION);
		pJob->Init(&m_oMusicData.GetContainer(), szPath);
		// The pointer serves only as a flag: OnMusicDataLoaded tests it for null and never uses it
		// as an object.
		pJob->SetCallback(OnMusicDataLoaded, a_bLoadBanks ? this : TNULL);
		pStreaming->QueueJob(pJob);
		return;
	}
	// Without the asset streaming (or a free job) the data loads at once.
	if (m_oMusicData.Load(a_szName)) ParseMusicData(a_bLoadBanks);
}

TBOOL AMusicManager::ParseLoadedMusicData(const TCHAR* a_szName) { return m_oMusicData.Parse(a_szName); }

// Turns parsed data into playable state: projects first, then fresh stream settings, the silent
// start and the sound groups. Both the direct load and the streaming callback end here.
void AMusicManager::ParseMusicData(TBOOL a_bLoadBanks)
{
	// A refused or missing file has left nothing loaded and said why.
	if (!m_oMusicData.IsLoaded()) return;

	if (a_bLoadBanks) LoadMusicProjects();

	FreeStreamSettings();
	m_pStreamSettings = new StreamSettings();
	m_pStreamSettings->m_iNumTracks = m_oMusicData.GetNumTracks();
	m_pStreamSettings->m_pChannelGroup = TNULL;
	// Every slot is filled, not just the first m_iNumTracks, so no track is left with undefined
	// flags or levels.
	for (TINT i = 0; i < AMUSICMANAGER_MAX_TRACKS; ++i) {
		Track& rTrack = m_pStreamSettings->m_aoTracks[i];
		rTrack.m_ui8Flags = m_oMusicData.GetTrackType(i) == AMusicData::TRACK_3D ? TRACK_3D : TRACK_2D;
		for (TFLOAT& rLevel : rTrack.m_afSpeakerLevels) rLevel = 0.0f;
		rTrack.m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	}

	if (m_oMusicData.IsSilentStart()) {
		// StartMusic later reads this flag to hold the music back until there is progress.
		m_ui32StreamFlags |= SET_SILENT_START;
		if (const SnapshotKeyFrame* pSilent = FindSnapshot("silent")) ApplySnapshot(pSilent);
	}

	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader == TNULL) return;
	// Groups are only added to the loader's list here; unlike the projects, this method does not
	// wait for them.
	if (!IsEmptyName(m_oMusicData.GetSFXGroup()))
		pLoader->AddSoundGroupToLoad(m_oMusicData.GetSFXGroup(), SFXProjectName());
	for (TINT i = 0; i < m_oMusicData.GetNumLoadGroups(); ++i) {
		const TCHAR* szGroup = m_oMusicData.GetLoadGroupName(i);
		if (szGroup != TNULL) pLoader->AddSoundGroupToLoad(szGroup, m_oMusicData.GetProject());
	}
}

const TCHAR* AMusicManager::SFXProjectName() const
{
	const TCHAR* szSFX = m_oMusicData.GetSFXProject();
	return IsEmptyName(szSFX) ? AMusicData::DEFAULT_PROJECT : szSFX;
}

// Blocks until the projects are loaded, because getProject can find only projects that are already
// in the event system.
void AMusicManager::LoadMusicProjects()
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader == TNULL) return;

	TCHAR szFile[MUSIC_PATH_LENGTH];
	std::snprintf(szFile, sizeof(szFile), "%s.fev", AMusicData::DEFAULT_PROJECT);
	pLoader->AddProjectToLoad(szFile);
	const TCHAR* szMusic = m_oMusicData.GetProject();
	// Each project is added once, compared without case. If the music project is the default one
	// and the effects project has its own name, two files are added; if all three names match,
	// just one is.
	if (T2String8::CompareNoCase(szMusic, AMusicData::DEFAULT_PROJECT) != 0) {
		std::snprintf(szFile, sizeof(szFile), "%s.fev", szMusic);
		pLoader->AddProjectToLoad(szFile);
	}
	const TCHAR* szSFX = SFXProjectName();
	if (T2String8::CompareNoCase(szSFX, AMusicData::DEFAULT_PROJECT) != 0 &&
	    T2String8::CompareNoCase(szSFX, szMusic) != 0) {
		std::snprintf(szFile, sizeof(szFile), "%s.fev", szSFX);
		pLoader->AddProjectToLoad(szFile);
	}

	pLoader->SetState(ASoundLoadHelper::LOADINGPROJECTS);
	pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDPROJECTS);

	if (FMOD::EventSystem* pEventSystem = MusicEventSystem()) {
		// A failed lookup leaves the pointer null. For the music project that also makes
		// ApplyCategoryVolumes below do nothing.
		if (pEventSystem->getProject(szMusic, &m_pMusicProject) != FMOD_OK) m_pMusicProject = TNULL;
		if (pEventSystem->getProject(szSFX, &m_pSFXProject) != FMOD_OK) m_pSFXProject = TNULL;
	}
	ApplyCategoryVolumes();
}

void AMusicManager::OpenMusicStream()
{
	if (MusicSoundSystem() == TNULL || !m_oMusicData.IsLoaded()) return;
	CreateMusicStream(m_oMusicData.GetStreamName(), TTRUE);
}

void AMusicManager::CreateMusicStream(const TCHAR* a_szName, TBOOL a_bCreateGroup)
{
	// The stream name may be a marker for "no stream"; then an earlier stream stays as it is.
	if (IsEmptyName(a_szName) || T2String8::Compare(a_szName, AMusicData::NO_STREAM) == 0) return;
	FMOD::System* pSystem = MusicSoundSystem();
	if (pSystem == TNULL) return;

	// FMOD applies this size to streams opened afterwards, so it must be set before createStream.
	// PlayMusicStream puts the old size back once the stream has started.
	SetStreamBufferSize(MUSIC_STREAM_BUFFER_SIZE);
	ReleaseMusicStream();

	TCHAR szPath[MUSIC_PATH_LENGTH];
	std::snprintf(szPath, sizeof(szPath), "%s%s", AMusicData::STREAM_FOLDER, a_szName);
	FMOD::Sound* pSound = TNULL;
	// ErrorCheck returns true on failure.
	if (TSound::ErrorCheck(pSystem->createStream(szPath, MUSIC_MANAGER_MUSIC_STREAM_MODE, TNULL, &pSound))) pSound = TNULL;
	if (pSound != TNULL) {
		// A sound bank is a container, so its first sub-sound is what gets played. A plain file
		// has none and is played itself. From here on m_pSound may be a child, which is why
		// releasing goes through the parent.
		TINT iSubSounds = 0;
		TSound::ErrorCheck(pSound->getNumSubSounds(&iSubSounds));
		FMOD::Sound* pSubSound = TNULL;
		if (iSubSounds > 0 && !TSound::ErrorCheck(pSound->getSubSound(0, &pSubSound)) && pSubSound != TNULL)
			pSound = pSubSound;
	}
	m_pSound = pSound;

	// The group carries the pitch of the whole stream. The old one is released before a new one
	// takes its place; if creation fails the pointer stays null and pitch glides are skipped.
	if (a_bCreateGroup && m_pStreamSettings != TNULL) {
		if (m_pStreamSettings->m_pChannelGroup != TNULL) TSound::ErrorCheck(m_pStreamSettings->m_pChannelGroup->release());
		m_pStreamSettings->m_pChannelGroup = TNULL;
		FMOD::ChannelGroup* pGroup = TNULL;
		if (!TSound::ErrorCheck(pSystem->createChannelGroup(a_szName, &pGroup))) m_pStreamSettings->m_pChannelGroup = pGroup;
	}
}

void AMusicManager::ReleaseMusicStream()
{
	// An immediate pause cancels a running fade and pauses the effect loops before the sound
	// disappears. The qualified call bypasses any override.
	AMusicManager::PauseMusic(TTRUE, 0.0f);
	if (m_pSound == TNULL) return;
	FMOD::Sound* pParent = TNULL;
	// Releasing the parent frees its sub-sounds too; releasing only the child would leave the
	// container open.
	if (m_pSound->getSubSoundParent(&pParent) != FMOD_OK || pParent == TNULL) pParent = m_pSound;
	TSound::ErrorCheck(pParent->release());
	m_pSound = TNULL;
	// An empty channel makes the handle tests elsewhere skip channel work.
	m_oChannel = FMOD::Channel();
}

// Expects an open stream; Update calls it once the open state allows it. Starting paused lets
// levels and group be set before anything is heard.
void AMusicManager::PlayMusicStream(TBOOL a_bPaused)
{
	FMOD::System* pSystem = MusicSoundSystem();
	if (pSystem == TNULL || m_pSound == TNULL) return;
	TSound::ErrorCheck(pSystem->playSound(FMOD_CHANNEL_FREE, m_pSound, a_bPaused, &m_oChannel));
	TSound::ErrorCheck(m_oChannel.setPriority(MUSIC_CHANNEL_PRIORITY));
	ClearSpeakerLevels();
	if (FMOD::ChannelGroup* pGroup = ChannelGroup()) TSound::ErrorCheck(m_oChannel.setChannelGroup(pGroup));
	RestoreStreamBufferSize();
}

// Closes channel, sound and group, in that order, and opens the same stream again from the start.
// The new stream is left pending and paused, with progress at zero; callers that want something
// else restore it afterwards.
void AMusicManager::ReopenMusicStream()
{
	m_uiPosition = 0;
	if (m_oChannel.GetHandle() != 0) m_oChannel.stop();
	m_oChannel = FMOD::Channel();
	if (m_pSound != TNULL) {
		FMOD::Sound* pParent = TNULL;
		if (m_pSound->getSubSoundParent(&pParent) != FMOD_OK || pParent == TNULL) pParent = m_pSound;
		TSound::ErrorCheck(pParent->release());
		m_pSound = TNULL;
	}
	if (m_pStreamSettings != TNULL && m_pStreamSettings->m_pChannelGroup != TNULL) {
		TSound::ErrorCheck(m_pStreamSettings->m_pChannelGroup->release());
		m_pStreamSettings->m_pChannelGroup = TNULL;
	}
	AMusicManager::OpenMusicStream();
	AMusicManager::StartMusic(TTRUE);
	AMusicManager::SetPercentage(0.0f);
	if (AOptions* pOptions = AOptions::GetSingleton()) pOptions->ApplyVolumes(TTRUE, -1.0f, -1.0f);
}

void AMusicManager::RecoverMusicStream()
{
	// Both values are saved because StartMusic, called while reopening, zeroes the progress and
	// sets the paused flag.
	const TINT iProgress = m_iProgress;
	const TBOOL bPaused = (m_ui32StreamFlags & SET_MUSIC_PAUSED) != 0;
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "AMusicManager: the music stream failed; opening it again");
	ReopenMusicStream();
	m_iProgress = iProgress;
	if (!bPaused) m_ui32StreamFlags &= ~SET_MUSIC_PAUSED;
	// Blocks another attempt until Update has seen the stream open, so a stream that keeps failing
	// is not reopened every frame.
	m_bStreamReopened = TTRUE;
}

// Nothing plays yet: the stream may still be opening, so the request is only noted and Update
// starts the channel when it is ready.
void AMusicManager::StartMusic(TBOOL a_bPaused)
{
	m_ui32StreamFlags |= SET_START_PENDING;
	m_iProgress = 0;
	// On a silent start the channel begins paused, and SET_HELD_SILENT makes PauseMusic refuse to
	// resume it until SetPercentage sees progress.
	if (m_ui32StreamFlags & SET_SILENT_START) m_ui32StreamFlags |= SET_HELD_SILENT | SET_START_PAUSED;
	if (a_bPaused) m_ui32StreamFlags |= SET_MUSIC_PAUSED;
}

void AMusicManager::RestartMusic()
{
	ReleaseAllSyncSounds();
	StopAllMusicSFXLoops();
	ResetSyncState();
	if (m_oMusicData.IsSilentStart()) {
		m_ui32StreamFlags |= SET_SILENT_START;
		if (const SnapshotKeyFrame* pSilent = FindSnapshot("silent")) ApplySnapshot(pSilent);
		m_oChannel.setPaused(true);
		m_ui32StreamFlags |= SET_START_PAUSED;
	} else {
		AMusicManager::PauseMusic(TFALSE, 0.0f);
		AMusicManager::EndSnapshot();
		m_f2DVolume = m_f3DVolume = 1.0f;
		m_f2DFadeStart = m_f3DFadeStart = 1.0f;
	}
	StopManualSounds();
	m_fPitchTarget = 1.0f;
	m_fGlideElapsed = 0.0f;
	// With no duration and SET_PITCH_GLIDE set below, the next UpdatePitchGlide lands on 1.0 at
	// once.
	m_fGlideDuration = 0.0f;
	m_ui32StreamFlags &= ~(SET_BEAT_ARMED | SET_SCRATCH_ARMED | SET_BAR_ARMED | SET_PITCH_SHIFTED | SET_PAUSE_AFTER_GLIDE);
	m_ui32StreamFlags |= SET_PITCH_GLIDE;
	if (IsMultiPlayerGame()) AMusicManager::StartRainbowMusic();
	if (m_oChannel.GetHandle() != 0) ReopenMusicStream();
}

void AMusicManager::StartRainbowMusic()
{
	AMusicManager::StartMusic(TFALSE);
	// StartMusic may just have set the silent-start bits, so they are cleared after it; otherwise
	// the channel would begin paused.
	m_ui32StreamFlags &= ~(SET_MUSIC_PAUSED | SET_SILENT_START | SET_HELD_SILENT | SET_START_PAUSED);
	// With the progress mix off, Update no longer derives the percentage from progress.
	m_ui32StreamFlags |= SET_PROGRESS_MIX_OFF | SET_SNAPSHOT_LOCKED;
	if (const SnapshotKeyFrame* pRainbow = FindSnapshot("rainbow")) ApplySnapshot(pRainbow);
}

// Returns to the state before loading and can be called with nothing loaded.
void AMusicManager::UnloadMusic()
{
	m_iProgressMax = PROGRESS_MAX_DEFAULT;
	ResetSyncState();
	ReleaseAllSyncSounds();
	StopAllSectionLoops();
	StopAllMusicSFXLoops();
	ReleaseMusicStream();
	// Only the override bit survives an unload; every other request belongs to the old music.
	m_ui32StreamFlags &= SET_MUSIC_OVERRIDE;
	// An interrupted fade may have left these anywhere between 0 and the target, so the next music
	// starts from the player's level.
	m_f2DVolume = m_f2DTargetVolume;
	m_f3DVolume = m_f3DTargetVolume;
	m_aiSyncCursor[SYNC_BEAT] = 0;
	m_pCurrentSnapshot = TNULL;
	m_fPercentage = 0.0f;
	m_fPauseFadeDuration = m_fPauseFadeElapsed = 0.0f;
	m_fSnapshotDuration = m_fSnapshotElapsed = 0.0f;
	m_f2DFadeStart = m_f3DFadeStart = PAUSE_FADE_START_VOLUME;
	m_bStreamReopened = TFALSE;
	// Last, because the stream settings hold the channel group the stream was using. This also
	// meets the condition LoadMusicData asserts.
	FreeMusicData();
}

void AMusicManager::ResetSyncState()
{
	m_ui32StreamFlags &= ~(SET_BEAT_ARMED | SET_BAR_ARMED | SET_SCRATCH_ARMED | SET_PAUSE_AFTER_GLIDE | SET_SNAPSHOT_FROM_TEMP);
	// Below zero means no boss, which sends Update back to the progress mix.
	m_iBossLevel = -1;
	for (TINT i = 0; i < SYNC_CURSOR_COUNT; ++i) m_aiSyncCursor[i] = 0;
	m_auiNextSyncTime[SYNC_SCRATCH] = 0;
	m_iMelodyCursor = 0;
	m_iChordCursor = 0;
	m_uiPosition = 0;
	m_iProgress = 0;
}

void AMusicManager::FreeMusicData()
{
	FreeStreamSettings();
	m_oMusicData.Unload();
}

void AMusicManager::FreeStreamSettings()
{
	if (m_pStreamSettings == TNULL) return;
	if (m_pStreamSettings->m_pChannelGroup != TNULL) TSound::ErrorCheck(m_pStreamSettings->m_pChannelGroup->release());
	delete m_pStreamSettings;
	m_pStreamSettings = TNULL;
}

// Null without stream settings and also when FMOD could not create the group.
FMOD::ChannelGroup* AMusicManager::ChannelGroup() const
{
	return m_pStreamSettings != TNULL ? m_pStreamSettings->m_pChannelGroup : TNULL;
}

// ---- The frame ----

void AMusicManager::Update(TFLOAT a_fDeltaTime)
{
	if (m_pSound == TNULL) return;

	FMOD_OPENSTATE eState = FMOD_OPENSTATE_READY;
	unsigned int uiPercentBuffered = 0;
	bool bStarving = false;
	const FMOD_RESULT eResult = m_pSound->getOpenState(&eState, &uiPercentBuffered, &bStarving);
	const TBOOL bOpen = eState == FMOD_OPENSTATE_READY || eState == FMOD_OPENSTATE_PLAYING;

	// Either pause flag makes the channel start paused. The pending bit is cleared straight away
	// so that the stream is played once per request.
	if ((m_ui32StreamFlags & SET_START_PENDING) && bOpen) {
		PlayMusicStream((m_ui32StreamFlags & (SET_MUSIC_PAUSED | SET_START_PAUSED)) != 0);
		m_ui32StreamFlags &= ~SET_START_PENDING;
	}

	if (m_oChannel.GetHandle() != 0) {
		// A starving stream would stutter, so it is muted and the rest of the frame is skipped:
		// fades, glides and sync stand still until data arrives.
		if (bStarving) {
			m_oChannel.setMute(true);
			return;
		}
		bool bMuted = false;
		if (m_oChannel.getMute(&bMuted) == FMOD_OK && bMuted) m_oChannel.setMute(false);
	}

	if (eState == FMOD_OPENSTATE_ERROR || eResult == FMOD_ERR_FILE_DISKEJECTED) {
		// One recovery per failure; the frame ends here in either case because the stream is not
		// usable yet.
		if (!m_bStreamReopened) RecoverMusicStream();
		return;
	}
	if (bOpen) m_bStreamReopened = TFALSE;

	if (m_oChannel.GetHandle() != 0 && (m_ui32StreamFlags & (SET_FADE_IN | SET_FADE_OUT))) UpdatePauseFade(a_fDeltaTime);

	UpdateSyncSoundTimeOuts(a_fDeltaTime);

	if (m_oChannel.GetHandle() != 0) {
		unsigned int uiPosition = 0;
		// If the query fails, the last known position stays for UpdateSync.
		if (m_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS) == FMOD_OK) m_uiPosition = uiPosition;
		if (ChannelGroup() != TNULL && (m_ui32StreamFlags & SET_PITCH_GLIDE)) UpdatePitchGlide(a_fDeltaTime);
	}

	UpdateSync();

	if (!bOpen) return;
	if ((m_ui32StreamFlags & SET_PROGRESS_MIX_OFF) == 0) {
		// During a boss level the "inked" snapshot is left alone; otherwise the boss snapshot is
		// applied, and if that fails the normal percentage takes over.
		if (m_iBossLevel < 0) {
			UpdatePercentage();
		} else if (!IsInkedSnapshotCurrent() && !ApplyBossSnapshot()) {
			UpdatePercentage();
		}
	}
	UpdateMix(a_fDeltaTime);
}

void AMusicManager::UpdatePauseFade(TFLOAT a_fDeltaTime)
{
	const TBOOL bFadeIn = (m_ui32StreamFlags & SET_FADE_IN) != 0;
	if (bFadeIn) {
		// A fade-in has to resume the channel first, or the rising volume would not be heard.
		bool bPaused = false;
		if (m_oChannel.getPaused(&bPaused) == FMOD_OK && bPaused) {
			m_oChannel.setPaused(false);
			SetMusicSFXLoopsPaused(TFALSE);
		}
	}

	if (m_fPauseFadeDuration > m_fPauseFadeElapsed) {
		const TFLOAT fT = m_fPauseFadeElapsed / m_fPauseFadeDuration;
		m_f2DVolume = LerpClamped(m_f2DFadeStart, bFadeIn ? m_f2DTargetVolume : 0.0f, fT);
		m_f3DVolume = LerpClamped(m_f3DFadeStart, bFadeIn ? m_f3DTargetVolume : 0.0f, fT);
		// The start moves along with the volume, so the steps compound and the curve isn't linear.
		// Fading from 1 to 0 over 1 second in steps of 0.25 gives 1, 0.75, 0.375 and 0.094; the
		// next frame lands on 0.
		m_f2DFadeStart = m_f2DVolume;
		m_f3DFadeStart = m_f3DVolume;
		SetMusicSFXLoopVolume(m_f3DVolume);
		m_fPauseFadeElapsed += a_fDeltaTime;
		return;
	}

	if (bFadeIn) {
		m_f2DVolume = m_f2DFadeStart = m_f2DTargetVolume;
		m_f3DVolume = m_f3DFadeStart = m_f3DTargetVolume;
		SetMusicSFXLoopVolume(1.0f);
		m_ui32StreamFlags &= ~SET_MUSIC_PAUSED;
	} else {
		// The channel is paused only after the volume has reached zero, which avoids an audible
		// cut.
		m_f2DVolume = m_f2DFadeStart = 0.0f;
		m_f3DVolume = m_f3DFadeStart = 0.0f;
		SetMusicSFXLoopVolume(0.0f);
		SetMusicSFXLoopsPaused(TTRUE);
		m_oChannel.setPaused(true);
		TASSERT(0 != (m_ui32StreamFlags & SET_MUSIC_PAUSED));
	}
	m_ui32StreamFlags &= ~(SET_FADE_IN | SET_FADE_OUT);
}

// Needs a channel group, which Update checks first.
void AMusicManager::UpdatePitchGlide(TFLOAT a_fDeltaTime)
{
	TFLOAT fPitch;
	// A glide of no duration lands at once (its ratio would be 0 / 0).
	if (m_fGlideDuration > 0.0f && m_fGlideDuration >= m_fGlideElapsed) {
		// The share still to go weighs the start pitch. From 1.0 to 0.5 over 2 seconds, after 0.5
		// seconds 0.75 remains, so the pitch is 0.25 * 0.5 + 0.75 * 1.0 = 0.875.
		const TFLOAT fRemaining = (m_fGlideDuration - m_fGlideElapsed) / m_fGlideDuration;
		fPitch = (1.0f - fRemaining) * m_fPitchTarget + fRemaining * m_fPitchStart;
	} else {
		fPitch = m_fPitchTarget;
		m_ui32StreamFlags &= ~SET_PITCH_GLIDE;
		// The start pitch moves only on landing, so it holds the last pitch reached; AddPitch
		// builds on it.
		m_fPitchStart = fPitch;
		if (m_ui32StreamFlags & SET_PAUSE_AFTER_GLIDE) {
			m_ui32StreamFlags &= ~SET_PAUSE_AFTER_GLIDE;
			PauseMusic(TTRUE, 0.0f);
		}
	}
	ChannelGroup()->setPitch(fPitch);
	m_fGlideElapsed += a_fDeltaTime;
}

// ---- Pause and volume ----

void AMusicManager::PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime)
{
	// The order sets the precedence: the lock ignores every request, even a forced pause, and a
	// forced pause turns a resume into an immediate pause.
	if (m_ui32StreamFlags & SET_PAUSE_LOCKED) return;
	if (m_ui32StreamFlags & SET_FORCE_PAUSE) {
		a_bPause = TTRUE;
		a_fFadeTime = 0.0f;
	}
	if (m_pSound == TNULL) return;
	// A silent start may be resumed only by progress, not by an ordinary unpause.
	if (!a_bPause && (m_ui32StreamFlags & SET_HELD_SILENT)) return;

	if (a_fFadeTime > FLT_MIN) {
		bool bPaused = false;
		if (m_oChannel.getPaused(&bPaused) != FMOD_OK) bPaused = false;
		// Already paused, so a fade-out would have nothing to fade.
		if (a_bPause && bPaused) return;
		m_fPauseFadeDuration = a_fFadeTime;
		m_fPauseFadeElapsed = 0.0f;
		if (a_bPause) {
			m_ui32StreamFlags |= SET_MUSIC_PAUSED | SET_FADE_OUT;
			m_ui32StreamFlags &= ~SET_FADE_IN;
			TASSERT(0 == (m_ui32StreamFlags & SET_FADE_IN));
		} else {
			m_ui32StreamFlags |= SET_FADE_IN;
			m_ui32StreamFlags &= ~(SET_MUSIC_PAUSED | SET_FADE_OUT);
			TASSERT(0 == (m_ui32StreamFlags & SET_FADE_OUT));
		}
		// The fade begins at the present volume, so reversing one halfway does not jump.
		m_f2DFadeStart = m_f2DVolume;
		m_f3DFadeStart = m_f3DVolume;
		return;
	}

	// An immediate change ends any running fade, which would otherwise alter the channel again on
	// the next frame.
	m_ui32StreamFlags &= ~(SET_FADE_IN | SET_FADE_OUT);
	SetMusicSFXLoopsPaused(a_bPause);
	m_oChannel.setPaused(a_bPause);
}

TBOOL AMusicManager::IsMusicPaused()
{
	// Both must agree: during a fade-out the flag is already set while the channel still plays,
	// and the answer is false until it stops.
	if ((m_ui32StreamFlags & SET_MUSIC_PAUSED) == 0) return TFALSE;
	bool bPaused = false;
	return m_oChannel.getPaused(&bPaused) == FMOD_OK && bPaused;
}

void AMusicManager::SetPauseLocked(TBOOL a_bLocked) { SetFlag(SET_PAUSE_LOCKED, a_bLocked); }

// Neither pauses nor resumes by itself; it changes what later PauseMusic calls do.
void AMusicManager::SetForcedPause(TBOOL a_bForced) { SetFlag(SET_FORCE_PAUSE, a_bForced); }

void AMusicManager::SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet)
{
	if (a_bSet)
		m_ui32StreamFlags |= a_uiFlag;
	else
		m_ui32StreamFlags &= ~a_uiFlag;
}

void AMusicManager::SetTrackGroupVolume(TFLOAT a_fVolume, TINT a_iMask)
{
	// Target, current volume and fade start change together, so the new level applies at once and
	// a running fade continues from it instead of from the old one.
	if (a_iMask & TARGETS_MUSIC) m_f2DTargetVolume = m_f2DVolume = m_f2DFadeStart = a_fVolume;
	if (a_iMask & TARGETS_EFFECTS) m_f3DTargetVolume = m_f3DVolume = m_f3DFadeStart = a_fVolume;
}

void AMusicManager::ApplyCategoryVolumes()
{
	FMOD::EventSystem* pEventSystem = MusicEventSystem();
	if (pEventSystem == TNULL || m_pMusicProject == TNULL) return;
	const AOptions* pOptions = AOptions::GetSingleton();
	// The player's options win; the fade targets stand in only when there are no options.
	const TFLOAT fEffects = pOptions != TNULL ? pOptions->GetSfxVolume() : m_f3DTargetVolume;
	const TFLOAT fMusic = pOptions != TNULL ? pOptions->GetMusicVolume() : m_f2DTargetVolume;
	FMOD::EventCategory* pCategory = TNULL;
	if (pEventSystem->getCategory("INGAME", &pCategory) == FMOD_OK && pCategory != TNULL) pCategory->setVolume(fEffects);
	if (pEventSystem->getCategory("music", &pCategory) == FMOD_OK && pCategory != TNULL) pCategory->setVolume(fMusic);
}

// ---- Progress ----

void AMusicManager::AddProgress(TINT a_iPoints)
{
	// The sum is made in 64 bits so that a huge award or penalty is clamped to 0 or the maximum
	// instead of overflowing.
	const int64_t iProgress = int64_t(m_iProgress) + a_iPoints;
	m_iProgress = TINT(iProgress < 0 ? 0 : iProgress > m_iProgressMax ? m_iProgressMax : iProgress);
}

void AMusicManager::SetProgressMaximum(TINT a_iMax)
{
	// Zero or less selects the default, which keeps a caller's zero out of the division in
	// UpdatePercentage.
	m_iProgressMax = a_iMax > 0 ? a_iMax : PROGRESS_MAX_DEFAULT;
	if (m_iProgress > m_iProgressMax) m_iProgress = m_iProgressMax;
}

void AMusicManager::UpdatePercentage()
{
	// 30 points of 120 give 0.25, passed on as 25 percent.
	TFLOAT fRatio = TFLOAT(m_iProgress) / TFLOAT(m_iProgressMax);
	fRatio = fRatio < 0.0f ? 0.0f : fRatio > 1.0f ? 1.0f : fRatio;
	AMusicManager::SetPercentage(fRatio * 100.0f);
}

void AMusicManager::SetPercentage(TFLOAT a_fPercentage)
{
	// Written so that NaN fails both tests and becomes 0.
	m_fPercentage = a_fPercentage > 100.0f ? 100.0f : a_fPercentage > 0.0f ? a_fPercentage : 0.0f;
	// Without a channel there is nothing to resume, so the flag waits for a later call. The
	// "inked" and "rainbow" snapshots wake the music even at zero percent.
	if ((m_ui32StreamFlags & SET_SILENT_START) && m_oChannel.GetHandle() != 0) {
		if (m_fPercentage > 0.0f || IsCurrentSnapshotNamed("inked") || IsCurrentSnapshotNamed("rainbow")) {
			m_ui32StreamFlags &= ~SET_SILENT_START;
			m_oChannel.setPaused(false);
		}
	}
	if ((m_ui32StreamFlags & SET_HELD_SILENT) && m_fPercentage > 0.0f) {
		m_ui32StreamFlags &= ~SET_HELD_SILENT;
		// The first progress ends the snapshot that kept the music silent, unless "inked" has
		// taken its place.
		if (!IsCurrentSnapshotNamed("inked")) AMusicManager::EndSnapshot();
	}
}

void AMusicManager::SetProgressMixDisabled(TBOOL a_bDisabled) { SetFlag(SET_PROGRESS_MIX_OFF, a_bDisabled); }

// ---- Pitch ----

void AMusicManager::SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd)
{
	StopManualSounds();
	// The armed sync effects are cancelled because a new pitch request takes over from them.
	m_ui32StreamFlags &= ~(SET_BEAT_ARMED | SET_BAR_ARMED | SET_SCRATCH_ARMED | SET_PITCH_SHIFTED | SET_PITCH_GLIDE);
	m_ui32StreamFlags |= SET_PITCH_SHIFTED | SET_PITCH_GLIDE;
	SetFlag(SET_PAUSE_AFTER_GLIDE, a_bPauseAtEnd);
	TASSERT(a_fPitch > 0.0f);
	m_fPitchTarget = a_fPitch;
	m_fGlideElapsed = 0.0f;
	m_fGlideDuration = a_fTime;
}

void AMusicManager::ResetPitch(TFLOAT a_fTime)
{
	StopManualSounds();
	// The shifted flag goes at once, so IsPitchShifted is already false while the pitch is still
	// gliding back to 1.0.
	m_ui32StreamFlags &= ~(SET_BEAT_ARMED | SET_BAR_ARMED | SET_SCRATCH_ARMED | SET_PITCH_SHIFTED | SET_PAUSE_AFTER_GLIDE);
	m_ui32StreamFlags |= SET_PITCH_GLIDE;
	m_fPitchTarget = 1.0f;
	m_fGlideElapsed = 0.0f;
	m_fGlideDuration = a_fTime;
}

void AMusicManager::AddPitch(TFLOAT a_fDelta, TFLOAT a_fTime)
{
	// Counts from the last pitch a glide landed on, not the one heard now: two calls of 0.25
	// within one glide from 1.0 both aim at 1.25.
	const TFLOAT fPitch = m_fPitchStart + a_fDelta;
	TASSERT(fPitch > 0.0f);
	AMusicManager::SetPitch(fPitch, a_fTime, TFALSE);
}

TBOOL AMusicManager::IsPitchShifted() { return (m_ui32StreamFlags & SET_PITCH_SHIFTED) != 0; }

void AMusicManager::StopManualSounds()
{
	if (APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton()) pPositional->StopManualSounds();
}

// ---- Other ----

void AMusicManager::RegisterGUIMusicScene(Varen::TXUIScene* a_pScene) { m_pGUIMusicController->RegisterScene(a_pScene); }

void AMusicManager::UnregisterGUIMusicScene(Varen::TXUIScene* a_pScene)
{
	m_pGUIMusicController->UnregisterScene(a_pScene);
}

// Asks the channel directly, while m_uiPosition holds what the last Update saw. Zero also means
// there is no channel or the query failed.
TUINT32 AMusicManager::GetPosition()
{
	unsigned int uiPosition = 0;
	if (m_oChannel.GetHandle() == 0 || m_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS) != FMOD_OK) return 0;
	return uiPosition;
}

void AMusicManager::SetPosition(TUINT32 a_uiMs)
{
	if (m_oChannel.GetHandle() != 0) m_oChannel.setPosition(a_uiMs, FMOD_TIMEUNIT_MS);
	// Stored even without a channel, and at once, so that code reading it before the next Update
	// sees the new place.
	m_uiPosition = a_uiMs;
}

TBOOL AMusicManager::IsStreamOpen()
{
	// No stream counts as open, so a caller waiting for it is not held up.
	if (m_pSound == TNULL) return TTRUE;
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_ERROR;
	bool bStarving = false;
	return m_pSound->getOpenState(&eState, TNULL, &bStarving) == FMOD_OK && eState == FMOD_OPENSTATE_READY && !bStarving;
}

void AMusicManager::GetDebugInfo(DebugInfo& a_rInfo)
{
	a_rInfo.m_iBeatIndex = m_aiSyncCursor[SYNC_BEAT];
	a_rInfo.m_iBarIndex = m_aiSyncCursor[SYNC_BAR];
	a_rInfo.m_uiNextBeat = m_auiNextSyncTime[SYNC_BEAT];
	a_rInfo.m_uiNextBar = m_auiNextSyncTime[SYNC_BAR];
	a_rInfo.m_uiPosition = GetPosition();
	// These values are what the caller sees when there is no stream; with one, getOpenState
	// replaces them below.
	a_rInfo.m_eOpenState = FMOD_OPENSTATE(3);
	a_rInfo.m_uiPercentBuffered = 0;
	a_rInfo.m_bStarving = TFALSE;
	a_rInfo.m_eOpenResult = FMOD_RESULT(19);
	if (m_pSound != TNULL) {
		unsigned int uiPercent = 0;
		bool bStarving = false;
		a_rInfo.m_eOpenResult = m_pSound->getOpenState(&a_rInfo.m_eOpenState, &uiPercent, &bStarving);
		a_rInfo.m_uiPercentBuffered = uiPercent;
		a_rInfo.m_bStarving = bStarving;
	}
	a_rInfo.m_bBeatArmed = (m_ui32StreamFlags & SET_BEAT_ARMED) != 0;
	a_rInfo.m_bBarArmed = (m_ui32StreamFlags & SET_BAR_ARMED) != 0;
}

void AMusicManager::SetStreamBufferSize(TUINT32 a_uiSize)
{
	if (FMOD::System* pSystem = MusicSoundSystem()) TSound::ErrorCheck(pSystem->setStreamBufferSize(a_uiSize, FMOD_TIMEUNIT_RAWBYTES));
}

void AMusicManager::RestoreStreamBufferSize() { SetStreamBufferSize(m_uiSavedStreamBufferSize); }

// Sets a one-to-one speaker matrix on the given channel, or on a paused probe sound of its own
// when null, so that nothing is heard.
void AMusicManager::ProbeSpeakerLevels(FMOD::Channel* a_pChannel)
{
	FMOD::System* pSystem = MusicSoundSystem();
	if (pSystem == TNULL) return;
	FMOD::Sound* pProbe = TNULL;
	FMOD::Channel oChannel;
	if (a_pChannel == TNULL) {
		if (TSound::ErrorCheck(pSystem->createSound(SPEAKER_PROBE_SOUND, FMOD_HARDWARE, TNULL, &pProbe)) || pProbe == TNULL)
			return;
		FMOD::Sound* pSubSound = TNULL;
		// Falls back to the sound itself when the file has no usable sub-sound.
		if (TSound::ErrorCheck(pProbe->getSubSound(0, &pSubSound)) || pSubSound == TNULL) pSubSound = pProbe;
		TSound::ErrorCheck(pSystem->playSound(FMOD_CHANNEL_FREE, pSubSound, true, &oChannel));
		a_pChannel = &oChannel;
	}

	// Stereo is assumed if the query below fails, which limits the work to the two front speakers.
	FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_STEREO;
	pSystem->getSpeakerMode(&eMode);
	static constexpr TINT PROBE_LEVELS = 6;
	auto fnUnitRow = [a_pChannel](FMOD_SPEAKER a_eSpeaker) {
		TFLOAT afLevels[PROBE_LEVELS] = {};
		// Each speaker takes only the input with its own index: front right, index 1, gets {0, 1,
		// 0, 0, 0, 0}.
		afLevels[a_eSpeaker] = 1.0f;
		a_pChannel->setSpeakerLevels(a_eSpeaker, afLevels, PROBE_LEVELS);
	};
	fnUnitRow(FMOD_SPEAKER_FRONT_LEFT);
	fnUnitRow(FMOD_SPEAKER_FRONT_RIGHT);
	if (eMode == FMOD_SPEAKERMODE_SURROUND || eMode == FMOD_SPEAKERMODE_5POINT1) {
		fnUnitRow(FMOD_SPEAKER_BACK_LEFT);
		fnUnitRow(FMOD_SPEAKER_BACK_RIGHT);
		fnUnitRow(FMOD_SPEAKER_FRONT_CENTER);
	}

	// Only a probe made here is stopped and released; a caller's channel keeps playing with its
	// new levels.
	if (pProbe != TNULL) {
		oChannel.stop();
		TSound::ErrorCheck(pProbe->release());
	}
}
