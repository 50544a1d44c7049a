#pragma once
// The sample movies: the three clips the front end plays before its first menu, each three
// seconds of one solid colour with a tone of its own (160 × 90, 10 frames a second), so that
// screenshots a second apart catch every one of them and tell them apart. The extras' movies and
// cut-scenes are the same kind of clip, two seconds each.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData {

constexpr float SAMPLE_MOVIE_SECONDS = 3.0f;

struct SampleMovie
{
	const char* m_szName; // as the movie player is asked for it
	uint32_t m_uiColourRGB;
	float m_fToneHz;
	float m_fSeconds = SAMPLE_MOVIE_SECONDS;
};

constexpr uint32_t SAMPLE_MOVIE_WIDTH = 160;
constexpr uint32_t SAMPLE_MOVIE_HEIGHT = 90;
constexpr uint32_t SAMPLE_MOVIE_FPS = 10;

// In the order they play.
constexpr SampleMovie SAMPLE_MOVIES[] = {
    {"PublisherLogo", 0xC02020, 330.0f},
    {"logoMovie", 0x20B040, 440.0f},
    {"00_TintraCity", 0x2040C0, 550.0f},
};

constexpr float EXTRAS_CLIP_SECONDS = 2.0f;

// The extras' movies that the sample profile has not unlocked (the movies menu asks for its
// entries 1 to 3 without their "_M"), and cut-scenes 1 to 11; the others are
// SampleExtrasScenes.h's and the opening movie.
constexpr SampleMovie EXTRAS_MOVIE_CLIPS[] = {
    {"Trailer", 0xB03060, 370.0f, EXTRAS_CLIP_SECONDS},    {"MakingOf", 0x30B060, 392.0f, EXTRAS_CLIP_SECONDS},
    {"Launch", 0x6030B0, 415.0f, EXTRAS_CLIP_SECONDS},     {"Animatic", 0xB0B030, 466.0f, EXTRAS_CLIP_SECONDS},
    {"Storyboard", 0x30B0B0, 494.0f, EXTRAS_CLIP_SECONDS}, {"Sooties", 0x404040, 523.0f, EXTRAS_CLIP_SECONDS},
    {"Vehicles", 0xC07030, 587.0f, EXTRAS_CLIP_SECONDS},   {"Outtakes", 0x7030C0, 622.0f, EXTRAS_CLIP_SECONDS},
};
constexpr SampleMovie CUTSCENE_CLIPS[] = {
    {"01_MeetProf", 0xE04040, 262.0f, EXTRAS_CLIP_SECONDS},     {"02_GrayEsc", 0x808080, 277.0f, EXTRAS_CLIP_SECONDS},
    {"03_NewsBridge", 0x40E040, 294.0f, EXTRAS_CLIP_SECONDS},   {"04_JetBike", 0x4040E0, 311.0f, EXTRAS_CLIP_SECONDS},
    {"05_TANK", 0x607020, 349.0f, EXTRAS_CLIP_SECONDS},         {"06_EliteSooty", 0x202020, 659.0f, EXTRAS_CLIP_SECONDS},
    {"07_GrymTVJaming", 0xE0E040, 698.0f, EXTRAS_CLIP_SECONDS}, {"08_NewNeedsInk", 0x40E0E0, 740.0f, EXTRAS_CLIP_SECONDS},
    {"09_SootyBunker", 0xE040E0, 784.0f, EXTRAS_CLIP_SECONDS},  {"10_Spaceship", 0xF0F0F0, 831.0f, EXTRAS_CLIP_SECONDS},
    {"11_Triumph", 0xF0A020, 880.0f, EXTRAS_CLIP_SECONDS},
};

// Below the data folder: "Movies/<name>.bik.ogv".
std::string SampleMoviePath(const SampleMovie& a_rMovie);
std::vector<uint8_t> SampleMovieClip(const SampleMovie& a_rMovie);

} // namespace SampleData
