#pragma once
// The sample movies: the three clips the front end plays before its first menu, each three
// seconds of one solid colour with a tone of its own (160 × 90, 10 frames a second), so that
// screenshots a second apart catch every one of them and tell them apart.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData {

struct SampleMovie
{
	const char* m_szName; // as the movie player is asked for it
	uint32_t m_uiColourRGB;
	float m_fToneHz;
};

constexpr uint32_t SAMPLE_MOVIE_WIDTH = 160;
constexpr uint32_t SAMPLE_MOVIE_HEIGHT = 90;
constexpr uint32_t SAMPLE_MOVIE_FPS = 10;
constexpr float SAMPLE_MOVIE_SECONDS = 3.0f;

// In the order they play.
constexpr SampleMovie SAMPLE_MOVIES[] = {
    {"PublisherLogo", 0xC02020, 330.0f},
    {"logoMovie", 0x20B040, 440.0f},
    {"00_TintraCity", 0x2040C0, 550.0f},
};

// Below the data folder: "Movies/<name>.bik.ogv".
std::string SampleMoviePath(const SampleMovie& a_rMovie);
std::vector<uint8_t> SampleMovieClip(const SampleMovie& a_rMovie);

} // namespace SampleData
