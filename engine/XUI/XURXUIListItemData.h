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

class XURXUIListItemData : public XURXUICheckBoxData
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
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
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
