#pragma once
// The sample music: a data file "Sound/MusicData/<name>.vrb" for the front end ("FrontEnd"),
// the sample level's music ("calm"), the music of levels that name none ("default"), each
// selectable track and the boss track, and for each a four-stem Ogg Vorbis stream
// "Sound/EN/Music/<name>.ogg" (the data's stream name is relative to "Sound/EN/"), encoded here
// from four steady tones, one per stem. Each piece has key frames at 0 % (the first stem alone)
// and 100 % (all four), the snapshots "gallery", "inked", "rainbow", "silent" and "vistacam", a
// beat every MUSIC_BEAT_MS and a bar every fourth beat, two score markers and nine building
// colours whose sounds are events of the sound project's group "SFX/GUI".

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/MusicDataWriter.h"
#include "tools/sampledata/SampleLevel.h"

namespace SampleData {

constexpr const char* MUSIC_DATA_FOLDER = "Sound/MusicData/";
constexpr const char* MUSIC_STREAM_FOLDER = "Sound/EN/";
constexpr int32_t MUSIC_STEMS = 4;
constexpr uint32_t MUSIC_LENGTH_MS = 4000;
constexpr uint32_t MUSIC_BEAT_MS = 500;
constexpr uint32_t MUSIC_RATE = 22050;

// Every piece with a data file.
std::vector<std::string> MusicNames();
// The piece's data file, its stream named "Music/<name>.ogg".
VarenFormats::MusicDataSpec MusicDataFor(const std::string& a_strName);
// The piece's stream: MUSIC_STEMS channels of MUSIC_LENGTH_MS at MUSIC_RATE; stem i is a tone
// of its own, the same bytes on every run.
std::vector<uint8_t> MusicStream(const std::string& a_strName);
// Data files and streams, below the data folder.
std::vector<File> MusicFiles();

} // namespace SampleData
