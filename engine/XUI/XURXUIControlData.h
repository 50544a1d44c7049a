#pragma once
// The record of an "XuiControl" block: the element record and the control level, which every
// focusable record (buttons, scenes and their kin) carries above the element level.
//
// Control level of the payload: a presence byte, a two-byte mask when the property word is not
// 0, then in bit order: 0 ClassOverride, 1 Visual, 2 Enabled (u8), 3 UnfocussedInput (u8),
// 4-7 NavLeft, NavRight, NavUp, NavDown, 8 Text, 10 ImagePath; the others are u16 string
// indices. Bit 9 carries no value, and bits past 10 name no property.

#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

class XURXUIControlData : public XURXUIElementData
{
public:
	// Timeline property indices of the control level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_ClassOverride,
		Prop_Visual,
		Prop_Enabled,
		Prop_UnfocussedInput,
		Prop_NavLeft,
		Prop_NavRight,
		Prop_NavUp,
		Prop_NavDown,
		Prop_Text,
		Prop_Unnamed, // no value in a payload
		Prop_ImagePath,
		Prop_NUMOF,
	};

	// Navigation directions, in the order of the Nav properties.
	enum : TINT
	{
		NAV_LEFT,
		NAV_RIGHT,
		NAV_UP,
		NAV_DOWN,
		NAV_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIControl.
	XURXUIControlData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a control record when its type descends from the control level; null for
	// null and for any other record.
	static XURXUIControlData* FromElementData(XURXUIElementData* a_pRecord);

	// String indices, 0 none.
	TUINT16 m_uiClassOverride;
	TUINT16 m_uiVisual;
	TUINT16 m_auiNav[NAV_NUMOF];
	TUINT16 m_uiText;
	TUINT16 m_uiImagePath;
	TBOOL m_bEnabled;
	TBOOL m_bUnfocussedInput;

protected:
	// Reads the control level, which follows the element level; derived levels call Load, then
	// read their own.
	TBOOL LoadControlLevel(TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
