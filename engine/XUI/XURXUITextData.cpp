/*
 * Builds a text record with default colours, size and style, and loads the properties that the
 * payload carries. Load reads the element record and then the text level from the same cursor. The
 * text and font are kept as string indices checked against the resource's table, while the size
 * and line spacing are converted from the form in which they are stored.
 */
#include "engine/XUI/XURXUITextData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// A u16 string index; false (failed) past the string table.
TBOOL ReadTextString(TXUIReader& a_rReader, const TXUIResource* a_pResource, TUINT16& a_ruiIndex)
{
	if (!a_rReader.ReadUInt16(a_ruiIndex)) return TFALSE;
	// The index has already been stored when this test fails, so a record whose load failed may
	// hold one outside the table.
	if (!a_pResource->IsStringIndex(a_ruiIndex)) return a_rReader.Fail("text string index past the table");
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUITextData::ms_oTypeInfo = {u"XuiText", &XURXUIElementData::ms_oTypeInfo};

XURXUITextData::XURXUITextData()
    : m_uiText(0), m_uiTextColour(DEFAULT_TEXT_COLOUR), m_uiDropShadowColour(DEFAULT_DROP_SHADOW_COLOUR),
      m_uiPointSize(DEFAULT_POINT_SIZE), m_uiFont(0), m_uiTextStyle(DEFAULT_TEXT_STYLE), m_iLineSpacingAdjust(0)
{
	m_pClass = TClass::Find("TXUIText", &TGetClass(TXUIElement));
}

TBOOL XURXUITextData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadTextLevel(a_pResource, a_rReader);
}

TBOOL XURXUITextData::LoadTextLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		// Skipped properties take no bytes and keep their constructor defaults.
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_Text: bRead = ReadTextString(a_rReader, a_pResource, m_uiText); break;
			case Prop_TextColor: bRead = a_rReader.ReadUInt32(m_uiTextColour); break;
			case Prop_DropShadowColor: bRead = a_rReader.ReadUInt32(m_uiDropShadowColour); break;
			// Read into a local so that the member changes only for a size in range. A size of
			// 14.9 is stored as 14 and -0.5 is refused. NaN fails both comparisons, so the negated
			// test refuses it too.
			case Prop_PointSize: {
				TFLOAT fSize;
				bRead = a_rReader.ReadFloat(fSize);
				// Truncated to an unsigned integer, which a negative or huge size has no value as.
				if (bRead && !(fSize >= 0.0f && fSize < 4294967296.0f)) bRead = a_rReader.Fail("PointSize out of range");
				if (bRead) m_uiPointSize = TUINT32(fSize);
				break;
			}
			case Prop_Font: bRead = ReadTextString(a_rReader, a_pResource, m_uiFont); break;
			case Prop_TextStyle: bRead = a_rReader.ReadUInt32(m_uiTextStyle); break;
			case Prop_LineSpacingAdjust: {
				TUINT32 uiValue;
				bRead = a_rReader.ReadUInt32(uiValue);
				// Signed, so the adjustment can be negative: 0xFFFFFFFC becomes -4.
				if (bRead) m_iLineSpacingAdjust = TINT32(uiValue);
				break;
			}
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
