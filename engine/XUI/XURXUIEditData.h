#pragma once
// The record of an "XuiEdit" block: the control record and the edit level, whose values are
// read and checked but drive nothing (there is no text entry).
//
// Edit level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 TextLimit (u32), 1 AllowedChars, 2 PasswordChar (u16 string indices),
// 3 ReadOnly, 4 Multiline, 5 SmoothScroll (u8, kept as read).

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

class XURXUIEditData : public XURXUIControlData
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_TextLimit,
		Prop_AllowedChars,
		Prop_PasswordChar,
		Prop_ReadOnly,
		Prop_Multiline,
		Prop_SmoothScroll,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIEditBox.
	XURXUIEditData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiEdit record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUIEditData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiTextLimit;
	TUINT16 m_uiAllowedChars;
	TUINT16 m_uiPasswordChar;
	TUINT8 m_uiReadOnly;
	TUINT8 m_uiMultiline;
	TUINT8 m_uiSmoothScroll;

protected:
	TBOOL LoadEditLevel(TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
