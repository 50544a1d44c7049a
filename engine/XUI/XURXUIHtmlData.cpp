/*
 * Loads the three HTML records along one path: LoadLevel reads the base record's part, then this
 * level's value into a scratch array, and Load copies it to the member only on success. Timeline
 * queries take object 0 as the record's own level and pass higher objects down, one lower. The
 * element record gives its own width answer, and the control record hides its value from
 * timelines.
 */
#include "engine/XUI/XURXUIHtmlData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

// ---------------------------------------------------------------------------------------------
// XURXUIHTMLPresenterData

const XURXUITypeInfo XURXUIHTMLPresenterData::ms_oTypeInfo = {u"XuiHtmlPresenter", &XURXUIElementData::ms_oTypeInfo};

XURXUIHTMLPresenterData::XURXUIHTMLPresenterData() : m_uiDataAssociation(0)
{
	// Every class record links itself during static initialisation, so one lookup holds.
	static TClass* const s_pClass = TClass::Find("TXUIHTMLPresenter", &TGetClass(TXUIElement));
	m_pClass = s_pClass;
}

TBOOL XURXUIHTMLPresenterData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The array starts from the member because LoadLevel writes only the values whose mask bits
	// are set; an absent value therefore keeps what the member held.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiDataAssociation};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiDataAssociation = auiValues[Prop_DataAssociation];
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// XURXUIHTMLElementData

const XURXUITypeInfo XURXUIHTMLElementData::ms_oTypeInfo = {u"XuiHtmlElement", &XURXUIElementData::ms_oTypeInfo};

XURXUIHTMLElementData::XURXUIHTMLElementData() : m_uiText(0)
{
	static TClass* const s_pClass = TClass::Find("TXUIHTMLElement", &TGetClass(TXUIElement));
	m_pClass = s_pClass;
}

TBOOL XURXUIHTMLElementData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 auiValues[Prop_NUMOF] = {m_uiText};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	// The narrowing loses nothing: a String property is read as a u16 and checked against the
	// string table before it gets here.
	m_uiText = TUINT16(auiValues[Prop_Text]);
	return TTRUE;
}

TUINT32 XURXUIHTMLElementData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	// Index 1 gives 4 here, where the template would give 0.
	return a_uiPropIndex == Prop_Text ? 2 : 4;
}

// ---------------------------------------------------------------------------------------------
// XURXUIHTMLControlData

const XURXUITypeInfo XURXUIHTMLControlData::ms_oTypeInfo = {u"XuiHtmlControl", &XURXUIControlData::ms_oTypeInfo};

XURXUIHTMLControlData::XURXUIHTMLControlData() : m_uiValue(0)
{
	static TClass* const s_pClass = TClass::Find("TXUIHTMLControl", &TGetClass(TXUIControl));
	m_pClass = s_pClass;
}

TBOOL XURXUIHTMLControlData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 auiValues[1] = {m_uiValue};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiValue = auiValues[0];
	return TTRUE;
}

TBOOL XURXUIHTMLControlData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// Object 0 is refused first, which also keeps the subtraction from wrapping below zero.
	return a_uiObjectIndex != 0 && XURXUIControlData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIHTMLControlData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                                   TUINT32& a_ruiPropIndex) const
{
	// This level's own table is not searched, so a caller's 0 enters the control record as 1.
	++a_ruiObjectIndex;
	return XURXUIControlData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

} // namespace Varen
