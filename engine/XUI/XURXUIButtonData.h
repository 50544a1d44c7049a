#pragma once
// The records of the button family: "XuiButton" (the control record and the button level),
// "XuiBackButton" (an empty level above it), "XuiMessageBoxButton" and "XuiNavButton" (a level
// of their own above the button level). Levels as XURXUILevelData.h describes.
//
// Button level: bit 0 PressKey (u32).
// Message-box button level: 0 MessageBoxCenter (bool), 1 MessageBoxVisual, 2 MessageBoxTitle,
// 3 MessageBoxText, 4 MessageBoxButtons (strings).
// Navigation button level: 0 PressPath (string), 1 StayVisible (bool), 2 SrcTransIndex,
// 3 DestTransIndex (u32).

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURButtonLevelProps[] = {{"PressKey", XURPropKind::Integer}};

class XURXUIButtonData : public XURXUILevelData<XURXUIControlData, XURButtonLevelProps, 1>
{
public:
	// Timeline property indices of the button level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_PressKey,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIButton.
	XURXUIButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiPressKey;
};

class XURXUIBackButtonData : public XURXUILevelData<XURXUIButtonData, nullptr, 0>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIBackButton.
	XURXUIBackButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

inline constexpr XURLevelProp XURMsgBoxButtonLevelProps[] = {
    {"MessageBoxCenter", XURPropKind::Bool},   {"MessageBoxVisual", XURPropKind::String},
    {"MessageBoxTitle", XURPropKind::String},  {"MessageBoxText", XURPropKind::String},
    {"MessageBoxButtons", XURPropKind::String},
};

class XURXUIMsgBoxButtonData : public XURXUILevelData<XURXUIButtonData, XURMsgBoxButtonLevelProps, 5>
{
public:
	enum : TUINT32
	{
		Prop_MessageBoxCenter,
		Prop_MessageBoxVisual,
		Prop_MessageBoxTitle,
		Prop_MessageBoxText,
		Prop_MessageBoxButtons,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIMsgBoxButton.
	XURXUIMsgBoxButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	// Kept as read; nothing applies them.
	TBOOL m_bMessageBoxCenter;
	TUINT16 m_uiMessageBoxVisual;  // string index
	TUINT16 m_uiMessageBoxTitle;   // string index
	TUINT16 m_uiMessageBoxText;    // string index
	TUINT16 m_uiMessageBoxButtons; // string index
};

inline constexpr XURLevelProp XURNavButtonLevelProps[] = {
    {"PressPath", XURPropKind::String},
    {"StayVisible", XURPropKind::Bool},
    {"SrcTransIndex", XURPropKind::Integer},
    {"DestTransIndex", XURPropKind::Integer},
};

class XURXUINavButtonData : public XURXUILevelData<XURXUIButtonData, XURNavButtonLevelProps, 4>
{
public:
	enum : TUINT32
	{
		Prop_PressPath,
		Prop_StayVisible,
		Prop_SrcTransIndex,
		Prop_DestTransIndex,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUINavButton.
	XURXUINavButtonData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiPressPath; // string index, 0 none
	TBOOL m_bStayVisible;  // kept as read; nothing applies it
	TUINT32 m_uiSrcTransIndex;
	TUINT32 m_uiDestTransIndex;
};

} // namespace Varen
