/*
 * Turns a movie record into its path below the data folder and the bytes of its clip: size and
 * frame rate are common to the clips, while colour, tone and length come from the record.
 */
#include "tools/sampledata/SampleMovies.h"

#include "tools/formats/OggClipWriter.h"

#include <cmath>

namespace SampleData {

std::string SampleMoviePath(const SampleMovie& a_rMovie)
{
	return std::string("Movies/") + a_rMovie.m_szName + ".bik.ogv";
}

std::vector<uint8_t> SampleMovieClip(const SampleMovie& a_rMovie)
{
	VarenFormats::OggClipSpec oSpec;
	oSpec.m_uiWidth = SAMPLE_MOVIE_WIDTH;
	oSpec.m_uiHeight = SAMPLE_MOVIE_HEIGHT;
	oSpec.m_uiFps = SAMPLE_MOVIE_FPS;
	// Rounded to the nearest frame: 3 s at 10 frames a second gives 30.
	oSpec.m_uiFrames = static_cast<uint32_t>(std::lround(a_rMovie.m_fSeconds * SAMPLE_MOVIE_FPS));
	oSpec.m_uiColourRGB = a_rMovie.m_uiColourRGB;
	oSpec.m_bDrawFrameNumber = false;
	oSpec.m_fToneSeconds = a_rMovie.m_fSeconds;
	oSpec.m_fToneHz = a_rMovie.m_fToneHz;
	return VarenFormats::WriteOggClip(oSpec);
}

} // namespace SampleData
