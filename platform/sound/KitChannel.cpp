/*
 * Starts voices in the system's array of channel slots and lets callers control them and their
 * groups. A Channel holds only a handle made of a slot index and a generation; each channel method
 * locks the current system, looks the handle up and fails if the slot has since been stopped or
 * reused. playSound picks a slot, resets it, rewinds the sound and hands out the new handle.
 * Stopping a voice advances the slot's generation, which makes its old handles stale. Groups are
 * reached by pointer instead and share the same lock.
 */
#include "platform/sound/KitLog.h"
#include "platform/sound/KitMemory.h"
#include "platform/sound/KitState.h"

namespace FMOD {

namespace {

// Declares its variables in the calling method's own scope, so the lock is held until that method
// returns. The lookup comes after the lock, so that the slot cannot be stopped or reused by
// another of these methods between the check and its use.
#define KIT_CHANNEL_OR_STALE(system, channel)                                         \
	SystemState* system = KitCurrentSystem();                                         \
	if (system == nullptr) return FMOD_ERR_INVALID_HANDLE;                            \
	std::lock_guard<std::recursive_mutex> oKitLock(system->m_oMutex);                 \
	ChannelState* channel = KitFindChannel(*system, m_uiHandle);                      \
	if (channel == nullptr) return FMOD_ERR_INVALID_HANDLE

// The free slot, else the least important voice, the oldest among equals.
ChannelState* ChooseSlot(SystemState& a_rSystem)
{
	// A larger priority number means less important. With all slots busy at priorities 128, 200,
	// 200 and start orders 5, 9, 7, the third is taken. The new sound's own importance is not
	// weighed.
	ChannelState* pVictim = nullptr;
	for (int c = 0; c < a_rSystem.m_iNumChannels; ++c)
	{
		ChannelState& rChannel = a_rSystem.m_pChannels[c];
		if (!rChannel.m_bActive) return &rChannel;
		if (pVictim == nullptr || rChannel.m_iPriority > pVictim->m_iPriority ||
		    (rChannel.m_iPriority == pVictim->m_iPriority && rChannel.m_uiStartOrder < pVictim->m_uiStartOrder))
			pVictim = &rChannel;
	}
	// Stopping the victim, rather than just overwriting it, moves its generation on, so its
	// owner's handle no longer matches.
	if (pVictim != nullptr) KitStopChannel(a_rSystem, *pVictim);
	return pVictim;
}

} // namespace

// Slot 3 played in generation 5 has 5 in its handle's upper bits; once it stops, the slot is at 6
// and the old handle finds nothing, even when a new voice plays there.
ChannelState* KitFindChannel(SystemState& a_rSystem, uint32_t a_uiHandle)
{
	const uint32_t uiIndex = a_uiHandle & KIT_CHANNEL_INDEX_MASK;
	if (a_uiHandle == 0 || uiIndex >= static_cast<uint32_t>(a_rSystem.m_iNumChannels)) return nullptr;
	ChannelState& rChannel = a_rSystem.m_pChannels[uiIndex];
	if (!rChannel.m_bActive || rChannel.m_uiGeneration != (a_uiHandle >> KIT_CHANNEL_INDEX_BITS)) return nullptr;
	return &rChannel;
}

// The index comes from pointer distance, so the channel must be an element of this system's array.
uint32_t KitChannelHandle(const SystemState& a_rSystem, const ChannelState& a_rChannel)
{
	return (a_rChannel.m_uiGeneration << KIT_CHANNEL_INDEX_BITS) | static_cast<uint32_t>(&a_rChannel - a_rSystem.m_pChannels);
}

void KitStopChannel(SystemState&, ChannelState& a_rChannel)
{
	a_rChannel.m_bActive = false;
	a_rChannel.m_pSound = nullptr;
	// Generations live in the handle's upper bits and skip 0, so no live handle is 0.
	a_rChannel.m_uiGeneration = (a_rChannel.m_uiGeneration + 1) & ((1u << (32 - KIT_CHANNEL_INDEX_BITS)) - 1);
	// The mask above keeps only the bits a handle can store, so the highest generation wraps to 0
	// and is moved on to 1 here.
	if (a_rChannel.m_uiGeneration == 0) a_rChannel.m_uiGeneration = 1;
}

// A sound can start paused, which lets the caller set its volume, levels or position through the
// returned handle before it is heard.
FMOD_RESULT System::playSound(FMOD_CHANNELINDEX a_eIndex, Sound* a_pSound, bool a_bPaused, Channel* a_pChannel)
{
	if (a_pSound == nullptr || a_eIndex != FMOD_CHANNEL_FREE) return FMOD_ERR_INVALID_PARAM;
	std::lock_guard<std::recursive_mutex> oLock(m_pState->m_oMutex);
	if (!m_pState->m_bInitialised) return FMOD_ERR_INVALID_PARAM;
	SoundState* pSound = a_pSound->m_pState;
	if (pSound->m_eOpenState != FMOD_OPENSTATE_READY) return FMOD_ERR_INVALID_PARAM;
	// A bank holds no audio of its own; its sub-sounds play.
	if (pSound->m_pfSamples == nullptr && pSound->m_pStream == nullptr) return FMOD_ERR_INVALID_PARAM;
	if (pSound->m_pStream != nullptr)
	{
		// A stream has one read position: a new play takes it over from the old voice.
		if (ChannelState* pOld = KitFindChannel(*m_pState, pSound->m_uiStreamChannel)) KitStopChannel(*m_pState, *pOld);
	}
	// Chosen after the stream's old voice has stopped, so that voice's slot counts as free and no
	// unrelated voice need be pushed out.
	ChannelState* pChannel = ChooseSlot(*m_pState);
	// The generation and the buffer belong to the slot, not to the voice, and must survive the
	// reset: without the generation, stale handles could match again.
	const uint32_t uiGeneration = pChannel->m_uiGeneration;
	float* pfBuffer = pChannel->m_pfBuffer;
	*pChannel = ChannelState();
	pChannel->m_uiGeneration = uiGeneration;
	pChannel->m_pfBuffer = pfBuffer;
	pChannel->m_pSound = pSound;
	pChannel->m_pGroup = &m_pState->m_oMaster;
	// Playback starts at the sound's own rate, so a 44100 Hz sound reports 44100 until
	// setFrequency changes it.
	pChannel->m_fFrequency = static_cast<float>(pSound->m_iRate);
	pChannel->m_bPaused = a_bPaused;
	pChannel->m_b3D = (pSound->m_uiMode & FMOD_3D) != 0;
	pChannel->m_uiStartOrder = m_pState->m_uiNextStartOrder++;
	KitResetLevels(*pChannel, pSound->m_iChannels);
	if (!KitSeekChannel(*pChannel, 0))
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: \"%s\" does not rewind\n", pSound->m_szName);
		return FMOD_ERR_FILE_COULDNOTSEEK;
	}
	// Set only after the rewind has worked; the failure path above returns without marking the
	// slot active or writing a handle.
	pChannel->m_bActive = true;
	const uint32_t uiHandle = KitChannelHandle(*m_pState, *pChannel);
	// Remembered so that the next play of this stream can find and stop this voice. If the voice
	// has ended by then, the handle is stale and the lookup finds nothing.
	if (pSound->m_pStream != nullptr) pSound->m_uiStreamChannel = uiHandle;
	if (a_pChannel != nullptr) *a_pChannel = Channel(uiHandle);
	return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int a_iPriority)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	// 0 is the most important and 256 the first to be given up by ChooseSlot.
	if (a_iPriority < 0 || a_iPriority > 256) return FMOD_ERR_INVALID_PARAM;
	pChannel->m_iPriority = a_iPriority;
	return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* a_piPriority)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_piPriority == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_piPriority = pChannel->m_iPriority;
	return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float a_fVolume)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	// Out-of-range volumes are clamped, not refused: 1.5 is stored as 1.
	pChannel->m_fVolume = a_fVolume < 0.0f ? 0.0f : a_fVolume > 1.0f ? 1.0f : a_fVolume;
	return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* a_pfVolume)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_pfVolume == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pfVolume = pChannel->m_fVolume;
	return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float a_fFrequency)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	// Written as a negated comparison so that NaN is refused too.
	if (!(a_fFrequency > 0.0f) || a_fFrequency > KIT_MAX_FREQUENCY) return FMOD_ERR_INVALID_PARAM;
	pChannel->m_fFrequency = a_fFrequency;
	return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* a_pfFrequency)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_pfFrequency == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pfFrequency = pChannel->m_fFrequency;
	return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool a_bPaused)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	pChannel->m_bPaused = a_bPaused;
	return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* a_pbPaused)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_pbPaused == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pbPaused = pChannel->m_bPaused;
	return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool a_bMute)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	pChannel->m_bMute = a_bMute;
	return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* a_pbMute)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_pbMute == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pbMute = pChannel->m_bMute;
	return FMOD_OK;
}

// The answer is set to false before the handle check, so a stale handle gives false along with its
// error code. A paused voice still counts as playing.
FMOD_RESULT Channel::isPlaying(bool* a_pbPlaying)
{
	if (a_pbPlaying == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pbPlaying = false;
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	*a_pbPlaying = true;
	return FMOD_OK;
}

// A second stop on the same handle returns FMOD_ERR_INVALID_HANDLE, since the first one moved the
// generation on.
FMOD_RESULT Channel::stop()
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	KitStopChannel(*pSystem, *pChannel);
	return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int a_uiPosition, FMOD_TIMEUNIT a_uiUnit)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_uiUnit != FMOD_TIMEUNIT_MS && a_uiUnit != FMOD_TIMEUNIT_PCM) return FMOD_ERR_INVALID_PARAM;
	// The product needs 64 bits: 100000 ms at 44100 Hz is 4,410,000,000 before the division, which
	// then gives frame 4,410,000.
	const uint64_t uiFrame = a_uiUnit == FMOD_TIMEUNIT_PCM ? a_uiPosition : static_cast<uint64_t>(a_uiPosition) * pChannel->m_pSound->m_iRate / 1000;
	return KitSeekChannel(*pChannel, uiFrame) ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Channel::getPosition(unsigned int* a_puiPosition, FMOD_TIMEUNIT a_uiUnit)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_puiPosition == nullptr || (a_uiUnit != FMOD_TIMEUNIT_MS && a_uiUnit != FMOD_TIMEUNIT_PCM)) return FMOD_ERR_INVALID_PARAM;
	const SoundState& rSound = *pChannel->m_pSound;
	// The position counts from the start of the buffered stretch, and its fraction is dropped:
	// base 4096 and position 12.75 give frame 4108.
	uint64_t uiFrame = pChannel->m_uiBufferBase + static_cast<uint64_t>(pChannel->m_dPosition);
	// A looping voice can count on past the end: frame 2300 of a 1000-frame sound is reported as
	// 300. Sounds without an end, or with length 0, have nothing to divide by.
	if ((rSound.m_uiMode & FMOD_LOOP_NORMAL) != 0 && rSound.m_uiLengthFrames != KIT_ENDLESS && rSound.m_uiLengthFrames > 0) uiFrame %= rSound.m_uiLengthFrames;
	*a_puiPosition = static_cast<unsigned int>(a_uiUnit == FMOD_TIMEUNIT_PCM ? uiFrame : uiFrame * 1000 / rSound.m_iRate);
	return FMOD_OK;
}

FMOD_RESULT Channel::setSpeakerLevels(FMOD_SPEAKER a_eSpeaker, const float* a_pfLevels, int a_iNumLevels)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_eSpeaker < 0 || a_eSpeaker >= FMOD_SPEAKER_MAX || a_pfLevels == nullptr || a_iNumLevels < 1 || a_iNumLevels > KIT_MAX_INPUT_CHANNELS) return FMOD_ERR_INVALID_PARAM;
	float* pfRow = pChannel->m_afLevels[a_eSpeaker];
	// Replaces the speaker's whole row: inputs beyond the given levels become 0, so passing one
	// level silences all but the first input on this speaker.
	for (int i = 0; i < KIT_MAX_INPUT_CHANNELS; ++i) pfRow[i] = i < a_iNumLevels ? a_pfLevels[i] : 0.0f;
	return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* a_pGroup)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_pGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	// The channel keeps a plain pointer to the group; ChannelGroup::release moves such channels
	// back to the master.
	pChannel->m_pGroup = a_pGroup->m_pState;
	return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** a_ppGroup)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_ppGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppGroup = &pChannel->m_pGroup->m_oApi;
	return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** a_ppSound)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (a_ppSound == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppSound = &pChannel->m_pSound->m_oApi;
	return FMOD_OK;
}

// Only voices started from a 3D sound accept a position. A null position succeeds and keeps the
// old one; the second vector is ignored.
FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR*)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	if (!pChannel->m_b3D) return FMOD_ERR_INVALID_PARAM;
	if (a_pPosition != nullptr) pChannel->m_vPosition = *a_pPosition;
	return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float a_fMin, float a_fMax)
{
	KIT_CHANNEL_OR_STALE(pSystem, pChannel);
	// The maximum may equal the minimum. The negated comparisons refuse NaN as well.
	if (!(a_fMin > 0.0f) || !(a_fMax >= a_fMin)) return FMOD_ERR_INVALID_PARAM;
	pChannel->m_fMinDistance = a_fMin;
	pChannel->m_fMaxDistance = a_fMax;
	return FMOD_OK;
}

// Takes the system only for its lock. Unlike a channel, a group has no handle to check, so a
// ChannelGroup must not be used after its release.
#define KIT_GROUP_LOCK() \
	SystemState* pSystem = KitCurrentSystem(); \
	if (pSystem == nullptr) return FMOD_ERR_INVALID_HANDLE; \
	std::lock_guard<std::recursive_mutex> oKitLock(pSystem->m_oMutex)

FMOD_RESULT ChannelGroup::setPaused(bool a_bPaused)
{
	KIT_GROUP_LOCK();
	m_pState->m_bPaused = a_bPaused;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* a_pbPaused)
{
	if (a_pbPaused == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_GROUP_LOCK();
	*a_pbPaused = m_pState->m_bPaused;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float a_fVolume)
{
	KIT_GROUP_LOCK();
	// Only negative values are clamped; unlike a channel's volume, a group's may exceed 1, so 2.0
	// stays 2.0.
	m_pState->m_fVolume = a_fVolume < 0.0f ? 0.0f : a_fVolume;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* a_pfVolume)
{
	if (a_pfVolume == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_GROUP_LOCK();
	*a_pfVolume = m_pState->m_fVolume;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool a_bMute)
{
	KIT_GROUP_LOCK();
	m_pState->m_bMute = a_bMute;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float a_fPitch)
{
	if (!(a_fPitch > 0.0f) || a_fPitch > 16.0f) return FMOD_ERR_INVALID_PARAM;
	KIT_GROUP_LOCK();
	m_pState->m_fPitch = a_fPitch;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* a_pfPitch)
{
	if (a_pfPitch == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_GROUP_LOCK();
	*a_pfPitch = m_pState->m_fPitch;
	return FMOD_OK;
}

FMOD_RESULT ChannelGroup::release()
{
	KIT_GROUP_LOCK();
	ChannelGroupState* pMaster = &pSystem->m_oMaster;
	// The master is part of the system state and is where the channels of released groups go, so
	// it cannot be released itself.
	if (m_pState == pMaster) return FMOD_ERR_INVALID_PARAM;
	// Moves every slot that points to this group, active or not, before the state is deleted;
	// otherwise those pointers would dangle.
	for (int c = 0; c < pSystem->m_iNumChannels; ++c)
		if (pSystem->m_pChannels[c].m_pGroup == m_pState) pSystem->m_pChannels[c].m_pGroup = pMaster;
	// The list starts at the master, which is never removed, so any other group in it has a
	// predecessor whose link can be changed.
	for (ChannelGroupState* pGroup = pMaster; pGroup != nullptr; pGroup = pGroup->m_pNext)
	{
		if (pGroup->m_pNext != m_pState) continue;
		pGroup->m_pNext = m_pState->m_pNext;
		break;
	}
	// The state also contains the ChannelGroup that getChannelGroup hands out, so that pointer
	// ends with it.
	KitDelete(m_pState);
	return FMOD_OK;
}

} // namespace FMOD

#undef KIT_CHANNEL_OR_STALE
#undef KIT_GROUP_LOCK
