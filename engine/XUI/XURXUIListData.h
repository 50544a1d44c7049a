#pragma once
// The record of an "XuiList" block: the element and control records and a list level.
//
// List level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 Wrap (one byte, non-zero true).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURListLevelProps[] = {
    {"Wrap", XURPropKind::Bool},
};

class XURXUIListData : public XURXUILevelData<XURXUIControlData, XURListLevelProps, 1>
{
public:
	// Timeline property indices of the list level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_Wrap,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIList.
	XURXUIListData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// An index past the level's properties is 4 bytes wide at object 0.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a list record when its type descends from the list level; null for null
	// and for any other record.
	static XURXUIListData* FromElementData(XURXUIElementData* a_pRecord);

	TBOOL m_bWrap;

protected:
	// Reads the list level, which follows the control level.
	TBOOL LoadListLevel(TXUIReader& a_rReader);
};

} // namespace Varen
