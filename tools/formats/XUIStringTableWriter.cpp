/*
 * Serialises pairs of text and key into one big-endian byte vector, and on request stores those
 * same bytes in a one-section container under a symbol.
 */
#include "tools/formats/XUIStringTableWriter.h"

#include "tools/formats/VRBBuilder.h"

namespace VarenFormats {

namespace {

void PutBig16(std::vector<uint8_t>& a_rOut, uint16_t a_uiValue)
{
	a_rOut.push_back(uint8_t(a_uiValue >> 8));
	a_rOut.push_back(uint8_t(a_uiValue));
}

void PutString(std::vector<uint8_t>& a_rOut, const std::u16string& a_strText)
{
	// Counts UTF-16 units, not characters or bytes: a surrogate pair adds 2, and at most 65535
	// units fit.
	PutBig16(a_rOut, uint16_t(a_strText.size()));
	for (char16_t cUnit : a_strText) PutBig16(a_rOut, uint16_t(cUnit));
}

} // namespace

std::vector<uint8_t> WriteXUIStringTable(const std::vector<XUIStringEntry>& a_rEntries)
{
	std::vector<uint8_t> vecOut = {'X', 'U', 'I', 'S', 0, 0, 0, 0, 0, 0};
	// The ten bytes above put this count at offset 10 and the first entry at 12.
	PutBig16(vecOut, uint16_t(a_rEntries.size()));
	for (const XUIStringEntry& rEntry : a_rEntries) {
		PutString(vecOut, rEntry.m_strText);
		PutString(vecOut, rEntry.m_strKey);
	}
	return vecOut;
}

std::vector<uint8_t> WriteXUIStringTableContainer(const std::vector<XUIStringEntry>& a_rEntries,
                                                  const std::string& a_strSymbol)
{
	const std::vector<uint8_t> vecTable = WriteXUIStringTable(a_rEntries);
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	oBuilder.Symbol(a_strSymbol, iSection, oBuilder.Append(iSection, vecTable.data(), vecTable.size()));
	return oBuilder.Finish();
}

} // namespace VarenFormats
