/*
 * Serialises camera shake records into a RecordImage, either behind a pointer-and-count header for
 * a level or as a bare run of common templates. Both writers go through AppendCameraShake, so the
 * record layout is defined in one place.
 */
#include "tools/formats/CameraShakeWriter.h"

namespace VarenFormats {

uint32_t AppendCameraShake(RecordImage& a_rImage, const CameraShakeSpec& a_rShake)
{
	// The fields below add up to 80 bytes, a multiple of 16, so consecutive records follow each
	// other without padding.
	a_rImage.Align(16);
	const uint32_t uiRecord = a_rImage.AppendFloats(a_rShake.m_afPosition, 4);
	a_rImage.AppendWord(uint32_t(a_rShake.m_iID));
	const float afParameters[] = {a_rShake.m_fStrength, a_rShake.m_fFullStrengthDistance, a_rShake.m_fFallOffDistance,
	                              a_rShake.m_fDelay,    a_rShake.m_fStart,                a_rShake.m_fSustain,
	                              a_rShake.m_fEnd,      a_rShake.m_fRest,                 a_rShake.m_fLookAtDirEffect};
	a_rImage.AppendFloats(afParameters, sizeof(afParameters) / sizeof(afParameters[0]));
	a_rImage.AppendZeros(8);
	a_rImage.AppendWord(uint32_t(a_rShake.m_iFlags));
	a_rImage.AppendWord(uint32_t(a_rShake.m_iPlayer));
	a_rImage.AppendZeros(8);
	return uiRecord;
}

uint32_t WriteLevelCameraShakes(RecordImage& a_rImage, const LevelCameraShakesSpec& a_rSpec)
{
	a_rImage.Align(16);
	const uint32_t uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	// SHAKE_COUNT stands for the real number of records. Any other value is written as it is:
	// three shakes with m_iCount 5 give a header that says 5.
	const int32_t iCount =
	    a_rSpec.m_iCount != LevelCameraShakesSpec::SHAKE_COUNT ? a_rSpec.m_iCount : int32_t(a_rSpec.m_vecShakes.size());
	a_rImage.AppendWord(uint32_t(iCount));
	for (size_t i = 0; i < a_rSpec.m_vecShakes.size(); i++) {
		const uint32_t uiRecord = AppendCameraShake(a_rImage, a_rSpec.m_vecShakes[i]);
		// Uses the returned offset because alignment can leave a gap after the header. With no
		// shakes the pointer stays null.
		if (i == 0) a_rImage.PatchPointer(uiHeader, uiRecord);
	}
	a_rImage.Symbol("CameraShakeHeader", uiHeader);
	return uiHeader;
}

uint32_t WriteCommonCameraShakes(RecordImage& a_rImage, const std::vector<CameraShakeSpec>& a_rvecShakes)
{
	a_rImage.Align(16);
	// Read after aligning, so it equals the first record's offset.
	const uint32_t uiFirst = a_rImage.Size();
	for (const CameraShakeSpec& rShake : a_rvecShakes) AppendCameraShake(a_rImage, rShake);
	a_rImage.Symbol("CommonCameraShake", uiFirst);
	return uiFirst;
}

} // namespace VarenFormats
