/*
 * Builds a landmark's record from the bottom up: texts, name arrays and trigger records are
 * appended to the image first, and their offsets become the pointers of the record that follows.
 * An empty text or list yields NULL_TARGET in place of an offset. The order matters since each
 * array and record must lie in one piece, and another append in its middle would split it.
 */
#include "tools/formats/LandmarkDataWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

uint32_t TextOrNull(RecordImage& a_rImage, const std::string& a_strText)
{
	return a_strText.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_strText);
}

uint32_t WriteNames(RecordImage& a_rImage, const std::vector<std::string>& a_vecNames)
{
	if (a_vecNames.empty()) return RecordImage::NULL_TARGET;
	std::vector<uint32_t> vecTexts;
	for (const std::string& rName : a_vecNames) vecTexts.push_back(a_rImage.AppendText(rName));
	a_rImage.Align(4);
	const uint32_t uiArray = a_rImage.Size();
	for (uint32_t uiText : vecTexts) a_rImage.AppendPointer(uiText);
	return uiArray;
}

uint32_t WriteTriggers(RecordImage& a_rImage, const std::vector<LandmarkTriggerSpec>& a_vecTriggers)
{
	if (a_vecTriggers.empty()) return RecordImage::NULL_TARGET;
	a_rImage.Align(4);
	std::vector<uint32_t> vecMatrices, vecPaths;
	for (const LandmarkTriggerSpec& rTrigger : a_vecTriggers) {
		vecMatrices.push_back(a_rImage.AppendFloats(rTrigger.m_afMatrix.data(), 16));
		vecPaths.push_back(rTrigger.m_bPath ? a_rImage.AppendFloats(rTrigger.m_afPath.data(), 8) : RecordImage::NULL_TARGET);
	}
	const uint32_t uiArray = a_rImage.Size();
	for (size_t i = 0; i < a_vecTriggers.size(); i++) {
		a_rImage.AppendPointer(vecMatrices[i]);
		a_rImage.AppendPointer(vecPaths[i]);
		// Through uint16_t first, so a negative colour isn't sign-extended into the padding: -1
		// becomes 0x0000FFFF.
		const uint16_t uiColour = uint16_t(a_vecTriggers[i].m_iRequiredColour);
		a_rImage.AppendWord(uiColour);
	}
	return uiArray;
}

} // namespace

uint32_t WriteLandmarkData(RecordImage& a_rImage, const LandmarkSpec& a_rSpec)
{
	const uint32_t uiIdle = TextOrNull(a_rImage, a_rSpec.m_strIdleModel);
	const uint32_t uiTransform = TextOrNull(a_rImage, a_rSpec.m_strTransformModel);
	const uint32_t uiNames = WriteNames(a_rImage, a_rSpec.m_vecPaintTextureNames);
	const uint32_t uiFiles = WriteNames(a_rImage, a_rSpec.m_vecPaintTextureFiles);
	const uint32_t uiTriggers = WriteTriggers(a_rImage, a_rSpec.m_vecTriggers);
	// An override of 0 or more is used even when it disagrees with the list; a negative one means
	// the list's size. Both texture arrays share one count, taken from the names.
	const int iTriggers = a_rSpec.m_iTriggerCount >= 0 ? a_rSpec.m_iTriggerCount : int(a_rSpec.m_vecTriggers.size());
	const int iTextures =
	    a_rSpec.m_iPaintTextureCount >= 0 ? a_rSpec.m_iPaintTextureCount : int(a_rSpec.m_vecPaintTextureNames.size());

	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.AppendPointer(uiIdle);
	a_rImage.AppendPointer(uiTransform);
	a_rImage.AppendPointer(uiNames);
	a_rImage.AppendPointer(uiFiles);
	a_rImage.AppendPointer(uiTriggers);
	// Each count is cut to its low byte, so 256 would be written as 0.
	const uint8_t auiBytes[4] = {uint8_t(a_rSpec.m_bBillboard ? 1 : 0), uint8_t(iTriggers), uint8_t(iTextures),
	                             a_rSpec.m_uiPaintsPerTrigger};
	a_rImage.Append(auiBytes, 4);
	a_rImage.AppendFloat(a_rSpec.m_fLetterboxTime);
	a_rImage.AppendFloat(a_rSpec.m_fCameraDelay);
	return uiRecord;
}

} // namespace VarenFormats
