#pragma once
// The element of the sound types ("XuiSoundXAudio", "XuiSoundXACT"): its timelines start and
// stop a sound in step with a screen's animation, through the UI system's audio (TXUIAudio). Only
// the XAudio kind plays; an XACT element never calls the audio. It draws nothing.
//
// State 2 plays the sound of File when there is no channel yet, State 4 stops the channel and
// forgets it. A channel is kept after its sound ended, so State 2 replays only after a State 4,
// and destroying the element leaves its sound playing to its end.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIAudio.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class TXUISound : public TXUIElement
{
	TDECLARE_CLASS(TXUISound, TXUIElement)

public:
	TXUISound();

	// An XAudio record takes its State, Volume and File, finds the sound and, at State 2, plays it.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the XAudio (or XACT) level, 1 the sound level, 2 and above the element two
	// lower. Values step from a_uiFrom to a_uiTo at scalar 1.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Volume (object 1) interpolates in decibels and reaches a playing channel as a linear volume.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// The name a path is sought under in the bank: the part after the last backslash (else after
	// the last slash), each code unit's low byte, lower-cased; cut to a_iSize - 1 characters.
	static void MakeSoundName(const TWCHAR* a_wszPath, TCHAR* a_szName, TINT a_iSize);

	TBOOL IsXAudio() const { return m_bXAudio; }
	TUINT32 GetState() const { return m_eState; }
	TUINT32 GetFileIndex() const { return m_uiFileIndex; }
	TFLOAT GetVolume() const { return m_fVolume; }
	TXUIAudio::t_Sound GetSound() const { return m_pSound; }
	TXUIAudio::t_Channel GetChannel() const { return m_pChannel; }

private:
	// The bank's sound for the resource's string, null without an audio or a sound.
	static TXUIAudio::t_Sound FindSound(TXUIResource* a_pResource, TUINT32 a_uiString);
	void Play();
	void SetFile(TXUIResource* a_pResource, TUINT32 a_uiFile);
	void SetState(TUINT32 a_uiState);

	TBOOL m_bXAudio;
	TUINT32 m_uiFileIndex;
	TUINT32 m_eState;
	TXUIAudio::t_Sound m_pSound;
	TXUIAudio::t_Channel m_pChannel;
	TFLOAT m_fVolume;
};

} // namespace Varen
