/*
 * Builds a progress-bar record with a default range of 0 to 100 and loads its bounds and value
 * from the payload. Load reads the control record first and then this level, which finishes in
 * CheckRange. A failed read or a refused range makes the load return TFALSE, with the fields read
 * so far already overwritten.
 */
#include "engine/XUI/XURXUIProgressBarData.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// A big-endian s32.
TBOOL ReadProgressBarInt(TXUIReader& a_rReader, TINT32& a_riValue)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	// Takes the same 32 bits as signed, so 0xFFFFFFFF becomes -1.
	a_riValue = TINT32(uiValue);
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUIProgressBarData::ms_oTypeInfo = {u"XuiProgressBar", &XURXUIControlData::ms_oTypeInfo};

XURXUIProgressBarData::XURXUIProgressBarData()
    : m_iRangeMin(0), m_iRangeMax(100), m_iValue(0)
{
	m_pClass = TClass::Find("TXUIProgressBar", &TGetClass(TXUIElement));
}

XURXUIProgressBarData* XURXUIProgressBarData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUIProgressBarData>(a_pRecord);
}

TBOOL XURXUIProgressBarData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadProgressBarLevel(a_rReader);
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
	// The check waits for the whole loop because a payload may carry just some of the three
	// numbers. One that gives only RangeMin 150 is refused, as RangeMax is still 100.
	return CheckRange(a_rReader);
}

TBOOL XURXUIProgressBarData::CheckRange(TXUIReader& a_rReader)
{
	TASSERT_SITE(m_iRangeMax > m_iRangeMin, "m_iRangeMax > m_iRangeMin", "TASSERT");
	if (m_iRangeMax < m_iRangeMin) return a_rReader.Fail("progress bar RangeMax below RangeMin");
	TASSERT_SITE(m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax, "m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax",
	             "TASSERT");
	// With a range of 0 to 100, a value of 130 becomes 100 and -5 becomes 0.
	if (m_iValue < m_iRangeMin) m_iValue = m_iRangeMin;
	if (m_iValue > m_iRangeMax) m_iValue = m_iRangeMax;
	return TTRUE;
}

} // namespace Varen
