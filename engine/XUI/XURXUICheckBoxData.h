#pragma once
// The record of an "XuiCheckbox" block: the control record and the check-box level.
//
// Check-box level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then bit 0 PressKey (u32).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURCheckBoxLevelProps[] = {
    {"PressKey", XURPropKind::Integer},
};

class XURXUICheckBoxData : public XURXUILevelData<XURXUIControlData, XURCheckBoxLevelProps, 1>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_PressKey,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUICheckBox.
	XURXUICheckBoxData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiCheckbox record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUICheckBoxData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiPressKey;

protected:
	TBOOL LoadCheckBoxLevel(TXUIReader& a_rReader);
};

} // namespace Varen
