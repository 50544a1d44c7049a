/*
 * Binds the button records to their run-time classes and reads their levels from a scene resource.
 * Constructors run from base to derived and each sets m_pClass, so the most derived class is the
 * one that stays. Each Load hands LoadLevel an array with one slot for each property of its level
 * and copies the slots back into the members on success. The type infos are chained in the same
 * order, from each special button to the plain button and on to the control.
 */
#include "engine/XUI/XURXUIButtonData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIButton.h"

namespace Varen {

namespace {

// Every class record links itself during static initialisation, so one lookup each holds.
TClass* FindButtonClass(const TCHAR* a_szName)
{
	return TClass::Find(a_szName, &TGetClass(TXUIControl));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XURXUIButtonData

const XURXUITypeInfo XURXUIButtonData::ms_oTypeInfo = {u"XuiButton", &XURXUIControlData::ms_oTypeInfo};

XURXUIButtonData::XURXUIButtonData() : m_uiPressKey(0)
{
	// The static runs the lookup when the first record is made and keeps the answer, even a null
	// one, so the class must be registered by then.
	static TClass* const s_pButtonClass = FindButtonClass("TXUIButton");
	m_pClass = s_pButtonClass;
}

TBOOL XURXUIButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The array starts with the current value, so a property that LoadLevel does not write comes
	// back unchanged.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiPressKey};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiPressKey = auiValues[Prop_PressKey];
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// XURXUIBackButtonData

const XURXUITypeInfo XURXUIBackButtonData::ms_oTypeInfo = {u"XuiBackButton", &XURXUIButtonData::ms_oTypeInfo};

XURXUIBackButtonData::XURXUIBackButtonData()
{
	// Replaces the TXUIButton class that the base constructor has just set.
	static TClass* const s_pBackButtonClass = FindButtonClass("TXUIBackButton");
	m_pClass = s_pBackButtonClass;
}

TBOOL XURXUIBackButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// Null stands for the value array, as this level has no properties to fill.
	return LoadLevel(a_pResource, a_rReader, TNULL);
}

// ---------------------------------------------------------------------------------------------
// XURXUIMsgBoxButtonData

const XURXUITypeInfo XURXUIMsgBoxButtonData::ms_oTypeInfo = {u"XuiMessageBoxButton", &XURXUIButtonData::ms_oTypeInfo};

XURXUIMsgBoxButtonData::XURXUIMsgBoxButtonData()
    : m_bMessageBoxCenter(TFALSE), m_uiMessageBoxVisual(0), m_uiMessageBoxTitle(0), m_uiMessageBoxText(0),
      m_uiMessageBoxButtons(0)
{
	static TClass* const s_pMsgBoxButtonClass = FindButtonClass("TXUIMsgBoxButton");
	m_pClass = s_pMsgBoxButtonClass;
}

TBOOL XURXUIMsgBoxButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The order must be that of the Prop_ enum, because the slots are read back by those indices:
	// slot 0 is the centre flag, slot 4 the buttons string.
	TUINT32 auiValues[Prop_NUMOF] = {m_bMessageBoxCenter, m_uiMessageBoxVisual, m_uiMessageBoxTitle, m_uiMessageBoxText,
	                                 m_uiMessageBoxButtons};
	// A failure returns before any member of this level is changed.
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	// Any value but 0 counts as true, so 2 does as well. The strings below are 16-bit indices and
	// are narrowed from their 32-bit slots.
	m_bMessageBoxCenter = auiValues[Prop_MessageBoxCenter] != 0;
	m_uiMessageBoxVisual = TUINT16(auiValues[Prop_MessageBoxVisual]);
	m_uiMessageBoxTitle = TUINT16(auiValues[Prop_MessageBoxTitle]);
	m_uiMessageBoxText = TUINT16(auiValues[Prop_MessageBoxText]);
	m_uiMessageBoxButtons = TUINT16(auiValues[Prop_MessageBoxButtons]);
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// XURXUINavButtonData

const XURXUITypeInfo XURXUINavButtonData::ms_oTypeInfo = {u"XuiNavButton", &XURXUIButtonData::ms_oTypeInfo};

XURXUINavButtonData::XURXUINavButtonData()
    : m_uiPressPath(0), m_bStayVisible(TFALSE), m_uiSrcTransIndex(0), m_uiDestTransIndex(0)
{
	static TClass* const s_pNavButtonClass = FindButtonClass("TXUINavButton");
	m_pClass = s_pNavButtonClass;
}

TBOOL XURXUINavButtonData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// Slots follow the enum here too. Only the path is narrowed to 16 bits; both transition
	// indices keep the full 32.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiPressPath, m_bStayVisible, m_uiSrcTransIndex, m_uiDestTransIndex};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiPressPath = TUINT16(auiValues[Prop_PressPath]);
	m_bStayVisible = auiValues[Prop_StayVisible] != 0;
	m_uiSrcTransIndex = auiValues[Prop_SrcTransIndex];
	m_uiDestTransIndex = auiValues[Prop_DestTransIndex];
	return TTRUE;
}

} // namespace Varen
