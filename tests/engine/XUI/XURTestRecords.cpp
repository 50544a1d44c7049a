/*
 * Helpers that let the record tests read blocks without the real control classes. Constructing
 * XURTestRecordClasses registers the records by type name, LoadTestTables fills a resource from
 * the writer's tables, and ReadBlock can then create and load records. XURTestTextData adds one
 * class level on top of the element level, and MakeTestTextLevel writes the bytes which that level
 * reads.
 */
#include "tests/engine/XUI/XURTestRecords.h"

#include <cstring>

#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

using namespace Varen;

namespace XURTest {

// The element level comes first in the bytes, so the base must read before this level does. Values
// follow in bit order, and a value whose bit is clear keeps its default.
TBOOL XURTestTextData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	if (!XURXUIElementData::Load(a_pResource, a_rReader)) return TFALSE;
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	if ((uiMask & 1) && !a_rReader.ReadUInt16(m_uiText)) return TFALSE;
	if ((uiMask & 2) && !a_rReader.ReadUInt32(m_uiTextColor)) return TFALSE;
	return TTRUE;
}

TBOOL XURTestTextData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Reads exactly what Load reads, so both passes end at the same offset. The size is left as it
	// is: this level only has plain fields.
	return Load(a_pResource, a_rReader);
}

TBOOL XURTestTextData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                             TUINT32& a_ruiPropIndex) const
{
	if (strcmp(a_szName, "Text") == 0 || strcmp(a_szName, "TextColor") == 0) {
		// The character at index 4 tells the two names apart: it is the terminator in "Text" and
		// 'C' in "TextColor".
		a_ruiPropIndex = (a_szName[4] == 0) ? Prop_Text : Prop_TextColor;
		return TTRUE;
	}
	// The object index counts levels upwards from the most derived, so "Opacity" comes back with
	// index 1 here.
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

VarenFormats::XURLevelSpec MakeTestTextLevel(uint16_t a_uiText, uint32_t a_uiColour)
{
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	// Bits 1 and 2: the two-byte text index, then the four-byte colour, in the order Load reads
	// them.
	oLevel.m_uiMask = 3;
	oLevel.m_uiMaskBytes = 1;
	oLevel.m_oValues.U16(a_uiText).U32(a_uiColour);
	return oLevel;
}

XURTestRecordClasses::XURTestRecordClasses()
{
	TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiCanvas");
	TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiScene");
	TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiGroup");
	TXUIResource::SetObjectDataClass<XURTestTextData>(u"XuiText");
}

XURTestRecordClasses::~XURTestRecordClasses()
{
	// The registrations are static and would outlive this object, so each name is reset with a
	// null entry.
	for (const TWCHAR* wszName : {u"XuiCanvas", u"XuiScene", u"XuiGroup", u"XuiText"})
		TXUIResource::SetObjectDataClass(wszName, TNULL, 0);
}

bool LoadTestTables(TXUIResource& a_rResource, const VarenFormats::XURTables& a_rTables)
{
	// The readers point into these vectors, which therefore have to stay alive until the last
	// table is loaded.
	const std::vector<uint8_t> vecStrings = a_rTables.StringSection();
	const std::vector<uint8_t> vecVectors = a_rTables.VectorSection();
	const std::vector<uint8_t> vecRotations = a_rTables.QuaternionSection();
	const std::vector<uint8_t> vecCust = a_rTables.CustSection();
	TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
	TXUIReader oVectors(vecVectors.data(), TUINT32(vecVectors.size()));
	TXUIReader oRotations(vecRotations.data(), TUINT32(vecRotations.size()));
	TXUIReader oCust(vecCust.data(), TUINT32(vecCust.size()));
	return a_rResource.LoadStringTable(oStrings) && a_rResource.LoadVectorTable(oVectors) &&
	       a_rResource.LoadQuaternionTable(oRotations) && a_rResource.LoadCustData(oCust);
}

} // namespace XURTest
