// libFuzzer target: a subtitle container from arbitrary bytes, loaded by the subtitle manager
// into its fixed buffer as the English file; then every symbol of it is started as a track
// (managed and unmanaged by turns), stretched, walked forward and back and its texts read in
// full, and the manager's update releases what it can. The part of the buffer the load did not
// take is poisoned, so a read past the loaded data shows.

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

#include "engine/File/TFileManager.h"
#include "engine/Varen/T2String16.h"
#include "game/Subtitles/ASubtitle.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "tests/fuzz/FuzzSetup.h"

namespace {

constexpr const char* SUBTITLE_FILE = "Data/Locale/Subtitles/subs_ENG.vrb";
// Symbols started per input, and clock steps per track.
constexpr TINT MAX_TRACKS = 32;
constexpr TINT WALK_STEPS = 24;
constexpr TFLOAT WALK_STEP_SECONDS = 0.25f;

ASubtitleManager* s_pSubtitleManager = TNULL;
volatile TINT s_iSubtitleTextUnits = 0;

void ReadCurrentText(const ASubtitle& a_rSubtitle)
{
	s_iSubtitleTextUnits = s_iSubtitleTextUnits + Varen::T2String16::Length(a_rSubtitle.GetCurrentText());
}

void WalkTrack(ASubtitle& a_rSubtitle, TINT a_iIndex)
{
	if (a_iIndex % 3 == 1) a_rSubtitle.SetDuration(TFLOAT(a_iIndex));
	for (TINT i = 0; i < WALK_STEPS; i++) {
		a_rSubtitle.Update(WALK_STEP_SECONDS);
		ReadCurrentText(a_rSubtitle);
	}
	a_rSubtitle.SetTime(0.1f);
	ReadCurrentText(a_rSubtitle);
	a_rSubtitle.SetLine(a_iIndex % 4);
	ReadCurrentText(a_rSubtitle);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The manager's buffer comes from the engine heap, below 4 GiB where the container's 32-bit
	// pointers can address it (the C run-time route's blocks lie above).
	Varen::TMemory::InitParams oParams{0, 16u << 20};
	if (Varen::TMemory::Initialise(oParams) != 0) return 1;
	Varen::TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();
	Varen::TFileManager::GetSingleton()->SetSystemPath("mem");
	s_pSubtitleManager = new ASubtitleManager;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	VarenFuzz::Files().Bytes(SUBTITLE_FILE).assign(a_pData, a_pData + a_uiSize);
	TUINT8* pBuffer = const_cast<TUINT8*>(s_pSubtitleManager->GetBuffer());
	ASAN_UNPOISON_MEMORY_REGION(pBuffer, ASubtitleManager::sm_iMaxVRBBufferSize);
	s_pSubtitleManager->LoadSubtitleFile(0);
	const TUINT32 uiLoaded = s_pSubtitleManager->GetLoadedSize();
	ASAN_POISON_MEMORY_REGION(pBuffer + uiLoaded, ASubtitleManager::sm_iMaxVRBBufferSize - uiLoaded);

	const Varen::TVRB& rVRB = s_pSubtitleManager->GetContainer();
	const TINT iSymbols = rVRB.GetNumSymbols();
	for (TINT i = 0; i < iSymbols && i < MAX_TRACKS; i++) {
		ASubtitle* pSubtitle = s_pSubtitleManager->StartSubtitle(rVRB.GetSymbolNameByIndex(i), i % 2 == 0);
		if (pSubtitle == TNULL) continue;
		WalkTrack(*pSubtitle, i);
		if (i % 2 != 0) s_pSubtitleManager->ReleaseSubtitle(pSubtitle);
	}
	s_pSubtitleManager->Update(WALK_STEP_SECONDS);
	return 0;
}
