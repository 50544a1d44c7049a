#pragma once
// The records of "XuiRadioButton" (the control record and a level of bit 0 PressKey, u32) and
// "XuiRadioGroup" (the control record and an empty level). Levels as XURXUILevelData.h
// describes.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURRadioButtonLevelProps[] = {{"PressKey", XURPropKind::Integer}};

class XURXUIRadioButtonData : public XURXUILevelData<XURXUIControlData, XURRadioButtonLevelProps, 1>
{
public:
	enum : TUINT32
	{
		Prop_PressKey,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIRadioButton.
	XURXUIRadioButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiPressKey;
};

class XURXUIRadioGroupData : public XURXUILevelData<XURXUIControlData, nullptr, 0>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIRadioGroup.
	XURXUIRadioGroupData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
