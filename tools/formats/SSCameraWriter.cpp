/*
 * Writes a tree of camera sets, keys and ease curves level by level. Each level's records go out
 * as one contiguous array with null pointers, and the arrays they refer to are appended afterwards
 * and patched in. This keeps records at a fixed stride, so a record's address follows from its
 * index. Counts are written apart from the pointers and may differ from the real list sizes.
 */
#include "tools/formats/SSCameraWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

constexpr uint32_t SET_SIZE = 80;
constexpr uint32_t SS_CAMERA_WRITER_KEY_SIZE = 80;

// The sentinel SS_LIST_SIZE selects the real size; other values, negative ones included, are
// written unchanged. An empty list given count 3 therefore yields a null pointer beside a count of
// 3.
uint32_t SSCameraWriterCount(int32_t a_iGiven, size_t a_uiSize)
{
	return uint32_t(a_iGiven == SS_LIST_SIZE ? int32_t(a_uiSize) : a_iGiven);
}

void AppendPoint(RecordImage& a_rImage, const std::array<float, 3>& a_rafPoint)
{
	a_rImage.AppendFloats(a_rafPoint.data(), 3);
	a_rImage.AppendFloat(1.0f);
}

uint32_t WriteEase(RecordImage& a_rImage, const std::vector<std::pair<float, float>>& a_rPoints)
{
	if (a_rPoints.empty()) return RecordImage::NULL_TARGET;
	const uint32_t uiPoints = a_rImage.Size();
	for (const std::pair<float, float>& rPoint : a_rPoints) {
		a_rImage.AppendFloat(rPoint.first);
		a_rImage.AppendFloat(rPoint.second);
	}
	return uiPoints;
}

uint32_t WriteKeys(RecordImage& a_rImage, const std::vector<SSKeySpec>& a_rKeys)
{
	if (a_rKeys.empty()) return RecordImage::NULL_TARGET;
	a_rImage.Align(16);
	const uint32_t uiKeys = a_rImage.Size();
	for (const SSKeySpec& rKey : a_rKeys) {
		a_rImage.AppendFloats(rKey.m_afRotation.data(), 4);
		AppendPoint(a_rImage, rKey.m_afPosition);
		for (float fValue : {rKey.m_fFOV, rKey.m_fTime, rKey.m_fBlendTime, rKey.m_fTension, rKey.m_fFade}) a_rImage.AppendFloat(fValue);
		// Placeholders for the ease pointers at 52 and 56. Appending the curves here would put
		// their points between the keys and break the 80-byte stride.
		a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		a_rImage.AppendWord(SSCameraWriterCount(rKey.m_iNumPositionEase, rKey.m_vecPositionEase.size()));
		a_rImage.AppendWord(SSCameraWriterCount(rKey.m_iNumRotationEase, rKey.m_vecRotationEase.size()));
		a_rImage.AppendWord(rKey.m_bUsePrevKey ? 1 : 0);
		a_rImage.AppendWord(rKey.m_bUseNextKey ? 1 : 0);
		a_rImage.AppendWord(0);
	}
	for (size_t i = 0; i < a_rKeys.size(); i++) {
		const uint32_t uiKey = uiKeys + uint32_t(i) * SS_CAMERA_WRITER_KEY_SIZE;
		// WriteEase runs before the patch and appends to the image. That is harmless to uiKey,
		// which is an offset and not an address into the growing buffer.
		a_rImage.PatchPointer(uiKey + 52, WriteEase(a_rImage, a_rKeys[i].m_vecPositionEase));
		a_rImage.PatchPointer(uiKey + 56, WriteEase(a_rImage, a_rKeys[i].m_vecRotationEase));
	}
	return uiKeys;
}

} // namespace

uint32_t WriteSSCamera(RecordImage& a_rImage, const SSCameraSpec& a_rSpec)
{
	a_rImage.Align(16);
	const uint32_t uiHeader = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(SSCameraWriterCount(a_rSpec.m_iNumSets, a_rSpec.m_vecSets.size()));
	a_rImage.Symbol("SSCamHeader", uiHeader);
	// The header keeps its null pointer here, while its count may still be non-zero if the spec
	// sets one.
	if (a_rSpec.m_vecSets.empty()) return uiHeader;

	// The header takes 8 bytes, so this pads 8 more: a header at 0 puts the sets at 16.
	a_rImage.Align(16);
	const uint32_t uiSets = a_rImage.Size();
	a_rImage.PatchPointer(uiHeader, uiSets);
	for (const SSSetSpec& rSet : a_rSpec.m_vecSets) {
		AppendPoint(a_rImage, rSet.m_afAxisStart);
		AppendPoint(a_rImage, rSet.m_afAxisEnd);
		a_rImage.AppendWord(uint32_t(rSet.m_iID));
		a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		a_rImage.AppendWord(SSCameraWriterCount(rSet.m_iNumKeys, rSet.m_vecKeys.size()));
		a_rImage.AppendWord(uint32_t(rSet.m_iNextID));
		a_rImage.AppendWord(rSet.m_uiFlags);
		a_rImage.AppendWord(uint32_t(rSet.m_iHelpTopic));
		a_rImage.AppendWord(uint32_t(rSet.m_iHelpStringID));
		for (float fValue : {rSet.m_fPositionRate, rSet.m_fRotationRate, rSet.m_fHoldDistanceSq, rSet.m_fHoldRotationTolerance})
			a_rImage.AppendFloat(fValue);
		a_rImage.AppendWord(0);
	}
	// Keys follow the whole set array. With the sets at 16, the second set's key pointer is at 16
	// + 80 + 36 = 132, and the first key array of two sets starts at 176.
	for (size_t i = 0; i < a_rSpec.m_vecSets.size(); i++)
		a_rImage.PatchPointer(uiSets + uint32_t(i) * SET_SIZE + 36, WriteKeys(a_rImage, a_rSpec.m_vecSets[i].m_vecKeys));
	return uiHeader;
}

} // namespace VarenFormats
