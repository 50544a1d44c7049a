#pragma once
// The sound break points of the sample data ("Sound/SoundBreakPoints.vrb", level data block 4):
// the civilian model's footstep at the middle of its "Walk" cycle, on every loop, within 30 units
// of the camera.

#include <cstdint>
#include <vector>

#include "tools/formats/SoundBreakpointWriter.h"

namespace SampleData {

std::vector<VarenFormats::SoundBreakpointModelSpec> SampleSoundBreakpoints();
std::vector<uint8_t> SoundBreakpointFile();

} // namespace SampleData
