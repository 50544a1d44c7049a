#pragma once
// The records of "XuiCanvas" (every scene file's root) and "XuiVisual" (a control's skin): the
// element level followed by one class level of their own that holds only its presence byte.
//
// Property addressing differs: the canvas answers the element level's properties at object 0;
// the visual's object 0 is its own level, which has no properties, and objects 1 and up are
// the element level's, one lower.

#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

class XURXUICanvasData : public XURXUIElementData
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is "TXUICanvas" below TXUIElement (null while it is not registered).
	XURXUICanvasData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

class XURXUIVisualData : public XURXUIElementData
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is "TXUIVisual" below TXUIElement (null while it is not registered).
	XURXUIVisualData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
