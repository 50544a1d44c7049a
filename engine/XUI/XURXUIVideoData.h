#pragma once
// The record of an "XuiVideo" block: the element record and one video level, whose values the
// live video element (TXUIVideo) takes at creation.
//
// Video level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 File (u16 string index), 1 SizeMode (u32, kept and not used), 2 Pause
// (one byte, non-zero true), 3 Loop (one byte), 4 Volume (float decibels).

#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

class XURXUIVideoData : public XURXUIElementData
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
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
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
