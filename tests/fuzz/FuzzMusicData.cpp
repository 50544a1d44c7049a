// libFuzzer target: a music data file through the music data's checks. What it accepts is
// walked as the music manager walks it: every stem's pan and type, every key frame's volumes,
// every snapshot found by its own name and by the names the game asks for, every string, load
// group, building-colour entry, sync point and score marker.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Sound/AMusicData.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

const TCHAR* const s_aszFuzzMusicSnapshots[] = {"inked",  "silent", "rainbow", "instruction", "vistacam", "electrocution",
                                                "grassbomb", "gallery", "combo", "conversation", "bosslevel1", "bosslevelfinal"};
// Melody values tried against the building-colour entries.
constexpr TINT FUZZ_MUSIC_MELODIES = 4;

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
	return VarenFuzz::Start();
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
	}
	// The sound-marker road reads a container's parts on their own.
	TVRB oMarkers;
	if (VarenFuzz::LoadFile(oMarkers, vecFile)) {
		WalkSyncPoints(AMusicData::ReadSyncPoints(&oMarkers));
		VarenFuzz::Fold(AMusicData::ReadKeyFrameList(&oMarkers) != TNULL);
	}
	return 0;
}
