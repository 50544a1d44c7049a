#pragma once
// The record of an "XuiNineGrid" block: the element record and one nine-grid level, whose
// values the live nine grid (TXUINineGrid) takes at creation.
//
// Nine-grid level: a presence byte, a one-byte mask when the property word is not 0, then in bit
// order: 0 TextureFileName (u16 string index), 1 LeftOffset, 2 TopOffset, 3 RightOffset,
// 4 BottomOffset (u32 pixels each), 5 NoCenter (u8, non-zero true).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURNineGridLevelProps[] = {
    {"TextureFileName", XURPropKind::String},
    {"LeftOffset", XURPropKind::Integer},
    {"TopOffset", XURPropKind::Integer},
    {"RightOffset", XURPropKind::Integer},
    {"BottomOffset", XURPropKind::Integer},
    {"NoCenter", XURPropKind::Bool},
};

class XURXUINineGridData : public XURXUILevelData<XURXUIElementData, XURNineGridLevelProps, 6>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_TextureFileName,
		Prop_LeftOffset,
		Prop_TopOffset,
		Prop_RightOffset,
		Prop_BottomOffset,
		Prop_NoCenter,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUINineGrid.
	XURXUINineGridData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiTextureFileName; // string index, 0 none
	// Left, top, right, bottom in pixels.
	TUINT32 m_auiOffsets[4];
	TBOOL m_bNoCenter;

private:
	TBOOL LoadNineGridLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
