#pragma once
// The record of an "XuiCaret" block: the control record and a caret level that has no
// properties, only its presence byte, which must be 0.

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

class XURXUICaretData : public XURXUIControlData
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUICaret.
	XURXUICaretData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	// Object 0 is the empty caret level; higher ones go to the control level, one lower.
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
