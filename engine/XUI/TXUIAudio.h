#pragma once
// The UI's audio interface: XUI sound elements find a sound of the loaded bank by name and play,
// stop and change the volume of its channel through it. The UI system holds one (TXUI::SetAudio)
// and deletes it; the game supplies the implementation. Sound and channel handles are opaque to
// the elements and belong to the implementation, which must recognise a channel handle kept
// after its sound ended (an element keeps its channel) and ignore it.

#include "engine/Core/TTypes.h"

namespace Varen {

class TXUIAudio
{
public:
	// A sound of the bank; null none.
	typedef const void* t_Sound;
	// A channel of a play; NO_CHANNEL none.
	typedef TUINT32 t_Channel;
	static constexpr t_Channel NO_CHANNEL = 0;

	virtual ~TXUIAudio() = default;

	// Makes the named bank the source of sounds.
	virtual TBOOL LoadSoundBank(const TCHAR* a_szFileName) = 0;
	virtual TBOOL UnloadSoundBank() = 0;
	// The bank's sound of that name, or null.
	virtual t_Sound FindSound(const TCHAR* a_szName) = 0;
	// Starts the sound at a linear volume; its channel into a_ruiChannel.
	virtual TBOOL PlaySound(t_Sound a_pSound, TFLOAT a_fVolume, t_Channel& a_ruiChannel) = 0;
	// NO_CHANNEL and channels that ended are ignored.
	virtual void StopSound(t_Channel a_uiChannel) = 0;
	virtual void SetSoundVolume(t_Channel a_uiChannel, TFLOAT a_fVolume) = 0;
};

// The audio of a program without a sound bank: it finds no sound, so sound elements stay silent.
class TXUISilentAudio : public TXUIAudio
{
public:
	TBOOL LoadSoundBank(const TCHAR*) override { return TFALSE; }
	TBOOL UnloadSoundBank() override { return TTRUE; }
	t_Sound FindSound(const TCHAR*) override { return TNULL; }
	TBOOL PlaySound(t_Sound, TFLOAT, t_Channel& a_ruiChannel) override;
	void StopSound(t_Channel) override {}
	void SetSoundVolume(t_Channel, TFLOAT) override {}
};

} // namespace Varen
