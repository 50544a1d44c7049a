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

TBOOL XURXUILabelData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUILabelData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex > 0 && XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUILabelData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                             TUINT32& a_ruiPropIndex) const
{
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUILabelData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return 4;
	return XURXUIControlData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUILabelData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex > 0 && XURXUIControlData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUILabelData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex > 0 && XURXUIControlData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
