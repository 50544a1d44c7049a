#include "engine/XUI/XURXUICheckBoxData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURCheckBoxPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XURCheckBoxPropName s_aXURCheckBoxPropNames[] = {
    {"PressKey", XURXUICheckBoxData::Prop_PressKey},
};

} // namespace

const XURXUITypeInfo XURXUICheckBoxData::ms_oTypeInfo = {u"XuiCheckbox", &XURXUIControlData::ms_oTypeInfo};

XURXUICheckBoxData::XURXUICheckBoxData()
    : m_uiPressKey(0)
{
	m_pClass = TClass::Find("TXUICheckBox", &TGetClass(TXUIElement));
}

XURXUICheckBoxData* XURXUICheckBoxData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUICheckBoxData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUICheckBoxData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadCheckBoxLevel(a_rReader);
}

TBOOL XURXUICheckBoxData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUICheckBoxData::LoadCheckBoxLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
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

TBOOL XURXUICheckBoxData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICheckBoxData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                TUINT32& a_ruiPropIndex) const
{
	for (const XURCheckBoxPropName& rName : s_aXURCheckBoxPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUICheckBoxData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_PressKey: return 4;
		default: return 0;
	}
}

TBOOL XURXUICheckBoxData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUICheckBoxData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
