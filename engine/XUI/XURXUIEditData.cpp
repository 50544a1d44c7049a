#include "engine/XUI/XURXUIEditData.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XUREditPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XUREditPropName s_aXUREditPropNames[] = {
    {"TextLimit", XURXUIEditData::Prop_TextLimit},
    {"AllowedChars", XURXUIEditData::Prop_AllowedChars},
    {"PasswordChar", XURXUIEditData::Prop_PasswordChar},
    {"ReadOnly", XURXUIEditData::Prop_ReadOnly},
    {"Multiline", XURXUIEditData::Prop_Multiline},
    {"SmoothScroll", XURXUIEditData::Prop_SmoothScroll},
};

} // namespace

const XURXUITypeInfo XURXUIEditData::ms_oTypeInfo = {u"XuiEdit", &XURXUIControlData::ms_oTypeInfo};

XURXUIEditData::XURXUIEditData()
    : m_uiTextLimit(0), m_uiAllowedChars(0), m_uiPasswordChar(0), m_uiReadOnly(0), m_uiMultiline(0),
      m_uiSmoothScroll(0)
{
	m_pClass = TClass::Find("TXUIEditBox", &TGetClass(TXUIElement));
}

XURXUIEditData* XURXUIEditData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIEditData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIEditData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadEditLevel(a_pResource, a_rReader);
}

TBOOL XURXUIEditData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIEditData::LoadEditLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_TextLimit: bRead = a_rReader.ReadUInt32(m_uiTextLimit); break;
			case Prop_AllowedChars:
				bRead = a_rReader.ReadUInt16(m_uiAllowedChars);
				if (bRead && !a_pResource->IsStringIndex(m_uiAllowedChars))
					bRead = a_rReader.Fail("AllowedChars past the string table");
				break;
			case Prop_PasswordChar:
				bRead = a_rReader.ReadUInt16(m_uiPasswordChar);
				if (bRead && !a_pResource->IsStringIndex(m_uiPasswordChar))
					bRead = a_rReader.Fail("PasswordChar past the string table");
				break;
			case Prop_ReadOnly: bRead = a_rReader.ReadUInt8(m_uiReadOnly); break;
			case Prop_Multiline:
				bRead = a_rReader.ReadUInt8(m_uiMultiline);
				// A multi-line box must be read-only; the value is kept all the same.
				TASSERT_SITE(m_uiReadOnly, "m_uiReadOnly", "TASSERT");
				break;
			case Prop_SmoothScroll:
				bRead = a_rReader.ReadUInt8(m_uiSmoothScroll);
				TASSERT_SITE(m_uiReadOnly && m_uiMultiline, "m_uiReadOnly && m_uiMultiline", "TASSERT");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIEditData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIEditData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                            TUINT32& a_ruiPropIndex) const
{
	for (const XUREditPropName& rName : s_aXUREditPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIEditData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_TextLimit: return 4;
		case Prop_AllowedChars:
		case Prop_PasswordChar: return 2;
		case Prop_ReadOnly:
		case Prop_Multiline:
		case Prop_SmoothScroll: return 1;
		default: return 0;
	}
}

TBOOL XURXUIEditData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIEditData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
