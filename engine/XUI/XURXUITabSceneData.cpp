/*
 * Builds and loads a tab-scene record on top of the scene record. The values pass through a
 * temporary array, so the tab fields change only after LoadLevel has succeeded.
 */
#include "engine/XUI/XURXUITabSceneData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

const XURXUITypeInfo XURXUITabSceneData::ms_oTypeInfo = {u"XuiTabScene", &XURXUISceneData::ms_oTypeInfo};

XURXUITabSceneData::XURXUITabSceneData()
    : m_uiTabCount(1), m_uiDefaultTab(0), m_bWrap(TFALSE), m_bUserInterrupt(TFALSE), m_bVerticalTabs(TFALSE),
      m_bNoAutoHide(TFALSE)
{
	static TClass* const s_pTabSceneClass = TClass::Find("TXUITabScene", &TGetClass(TXUIScene));
	m_pClass = s_pTabSceneClass;
}

TBOOL XURXUITabSceneData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The order is that of the property enum, not of the members: m_uiDefaultTab is declared
	// second but is bit 5, so it comes last. A swapped entry would seed the wrong property.
	TUINT32 auiValues[Prop_NUMOF] = {m_uiTabCount, m_bWrap, m_bUserInterrupt, m_bVerticalTabs, m_bNoAutoHide,
	                                 m_uiDefaultTab};
	if (!LoadLevel(a_pResource, a_rReader, auiValues)) return TFALSE;
	m_uiTabCount = auiValues[Prop_TabCount];
	m_bWrap = auiValues[Prop_Wrap] != 0;
	m_bUserInterrupt = auiValues[Prop_UserInterrupt] != 0;
	m_bVerticalTabs = auiValues[Prop_VerticalTabs] != 0;
	m_bNoAutoHide = auiValues[Prop_NoAutoHide] != 0;
	m_uiDefaultTab = auiValues[Prop_DefaultTab];
	return TTRUE;
}

} // namespace Varen
