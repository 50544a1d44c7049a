/*
 * Lays points out as an 8-byte header followed directly by 48-byte records, so the header's
 * pointer can be worked out before a record exists.
 */
#include "tools/formats/PointDataWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

constexpr uint32_t POINT_DATA_WRITER_HEADER_SIZE = 8;

} // namespace

uint32_t WritePointData(RecordImage& a_rImage, const std::vector<PointSpec>& a_rPoints)
{
	a_rImage.Align(4);
	// Size() is read before the pointer is appended, so it is still the header's offset: a header
	// at 16 points at 24.
	const uint32_t uiHeader = a_rImage.AppendPointer(a_rPoints.empty() ? RecordImage::NULL_TARGET : a_rImage.Size() + POINT_DATA_WRITER_HEADER_SIZE);
	a_rImage.AppendWord(uint32_t(a_rPoints.size()));
	for (const PointSpec& rPoint : a_rPoints) {
		a_rImage.AppendFloats(rPoint.m_afOrientation, 4);
		a_rImage.AppendFloats(rPoint.m_afPosition, 3);
		a_rImage.AppendFloat(1.0f);
		a_rImage.AppendFloat(rPoint.m_fEnabled);
		a_rImage.AppendFloat(rPoint.m_fBlendEnd);
		// Little-endian storage puts the low half, the flags, at 40 and the type at 42: flags 1
		// and type 5 give 0x00050001.
		a_rImage.AppendWord(uint32_t(rPoint.m_uiFlags) | uint32_t(rPoint.m_uiType) << 16);
		a_rImage.AppendWord(uint32_t(rPoint.m_iKey));
	}
	a_rImage.Symbol("PointDataHeader", uiHeader);
	return uiHeader;
}

} // namespace VarenFormats
