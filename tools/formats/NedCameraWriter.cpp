/*
 * Lays camera regions out in a record image in two passes. WriteNedCamera first appends the header
 * and the whole region array with null pointers, then visits each region again, appends its volume
 * and lists behind the array and patches the pointers to them. The helpers for the lists each
 * return the offset where their array starts, or the null target for an empty list, so their
 * result can go straight into PatchPointer.
 */
#include "tools/formats/NedCameraWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Four pointers (16 bytes), four floats (16) and five words (20). This has to match what
// WriteNedCamera appends per region, or the patches land in the wrong words.
constexpr uint32_t REGION_SIZE = 52;

// Only NED_LIST_SIZE selects the real size. Another value, negative ones included, is written as
// it stands, so a count can disagree with its list: 5 given for a list of 2 writes 5.
uint32_t Count(int32_t a_iGiven, size_t a_uiSize)
{
	return uint32_t(a_iGiven == NED_LIST_SIZE ? int32_t(a_uiSize) : a_iGiven);
}

void AppendPoint(RecordImage& a_rImage, const std::array<float, 3>& a_rafPoint, float a_fW)
{
	a_rImage.AppendFloats(a_rafPoint.data(), 3);
	a_rImage.AppendFloat(a_fW);
}

uint32_t WriteVolume(RecordImage& a_rImage, const NedRegionSpec& a_rRegion)
{
	a_rImage.Align(16);
	const uint32_t uiVolume = a_rImage.Size();
	AppendPoint(a_rImage, a_rRegion.m_afCentre, 1.0f);
	if ((a_rRegion.m_uiFlags & NedRegionSpec::FLAG_CYLINDER) != 0) {
		a_rImage.AppendFloat(a_rRegion.m_fRadius);
		a_rImage.AppendFloat(a_rRegion.m_fHeight);
		return uiVolume;
	}
	for (const std::array<float, 3>& rafAxis : a_rRegion.m_aafAxes) AppendPoint(a_rImage, rafAxis, 0.0f);
	a_rImage.AppendFloats(a_rRegion.m_afHalfExtents.data(), 3);
	return uiVolume;
}

// One Align is enough because each camera takes 96 bytes, a multiple of 16. The instance indices
// come after the last camera, since appending them inside the loop would break up the array.
uint32_t WriteFixedCams(RecordImage& a_rImage, const std::vector<NedFixedCamSpec>& a_rCams)
{
	if (a_rCams.empty()) return RecordImage::NULL_TARGET;
	a_rImage.Align(16);
	const uint32_t uiCams = a_rImage.Size();
	std::vector<uint32_t> vecInstancePointers;
	for (const NedFixedCamSpec& rCam : a_rCams) {
		a_rImage.AppendFloats(rCam.m_afRotation.data(), 4);
		AppendPoint(a_rImage, rCam.m_afPosition, 1.0f);
		for (float fValue : {rCam.m_fFOV, rCam.m_fFOVBlendRate, rCam.m_fEnterDelay, rCam.m_fHoldTime, rCam.m_fMaxSwingAngle})
			a_rImage.AppendFloat(fValue);
		a_rImage.AppendWord(rCam.m_uiFlags);
		// Max uses fills the low half, so it comes first in little-endian order. Narrowing to
		// uint16_t before widening stops a negative value from spreading into the upper half: -1
		// and 2 give 0x0002FFFF.
		a_rImage.AppendWord(uint32_t(uint16_t(rCam.m_iMaxUses)) | uint32_t(uint16_t(rCam.m_iUses)) << 16);
		a_rImage.AppendWord(uint32_t(uint16_t(rCam.m_iVistaID)));
		vecInstancePointers.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
		a_rImage.AppendWord(Count(rCam.m_iNumInstances, rCam.m_vecInstances.size()));
		a_rImage.AppendFloats(rCam.m_afTravel.data(), 4);
		a_rImage.AppendZeros(8);
	}
	for (size_t i = 0; i < a_rCams.size(); i++) {
		if (a_rCams[i].m_vecInstances.empty()) continue;
		// The indices start at the current end of the image, so the pointer is patched before they
		// are appended.
		a_rImage.PatchPointer(vecInstancePointers[i], a_rImage.Size());
		for (int32_t iIndex : a_rCams[i].m_vecInstances) a_rImage.AppendWord(uint32_t(iIndex));
	}
	return uiCams;
}

uint32_t WriteSequences(RecordImage& a_rImage, const std::vector<NedSequenceSpec>& a_rSequences)
{
	if (a_rSequences.empty()) return RecordImage::NULL_TARGET;
	const uint32_t uiSequences = a_rImage.Size();
	for (const NedSequenceSpec& rSequence : a_rSequences) {
		a_rImage.AppendWord(uint32_t(rSequence.m_iSetID));
		a_rImage.AppendWord(rSequence.m_uiFlags);
		a_rImage.AppendWord(uint32_t(rSequence.m_iMaxUses));
		a_rImage.AppendWord(uint32_t(rSequence.m_iUses));
	}
	return uiSequences;
}

uint32_t WriteSplines(RecordImage& a_rImage, const std::vector<NedSplineSpec>& a_rSplines)
{
	if (a_rSplines.empty()) return RecordImage::NULL_TARGET;
	const uint32_t uiSplines = a_rImage.Size();
	for (const NedSplineSpec& rSpline : a_rSplines) {
		a_rImage.AppendWord(uint32_t(rSpline.m_iSetID));
		a_rImage.AppendWord(rSpline.m_uiFlags);
		a_rImage.AppendFloats(rSpline.m_afValues.data(), rSpline.m_afValues.size());
	}
	return uiSplines;
}

} // namespace

uint32_t WriteNedCamera(RecordImage& a_rImage, const NedCameraSpec& a_rSpec)
{
	a_rImage.Align(16);
	const uint32_t uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(Count(a_rSpec.m_iNumRegions, a_rSpec.m_vecRegions.size()));
	// Named before the early return, so a spec without regions still yields a header, with a null
	// pointer.
	a_rImage.Symbol("CameraHeader", uiHeader);
	if (a_rSpec.m_vecRegions.empty()) return uiHeader;

	const uint32_t uiRegions = a_rImage.Size();
	a_rImage.PatchPointer(uiHeader, uiRegions);
	for (const NedRegionSpec& rRegion : a_rSpec.m_vecRegions) {
		for (int i = 0; i < 4; i++) a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		a_rImage.AppendFloats(rRegion.m_afDistances.data(), 3);
		a_rImage.AppendFloat(0.0f);
		a_rImage.AppendWord(rRegion.m_uiFlags);
		a_rImage.AppendWord(uint32_t(rRegion.m_iID));
		a_rImage.AppendWord(Count(rRegion.m_iNumFixedCams, rRegion.m_vecFixedCams.size()));
		a_rImage.AppendWord(Count(rRegion.m_iNumSequences, rRegion.m_vecSequences.size()));
		a_rImage.AppendWord(Count(rRegion.m_iNumSplines, rRegion.m_vecSplines.size()));
	}
	for (size_t i = 0; i < a_rSpec.m_vecRegions.size(); i++) {
		const NedRegionSpec& rRegion = a_rSpec.m_vecRegions[i];
		// Region 2 starts 104 bytes into the array.
		const uint32_t uiRegion = uiRegions + uint32_t(i) * REGION_SIZE;
		if (!rRegion.m_bNoVolume) a_rImage.PatchPointer(uiRegion, WriteVolume(a_rImage, rRegion));
		a_rImage.PatchPointer(uiRegion + 4, WriteFixedCams(a_rImage, rRegion.m_vecFixedCams));
		a_rImage.PatchPointer(uiRegion + 8, WriteSequences(a_rImage, rRegion.m_vecSequences));
		a_rImage.PatchPointer(uiRegion + 12, WriteSplines(a_rImage, rRegion.m_vecSplines));
	}
	return uiHeader;
}

} // namespace VarenFormats
