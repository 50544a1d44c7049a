/*
 * Plays music tracks and voice lines as sub-sounds of streamed FMOD banks. Banks and streams live
 * in member arrays and move between free lists and the lists in use. A play request only sets
 * flags on a stream; Update then carries each bank through its opening and fades, and each stream
 * from fetching to playing, one step per call. Voice streams also point into the level's voice
 * mapping, whose loudness samples set the weight of a talk animation. That mapping must stay in
 * memory until ForgetVOMappings has dropped the pointers.
 */
#include "game/Sound/AStreamingSoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Options/AOptions.h"
#include "game/Render/AModelInstance2.h"

using Varen::TSound;
using Varen::TUtil;
using Varen::TVRBSpan;

// The position in this list is the sub-sound index in the track bank: "M03_Funk3.wav" stands at
// position 2 and plays sub-sound 2. Reordering the list would make the names play other tracks.
const TCHAR* const AStreamingSoundPlayer::TRACK_NAMES[TRACK_COUNT] = {
    "M01_Funk1.wav", "M02_Funk2.wav",  "M03_Funk3.wav", "M04_Funk4.wav", "M05_lounge.wav",      "M06_Orleans.wav",
    "M07_DubSka.wav", "M08_Cuban.wav", "M09_Samba.wav", "M10_HipHop.wav", "M11_Disco.wav", "M12_Boss_Remix.wav",
    "Track_Locked_static.wav",
};

namespace {

constexpr TUINT32 PAUSEFLAG_SOURCE0 = 0x1;
constexpr TUINT32 PAUSEFLAG_SOURCE1 = 0x2;
constexpr TINT PATH_LENGTH = 128;

void CopyText(TCHAR* a_szBuffer, TINT a_iSize, const TCHAR* a_szSource)
{
	std::snprintf(a_szBuffer, size_t(a_iSize), "%s", a_szSource != TNULL ? a_szSource : "");
}

// Returns null for a variant that passes, else the reason for the refusal. Sub-sound -1 marks a
// variant without a clip: LoadVOBank makes no stream for it, so its clip length and sample
// interval are not checked.
const TCHAR* CheckVOVariant(const Varen::TVRB* a_pVRB, const AStreamingSoundPlayer::VOVariant& a_rVariant)
{
	if (a_rVariant.m_iSubSound < -1 || a_rVariant.m_iSubSound > TINT16_MAX) return "a sub-sound index is out of range";
	if (a_rVariant.m_iNumSamples < 0) return "a loudness sample count is negative";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rVariant.m_pSamples.Get(), a_rVariant.m_iNumSamples))
		return "loudness samples leave the file";
	if (a_rVariant.m_iSubSound == -1) return TNULL;
	// The talk animation divides the clip position by both.
	if (a_rVariant.m_iClipLength <= 0) return "a clip length is not above 0";
	// Written as !(x > 0) so that NaN is refused too; isfinite then refuses infinity.
	if (!(a_rVariant.m_fSampleInterval > 0.0f) || !std::isfinite(a_rVariant.m_fSampleInterval))
		return "a loudness sample interval is not above 0";
	return TNULL;
}

} // namespace

AStreamingSoundPlayer::AStreamingSoundPlayer() : m_uiPauseFlags(0), m_pVOMapping(TNULL)
{
	for (Stream& rStream : m_aStreams) {
		ResetStream(rStream);
		m_oFreeStreams.PushBack(&rStream);
	}
	for (Bank& rBank : m_aBanks) {
		ResetBank(rBank);
		m_oFreeBanks.PushBack(&rBank);
	}
}

// UnloadAll moves the banks and streams in use back to the free lists, so emptying those two lists
// afterwards unlinks the lot.
AStreamingSoundPlayer::~AStreamingSoundPlayer()
{
	UnloadAll();
	m_oFreeStreams.RemoveAll();
	m_oFreeBanks.RemoveAll();
}

// OpenStream and ServePrepare use the TSound singleton without a null test; they rely on LoadBank
// and Update having asked here first.
TBOOL AStreamingSoundPlayer::IsSoundOn()
{
	const TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised();
}

TFLOAT AStreamingSoundPlayer::GetOptionVolume(const Bank& a_rBank)
{
	const AOptions* pOptions = AOptions::GetSingleton();
	if (pOptions == TNULL) return 1.0f;
	return (a_rBank.m_uiFlags & BANKFLAG_MusicVolume) ? pOptions->GetMusicVolume() : pOptions->GetSfxVolume();
}

// Clears the fields only. The stream stays in whatever list holds it, so callers move it between
// lists themselves.
void AStreamingSoundPlayer::ResetStream(Stream& a_rStream)
{
	a_rStream.m_szName[0] = '\0';
	a_rStream.m_pBank = TNULL;
	a_rStream.m_pSubSound = TNULL;
	a_rStream.m_oChannel = FMOD::Channel();
	a_rStream.m_pEntry = TNULL;
	a_rStream.m_pAnimation = TNULL;
	a_rStream.m_pSkeleton = TNULL;
	a_rStream.m_iSequence = -1;
	a_rStream.m_uiFlags = 0;
	a_rStream.m_iSubSound = -1;
	a_rStream.m_iVoiceKey = -1;
	a_rStream.m_iVariant = -1;
}

void AStreamingSoundPlayer::ResetBank(Bank& a_rBank)
{
	a_rBank.m_szName[0] = '\0';
	a_rBank.m_pSound = TNULL;
	a_rBank.m_fFadeTimer = 0.0f;
	a_rBank.m_iNumSubSounds = -1;
	a_rBank.m_uiFlags = 0;
}

// Links a free stream into the bank, or returns null when none is free. The reset comes before the
// bank is set, because it clears m_pBank.
AStreamingSoundPlayer::Stream* AStreamingSoundPlayer::NewStream(Bank& a_rBank)
{
	if (m_oFreeStreams.IsEmpty()) return TNULL;
	Stream* pStream = m_oFreeStreams.PopFront();
	ResetStream(*pStream);
	pStream->m_pBank = &a_rBank;
	a_rBank.m_oStreams.PushBack(pStream);
	return pStream;
}

// The names given to the streams here are what PlayByName searches. Held keeps Update from serving
// them until AreBanksReady lifts it. The sub-sound count stands until StepBank reads the one the
// opened bank reports.
void AStreamingSoundPlayer::LoadTrackSelectionBank()
{
	Bank* pBank = LoadBank(TRACK_SELECTION_BANK, BANKFLAG_Loop);
	if (pBank == TNULL) return;
	pBank->m_iNumSubSounds = TRACK_COUNT;
	pBank->m_uiFlags |= BANKFLAG_MusicVolume | BANKFLAG_Held;
	for (TINT i = 0; i < TRACK_COUNT; i++) {
		Stream* pStream = NewStream(*pBank);
		if (pStream == TNULL) return;
		CopyText(pStream->m_szName, STREAM_NAME_LENGTH, TRACK_NAMES[i]);
		pStream->m_iSubSound = TINT16(i);
	}
}

void AStreamingSoundPlayer::LoadVOBank()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	Varen::TVRB* pBlock = pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_VOMapping) : TNULL;
	LoadVOBank(pBlock);
}

// Unloads every bank, the track bank included, so tracks have to be loaded after this call. The
// unloading comes first because the old streams point into the old mapping. A refused mapping
// leaves m_pVOMapping null and no bank loaded. When the free streams run out the result is still
// true, and FindVoiceStream does not find the remaining variants.
TBOOL AStreamingSoundPlayer::LoadVOBank(Varen::TVRB* a_pBlock)
{
	UnloadAll();
	m_pVOMapping = TNULL;
	const void* pRecord = a_pBlock != TNULL ? a_pBlock->GetSymbol(VO_MAPPING_SYMBOL) : TNULL;
	const TCHAR* szFault = TNULL;
	const VOMapping* pMapping = CheckVOMapping(a_pBlock, pRecord, szFault);
	if (pMapping == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Voice mapping refused: %s", szFault);
		return TFALSE;
	}
	m_pVOMapping = pMapping;
	Bank* pBank = LoadBank(VO_BANK, 0);
	if (pBank == TNULL) return TFALSE;
	pBank->m_uiFlags |= BANKFLAG_Held;
	const VOLine* pLines = pMapping->m_pLines.Get();
	for (TINT i = 0; i < pMapping->m_iNumLines; i++) {
		const VOVariant* pVariants = pLines[i].m_pVariants.Get();
		for (TINT j = 0; j < pLines[i].m_iNumVariants; j++) {
			if (pVariants[j].m_iSubSound == -1) continue;
			Stream* pStream = NewStream(*pBank);
			if (pStream == TNULL) return TTRUE;
			// CheckVOMapping has limited these values to 16 bits, so the casts lose nothing.
			// Variants are numbered from 1: the one at j = 0 is asked for as variant 1, and j + 1
			// is at most TINT16_MAX.
			pStream->m_iSubSound = TINT16(pVariants[j].m_iSubSound);
			pStream->m_iVoiceKey = TINT16(pLines[i].m_iVoiceKey);
			pStream->m_iVariant = TINT16(j + 1);
			pStream->m_pEntry = &pVariants[j];
		}
	}
	return TTRUE;
}

// Returns the mapping, or null with the reason in a_rszFault. Both loops run only while no fault
// is set, so the first fault ends the walk before a bad count or array is followed.
const AStreamingSoundPlayer::VOMapping* AStreamingSoundPlayer::CheckVOMapping(const Varen::TVRB* a_pVRB, const void* a_pRecord,
                                                                              const TCHAR*& a_rszFault)
{
	a_rszFault = TNULL;
	const VOMapping* pMapping = static_cast<const VOMapping*>(a_pRecord);
	if (pMapping == TNULL) a_rszFault = "no \"VOMapping\" record";
	else if (!TVRBSpan::IsRecord(a_pVRB, pMapping, sizeof(VOMapping))) a_rszFault = "the header leaves its file";
	else if (pMapping->m_iNumLines < 0) a_rszFault = "the line count is negative";
	else if (!TVRBSpan::IsArrayOf(a_pVRB, pMapping->m_pLines.Get(), pMapping->m_iNumLines)) a_rszFault = "the lines leave the file";
	for (TINT i = 0; a_rszFault == TNULL && i < pMapping->m_iNumLines; i++) {
		const VOLine& rLine = pMapping->m_pLines.Get()[i];
		if (rLine.m_iVoiceKey < TINT16_MIN || rLine.m_iVoiceKey > TINT16_MAX) a_rszFault = "a voice key is out of range";
		else if (rLine.m_iNumVariants < 0 || rLine.m_iNumVariants > TINT16_MAX) a_rszFault = "a variant count is out of range";
		else if (!TVRBSpan::IsArrayOf(a_pVRB, rLine.m_pVariants.Get(), rLine.m_iNumVariants))
			a_rszFault = "the variants leave the file";
		for (TINT j = 0; a_rszFault == TNULL && j < rLine.m_iNumVariants; j++)
			a_rszFault = CheckVOVariant(a_pVRB, rLine.m_pVariants.Get()[j]);
	}
	return a_rszFault == TNULL ? pMapping : TNULL;
}

// A bank already loaded under this name is returned as it is, without a_uiFlags being applied. A
// new bank is listed and returned even when its opening fails; its null sound then makes StepBank
// return false, and Update passes it over.
AStreamingSoundPlayer::Bank* AStreamingSoundPlayer::LoadBank(const TCHAR* a_szName, TUINT16 a_uiFlags)
{
	if (!IsSoundOn() || a_szName == TNULL) return TNULL;
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it)
		if (std::strncmp(it->m_szName, a_szName, BANK_NAME_LENGTH) == 0) return it.Get();
	if (m_oFreeBanks.IsEmpty()) return TNULL;
	Bank* pBank = m_oFreeBanks.PopFront();
	ResetBank(*pBank);
	CopyText(pBank->m_szName, BANK_NAME_LENGTH, a_szName);
	// The flags must be in place before OpenStream, which picks the loop mode from them.
	pBank->m_uiFlags = a_uiFlags;
	OpenStream(*pBank);
	m_oBanks.PushFront(pBank);
	return pBank;
}

void AStreamingSoundPlayer::OpenStream(Bank& a_rBank)
{
	TCHAR szPath[PATH_LENGTH];
	// snprintf returns the length that the full path needs, so 128 or more means that it was cut:
	// at most 127 characters fit beside the terminator.
	const TINT iLength = std::snprintf(szPath, sizeof(szPath), "%s%s", SOUND_FOLDER, a_rBank.m_szName);
	const FMOD_MODE uiMode = STREAM_MODE | ((a_rBank.m_uiFlags & BANKFLAG_Loop) ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
	FMOD::Sound* pSound = TNULL;
	// A bank that cannot even start opening is done opening: loading never waits for it.
	if (iLength < 0 || iLength >= PATH_LENGTH ||
	    TSound::ErrorCheck(TSound::GetSingleton()->GetSystem()->createStream(szPath, uiMode, TNULL, &pSound))) {
		a_rBank.m_pSound = TNULL;
		a_rBank.m_uiFlags = TUINT16((a_rBank.m_uiFlags & ~BANKFLAG_Opening) | BANKFLAG_OpenFailed);
		return;
	}
	a_rBank.m_pSound = pSound;
	a_rBank.m_uiFlags |= BANKFLAG_Opening;
}

// Returns true once no bank in the list is opening, and lifts Held on the way, which lets Update
// serve requests made in the meantime. The walk stops at the first bank still opening, so banks
// ahead of it in the list are already released by then.
TBOOL AStreamingSoundPlayer::AreBanksReady()
{
	if (!IsSoundOn()) return TTRUE;
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it) {
		if (it->m_uiFlags & BANKFLAG_Opening) return TFALSE;
		it->m_uiFlags &= ~BANKFLAG_Held;
	}
	return TTRUE;
}

// Polls the opening of one bank. True means that the bank has a sound and is no longer marked as
// opening, not that the open succeeded: after a failed open the next call returns true, and the
// second state test in Update is what keeps its streams from being served.
TBOOL AStreamingSoundPlayer::StepBank(Bank& a_rBank)
{
	if (a_rBank.m_pSound == TNULL) return TFALSE;
	if (!(a_rBank.m_uiFlags & BANKFLAG_Opening)) return TTRUE;
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
	const FMOD_RESULT eResult = a_rBank.m_pSound->getOpenState(&eState);
	if (eResult == FMOD_ERR_MEMORY) {
		TSound::ErrorCheck(eResult);
		a_rBank.m_uiFlags = TUINT16((a_rBank.m_uiFlags & ~BANKFLAG_Opening) | BANKFLAG_OutOfMemory);
		return TFALSE;
	}
	if (eResult == FMOD_ERR_FILE_DISKEJECTED) {
		// The old sound is released before OpenStream replaces the pointer to it. If the new open
		// starts, the bank stays marked as opening and the next Update polls the new sound.
		a_rBank.m_pSound->release();
		OpenStream(a_rBank);
		return TFALSE;
	}
	// A failed open ends the opening, so that nothing waits for this bank for good.
	if (eResult != FMOD_OK || eState == FMOD_OPENSTATE_ERROR) {
		TSound::ErrorCheck(eResult);
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Streamed bank '%s' does not open", a_rBank.m_szName);
		a_rBank.m_uiFlags = TUINT16((a_rBank.m_uiFlags & ~BANKFLAG_Opening) | BANKFLAG_OpenFailed);
		return TFALSE;
	}
	if (eState != FMOD_OPENSTATE_READY && eState != FMOD_OPENSTATE_PLAYING) return TFALSE;
	TINT iNumSubSounds = 0;
	// The count is stored in 16 bits: 40000 sub-sounds become 32767 instead of a negative number.
	if (!TSound::ErrorCheck(a_rBank.m_pSound->getNumSubSounds(&iNumSubSounds)))
		a_rBank.m_iNumSubSounds = TINT16(std::min<TINT>(iNumSubSounds, TINT16_MAX));
	a_rBank.m_uiFlags &= ~BANKFLAG_Opening;
	return TTRUE;
}

// While either pause source is set nothing advances, neither openings nor fades nor streams.
void AStreamingSoundPlayer::Update(TFLOAT a_fDeltaTime)
{
	if (m_uiPauseFlags != 0 || !IsSoundOn()) return;
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it) {
		Bank& rBank = *it.Get();
		if (!StepBank(rBank)) continue;
		if (rBank.m_uiFlags & (BANKFLAG_FadeRequested | BANKFLAG_Fading)) {
			// A fading bank does not serve its streams, so a track requested with PLAY_FADE waits
			// until the old one has faded out.
			UpdateFade(rBank, a_fDeltaTime);
			continue;
		}
		if (rBank.m_uiFlags & BANKFLAG_Held) continue;
		FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
		if (rBank.m_pSound->getOpenState(&eState) != FMOD_OK) continue;
		if (eState != FMOD_OPENSTATE_READY && eState != FMOD_OPENSTATE_PLAYING) continue;
		for (auto itStream = rBank.m_oStreams.Begin(); itStream != rBank.m_oStreams.End(); ++itStream) ServeStream(*itStream.Get());
	}
}

// Turns a request into a running fade, then lowers the volume in a straight line from the option
// volume to 0 over FADE_TIME. With half the time left and an option volume of 0.8, the streams get
// 0.4. The step that takes the timer below 0 stops them instead of setting a negative volume.
void AStreamingSoundPlayer::UpdateFade(Bank& a_rBank, TFLOAT a_fDeltaTime)
{
	if (a_rBank.m_uiFlags & BANKFLAG_FadeRequested) {
		a_rBank.m_fFadeTimer = FADE_TIME;
		a_rBank.m_uiFlags = TUINT16((a_rBank.m_uiFlags & ~BANKFLAG_FadeRequested) | BANKFLAG_Fading);
	}
	a_rBank.m_fFadeTimer -= a_fDeltaTime;
	const TBOOL bEnded = a_rBank.m_fFadeTimer < 0.0f;
	const TFLOAT fVolume = a_rBank.m_fFadeTimer / FADE_TIME * GetOptionVolume(a_rBank);
	TBOOL bAny = TFALSE;
	for (auto it = a_rBank.m_oStreams.Begin(); it != a_rBank.m_oStreams.End(); ++it) {
		Stream& rStream = *it.Get();
		if (rStream.m_oChannel.GetHandle() == 0 || !(rStream.m_uiFlags & STREAMFLAG_Audible)) continue;
		bAny = TTRUE;
		if (bEnded) StopStream(rStream);
		else rStream.m_oChannel.setVolume(fVolume);
	}
	// With no audible stream left, for instance after StopBank, the fade ends early so that the
	// bank's streams are served again.
	if (bEnded || !bAny) a_rBank.m_uiFlags &= ~BANKFLAG_Fading;
}

// The order of the tests gives playing priority over preparing, and preparing over starting. When
// nothing fails, an idle stream needs five calls after RequestPlay: the first fetches the
// sub-sound, the second gets a paused channel, the third marks it prepared, the fourth lifts the
// pause and the fifth marks it playing.
void AStreamingSoundPlayer::ServeStream(Stream& a_rStream)
{
	if (a_rStream.m_uiFlags & STREAMFLAG_Playing) {
		bool bPlaying = false;
		// An invalid channel handle counts as the end of the clip, just like a channel that has
		// stopped. StopStream then makes the stream idle and ready for another request.
		if (a_rStream.m_oChannel.isPlaying(&bPlaying) != FMOD_OK || !bPlaying) StopStream(a_rStream);
		else if (a_rStream.m_uiFlags & STREAMFLAG_Talk) UpdateTalk(a_rStream);
	} else if (a_rStream.m_uiFlags & STREAMFLAG_Prepare) {
		ServePrepare(a_rStream);
	} else if (a_rStream.m_uiFlags & STREAMFLAG_Play) {
		ServePlay(a_rStream);
	}
}

// Takes one step per call, chosen by the flags that the previous step left. If playSound fails,
// the flags stay as they were and the next call tries again.
void AStreamingSoundPlayer::ServePrepare(Stream& a_rStream)
{
	if (a_rStream.m_uiFlags & STREAMFLAG_Fetched) {
		if (a_rStream.m_pSubSound == TNULL || (a_rStream.m_uiFlags & STREAMFLAG_Prepared)) return;
		FMOD::Channel oChannel;
		// The channel starts paused, so that the stream is set up in advance and ServePlay only
		// has to set the volume and lift the pause.
		if (TSound::ErrorCheck(TSound::GetSingleton()->GetSystem()->playSound(FMOD_CHANNEL_FREE, a_rStream.m_pSubSound, true, &oChannel)))
			return;
		const FMOD_RESULT ePriorityResult = oChannel.setPriority(STREAM_PRIORITY);
		TASSERT(ePriorityResult == FMOD_OK);
		a_rStream.m_oChannel = oChannel;
		a_rStream.m_uiFlags = TUINT16((a_rStream.m_uiFlags & ~STREAMFLAG_Fetched) | STREAMFLAG_PausedChannel);
	} else if (a_rStream.m_uiFlags & STREAMFLAG_PausedChannel) {
		a_rStream.m_uiFlags = TUINT16((a_rStream.m_uiFlags & ~(STREAMFLAG_Prepare | STREAMFLAG_PausedChannel)) | STREAMFLAG_Prepared);
	} else {
		a_rStream.m_uiFlags |= STREAMFLAG_Fetched;
		FMOD::Sound* pSubSound = TNULL;
		if (a_rStream.m_iSubSound >= 0 && !TSound::ErrorCheck(a_rStream.m_pBank->m_pSound->getSubSound(a_rStream.m_iSubSound, &pSubSound)))
			a_rStream.m_pSubSound = pSubSound;
	}
}

void AStreamingSoundPlayer::ServePlay(Stream& a_rStream)
{
	if (a_rStream.m_uiFlags & STREAMFLAG_Unpaused) {
		a_rStream.m_uiFlags = TUINT16((a_rStream.m_uiFlags & ~(STREAMFLAG_Play | STREAMFLAG_Unpaused | STREAMFLAG_Prepared)) | STREAMFLAG_Playing);
		return;
	}
	if (!(a_rStream.m_uiFlags & STREAMFLAG_Prepared)) {
		a_rStream.m_uiFlags |= STREAMFLAG_Prepare;
		return;
	}
	bool bPlaying = false;
	// A paused channel can be lost before its start, for example when FMOD gives it to another
	// sound.
	if (a_rStream.m_oChannel.isPlaying(&bPlaying) != FMOD_OK || !bPlaying) {
		// Prepared again from the start: a stream still marked prepared would never fetch.
		a_rStream.m_oChannel = FMOD::Channel();
		a_rStream.m_uiFlags = TUINT16((a_rStream.m_uiFlags & ~(STREAMFLAG_PausedChannel | STREAMFLAG_Prepared)) | STREAMFLAG_Prepare);
		return;
	}
	// The volume is set while the channel is still paused, so nothing is heard at another level.
	// The next call turns Unpaused into Playing, and from then on ServeStream watches for the end
	// of the clip.
	a_rStream.m_uiFlags |= STREAMFLAG_Unpaused;
	const FMOD_RESULT eVolumeResult = a_rStream.m_oChannel.setVolume(GetOptionVolume(*a_rStream.m_pBank));
	TASSERT(eVolumeResult == FMOD_OK);
	const FMOD_RESULT ePausedResult = a_rStream.m_oChannel.setPaused(false);
	TASSERT(ePausedResult == FMOD_OK);
}

// Scales the position to a sample index and stops at the last but one, so that the caller can also
// read index + 1. With 10 samples and a clip of 1000 ms, position 240 gives 2.4 and index 2,
// position 260 gives 2.6 and index 3, and position 990 gives 10, which is cut to 8.
TINT AStreamingSoundPlayer::GetTalkSampleIndex(const VOVariant& a_rEntry, TUINT32 a_uiPositionMs)
{
	const TINT iLast = a_rEntry.m_iNumSamples - 2;
	if (iLast < 0 || a_rEntry.m_iClipLength <= 0) return 0;
	const TDOUBLE dIndex = std::round(TDOUBLE(a_uiPositionMs) / a_rEntry.m_iClipLength * a_rEntry.m_iNumSamples);
	// The comparison is made in double before the cast, so a position far past the clip cannot
	// overflow the TINT.
	return dIndex >= iLast ? iLast : TINT(dIndex);
}

// Blends two neighbouring samples and maps the loudness to a weight on a logarithmic scale: 1
// gives 1, 0.1 gives 0.5, and 0.01 or less gives 0.
TFLOAT AStreamingSoundPlayer::GetTalkWeight(const VOVariant& a_rEntry, TUINT32 a_uiPositionMs)
{
	if (a_rEntry.m_iNumSamples < 2 || !(a_rEntry.m_fSampleInterval > 0.0f)) return 0.0f;
	const TINT i = GetTalkSampleIndex(a_rEntry, a_uiPositionMs);
	const TFLOAT fA = a_rEntry.m_pSamples.Get()[i] / LOUDNESS_FULL_SCALE;
	const TFLOAT fB = a_rEntry.m_pSamples.Get()[i + 1] / LOUDNESS_FULL_SCALE;
	const TFLOAT fInterval = a_rEntry.m_fSampleInterval;
	// fT is the share of sample i. With an interval of 100, index 2 and position 240 it is (300 -
	// 240) / 100 = 0.6. The index is rounded, so it can run ahead of the position: index 3 at
	// position 260 gives 1.4, which is cut to 1 and takes sample 3 alone.
	TFLOAT fT = TFLOAT(((i + 1) * TDOUBLE(fInterval) - a_uiPositionMs) / fInterval);
	fT = fT > 0.0f ? std::min(fT, 1.0f) : 0.0f;
	const TFLOAT fLoudness = fB * (1.0f - fT) + fA * fT;
	// log10 has no finite value for 0 and none at all below it.
	if (fLoudness <= 0.0f) return 0.0f;
	return std::clamp(std::log10(fLoudness) * 0.5f + 1.0f, 0.0f, 1.0f);
}

// Sets the weight of the talk animation from the clip position. If the skeleton plays no animation
// for the sequence, or a different one, a new animation is added, so talking resumes after an
// interruption.
void AStreamingSoundPlayer::UpdateTalk(Stream& a_rStream)
{
	if (a_rStream.m_oChannel.GetHandle() == 0 || a_rStream.m_pEntry == TNULL) return;
	TUINT32 uiPosition = 0;
	if (a_rStream.m_oChannel.getPosition(&uiPosition, FMOD_TIMEUNIT_MS) != FMOD_OK) return;
	if (a_rStream.m_pEntry->m_iNumSamples < 2) return;
	const TFLOAT fWeight = GetTalkWeight(*a_rStream.m_pEntry, uiPosition);
	if (a_rStream.m_iSequence == -1 || a_rStream.m_pSkeleton == TNULL) return;
	// The animation is ours only while the skeleton still plays it for this sequence.
	Varen::TAnimation* pAnimation = a_rStream.m_pSkeleton->IsAnimating(a_rStream.m_iSequence);
	if (pAnimation != TNULL && pAnimation == a_rStream.m_pAnimation) pAnimation->SetWeight(fWeight);
	else a_rStream.m_pAnimation = a_rStream.m_pSkeleton->AddAnimation(a_rStream.m_iSequence, fWeight, TALK_BLEND_IN_TIME);
}

// Only sets flags, and a prepared stream skips the preparation. A stream that is already playing
// is not restarted: ServeStream tests the playing flag first, and StopStream wipes the request at
// the end of the clip.
void AStreamingSoundPlayer::RequestPlay(Stream& a_rStream)
{
	a_rStream.m_uiFlags |= (a_rStream.m_uiFlags & STREAMFLAG_Prepared) ? STREAMFLAG_Play : (STREAMFLAG_Play | STREAMFLAG_Prepare);
}

// Makes a stream idle but keeps its name, sub-sound, voice key and mapping entry, so that it can
// be requested again. Clearing the flags also drops a pending request and the pause holds. The
// animation part has to come first, because it depends on the Talk flag.
void AStreamingSoundPlayer::StopStream(Stream& a_rStream)
{
	if (a_rStream.m_uiFlags & STREAMFLAG_Talk) {
		Varen::TAnimation* pAnimation = a_rStream.m_pAnimation;
		// The stored pointer is used only if the skeleton still returns it for the sequence, since
		// the skeleton may have dropped or replaced the animation by now.
		if (pAnimation != TNULL && a_rStream.m_pSkeleton != TNULL && a_rStream.m_pSkeleton->IsAnimating(a_rStream.m_iSequence) == pAnimation &&
		    pAnimation->IsActive())
			a_rStream.m_pSkeleton->RemoveAnimation(pAnimation, 0.0f);
		a_rStream.m_pAnimation = TNULL;
		a_rStream.m_pSkeleton = TNULL;
		a_rStream.m_iSequence = -1;
	}
	a_rStream.m_uiFlags = 0;
	if (a_rStream.m_oChannel.GetHandle() != 0 && IsSoundOn()) a_rStream.m_oChannel.stop();
	a_rStream.m_oChannel = FMOD::Channel();
}

void AStreamingSoundPlayer::StopBank(Bank& a_rBank, const Stream* a_pExcept)
{
	for (auto it = a_rBank.m_oStreams.Begin(); it != a_rBank.m_oStreams.End(); ++it)
		if (it.Get() != a_pExcept) StopStream(*it.Get());
}

// Drops requests that are still being prepared and leaves what can be heard to the fade.
void AStreamingSoundPlayer::StopInaudible(Bank& a_rBank)
{
	for (auto it = a_rBank.m_oStreams.Begin(); it != a_rBank.m_oStreams.End(); ++it)
		if (!(it->m_uiFlags & STREAMFLAG_Audible)) StopStream(*it.Get());
}

TBOOL AStreamingSoundPlayer::HasAudibleStream(const Bank& a_rBank)
{
	for (auto it = a_rBank.m_oStreams.Begin(); it != a_rBank.m_oStreams.End(); ++it)
		if (it->m_uiFlags & STREAMFLAG_Audible) return TTRUE;
	return TFALSE;
}

// Without PLAY_FADE the bank's other streams stop at once. With it, an audible bank fades out
// first and the new stream is served afterwards, while a silent bank has nothing to fade and is
// simply cleared. RequestPlay has to come last, because stopping a stream wipes its flags.
TBOOL AStreamingSoundPlayer::PlayByName(const TCHAR* a_szName, TUINT32 a_uiFlags, const TCHAR* a_szRequester)
{
	if (!IsSoundOn()) return TFALSE;
	Stream* pStream = FindStreamMutable(a_szName);
	if (pStream == TNULL) {
		Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_STREAMED_SOUND, a_szName, a_szRequester,
		                              "no sound plays");
		return TFALSE;
	}
	Bank& rBank = *pStream->m_pBank;
	if (!(a_uiFlags & PLAY_FADE)) {
		StopBank(rBank, pStream);
	} else if (HasAudibleStream(rBank)) {
		StopInaudible(rBank);
		rBank.m_uiFlags |= BANKFLAG_FadeRequested;
	} else {
		StopBank(rBank, TNULL);
	}
	RequestPlay(*pStream);
	return TTRUE;
}

// A stream that is still being prepared, or whose pause was lifted in the latest Update, does not
// count yet.
TBOOL AStreamingSoundPlayer::IsPlaying(const TCHAR* a_szName) const
{
	if (a_szName == TNULL) return TFALSE;
	for (auto itBank = m_oBanks.Begin(); itBank != m_oBanks.End(); ++itBank)
		for (auto it = itBank->m_oStreams.Begin(); it != itBank->m_oStreams.End(); ++it)
			if ((it->m_uiFlags & STREAMFLAG_Playing) && strcasecmp(it->m_szName, a_szName) == 0) return TTRUE;
	return TFALSE;
}

// a_iVariant counts from 1, as LoadVOBank numbers the variants. Without an entity, a skeleton or a
// sequence the voice still plays, just without a talk animation.
TBOOL AStreamingSoundPlayer::PlayForEntity(TINT a_iVoiceKey, TINT a_iVariant, ABaseEntity* a_pEntity, const TCHAR* a_szSequence)
{
	Stream* pStream = const_cast<Stream*>(FindVoiceStream(a_iVoiceKey, a_iVariant));
	if (pStream == TNULL) return TFALSE;
	StopBank(*pStream->m_pBank, pStream);
	RequestPlay(*pStream);
	TieToEntity(*pStream, a_pEntity, a_szSequence);
	return TTRUE;
}

// Follows the entity to its skeleton; a null on the way or a negative sequence id means no talk
// animation. The stream keeps the plain skeleton pointer until it is stopped or tied again, so the
// skeleton must live that long.
void AStreamingSoundPlayer::TieToEntity(Stream& a_rStream, ABaseEntity* a_pEntity, const TCHAR* a_szSequence)
{
	Varen::TSkeletonInstance* pSkeleton = TNULL;
	if (a_szSequence != TNULL && a_pEntity != TNULL) {
		AEntityModelComponent* pModel = a_pEntity->GetModelComponent();
		AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
		Varen::TModelInstance* pModelInstance = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
		pSkeleton = pModelInstance != TNULL ? pModelInstance->GetSkeletonInstance() : TNULL;
	}
	const TINT iSequence = pSkeleton != TNULL ? pSkeleton->GetSkeleton()->GetSequenceID(a_szSequence) : -1;
	a_rStream.m_pAnimation = TNULL;
	if (iSequence >= 0) {
		a_rStream.m_uiFlags |= STREAMFLAG_Talk;
		a_rStream.m_pSkeleton = pSkeleton;
		a_rStream.m_iSequence = iSequence;
	} else {
		a_rStream.m_uiFlags &= ~STREAMFLAG_Talk;
		a_rStream.m_pSkeleton = TNULL;
		a_rStream.m_iSequence = -1;
	}
}

void AStreamingSoundPlayer::FadeOutAll()
{
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it) {
		if (!HasAudibleStream(*it.Get())) continue;
		// A request still being prepared would otherwise start once the fade is over.
		StopInaudible(*it.Get());
		it->m_uiFlags |= BANKFLAG_FadeRequested;
	}
}

void AStreamingSoundPlayer::StopAll()
{
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it) StopBank(*it.Get(), TNULL);
}

// Each source has its own hold, and a channel resumes only when neither is left. If sources 0 and
// 1 both pause and source 0 resumes, the hold of source 1 keeps the channels paused and Update
// idle until source 1 resumes too.
void AStreamingSoundPlayer::SetPaused(TBOOL a_bPause, TINT a_iSource)
{
	TASSERT(a_iSource == 0 || a_iSource == 1);
	const TUINT16 uiHold = a_iSource == 0 ? STREAMFLAG_HeldBySource0 : STREAMFLAG_HeldBySource1;
	const TBOOL bSoundOn = IsSoundOn();
	for (auto itBank = m_oBanks.Begin(); itBank != m_oBanks.End(); ++itBank) {
		for (auto it = itBank->m_oStreams.Begin(); it != itBank->m_oStreams.End(); ++it) {
			Stream& rStream = *it.Get();
			if (rStream.m_oChannel.GetHandle() == 0) continue;
			if (a_bPause) rStream.m_uiFlags |= uiHold;
			else rStream.m_uiFlags &= ~uiHold;
			const TBOOL bHeld = (rStream.m_uiFlags & (STREAMFLAG_HeldBySource0 | STREAMFLAG_HeldBySource1)) != 0;
			if (bSoundOn && (a_bPause || !bHeld)) rStream.m_oChannel.setPaused(a_bPause);
		}
	}
	const TUINT32 uiFlag = a_iSource == 0 ? PAUSEFLAG_SOURCE0 : PAUSEFLAG_SOURCE1;
	m_uiPauseFlags = a_bPause ? (m_uiPauseFlags | uiFlag) : (m_uiPauseFlags & ~uiFlag);
}

// Stops everything first, so that no channel still plays from a sound when it is released. Each
// stream is unlinked and reset before its bank, which drops the sub-sound pointers and mapping
// entries along with it. Calling it with no banks loaded does nothing.
void AStreamingSoundPlayer::UnloadAll()
{
	StopAll();
	const TBOOL bSoundOn = IsSoundOn();
	while (!m_oBanks.IsEmpty()) {
		Bank* pBank = m_oBanks.PopFront();
		while (!pBank->m_oStreams.IsEmpty()) {
			Stream* pStream = pBank->m_oStreams.PopFront();
			ResetStream(*pStream);
			m_oFreeStreams.PushBack(pStream);
		}
		// Without a live system the kit has freed the sound with every other, or will.
		if (pBank->m_pSound != TNULL && bSoundOn) TSound::ErrorCheck(pBank->m_pSound->release());
		ResetBank(*pBank);
		m_oFreeBanks.PushBack(pBank);
	}
}

// Call this before the block that holds the mapping is freed. The streams keep their voice keys
// and can still play, but UpdateTalk returns early without an entry.
void AStreamingSoundPlayer::ForgetVOMappings()
{
	for (auto itBank = m_oBanks.Begin(); itBank != m_oBanks.End(); ++itBank)
		for (auto it = itBank->m_oStreams.Begin(); it != itBank->m_oStreams.End(); ++it) it->m_pEntry = TNULL;
	m_pVOMapping = TNULL;
}

const AStreamingSoundPlayer::Bank* AStreamingSoundPlayer::FindBank(const TCHAR* a_szName) const
{
	if (a_szName == TNULL) return TNULL;
	for (auto it = m_oBanks.Begin(); it != m_oBanks.End(); ++it)
		if (std::strncmp(it->m_szName, a_szName, BANK_NAME_LENGTH) == 0) return it.Get();
	return TNULL;
}

// The comparison ignores case and the first match wins. LoadBank puts new banks at the front, so a
// name found in two banks goes to the one loaded last.
AStreamingSoundPlayer::Stream* AStreamingSoundPlayer::FindStreamMutable(const TCHAR* a_szName) const
{
	// Voice slots have no name.
	if (a_szName == TNULL || a_szName[0] == '\0') return TNULL;
	for (auto itBank = m_oBanks.Begin(); itBank != m_oBanks.End(); ++itBank)
		for (auto it = itBank->m_oStreams.Begin(); it != itBank->m_oStreams.End(); ++it)
			if (strcasecmp(it->m_szName, a_szName) == 0) return it.Get();
	return TNULL;
}

const AStreamingSoundPlayer::Stream* AStreamingSoundPlayer::FindStream(const TCHAR* a_szName) const
{
	return FindStreamMutable(a_szName);
}

// Track streams keep the variant -1 from ResetStream, so a request with a variant from 1 up does
// not match them.
const AStreamingSoundPlayer::Stream* AStreamingSoundPlayer::FindVoiceStream(TINT a_iVoiceKey, TINT a_iVariant) const
{
	for (auto itBank = m_oBanks.Begin(); itBank != m_oBanks.End(); ++itBank)
		for (auto it = itBank->m_oStreams.Begin(); it != itBank->m_oStreams.End(); ++it)
			if (it->m_iVoiceKey == a_iVoiceKey && it->m_iVariant == a_iVariant && it->m_iSubSound != -1) return it.Get();
	return TNULL;
}
