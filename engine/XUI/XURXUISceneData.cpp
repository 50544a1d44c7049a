#include "engine/XUI/XURXUISceneData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURScenePropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XURScenePropName s_aXURScenePropNames[] = {
    {"DefaultFocus", XURXUISceneData::Prop_DefaultFocus},
    {"TransFrom", XURXUISceneData::Prop_TransFrom},
    {"TransTo", XURXUISceneData::Prop_TransTo},
    {"TransBackFrom", XURXUISceneData::Prop_TransBackFrom},
    {"TransBackTo", XURXUISceneData::Prop_TransBackTo},
    {"InterruptTransitions", XURXUISceneData::Prop_InterruptTransitions},
    {"IgnorePresses", XURXUISceneData::Prop_IgnorePresses},
};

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

TBOOL XURXUISceneData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUISceneData::LoadSceneLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	TUINT16* apStrings[] = {&m_uiDefaultFocus, &m_uiTransFrom, &m_uiTransTo, &m_uiTransBackFrom, &m_uiTransBackTo};
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead;
		if (uiProp == Prop_InterruptTransitions) {
			bRead = a_rReader.ReadUInt32(m_uiInterruptTransitions);
		} else if (uiProp == Prop_IgnorePresses) {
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

TBOOL XURXUISceneData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUISceneData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                             TUINT32& a_ruiPropIndex) const
{
	for (const XURScenePropName& rName : s_aXURScenePropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUISceneData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	if (a_uiPropIndex >= Prop_NUMOF) return 0;
	if (a_uiPropIndex == Prop_InterruptTransitions) return 4;
	return a_uiPropIndex == Prop_IgnorePresses ? 1 : 2;
}

TBOOL XURXUISceneData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUISceneData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
