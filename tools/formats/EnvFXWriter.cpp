/*
 * Writes settings records one after another, then the null-terminated array that points to them,
 * then the optional sky values.
 */
#include "tools/formats/EnvFXWriter.h"

namespace VarenFormats {

void EnvFXWriter::Record::SetVector(uint32_t a_uiOffset, float a_fX, float a_fY, float a_fZ, float a_fW)
{
	// Byte offset 80 becomes index 20 and fills 20 to 23. The offset may be at most 612, which
	// ends at the last index, 156.
	const uint32_t i = a_uiOffset / 4;
	m_afValues[i] = a_fX;
	m_afValues[i + 1] = a_fY;
	m_afValues[i + 2] = a_fZ;
	m_afValues[i + 3] = a_fW;
}

RecordImage EnvFXWriter::Image() const
{
	RecordImage oImage;
	std::vector<uint32_t> vecRecords;
	for (const Record& rRecord : m_vecRecords) {
		oImage.Align(16);
		const uint32_t uiRecord = oImage.AppendFloats(rRecord.m_afValues.data(), NUM_FLOATS);
		const uint32_t uiName = oImage.AppendPointer(RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
		oImage.AppendWord(0);
		oImage.AppendWord(rRecord.m_uiWord640);
		oImage.AppendFloat(rRecord.m_fValue644);
		// Appended only after the record's last field, as a text any earlier would split the
		// record.
		if (!rRecord.m_strEffect.empty()) oImage.PatchPointer(uiName, oImage.AppendText(rRecord.m_strEffect));
		vecRecords.push_back(uiRecord);
	}
	oImage.Align(4);
	if (m_bSettings) {
		const uint32_t uiArray = oImage.Size();
		for (uint32_t uiRecord : vecRecords) oImage.AppendPointer(uiRecord);
		// The terminator; without records it is the whole array.
		oImage.AppendWord(0);
		oImage.Symbol("settings", uiArray);
	}
	if (m_bSkySpace) oImage.Symbol("skyspace", oImage.AppendFloats(m_afSkySpace.data(), m_afSkySpace.size()));
	return oImage;
}

} // namespace VarenFormats
