#include "engine/XUI/XURXUIScrollEndData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURScrollEndPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XURScrollEndPropName s_aXURScrollEndPropNames[] = {
    {"Direction", XURXUIScrollEndData::Prop_Direction},
};

} // namespace

const XURXUITypeInfo XURXUIScrollEndData::ms_oTypeInfo = {u"XuiScrollEnd", &XURXUIControlData::ms_oTypeInfo};

XURXUIScrollEndData::XURXUIScrollEndData()
    : m_uiDirection(0)
{
	m_pClass = TClass::Find("TXUIScrollEnd", &TGetClass(TXUIElement));
}

XURXUIScrollEndData* XURXUIScrollEndData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIScrollEndData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIScrollEndData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadScrollEndLevel(a_rReader);
}

TBOOL XURXUIScrollEndData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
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

TBOOL XURXUIScrollEndData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIScrollEndData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                 TUINT32& a_ruiPropIndex) const
{
	for (const XURScrollEndPropName& rName : s_aXURScrollEndPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIScrollEndData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_Direction: return 4;
		default: return 0;
	}
}

TBOOL XURXUIScrollEndData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIScrollEndData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
