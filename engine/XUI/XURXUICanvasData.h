#pragma once
// The records of "XuiCanvas" (every scene file's root) and "XuiVisual" (a control's skin): the
// element level followed by one class level of their own that holds only its presence byte.
//
// Property addressing differs: the canvas answers the element level's properties at object 0;
// the visual's object 0 is its own level, which has no properties, and objects 1 and up are
// the element level's, one lower.

#include "engine/XUI/XURXUILevelData.h"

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

class XURXUIVisualData : public XURXUILevelData<XURXUIElementData, nullptr, 0>
{
public:
	static const XURXUITypeInfo ms_oTypeInfo;

	// The run-time class is "TXUIVisual" below TXUIElement (null while it is not registered).
	XURXUIVisualData();

	TBOOL Load(TXUIResource* a_pResource, TXUIReader& a_rReader) override;
	// Object 0 is 4 bytes wide, whatever the index.
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override;
	const XURXUITypeInfo* GetTypeInfo() const override { return &ms_oTypeInfo; }
};

} // namespace Varen
