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

constexpr const char* SOUND_PROJECT_PATH = "Sound/EN/Plom07.fev";
constexpr const char* SOUND_BANK_PATH = "Sound/EN/Plom07_SFX.fsb";

// The project's description: groups by path in group-id order, events in sound-id order.
VarenFormats::KitPackProject SoundProject();
// The project, its bank and the music manager's speaker probe "markertest.fsb", below the data
// folder.
std::vector<File> SoundProjectFiles();

} // namespace SampleData
