/*
 * Reads a common list as the list record followed by a level of up to three string indices. The
 * mask read first says which of them are in the data, and each is checked against the resource's
 * string table. For timelines this level is object 0 and the list's objects come after it.
 */
#include "engine/XUI/XURXUICommonListData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUICommonListData::ms_oTypeInfo = {u"XuiCommonList", &XURXUIListData::ms_oTypeInfo};

XURXUICommonListData::XURXUICommonListData() : m_auiItems{0, 0, 0}
{
	static TClass* const s_pCommonListClass = TClass::Find("TXUICommonList", &TGetClass(TXUIList));
	m_pClass = s_pCommonListClass;
}

XURXUICommonListData* XURXUICommonListData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUICommonListData>(a_pRecord);
}

TBOOL XURXUICommonListData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIListData::Load(a_pResource, a_rReader) && LoadCommonListLevel(a_pResource, a_rReader);
}

TBOOL XURXUICommonListData::LoadCommonListLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		// With mask 5, items 0 and 2 are read one after the other and item 1 keeps its 0.
		if ((uiMask & (1u << uiProp)) == 0) continue;
		if (!a_rReader.ReadUInt16(m_auiItems[uiProp])) return TFALSE;
		// The index is stored before it is checked, so a failed load can leave a bad one in the
		// record.
		if (!a_pResource->IsStringIndex(m_auiItems[uiProp]))
			return a_rReader.Fail("common-list string index past the string table");
	}
	return TTRUE;
}

TUINT32 XURXUICommonListData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIListData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	// A string index takes 2 bytes; an index past the level's properties gives 4.
	return a_uiPropIndex < Prop_NUMOF ? 2 : 4;
}

} // namespace Varen
