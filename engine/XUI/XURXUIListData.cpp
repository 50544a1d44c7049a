/*
 * Reads a list block as the control record's part and then a list level with a single flag, Wrap.
 * The order in Load matters because the levels follow one another in the stream.
 */
#include "engine/XUI/XURXUIListData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

const XURXUITypeInfo XURXUIListData::ms_oTypeInfo = {u"XuiList", &XURXUIControlData::ms_oTypeInfo};

XURXUIListData::XURXUIListData() : m_bWrap(TFALSE)
{
	static TClass* const s_pListClass = TClass::Find("TXUIList", &TGetClass(TXUIControl));
	m_pClass = s_pListClass;
}

XURXUIListData* XURXUIListData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUIListData>(a_pRecord);
}

TBOOL XURXUIListData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadListLevel(a_rReader);
}

TBOOL XURXUIListData::LoadListLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	// A clear bit means no value byte follows, and m_bWrap keeps its value, false from the
	// constructor.
	if ((uiMask & (1u << Prop_Wrap)) == 0) return TTRUE;
	TUINT8 uiWrap;
	if (!a_rReader.ReadUInt8(uiWrap)) return TFALSE;
	m_bWrap = uiWrap != 0;
	return TTRUE;
}

TUINT32 XURXUIListData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	// Index 1 gives 4 here; the template would give 0.
	return a_uiPropIndex == Prop_Wrap ? 1 : 4;
}

} // namespace Varen
