// The music manager's frame on the audio kit's null output in 5.1: an 8-stem stream, beats every
// 500 ms and bars every 2 s, a marker waiting in both the beat and the bar queue, 15 tracked
// sound loops and a snapshot fading in (so the loops' volume is set every frame). The counter
// "of_frame_budget" is the share of the 16.7 ms frame one update takes, as a fraction.
//
// The stem mix alone (key frames, the snapshot, 8 stems to the speakers of 5.1) is measured
// against writing 6 speakers of 8 levels straight to the kit channel in the same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchKitSound.h"
#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/Sound/TSound.h"
#include "game/Sound/AMusicManager.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"
#include "tools/formats/MusicDataWriter.h"

namespace {

// Three benchmarks share one MusicBench, which writes its own stream, music data and loop project,
// then starts the sound system and sets a music playing on it. BM_MusicUpdate times a full manager
// update with the markers queued beforehand and the kit clock moved on outside the timing. The
// other two form a pair: the manager's stem mix, and the bare channel calls it is measured
// against. Files must be on disk before the load calls that name them, and the music must be open
// before the loops and the snapshot are added.
constexpr int MUSIC_STEMS = 8;
constexpr int MUSIC_RATE = 48000;
constexpr int MUSIC_SECONDS = 4;
constexpr int MUSIC_LOOPS = 15;
constexpr int MUSIC_SPEAKERS = 6;
constexpr int SOUND_BLOCK = 64 * 1024 * 1024;
constexpr double FRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
// One sixtieth of a second is 16.67 ms, rounded up here to whole milliseconds, so the kit clock
// gains about a third of a millisecond on FRAME with every frame.
constexpr unsigned int FRAME_MS = 17;

void WriteBytes(const std::string& a_strPath, const std::vector<uint8_t>& a_vecBytes)
{
	// The unnamed stream is destroyed at the end of the statement, which flushes and closes the
	// file before anything reads it.
	std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_vecBytes.data()), std::streamsize(a_vecBytes.size()));
}

// An 8-channel float WAV whose stems are constants.
void WriteStream(const std::string& a_strPath)
{
	std::vector<float> vecSamples(size_t(MUSIC_RATE) * MUSIC_SECONDS * MUSIC_STEMS);
	// Samples are interleaved, so the index modulo the stem count is the stem: samples 0 to 7 get
	// 0.01 to 0.08, and sample 8 starts the next sample frame at 0.01 again.
	for (size_t i = 0; i < vecSamples.size(); ++i) vecSamples[i] = 0.01f * float(i % MUSIC_STEMS + 1);
	const uint32_t uiBytes = uint32_t(vecSamples.size() * sizeof(float));
	std::ofstream oOut(a_strPath, std::ios::binary);
	// Writes the low a_iBytes bytes of the value, which gives WAV's little-endian order on a
	// little-endian host.
	auto fnPut = [&oOut](uint32_t a_uiValue, int a_iBytes) { oOut.write(reinterpret_cast<const char*>(&a_uiValue), a_iBytes); };
	oOut.write("RIFF", 4);
	// The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
	// and 8 for the data chunk's header make 36, plus the samples.
	fnPut(36 + uiBytes, 4);
	oOut.write("WAVEfmt ", 8);
	fnPut(16, 4);
	// Format tag 3 is IEEE float; tag 1 would have the same 32 bits read as integers.
	fnPut(3, 2);
	fnPut(MUSIC_STEMS, 2);
	fnPut(MUSIC_RATE, 4);
	fnPut(MUSIC_RATE * MUSIC_STEMS * 4, 4);
	fnPut(MUSIC_STEMS * 4, 2);
	fnPut(32, 2);
	oOut.write("data", 4);
	fnPut(uiBytes, 4);
	oOut.write(reinterpret_cast<const char*>(vecSamples.data()), uiBytes);
}

// Sound, files and a playing music in a temporary folder, for the whole run.
class MusicBench
{
public:
	MusicBench() : m_oRun("music")
	{
		std::filesystem::create_directories("Data/Sound/MusicData");
		WriteStream("Data/Sound/EN/benchmusic.wav");
		WriteMusicData();
		WriteLoopProject();

		m_oRun.Start(SOUND_BLOCK, FMOD_SPEAKERMODE_5POINT1);

		m_pMusic = new AMusicManager;
		m_pMusic->LoadMusicData("benchmusic", TFALSE, TFALSE);
		m_pMusic->OpenMusicStream();
		m_pMusic->StartMusic(TFALSE);
		m_pMusic->AddProgress(5000);
		Frame();
		StartLoops();
		m_pMusic->SetSnapshot("inked");
	}

	~MusicBench()
	{
		// The manager goes first, while m_oRun still holds the sound system up; members are
		// destroyed after this body has run.
		m_pMusic->UnloadMusic();
		delete m_pMusic;
	}

	AMusicManager& Music() { return *m_pMusic; }
	FMOD::System* System() { return m_oRun.Sound()->GetSystem(); }

	// Keeps a marker waiting in each queue; the copies are refused as already queued.
	void QueueMarkers()
	{
		const TUINT32 uiFlags = AMusicManager::SFX_MARKER | AMusicManager::SFX_NOT_TWICE;
		m_pMusic->QueueSyncSound(0, 0, AMusicManager::SYNC_TIME_OUT, uiFlags, TNULL, TNULL, TNULL, 0);
		m_pMusic->QueueSyncSound(0, 0, AMusicManager::SYNC_TIME_OUT, uiFlags | AMusicManager::SFX_BAR, TNULL, TNULL, TNULL, 0);
	}

	void Frame()
	{
		m_pMusic->Update(FRAME);
		System()->advance(FRAME_MS);
	}

private:
	static void WriteMusicData()
	{
		VarenFormats::MusicDataSpec oSpec;
		oSpec.m_iNumTracks = MUSIC_STEMS;
		oSpec.m_strStream = "benchmusic.wav";
		// One pan per stem, written out by hand, so the list has to change along with MUSIC_STEMS.
		oSpec.m_vecPans = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 0.0f, -0.25f, 0.25f};
		oSpec.m_vecRegular = {{0.0f, std::vector<float>(MUSIC_STEMS, 0.2f)},
		                      {40.0f, std::vector<float>(MUSIC_STEMS, 0.5f)},
		                      {100.0f, std::vector<float>(MUSIC_STEMS, 1.0f)}};
		VarenFormats::MusicDataSnapshot oInked;
		oInked.m_strName = "inked";
		// A very long fade keeps the snapshot moving frame after frame; a short one would end
		// early and leave later iterations less work.
		oInked.m_fFadeIn = 1.0e6f;
		oInked.m_vecVolumes = std::vector<float>(MUSIC_STEMS, 0.7f);
		oSpec.m_vecSnapshots = {oInked};
		oSpec.m_vecStrings = {"unused"};
		oSpec.m_bBuildingColours = false;
		oSpec.m_bLoadGroups = false;
		// Over 4000 ms this gives eight beats, 0 to 3500, and two bars, 0 and 2000.
		for (uint32_t uiMs = 0; uiMs < MUSIC_SECONDS * 1000; uiMs += 500) {
			oSpec.m_vecBeats.push_back(uiMs);
			if (uiMs % 2000 == 0) oSpec.m_vecBars.push_back(uiMs);
		}
		oSpec.m_vecScoreMarkers = {20.0f, 50.0f};
		WriteBytes("Data/Sound/MusicData/benchmusic.vrb", VarenFormats::MakeMusicDataFile(oSpec));
	}

	static void WriteLoopProject()
	{
		std::string strText = "project BenchLoops\nbank BenchLoops.fsb\nsound hum hz=220 ms=500 rate=22050\ngroup SFX/LOOPS\n";
		// The events loop0 to loop14 share one sample; StartLoops fetches them by index, so both
		// loops must run to MUSIC_LOOPS.
		for (int i = 0; i < MUSIC_LOOPS; ++i) strText += "event loop" + std::to_string(i) + " sample=BenchLoops.fsb:hum loop=1\n";
		VarenFormats::KitPackProject oProject;
		std::string strError;
		if (!VarenFormats::ParseKitPackText(strText, oProject, strError)) std::abort();
		WriteBytes("Data/Sound/EN/BenchLoops.fev", VarenFormats::WriteKitProject(oProject));
		WriteBytes("Data/Sound/EN/BenchLoops.fsb", VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));
	}

	void StartLoops()
	{
		FMOD::EventProject* pProject = nullptr;
		FMOD::EventGroup* pGroup = nullptr;
		if (m_oRun.Sound()->GetEventSystem()->load("BenchLoops.fev", nullptr, &pProject) != FMOD_OK ||
		    pProject->getGroup("SFX/LOOPS", false, &pGroup) != FMOD_OK)
			std::abort();
		for (int i = 0; i < MUSIC_LOOPS; ++i) {
			FMOD::Event oEvent;
			if (pGroup->getEventByIndex(i, 0, &oEvent) != FMOD_OK) std::abort();
			oEvent.start();
			m_pMusic->AddMusicSFXLoop(oEvent, 0, 1.0f);
		}
	}

	BenchKitSound m_oRun;
	AMusicManager* m_pMusic = nullptr;
};

MusicBench* s_pMusicBench = nullptr;

MusicBench& Bench()
{
	// Built on first use and then kept, because the library may call a benchmark function several
	// times while it settles the iteration count.
	if (s_pMusicBench == nullptr) s_pMusicBench = new MusicBench;
	return *s_pMusicBench;
}

void BM_MusicUpdate(benchmark::State& a_rState)
{
	MusicBench& rBench = Bench();
	for (auto _ : a_rState) {
		rBench.QueueMarkers();
		rBench.Music().Update(FRAME);
		a_rState.PauseTiming();
		rBench.System()->advance(FRAME_MS);
		a_rState.ResumeTiming();
	}
	// The invariant rate is budget times iterations divided by time, and the inversion turns it
	// into time per update over budget: 50 microseconds against 16,667 gives 0.003.
	a_rState.counters["of_frame_budget"] =
	    benchmark::Counter(FRAME_BUDGET_SECONDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MusicUpdate);

void BM_MusicStemMix(benchmark::State& a_rState)
{
	MusicBench& rBench = Bench();
	for (auto _ : a_rState) rBench.Music().UpdateMix(0.0f);
}
BENCHMARK(BM_MusicStemMix);

void BM_MusicLevelsStraightToTheChannel(benchmark::State& a_rState)
{
	MusicBench& rBench = Bench();
	FMOD::Channel oChannel = rBench.Music().GetChannel();
	float afLevels[MUSIC_STEMS];
	for (int i = 0; i < MUSIC_STEMS; ++i) afLevels[i] = 0.1f * float(i);
	for (auto _ : a_rState) {
		// Six calls of eight levels write the full 48-value matrix, one speaker at a time.
		for (int s = 0; s < MUSIC_SPEAKERS; ++s) oChannel.setSpeakerLevels(FMOD_SPEAKER(s), afLevels, MUSIC_STEMS);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_MusicLevelsStraightToTheChannel);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	// Deleting a null pointer does nothing, so a filter that selects no benchmark needs no special
	// case.
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv, 256u << 20, [] { delete s_pMusicBench; });
}
