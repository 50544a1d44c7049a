/*
 * Reads the edit level of a record on top of the control level. Load lets the control record
 * consume its part of the payload first, then takes the edit values from the same cursor and stops
 * at the first failed read or string index. Properties without a mask bit keep the constructor's
 * zeros.
 */
#include "engine/XUI/XURXUIEditData.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

const XURXUITypeInfo XURXUIEditData::ms_oTypeInfo = {u"XuiEdit", &XURXUIControlData::ms_oTypeInfo};

XURXUIEditData::XURXUIEditData()
    : m_uiTextLimit(0), m_uiAllowedChars(0), m_uiPasswordChar(0), m_uiReadOnly(0), m_uiMultiline(0),
      m_uiSmoothScroll(0)
{
	// The control constructor has already run, so this replaces the class it looked up.
	m_pClass = TClass::Find("TXUIEditBox", &TGetClass(TXUIElement));
}

XURXUIEditData* XURXUIEditData::FromElementData(XURXUIElementData* a_pRecord)
{
	return XURRecordAs<XURXUIEditData>(a_pRecord);
}

TBOOL XURXUIEditData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIControlData::Load(a_pResource, a_rReader) && LoadEditLevel(a_pResource, a_rReader);
}

TBOOL XURXUIEditData::LoadEditLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	// A mask of 0x19 (bits 0, 3 and 4) takes six bytes: four for TextLimit, then one each for
	// ReadOnly and Multiline.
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
				// ReadOnly has the lower bit, so its payload value, or the default 0, is already
				// in place for the check below.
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

} // namespace Varen
