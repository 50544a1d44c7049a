/*
 * Reserves the record and its four pointer words before appending the vectors, so the vectors fall
 * behind it.
 */
#include "tools/formats/MovementDataWriter.h"

namespace VarenFormats {

uint32_t WriteMovementData(RecordImage& a_rImage, const MovementData& a_rData)
{
	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.AppendWord(0);
	a_rImage.Symbol(MovementData::SYMBOL, uiRecord);
	a_rImage.AppendFloat(a_rData.m_fGravity);
	const uint32_t uiPointers = a_rImage.AppendZeros(16);
	const std::array<float, 4>* apVectors[] = {&a_rData.m_afGroundTraction, &a_rData.m_afAirTraction,
	                                           &a_rData.m_afGroundFriction, &a_rData.m_afAirFriction};
	// Each append moves the image's end, but the pointer words stay put: vector 2's is at
	// uiPointers + 8.
	for (uint32_t i = 0; i < 4; i++) a_rImage.PatchPointer(uiPointers + 4 * i, a_rImage.AppendFloats(apVectors[i]->data(), 4));
	return uiRecord;
}

} // namespace VarenFormats
