#pragma once
// The UI's audio over the audio kit's low-level system: one sound bank whose sub-sounds XUI sound
// elements find by exact name and play on free channels at the sound-effect volume option. Sound
// handles are the bank's sub-sounds, channel handles the kit's 32-bit channels, so a channel an
// element keeps after its sound ended answers "invalid handle" and is ignored. While TSound is
// not initialised the audio finds and plays nothing, so a run without sound installs it too.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIAudio.h"

namespace FMOD {
class Sound;
class System;
} // namespace FMOD

class AXUIFMODExAudio : public Varen::TXUIAudio
{
public:
	// Bytes of a sub-sound's name as the bank is searched.
	static constexpr TINT NAME_LENGTH = 256;

	AXUIFMODExAudio();
	~AXUIFMODExAudio() override;

	// Releases the current bank first; true when the new bank opened and its sub-sounds counted.
	TBOOL LoadSoundBank(const TCHAR* a_szFileName) override;
	// False without a bank, or when the kit refuses the release (the bank stays).
	TBOOL UnloadSoundBank() override;
	// The first sub-sound whose name equals a_szName exactly (case-sensitive), or null.
	t_Sound FindSound(const TCHAR* a_szName) override;
	// Starts the sound paused, sets its volume to the option times a_fVolume, then un-pauses it.
	TBOOL PlaySound(t_Sound a_pSound, TFLOAT a_fVolume, t_Channel& a_ruiChannel) override;
	void StopSound(t_Channel a_uiChannel) override;
	void SetSoundVolume(t_Channel a_uiChannel, TFLOAT a_fVolume) override;

	TINT GetNumSubSounds() const { return m_iNumSubSounds; }

private:
	// The sound-effect volume option (0..1); full volume before the options exist.
	static TFLOAT GetOptionVolume();
	// The kit's system while TSound is initialised, else null.
	static FMOD::System* GetLiveSystem();

	TINT m_iNumSubSounds;
	FMOD::Sound* m_pBank;
};
