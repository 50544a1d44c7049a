/*
 * Fills a text presenter's record from its block of a loaded resource. The constructor sets
 * defaults, then Load reads the element part and after it the presenter's own level, where a mask
 * tells which values are present and the others keep what they had. Reading is strictly
 * sequential, so a failed read or a rejected value ends the load at once with a false result.
 */
#include "engine/XUI/XURXUITextPresenterData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUITextPresenterData::ms_oTypeInfo = {u"XuiTextPresenter", &XURXUIElementData::ms_oTypeInfo};

XURXUITextPresenterData::XURXUITextPresenterData()
    : m_uiTextColour(DEFAULT_TEXT_COLOUR), m_uiDropShadowColour(DEFAULT_DROP_SHADOW_COLOUR),
      m_uiPointSize(DEFAULT_POINT_SIZE), m_uiFont(0), m_uiTextStyle(DEFAULT_TEXT_STYLE), m_iLineSpacingAdjust(0),
      m_uiDataAssociation(0)
{
	m_pClass = TClass::Find("TXUITextPresenter", &TGetClass(TXUIElement));
}

TBOOL XURXUITextPresenterData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The short circuit matters: after a failed element read the stream position no longer marks
	// the start of the presenter level.
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadPresenterLevel(a_pResource, a_rReader);
}

TBOOL XURXUITextPresenterData::LoadPresenterLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		// A property left out takes no bytes: with mask 0x05 the stream holds the text colour and,
		// straight after it, the point size.
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_TextColor: bRead = a_rReader.ReadUInt32(m_uiTextColour); break;
			case Prop_DropShadowColor: bRead = a_rReader.ReadUInt32(m_uiDropShadowColour); break;
			case Prop_PointSize: {
				TFLOAT fSize;
				bRead = a_rReader.ReadFloat(fSize);
				// Truncated to an unsigned integer, which a negative or huge size has no value as.
				if (bRead && !(fSize >= 0.0f && fSize < 4294967296.0f)) bRead = a_rReader.Fail("PointSize out of range");
				// 14.9 is kept as 14. The negated range test also turns away NaN, for which both
				// comparisons are false.
				if (bRead) m_uiPointSize = TUINT32(fSize);
				break;
			}
			case Prop_Font:
				bRead = a_rReader.ReadUInt16(m_uiFont);
				if (bRead && !a_pResource->IsStringIndex(m_uiFont))
					bRead = a_rReader.Fail("text presenter font index past the string table");
				break;
			case Prop_TextStyle: bRead = a_rReader.ReadUInt32(m_uiTextStyle); break;
			case Prop_LineSpacingAdjust: {
				TUINT32 uiValue;
				bRead = a_rReader.ReadUInt32(uiValue);
				// The bits are taken as they are, so 0xFFFFFFFE becomes -2.
				if (bRead) m_iLineSpacingAdjust = TINT32(uiValue);
				break;
			}
			case Prop_DataAssociation: bRead = a_rReader.ReadUInt32(m_uiDataAssociation); break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

} // namespace Varen
