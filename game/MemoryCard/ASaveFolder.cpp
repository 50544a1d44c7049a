#include "game/MemoryCard/ASaveFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Varen/TUtil.h"
#include "game/Main/SteamManager.h"

using Varen::TUtil;

namespace {

// Below the user's home when XDG_DATA_HOME names no folder.
constexpr const TCHAR* HOME_DATA_FOLDER = ".local/share";
// The file a write fills before it is renamed over the save.
constexpr const TCHAR* TEMPORARY_SUFFIX = ".tmp";
// Mode of the save file itself; the folder keeps it private.
constexpr mode_t SAVE_FILE_MODE = 0644;

TBOOL IsSetVariable(const TCHAR* a_szValue)
{
	return a_szValue != TNULL && a_szValue[0] != '\0';
}

// False when the path does not fit.
TBOOL JoinPath(const TCHAR* a_szFolder, const TCHAR* a_szName, TCHAR (&a_rszPath)[PATH_MAX])
{
	return std::snprintf(a_rszPath, PATH_MAX, "%s/%s", a_szFolder, a_szName) < PATH_MAX;
}

void LogWriteFailure(const TCHAR* a_szPath, const TCHAR* a_szReason)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Save file %.*s could not be written: %s", ASaveFolder::LOGGED_PATH_LENGTH, a_szPath,
	           a_szReason);
}

void LogReadFailure(const TCHAR* a_szPath, const TCHAR* a_szReason)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Save file %.*s could not be read: %s", ASaveFolder::LOGGED_PATH_LENGTH, a_szPath,
	           a_szReason);
}

// Bytes written; less than a_iSize on failure, with errno set.
TINT WriteAll(TINT a_iFile, const TUINT8* a_pData, TINT a_iSize)
{
	TINT iDone = 0;
	while (iDone < a_iSize) {
		ssize_t iWritten = write(a_iFile, a_pData + iDone, size_t(a_iSize - iDone));
		if (iWritten < 0 && errno == EINTR) continue;
		if (iWritten == 0) errno = ENOSPC;
		if (iWritten <= 0) break;
		iDone += TINT(iWritten);
	}
	return iDone;
}

// Bytes read until the end of the file or a_iSize; -1 on a read error.
TINT ReadAll(TINT a_iFile, TUINT8* a_pData, TINT a_iSize)
{
	TINT iDone = 0;
	while (iDone < a_iSize) {
		ssize_t iRead = read(a_iFile, a_pData + iDone, size_t(a_iSize - iDone));
		if (iRead < 0 && errno == EINTR) continue;
		if (iRead < 0) return -1;
		if (iRead == 0) break;
		iDone += TINT(iRead);
	}
	return iDone;
}

void SyncFolder(const TCHAR* a_szFolder)
{
	TINT iFolder = open(a_szFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (iFolder < 0) return;
	fsync(iFolder);
	close(iFolder);
}

// The old file stays whole until the new one is complete on disk. 0 or the errno of the step
// that failed.
TINT ReplaceFile(const TCHAR* a_szFolder, const TCHAR* a_szPath, const void* a_pBuffer, TINT a_iSize)
{
	TCHAR szTemporary[PATH_MAX];
	if (std::snprintf(szTemporary, sizeof(szTemporary), "%s%s", a_szPath, TEMPORARY_SUFFIX) >= TINT(sizeof(szTemporary)))
		return ENAMETOOLONG;
	TINT iFile = open(szTemporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, SAVE_FILE_MODE);
	if (iFile < 0) return errno;
	TINT iError = 0;
	if (WriteAll(iFile, static_cast<const TUINT8*>(a_pBuffer), a_iSize) != a_iSize || fsync(iFile) != 0) iError = errno;
	if (close(iFile) != 0 && iError == 0) iError = errno;
	if (iError == 0 && rename(szTemporary, a_szPath) != 0) iError = errno;
	if (iError != 0) {
		unlink(szTemporary);
		return iError;
	}
	SyncFolder(a_szFolder);
	return 0;
}

} // namespace

TBOOL ASaveFolder::FindUserFolder(TCHAR* a_szFolder, TINT a_iCapacity)
{
	const TCHAR* szDataHome = std::getenv("XDG_DATA_HOME");
	const TCHAR* szHome = std::getenv("HOME");
	TINT iLength;
	if (IsSetVariable(szDataHome) && szDataHome[0] == '/')
		iLength = std::snprintf(a_szFolder, size_t(a_iCapacity), "%s/%s", szDataHome, USER_FOLDER_NAME);
	else if (IsSetVariable(szHome))
		iLength = std::snprintf(a_szFolder, size_t(a_iCapacity), "%s/%s/%s", szHome, HOME_DATA_FOLDER, USER_FOLDER_NAME);
	else
		return TFALSE;
	return iLength >= 0 && iLength < a_iCapacity;
}

TBOOL ASaveFolder::MakeFolder(const TCHAR* a_szFolder)
{
	TCHAR szPath[PATH_MAX];
	if (std::snprintf(szPath, sizeof(szPath), "%s", a_szFolder) >= TINT(sizeof(szPath))) {
		errno = ENAMETOOLONG;
		return TFALSE;
	}
	// Parents first; one that exists already is passed over.
	for (TCHAR* pCursor = szPath + 1; *pCursor != '\0'; pCursor++) {
		if (*pCursor != '/') continue;
		*pCursor = '\0';
		TBOOL bThere = mkdir(szPath, FOLDER_MODE) == 0 || errno == EEXIST;
		*pCursor = '/';
		if (!bThere) return TFALSE;
	}
	if (mkdir(szPath, FOLDER_MODE) != 0 && errno != EEXIST) return TFALSE;
	struct stat oStat;
	if (stat(szPath, &oStat) != 0) return TFALSE;
	if (!S_ISDIR(oStat.st_mode)) {
		errno = ENOTDIR;
		return TFALSE;
	}
	return TTRUE;
}

TINT ASaveFolder::Write(const TCHAR* a_szFolder, const TCHAR* a_szName, const void* a_pBuffer, TINT a_iSize,
                        TINT* a_piBytes)
{
	if (a_piBytes != TNULL) *a_piBytes = 0;
	TCHAR szPath[PATH_MAX];
	// An over-long path is refused, not cut: a cut path names another file.
	if (!JoinPath(a_szFolder, a_szName, szPath)) {
		LogWriteFailure(szPath, std::strerror(ENAMETOOLONG));
		return SteamManager::STORAGE_RESULT_FAILED;
	}
	if (a_iSize < 0) return SteamManager::STORAGE_RESULT_FAILED;
	if (!MakeFolder(a_szFolder)) {
		LogWriteFailure(szPath, std::strerror(errno));
		return SteamManager::STORAGE_RESULT_FAILED;
	}
	TINT iError = ReplaceFile(a_szFolder, szPath, a_pBuffer, a_iSize);
	if (iError != 0) {
		LogWriteFailure(szPath, std::strerror(iError));
		return SteamManager::STORAGE_RESULT_FAILED;
	}
	if (a_piBytes != TNULL) *a_piBytes = a_iSize;
	return SteamManager::STORAGE_RESULT_OK;
}

TINT ASaveFolder::Read(const TCHAR* a_szFolder, const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
{
	if (a_piBytes != TNULL) *a_piBytes = 0;
	TCHAR szPath[PATH_MAX];
	if (!JoinPath(a_szFolder, a_szName, szPath) || a_iSize < 0) return SteamManager::STORAGE_RESULT_FAILED;
	TINT iFile = open(szPath, O_RDONLY | O_CLOEXEC);
	if (iFile < 0) {
		// No file yet is the first run's case, not a fault.
		if (errno != ENOENT) LogReadFailure(szPath, std::strerror(errno));
		return SteamManager::STORAGE_RESULT_MISSING;
	}
	TINT iRead = ReadAll(iFile, static_cast<TUINT8*>(a_pBuffer), a_iSize);
	if (iRead < 0) LogReadFailure(szPath, std::strerror(errno));
	close(iFile);
	if (a_piBytes != TNULL) *a_piBytes = iRead > 0 ? iRead : 0;
	return iRead > 0 ? SteamManager::STORAGE_RESULT_OK : SteamManager::STORAGE_RESULT_FAILED;
}
