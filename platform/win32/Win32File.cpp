/*
 * Maps Win32-style file calls onto POSIX descriptors and directory reads. Paths go through
 * ResolvePath, which puts them in slash form and corrects the case of components not found as
 * spelled, before the system sees them. A file handle is the descriptor number itself cast to a
 * pointer, while a find handle points to a heap-allocated FindState, so each kind must go back to
 * its own closing call. A search is a snapshot: FindFirstFileA collects and sorts the matches, and
 * FindNextFileA only walks the stored list.
 */
#include "platform/win32/Win32File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Win32 {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr TUINT64 FILETIME_UNIX_EPOCH_SECONDS = 11644473600ull;
constexpr TUINT64 FILETIME_TICKS_PER_SECOND = 10000000ull;

TINT ToFd(HANDLE a_hFile)
{
	return static_cast<TINT>(reinterpret_cast<TINTPTR>(a_hFile));
}

HANDLE FromFd(TINT a_iFd)
{
	return reinterpret_cast<HANDLE>(static_cast<TINTPTR>(a_iFd));
}

// A null handle passes, because it is what descriptor 0 looks like after FromFd; only negative
// values are refused.
TBOOL IsFileHandle(HANDLE a_hFile)
{
	return a_hFile != INVALID_HANDLE_VALUE && ToFd(a_hFile) >= 0;
}

// Counts 100-ns ticks from 1601, with earlier times held at 0. For 1.5 seconds after the Unix
// epoch it gives 11644473601 * 10000000 + 5000000 = 116444736015000000.
TUINT64 ToFileTime(const struct timespec& a_rTime)
{
	if (a_rTime.tv_sec < -static_cast<TINT64>(FILETIME_UNIX_EPOCH_SECONDS))
		return 0;
	TUINT64 uiSeconds = static_cast<TUINT64>(a_rTime.tv_sec + static_cast<TINT64>(FILETIME_UNIX_EPOCH_SECONDS));
	return uiSeconds * FILETIME_TICKS_PER_SECOND + static_cast<TUINT64>(a_rTime.tv_nsec) / 100;
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
TBOOL Exists(const std::string& a_rPath)
{
	struct stat oStat;
	return lstat(a_rPath.c_str(), &oStat) == 0;
}

// The entry of a_rDirectory whose name equals a_rName without regard to case; the first in
// byte order when there are several. Empty when none.
std::string FindNoCase(const std::string& a_rDirectory, const std::string& a_rName)
{
	DIR* pDir = opendir(a_rDirectory.empty() ? "." : a_rDirectory.c_str());
	if (pDir == TNULL)
		return std::string();
	std::string sBest;
	while (const dirent* pEntry = readdir(pDir))
	{
		if (strcasecmp(pEntry->d_name, a_rName.c_str()) != 0)
			continue;
		// readdir returns names in no fixed order; keeping the smallest makes the choice the same
		// on each run.
		if (sBest.empty() || strcmp(pEntry->d_name, sBest.c_str()) < 0)
			sBest = pEntry->d_name;
	}
	closedir(pDir);
	return sBest;
}

// A null path becomes an empty one. "C:\a" and "C:a" both become "/a", and a bare "C:" becomes
// "/".
std::string ToSlashes(const TCHAR* a_szPath)
{
	std::string sPath = a_szPath != TNULL ? a_szPath : "";
	std::replace(sPath.begin(), sPath.end(), '\\', '/');
	// A drive names the root.
	if (sPath.size() >= 2 && sPath[1] == ':' && isalpha(static_cast<unsigned char>(sPath[0])))
	{
		sPath.erase(0, 2);
		if (sPath.empty() || sPath[0] != '/')
		{
			// gcc 12 reports an overlapping copy inside std::string that cannot happen (its bug 105329).
			TGCC_WARNING_OFF("-Wrestrict")
			sPath.insert(0, "/");
			TGCC_WARNING_ON
		}
	}
	return sPath;
}

// The state behind a find handle: the complete result list and the index of the entry to hand out
// next.
struct FindState
{
	std::vector<WIN32_FIND_DATAA> m_vEntries;
	size_t m_uiNext = 0;
};

TBOOL FillFindData(const std::string& a_rDirectory, const char* a_szName, WIN32_FIND_DATAA& a_rData)
{
	size_t uiLength = strlen(a_szName);
	// The name and its terminator must fit cFileName; a longer name is left out of the search
	// rather than cut.
	if (uiLength >= MAX_PATH)
		return TFALSE;
	std::string sPath = a_rDirectory.empty()          ? std::string(a_szName)
	                    : a_rDirectory.back() == '/' ? a_rDirectory + a_szName
	                                                 : a_rDirectory + "/" + a_szName;
	struct stat oStat;
	// stat follows links, so a link is described by its target, and one with no target drops out
	// of the search.
	if (stat(sPath.c_str(), &oStat) != 0)
		return TFALSE;
	a_rData.dwFileAttributes = S_ISDIR(oStat.st_mode) ? FILE_ATTRIBUTE_DIRECTORY
	                           : S_ISREG(oStat.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
	                                                    : FILE_ATTRIBUTE_NORMAL;
	a_rData.ftLastWriteTime = ToFileTime(oStat.st_mtim);
	a_rData.nFileSize = static_cast<TUINT64>(oStat.st_size);
	memcpy(a_rData.cFileName, a_szName, uiLength + 1);
	return TTRUE;
}

} // namespace

// Rebuilds the path one component at a time, looking up each misspelled one in the directory
// resolved so far. If "data/maps" exists but holds no a.txt, "Data\Maps\a.txt" becomes
// "data/maps/a.txt", so a new file lands in the existing directory.
std::string ResolvePath(const TCHAR* a_szPath)
{
	std::string sPath = ToSlashes(a_szPath);
	// An exact match wins over other spellings and skips the directory scans.
	if (sPath.empty() || Exists(sPath))
		return sPath;

	std::string sResolved;
	size_t uiStart = 0;
	if (sPath[0] == '/')
	{
		sResolved = "/";
		uiStart = 1;
	}
	TBOOL bMissing = TFALSE;
	while (uiStart <= sPath.size())
	{
		size_t uiEnd = sPath.find('/', uiStart);
		if (uiEnd == std::string::npos)
			uiEnd = sPath.size();
		std::string sPart = sPath.substr(uiStart, uiEnd - uiStart);
		std::string sCandidate = sResolved + sPart;
		// Below a missing component nothing exists to match.
		if (!bMissing && !sPart.empty() && sPart != "." && sPart != ".." && !Exists(sCandidate))
		{
			std::string sFound = FindNoCase(sResolved, sPart);
			if (sFound.empty())
				bMissing = TTRUE;
			else
				sCandidate = sResolved + sFound;
		}
		sResolved = sCandidate;
		if (uiEnd < sPath.size())
			sResolved += '/';
		uiStart = uiEnd + 1;
	}
	return sResolved;
}

HANDLE CreateFileA(const TCHAR* a_szPath, TUINT32 a_uiAccess, TUINT32 /*a_uiShare*/, TUINT32 a_uiDisposition,
                   TUINT32 /*a_uiAttributes*/)
{
	// O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
	TINT iFlags = O_CLOEXEC;
	TBOOL bRead = (a_uiAccess & GENERIC_READ) != 0;
	TBOOL bWrite = (a_uiAccess & GENERIC_WRITE) != 0;
	// With neither access bit set the file opens read-only.
	iFlags |= bRead && bWrite ? O_RDWR : bWrite ? O_WRONLY : O_RDONLY;
	if (a_uiDisposition == CREATE_ALWAYS)
		iFlags |= O_CREAT | O_TRUNC;
	else if (a_uiDisposition != OPEN_EXISTING)
		return INVALID_HANDLE_VALUE;

	std::string sPath = ResolvePath(a_szPath);
	if (sPath.empty())
		return INVALID_HANDLE_VALUE;
	TINT iFd;
	do
		iFd = open(sPath.c_str(), iFlags, 0666);
	while (iFd < 0 && errno == EINTR);
	if (iFd < 0)
		return INVALID_HANDLE_VALUE;

	// open accepts a directory for reading, so the type is checked afterwards, on the descriptor
	// itself.
	struct stat oStat;
	if (fstat(iFd, &oStat) != 0 || S_ISDIR(oStat.st_mode))
	{
		close(iFd);
		return INVALID_HANDLE_VALUE;
	}
	return FromFd(iFd);
}

TBOOL CloseFileHandle(HANDLE a_hFile)
{
	if (!IsFileHandle(a_hFile))
		return TFALSE;
	return close(ToFd(a_hFile)) == 0;
}

TBOOL ReadFile(HANDLE a_hFile, void* a_pBuffer, TUINT32 a_uiSize, TUINT32* a_puiRead)
{
	if (a_puiRead != TNULL)
		*a_puiRead = 0;
	if (!IsFileHandle(a_hFile))
		return TFALSE;
	TUINT32 uiDone = 0;
	// One read may return less than asked, so the loop goes on until the buffer is full or the
	// file ends. Asking for 100 bytes with 30 left gives TTRUE and a count of 30.
	while (uiDone < a_uiSize)
	{
		ssize_t iCount = read(ToFd(a_hFile), static_cast<TUINT8*>(a_pBuffer) + uiDone, a_uiSize - uiDone);
		if (iCount < 0 && errno == EINTR)
			continue;
		// The count stays 0 here, even if earlier rounds filled part of the buffer.
		if (iCount < 0)
			return TFALSE;
		if (iCount == 0)
			break;
		uiDone += static_cast<TUINT32>(iCount);
	}
	if (a_puiRead != TNULL)
		*a_puiRead = uiDone;
	return TTRUE;
}

TBOOL WriteFile(HANDLE a_hFile, const void* a_pBuffer, TUINT32 a_uiSize, TUINT32* a_puiWritten)
{
	if (a_puiWritten != TNULL)
		*a_puiWritten = 0;
	if (!IsFileHandle(a_hFile))
		return TFALSE;
	TUINT32 uiDone = 0;
	while (uiDone < a_uiSize)
	{
		ssize_t iCount = write(ToFd(a_hFile), static_cast<const TUINT8*>(a_pBuffer) + uiDone, a_uiSize - uiDone);
		if (iCount < 0 && errno == EINTR)
			continue;
		// A write that takes nothing counts as a failure, which keeps the loop from spinning; the
		// caller still learns how much was written.
		if (iCount <= 0)
		{
			if (a_puiWritten != TNULL)
				*a_puiWritten = uiDone;
			return TFALSE;
		}
		uiDone += static_cast<TUINT32>(iCount);
	}
	if (a_puiWritten != TNULL)
		*a_puiWritten = uiDone;
	return TTRUE;
}

TUINT32 SetFilePointer(HANDLE a_hFile, TINT32 a_iDistance, TUINT32 a_uiMethod)
{
	if (!IsFileHandle(a_hFile))
		return INVALID_SET_FILE_POINTER;
	TINT iWhence = a_uiMethod == FILE_BEGIN ? SEEK_SET : a_uiMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
	// The choice above turns unknown methods into SEEK_END, so they must be refused before lseek.
	if (a_uiMethod > FILE_END)
		return INVALID_SET_FILE_POINTER;
	off_t iPosition = lseek(ToFd(a_hFile), a_iDistance, iWhence);
	// 0xFFFFFFFF is the failure value and larger positions do not fit the result, so both report
	// failure.
	if (iPosition < 0 || iPosition >= static_cast<off_t>(INVALID_SET_FILE_POINTER))
		return INVALID_SET_FILE_POINTER;
	return static_cast<TUINT32>(iPosition);
}

TBOOL GetFileTime(HANDLE a_hFile, TUINT64* a_puiLastWrite)
{
	struct stat oStat;
	if (!IsFileHandle(a_hFile) || fstat(ToFd(a_hFile), &oStat) != 0)
		return TFALSE;
	*a_puiLastWrite = ToFileTime(oStat.st_mtim);
	return TTRUE;
}

TBOOL DeleteFileA(const TCHAR* a_szPath)
{
	std::string sPath = ResolvePath(a_szPath);
	struct stat oStat;
	// lstat looks at the link itself, so a link to a directory can be deleted while a real
	// directory is refused.
	if (sPath.empty() || lstat(sPath.c_str(), &oStat) != 0 || S_ISDIR(oStat.st_mode))
		return TFALSE;
	return unlink(sPath.c_str()) == 0;
}

TBOOL MoveFileReplaceA(const TCHAR* a_szFrom, const TCHAR* a_szTo)
{
	std::string sFrom = ResolvePath(a_szFrom);
	// The target is resolved too: moving onto "Save.dat" when only "save.dat" exists replaces that
	// file instead of adding a second one.
	std::string sTo = ResolvePath(a_szTo);
	if (sFrom.empty() || sTo.empty())
		return TFALSE;
	return rename(sFrom.c_str(), sTo.c_str()) == 0;
}

TBOOL CreateDirectoryA(const TCHAR* a_szPath)
{
	std::string sPath = ResolvePath(a_szPath);
	// Trailing slashes go, but a lone "/" stays.
	while (sPath.size() > 1 && sPath.back() == '/')
		sPath.pop_back();
	if (sPath.empty())
		return TFALSE;
	// An existing directory, also one found under another case, gives TFALSE.
	return mkdir(sPath.c_str(), 0777) == 0;
}

HANDLE FindFirstFileA(const TCHAR* a_szPattern, WIN32_FIND_DATAA* a_pData)
{
	// Only the directory part is resolved; the mask is left for fnmatch. "Data\*.txt" splits into
	// "Data" and "*.txt", and a plain "*.txt" leaves the directory empty, meaning the current one.
	std::string sPattern = ToSlashes(a_szPattern);
	size_t uiSlash = sPattern.rfind('/');
	std::string sDirectory = uiSlash == std::string::npos ? std::string() : sPattern.substr(0, uiSlash);
	std::string sMask = uiSlash == std::string::npos ? sPattern : sPattern.substr(uiSlash + 1);
	if (uiSlash == 0)
	{
		// gcc 12 reports an overlapping copy inside std::string that cannot happen (its bug 105329).
		TGCC_WARNING_OFF("-Wrestrict")
		sDirectory = "/";
		TGCC_WARNING_ON
	}
	sDirectory = ResolvePath(sDirectory.c_str());
	if (sMask.empty())
		return INVALID_HANDLE_VALUE;

	DIR* pDir = opendir(sDirectory.empty() ? "." : sDirectory.c_str());
	if (pDir == TNULL)
		return INVALID_HANDLE_VALUE;
	std::vector<std::string> vNames;
	while (const dirent* pEntry = readdir(pDir))
	{
		if (fnmatch(sMask.c_str(), pEntry->d_name, FNM_CASEFOLD) == 0)
			vNames.emplace_back(pEntry->d_name);
	}
	closedir(pDir);
	std::sort(vNames.begin(), vNames.end());

	FindState* pState = new FindState;
	for (const std::string& rName : vNames)
	{
		WIN32_FIND_DATAA oData;
		if (FillFindData(sDirectory, rName.c_str(), oData))
			pState->m_vEntries.push_back(oData);
	}
	// Checked after FillFindData, since names that matched may still have been dropped there.
	if (pState->m_vEntries.empty())
	{
		delete pState;
		return INVALID_HANDLE_VALUE;
	}
	*a_pData = pState->m_vEntries[0];
	pState->m_uiNext = 1;
	// The caller owns the state until FindClose.
	return pState;
}

TBOOL FindNextFileA(HANDLE a_hFind, WIN32_FIND_DATAA* a_pData)
{
	// Null is refused here, unlike with file handles, because a find handle is a real pointer.
	if (a_hFind == INVALID_HANDLE_VALUE || a_hFind == TNULL)
		return TFALSE;
	FindState* pState = static_cast<FindState*>(a_hFind);
	if (pState->m_uiNext >= pState->m_vEntries.size())
		return TFALSE;
	*a_pData = pState->m_vEntries[pState->m_uiNext++];
	return TTRUE;
}

TBOOL FindClose(HANDLE a_hFind)
{
	if (a_hFind == INVALID_HANDLE_VALUE || a_hFind == TNULL)
		return TFALSE;
	delete static_cast<FindState*>(a_hFind);
	return TTRUE;
}

TUINT32 GetCurrentDirectoryA(TUINT32 a_uiSize, TCHAR* a_szBuffer)
{
	std::vector<TCHAR> vPath(4096);
	// ERANGE means the buffer is too small, so it doubles from 4096 until the path fits; other
	// errors give up.
	while (getcwd(vPath.data(), vPath.size()) == TNULL)
	{
		if (errno != ERANGE)
			return 0;
		vPath.resize(vPath.size() * 2);
	}
	size_t uiLength = strlen(vPath.data());
	// "/home/a" has 7 characters: a size of 7 returns 8 and stores nothing, while a size of 8
	// stores it and returns 7.
	if (uiLength + 1 > a_uiSize)
		return static_cast<TUINT32>(uiLength + 1);
	memcpy(a_szBuffer, vPath.data(), uiLength + 1);
	return static_cast<TUINT32>(uiLength);
}

} // namespace Win32
