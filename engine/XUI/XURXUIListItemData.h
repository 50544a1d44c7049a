#pragma once
// The record of an "XuiListItem" block: the check-box record and the list-item level. A list
// creates its items from the list-item record of its skin visual and reads the layout values
// here.
//
// List-item level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then in bit order: 0 Layout (u32), 1 Checkable (u8), 2 SelectedSize (u32),
// 3 KeepSizeUnfocused (u8), 4 InterItemSpacing (u32 vector index, -1 none).

#include "engine/XUI/XURXUICheckBoxData.h"

namespace Varen {

inline constexpr XURLevelProp XURListItemLevelProps[] = {
    {"Layout", XURPropKind::Integer},
    {"Checkable", XURPropKind::Bool},
    {"SelectedSize", XURPropKind::Integer},
    {"KeepSizeUnfocused", XURPropKind::Bool},
    {"InterItemSpacing", XURPropKind::Integer},
};

class XURXUIListItemData : public XURXUILevelData<XURXUICheckBoxData, XURListItemLevelProps, 5>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_Layout,
		Prop_Checkable,
		Prop_SelectedSize,
		Prop_KeepSizeUnfocused,
		Prop_InterItemSpacing,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIListItem.
	XURXUIListItemData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiListItem record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUIListItemData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiLayout;
	TBOOL m_bCheckable;
	TUINT32 m_uiSelectedSize;
	TBOOL m_bKeepSizeUnfocused;
	TINT32 m_iInterItemSpacing;

protected:
	TBOOL LoadListItemLevel(TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
