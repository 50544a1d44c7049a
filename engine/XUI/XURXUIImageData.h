#pragma once
// The records of "XuiImage" and "XuiImagePresenter" blocks: the element record and one level of
// their own, whose values the live image (TXUIImage) or image presenter (TXUIImagePresenter)
// takes at creation.
//
// Own level of both: a presence byte, a one-byte mask when the property word is not 0, then in
// bit order: 0 SizeMode (u32), 1 ImagePath (u16 string index; the presenter's DataAssoc, u32),
// 2 BrushFlags (u32).

#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

// The own level of both records: its three values, queries and reading.
class XURXUIImageLevel : public XURXUIElementData
{
public:
	// Timeline property indices of the level, which are also its mask bits.
	enum : TUINT32
	{
		Prop_SizeMode,
		// ImagePath of an image, DataAssoc of a presenter.
		Prop_Source,
		Prop_BrushFlags,
		Prop_NUMOF,
	};

	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;

	TUINT32 m_uiSizeMode;
	TUINT32 m_uiBrushFlags;

protected:
	// a_szSourceName names property 1; a_bStringSource makes it a u16 string index.
	XURXUIImageLevel(const TCHAR* a_szClassName, const TCHAR* a_szSourceName, TBOOL a_bStringSource);

	TBOOL LoadImageLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader);
	// Property 1's value as read.
	virtual void SetSource(TUINT32 a_uiValue) = 0;

private:
	const TCHAR* m_szSourceName;
	TBOOL m_bStringSource;
};

class XURXUIImageData : public XURXUIImageLevel
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIImage.
	XURXUIImageData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT16 m_uiImagePath; // string index, 0 none

private:
	void SetSource(TUINT32 a_uiValue) override { m_uiImagePath = TUINT16(a_uiValue); }
};

class XURXUIImagePresenterData : public XURXUIImageLevel
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is TXUIImagePresenter.
	XURXUIImagePresenterData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }

	TUINT32 m_uiDataAssoc;

private:
	void SetSource(TUINT32 a_uiValue) override { m_uiDataAssoc = a_uiValue; }
};

} // namespace Varen
