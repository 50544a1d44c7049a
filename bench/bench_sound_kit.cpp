// The audio kit's mixer on the null output at 48 kHz stereo: 256 looping mono voices plus an
// 8-channel Ogg Vorbis stream through its speaker matrix, against summing the same pre-decoded
// samples in a plain loop. Goals: CPU per second of audio, as a ratio to the plain loop, and the
// worst mix of one 1,024-frame period against the period itself (21.3 ms).
// Links platform_sound and varen_kitpack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/sound/SoundKit.h"
#include "tools/formats/KitPack.h"

namespace {

constexpr int kSoundKitVoices = 256;
constexpr int kSoundKitStreamChannels = 8;
constexpr int kSoundKitRate = FMOD::KIT_MIX_RATE;

VarenFormats::KitPackTone SoundKitVoiceTone()
{
	VarenFormats::KitPackTone oTone;
	oTone.m_strName = "voice";
	oTone.m_uiLengthMs = 1000;
	oTone.m_uiRate = kSoundKitRate;
	oTone.m_fAmplitude = 0.01f;
	return oTone;
}

VarenFormats::KitPackTone SoundKitStreamTone()
{
	VarenFormats::KitPackTone oTone = SoundKitVoiceTone();
	oTone.m_strName = "stems";
	oTone.m_uiLengthMs = 4000;
	oTone.m_uiChannels = kSoundKitStreamChannels;
	oTone.m_fAmplitude = 0.1f;
	oTone.m_bOgg = true;
	return oTone;
}

// Left and right level of each stem.
constexpr float kSoundKitMatrix[2][kSoundKitStreamChannels] = {{1.0f, 0.0f, 0.7f, 0.0f, 0.5f, 0.2f, 0.3f, 0.6f},
                                                                {0.0f, 1.0f, 0.7f, 0.0f, 0.2f, 0.5f, 0.6f, 0.3f}};

class SoundKitScene
{
public:
	SoundKitScene()
	{
		FMOD::System_Create(&m_pSystem);
		m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
		m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
		m_pSystem->init(kSoundKitVoices + 16, FMOD_INIT_3D_RIGHTHANDED, nullptr);
		m_vecVoice = VarenFormats::MakeKitTone(SoundKitVoiceTone());
		m_vecStream = VarenFormats::MakeKitTone(SoundKitStreamTone());
		FMOD_CREATESOUNDEXINFO oInfo;
		oInfo.length = static_cast<unsigned int>(m_vecVoice.size());
		m_pSystem->createSound(reinterpret_cast<const char*>(m_vecVoice.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | FMOD_2D, &oInfo, &m_pVoice);
		oInfo.length = static_cast<unsigned int>(m_vecStream.size());
		m_pSystem->createStream(reinterpret_cast<const char*>(m_vecStream.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | FMOD_2D, &oInfo, &m_pStream);
		for (int v = 0; v < kSoundKitVoices; ++v)
		{
			FMOD::Channel oChannel;
			m_pSystem->playSound(FMOD_CHANNEL_FREE, m_pVoice, false, &oChannel);
			oChannel.setVolume(0.5f + 0.5f * static_cast<float>(v) / kSoundKitVoices);
		}
		FMOD::Channel oStream;
		m_pSystem->playSound(FMOD_CHANNEL_FREE, m_pStream, true, &oStream);
		oStream.setSpeakerLevels(FMOD_SPEAKER_FRONT_LEFT, kSoundKitMatrix[0], kSoundKitStreamChannels);
		oStream.setSpeakerLevels(FMOD_SPEAKER_FRONT_RIGHT, kSoundKitMatrix[1], kSoundKitStreamChannels);
		for (int s = FMOD_SPEAKER_FRONT_CENTER; s < FMOD_SPEAKER_MAX; ++s)
		{
			const float afZero[kSoundKitStreamChannels] = {};
			oStream.setSpeakerLevels(static_cast<FMOD_SPEAKER>(s), afZero, kSoundKitStreamChannels);
		}
		oStream.setPaused(false);
	}
	~SoundKitScene() { m_pSystem->release(); }

	FMOD::System* m_pSystem = nullptr;

private:
	VarenFormats::KitPackBytes m_vecVoice;
	VarenFormats::KitPackBytes m_vecStream;
	FMOD::Sound* m_pVoice = nullptr;
	FMOD::Sound* m_pStream = nullptr;
};

// One second of audio per iteration; the worst 21 ms mix call (1,008 frames) as a counter.
void BM_SoundKitMixSecond(benchmark::State& a_rState)
{
	SoundKitScene oScene;
	std::vector<float> vecCapture;
	double dWorstMs = 0.0;
	for (auto _ : a_rState)
	{
		for (int i = 0; i < 1000 / 20; ++i)
		{
			const auto oStart = std::chrono::steady_clock::now();
			oScene.m_pSystem->advance(20);
			const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count();
			dWorstMs = std::max(dWorstMs, dMs);
		}
		oScene.m_pSystem->takeCapture(&vecCapture);
		benchmark::DoNotOptimize(vecCapture.data());
	}
	a_rState.counters["worst_mix_ms"] = dWorstMs;
	a_rState.counters["period_ms"] = 1024.0 * 1000.0 / kSoundKitRate;
}
BENCHMARK(BM_SoundKitMixSecond)->Unit(benchmark::kMillisecond);

// The same samples, pre-decoded to float, summed into stereo by voice volume and stem matrix.
void BM_SoundKitPlainSumSecond(benchmark::State& a_rState)
{
	const auto ToFloat = [](const std::vector<int16_t>& a_rSamples) {
		std::vector<float> vecOut(a_rSamples.size());
		for (size_t i = 0; i < a_rSamples.size(); ++i) vecOut[i] = a_rSamples[i] / 32768.0f;
		return vecOut;
	};
	const std::vector<float> vecVoice = ToFloat(VarenFormats::MakeKitToneSamples(SoundKitVoiceTone()));
	const std::vector<float> vecStems = ToFloat(VarenFormats::MakeKitToneSamples(SoundKitStreamTone()));
	std::vector<float> vecOut(static_cast<size_t>(kSoundKitRate) * 2);
	for (auto _ : a_rState)
	{
		std::fill(vecOut.begin(), vecOut.end(), 0.0f);
		for (int v = 0; v < kSoundKitVoices; ++v)
		{
			const float fGain = 0.5f + 0.5f * static_cast<float>(v) / kSoundKitVoices;
			for (int f = 0; f < kSoundKitRate; ++f)
			{
				const float fSample = vecVoice[static_cast<size_t>(f) % vecVoice.size()] * fGain;
				vecOut[2 * f] += fSample;
				vecOut[2 * f + 1] += fSample;
			}
		}
		for (int f = 0; f < kSoundKitRate; ++f)
			for (int c = 0; c < kSoundKitStreamChannels; ++c)
			{
				const float fSample = vecStems[static_cast<size_t>(f) * kSoundKitStreamChannels + c];
				vecOut[2 * f] += fSample * kSoundKitMatrix[0][c];
				vecOut[2 * f + 1] += fSample * kSoundKitMatrix[1][c];
			}
		benchmark::DoNotOptimize(vecOut.data());
	}
}
BENCHMARK(BM_SoundKitPlainSumSecond)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
