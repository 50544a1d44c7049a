/*
 * Builds a scroll-end record, whose one property is the direction it marks, with up as the
 * default. Load reads the control record and then this level, and it fails on a direction that has
 * no slot. FromElementData gives other code a typed view of a generic record.
 */
#include "engine/XUI/XURXUIScrollEndData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUIScrollEndData::ms_oTypeInfo = {u"XuiScrollEnd", &XURXUIControlData::ms_oTypeInfo};

XURXUIScrollEndData::XURXUIScrollEndData()
    : m_uiDirection(0)
{
	m_pClass = TClass::Find("TXUIScrollEnd", &TGetClass(TXUIElement));
}

XURXUIScrollEndData* XURXUIScrollEndData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUIScrollEndData>(a_pRecord);
}

TBOOL XURXUIScrollEndData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadScrollEndLevel(a_rReader);
}

TBOOL XURXUIScrollEndData::LoadScrollEndLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_Direction:
				// The member is written before it is checked, so a refused value stays in the
				// record; after TFALSE the direction must not be used as an index. 3 passes, 4 is
				// refused.
				bRead = a_rReader.ReadUInt32(m_uiDirection);
				// A list keeps one marker slot per direction.
				if (bRead && m_uiDirection >= NUM_DIRECTIONS) bRead = a_rReader.Fail("scroll-end Direction outside 0..3");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
