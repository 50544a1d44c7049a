/*
 * Builds subtitle tracks inside a RecordImage and turns the finished image into a container file.
 * The container writer goes through the image builder, which appends the version word and then
 * each track, and a track stores its texts ahead of the record that points to them. Two of the
 * malformed variants are made by repointing text fields after the records exist, which is why the
 * field's offset can be computed from the track's offset alone.
 */
#include "tools/formats/SubtitleWriter.h"

namespace VarenFormats {

namespace {

constexpr uint32_t LINE_SIZE = 12;
constexpr uint32_t LINE_TEXT = 8;
constexpr uint32_t SUBTITLE_WRITER_HEADER_SIZE = 4;

uint32_t LineTextField(uint32_t a_uiTrack, size_t a_uiLine)
{
	return uint32_t(a_uiTrack + SUBTITLE_WRITER_HEADER_SIZE + LINE_SIZE * a_uiLine + LINE_TEXT);
}

} // namespace

uint32_t WriteSubtitleTrack(RecordImage& a_rImage, const SubtitleTrackSpec& a_rTrack)
{
	std::vector<uint32_t> vecTexts;
	// The texts go in first because the line records must follow the count without gaps.
	for (const SubtitleLineSpec& rLine : a_rTrack.m_vecLines) vecTexts.push_back(a_rImage.AppendText16(rLine.m_strText));
	a_rImage.Align(4);
	// LINE_COUNT is a sentinel for the real number of lines; another value, even 0 or a negative
	// one, is written unchanged while all the lines are still written.
	const int32_t iCount = a_rTrack.m_iCount != SubtitleTrackSpec::LINE_COUNT ? a_rTrack.m_iCount
	                                                                            : int32_t(a_rTrack.m_vecLines.size());
	const uint32_t uiTrack = a_rImage.AppendWord(uint32_t(iCount));
	for (size_t i = 0; i < a_rTrack.m_vecLines.size(); i++) {
		a_rImage.AppendWord(uint32_t(a_rTrack.m_vecLines[i].m_iStartTime));
		a_rImage.AppendWord(uint32_t(a_rTrack.m_vecLines[i].m_iEndTime));
		a_rImage.AppendPointer(vecTexts[i]);
	}
	if (a_rTrack.m_eFault == SubtitleTrackSpec::Fault::NullText && !vecTexts.empty())
		a_rImage.PatchPointer(LineTextField(uiTrack, 0), RecordImage::NULL_TARGET);
	a_rImage.Symbol(a_rTrack.m_strName, uiTrack);
	return uiTrack;
}

RecordImage SubtitleImage(const SubtitleContainerSpec& a_rSpec)
{
	RecordImage oImage;
	if (a_rSpec.m_bVersion) oImage.Symbol("SubtitleVersion", oImage.AppendWord(uint32_t(a_rSpec.m_iVersion)));
	std::vector<std::pair<uint32_t, const std::u16string*>> vecUnterminated;
	for (const SubtitleTrackSpec& rTrack : a_rSpec.m_vecTracks) {
		const uint32_t uiTrack = WriteSubtitleTrack(oImage, rTrack);
		if (rTrack.m_eFault == SubtitleTrackSpec::Fault::UnterminatedText && !rTrack.m_vecLines.empty())
			vecUnterminated.emplace_back(LineTextField(uiTrack, rTrack.m_vecLines.size() - 1),
			                             &rTrack.m_vecLines.back().m_strText);
	}
	// Padding comes before the unterminated texts, since bytes after such a text could end it with
	// a zero.
	oImage.AppendZeros(a_rSpec.m_uiPadding);
	for (const auto& [uiField, pText] : vecUnterminated) {
		// The padding may have an odd length, and UTF-16 text needs a 2-byte boundary.
		oImage.Align(2);
		oImage.PatchPointer(uiField, oImage.Append(pText->data(), pText->size() * sizeof(char16_t)));
	}
	return oImage;
}

std::vector<uint8_t> WriteSubtitleContainer(const SubtitleContainerSpec& a_rSpec)
{
	return SubtitleImage(a_rSpec).ToVRB();
}

} // namespace VarenFormats
