#include "engine/XUI/XURXUIListItemData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURListItemPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

// A big-endian s32.
TBOOL ReadListItemInt(TXUIReader& a_rReader, TINT32& a_riValue)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	a_riValue = TINT32(uiValue);
	return TTRUE;
}

// A byte, any non-zero true.
TBOOL ReadListItemBool(TXUIReader& a_rReader, TBOOL& a_rbValue)
{
	TUINT8 uiValue;
	if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
	a_rbValue = uiValue != 0;
	return TTRUE;
}

constexpr XURListItemPropName s_aXURListItemPropNames[] = {
    {"Layout", XURXUIListItemData::Prop_Layout},
    {"Checkable", XURXUIListItemData::Prop_Checkable},
    {"SelectedSize", XURXUIListItemData::Prop_SelectedSize},
    {"KeepSizeUnfocused", XURXUIListItemData::Prop_KeepSizeUnfocused},
    {"InterItemSpacing", XURXUIListItemData::Prop_InterItemSpacing},
};

} // namespace

const XURXUITypeInfo XURXUIListItemData::ms_oTypeInfo = {u"XuiListItem", &XURXUICheckBoxData::ms_oTypeInfo};

XURXUIListItemData::XURXUIListItemData()
    : m_uiLayout(0), m_bCheckable(TFALSE), m_uiSelectedSize(0xFFFFFFFF), m_bKeepSizeUnfocused(TFALSE),
      m_iInterItemSpacing(-1)
{
	m_pClass = TClass::Find("TXUIListItem", &TGetClass(TXUIElement));
}

XURXUIListItemData* XURXUIListItemData::FromElementData(XURXUIElementData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == &ms_oTypeInfo) return static_cast<XURXUIListItemData*>(a_pRecord);
	return TNULL;
}

TBOOL XURXUIListItemData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUICheckBoxData::Load(a_pResource, a_rReader) && LoadListItemLevel(a_pResource, a_rReader);
}

TBOOL XURXUIListItemData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// No level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIListItemData::LoadListItemLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_Layout: bRead = a_rReader.ReadUInt32(m_uiLayout); break;
			case Prop_Checkable: bRead = ReadListItemBool(a_rReader, m_bCheckable); break;
			case Prop_SelectedSize: bRead = a_rReader.ReadUInt32(m_uiSelectedSize); break;
			case Prop_KeepSizeUnfocused: bRead = ReadListItemBool(a_rReader, m_bKeepSizeUnfocused); break;
			case Prop_InterItemSpacing:
				bRead = ReadListItemInt(a_rReader, m_iInterItemSpacing);
				if (bRead && !a_pResource->IsVectorIndex(m_iInterItemSpacing))
					bRead = a_rReader.Fail("InterItemSpacing past the vector table");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIListItemData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUICheckBoxData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIListItemData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                TUINT32& a_ruiPropIndex) const
{
	for (const XURListItemPropName& rName : s_aXURListItemPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUICheckBoxData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIListItemData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUICheckBoxData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_Layout:
		case Prop_SelectedSize:
		case Prop_InterItemSpacing: return 4;
		case Prop_Checkable:
		case Prop_KeepSizeUnfocused: return 1;
		default: return 0;
	}
}

TBOOL XURXUIListItemData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUICheckBoxData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIListItemData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUICheckBoxData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
