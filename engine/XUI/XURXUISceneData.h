#pragma once
// The record of an "XuiScene" block: the control record and one scene level, whose values the
// live scene (TXUIScene) takes at creation.
//
// Scene level of the payload: a presence byte, a one-byte mask when the property word is not 0,
// then in bit order: 0 DefaultFocus, 1 TransFrom, 2 TransTo, 3 TransBackFrom, 4 TransBackTo
// (u16 string indices), 5 InterruptTransitions (u32), 6 IgnorePresses (u8, non-zero = true).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURSceneLevelProps[] = {
    {"DefaultFocus", XURPropKind::String},
    {"TransFrom", XURPropKind::String},
    {"TransTo", XURPropKind::String},
    {"TransBackFrom", XURPropKind::String},
    {"TransBackTo", XURPropKind::String},
    {"InterruptTransitions", XURPropKind::Integer},
    {"IgnorePresses", XURPropKind::Bool},
};

class XURXUISceneData : public XURXUILevelData<XURXUIControlData, XURSceneLevelProps, 7>
{
public:
	// Timeline property indices of the scene level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_DefaultFocus,
		Prop_TransFrom,
		Prop_TransTo,
		Prop_TransBackFrom,
		Prop_TransBackTo,
		Prop_InterruptTransitions,
		Prop_IgnorePresses,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIScene.
	XURXUISceneData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiInterruptTransitions;
	TUINT16 m_uiDefaultFocus;   // string index, 0 none
	TUINT16 m_uiTransFrom;      // string index, 0 none
	TUINT16 m_uiTransTo;        // string index, 0 none
	TUINT16 m_uiTransBackFrom;  // string index, 0 none
	TUINT16 m_uiTransBackTo;    // string index, 0 none
	TBOOL m_bIgnorePresses;

private:
	TBOOL LoadSceneLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
};

} // namespace Varen
