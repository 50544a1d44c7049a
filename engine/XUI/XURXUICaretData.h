#pragma once
// The record of an "XuiCaret" block: the control record and a caret level that has no
// properties, only its presence byte, which must be 0. In timeline addressing object 0 is the
// empty caret level; higher ones go to the control level, one lower.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

class XURXUICaretData : public XURXUILevelData<XURXUIControlData, nullptr, 0>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUICaret.
	XURXUICaretData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
