#pragma once
// The record of an "XuiScrollEnd" block: the control record and the scroll-end level.
//
// Scroll-end level of the payload: a presence byte, a one-byte mask when the property word is
// not 0, then bit 0 Direction (u32: 0 up, 1 down, 2 left, 3 right; anything else is refused).

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

class XURXUIScrollEndData : public XURXUIControlData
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
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// The record as a XuiScrollEnd record when its type is, or derives from, that level; null
	// for null and for any other record.
	static XURXUIScrollEndData* FromElementData(XURXUIElementData* a_pRecord);

	TUINT32 m_uiDirection;

protected:
	TBOOL LoadScrollEndLevel(TXUIReader& a_rReader);
};

} // namespace Varen
