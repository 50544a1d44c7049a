#include "engine/XUI/XURXUIProgressBarData.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURProgressBarPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

// A big-endian s32.
TBOOL ReadProgressBarInt(TXUIReader& a_rReader, TINT32& a_riValue)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	a_riValue = TINT32(uiValue);
	return TTRUE;
}

constexpr XURProgressBarPropName s_aXURProgressBarPropNames[] = {
    {"RangeMin", XURXUIProgressBarData::Prop_RangeMin},
    {"RangeMax", XURXUIProgressBarData::Prop_RangeMax},
    {"Value", XURXUIProgressBarData::Prop_Value},
};

} // namespace

const XURXUITypeInfo XURXUIProgressBarData::ms_oTypeInfo = {u"XuiProgressBar", &XURXUIControlData::ms_oTypeInfo};

XURXUIProgressBarData::XURXUIProgressBarData()
    : m_iRangeMin(0), m_iRangeMax(100), m_iValue(0)
{
	m_pClass = TClass::Find("TXUIProgressBar", &TGetClass(TXUIElement));
}

XURXUIProgressBarData* XURXUIProgressBarData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIProgressBarData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIProgressBarData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadProgressBarLevel(a_rReader);
}

TBOOL XURXUIProgressBarData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIProgressBarData::LoadProgressBarLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_RangeMin: bRead = ReadProgressBarInt(a_rReader, m_iRangeMin); break;
			case Prop_RangeMax: bRead = ReadProgressBarInt(a_rReader, m_iRangeMax); break;
			case Prop_Value: bRead = ReadProgressBarInt(a_rReader, m_iValue); break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return CheckRange(a_rReader);
}

TBOOL XURXUIProgressBarData::CheckRange(TXUIReader& a_rReader)
{
	TASSERT_SITE(m_iRangeMax > m_iRangeMin, "m_iRangeMax > m_iRangeMin", "TASSERT");
	if (m_iRangeMax < m_iRangeMin) return a_rReader.Fail("progress bar RangeMax below RangeMin");
	TASSERT_SITE(m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax, "m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax",
	             "TASSERT");
	if (m_iValue < m_iRangeMin) m_iValue = m_iRangeMin;
	if (m_iValue > m_iRangeMax) m_iValue = m_iRangeMax;
	return TTRUE;
}

TBOOL XURXUIProgressBarData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIProgressBarData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                   TUINT32& a_ruiPropIndex) const
{
	for (const XURProgressBarPropName& rName : s_aXURProgressBarPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIProgressBarData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_RangeMin:
		case Prop_RangeMax:
		case Prop_Value: return 4;
		default: return 0;
	}
}

TBOOL XURXUIProgressBarData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIProgressBarData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
