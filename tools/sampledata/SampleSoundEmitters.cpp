/*
 * Builds two emitter specs and passes them to the format writer for the level block's bytes.
 */
#include "tools/sampledata/SampleSoundEmitters.h"

namespace SampleData {

std::vector<VarenFormats::SoundEmitterSpec> SampleSoundEmitters()
{
	VarenFormats::SoundEmitterSpec oStart;
	for (int i = 0; i < 3; i++) oStart.m_afPosition[i] = SAMPLE_EMITTER_POSITION[i];
	oStart.m_iGroupID = SAMPLE_EMITTER_GROUP;
	oStart.m_iSoundID = SAMPLE_EMITTER_SOUND;
	// The copy keeps group, sound, height and z; x moves from -36 to 40, 76 units east.
	VarenFormats::SoundEmitterSpec oLater = oStart;
	oLater.m_afPosition[0] = 40.0f;
	oLater.m_uiFlags = VarenFormats::SOUNDEMITTER_START_DISABLED;
	return {oStart, oLater};
}

std::vector<uint8_t> SoundEmitterFile()
{
	return VarenFormats::MakeSoundEmitterFile(SampleSoundEmitters());
}

} // namespace SampleData
