#pragma once
// The record of an "XuiCheckbox" block: the control record and the check-box level.
//
// Check-box level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then bit 0 PressKey (u32).

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

class XURXUICheckBoxData : public XURXUIControlData
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_PressKey,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUICheckBox.
	XURXUICheckBoxData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiCheckbox record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUICheckBoxData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiPressKey;

protected:
	TBOOL LoadCheckBoxLevel(TXUIReader& a_rReader);
};

} // namespace Varen
