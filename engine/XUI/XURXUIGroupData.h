#pragma once
// The record of an "XuiGroup" block: the element record and a group level that holds only its
// presence byte, skipped unread. The group level has no properties: object 0 is that level and
// objects 1 and up are the element level's, one lower.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

class XURXUIGroupData : public XURXUILevelData<XURXUIElementData, nullptr, 0>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIGroup.
	XURXUIGroupData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Object 0 is 4 bytes wide, whatever the index.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
