#pragma once
// The sample sound project "Sound/EN/Plom07.fev" and its bank "Sound/EN/Plom07_SFX.fsb", written
// through kitpack: the sound map's 45 groups with their 466 events in sound-id order, each a
// short generated tone. Events that callers hold and stop are loops (the hero's roll, float and
// chain loops, hazard, water, spray and flight loops, and the four loading loops
// "loading_loop_1".."4"). Categories in index order: "music", "INGAME", "FRONTEND", "AMBIENCE";
// the front end, GUI and loading groups play in "FRONTEND", every other group in "INGAME". The
// level emitters' loop is a 3D event.

#include <vector>

#include "tools/formats/KitPack.h"
#include "tools/sampledata/SampleLevel.h"

namespace SampleData {

// Peak levels of the sample sounds, as fractions of full scale. They leave the mix headroom: the
// loudest the front end gets, a colour press in the music mixer (the press and the colour's voice
// over a track at full intensity, whose four stems peak together at about 3.23 times one), is
// 2 x 0.25 + 3.23 x 0.08 = 0.76, below the audio kit's limiter threshold.
constexpr float SAMPLE_SOUND_LEVEL = 0.25f; // each one-shot event and streamed line
constexpr float SAMPLE_LOOP_LEVEL = 0.125f; // the loops' hum
constexpr float SAMPLE_MUSIC_STEM_LEVEL = 0.08f; // each stem of the music

constexpr const char* SOUND_PROJECT_PATH = "Sound/EN/Plom07.fev";
constexpr const char* SOUND_BANK_PATH = "Sound/EN/Plom07_SFX.fsb";

// The project's description: groups by path in group-id order, events in sound-id order.
VarenFormats::KitPackProject SoundProject();
// The project, its bank and the music manager's speaker probe "markertest.fsb", below the data
// folder.
std::vector<File> SoundProjectFiles();

} // namespace SampleData
