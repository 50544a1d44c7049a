#pragma once
// The records of the HTML types, each its base record and one level as XURXUILevelData.h
// describes, of which only bit 0 carries a value: "XuiHtmlPresenter" (element record, bit 0
// DataAssociation, u32), "XuiHtmlElement" (element record, bit 0 Text, a string) and
// "XuiHtmlControl" (control record, bit 0 an unnamed u32 that timelines cannot address). The
// values are kept; the content they name is not shown.

#include "engine/XUI/XURXUILevelData.h"

namespace Varen {

inline constexpr XURLevelProp XURHtmlPresenterLevelProps[] = {{"DataAssociation", XURPropKind::Integer}};
inline constexpr XURLevelProp XURHtmlElementLevelProps[] = {{"Text", XURPropKind::String}};
inline constexpr XURLevelProp XURHtmlControlLevelProps[] = {{"", XURPropKind::Integer}};

class XURXUIHTMLPresenterData : public XURXUILevelData<XURXUIElementData, XURHtmlPresenterLevelProps, 1>
{
public:
	enum : TUINT32
	{
		Prop_DataAssociation,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIHTMLPresenter.
	XURXUIHTMLPresenterData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiDataAssociation;
};

class XURXUIHTMLElementData : public XURXUILevelData<XURXUIElementData, XURHtmlElementLevelProps, 1>
{
public:
	enum : TUINT32
	{
		Prop_Text,
		Prop_NUMOF,
	};

	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIHTMLElement.
	XURXUIHTMLElementData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Text is 2 bytes; any other index of this level 4.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiText; // string index
};

class XURXUIHTMLControlData : public XURXUILevelData<XURXUIControlData, XURHtmlControlLevelProps, 1>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIHTMLControl.
	XURXUIHTMLControlData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// The level's value has no name: no property of object 0 is valid or named.
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiValue;
};

} // namespace Varen
