#pragma once
// The record of an "XuiCommonList" block: the list record and a common-list level.
//
// Common-list level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then in bit order: 0 ItemsText, 1 ItemsImage, 2 ItemsNavPath, each a u16 string index
// of a multi-line string (one line per item, each ended by "\r\n").

#include "engine/XUI/XURXUIListData.h"

namespace Varen {

class XURXUICommonListData : public XURXUIListData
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
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a common-list record when its type descends from that level; else null.
	static XURXUICommonListData* FromElementData(XURXUIElementData* a_pRecord);

	// String indices, 0 none, in property order.
	TUINT16 m_auiItems[Prop_NUMOF];

private:
	TBOOL LoadCommonListLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
