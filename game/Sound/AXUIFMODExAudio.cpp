/*
 * Serves sound lookups and playback from one loaded bank; loading, unloading, lookup and playback
 * each ask for the live system anew, because sound may be absent or go away between calls. Loading
 * replaces the bank held, a lookup hands out its sub-sounds as opaque handles, and playing one
 * yields the channel number that the stop and volume calls take. Sound handles belong to the bank,
 * so none may be played once that bank is released.
 */
#include "game/Sound/AXUIFMODExAudio.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "game/Options/AOptions.h"
#include "platform/sound/SoundKit.h"

using Varen::TSound;

AXUIFMODExAudio::AXUIFMODExAudio() : m_iNumSubSounds(0), m_pBank(TNULL)
{
}

AXUIFMODExAudio::~AXUIFMODExAudio()
{
	if (m_pBank != TNULL) UnloadSoundBank();
}

FMOD::System* AXUIFMODExAudio::GetLiveSystem()
{
	TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetSystem() : TNULL;
}

TFLOAT AXUIFMODExAudio::GetOptionVolume()
{
	AOptions* pOptions = AOptions::GetSingleton();
	return pOptions != TNULL ? pOptions->GetSfxVolume() : 1.0f;
}

TBOOL AXUIFMODExAudio::LoadSoundBank(const TCHAR* a_szFileName)
{
	FMOD::System* pSystem = GetLiveSystem();
	if (pSystem == TNULL || a_szFileName == TNULL) return TFALSE;
	// Released before the new file is opened, so a failed open does not bring the old bank back.
	UnloadSoundBank();
	FMOD::Sound* pBank = TNULL;
	if (TSound::ErrorCheck(pSystem->createSound(a_szFileName, FMOD_DEFAULT, TNULL, &pBank))) return TFALSE;
	m_pBank = pBank;
	return !TSound::ErrorCheck(m_pBank->getNumSubSounds(&m_iNumSubSounds));
}

TBOOL AXUIFMODExAudio::UnloadSoundBank()
{
	if (m_pBank == TNULL) return TFALSE;
	// Without a live system the kit has freed the bank with its sounds, or will.
	if (GetLiveSystem() != TNULL) {
		FMOD_RESULT eResult = m_pBank->release();
		TASSERT(eResult == FMOD_OK);
		if (eResult != FMOD_OK) return TFALSE;
	}
	m_pBank = TNULL;
	m_iNumSubSounds = 0;
	return TTRUE;
}

AXUIFMODExAudio::t_Sound AXUIFMODExAudio::FindSound(const TCHAR* a_szName)
{
	if (GetLiveSystem() == TNULL || m_pBank == TNULL || a_szName == TNULL) return TNULL;
	// A sub-sound that cannot be fetched ends the search, while one whose name cannot be read is
	// passed over.
	for (TINT i = 0; i < m_iNumSubSounds; i++) {
		FMOD::Sound* pSubSound = TNULL;
		if (m_pBank->getSubSound(i, &pSubSound) != FMOD_OK) return TNULL;
		TCHAR szName[NAME_LENGTH] = {};
		FMOD_RESULT eResult = pSubSound->getName(szName, NAME_LENGTH);
		TASSERT(!TSound::ErrorCheck(eResult));
		if (eResult == FMOD_OK && std::strcmp(szName, a_szName) == 0) return pSubSound;
	}
	return TNULL;
}

TBOOL AXUIFMODExAudio::PlaySound(t_Sound a_pSound, TFLOAT a_fVolume, t_Channel& a_ruiChannel)
{
	// Cleared first, so a failure before a channel exists leaves the caller a handle that
	// StopSound and SetSoundVolume ignore.
	a_ruiChannel = NO_CHANNEL;
	FMOD::System* pSystem = GetLiveSystem();
	if (pSystem == TNULL || a_pSound == TNULL) return TFALSE;
	// The handle is one of the bank's sub-sounds, handed out by FindSound.
	FMOD::Sound* pSound = static_cast<FMOD::Sound*>(const_cast<void*>(a_pSound));
	FMOD::Channel oChannel;
	if (TSound::ErrorCheck(pSystem->playSound(FMOD_CHANNEL_FREE, pSound, TTRUE, &oChannel))) return TFALSE;
	a_ruiChannel = oChannel.GetHandle();
	// With the option at 0.8 and a_fVolume at 0.5 the channel gets 0.4. If this call fails the
	// sound is still started, but the answer is false.
	TBOOL bVolume = !TSound::ErrorCheck(oChannel.setVolume(GetOptionVolume() * a_fVolume));
	TBOOL bStarted = !TSound::ErrorCheck(oChannel.setPaused(TFALSE));
	return bVolume && bStarted;
}

void AXUIFMODExAudio::StopSound(t_Channel a_uiChannel)
{
	// A channel whose sound ended answers "invalid handle": nothing to stop.
	if (a_uiChannel != NO_CHANNEL) FMOD::Channel(a_uiChannel).stop();
}

void AXUIFMODExAudio::SetSoundVolume(t_Channel a_uiChannel, TFLOAT a_fVolume)
{
	// The option is read at this moment, so a playing channel follows a changed option only when
	// its volume is set again.
	if (a_uiChannel != NO_CHANNEL) FMOD::Channel(a_uiChannel).setVolume(GetOptionVolume() * a_fVolume);
}
