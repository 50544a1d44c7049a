// World sounds on the audio kit's null output.
//
// Positional: APositionalSoundManager::Update with 256 records over 128 descriptors (the first
// 128 sounds of the sample project made 3D loops with at most 2 to 8 playbacks; 32 descriptors
// hold 5 records, 96 hold one), 64 of the records on entities that move every frame, and a
// camera circling through them so that records keep displacing each other. The counter
// "of_frame_budget" is the share of the 16.7 ms frame one update takes, as a fraction.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/Sound/TSound.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tools/formats/KitPack.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

constexpr int WORLD_SOUND_BLOCK = 64 * 1024 * 1024;
constexpr double WORLD_FRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr unsigned int WORLD_FRAME_MS = 17;
constexpr int POSITIONAL_DESCRIPTORS = 128;
constexpr int POSITIONAL_CROWDED = 32;
constexpr int POSITIONAL_CROWD_SIZE = 5;
constexpr int POSITIONAL_MOVERS = 64;

void WorldWriteBytes(const std::string& a_strPath, const std::vector<uint8_t>& a_vecBytes)
{
	std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_vecBytes.data()), std::streamsize(a_vecBytes.size()));
}

// The sample project with the first 128 sounds as 3D loops, TSound on the null output, in a
// temporary folder for the whole run.
class WorldSoundBench
{
public:
	WorldSoundBench()
	{
		char szFolder[] = "/tmp/varen_bench_world_sounds_XXXXXX";
		if (mkdtemp(szFolder) == nullptr || chdir(szFolder) != 0) std::abort();
		m_strFolder = szFolder;
		std::filesystem::create_directories("Data/Sound/EN");
		VarenFormats::KitPackProject oProject = SampleData::SoundProject();
		int iSound = 0;
		for (VarenFormats::KitPackGroup& rGroup : oProject.m_vecGroups) {
			for (VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) {
				if (iSound >= POSITIONAL_DESCRIPTORS) break;
				rEvent.m_bLoop = true;
				rEvent.m_b3D = true;
				rEvent.m_iMaxPlaybacks = 2 + iSound % 7;
				iSound++;
			}
		}
		WorldWriteBytes("Data/Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		WorldWriteBytes("Data/Sound/EN/Plom07_SFX.fsb", VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));

		Varen::TFileManager::Create();
		FMOD::Kit_SetForcedOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
		m_pBlock = std::aligned_alloc(32, WORLD_SOUND_BLOCK);
		m_pSound = new Varen::TSound;
		if (!m_pSound->Create(m_pBlock, WORLD_SOUND_BLOCK, -1, -1, Varen::TSound::SPEAKERS_STEREO)) std::abort();
		m_pSound->GetEventSystem()->setMediaPath("Data/Sound/EN/");
		FMOD::EventProject* pProject = nullptr;
		if (m_pSound->GetEventSystem()->load("Plom07.fev", nullptr, &pProject) != FMOD_OK) std::abort();
	}

	~WorldSoundBench()
	{
		m_pSound->Destroy();
		delete m_pSound;
		std::free(m_pBlock);
		FMOD::Kit_SetForcedOutput(-1);
		Varen::TFileManager::Destroy();
		std::filesystem::remove_all(m_strFolder);
	}

	FMOD::System* System() { return m_pSound->GetSystem(); }

private:
	std::string m_strFolder;
	void* m_pBlock = nullptr;
	Varen::TSound* m_pSound = nullptr;
};

WorldSoundBench* s_pWorldSoundBench = nullptr;

WorldSoundBench& WorldBench()
{
	if (s_pWorldSoundBench == nullptr) s_pWorldSoundBench = new WorldSoundBench;
	return *s_pWorldSoundBench;
}

// A deterministic spread over a 200 m square.
Varen::TVector4 PositionalSpread(int a_iIndex)
{
	const float fX = float((a_iIndex * 37) % 200) - 100.0f;
	const float fZ = float((a_iIndex * 91) % 200) - 100.0f;
	return Varen::TVector4(fX, 0.0f, fZ, 1.0f);
}

Varen::TVector4 PositionalCamera(int a_iFrame)
{
	const float fAngle = float(a_iFrame) * 0.01f;
	return Varen::TVector4(60.0f * std::cos(fAngle), 2.0f, 60.0f * std::sin(fAngle), 1.0f);
}

void BM_PositionalUpdate(benchmark::State& a_rState)
{
	WorldSoundBench& rBench = WorldBench();
	auto pManager = std::make_unique<APositionalSoundManager>();
	std::vector<std::unique_ptr<ABaseEntity>> vecMovers;
	int iRecord = 0;
	for (int iDesc = 0; iDesc < POSITIONAL_DESCRIPTORS; iDesc++) {
		const TINT iGroup = ASoundMap::GetSoundGroup(iDesc);
		const int iCount = iDesc < POSITIONAL_CROWDED ? POSITIONAL_CROWD_SIZE : 1;
		for (int i = 0; i < iCount; i++, iRecord++) {
			if (TINT(vecMovers.size()) < POSITIONAL_MOVERS && iRecord % 4 == 0) {
				vecMovers.push_back(std::make_unique<ABaseEntity>());
				vecMovers.back()->SetPosition(PositionalSpread(iRecord));
				if (!pManager->AddEntitySound(vecMovers.back().get(), iGroup, iDesc)) std::abort();
			} else if (!pManager->AddStaticSound(PositionalSpread(iRecord), iGroup, iDesc)) {
				std::abort();
			}
		}
	}
	if (pManager->GetNumPositionalSounds() != APositionalSoundManager::MAX_POSITIONALS) std::abort();
	int iFrame = 0;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		for (size_t i = 0; i < vecMovers.size(); i++) {
			Varen::TVector4 vPosition = vecMovers[i]->GetPosition();
			vPosition.x += (i % 2 == 0) ? 0.1f : -0.1f;
			vecMovers[i]->SetPosition(vPosition);
		}
		a_rState.ResumeTiming();
		pManager->UpdateFrom(PositionalCamera(iFrame++));
		a_rState.PauseTiming();
		rBench.System()->advance(WORLD_FRAME_MS);
		a_rState.ResumeTiming();
	}
	a_rState.counters["of_frame_budget"] =
	    benchmark::Counter(WORLD_FRAME_BUDGET_SECONDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	pManager->ClearAll();
}
BENCHMARK(BM_PositionalUpdate);

} // namespace

// As RunBenchmarksOnEngineHeap, with the sound torn down before the engine heap goes.
int main(int a_iArgc, char** a_ppArgv)
{
	if (Varen::TMemory::Initialise({0, 256u << 20}) != 0) return 1;
	benchmark::Initialize(&a_iArgc, a_ppArgv);
	if (benchmark::ReportUnrecognizedArguments(a_iArgc, a_ppArgv)) return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	delete s_pWorldSoundBench;
	Varen::TMemory::Deinitialise();
	return 0;
}
