/*
 * Turns a scene's sound record and its timeline keys into calls on the UI system's audio. Create
 * resolves the record's file string to a sound and may start it; afterwards ApplyTimelineProp and
 * ApplyTimelineFloatProp pass keyed changes on to SetFile, SetState or the volume. These methods
 * share the found sound, the channel of its playback and the linear volume. The audio is fetched
 * anew at each use, and without one the element still stores its state but plays nothing.
 */
#include "engine/XUI/TXUISound.h"

#include <cmath>

#include "engine/Core/TMemory.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUISoundData.h"

namespace Varen {

namespace {

// Sound names longer than this are cut.
constexpr TINT XUISOUND_NAME_SIZE = 256;

TObject* CreateXUISound()
{
	return new (TXUI::s_pHeap) TXUISound;
}

// Null when there is no UI system or it has no audio, so callers test the result before using it.
TXUIAudio* GetXUISoundAudio()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetAudio() : TNULL;
}

TFLOAT XUISoundDecibelsToLinear(TFLOAT a_fDecibels)
{
	// 20 decibels are a factor of ten in amplitude: 0 gives 1, -20 gives 0.1 and 20 gives 10.
	return std::pow(10.0f, a_fDecibels / 20.0f);
}

} // namespace

TDEFINE_CLASS_FULL(TXUISound, TXUIElement, &CreateXUISound, &TCreateObjectInPlace<TXUISound>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUISound));

TXUISound::TXUISound()
    : m_bXAudio(TFALSE), m_uiFileIndex(0), m_eState(XURXUISoundData::STATE_PLAY), m_pSound(TNULL),
      m_pChannel(TXUIAudio::NO_CHANNEL), m_fVolume(1.0f)
{
}

void TXUISound::MakeSoundName(const TWCHAR* a_wszPath, TCHAR* a_szName, TINT a_iSize)
{
	// The terminator needs room even when the name is cut to nothing.
	TASSERT(a_iSize > 0);
	const TWCHAR* pwcStart = a_wszPath;
	const TWCHAR* pwcSlash = TNULL;
	for (const TWCHAR* pwc = a_wszPath; *pwc != 0; ++pwc) {
		if (*pwc == u'\\') pwcStart = pwc + 1;
		else if (*pwc == u'/') pwcSlash = pwc + 1;
	}
	// A start that never moved means no backslash was found. A backslash wins even over a later
	// slash: "ui\a/B.wav" gives "a/b.wav".
	if (pwcStart == a_wszPath && pwcSlash != TNULL) pwcStart = pwcSlash;

	TINT iLength = 0;
	for (const TWCHAR* pwc = pwcStart; *pwc != 0 && iLength < a_iSize - 1; ++pwc) {
		// Only the low byte survives, so U+0142 becomes 0x42, 'B', and is then lower-cased to 'b'.
		TCHAR c = TCHAR(*pwc & 0xFF);
		a_szName[iLength++] = (c >= 'A' && c <= 'Z') ? TCHAR(c - 'A' + 'a') : c;
	}
	a_szName[iLength] = 0;
}

TXUIAudio::t_Sound TXUISound::FindSound(TXUIResource* a_pResource, TUINT32 a_uiString)
{
	TXUIAudio* pAudio = GetXUISoundAudio();
	const TWCHAR* wszPath = a_pResource->GetString(TUINT16(a_uiString));
	if (pAudio == TNULL || wszPath == TNULL) return TNULL;
	TCHAR szName[XUISOUND_NAME_SIZE];
	MakeSoundName(wszPath, szName, XUISOUND_NAME_SIZE);
	return pAudio->FindSound(szName);
}

void TXUISound::Play()
{
	TXUIAudio* pAudio = GetXUISoundAudio();
	if (pAudio != TNULL) pAudio->PlaySound(m_pSound, m_fVolume, m_pChannel);
}

TBOOL TXUISound::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	TXUIElement::Create(a_pResource, a_pRecord, TTRUE);
	// The type must match exactly. Any other record keeps the constructor's defaults, and
	// m_bXAudio staying false makes later File keys ignored.
	if (a_pRecord->GetTypeInfo() != &XURXUISoundXAudioData::ms_oTypeInfo) return TTRUE;
	const XURXUISoundXAudioData* pRecord = static_cast<const XURXUISoundXAudioData*>(a_pRecord);

	m_bXAudio = TTRUE;
	m_eState = pRecord->m_uiState;
	// Converted before the Play below, which hands m_fVolume to the audio.
	m_fVolume = XUISoundDecibelsToLinear(pRecord->m_fVolume);
	m_uiFileIndex = pRecord->m_uiFile;
	m_pSound = FindSound(a_pResource, m_uiFileIndex);
	if (m_pSound != TNULL && m_eState == XURXUISoundData::STATE_PLAY) Play();
	return TTRUE;
}

void TXUISound::SetFile(TXUIResource* a_pResource, TUINT32 a_uiFile)
{
	// A key with the index already in use must not restart the sound.
	if (a_uiFile == m_uiFileIndex) return;
	if (a_uiFile == 0) {
		// A playing channel plays on.
		m_pSound = TNULL;
		m_uiFileIndex = 0;
		return;
	}
	TXUIAudio::t_Sound pSound = FindSound(a_pResource, a_uiFile);
	// Two indices can resolve to the same sound; its playback then goes on and only the index
	// changes.
	if (pSound != m_pSound) {
		m_pSound = pSound;
		TXUIAudio* pAudio = GetXUISoundAudio();
		if (m_eState == XURXUISoundData::STATE_PLAY && pAudio != TNULL) {
			// Stopped first, because m_pChannel is the element's only hold on the old playback and
			// the same member is handed to PlaySound.
			pAudio->StopSound(m_pChannel);
			pAudio->PlaySound(m_pSound, m_fVolume, m_pChannel);
		}
	}
	// Stored even when the lookup found nothing, so a repeated key does not search again.
	m_uiFileIndex = a_uiFile;
}

void TXUISound::SetState(TUINT32 a_uiState)
{
	m_eState = a_uiState;
	if (a_uiState == XURXUISoundData::STATE_PLAY) {
		if (m_pChannel == TXUIAudio::NO_CHANNEL && m_pSound != TNULL) Play();
	}
	else if (a_uiState == XURXUISoundData::STATE_STOP && m_pChannel != TXUIAudio::NO_CHANNEL) {
		TXUIAudio* pAudio = GetXUISoundAudio();
		if (pAudio != TNULL) pAudio->StopSound(m_pChannel);
		// Forgotten even without an audio, so that a later play state is not held back by a stale
		// channel.
		m_pChannel = TXUIAudio::NO_CHANNEL;
	}
}

void TXUISound::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex >= 2) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	// A file index or a state has no meaningful value between two keys, so it is stepped, not
	// interpolated.
	const TUINT32 uiValue = StepValue(a_uiFrom, a_uiTo, a_fScalar);
	if (a_uiObjectIndex == 0) {
		if (m_bXAudio && a_uiPropIndex == XURXUISoundXAudioData::Prop_File) SetFile(a_pResource, uiValue);
	}
	else if (a_uiPropIndex == XURXUISoundData::Prop_State) {
		SetState(uiValue);
	}
}

void TXUISound::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex >= 2) {
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
		return;
	}
	if (a_uiObjectIndex != 1 || a_uiPropIndex != XURXUISoundData::Prop_Volume) return;
	// Interpolating before the conversion keeps the fade even in decibels: halfway from 0 to -40
	// is -20, a volume of 0.1, where mixing the linear ends would give about 0.5.
	m_fVolume = XUISoundDecibelsToLinear(a_fFrom + (a_fTo - a_fFrom) * a_fScalar);
	TXUIAudio* pAudio = GetXUISoundAudio();
	// Without a channel the volume is only stored, and the next Play starts with it.
	if (m_pChannel != TXUIAudio::NO_CHANNEL && pAudio != TNULL) pAudio->SetSoundVolume(m_pChannel, m_fVolume);
}

} // namespace Varen
