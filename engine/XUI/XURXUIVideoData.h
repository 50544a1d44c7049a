#pragma once
// The record of an "XuiVideo" block: the element record and one video level, whose values the
// live video element (TXUIVideo) takes at creation.
//
// Video level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 File (u16 string index), 1 SizeMode (u32, kept and not used), 2 Pause
// (one byte, non-zero true), 3 Loop (one byte), 4 Volume (float decibels).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURVideoLevelProps[] = {
    {"File", XURPropKind::String},
    {"SizeMode", XURPropKind::Integer},
    {"Pause", XURPropKind::Bool},
    {"Loop", XURPropKind::Integer},
    {"Volume", XURPropKind::Float},
};

class XURXUIVideoData : public XURXUILevelData<XURXUIElementData, XURVideoLevelProps, 5>
{
public:
	// Timeline property indices of the video level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_File,
		Prop_SizeMode,
		Prop_Pause,
		Prop_Loop,
		Prop_Volume,
		Prop_NUMOF,
	};

	static constexpr TFLOAT DEFAULT_VOLUME_DB = -12.0f;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIVideo.
	XURXUIVideoData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// An index past the level's properties is 4 bytes wide at object 0.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiFile; // string index, 0 none
	TUINT32 m_uiSizeMode;
	TBOOL m_bPause;
	TBOOL m_bLoop;
	TFLOAT m_fVolume; // decibels

private:
	TBOOL LoadVideoLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
