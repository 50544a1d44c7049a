#include "engine/XUI/XURXUINineGridData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

constexpr const TCHAR* s_aszXURNineGridPropNames[XURXUINineGridData::Prop_NUMOF] = {
    "TextureFileName", "LeftOffset", "TopOffset", "RightOffset", "BottomOffset", "NoCenter",
};

} // namespace

const XURXUITypeInfo XURXUINineGridData::ms_oTypeInfo = {u"XuiNineGrid", &XURXUIElementData::ms_oTypeInfo};

XURXUINineGridData::XURXUINineGridData() : m_uiTextureFileName(0), m_auiOffsets{0, 0, 0, 0}, m_bNoCenter(TFALSE)
{
	m_pClass = TClass::Find("TXUINineGrid", &TGetClass(TXUIElement));
}

TBOOL XURXUINineGridData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadNineGridLevel(a_pResource, a_rReader);
}

TBOOL XURXUINineGridData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Neither level allocates.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUINineGridData::LoadNineGridLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	if (uiMask & (1u << Prop_TextureFileName)) {
		if (!a_rReader.ReadUInt16(m_uiTextureFileName)) return TFALSE;
		if (!a_pResource->IsStringIndex(m_uiTextureFileName))
			return a_rReader.Fail("nine grid texture string index past the table");
	}
	for (TUINT32 uiProp = Prop_LeftOffset; uiProp <= Prop_BottomOffset; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		if (!a_rReader.ReadUInt32(m_auiOffsets[uiProp - Prop_LeftOffset])) return TFALSE;
	}
	if (uiMask & (1u << Prop_NoCenter)) {
		TUINT8 uiNoCenter;
		if (!a_rReader.ReadUInt8(uiNoCenter)) return TFALSE;
		m_bNoCenter = uiNoCenter != 0;
	}
	return TTRUE;
}

TBOOL XURXUINineGridData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUINineGridData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                TUINT32& a_ruiPropIndex) const
{
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if (strcmp(s_aszXURNineGridPropNames[uiProp], a_szName) == 0) {
			a_ruiPropIndex = uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUINineGridData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	if (a_uiPropIndex >= Prop_NUMOF) return 0;
	if (a_uiPropIndex == Prop_TextureFileName) return 2;
	return a_uiPropIndex == Prop_NoCenter ? 1 : 4;
}

TBOOL XURXUINineGridData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUINineGridData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
