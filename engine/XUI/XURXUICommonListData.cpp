#include "engine/XUI/XURXUICommonListData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

constexpr const TCHAR* s_aszXURCommonListPropNames[XURXUICommonListData::Prop_NUMOF] = {
    "ItemsText",
    "ItemsImage",
    "ItemsNavPath",
};

} // namespace

const XURXUITypeInfo XURXUICommonListData::ms_oTypeInfo = {u"XuiCommonList", &XURXUIListData::ms_oTypeInfo};

XURXUICommonListData::XURXUICommonListData() : m_auiItems{0, 0, 0}
{
	static TClass* const s_pCommonListClass = TClass::Find("TXUICommonList", &TGetClass(TXUIList));
	m_pClass = s_pCommonListClass;
}

XURXUICommonListData* XURXUICommonListData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUICommonListData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUICommonListData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIListData::Load(a_pResource, a_rReader) && LoadCommonListLevel(a_pResource, a_rReader);
}

TBOOL XURXUICommonListData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUICommonListData::LoadCommonListLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		if (!a_rReader.ReadUInt16(m_auiItems[uiProp])) return TFALSE;
		if (!a_pResource->IsStringIndex(m_auiItems[uiProp]))
			return a_rReader.Fail("common-list string index past the string table");
	}
	return TTRUE;
}

TBOOL XURXUICommonListData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIListData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICommonListData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                  TUINT32& a_ruiPropIndex) const
{
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if (strcmp(s_aszXURCommonListPropNames[uiProp], a_szName) == 0) {
			a_ruiPropIndex = uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIListData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUICommonListData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIListData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	return a_uiPropIndex < Prop_NUMOF ? 2 : 4;
}

TBOOL XURXUICommonListData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex != 0 && XURXUIListData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICommonListData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex != 0 && XURXUIListData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
