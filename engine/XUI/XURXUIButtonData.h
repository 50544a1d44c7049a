#pragma once
// The record of an "XuiButton" block: the control record and the button level, which the
// back, message-box and navigation buttons' records extend.
//
// Button level of the payload: a presence byte, a one-byte mask when the property word is not
// 0, then bit 0 PressKey (u32). The derived button levels follow it in the same one-byte-mask
// form: bools are one byte, strings u16 string indices, integers u32.

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

class XURXUIButtonData : public XURXUIControlData
{
public:
	// Timeline property indices of the button level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_PressKey,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIButton.
	XURXUIButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiPressKey;
};

// A property of a one-byte-mask level (the levels of the button, radio and check-box records):
// its timeline name and its byte width (1 bool, 2 string index, 4 integer).
struct XURLevelProp
{
	const TCHAR* m_szName;
	TUINT32 m_uiSize;
};

// Reads a one-byte-mask level of these properties into a_puiValues (one per property; set bits
// only) under the record's property word. String indices past the table fail the cursor; mask
// bits past the properties carry no value.
TBOOL XURLoadByteMaskLevel(TUINT16 a_uiPropertyWord, const TXUIResource* a_pResource, TXUIReader& a_rReader,
                           const XURLevelProp* a_pProps, TUINT32 a_uiCount, TUINT32* a_puiValues);
// A level without properties: its presence byte must be 0 (else the cursor fails).
TBOOL XURLoadEmptyLevel(TXUIReader& a_rReader, const TCHAR* a_szWhat);
// The index of a_szName among a_pProps, or a_uiCount when it is none of them.
TUINT32 XURFindLevelProp(const XURLevelProp* a_pProps, TUINT32 a_uiCount, const TCHAR* a_szName);

} // namespace Varen
