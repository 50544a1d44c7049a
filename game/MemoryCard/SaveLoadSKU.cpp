#include "game/MemoryCard/SaveLoadSKU.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/EnSaveData.h"

using Varen::TUtil;

TDEFINE_CLASS_ABSTRACT(SaveLoadSKU, SaveLoad);

namespace {

TBOOL SteamWrite(const TCHAR* a_szName, const void* a_pBuffer, TINT a_iSize)
{
	// The store's write takes a mutable buffer but only reads it.
	return SteamManager::StorageOperation(SteamManager::STORAGE_Write, a_szName, const_cast<void*>(a_pBuffer), a_iSize);
}

TBOOL SteamRead(const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	return SteamManager::StorageOperation(SteamManager::STORAGE_Read, a_szName, a_pBuffer, a_iSize, TNULL, a_piBytes);
}

// The path of a file in the folder the store's files are kept in; false without one (the
// store's remote storage) or for a path too long.
TBOOL StorageFolderPath(const TCHAR* a_szName, TCHAR (&a_rszPath)[PATH_MAX])
{
	const TCHAR* szFolder = SteamManager::GetFileFolder();
	return szFolder != TNULL && snprintf(a_rszPath, PATH_MAX, "%s/%s", szFolder, a_szName) < PATH_MAX;
}

// Only a folder can rename or tell a file's size; the store's remote storage cannot.
TBOOL SteamRename(const TCHAR* a_szFrom, const TCHAR* a_szTo)
{
	TCHAR szFrom[PATH_MAX];
	TCHAR szTo[PATH_MAX];
	return StorageFolderPath(a_szFrom, szFrom) && StorageFolderPath(a_szTo, szTo) && rename(szFrom, szTo) == 0;
}

TINT SteamFileSize(const TCHAR* a_szName)
{
	TCHAR szPath[PATH_MAX];
	struct stat oStat;
	if (!StorageFolderPath(a_szName, szPath) || stat(szPath, &oStat) != 0) return -1;
	return oStat.st_size > INT_MAX ? INT_MAX : TINT(oStat.st_size);
}

const SaveLoadSKU::Storage s_oSteamStorage = {&SteamWrite, &SteamRead, &SteamRename, &SteamFileSize};
const SaveLoadSKU::Storage* s_pStorage = &s_oSteamStorage;

} // namespace

SaveLoadSKU::SaveLoadSKU(EnSaveData* a_pSaveData)
    : m_iResult(RESULT_NONE), m_iPendingOp(OPERATION_INITIAL), m_pSaveData(a_pSaveData)
{
}

const SaveLoadSKU::Storage* SaveLoadSKU::SetStorage(const Storage* a_pStorage)
{
	const Storage* pPrevious = s_pStorage;
	s_pStorage = a_pStorage != TNULL ? a_pStorage : &s_oSteamStorage;
	return pPrevious;
}

void SaveLoadSKU::Update(TFLOAT)
{
	if (TUINT32(m_iPendingOp) > TUINT32(OPERATION_SAVEOP7)) return;
	if (m_iPendingOp == OPERATION_NEWGAMELOAD) {
		// Never carried out: the request waits until another one replaces it.
		TASSERT_SITE(TFALSE, "OPERATION_NEWGAMELOAD not implemented", "TASSERT");
		return;
	}
	const TBOOL bLoad = m_iPendingOp == OPERATION_LOAD || m_iPendingOp == OPERATION_LOADATSTART;
	m_iResult = bLoad ? RunLoad() : RunSave();
	m_iPendingOp = OPERATION_NONE;
}

TINT SaveLoadSKU::RunLoad()
{
	if (m_pSaveData == TNULL) return RESULT_FAILED;
	alignas(EnSaveData::SaveData) TUINT8 aucFile[EnSaveData::SAVE_DATA_SIZE];
	TINT iBytes = 0;
	if (!s_pStorage->m_fnRead(SAVE_FILE_NAME, aucFile, TINT(sizeof(aucFile)), &iBytes)) return RESULT_FAILED;
	const TINT iFileSize = s_pStorage->m_fnFileSize(SAVE_FILE_NAME);
	const TBOOL bWhole = iBytes == TINT(sizeof(aucFile)) && (iFileSize < 0 || iFileSize == iBytes);
	if (!bWhole || !reinterpret_cast<EnSaveData::SaveData*>(aucFile)->Validate()) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "SaveLoad: %s refused (%d bytes, not one valid save image)", SAVE_FILE_NAME,
		           iFileSize < 0 ? iBytes : iFileSize);
		KeepRefusedFile(aucFile, iBytes);
		return RESULT_FAILED;
	}
	memcpy(m_pSaveData->GetBuffer(), aucFile, EnSaveData::SAVE_DATA_SIZE);
	return RESULT_OK;
}

TINT SaveLoadSKU::RunSave()
{
	if (m_pSaveData == TNULL) return RESULT_FAILED;
	m_pSaveData->WriteHeader();
	m_pSaveData->UpdateChecksum();
	TASSERT_SITE(m_pSaveData->GetSaveData()->Validate(), "m_pSaveData->Validate()", "TASSERT");
	const TBOOL bWritten =
	    s_pStorage->m_fnWrite(SAVE_FILE_NAME, m_pSaveData->GetBuffer(), TINT(m_pSaveData->GetBufferSize()));
	return bWritten ? RESULT_OK : RESULT_FAILED;
}

void SaveLoadSKU::KeepRefusedFile(const void* a_pBytes, TINT a_iSize)
{
	// A rename keeps the whole file; a copy keeps what was read of it.
	TBOOL bKept = s_pStorage->m_fnRename(SAVE_FILE_NAME, BAD_FILE_NAME) ||
	              s_pStorage->m_fnWrite(BAD_FILE_NAME, a_pBytes, a_iSize);
	TUtil::Log(bKept ? TUtil::LOGLEVEL_INFO : TUtil::LOGLEVEL_ERROR, "SaveLoad: refused file %s as %s",
	           bKept ? "kept" : "could not be kept", BAD_FILE_NAME);
}
