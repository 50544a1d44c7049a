#pragma once
// The record of an "XuiText" block: the element record and one text level, whose values the
// live text (TXUIText) takes at creation.
//
// Text level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 Text (u16 string index), 1 TextColor (u32 ARGB), 2 DropShadowColor
// (u32 ARGB), 3 PointSize (float, kept truncated), 4 Font (u16 string index), 5 TextStyle
// (u32), 6 LineSpacingAdjust (u32, kept as a signed 32-bit pattern).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURTextLevelProps[] = {
    {"Text", XURPropKind::String},
    {"TextColor", XURPropKind::Colour},
    {"DropShadowColor", XURPropKind::Colour},
    {"PointSize", XURPropKind::Integer},
    {"Font", XURPropKind::String},
    {"TextStyle", XURPropKind::Integer},
    {"LineSpacingAdjust", XURPropKind::Integer},
};

class XURXUITextData : public XURXUILevelData<XURXUIElementData, XURTextLevelProps, 7>
{
public:
	// Timeline property indices of the text level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_Text,
		Prop_TextColor,
		Prop_DropShadowColor,
		Prop_PointSize,
		Prop_Font,
		Prop_TextStyle,
		Prop_LineSpacingAdjust,
		Prop_NUMOF,
	};

	// TextStyle bits the text element reads.
	static constexpr TUINT32 TextStyle_DropShadow = 0x1;
	static constexpr TUINT32 TextStyle_NoWordWrap = 0x10;
	static constexpr TUINT32 TextStyle_AlignLeft = 0x100;
	static constexpr TUINT32 TextStyle_AlignRight = 0x200;
	static constexpr TUINT32 TextStyle_CentreX = 0x400;
	static constexpr TUINT32 TextStyle_CentreY = 0x1000;

	static constexpr TUINT32 DEFAULT_TEXT_COLOUR = 0xFF000000;
	static constexpr TUINT32 DEFAULT_DROP_SHADOW_COLOUR = 0x80000000;
	static constexpr TUINT32 DEFAULT_POINT_SIZE = 14;
	// Left-aligned, no word wrap.
	static constexpr TUINT32 DEFAULT_TEXT_STYLE = 0x110;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIText.
	XURXUITextData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiText; // string index, 0 none
	TUINT32 m_uiTextColour;
	TUINT32 m_uiDropShadowColour;
	TUINT32 m_uiPointSize;
	TUINT16 m_uiFont; // string index, 0 the default font
	TUINT32 m_uiTextStyle;
	TINT32 m_iLineSpacingAdjust;

private:
	TBOOL LoadTextLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
