/*
 * Loads the sound record and its two variants, one naming a cue with its banks and one naming a
 * file. Each Load copies its members into 32-bit slots in property order, lets LoadLevel work on
 * the slots, and copies them back only on success. A failure therefore leaves the fields of that
 * level as they were.
 */
#include "engine/XUI/XURXUISoundData.h"

#include <bit>
#include <cmath>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

// ---------------------------------------------------------------------------------------------
// XURXUISoundData

const XURXUITypeInfo XURXUISoundData::ms_oTypeInfo = {u"XuiSound", &XURXUIElementData::ms_oTypeInfo};

XURXUISoundData::XURXUISoundData()
    : m_uiState(STATE_PLAY), m_bLoop(TFALSE), m_bFinish(TFALSE), m_fVolume(DEFAULT_VOLUME_DB)
{
	// Every class record links itself during static initialisation, so one lookup holds.
	static TClass* const s_pClass = TClass::Find("TXUISound", &TGetClass(TXUIElement));
	m_pClass = s_pClass;
}

TBOOL XURXUISoundData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The slots are integers, so the volume travels as its raw bits: -12.0f goes in as 0xC1400000.
	// A numeric cast would lose the fraction and break the bit_cast back.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiState, m_bLoop, m_bFinish, std::bit_cast<TUINT32>(m_fVolume)};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	const TFLOAT fVolume = std::bit_cast<TFLOAT>(auiValues[Prop_Volume]);
	// Tested before the first assignment, so an infinite or NaN volume changes none of the four
	// fields.
	if (!std::isfinite(fVolume)) return a_rReader.Fail("sound volume not a number");
	m_uiState = auiValues[Prop_State];
	m_bLoop = auiValues[Prop_Loop] != 0;
	m_bFinish = auiValues[Prop_Finish] != 0;
	m_fVolume = fVolume;
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// XURXUISoundXACTData

const XURXUITypeInfo XURXUISoundXACTData::ms_oTypeInfo = {u"XuiSoundXACT", &XURXUISoundData::ms_oTypeInfo};

TBOOL XURXUISoundXACTData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 auiValues[Prop_NUMOF] = {m_uiCue, m_uiSoundBank, m_uiWaveBank};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	// The slots are 32 bits wide but the string indices are 16, so the casts keep the low half.
	m_uiCue = TUINT16(auiValues[Prop_Cue]);
	m_uiSoundBank = TUINT16(auiValues[Prop_SoundBank]);
	m_uiWaveBank = TUINT16(auiValues[Prop_WaveBank]);
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// XURXUISoundXAudioData

const XURXUITypeInfo XURXUISoundXAudioData::ms_oTypeInfo = {u"XuiSoundXAudio", &XURXUISoundData::ms_oTypeInfo};

TBOOL XURXUISoundXAudioData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// A slot that LoadLevel does not write returns the present index, 0 by default.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiFile};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiFile = TUINT16(auiValues[Prop_File]);
	return TTRUE;
}

} // namespace Varen
