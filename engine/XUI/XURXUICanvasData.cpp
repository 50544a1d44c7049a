/*
 * Reads the canvas and visual records, which are an element level and one further byte. Each
 * constructor looks up its run-time class once and keeps it in a static. Loading lets the element
 * level read first and then steps over the byte, so the reader stands at the end of the record.
 */
#include "engine/XUI/XURXUICanvasData.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"

namespace Varen {

namespace {

// Every class record links itself during static initialisation, so one lookup each holds.
TClass* FindElementClass(const TCHAR* a_szName)
{
	return TClass::Find(a_szName, &TGetClass(TXUIElement));
}

// The level after the element level: a presence byte and nothing else, whatever it says.
TBOOL SkipPresenceOnlyLevel(TXUIReader& a_rReader)
{
	// The byte is not looked at, so a value other than 0 is no error here.
	return a_rReader.Skip(1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XURXUICanvasData

const XURXUITypeInfo XURXUICanvasData::ms_oTypeInfo = {u"XuiCanvas", &XURXUIElementData::ms_oTypeInfo};

XURXUICanvasData::XURXUICanvasData()
{
	static TClass* const s_pCanvasClass = FindElementClass("TXUICanvas");
	m_pClass = s_pCanvasClass;
}

TBOOL XURXUICanvasData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	// The order is that of the data, and a failed element level stops the load before the skip.
	return XURXUIElementData::Load(a_pResource, a_rReader) && SkipPresenceOnlyLevel(a_rReader);
}

TBOOL XURXUICanvasData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Measuring is a full load that fills this record; the size argument is left untouched.
	return Load(a_pResource, a_rReader);
}

// ---------------------------------------------------------------------------------------------
// XURXUIVisualData

const XURXUITypeInfo XURXUIVisualData::ms_oTypeInfo = {u"XuiVisual", &XURXUIElementData::ms_oTypeInfo};

XURXUIVisualData::XURXUIVisualData()
{
	static TClass* const s_pVisualClass = FindElementClass("TXUIVisual");
	m_pClass = s_pVisualClass;
}

TBOOL XURXUIVisualData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && SkipPresenceOnlyLevel(a_rReader);
}

TUINT32 XURXUIVisualData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// Object 0 is answered first, so the subtraction below cannot wrap. Object 1, property 3
	// becomes the element level's object 0, property 3.
	if (a_uiObjectIndex == 0) return 4;
	return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
}

} // namespace Varen
