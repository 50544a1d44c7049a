#pragma once
// The record of an "XuiLabel" block: the element and control records and a label level of a
// presence byte which, when not 0, is followed by four bytes skipped unread. The label level
// has no properties: object 0 is that level and objects 1 and up are the control level's and
// below, one lower.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

class XURXUILabelData : public XURXUILevelData<XURXUIControlData, nullptr, 0>
{
public:
	// Bytes that follow a present label level.
	static constexpr TUINT32 LABEL_LEVEL_SIZE = 4;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIGroup.
	XURXUILabelData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Object 0 is 4 bytes wide, whatever the index.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
