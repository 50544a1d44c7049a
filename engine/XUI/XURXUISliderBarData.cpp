/*
 * Builds a slider record and loads its range, value, step, orientation and acceleration numbers.
 * Load reads the control record and then this level, whose loop follows the mask in bit order,
 * because the payload packs the present values with no gaps. CheckRange runs last and either
 * refuses the range or brings the value inside it.
 */
#include "engine/XUI/XURXUISliderBarData.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// A big-endian s32.
TBOOL ReadSliderBarInt(TXUIReader& a_rReader, TINT32& a_riValue)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	// Keeps the bit pattern, so 0xFFFFFFF6 is read as -10.
	a_riValue = TINT32(uiValue);
	return TTRUE;
}

// A byte, any non-zero true.
TBOOL ReadSliderBarBool(TXUIReader& a_rReader, TBOOL& a_rbValue)
{
	TUINT8 uiValue;
	if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
	a_rbValue = uiValue != 0;
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUISliderBarData::ms_oTypeInfo = {u"XuiSlider", &XURXUIControlData::ms_oTypeInfo};

// These defaults matter to loading too: a property missing from the mask keeps them, and
// CheckRange tests them together with the loaded ones.
XURXUISliderBarData::XURXUISliderBarData()
    : m_iRangeMin(0), m_iRangeMax(100), m_iValue(0), m_iStep(1), m_bVertical(TFALSE), m_iAccelInc(0), m_iAccelTime(0)
{
	m_pClass = TClass::Find("TXUISliderBar", &TGetClass(TXUIElement));
}

XURXUISliderBarData* XURXUISliderBarData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUISliderBarData>(a_pRecord);
}

TBOOL XURXUISliderBarData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadSliderBarLevel(a_rReader);
}

TBOOL XURXUISliderBarData::LoadSliderBarLevel(TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		// A clear bit means no bytes in the payload, so nothing may be read for it, or later
		// properties would be taken from the wrong place.
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_RangeMin: bRead = ReadSliderBarInt(a_rReader, m_iRangeMin); break;
			case Prop_RangeMax: bRead = ReadSliderBarInt(a_rReader, m_iRangeMax); break;
			case Prop_Value: bRead = ReadSliderBarInt(a_rReader, m_iValue); break;
			case Prop_Step: bRead = ReadSliderBarInt(a_rReader, m_iStep); break;
			case Prop_Vertical: bRead = ReadSliderBarBool(a_rReader, m_bVertical); break;
			case Prop_AccelInc: bRead = ReadSliderBarInt(a_rReader, m_iAccelInc); break;
			case Prop_AccelTime: bRead = ReadSliderBarInt(a_rReader, m_iAccelTime); break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	// Bounds and value are compared only once they are final; testing inside the loop would set a
	// new RangeMin against an old RangeMax.
	return CheckRange(a_rReader);
}

TBOOL XURXUISliderBarData::CheckRange(TXUIReader& a_rReader)
{
	TASSERT_SITE(m_iRangeMax > m_iRangeMin, "m_iRangeMax > m_iRangeMin", "TASSERT");
	if (m_iRangeMax < m_iRangeMin) return a_rReader.Fail("slider RangeMax below RangeMin");
	TASSERT_SITE(m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax, "m_iValue >= m_iRangeMin && m_iValue <= m_iRangeMax",
	             "TASSERT");
	// Reached only with the minimum not above the maximum, so the two clamps cannot conflict. For
	// a range of 10 to 20, the default value 0 becomes 10.
	if (m_iValue < m_iRangeMin) m_iValue = m_iRangeMin;
	if (m_iValue > m_iRangeMax) m_iValue = m_iRangeMax;
	return TTRUE;
}

} // namespace Varen
