/*
 * Writes the header, the entries as one unbroken array and then the model names, patching each
 * pointer once its target exists.
 */
#include "tools/formats/PatternSettingsWriter.h"

namespace VarenFormats {

uint32_t PatternSettingsWriter::Hash(const std::string& a_strName)
{
	uint32_t uiHash = 0;
	// The cast to signed char makes bytes from 0x80 up count as negative whatever the platform's
	// plain char is. "ab" gives 97 x 17 + 98 = 1747.
	for (char c : a_strName) uiHash = uiHash * 17u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
	return uiHash;
}

uint32_t PatternSettingsWriter::Write(RecordImage& a_rImage) const
{
	a_rImage.Align(4);
	const uint32_t uiHeader = a_rImage.AppendWord(uint32_t(m_vecEntries.size()));
	const uint32_t uiEntriesPointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiEntries = a_rImage.Size();
	std::vector<uint32_t> vecNames;
	for (const Entry& rEntry : m_vecEntries) {
		a_rImage.AppendWord(Hash(rEntry.m_strModel));
		vecNames.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
		a_rImage.AppendFloat(rEntry.m_fWidth);
		a_rImage.AppendFloat(rEntry.m_fHeight);
	}
	// Without entries the pointer stays null.
	if (!m_vecEntries.empty()) a_rImage.PatchPointer(uiEntriesPointer, uiEntries);
	for (size_t i = 0; i < vecNames.size(); i++) a_rImage.PatchPointer(vecNames[i], a_rImage.AppendText(m_vecEntries[i].m_strModel));
	a_rImage.Align(4);
	a_rImage.Symbol(SYMBOL, uiHeader);
	return uiHeader;
}

} // namespace VarenFormats
