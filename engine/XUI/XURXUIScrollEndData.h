#pragma once
// The record of an "XuiScrollEnd" block: the control record and the scroll-end level.
//
// Scroll-end level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then bit 0 Direction (u32: 0 up, 1 down, 2 left, 3 right; anything else is refused).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURScrollEndLevelProps[] = {
    {"Direction", XURPropKind::Integer},
};

class XURXUIScrollEndData : public XURXUILevelData<XURXUIControlData, XURScrollEndLevelProps, 1>
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_Direction,
		Prop_NUMOF,
	};

	// Directions: the list's marker slots.
	enum : TUINT32
	{
		DIRECTION_UP,
		DIRECTION_DOWN,
		DIRECTION_LEFT,
		DIRECTION_RIGHT,
		NUM_DIRECTIONS,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIScrollEnd.
	XURXUIScrollEndData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiScrollEnd record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUIScrollEndData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiDirection;

protected:
	TBOOL LoadScrollEndLevel(TXUIReader& a_rReader);
};

} // namespace Varen
