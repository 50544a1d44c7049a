#pragma once
// The streamed sample banks below "Sound/EN/", written through kitpack: "TrackSelection.fsb"
// with one short Ogg Vorbis tone per selectable track, named as the track list asks for them,
// and "Challenge_VO_Streamed.fsb" with three voice lines; and the sample level's voice mapping
// (data block 21, "VOMapping"), whose lines name those voice sub-sounds by index.

#include <cstdint>
#include <vector>

#include "tools/formats/VOMappingWriter.h"
#include "tools/sampledata/SampleLevel.h"

namespace SampleData {

constexpr const char* TRACK_SELECTION_BANK_PATH = "Sound/EN/TrackSelection.fsb";
constexpr const char* VO_BANK_PATH = "Sound/EN/Challenge_VO_Streamed.fsb";
constexpr uint32_t VO_LINE_MS = 1000;
constexpr float VO_SAMPLE_INTERVAL_MS = 100.0f;

// Voice keys 96 and 97 (variant 1) and 228 (variants 1 and 2, the second without a sound).
std::vector<VarenFormats::VOLineSpec> SampleVOLines();
// The level block "VOMapping.vrb".
std::vector<uint8_t> VOMappingFile();
// Both banks, below the data folder.
std::vector<File> StreamedSoundFiles();

} // namespace SampleData
