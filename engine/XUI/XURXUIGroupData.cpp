/*
 * Loads a group block by letting the element record read its part and then stepping over one more
 * byte, so no group value is stored.
 */
#include "engine/XUI/XURXUIGroupData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

const XURXUITypeInfo XURXUIGroupData::ms_oTypeInfo = {u"XuiGroup", &XURXUIElementData::ms_oTypeInfo};

XURXUIGroupData::XURXUIGroupData()
{
	static TClass* const s_pGroupClass = TClass::Find("TXUIGroup", &TGetClass(TXUIElement));
	m_pClass = s_pGroupClass;
}

TBOOL XURXUIGroupData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The group level is one byte, whatever it says.
	return XURXUIElementData::Load(a_pResource, a_rReader) && a_rReader.Skip(1);
}

TUINT32 XURXUIGroupData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// The template would answer 0 here, having no properties; this level answers 4. Object 2
	// reaches the element record as object 1.
	if (a_uiObjectIndex == 0) return 4;
	return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
