// The stem mix: progress picks and blends the regular key frames, snapshots override, limit or
// replace that mix and cross-fade, and the stem volumes become the speaker-level matrix of the
// music channel.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TMissingAssets.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/Sound/AMusicManager.h"

using Varen::T2String8;
using Varen::TSound;
using Varen::TVector4;

namespace {

// In seconds. It serves as the temp snapshot's fade-out time and as the running fade's duration,
// so both must come from this one value.
constexpr TFLOAT DROP_FADE_OUT_TIME = 5.0f;
// 3D stems: full level up to this distance, fading to nothing at MUSIC_3D_SILENT_DISTANCE.
constexpr TFLOAT MUSIC_3D_FULL_DISTANCE = 20.0f;
constexpr TFLOAT MUSIC_3D_SILENT_DISTANCE = 200.0f;
constexpr TFLOAT MUSIC_HALF_PI = 1.5707964f;
constexpr TFLOAT MUSIC_PI = 3.1415927f;
// The angles of the back speakers of a 3D stem; adjustable while tuning.
TFLOAT s_fMusicBackSpeakerAngle = 0.61086524f;
TFLOAT s_fMusicSideAngle = MUSIC_HALF_PI;

// Null stands for "no sound" throughout this code: the sound object is missing or not initialised.
// Callers test it and leave early.
FMOD::System* MixSoundSystem()
{
	const TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetSystem() : TNULL;
}

TFLOAT Clamp01(TFLOAT a_fValue) { return a_fValue < 0.0f ? 0.0f : a_fValue > 1.0f ? 1.0f : a_fValue; }

// One speaker's share of a 3D stem facing a_rvSpeaker, attenuated with distance.
TFLOAT SpeakerShare(const TVector4& a_rvSpeaker, const TVector4& a_rvToListener, TFLOAT a_fDistance)
{
	// Maps the cosine from -1..1 to 0..1: a speaker axis along the stem-to-listener direction
	// gives 1, one at right angles 0.5, the opposite one 0. This holds only for unit vectors.
	TFLOAT fLevel = (a_rvSpeaker.DotProduct3(a_rvToListener) + 1.0f) * 0.5f;
	// Linear fall-off: at distance 110 the factor is (200 - 110) / 180 = 0.5. Past 200 it turns
	// negative, and the clamp below makes that silence.
	if (a_fDistance > MUSIC_3D_FULL_DISTANCE)
		fLevel *= (MUSIC_3D_SILENT_DISTANCE - a_fDistance) / (MUSIC_3D_SILENT_DISTANCE - MUSIC_3D_FULL_DISTANCE);
	return Clamp01(fLevel);
}

// Which speakers of a speaker mode carry music: never the low-frequency one.
TBOOL IsMusicSpeaker(FMOD_SPEAKERMODE a_eMode, TINT a_iSpeaker)
{
	// Speaker numbers run front left 0, front right 1, centre 2, low frequency 3, back left 4,
	// back right 5, so this lets 0, 1, 2, 4 and 5 through.
	if (a_eMode == FMOD_SPEAKERMODE_5POINT1)
		return a_iSpeaker <= FMOD_SPEAKER_BACK_RIGHT && a_iSpeaker != FMOD_SPEAKER_LOW_FREQUENCY;
	if (a_eMode == FMOD_SPEAKERMODE_SURROUND) return a_iSpeaker <= FMOD_SPEAKER_FRONT_CENTER;
	// Every other mode, mono and 7.1 included, gets music on the front pair only.
	return a_iSpeaker <= FMOD_SPEAKER_FRONT_RIGHT;
}

} // namespace

// ---- Snapshots ----

TBOOL AMusicManager::SetSnapshotFor(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	// Without sound the request counts as done, so that callers do not mistake a silent machine
	// for music that lacks the snapshot.
	if (MixSoundSystem() == TNULL) return TTRUE;
	const SnapshotKeyFrame* pSnapshot = FindSnapshot(a_szName, a_szRequester);
	if (pSnapshot == TNULL) return TFALSE;
	ApplySnapshot(pSnapshot);
	return TTRUE;
}

const AMusicManager::SnapshotKeyFrame* AMusicManager::FindSnapshot(const TCHAR* a_szName,
                                                                 const TCHAR* a_szRequester) const
{
	if (MixSoundSystem() == TNULL) return TNULL;
	const SnapshotKeyFrame* pSnapshot = m_oMusicData.FindSnapshot(a_szName);
	// A null or empty name is a miss too, but not one worth reporting.
	if (pSnapshot == TNULL && a_szName != TNULL && a_szName[0] != '\0')
		Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_MUSIC_SNAPSHOT, a_szName, a_szRequester,
		                              "the mix stays as it is");
	return pSnapshot;
}

// Makes the snapshot current and starts its fade-in; ComputeSnapshotMix then does the blending
// frame by frame. The record is kept by pointer, so it must outlive its time as the current
// snapshot.
void AMusicManager::ApplySnapshot(const SnapshotKeyFrame* a_pSnapshot)
{
	if (a_pSnapshot == TNULL) return;
	const SnapshotKeyFrame* pPrevious = m_pCurrentSnapshot;
	if (a_pSnapshot == pPrevious) {
		// Asking again for the snapshot that is already fading in or holding changes nothing, so
		// repeated calls do not restart its fade.
		if ((m_ui32StreamFlags & SET_SNAPSHOT_FADE_OUT) == 0) return;
		// Back into a fade-in as far along as the fade-out had come.
		const TFLOAT fElapsed =
		    m_fSnapshotDuration > 0.0f ? m_fSnapshotElapsed / m_fSnapshotDuration * a_pSnapshot->m_fFadeInTime : 0.0f;
		m_fSnapshotElapsed = fElapsed > 0.0f ? fElapsed : 0.0f;
	} else {
		m_fSnapshotElapsed = 0.0f;
	}

	// A replacing snapshot that gives way to another hands its volumes to the temp snapshot, and
	// the new one then fades in from those instead of from the regular mix. A blend already under
	// way keeps the volumes it started from, and the temp record is never copied onto itself.
	if ((m_ui32StreamFlags & SET_SNAPSHOT_FROM_TEMP) == 0 && pPrevious != TNULL &&
	    pPrevious->m_iType == AMusicData::SNAPSHOT_REPLACE && pPrevious != &m_pTempSnapshot->m_oRecord) {
		const TINT iTracks = GetMixTrackCount();
		for (TINT i = 0; i < iTracks; ++i) m_pTempSnapshot->m_afVolumes[i] = pPrevious->m_pfVolumes[i];
		m_ui32StreamFlags |= SET_SNAPSHOT_FROM_TEMP;
	}

	m_pCurrentSnapshot = a_pSnapshot;
	m_fSnapshotDuration = a_pSnapshot->m_fFadeInTime;

	// The pitch is compared with what the channel group plays at this moment, which may be the
	// middle of a glide. It then moves over the fade-in time, so pitch and mix arrive together.
	// The class-qualified call bypasses virtual dispatch, so an override of SetPitch does not see
	// it.
	if (FMOD::ChannelGroup* pGroup = ChannelGroup()) {
		float fPitch = 1.0f;
		pGroup->getPitch(&fPitch);
		if (std::fabs(a_pSnapshot->m_fPitch - fPitch) > FLT_MIN)
			AMusicManager::SetPitch(a_pSnapshot->m_fPitch, a_pSnapshot->m_fFadeInTime, TFALSE);
	}

	// The two fade bits exclude each other: setting one always goes with clearing the other, and
	// ComputeSnapshotMix tests the fade-in first.
	m_ui32StreamFlags |= SET_SNAPSHOT | SET_SNAPSHOT_FADE_IN;
	m_ui32StreamFlags &= ~SET_SNAPSHOT_FADE_OUT;
}

// Works down a list of precedence: a locked snapshot stays, held silence comes next, then a boss
// round, and only when none of these applies does the current snapshot fade out to the regular
// mix.
void AMusicManager::EndSnapshot()
{
	if (m_ui32StreamFlags & SET_SNAPSHOT_LOCKED) return;
	// While the music is held silent there is no way back to the regular mix here. An inked
	// snapshot turns into the "silent" one, and any other snapshot stays.
	if (m_ui32StreamFlags & SET_HELD_SILENT) {
		if (IsInkedSnapshotCurrent()) {
			if (const SnapshotKeyFrame* pSilent = FindSnapshot("silent")) ApplySnapshot(pSilent);
		}
		return;
	}
	// A negative level means no boss round. During one, ending any snapshot leads back to the boss
	// snapshot, so that snapshot itself cannot be ended until the level is negative. Music without
	// a snapshot for the round falls through to the normal fade-out.
	if (m_iBossLevel >= 0 && ApplyBossSnapshot()) return;
	if ((m_ui32StreamFlags & SET_SNAPSHOT) == 0 || m_pCurrentSnapshot == TNULL) return;

	if (ChannelGroup() != TNULL && (m_ui32StreamFlags & SET_PITCH_SHIFTED))
		AMusicManager::ResetPitch(m_pCurrentSnapshot->m_fFadeOutTime);
	// Only the fade starts here. The snapshot stays current, and still answers to its name, until
	// ComputeSnapshotMix finds the fade-out over and clears the pointer.
	m_fSnapshotDuration = m_pCurrentSnapshot->m_fFadeOutTime;
	m_fSnapshotElapsed = 0.0f;
	m_ui32StreamFlags &= ~SET_SNAPSHOT_FADE_IN;
	m_ui32StreamFlags |= SET_SNAPSHOT_FADE_OUT;
}

void AMusicManager::StartInkedSnapshot()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && pStatus->GetMultiPlayerGameType() != AGameStatus::GAMETYPE_MP_NONE) return;
	// Progress is lost even if the music has no such snapshot or there is no sound, because this
	// comes before the lookup.
	m_iProgress = 0;
	if (const SnapshotKeyFrame* pInked = FindSnapshot("inked")) ApplySnapshot(pInked);
}

void AMusicManager::StartConversationMix()
{
	// Held silence and the inked mood both outrank a conversation.
	if ((m_ui32StreamFlags & SET_HELD_SILENT) || IsInkedSnapshotCurrent() || MixSoundSystem() == TNULL) return;
	// Music without a conversation snapshot takes the regular mix at the second score marker.
	if (const SnapshotKeyFrame* pConversation = FindSnapshot("conversation", TNULL)) {
		ApplySnapshot(pConversation);
		return;
	}
	TASSERT(1 < m_oMusicData.GetNumScoreMarkers());
	if (m_oMusicData.GetNumScoreMarkers() <= 1) return;
	const TFLOAT fMarker = m_oMusicData.GetScoreMarker(1);
	// At or below the marker the regular mix is already as calm as a conversation asks for, so no
	// snapshot is needed.
	if (m_fPercentage <= fMarker) return;

	GetRegularMix(m_pTempSnapshot->m_afVolumes, fMarker);
	FillTempSnapshot(m_oMusicData.GetReferenceFadeInTime(), m_oMusicData.GetReferenceFadeInTime());
	std::snprintf(m_pTempSnapshot->m_szName, sizeof(m_pTempSnapshot->m_szName), "conversation");
	ApplySnapshot(&m_pTempSnapshot->m_oRecord);
}

void AMusicManager::DropProgressToFirstMarker()
{
	if (MixSoundSystem() == TNULL) return;
	TASSERT(0 < m_oMusicData.GetNumScoreMarkers());
	if (m_oMusicData.GetNumScoreMarkers() <= 0) return;
	const TFLOAT fMarker = std::clamp(m_oMusicData.GetScoreMarker(0), 0.0f, 100.0f);
	// A marker of 25 with a maximum of 10000 gives 2500 points; fractions are cut off. The clamp
	// above keeps the result within 0..maximum.
	const TINT iProgress = TINT(fMarker / 100.0f * TFLOAT(m_iProgressMax));
	// This can only lower the progress; a player at or below the marker keeps both points and mix.
	if (iProgress >= m_iProgress) return;

	m_iProgress = iProgress;
	// m_fPercentage still holds the value from before the drop, as only the points have changed so
	// far. This therefore captures the old mix and must run before the percentage is brought up to
	// date.
	GetRegularMix(m_pTempSnapshot->m_afVolumes, m_fPercentage);
	FillTempSnapshot(0.0f, DROP_FADE_OUT_TIME);
	// Set directly, not through ApplySnapshot, which would begin a fade-in. The old mix has to
	// start at full weight and fade out towards the regular mix.
	m_pCurrentSnapshot = &m_pTempSnapshot->m_oRecord;
	m_ui32StreamFlags |= SET_SNAPSHOT | SET_SNAPSHOT_FADE_OUT;
	m_ui32StreamFlags &= ~SET_SNAPSHOT_FADE_IN;
	m_fSnapshotDuration = DROP_FADE_OUT_TIME;
	m_fSnapshotElapsed = 0.0f;
}

// Fills in everything but the volumes and the name, which stay the caller's job. The pitch of 1
// makes ApplySnapshot glide a shifted pitch back to normal.
void AMusicManager::FillTempSnapshot(TFLOAT a_fFadeIn, TFLOAT a_fFadeOut)
{
	AMusicData::SnapshotKeyFrame& rTemp = m_pTempSnapshot->m_oRecord;
	rTemp.m_fFadeInTime = a_fFadeIn;
	rTemp.m_fFadeOutTime = a_fFadeOut;
	rTemp.m_fPitch = 1.0f;
	rTemp.m_iType = AMusicData::SNAPSHOT_REPLACE;
}

void AMusicManager::SetBossLevel(TINT a_iBossLevel)
{
	m_iBossLevel = a_iBossLevel;
	// While the inked snapshot holds, the level is only stored; EndSnapshot picks it up
	// afterwards. A negative level ends the round for later calls but leaves the current snapshot
	// playing.
	if (!IsInkedSnapshotCurrent()) ApplyBossSnapshot();
}

TBOOL AMusicManager::ApplyBossSnapshot()
{
	if (m_iBossLevel < 0) return TFALSE;
	static constexpr TINT FINAL_BOSS_LEVEL = 4;
	TCHAR szName[32];
	// Levels count from 0 and names from 1: level 0 gives "bosslevel1", level 3 "bosslevel4", and
	// 4 or more "bosslevelfinal".
	if (m_iBossLevel >= FINAL_BOSS_LEVEL)
		std::snprintf(szName, sizeof(szName), "bosslevelfinal");
	else
		std::snprintf(szName, sizeof(szName), "bosslevel%d", m_iBossLevel + 1);
	const SnapshotKeyFrame* pSnapshot = FindSnapshot(szName);
	if (pSnapshot == TNULL) return TFALSE;
	// A boss snapshot that is already current also counts as success, so EndSnapshot stops there.
	if (pSnapshot != m_pCurrentSnapshot) ApplySnapshot(pSnapshot);
	return TTRUE;
}

TBOOL AMusicManager::IsCurrentSnapshotNamed(const TCHAR* a_szName) const
{
	// A snapshot that is fading out still matches, since the bit and the pointer are cleared only
	// when its fade ends.
	return (m_ui32StreamFlags & SET_SNAPSHOT) && m_pCurrentSnapshot != TNULL &&
	       T2String8::CompareNoCase(m_pCurrentSnapshot->m_szName, a_szName) == 0;
}

TBOOL AMusicManager::IsInkedSnapshotActive() { return IsInkedSnapshotCurrent(); }

TBOOL AMusicManager::IsSnapshotActiveByName(const TCHAR* a_szName) { return IsCurrentSnapshotNamed(a_szName); }

TBOOL AMusicManager::IsConversationActive() { return IsCurrentSnapshotNamed("conversation"); }

TINT AMusicManager::GetNumSnapshots() const { return m_oMusicData.GetNumSnapshots(); }

const TCHAR* AMusicManager::GetSnapshotName(TINT a_iIndex) const
{
	TASSERT(0 <= a_iIndex && a_iIndex < m_oMusicData.GetNumSnapshots());
	const SnapshotKeyFrame* pSnapshot = m_oMusicData.GetSnapshot(a_iIndex);
	return pSnapshot != TNULL ? pSnapshot->m_szName.Get() : TNULL;
}

const TCHAR* AMusicManager::GetCurrentSnapshotName() const
{
	return m_pCurrentSnapshot != TNULL ? m_pCurrentSnapshot->m_szName.Get() : TNULL;
}

TFLOAT AMusicManager::GetScoreMarker(TINT a_iMarkerNumber) const
{
	TASSERT(a_iMarkerNumber >= 0 && a_iMarkerNumber < SCORE_MUSIC_NumOF);
	TASSERT(a_iMarkerNumber < m_oMusicData.GetNumScoreMarkers());
	return m_oMusicData.GetScoreMarker(a_iMarkerNumber);
}

// ---- The mix ----

TINT AMusicManager::GetMixTrackCount() const
{
	// Volume arrays throughout this code have AMUSICMANAGER_MAX_TRACKS entries; this cap keeps
	// loops over the stems inside them, however many the data names.
	const TINT iTracks = m_oMusicData.GetNumTracks();
	return iTracks < AMUSICMANAGER_MAX_TRACKS ? iTracks : AMUSICMANAGER_MAX_TRACKS;
}

// Finds the two neighbouring key frames and blends them linearly. It relies on the frames being
// sorted by rising percentage. With frames at 0, 50 and 100, a percentage of 75 steps on to the
// pair 50/100 and takes half of each.
void AMusicManager::GetRegularMix(TFLOAT* a_pfOut, TFLOAT a_fPercentage) const
{
	const TINT iCount = m_oMusicData.GetNumRegularKeyFrames();
	TASSERT(iCount > 1);
	// With fewer than two key frames the output is left untouched, so the caller should hand in an
	// array that is already filled, as UpdateMix does with zeros.
	if (iCount <= 1) return;
	const TINT iTracks = GetMixTrackCount();

	const VolumeKeyFrame* pPrev = m_oMusicData.GetRegularKeyFrame(0);
	const VolumeKeyFrame* pNext = m_oMusicData.GetRegularKeyFrame(1);
	TINT iIndex = 2;
	while (a_fPercentage > pNext->m_fPercentageComplete) {
		// Beyond the last key frame its volumes hold unchanged.
		if (iIndex == iCount) {
			for (TINT i = 0; i < iTracks; ++i) a_pfOut[i] = pNext->m_pfVolumes[i];
			return;
		}
		pPrev = pNext;
		pNext = m_oMusicData.GetRegularKeyFrame(iIndex++);
	}
	// True only ahead of or exactly at the first key frame, whose volumes then hold. Past this
	// point the percentage lies above pPrev and at most at pNext, so the division below cannot be
	// by zero.
	if (pPrev->m_fPercentageComplete >= a_fPercentage) {
		for (TINT i = 0; i < iTracks; ++i) a_pfOut[i] = pPrev->m_pfVolumes[i];
		return;
	}
	const TFLOAT fWeight =
	    (a_fPercentage - pPrev->m_fPercentageComplete) / (pNext->m_fPercentageComplete - pPrev->m_fPercentageComplete);
	for (TINT i = 0; i < iTracks; ++i)
		a_pfOut[i] = pNext->m_pfVolumes[i] * fWeight + pPrev->m_pfVolumes[i] * (1.0f - fWeight);
}

void AMusicManager::UpdateMix(TFLOAT a_fDeltaTime)
{
	if (!m_oMusicData.IsLoaded() || m_pStreamSettings == TNULL) return;
	TFLOAT afMix[AMUSICMANAGER_MAX_TRACKS] = {};
	// Computed even under a snapshot, because limiting snapshots compare against it and fades
	// blend with it.
	GetRegularMix(afMix, m_fPercentage);
	if (m_pCurrentSnapshot != TNULL && (m_ui32StreamFlags & SET_SNAPSHOT)) ComputeSnapshotMix(afMix, a_fDeltaTime);
	ComputeStemLevels(afMix);
	WriteSpeakerLevels();
}

// Takes the regular mix in a_pfMix and overwrites it with the snapshot's result, while also moving
// the fade along and ending it.
void AMusicManager::ComputeSnapshotMix(TFLOAT* a_pfMix, TFLOAT a_fDeltaTime)
{
	TFLOAT fT = 0.0f;
	if (m_fSnapshotDuration >= m_fSnapshotElapsed) {
		// A duration of 0 counts as a finished fade, so the snapshot takes full effect in its
		// first frame instead of dividing by zero.
		fT = m_fSnapshotDuration <= 0.0f ? 1.0f : m_fSnapshotElapsed / m_fSnapshotDuration;
	} else {
		m_fSnapshotElapsed = 0.0f;
		// After a fade-out no snapshot is left, so the block below is skipped and a_pfMix passes
		// on as the plain regular mix. After a fade-in the snapshot stays current, and with the
		// fade bits gone its target is used in full.
		if (m_ui32StreamFlags & SET_SNAPSHOT_FADE_OUT) {
			m_pCurrentSnapshot = TNULL;
			m_ui32StreamFlags &= ~SET_SNAPSHOT;
		}
		m_ui32StreamFlags &= ~(SET_SNAPSHOT_FADE_IN | SET_SNAPSHOT_FADE_OUT | SET_SNAPSHOT_FROM_TEMP);
	}

	if (m_pCurrentSnapshot != TNULL) {
		const TINT iTracks = GetMixTrackCount();
		const TBOOL bFromTemp = (m_ui32StreamFlags & SET_SNAPSHOT_FROM_TEMP) != 0;
		TFLOAT afTarget[AMUSICMANAGER_MAX_TRACKS] = {};
		for (TINT i = 0; i < iTracks; ++i) {
			const TFLOAT fSnapshot = m_pCurrentSnapshot->m_pfVolumes[i];
			// With a snapshot volume of 0.5, the upper limit turns a regular 0.8 into 0.5 and
			// leaves 0.3 alone; the lower limit leaves 0.8 alone and raises 0.3 to 0.5. Limits are
			// taken afresh each frame, so they follow the progress.
			switch (m_pCurrentSnapshot->m_iType) {
			case AMusicData::SNAPSHOT_UPPER_LIMIT: afTarget[i] = a_pfMix[i] < fSnapshot ? a_pfMix[i] : fSnapshot; break;
			case AMusicData::SNAPSHOT_LOWER_LIMIT: afTarget[i] = a_pfMix[i] > fSnapshot ? a_pfMix[i] : fSnapshot; break;
			default:
				// The cross-fade between two replacing snapshots: from a remembered 1.0 to a new
				// 0.2, a quarter of the way in gives 0.2 * 0.25 + 1.0 * 0.75 = 0.8.
				afTarget[i] = bFromTemp ? fSnapshot * fT + m_pTempSnapshot->m_afVolumes[i] * (1.0f - fT) : fSnapshot;
				break;
			}
		}

		// Looped effects go down as the snapshot comes in and return as it fades out. A blend from
		// the temp volumes skips both branches, since its target is already cross-faded and mixing
		// in the regular volumes would spoil it.
		if ((m_ui32StreamFlags & SET_SNAPSHOT_FADE_IN) && !bFromTemp) {
			SetMusicSFXLoopVolume((1.0f - fT) * m_f2DTargetVolume);
			for (TINT i = 0; i < iTracks; ++i) a_pfMix[i] = afTarget[i] * fT + a_pfMix[i] * (1.0f - fT);
		} else if ((m_ui32StreamFlags & SET_SNAPSHOT_FADE_OUT) && !bFromTemp) {
			SetMusicSFXLoopVolume(m_f2DTargetVolume * fT);
			for (TINT i = 0; i < iTracks; ++i) a_pfMix[i] = afTarget[i] * (1.0f - fT) + a_pfMix[i] * fT;
		} else if (m_ui32StreamFlags & SET_SNAPSHOT) {
			for (TINT i = 0; i < iTracks; ++i) a_pfMix[i] = afTarget[i];
		}
	}
	// Time is added after the mix, so a new fade shows its starting point for one frame before it
	// moves.
	m_fSnapshotElapsed += a_fDeltaTime;
}

void AMusicManager::ComputeStemLevels(const TFLOAT* a_pfMix)
{
	TASSERT(AMUSICMANAGER_MAX_TRACKS >= m_pStreamSettings->m_iNumTracks);
	// Covers front left to back right. The last two entries of a track's levels are not written
	// here.
	static constexpr TINT WRITTEN_SPEAKERS = 6;
	const TINT iTracks = GetMixTrackCount();
	for (TINT i = 0; i < iTracks; ++i) {
		Track& rTrack = m_pStreamSettings->m_aoTracks[i];
		// Tested first, so a stem with both type bits is treated as 2D. Its level is the mix
		// volume times the pan, on the front pair only.
		if (rTrack.m_ui8Flags & TRACK_2D) {
			const TFLOAT fPan = m_oMusicData.GetPan(i);
			const TFLOAT fAbs = Clamp01(std::fabs(fPan));
			for (TINT s = 0; s < WRITTEN_SPEAKERS; ++s) rTrack.m_afSpeakerLevels[s] = 0.0f;
			// Panning only lowers the far side: -0.5 gives left 1 and right 0.5, 0.25 gives left
			// 0.75 and right 1, and the centre leaves both at full level.
			rTrack.m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT] = a_pfMix[i] * (fPan <= 0.0f ? 1.0f : 1.0f - fAbs);
			rTrack.m_afSpeakerLevels[FMOD_SPEAKER_FRONT_RIGHT] = a_pfMix[i] * (fPan <= 0.0f ? 1.0f - fAbs : 1.0f);
		} else if (rTrack.m_ui8Flags & TRACK_3D) {
			// A 3D stem stays silent until SetTrackPosition has placed it, as there is no
			// direction or distance to work from before that.
			if ((rTrack.m_ui8Flags & TRACK_MUTED) || (rTrack.m_ui8Flags & TRACK_HAS_POSITION) == 0) {
				for (TINT s = 0; s < WRITTEN_SPEAKERS; ++s) rTrack.m_afSpeakerLevels[s] = 0.0f;
			} else {
				Compute3DTrackLevels(rTrack);
			}
		}
	}
}

void AMusicManager::WriteSpeakerLevels()
{
	FMOD::System* pSystem = MixSoundSystem();
	if (pSystem == TNULL) return;
	FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_STEREO;
	pSystem->getSpeakerMode(&eMode);
	bool bPlaying = false;
	// The matrix belongs to a playing channel. Nothing is lost by leaving here, because the levels
	// are computed afresh on the next update.
	if (m_oChannel.GetHandle() == 0 || m_oChannel.isPlaying(&bPlaying) != FMOD_OK || !bPlaying) return;

	const TINT iTracks = GetMixTrackCount();
	for (TINT s = 0; s < MAX_SPEAKERS; ++s) {
		TASSERT(s < FMOD_SPEAKER_MAX);
		if (!IsMusicSpeaker(eMode, s)) continue;
		TFLOAT afLevels[AMUSICMANAGER_MAX_TRACKS];
		for (TINT i = 0; i < iTracks; ++i) {
			const Track& rTrack = m_pStreamSettings->m_aoTracks[i];
			// One row of the matrix: what each stem sends to speaker s. The group volume enters
			// only at this point, so a volume fade scales the finished levels and leaves the mix
			// itself alone.
			afLevels[i] = rTrack.m_afSpeakerLevels[s] * ((rTrack.m_ui8Flags & TRACK_2D) ? m_f2DVolume : m_f3DVolume);
		}
		m_oChannel.setSpeakerLevels(FMOD_SPEAKER(s), afLevels, iTracks);
	}
}

void AMusicManager::ClearSpeakerLevels()
{
	const TFLOAT afSilent[AMUSICMANAGER_MAX_TRACKS] = {};
	// Goes over every speaker, including those WriteSpeakerLevels skips, such as the low-frequency
	// one, which would otherwise keep whatever level they had.
	for (TINT s = 0; s < MAX_SPEAKERS; ++s) m_oChannel.setSpeakerLevels(FMOD_SPEAKER(s), afSilent, AMUSICMANAGER_MAX_TRACKS);
}

// Derives each speaker's level from the angle between its axis, turned with the current camera,
// and the direction from the stem to the listener, then lowers it with distance. The camera's
// position serves as the listener.
void AMusicManager::Compute3DTrackLevels(Track& a_rTrack)
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	if (pCamera == TNULL) {
		for (TFLOAT& rLevel : a_rTrack.m_afSpeakerLevels) rLevel = 0.0f;
		return;
	}
	const Varen::TMatrix44& rMatrix = pCamera->GetMatrix().m_mTransform;
	const TVector4& rListener = rMatrix.GetTranslation();
	const TVector4 vForward = rMatrix.AsBasisVector4(2);
	TVector4 vUp = rMatrix.AsBasisVector4(1);
	// Negating the axis reverses the sense of the rotations below, so dropping this would swap
	// left and right.
	vUp.Negate4();

	TVector4 vToListener(rListener.x - a_rTrack.m_vPosition.x, rListener.y - a_rTrack.m_vPosition.y,
	                     rListener.z - a_rTrack.m_vPosition.z, rListener.w);
	const TFLOAT fDistance = vToListener.Magnitude();
	// A stem exactly at the listener keeps a zero vector; its dot products are 0, which gives 0.5
	// to each front speaker.
	if (fDistance > 0.0f) {
		vToListener.x /= fDistance;
		vToListener.y /= fDistance;
		vToListener.z /= fDistance;
	}

	TVector4 vLeft;
	TVector4 vRight;
	TVector4::RotateAroundAxis(vLeft, vForward, vUp, MUSIC_HALF_PI);
	TVector4::RotateAroundAxis(vRight, vForward, vUp, -MUSIC_HALF_PI);
	a_rTrack.m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT] = SpeakerShare(vLeft, vToListener, fDistance);
	a_rTrack.m_afSpeakerLevels[FMOD_SPEAKER_FRONT_RIGHT] = SpeakerShare(vRight, vToListener, fDistance);

	FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_STEREO;
	if (FMOD::System* pSystem = MixSoundSystem()) pSystem->getSpeakerMode(&eMode);
	// The other modes use only the front pair, matching what IsMusicSpeaker lets through.
	if (eMode != FMOD_SPEAKERMODE_SURROUND && eMode != FMOD_SPEAKERMODE_5POINT1) return;

	TASSERT(fDistance * fDistance > 0.0f);
	TVector4 vBackLeft;
	TVector4 vBackRight;
	TVector4::RotateAroundAxis(vBackLeft, vForward, vUp, s_fMusicBackSpeakerAngle - s_fMusicSideAngle + MUSIC_PI);
	TVector4::RotateAroundAxis(vBackRight, vForward, vUp, s_fMusicBackSpeakerAngle + s_fMusicSideAngle + MUSIC_PI);
	a_rTrack.m_afSpeakerLevels[FMOD_SPEAKER_FRONT_CENTER] = SpeakerShare(vForward, vToListener, fDistance);
	a_rTrack.m_afSpeakerLevels[FMOD_SPEAKER_BACK_LEFT] = SpeakerShare(vBackLeft, vToListener, fDistance);
	a_rTrack.m_afSpeakerLevels[FMOD_SPEAKER_BACK_RIGHT] = SpeakerShare(vBackRight, vToListener, fDistance);
}

// ---- Stems ----

TINT AMusicManager::GetNumTracks() const { return m_pStreamSettings != TNULL ? m_pStreamSettings->m_iNumTracks : 0; }

AMusicManager::Track* AMusicManager::FindTrack(TINT a_iTrackNumber) const
{
	// The bound is the music data's stem count, capped at the array size. Numbers outside it give
	// null, which the callers turn into a default value or no action.
	if (m_pStreamSettings == TNULL || a_iTrackNumber < 0 || a_iTrackNumber >= GetMixTrackCount()) return TNULL;
	return &m_pStreamSettings->m_aoTracks[a_iTrackNumber];
}

TUINT8 AMusicManager::GetTrackFlags(TINT a_iTrackNumber) const
{
	const Track* pTrack = FindTrack(a_iTrackNumber);
	return pTrack != TNULL ? pTrack->m_ui8Flags : 0;
}

void AMusicManager::SetTrackFlags(TINT a_iTrackNumber, TUINT8 a_ui8Flags, TBOOL a_bSet)
{
	Track* pTrack = FindTrack(a_iTrackNumber);
	if (pTrack == TNULL) return;
	if (a_bSet)
		pTrack->m_ui8Flags |= a_ui8Flags;
	else
		pTrack->m_ui8Flags &= TUINT8(~a_ui8Flags);
}

void AMusicManager::SetTrackPan(TINT a_iTrackNumber, TFLOAT a_fPan)
{
	Track* pTrack = FindTrack(a_iTrackNumber);
	if (pTrack == TNULL || (pTrack->m_ui8Flags & TRACK_2D) == 0) return;
	const TFLOAT fPan = a_fPan < -1.0f ? -1.0f : a_fPan > 1.0f ? 1.0f : a_fPan;
	pTrack->m_afSpeakerLevels[MAX_SPEAKERS - 1] = fPan;
	pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT] = fPan <= 0.0f ? 1.0f : 1.0f - std::fabs(fPan);
	pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_RIGHT] = fPan <= 0.0f ? 1.0f - std::fabs(fPan) : 1.0f;
}

TFLOAT AMusicManager::GetTrackPan(TINT a_iTrackNumber) const
{
	const Track* pTrack = FindTrack(a_iTrackNumber);
	if (pTrack == TNULL) return 0.0f;
	return (pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT] + pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_RIGHT]) * 0.5f;
}

void AMusicManager::GetTrackLevels(TINT a_iTrackNumber, TFLOAT* a_pfLeft, TFLOAT* a_pfRight) const
{
	// An unknown stem reports silence on both sides, so the outputs are always set.
	const Track* pTrack = FindTrack(a_iTrackNumber);
	*a_pfLeft = pTrack != TNULL ? pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT] : 0.0f;
	*a_pfRight = pTrack != TNULL ? pTrack->m_afSpeakerLevels[FMOD_SPEAKER_FRONT_RIGHT] : 0.0f;
}

void AMusicManager::SetTrackPosition(TINT a_iTrackNumber, const TVector4& a_rvPosition)
{
	TASSERT(a_iTrackNumber < AMUSICMANAGER_MAX_TRACKS);
	Track* pTrack = FindTrack(a_iTrackNumber);
	if (pTrack == TNULL) return;
	pTrack->m_vPosition = a_rvPosition;
	// From here on ComputeStemLevels stops silencing a 3D stem for want of a position; a later
	// call only moves it.
	pTrack->m_ui8Flags |= TRACK_HAS_POSITION;
}

void AMusicManager::SetTrackMuted(TINT a_iTrackNumber, TBOOL a_bMuted)
{
	Track* pTrack = FindTrack(a_iTrackNumber);
	if (pTrack == TNULL) return;
	TASSERT(0 != (pTrack->m_ui8Flags & TRACK_3D));
	// Only 3D stems can be muted, because ComputeStemLevels looks at the bit in its 3D branch
	// alone.
	if ((pTrack->m_ui8Flags & TRACK_3D) == 0) return;
	SetTrackFlags(a_iTrackNumber, TRACK_MUTED, a_bMuted);
}

TFLOAT AMusicManager::GetTrackGroupVolume(TINT a_iMask) const
{
	// A mask with both bits reads the 2D volume.
	return (a_iMask & TARGETS_MUSIC) ? m_f2DVolume : m_f3DVolume;
}

TFLOAT AMusicManager::GetTrackGroupTargetVolume(TINT a_iMask) const
{
	return (a_iMask & TARGETS_MUSIC) ? m_f2DTargetVolume : m_f3DVolume;
}

void AMusicManager::SetTrackGroupVolumeNow(TFLOAT a_fVolume, TINT a_iMask)
{
	// Sets the current volume together with the start point of a fade and leaves the target alone.
	// The 2D bit wins over the 3D one, so setting both groups takes two calls.
	if (a_iMask & TARGETS_MUSIC)
		m_f2DVolume = m_f2DFadeStart = a_fVolume;
	else
		m_f3DVolume = m_f3DFadeStart = a_fVolume;
}
