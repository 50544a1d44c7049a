/*
 * Reads a list item block: the check box record's part first, then a level of optional values
 * picked by a mask. Values without a set bit keep the constructor's defaults. Two helpers adapt
 * the reader's unsigned reads to signed and boolean members, and FromElementData turns a plain
 * element record back into a list item, or null.
 */
#include "engine/XUI/XURXUIListItemData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// A big-endian s32.
TBOOL ReadListItemInt(TXUIReader& a_rReader, TINT32& a_riValue)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	// The bits are kept: 0xFFFFFFFF becomes -1, the value the constructor gives the spacing.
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
	return XURRecordAs<XURXUIListItemData>(a_pRecord);
}

TBOOL XURXUIListItemData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUICheckBoxData::Load(a_pResource, a_rReader) && LoadListItemLevel(a_pResource, a_rReader);
}

TBOOL XURXUIListItemData::LoadListItemLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	// The loop goes from the lowest bit up, so the stream order follows the property numbers and
	// not the order of the cases.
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
				// Runs only on a spacing that was just read; the constructor's -1 is not checked
				// when the bit is clear.
				if (bRead && !a_pResource->IsVectorIndex(m_iInterItemSpacing))
					bRead = a_rReader.Fail("InterItemSpacing past the vector table");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
