// libFuzzer target: bytes as "SaveData.dat". The start-up load reads them through storage held
// in memory and must either take one whole valid image or leave the live image untouched; then
// the bytes are put into the live image as they stand (padded or cut to 3208), as a file that
// passed validation by chance would be, and every slot's reader, profile query, result
// recording and unlock, and the options' Apply run over them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "game/Options/AOptions.h"
#include "tests/fuzz/FuzzSetup.h"

namespace {

std::vector<uint8_t> s_vecFile;

TBOOL Write(const TCHAR*, const void*, TINT)
{
	return TTRUE;
}

TBOOL Read(const TCHAR*, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	const TINT iBytes = s_vecFile.size() < size_t(a_iSize) ? TINT(s_vecFile.size()) : a_iSize;
	if (iBytes > 0) memcpy(a_pBuffer, s_vecFile.data(), size_t(iBytes));
	*a_piBytes = iBytes;
	return iBytes > 0;
}

TBOOL Rename(const TCHAR*, const TCHAR*)
{
	return TTRUE;
}

TINT FileSize(const TCHAR*)
{
	return TINT(s_vecFile.size());
}

const SaveLoadSKU::Storage s_oStorage = {&Write, &Read, &Rename, &FileSize};

// Every reader of a record with any bits in it.
void ReadRecord(const EnSaveData::ProfileData& a_rData)
{
	if (a_rData.GetNameLength() > EnSaveData::NAME_LENGTH) abort();
	for (TINT iLevel = -1; iLevel <= EnSaveData::STORY_LEVEL_COUNT; iLevel++) {
		a_rData.IsLevelModeRecorded(iLevel, 0);
		a_rData.HasLevelMedal(iLevel, EnSaveData::MEDAL_Paint100);
		a_rData.HasLevelRank4(iLevel);
	}
	for (TINT iSprint = -1; iSprint <= EnSaveData::SPRINT_LEVEL_COUNT; iSprint++)
		a_rData.HasSprintMedal(iSprint, EnSaveData::RANK_ANY);
	a_rData.GetNewFlag(0x40);
	a_rData.GetNewFlag_extended(0x200);
}

void RunOverImage(EnSaveData& a_rSave, const uint8_t* a_pData, size_t a_uiSize)
{
	APlayerProfileManager oProfiles(&a_rSave);
	for (TINT i = 0; i < EnSaveData::SAVEGAME_SLOT_COUNT; i++) {
		oProfiles.SetCurrentSaveSlot(i);
		oProfiles.GetCurrentProfileName();
		APlayerProfile* pProfile = oProfiles.GetCurrentProfile();
		if (pProfile == TNULL) abort();
		EnSaveData::ProfileData& rData = *pProfile->GetData();
		ReadRecord(rData);
		// Results and unlocks taken from the input, the tested ranges and a little beyond.
		const uint8_t uiSeed = a_uiSize > size_t(i) ? a_pData[i] : 0;
		pProfile->RecordLevelResult(uiSeed % 12, uiSeed % 4, TUINT32(uiSeed) & 7, 10.0f + uiSeed, uiSeed * 1000u, TNULL);
		pProfile->RecordSprintResult(uiSeed % 21, TUINT32(uiSeed >> 3) & 7, 5.0f, uiSeed, 255, TNULL);
		pProfile->IsMusicTrackLocked(uiSeed % 12);
		rData.SetLevelMedals(uiSeed % EnSaveData::STORY_LEVEL_COUNT, TUINT32(uiSeed) << 4, TNULL);
		rData.UnlockGallery(uiSeed % 20, TNULL);
		// Words read from a file may hold every medal bit; only merged words exclude each other.
		if (rData.CountMedals() > EnSaveData::STORY_LEVEL_COUNT * EnSaveData::MEDAL_COUNT) abort();
	}
	AOptions oOptions(a_rSave.GetOptions());
	oOptions.Apply(TTRUE);
	oOptions.Apply(TFALSE);
	a_rSave.WriteHeader();
	a_rSave.UpdateChecksum();
	if (!a_rSave.GetSaveData()->Validate()) abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	SaveLoadSKU::SetStorage(&s_oStorage);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	s_vecFile.assign(a_pData, a_pData + a_uiSize);
	EnSaveData oSave;
	oSave.GetSlot(1)->m_bUsedSlot = 1;
	std::vector<uint8_t> vecBefore(oSave.GetBuffer(), oSave.GetBuffer() + oSave.GetBufferSize());
	{
		SaveLoadSKU oSaveLoad(&oSave);
		oSaveLoad.LoadAtStart();
		oSaveLoad.Update(0.0f);
		const TINT iResult = oSaveLoad.GetResult();
		const bool bUntouched = memcmp(vecBefore.data(), oSave.GetBuffer(), vecBefore.size()) == 0;
		if (iResult == SaveLoad::RESULT_OK ? a_uiSize != EnSaveData::SAVE_DATA_SIZE : !bUntouched) abort();
	}
	memset(oSave.GetBuffer(), 0, oSave.GetBufferSize());
	memcpy(oSave.GetBuffer(), a_pData, a_uiSize < oSave.GetBufferSize() ? a_uiSize : oSave.GetBufferSize());
	RunOverImage(oSave, a_pData, a_uiSize);
	return 0;
}
