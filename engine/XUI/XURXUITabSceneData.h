#pragma once
// The record of an "XuiTabScene" block: the scene record and a tab level, whose values the live
// tab scene (TXUITabScene) takes at creation.
//
// Tab level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 TabCount (u32), 1 Wrap, 2 UserInterrupt, 3 VerticalTabs, 4 NoAutoHide
// (u8 each, non-zero = true), 5 DefaultTab (u32). UserInterrupt and NoAutoHide are read and
// kept; the tab scene gives them no meaning.

#include "engine/XUI/XURXUISceneData.h"

namespace Varen {

inline constexpr XURLevelProp XURTabSceneLevelProps[] = {
    {"TabCount", XURPropKind::Integer},    {"Wrap", XURPropKind::Bool},       {"UserInterrupt", XURPropKind::Bool},
    {"VerticalTabs", XURPropKind::Bool},   {"NoAutoHide", XURPropKind::Bool}, {"DefaultTab", XURPropKind::Integer},
};

class XURXUITabSceneData : public XURXUILevelData<XURXUISceneData, XURTabSceneLevelProps, 6>
{
public:
	// Timeline property indices of the tab level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_TabCount,
		Prop_Wrap,
		Prop_UserInterrupt,
		Prop_VerticalTabs,
		Prop_NoAutoHide,
		Prop_DefaultTab,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUITabScene.
	XURXUITabSceneData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiTabCount;
	TUINT32 m_uiDefaultTab;
	TBOOL m_bWrap;
	TBOOL m_bUserInterrupt;
	TBOOL m_bVerticalTabs;
	TBOOL m_bNoAutoHide;
};

} // namespace Varen
