#include "engine/XUI/XURXUIListData.h"

#include <cstring>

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
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIListData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIListData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadListLevel(a_rReader);
}

TBOOL XURXUIListData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIListData::LoadListLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	if ((uiMask & (1u << Prop_Wrap)) == 0) return TTRUE;
	TUINT8 uiWrap;
	if (!a_rReader.ReadUInt8(uiWrap)) return TFALSE;
	m_bWrap = uiWrap != 0;
	return TTRUE;
}

TBOOL XURXUIListData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex == Prop_Wrap;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIListData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                            TUINT32& a_ruiPropIndex) const
{
	if (strcmp(a_szName, "Wrap") == 0) {
		a_ruiPropIndex = Prop_Wrap;
		return TTRUE;
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIListData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	return a_uiPropIndex == Prop_Wrap ? 1 : 4;
}

TBOOL XURXUIListData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex != 0 && XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIListData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex != 0 && XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
