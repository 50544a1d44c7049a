/*
 * Writes the text log, prunes old log files and formats the current time. Open writes the header,
 * both Log forms format into a stack buffer and pass the result to WriteEntry, and WriteText adds
 * text without a number. A null m_pFile means closed: the public writing calls then do nothing,
 * while WriteEntry and WriteRaw rely on their callers having checked.
 */
#include "engine/File/TLogFile.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Core/TDebug.h"
#include "engine/File/TFile.h"
#include "engine/Platform/Windows/TPlatformHelpers.h"
#include "engine/Varen/T2String8.h"
#include "engine/VarenTools/T2DynamicVector.h"

namespace Varen {

// ctime text: "Wed Mar  4 09:05:07 2026\n" and its terminator, with room to spare.
static constexpr TINT CTIME_BUFFER_SIZE = 64;

// Indexed by level; Close also uses the first NUM_COUNTED_LEVELS names as labels.
static const TCHAR* const s_apcLevelNames[] = {"Info", "Warning", "Error", "Critical"};

// The running executable's link time: the linker writes the file last when it links, so
// the file's modification time is that moment. 0 when it cannot be read.
static time_t GetLinkTime()
{
	struct stat oStat;
	if (stat("/proc/self/exe", &oStat) != 0) return 0;
	return oStat.st_mtime;
}

TLogFile::TLogFile()
	: m_pFile(TNULL), m_iEntryNumber(0), m_bShortFormat(TFALSE), m_bIndentation(TFALSE), m_szIndentation{},
	  m_iIndentLevel(0), m_aiLevelCounts{}
{
}

TLogFile::~TLogFile()
{
	TASSERT(TNULL == m_pFile);
	Close();
}

TINT TLogFile::Open(const TCHAR* a_szFileName, const TCHAR* a_szTitle, TBOOL a_bAppend)
{
	TASSERT(TNULL == m_pFile);
	if (m_pFile != TNULL) return OPEN_ALREADYOPEN;

	// A folder that cannot be made shows as a failed open.
	TPath_CreateFolders(TPath_GetFolder(a_szFileName));

	m_pFile = TFile::Create(TString8(a_szFileName), a_bAppend ? FILEMODE_APPEND : FILEMODE_CREATE);
	if (m_pFile == TNULL) return OPEN_FAILED;
	// A native file opens at position 0, so without this seek new text would overwrite the start
	// of the old log.
	if (a_bAppend) m_pFile->Seek(0, TFile::TSEEK_END);

	m_iEntryNumber = 0;
	SetIndentation(0);

	m_pFile->Printf("Log created [%s]:[%s]: %s\n", a_szFileName, a_szTitle, TLog_GetTimeString());
	time_t iLinkTime = GetLinkTime();
	TCHAR szLinkTime[CTIME_BUFFER_SIZE];
	// The ctime_r text ends in its own line feed, so the format has none.
	m_pFile->Printf("Compilation: %s", ctime_r(&iLinkTime, szLinkTime));
	return OPEN_OK;
}

void TLogFile::Close()
{
	// Puts the count lines at the left margin. On a closed log WriteText returns at once, so
	// nothing is written.
	SetIndentation(0);
	for (TINT i = 0; i < NUM_COUNTED_LEVELS; i++) WriteText("%s count = %d\n", s_apcLevelNames[i], m_aiLevelCounts[i]);
	if (m_pFile == TNULL) return;
	TFile::Destroy(m_pFile);
	m_pFile = TNULL;
}

void TLogFile::Log(TINT a_iLevel, const TCHAR* a_szSource, const TCHAR* a_szCategory, const TCHAR* a_szFormat, ...)
{
	if (m_pFile == TNULL) return;
	TCHAR szMessage[MESSAGE_BUFFER_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	T2String8::FormatV(szMessage, MESSAGE_BUFFER_SIZE, a_szFormat, vargs);
	va_end(vargs);
	WriteEntry(a_iLevel, a_szSource, a_szCategory, szMessage);
}

void TLogFile::Log(TINT a_iLevel, const TCHAR* a_szFormat, ...)
{
	if (m_pFile == TNULL) return;
	TCHAR szMessage[TEXT_BUFFER_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	T2String8::FormatV(szMessage, TEXT_BUFFER_SIZE, a_szFormat, vargs);
	va_end(vargs);
	WriteEntry(a_iLevel, DEFAULT_SOURCE, DEFAULT_CATEGORY, szMessage);
}

void TLogFile::WriteText(const TCHAR* a_szFormat, ...)
{
	if (m_pFile == TNULL) return;
	TCHAR szText[TEXT_BUFFER_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	T2String8::FormatV(szText, TEXT_BUFFER_SIZE, a_szFormat, vargs);
	va_end(vargs);
	// Tabs are added per call, not per line, so a line built from several calls gets them each
	// time.
	if (m_bIndentation) WriteRaw(m_szIndentation);
	WriteRaw(szText);
}

void TLogFile::Flush()
{
	if (m_pFile != TNULL) m_pFile->Flush();
}

void TLogFile::Indent()
{
	SetIndentation(m_iIndentLevel + 1);
}

void TLogFile::Unindent()
{
	SetIndentation(m_iIndentLevel - 1);
}

TBOOL TLogFile::SetIndentationEnabled(TBOOL a_bEnabled)
{
	TBOOL bPrevious = m_bIndentation;
	m_bIndentation = a_bEnabled;
	return bPrevious;
}

TBOOL TLogFile::SetShortFormat(TBOOL a_bShort)
{
	TBOOL bPrevious = m_bShortFormat;
	m_bShortFormat = a_bShort;
	return bPrevious;
}

const TCHAR* TLogFile::GetLevelName(TINT a_iLevel)
{
	if (a_iLevel < 0 || a_iLevel >= TINT(TARRAYSIZE(s_apcLevelNames))) return "UNKNOWN";
	return s_apcLevelNames[a_iLevel];
}

void TLogFile::SetIndentation(TINT a_iLevel)
{
	// Steps beyond the limits are forgotten: a further Indent at 30 stays at 30, and one Unindent
	// then gives 29.
	m_iIndentLevel = std::clamp(a_iLevel, 0, MAX_INDENTATION);
	memset(m_szIndentation, '\t', m_iIndentLevel);
	m_szIndentation[m_iIndentLevel] = '\0';
}

void TLogFile::WriteEntry(TINT a_iLevel, const TCHAR* a_szSource, const TCHAR* a_szCategory, const TCHAR* a_szMessage)
{
	const TCHAR* szLevel = GetLevelName(a_iLevel);
	// The long form starts an entry like "7 [Warning] [09:05:07]: DefUser: DefSys: ". The short
	// form writes number and level only while indentation is enabled; otherwise the line is just
	// the message.
	if (!m_bShortFormat) {
		time_t iNow = time(TNULL);
		tm oLocal;
		TCHAR szTime[16];
		strftime(szTime, sizeof(szTime), "%H:%M:%S", localtime_r(&iNow, &oLocal));
		m_pFile->Printf("%d [%s] [%s]: %s: %s: %s", m_iEntryNumber, szLevel, szTime, a_szSource ? a_szSource : "",
		                a_szCategory ? a_szCategory : "", m_bIndentation ? m_szIndentation : "");
	}
	else if (m_bIndentation) {
		m_pFile->Printf("%d [%s]: %s", m_iEntryNumber, szLevel, m_szIndentation);
	}
	WriteRaw(a_szMessage);
	WriteRaw("\n");

	// The range test keeps other levels out of the array; their entries are still numbered.
	if (a_iLevel >= 0 && a_iLevel < NUM_COUNTED_LEVELS) m_aiLevelCounts[a_iLevel]++;
	m_iEntryNumber++;
}

void TLogFile::WriteRaw(const TCHAR* a_szText)
{
	m_pFile->Write(a_szText, T2String8::Length(a_szText));
}

namespace {

struct TOldLog
{
	TINT64 m_iTime;
	TCHAR m_szName[NAME_MAX + 1];
};

// The name breaks ties, so files with equal times are deleted in a fixed order.
TBOOL IsOlder(const TOldLog& a_rA, const TOldLog& a_rB)
{
	if (a_rA.m_iTime != a_rB.m_iTime) return a_rA.m_iTime < a_rB.m_iTime;
	return strcmp(a_rA.m_szName, a_rB.m_szName) < 0;
}

} // namespace

void TLog_DeleteOldFiles(const TCHAR* a_szPattern, TINT a_iKeep)
{
	// Entry names are relative to the current folder, so lstat and unlink can use them as they
	// are.
	DIR* pFolder = opendir(".");
	if (pFolder == TNULL) return;

	T2DynamicVector<TOldLog> vecLogs(GetGlobalAllocator(), 0, -1);
	while (const dirent* pEntry = readdir(pFolder)) {
		if (fnmatch(a_szPattern, pEntry->d_name, FNM_CASEFOLD) != 0) continue;
		// Regular files only: never a folder, a link or what a link points at.
		struct stat oStat;
		if (lstat(pEntry->d_name, &oStat) != 0 || !S_ISREG(oStat.st_mode)) continue;

		TOldLog oLog;
		// Nanoseconds keep files of the same second apart: 5 s and 20 ns become 5000000020.
		oLog.m_iTime = TINT64(oStat.st_mtim.tv_sec) * 1000000000 + oStat.st_mtim.tv_nsec;
		// The name is copied because a later readdir may reuse the entry.
		T2String8::CopySafe(oLog.m_szName, pEntry->d_name, sizeof(oLog.m_szName));
		vecLogs.PushBack(oLog);
	}
	closedir(pFolder);

	// Five matches with a_iKeep 3 give 2, the two oldest after sorting. A negative a_iKeep counts
	// as 0 and deletes every match.
	TINT iDelete = vecLogs.Size() - std::max(a_iKeep, 0);
	if (iDelete > 0) {
		// A positive iDelete implies at least one element, so taking the address of the first is
		// valid.
		TOldLog* pLogs = &vecLogs[0];
		std::sort(pLogs, pLogs + vecLogs.Size(), IsOlder);
		for (TINT i = 0; i < iDelete; i++) unlink(pLogs[i].m_szName);
	}
}

const TCHAR* TLog_GetTimeString()
{
	static TCHAR s_szTime[CTIME_BUFFER_SIZE];
	time_t iNow = time(TNULL);
	if (ctime_r(&iNow, s_szTime) == TNULL) s_szTime[0] = '\0';
	// strcspn returns the length when there is no line feed, so this also works on the empty
	// string.
	s_szTime[strcspn(s_szTime, "\n")] = '\0';
	return s_szTime;
}

} // namespace Varen
