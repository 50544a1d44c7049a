/*
 * Builds and loads the records of radio buttons and of the groups they share a file with. Both
 * look their run-time class up once, on first construction, and hand their payload to LoadLevel;
 * the button passes a slot for its single property.
 */
#include "engine/XUI/XURXUIRadioButtonData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

const XURXUITypeInfo XURXUIRadioButtonData::ms_oTypeInfo = {u"XuiRadioButton", &XURXUIControlData::ms_oTypeInfo};

XURXUIRadioButtonData::XURXUIRadioButtonData() : m_uiPressKey(0)
{
	static TClass* const s_pRadioButtonClass = TClass::Find("TXUIRadioButton", &TGetClass(TXUIControl));
	m_pClass = s_pRadioButtonClass;
}

TBOOL XURXUIRadioButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// Seeded with the current key, so a slot that LoadLevel leaves alone writes the same key back.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiPressKey};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiPressKey = auiValues[Prop_PressKey];
	return TTRUE;
}

const XURXUITypeInfo XURXUIRadioGroupData::ms_oTypeInfo = {u"XuiRadioGroup", &XURXUIControlData::ms_oTypeInfo};

XURXUIRadioGroupData::XURXUIRadioGroupData()
{
	static TClass* const s_pRadioGroupClass = TClass::Find("TXUIRadioGroup", &TGetClass(TXUIControl));
	m_pClass = s_pRadioGroupClass;
}

TBOOL XURXUIRadioGroupData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The group level has no properties, hence no value array.
	return LoadLevel(a_pResource, a_rReader, TNULL);
}

} // namespace Varen
