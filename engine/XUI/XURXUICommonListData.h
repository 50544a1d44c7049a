#pragma once
// The record of an "XuiCommonList" block: the list record and a common-list level.
//
// Common-list level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then in bit order: 0 ItemsText, 1 ItemsImage, 2 ItemsNavPath, each a u16 string index
// of a multi-line string (one line per item, each ended by "\r\n").

#include "engine/XUI/XURXUIListData.h"

namespace Varen {

inline constexpr XURLevelProp XURCommonListLevelProps[] = {
    {"ItemsText", XURPropKind::String},
    {"ItemsImage", XURPropKind::String},
    {"ItemsNavPath", XURPropKind::String},
};

class XURXUICommonListData : public XURXUILevelData<XURXUIListData, XURCommonListLevelProps, 3>
{
public:
	// Timeline property indices of the common-list level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_ItemsText,
		Prop_ItemsImage,
		Prop_ItemsNavPath,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUICommonList.
	XURXUICommonListData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// An index past the level's properties is 4 bytes wide at object 0.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a common-list record when its type descends from that level; else null.
	static XURXUICommonListData* FromElementData(XURXUIElementData* a_pRecord);

	// String indices, 0 none, in property order.
	TUINT16 m_auiItems[Prop_NUMOF];

private:
	TBOOL LoadCommonListLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
