#pragma once
// The record of an "XuiEdit" block: the control record and the edit level, whose values are
// read and checked but drive nothing (there is no text entry).
//
// Edit level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 TextLimit (u32), 1 AllowedChars, 2 PasswordChar (u16 string indices),
// 3 ReadOnly, 4 Multiline, 5 SmoothScroll (u8, kept as read).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XUREditLevelProps[] = {
    {"TextLimit", XURPropKind::Integer},
    {"AllowedChars", XURPropKind::String},
    {"PasswordChar", XURPropKind::String},
    {"ReadOnly", XURPropKind::Bool},
    {"Multiline", XURPropKind::Bool},
    {"SmoothScroll", XURPropKind::Bool},
};

class XURXUIEditData : public XURXUILevelData<XURXUIControlData, XUREditLevelProps, 6>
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
