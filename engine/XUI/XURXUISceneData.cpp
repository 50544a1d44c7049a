/*
 * Builds a scene record and loads its focus and transition names, stored as string indices,
 * together with two plain settings. Load reads the control record first and the scene level
 * second, from one cursor. String indices are checked against the resource's table as they are
 * read, so a load that succeeds has accepted the ones it took from the payload.
 */
#include "engine/XUI/XURXUISceneData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// A u16 string index; false (failed) past the string table.
TBOOL ReadSceneString(TXUIReader& a_rReader, const TXUIResource* a_pResource, TUINT16& a_ruiIndex)
{
	if (!a_rReader.ReadUInt16(a_ruiIndex)) return TFALSE;
	if (!a_pResource->IsStringIndex(a_ruiIndex)) return a_rReader.Fail("scene string index past the table");
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUISceneData::ms_oTypeInfo = {u"XuiScene", &XURXUIControlData::ms_oTypeInfo};

XURXUISceneData::XURXUISceneData()
    : m_uiInterruptTransitions(0), m_uiDefaultFocus(0), m_uiTransFrom(0), m_uiTransTo(0), m_uiTransBackFrom(0),
      m_uiTransBackTo(0), m_bIgnorePresses(TFALSE)
{
	m_pClass = TClass::Find("TXUIScene", &TGetClass(TXUIControl));
}

TBOOL XURXUISceneData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadSceneLevel(a_pResource, a_rReader);
}

TBOOL XURXUISceneData::LoadSceneLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	// Indexed directly by property number, so the order must match bits 0 to 4: TransTo is bit 2
	// and apStrings[2]. Bits 5 and 6 have no entry and must be caught by the branches before the
	// final else.
	TUINT16* apStrings[] = {&m_uiDefaultFocus, &m_uiTransFrom, &m_uiTransTo, &m_uiTransBackFrom, &m_uiTransBackTo};
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead;
		if (uiProp == Prop_InterruptTransitions) {
			bRead = a_rReader.ReadUInt32(m_uiInterruptTransitions);
		} else if (uiProp == Prop_IgnorePresses) {
			// Starting at 0 gives the comparison below a defined value even when the read fails.
			TUINT8 uiValue = 0;
			bRead = a_rReader.ReadUInt8(uiValue);
			m_bIgnorePresses = uiValue != 0;
		} else {
			bRead = ReadSceneString(a_rReader, a_pResource, *apStrings[uiProp]);
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
