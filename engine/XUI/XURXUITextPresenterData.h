#pragma once
// The record of an "XuiTextPresenter" block: the element record and one text-presenter level,
// whose values the live presenter (TXUITextPresenter) takes at creation.
//
// Text-presenter level of the payload: a presence byte, a one-byte mask when the property word
// is not 0, then in bit order: 0 TextColor (u32 ARGB), 1 DropShadowColor (u32 ARGB), 2 PointSize
// (float, kept truncated), 3 Font (u16 string index), 4 TextStyle (u32), 5 LineSpacingAdjust
// (u32, kept as a signed 32-bit pattern), 6 DataAssociation (u32).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURTextPresenterLevelProps[] = {
    {"TextColor", XURPropKind::Colour},
    {"DropShadowColor", XURPropKind::Colour},
    {"PointSize", XURPropKind::Integer},
    {"Font", XURPropKind::String},
    {"TextStyle", XURPropKind::Integer},
    {"LineSpacingAdjust", XURPropKind::Integer},
    {"DataAssociation", XURPropKind::Integer},
};

class XURXUITextPresenterData : public XURXUILevelData<XURXUIElementData, XURTextPresenterLevelProps, 7>
{
public:
	// Timeline property indices of the text-presenter level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_TextColor,
		Prop_DropShadowColor,
		Prop_PointSize,
		Prop_Font,
		Prop_TextStyle,
		Prop_LineSpacingAdjust,
		Prop_DataAssociation,
		Prop_NUMOF,
	};

	static constexpr TUINT32 DEFAULT_TEXT_COLOUR = 0xFF000000;
	static constexpr TUINT32 DEFAULT_DROP_SHADOW_COLOUR = 0x80000000;
	static constexpr TUINT32 DEFAULT_POINT_SIZE = 14;
	// Left-aligned, word-wrapped.
	static constexpr TUINT32 DEFAULT_TEXT_STYLE = 0x100;

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUITextPresenter.
	XURXUITextPresenterData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiTextColour;
	TUINT32 m_uiDropShadowColour;
	TUINT32 m_uiPointSize;
	TUINT16 m_uiFont; // string index, 0 the default font
	TUINT32 m_uiTextStyle;
	TINT32 m_iLineSpacingAdjust;
	TUINT32 m_uiDataAssociation;

private:
	TBOOL LoadPresenterLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
