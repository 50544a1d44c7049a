#pragma once
// The record of an "XuiGroup" block: the element record and a group level that holds only its
// presence byte, skipped unread. The group level has no properties: object 0 is that level and
// objects 1 and up are the element level's, one lower.

#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

class XURXUIGroupData : public XURXUIElementData
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIGroup.
	XURXUIGroupData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
