/*
 * Builds the break points as plain specs and has the format writer turn them into bytes.
 */
#include "tools/sampledata/SampleSoundBreakpoints.h"

namespace SampleData {

std::vector<VarenFormats::SoundBreakpointModelSpec> SampleSoundBreakpoints()
{
	// The range is held squared: 30 units gives 900.
	return {{"civ", {{"Walk", {{900.0f, 0.5f, 0x01, "SFX/PLOM_SFX", "plom_sfx_03"}}}}}};
}

std::vector<uint8_t> SoundBreakpointFile()
{
	return VarenFormats::MakeSoundBreakpointFile(SampleSoundBreakpoints());
}

} // namespace SampleData
