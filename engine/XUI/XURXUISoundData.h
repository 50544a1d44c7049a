#pragma once
// The records of the sound types, all made into TXUISound elements: the sound level above the
// element record ("XuiSound", no file type of its own), and above it the "XuiSoundXACT" level
// (a cue of a sound and wave bank) or the "XuiSoundXAudio" level (a sound named by a path).
// Levels as XURXUILevelData.h describes.
//
// Sound level: 0 State (u32, 2 plays, 4 stops), 1 Loop (bool), 2 Finish (bool), 3 Volume (float
// decibels, the only float property).
// XACT level: 0 Cue, 1 SoundBank, 2 WaveBank (strings). XAudio level: 0 File (string).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURSoundLevelProps[] = {
    {"State", XURPropKind::Integer}, {"Loop", XURPropKind::Bool}, {"Finish", XURPropKind::Bool},
    {"Volume", XURPropKind::Float}};
inline constexpr XURLevelProp XURSoundXACTLevelProps[] = {
    {"Cue", XURPropKind::String}, {"SoundBank", XURPropKind::String}, {"WaveBank", XURPropKind::String}};
inline constexpr XURLevelProp XURSoundXAudioLevelProps[] = {{"File", XURPropKind::String}};

class XURXUISoundData : public XURXUILevelData<XURXUIElementData, XURSoundLevelProps, 4>
{
public:
	// Timeline property indices of the sound level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_State,
		Prop_Loop,
		Prop_Finish,
		Prop_Volume,
		Prop_NUMOF,
	};

	static constexpr TUINT32 STATE_PLAY = 2;
	static constexpr TUINT32 STATE_STOP = 4;
	static constexpr TFLOAT DEFAULT_VOLUME_DB = -12.0f;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUISound.
	XURXUISoundData();

	// A Volume that is not a finite number fails the cursor.
	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiState;
	TBOOL m_bLoop;   // kept, not used
	TBOOL m_bFinish; // kept, not used
	TFLOAT m_fVolume; // decibels
};

class XURXUISoundXACTData : public XURXUILevelData<XURXUISoundData, XURSoundXACTLevelProps, 3>
{
public:
	enum : TUINT32
	{
		Prop_Cue,
		Prop_SoundBank,
		Prop_WaveBank,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// Kept, not used; string indices.
	TUINT16 m_uiCue = 0;
	TUINT16 m_uiSoundBank = 0;
	TUINT16 m_uiWaveBank = 0;
};

class XURXUISoundXAudioData : public XURXUILevelData<XURXUISoundData, XURSoundXAudioLevelProps, 1>
{
public:
	enum : TUINT32
	{
		Prop_File,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiFile = 0; // string index, 0 none
};

} // namespace Varen
