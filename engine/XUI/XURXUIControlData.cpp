/*
 * Loads the control level of a scene record and answers timeline queries about its properties.
 * Load runs the element level first, then takes the control level's bytes from the same cursor, so
 * a property whose mask bit is clear keeps its constructor default. In timeline queries object 0
 * is the control level, and a higher index is handed to the element level less one. Translating a
 * name runs the other way and raises the index on its way to the base.
 */
#include "engine/XUI/XURXUIControlData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURControlPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XURControlPropName s_aXURControlPropNames[] = {
    {"ClassOverride", XURXUIControlData::Prop_ClassOverride},
    {"Visual", XURXUIControlData::Prop_Visual},
    {"Enabled", XURXUIControlData::Prop_Enabled},
    {"UnfocussedInput", XURXUIControlData::Prop_UnfocussedInput},
    {"NavLeft", XURXUIControlData::Prop_NavLeft},
    {"NavRight", XURXUIControlData::Prop_NavRight},
    {"NavUp", XURXUIControlData::Prop_NavUp},
    {"NavDown", XURXUIControlData::Prop_NavDown},
    {"Text", XURXUIControlData::Prop_Text},
    {"ImagePath", XURXUIControlData::Prop_ImagePath},
};

// A u16 string index; false (failed) past the string table.
TBOOL ReadControlString(TXUIReader& a_rReader, const TXUIResource* a_pResource, TUINT16& a_ruiIndex)
{
	if (!a_rReader.ReadUInt16(a_ruiIndex)) return TFALSE;
	if (!a_pResource->IsStringIndex(a_ruiIndex)) return a_rReader.Fail("control string index past the table");
	return TTRUE;
}

TBOOL ReadControlBool(TXUIReader& a_rReader, TBOOL& a_rbValue)
{
	TUINT8 uiValue;
	if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
	// Any non-zero byte counts as true, and a failed read leaves the caller's default in place.
	a_rbValue = uiValue != 0;
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUIControlData::ms_oTypeInfo = {u"XuiControl", &XURXUIElementData::ms_oTypeInfo};

XURXUIControlData::XURXUIControlData()
    : m_uiClassOverride(0), m_uiVisual(0), m_auiNav{0, 0, 0, 0}, m_uiText(0), m_uiImagePath(0), m_bEnabled(TTRUE),
      m_bUnfocussedInput(TFALSE)
{
	m_pClass = TClass::Find("TXUIControl", &TGetClass(TXUIElement));
}

// Walks the descriptor chain from the record's own level towards the element level and compares
// addresses, not type names. An edit record matches at its second step; a plain element record
// runs off the end and gives null.
XURXUIControlData* XURXUIControlData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIControlData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIControlData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadControlLevel(a_pResource, a_rReader);
}

// Load is dispatched virtually here, so a derived record that overrides only Load is still read
// through its own levels.
TBOOL XURXUIControlData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Neither level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIControlData::LoadControlLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 2, uiMask)) return TFALSE;

	// Values lie in ascending bit order, so this order must not change. A mask of 0x0104 means one
	// byte for Enabled (bit 2), then two for Text (bit 8). Set bits past the last property are
	// ignored and consume nothing.
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_ClassOverride: bRead = ReadControlString(a_rReader, a_pResource, m_uiClassOverride); break;
			case Prop_Visual: bRead = ReadControlString(a_rReader, a_pResource, m_uiVisual); break;
			case Prop_Enabled: bRead = ReadControlBool(a_rReader, m_bEnabled); break;
			case Prop_UnfocussedInput: bRead = ReadControlBool(a_rReader, m_bUnfocussedInput); break;
			case Prop_NavLeft:
			case Prop_NavRight:
			case Prop_NavUp:
			case Prop_NavDown:
				// The Nav properties are consecutive and ordered like the NAV_ directions: NavUp
				// is 6, 6 - 4 = 2, which is NAV_UP.
				bRead = ReadControlString(a_rReader, a_pResource, m_auiNav[uiProp - Prop_NavLeft]);
				break;
			case Prop_Text: bRead = ReadControlString(a_rReader, a_pResource, m_uiText); break;
			case Prop_ImagePath: bRead = ReadControlString(a_rReader, a_pResource, m_uiImagePath); break;
			default: break; // Prop_Unnamed carries no value
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIControlData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIControlData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                               TUINT32& a_ruiPropIndex) const
{
	for (const XURControlPropName& rName : s_aXURControlPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	// The index is raised, not set, so it counts up from the caller's value. Starting at 0,
	// "NavUp" gives object 0, property 6, while "Width" is unknown here and gives object 1,
	// property 1.
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIControlData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_Enabled:
		case Prop_UnfocussedInput: return 1;
		case Prop_Unnamed: return 4;
		// The remaining properties are u16 string indices; an index past the level has size 0.
		default: return a_uiPropIndex < Prop_NUMOF ? 2 : 0;
	}
}

TBOOL XURXUIControlData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIControlData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
