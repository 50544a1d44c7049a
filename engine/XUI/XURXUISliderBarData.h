#pragma once
// The record of an "XuiSlider" block: the control record and the slider level.
//
// Slider level of the payload: a presence byte, a one-byte mask when the property word is not
// 0, then in bit order: 0 RangeMin, 1 RangeMax, 2 Value, 3 Step (s32), 4 Vertical (u8),
// 5 AccelInc, 6 AccelTime (s32). A range whose maximum lies below its minimum is refused; a
// value outside the range is clamped into it.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURSliderBarLevelProps[] = {
    {"RangeMin", XURPropKind::Integer},
    {"RangeMax", XURPropKind::Integer},
    {"Value", XURPropKind::Integer},
    {"Step", XURPropKind::Integer},
    {"Vertical", XURPropKind::Bool},
    {"AccelInc", XURPropKind::Integer},
    {"AccelTime", XURPropKind::Integer},
};

class XURXUISliderBarData : public XURXUILevelData<XURXUIControlData, XURSliderBarLevelProps, 7>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_RangeMin,
		Prop_RangeMax,
		Prop_Value,
		Prop_Step,
		Prop_Vertical,
		Prop_AccelInc,
		Prop_AccelTime,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUISliderBar.
	XURXUISliderBarData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiSlider record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUISliderBarData* FromElementData(XURXUIElementData* a_pRecord);

	TINT32 m_iRangeMin;
	TINT32 m_iRangeMax;
	TINT32 m_iValue;
	TINT32 m_iStep;
	TBOOL m_bVertical;
	TINT32 m_iAccelInc;
	TINT32 m_iAccelTime;

protected:
	// A range upside down is refused; a value outside the range is clamped into it.
	TBOOL CheckRange(TXUIReader& a_rReader);
	TBOOL LoadSliderBarLevel(TXUIReader& a_rReader);
};

} // namespace Varen
