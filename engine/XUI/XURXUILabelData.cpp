/*
 * Reads a label block as the control record's part, a presence byte and, if that is not 0, four
 * bytes to step over. The property word plays no part in the label level, unlike in the mask form.
 */
#include "engine/XUI/XURXUILabelData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

const XURXUITypeInfo XURXUILabelData::ms_oTypeInfo = {u"XuiLabel", &XURXUIControlData::ms_oTypeInfo};

XURXUILabelData::XURXUILabelData()
{
	static TClass* const s_pLabelClass = TClass::Find("TXUILabel", &TGetClass(TXUIControl));
	m_pClass = s_pLabelClass;
}

TBOOL XURXUILabelData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	if (!XURXUIControlData::Load(a_pResource, a_rReader)) return TFALSE;
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	// A present label level carries four bytes the label does not use.
	return uiPresent == 0 || a_rReader.Skip(LABEL_LEVEL_SIZE);
}

TUINT32 XURXUILabelData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// The template would answer 0 for this level, which has no properties.
	if (a_uiObjectIndex == 0) return 4;
	return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
