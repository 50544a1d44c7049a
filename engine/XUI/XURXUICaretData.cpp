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
	if (uiPresent != 0) return a_rReader.Fail("caret level present, but it has no properties");
	return TTRUE;
}

TBOOL XURXUICaretData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUICaretData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return TFALSE;
	return XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICaretData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                             TUINT32& a_ruiPropIndex) const
{
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUICaretData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return 0;
	return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICaretData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return TFALSE;
	return XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUICaretData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return TFALSE;
	return XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
