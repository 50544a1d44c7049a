/*
 * Appends the record with a null table pointer, then the table, and patches the pointer once the
 * table's offset is known.
 */
#include "tools/formats/LightingDataWriter.h"

namespace VarenFormats {

uint32_t WriteLightingData(RecordImage& a_rImage, const LightingDataSpec& a_rSpec)
{
	a_rImage.Align(16);
	const uint32_t uiRecord = a_rImage.AppendFloats(a_rSpec.m_afDirection, 4);
	a_rImage.AppendFloats(a_rSpec.m_afColour, 4);
	const uint32_t uiTablePointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	const int32_t iCount = a_rSpec.m_iCount != LightingDataSpec::TABLE_COUNT ? a_rSpec.m_iCount : int32_t(a_rSpec.m_vecAmbientScales.size());
	// The mask keeps the two bytes after the count zero: -1 goes out as 0x0000FFFF.
	a_rImage.AppendWord(uint32_t(iCount) & 0xFFFFu);
	if (!a_rSpec.m_vecAmbientScales.empty())
		a_rImage.PatchPointer(uiTablePointer, a_rImage.AppendFloats(a_rSpec.m_vecAmbientScales.data(), a_rSpec.m_vecAmbientScales.size()));
	a_rImage.Symbol("LightingData", uiRecord);
	return uiRecord;
}

} // namespace VarenFormats
