#include "tools/formats/EntityDataBuilder.h"

namespace VarenFormats {

RecordImage EntityDataBuilder::Build() const
{
	RecordImage oImage;
	std::vector<uint32_t> vecRecords;
	for (const Type& rType : m_vecTypes) {
		uint32_t uiRecord = oImage.AppendZeros(8);
		oImage.Symbol(rType.m_strType + "_data_EntityData", uiRecord);
		vecRecords.push_back(uiRecord);
	}
	for (const auto& rBlank : m_vecBlankRecords) oImage.Symbol(rBlank.first, oImage.AppendZeros(rBlank.second * 4));
	for (const auto& rWords : m_vecWordRecords) {
		oImage.Symbol(rWords.first, oImage.Size());
		for (uint32_t uiWord : rWords.second) oImage.AppendWord(uiWord);
	}
	for (size_t i = 0; i < m_vecTypes.size(); i++) {
		oImage.PatchPointer(vecRecords[i], oImage.AppendText(m_vecTypes[i].m_strClass));
		if (!m_vecTypes[i].m_strModel.empty())
			oImage.PatchPointer(vecRecords[i] + 4, oImage.AppendText(m_vecTypes[i].m_strModel));
	}
	return oImage;
}

} // namespace VarenFormats
