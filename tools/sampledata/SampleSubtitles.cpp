/*
 * Makes one track per entry of SAMPLE_MOVIES, showing the movie's name and then the name with
 * dots, and has the subtitle writer pack them.
 */
#include "tools/sampledata/SampleSubtitles.h"

#include <string>

#include "tools/formats/SubtitleWriter.h"
#include "tools/sampledata/SampleMovies.h"

namespace SampleData {

std::vector<uint8_t> SubtitlesContainer()
{
	VarenFormats::SubtitleContainerSpec oSpec;
	for (const SampleMovie& rMovie : SAMPLE_MOVIES) {
		const std::string strName = rMovie.m_szName;
		// Widens char by char, which is right only for ASCII names.
		const std::u16string strText(strName.begin(), strName.end());
		oSpec.m_vecTracks.push_back({strName, {{0, 1200, strText}, {1500, 2800, strText + u" ..."}}});
	}
	return VarenFormats::WriteSubtitleContainer(oSpec);
}

} // namespace SampleData
