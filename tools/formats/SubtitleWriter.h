#pragma once
// Writes subtitle containers, one section, little-endian, pointers relocated:
//   "SubtitleVersion"  int32, 256.
//   one symbol per track, 4-aligned: line count (int32), then per line 12 bytes: start time
//     and end time in milliseconds (int32 each), pointer to the line's zero-terminated UTF-16
//     text (2-aligned, written before the track).
// Malformed variants for the loader's checks: a count other than the lines held, a text
// pointer that is null, a last text that runs to the end of the section unterminated, another
// version or none, and zero bytes appended so that the container outgrows a buffer.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct SubtitleLineSpec
{
	int32_t m_iStartTime;
	int32_t m_iEndTime;
	std::u16string m_strText;
};

struct SubtitleTrackSpec
{
	enum class Fault
	{
		None,
		// The first line's text pointer is null.
		NullText,
		// The last line's text is the section's last bytes, with no terminator.
		UnterminatedText,
	};

	static constexpr int32_t LINE_COUNT = INT32_MIN;

	std::string m_strName;
	std::vector<SubtitleLineSpec> m_vecLines;
	// The count written: the number of lines, or any other value.
	int32_t m_iCount = LINE_COUNT;
	Fault m_eFault = Fault::None;
};

struct SubtitleContainerSpec
{
	static constexpr int32_t VERSION = 256;

	std::vector<SubtitleTrackSpec> m_vecTracks;
	bool m_bVersion = true;
	int32_t m_iVersion = VERSION;
	// Zero bytes after the records.
	uint32_t m_uiPadding = 0;
};

// Appends the track's texts and record, names it and returns the record's offset.
uint32_t WriteSubtitleTrack(RecordImage& a_rImage, const SubtitleTrackSpec& a_rTrack);
// The whole container's section, for in-memory containers.
RecordImage SubtitleImage(const SubtitleContainerSpec& a_rSpec);
// The container file.
std::vector<uint8_t> WriteSubtitleContainer(const SubtitleContainerSpec& a_rSpec);

} // namespace VarenFormats
