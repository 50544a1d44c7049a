// libFuzzer target: a music data file through the music data's checks. What it accepts is
// walked as the music manager walks it: every stem's pan and type, every key frame's volumes,
// every snapshot found by its own name and by the names the game asks for, every string, load
// group, building-colour entry, sync point and score marker. Then the music manager loads it on
// the audio kit's null output and plays FUZZ_MUSIC_FRAMES frames of mix, sync points and queues:
// progress, snapshots, building-colour sounds, a pitch glide and a pause fade. The in-memory file
// system holds the sample pieces' streams "Data/Sound/EN/Music/FrontEnd.ogg" and "calm.ogg",
// which the seeds of those pieces name.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Sound/TSound.h"
#include "game/Sound/AMusicData.h"
#include "game/Sound/AMusicManager.h"
#include "platform/sound/SoundKit.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tools/sampledata/SampleMusic.h"

using namespace Varen;

namespace {

const TCHAR* const s_aszFuzzMusicSnapshots[] = {"inked",  "silent", "rainbow", "instruction", "vistacam", "electrocution",
                                                "grassbomb", "gallery", "combo", "conversation", "bosslevel1", "bosslevelfinal"};
// Melody values tried against the building-colour entries.
constexpr TINT FUZZ_MUSIC_MELODIES = 4;

constexpr TINT FUZZ_MUSIC_FRAMES = 300;
constexpr TFLOAT FUZZ_MUSIC_FRAME = 1.0f / 60.0f;
constexpr TINT FUZZ_MUSIC_SOUND_MEMORY = 32 * 1024 * 1024;
constexpr TUINT32 FUZZ_MUSIC_HEAP_SIZE = 256u << 20;
constexpr TINT FUZZ_MUSIC_FILE_BLOCK = 65536;
constexpr const TCHAR* FUZZ_MUSIC_NAME = "fuzz";
constexpr const TCHAR* FUZZ_MUSIC_FILE = "Data/Sound/MusicData/fuzz.vrb";
// Building colours 0..16: the shared colours and the request value 16 included.
constexpr TINT FUZZ_MUSIC_COLOURS = 17;

// The input of the running case, served to the music manager's container load.
std::vector<uint8_t>* s_pFuzzMusicInput = TNULL;
// The sound system, kept for the whole run.
VarenTest::KitTestSound* s_pFuzzMusicKit = TNULL;

TINT ReadFuzzMusicFile(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (s_pFuzzMusicInput == TNULL || std::string(a_szFileName) != FUZZ_MUSIC_FILE) return TVRB::ERROR_CANNOTOPEN;
	return a_rVRB.LoadFromFile(VarenFuzz::Files().Wrap(*s_pFuzzMusicInput));
}

// The sample streams in the in-memory file system, the only one searched, and the
// sound system on the null output.
int StartFuzzMusic()
{
	for (const char* szPiece : {"FrontEnd", "calm"})
		VarenFuzz::Files().Bytes(std::string("Data/Sound/EN/Music/") + szPiece + ".ogg") = SampleData::MusicStream(szPiece);
	TFileManager::GetSingleton()->SetSystemPath(VarenFuzz::Files().GetName());
	// The music data's records are used in place: their container lies below 4 GiB.
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	TVRB::SetReadFunc(&ReadFuzzMusicFile);
	s_pFuzzMusicKit = new VarenTest::KitTestSound;
	if (!s_pFuzzMusicKit->Start(FUZZ_MUSIC_SOUND_MEMORY, "Data/Sound/EN/")) return 1;
	// Streams open through the file manager, as the game's do with a data folder.
	s_pFuzzMusicKit->Get()->SetFileSystem(FUZZ_MUSIC_FILE_BLOCK);
	return 0;
}

// What the game does to the music over a few seconds of a level.
void DriveFuzzMusic(AMusicManager& a_rMusic, TINT a_iFrame)
{
	const TVector4 vPosition(1.0f, 2.0f, 3.0f, 1.0f);
	if (a_iFrame % 10 == 0) a_rMusic.AddProgress(40);
	if (a_iFrame % 15 == 0) a_rMusic.PlayBuildingColourSoundPreview((a_iFrame / 15) % FUZZ_MUSIC_COLOURS, &vPosition);
	if (a_iFrame == 30) a_rMusic.SetSnapshot("vistacam");
	if (a_iFrame == 60) a_rMusic.StartInkedSnapshot();
	if (a_iFrame == 120) a_rMusic.EndSnapshot();
	if (a_iFrame == 140) a_rMusic.StartConversationMix();
	if (a_iFrame == 160) a_rMusic.DropProgressToFirstMarker();
	if (a_iFrame == 200) a_rMusic.SetPitch(0.5f, 0.5f, TFALSE);
	if (a_iFrame == 240) a_rMusic.ResetPitch(0.0f);
	if (a_iFrame == 260) a_rMusic.PauseMusic(TTRUE, 0.25f);
	if (a_iFrame == 280) a_rMusic.PauseMusic(TFALSE, 0.0f);
}

void PlayFuzzMusic(std::vector<uint8_t>& a_rvecFile)
{
	s_pFuzzMusicInput = &a_rvecFile;
	FMOD::System* pSystem = s_pFuzzMusicKit->Get()->GetSystem();
	AMusicManager* pMusic = new AMusicManager;
	pMusic->SetProgressMaximum(1000);
	pMusic->LoadMusicData(FUZZ_MUSIC_NAME, TFALSE, TFALSE);
	pMusic->OpenMusicStream();
	pMusic->StartMusic(TFALSE);
	TUINT32 uiMixedMs = 0;
	for (TINT i = 0; i < FUZZ_MUSIC_FRAMES; i++) {
		DriveFuzzMusic(*pMusic, i);
		pMusic->Update(FUZZ_MUSIC_FRAME);
		const TUINT32 uiTarget = TUINT32((i + 1) * 1000 / 60);
		pSystem->advance(uiTarget - uiMixedMs);
		uiMixedMs = uiTarget;
	}
	pMusic->UnloadMusic();
	delete pMusic;
	std::vector<float> vecCapture;
	pSystem->takeCapture(&vecCapture);
	s_pFuzzMusicInput = TNULL;
}

void FoldFloat(TFLOAT a_fValue)
{
	VarenFuzz::Fold(std::bit_cast<TUINT32>(a_fValue));
}

void TouchFloats(const TFLOAT* a_pfValues, TINT a_iCount)
{
	if (a_iCount > 0) VarenFuzz::Touch(a_pfValues, size_t(a_iCount) * sizeof(TFLOAT));
}

void WalkKeyFrames(const AMusicData& a_rData)
{
	const TINT iTracks = a_rData.GetNumTracks();
	for (TINT t = -1; t <= iTracks; t++) {
		VarenFuzz::Fold(TUINT32(a_rData.GetTrackType(t)));
		FoldFloat(a_rData.GetPan(t));
	}
	for (TINT i = 0; i < a_rData.GetNumRegularKeyFrames(); i++)
		TouchFloats(a_rData.GetRegularKeyFrame(i)->m_pfVolumes.Get(), iTracks);
	for (TINT i = 0; i < a_rData.GetNumSnapshots(); i++) {
		const AMusicData::SnapshotKeyFrame* pSnapshot = a_rData.GetSnapshot(i);
		TouchFloats(pSnapshot->m_pfVolumes.Get(), iTracks);
		VarenFuzz::Fold(a_rData.FindSnapshot(pSnapshot->m_szName.Get()) != TNULL);
	}
	for (const TCHAR* szName : s_aszFuzzMusicSnapshots) VarenFuzz::Fold(a_rData.FindSnapshot(szName) != TNULL);
	FoldFloat(a_rData.GetReferenceFadeInTime());
	VarenFuzz::TouchText(a_rData.GetStreamName());
	VarenFuzz::TouchText(a_rData.GetProject());
	VarenFuzz::TouchText(a_rData.GetSFXProject());
	VarenFuzz::TouchText(a_rData.GetSFXGroup());
	VarenFuzz::TouchText(a_rData.GetSFXEventPrefix());
}

void WalkTables(const AMusicData& a_rData)
{
	for (TINT i = 0; i < a_rData.GetNumStrings() && i < AMusicData::MAX_STRING_INDEX; i++)
		VarenFuzz::TouchText(a_rData.GetString(TUINT16(i)));
	VarenFuzz::TouchText(a_rData.GetString(TUINT16(a_rData.GetNumStrings())));
	for (TINT i = 0; i < a_rData.GetNumLoadGroups(); i++) VarenFuzz::TouchText(a_rData.GetLoadGroupName(i));
	for (TINT r = 0; r < AMusicData::SOUND_COLOUR_NUMOF; r++) {
		for (TINT m = 0; m < FUZZ_MUSIC_MELODIES; m++) {
			const AMusicData::BuildingColourEntry* pEntry = a_rData.FindBuildingColourEntry(r, m);
			if (pEntry == TNULL) continue;
			VarenFuzz::TouchText(a_rData.GetString(pEntry->m_uiEventName));
			VarenFuzz::TouchText(a_rData.GetString(pEntry->m_uiEventGroup));
		}
	}
	for (TINT i = 0; i < a_rData.GetNumScoreMarkers(); i++) FoldFloat(a_rData.GetScoreMarker(i));
}

void WalkSyncPoints(const AMusicData::SyncPoints* a_pSync)
{
	if (a_pSync == TNULL) return;
	const TUINT32 uiTimeSize = sizeof(TUINT32);
	if (a_pSync->m_iNumBeats > 0) VarenFuzz::Touch(a_pSync->m_puiBeats.Get(), size_t(a_pSync->m_iNumBeats) * uiTimeSize);
	if (a_pSync->m_iNumBars > 0) VarenFuzz::Touch(a_pSync->m_puiBars.Get(), size_t(a_pSync->m_iNumBars) * uiTimeSize);
	if (a_pSync->m_iNumScratches > 0)
		VarenFuzz::Touch(a_pSync->m_puiScratches.Get(), size_t(a_pSync->m_iNumScratches) * uiTimeSize);
	if (a_pSync->m_iNumMelodyChanges > 0)
		VarenFuzz::Touch(a_pSync->m_pMelodyChanges.Get(), size_t(a_pSync->m_iNumMelodyChanges) * sizeof(AMusicData::MelodyChange));
	if (a_pSync->m_iNumChordChanges > 0)
		VarenFuzz::Touch(a_pSync->m_pChordChanges.Get(), size_t(a_pSync->m_iNumChordChanges) * sizeof(AMusicData::ChordChange));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The engine heap route: the manager keeps 4-byte pointers to its own records (the temporary
	// snapshot), which only memory below 4 GiB can hold. The fuzzed containers lie in the
	// poisoned low arena.
	TMemory::InitParams oParams{0, FUZZ_MUSIC_HEAP_SIZE};
	if (TMemory::Initialise(oParams) != 0) return 1;
	TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();
	return StartFuzzMusic();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	AMusicData oData;
	VarenFuzz::UseLowMemory(oData.GetContainer());
	if (oData.LoadFromFile(VarenFuzz::Files().Wrap(vecFile), "fuzz")) {
		WalkKeyFrames(oData);
		WalkTables(oData);
		WalkSyncPoints(oData.GetSyncPoints());
		oData.Unload();
		PlayFuzzMusic(vecFile);
	}
	// The sound-marker road reads a container's parts on their own.
	TVRB oMarkers;
	if (VarenFuzz::LoadFile(oMarkers, vecFile)) {
		WalkSyncPoints(AMusicData::ReadSyncPoints(&oMarkers));
		VarenFuzz::Fold(AMusicData::ReadKeyFrameList(&oMarkers) != TNULL);
	}
	return 0;
}
