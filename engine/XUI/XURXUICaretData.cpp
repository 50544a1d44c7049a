/*
 * Reads a caret as a control record plus one byte that must be 0, and looks its run-time class up
 * anew for each record made.
 */
#include "engine/XUI/XURXUICaretData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

const XURXUITypeInfo XURXUICaretData::ms_oTypeInfo = {u"XuiCaret", &XURXUIControlData::ms_oTypeInfo};

XURXUICaretData::XURXUICaretData()
{
	m_pClass = TClass::Find("TXUICaret", &TGetClass(TXUIElement));
}

TBOOL XURXUICaretData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	if (!XURXUIControlData::Load(a_pResource, a_rReader)) return TFALSE;
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	// No layout is known for a caret level, so reading on would misplace everything after it.
	if (uiPresent != 0) return a_rReader.Fail("caret level present, but it has no properties");
	return TTRUE;
}

} // namespace Varen
