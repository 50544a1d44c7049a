/*
 * Builds the record of a nine-grid element and fills it from the reader. Load takes the element
 * record first and this level after it, since both come off the same cursor in sequence. A
 * property whose mask bit is clear keeps the value it had, which is zero after construction, and a
 * failed read ends the load with TFALSE.
 */
#include "engine/XUI/XURXUINineGridData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUINineGridData::ms_oTypeInfo = {u"XuiNineGrid", &XURXUIElementData::ms_oTypeInfo};

XURXUINineGridData::XURXUINineGridData() : m_uiTextureFileName(0), m_auiOffsets{0, 0, 0, 0}, m_bNoCenter(TFALSE)
{
	m_pClass = TClass::Find("TXUINineGrid", &TGetClass(TXUIElement));
}

TBOOL XURXUINineGridData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadNineGridLevel(a_pResource, a_rReader);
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
	// Property bits 1 to 4 map to array slots 0 to 3: TopOffset is bit 2, so its value lands in
	// m_auiOffsets[1]. Reordering the offset enumerators would reorder the array.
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

} // namespace Varen
