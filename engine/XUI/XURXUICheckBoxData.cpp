/*
 * Reads a check box as the control record followed by a masked level, whose set bits say which
 * properties are in the data.
 */
#include "engine/XUI/XURXUICheckBoxData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUICheckBoxData::ms_oTypeInfo = {u"XuiCheckbox", &XURXUIControlData::ms_oTypeInfo};

XURXUICheckBoxData::XURXUICheckBoxData()
    : m_uiPressKey(0)
{
	m_pClass = TClass::Find("TXUICheckBox", &TGetClass(TXUIElement));
}

XURXUICheckBoxData* XURXUICheckBoxData::FromElementData(XURXUIElementData* a_pRecord)
{
	// The type is checked before the cast, so callers can pass any record and test for null.
	return XURRecordAs<XURXUICheckBoxData>(a_pRecord);
}

TBOOL XURXUICheckBoxData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadCheckBoxLevel(a_rReader);
}

TBOOL XURXUICheckBoxData::LoadCheckBoxLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		// A clear bit means no bytes in the stream: the member keeps its value, 0 from the
		// constructor. Values follow in bit order.
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_PressKey: bRead = a_rReader.ReadUInt32(m_uiPressKey); break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
