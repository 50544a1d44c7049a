#pragma once
// Record classes and tables for the XUI record tests: the element record registered under
// the type names the tests use, a two-level record standing for a derived class level (its
// own presence byte, a one-byte mask, Text and TextColor), and a resource whose tables come
// from the writer.

#include "engine/XUI/XURXUIElementData.h"
#include "tools/formats/XURWriter.h"

namespace Varen {
class TXUIResource;
}

namespace XURTest {

class XURTestTextData : public Varen::XURXUIElementData
{
public:
	enum : TUINT32
	{
		Prop_Text,
		Prop_TextColor,
		Prop_NUMOF,
	};

	TBOOL Load(Varen::TXUIResource* a_pResource, Varen::TXUIReader& a_rReader) override;
	TBOOL MeasureLoad(Varen::TXUIResource* a_pResource, Varen::TXUIReader& a_rReader, TUINT32& a_ruiSize) override;
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override;

	TUINT16 m_uiText = 0;
	TUINT32 m_uiTextColor = 0xFF000000;
};

// The text level's bytes (present, one-byte mask, values).
VarenFormats::XURLevelSpec MakeTestTextLevel(uint16_t a_uiText, uint32_t a_uiColour);

// While alive: "XuiCanvas", "XuiScene" and "XuiGroup" make element records, "XuiText" the
// two-level record.
class XURTestRecordClasses
{
public:
	XURTestRecordClasses();
	~XURTestRecordClasses();
};

// Reads the writer's four tables into the resource; false when a section is refused.
bool LoadTestTables(Varen::TXUIResource& a_rResource, const VarenFormats::XURTables& a_rTables);

} // namespace XURTest
