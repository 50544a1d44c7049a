#pragma once
// The record of an "XuiProgressBar" block: the control record and the progress-bar level.
//
// Progress-bar level of the payload: a presence byte, a one-byte mask when the property word
// is not 0, then in bit order: 0 RangeMin, 1 RangeMax, 2 Value (s32). A range whose maximum
// lies below its minimum is refused; a value outside the range is clamped into it.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURProgressBarLevelProps[] = {
    {"RangeMin", XURPropKind::Integer},
    {"RangeMax", XURPropKind::Integer},
    {"Value", XURPropKind::Integer},
};

class XURXUIProgressBarData : public XURXUILevelData<XURXUIControlData, XURProgressBarLevelProps, 3>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_RangeMin,
		Prop_RangeMax,
		Prop_Value,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIProgressBar.
	XURXUIProgressBarData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiProgressBar record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUIProgressBarData* FromElementData(XURXUIElementData* a_pRecord);

	TINT32 m_iRangeMin;
	TINT32 m_iRangeMax;
	TINT32 m_iValue;

protected:
	// A range upside down is refused; a value outside the range is clamped into it.
	TBOOL CheckRange(TXUIReader& a_rReader);
	TBOOL LoadProgressBarLevel(TXUIReader& a_rReader);
};

} // namespace Varen
