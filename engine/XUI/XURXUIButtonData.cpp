#include "engine/XUI/XURXUIButtonData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

constexpr XURLevelProp s_aXURButtonProps[XURXUIButtonData::Prop_NUMOF] = {{"PressKey", 4}};

} // namespace

TBOOL XURLoadByteMaskLevel(TUINT16 a_uiPropertyWord, const TXUIResource* a_pResource, TXUIReader& a_rReader,
                           const XURLevelProp* a_pProps, TUINT32 a_uiCount, TUINT32* a_puiValues)
{
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	if (uiPresent == 0 || a_uiPropertyWord == 0) return TTRUE;
	TUINT8 uiMask;
	if (!a_rReader.ReadUInt8(uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < a_uiCount; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		switch (a_pProps[uiProp].m_uiSize) {
			case 1: {
				TUINT8 uiValue;
				if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
				a_puiValues[uiProp] = uiValue != 0 ? 1 : 0;
				break;
			}
			case 2: {
				TUINT16 uiIndex;
				if (!a_rReader.ReadUInt16(uiIndex)) return TFALSE;
				if (!a_pResource->IsStringIndex(uiIndex)) return a_rReader.Fail("control string index past the table");
				a_puiValues[uiProp] = uiIndex;
				break;
			}
			default:
				if (!a_rReader.ReadUInt32(a_puiValues[uiProp])) return TFALSE;
				break;
		}
	}
	return TTRUE;
}

TBOOL XURLoadEmptyLevel(TXUIReader& a_rReader, const TCHAR* a_szWhat)
{
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	return uiPresent == 0 ? TTRUE : a_rReader.Fail(a_szWhat);
}

TUINT32 XURFindLevelProp(const XURLevelProp* a_pProps, TUINT32 a_uiCount, const TCHAR* a_szName)
{
	for (TUINT32 i = 0; i < a_uiCount; ++i)
		if (strcmp(a_pProps[i].m_szName, a_szName) == 0) return i;
	return a_uiCount;
}

const XURXUITypeInfo XURXUIButtonData::ms_oTypeInfo = {u"XuiButton", &XURXUIControlData::ms_oTypeInfo};

XURXUIButtonData::XURXUIButtonData() : m_uiPressKey(0)
{
	m_pClass = TClass::Find("TXUIButton", &TGetClass(TXUIControl));
}

TBOOL XURXUIButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 auiValues[Prop_NUMOF] = {m_uiPressKey};
	if (!XURXUIControlData::Load(a_pResource, a_rReader) ||
	    !XURLoadByteMaskLevel(GetPropertyWord(), a_pResource, a_rReader, s_aXURButtonProps, Prop_NUMOF, auiValues))
		return TFALSE;
	m_uiPressKey = auiValues[Prop_PressKey];
	return TTRUE;
}

TBOOL XURXUIButtonData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIButtonData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIButtonData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                              TUINT32& a_ruiPropIndex) const
{
	TUINT32 uiProp = XURFindLevelProp(s_aXURButtonProps, Prop_NUMOF, a_szName);
	if (uiProp < Prop_NUMOF) {
		a_ruiPropIndex = uiProp;
		return TTRUE;
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIButtonData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	return a_uiPropIndex < Prop_NUMOF ? s_aXURButtonProps[a_uiPropIndex].m_uiSize : 0;
}

TBOOL XURXUIButtonData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIButtonData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
