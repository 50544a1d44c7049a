/*
 * Reads the running system's version, names a Windows release from a table, and checks the command
 * line against a table of options. GetOSVersion fills the record that GetOSName matches.
 * FindCommandLineOption and the listing text read the same option table, and
 * WarnOfCommandLineMistakes uses both, so a new option needs only a new row. The checks only
 * report: arguments are neither changed nor acted upon here.
 */
#include "game/App/AppBoot.h"

#include <sys/utsname.h>

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"

namespace {

// One row of the release table. Desktop and server editions share version numbers, so the edition
// flag is part of the key.
struct OSRelease
{
	const TCHAR* m_szName;
	TUINT32 m_uiMajor;
	TUINT32 m_uiMinor;
	TBOOL m_bWorkstation;
};

// Each combination of major, minor and edition occurs once, so the order of rows does not affect
// the result. For example, 6.1 is "Windows 7" as a workstation and "Windows Server 2008 R2"
// otherwise.
const OSRelease s_aReleases[] = {
	{ "Windows 10", 10, 0, TTRUE },
	{ "Windows Server 2016", 10, 0, TFALSE },
	{ "Windows 8.1", 6, 3, TTRUE },
	{ "Windows Server 2012 R2", 6, 3, TFALSE },
	{ "Windows 8", 6, 2, TTRUE },
	{ "Windows Server 2012", 6, 2, TFALSE },
	{ "Windows 7", 6, 1, TTRUE },
	{ "Windows Server 2008 R2", 6, 1, TFALSE },
	{ "Windows Server 2008", 6, 0, TFALSE },
	{ "Windows Vista", 6, 0, TTRUE },
};

// Columns are name, alias, value label and whether case is ignored. The value label also steers
// the check: a row with one makes WarnOfCommandLineMistakes take the next argument as its value.
const ACommandLineOption s_aCommandLineOptions[] = {
	{ "-width", "-w", "N", TTRUE },
	{ "-height", "-h", "N", TTRUE },
	{ "-windowed", "-sw", TNULL, TTRUE },
	{ "-exclusivefullscreen", TNULL, TNULL, TTRUE },
	{ "-locale", TNULL, "CODE", TTRUE },
	{ "-gamedir", TNULL, "FOLDER", TFALSE },
	{ "-devsavedir", TNULL, "FOLDER", TFALSE },
	{ "-multiinstance", TNULL, TNULL, TFALSE },
	{ "-mute", TNULL, TNULL, TFALSE },
	{ "-background", TNULL, TNULL, TFALSE },
	{ "-nopause", TNULL, TNULL, TFALSE },
	{ "-noassertdialog", TNULL, TNULL, TFALSE },
	{ "-frames", TNULL, "N", TFALSE },
	{ "-devkeys", TNULL, "KEYS", TFALSE },
	{ "-devendafter", TNULL, "SECONDS", TFALSE },
	{ "-devaudio", TNULL, TNULL, TFALSE },
	{ "-devshot", TNULL, "PREFIX", TFALSE },
	{ "-devshotat", TNULL, "SECONDS", TFALSE },
	{ "-devshotevery", TNULL, "SECONDS", TFALSE },
	{ "-devshotacts", TNULL, TNULL, TFALSE },
	{ "-devframe", TNULL, "WxH", TFALSE },
	{ "-devnowait", TNULL, TNULL, TFALSE },
	{ "-devdrawshots", TNULL, TNULL, TFALSE },
	{ "-devpad", TNULL, TNULL, TFALSE },
};

// Room for the listing of every option.
constexpr TINT COMMAND_LINE_OPTIONS_TEXT_SIZE = 512;

TBOOL IsCommandLineOptionName(const TCHAR* a_szArgument, const TCHAR* a_szName, TBOOL a_bAnyCase)
{
	// Options without an alias pass null here, which strcmp must not be given.
	if (a_szName == TNULL) return TFALSE;
	return a_bAnyCase ? strcasecmp(a_szArgument, a_szName) == 0 : std::strcmp(a_szArgument, a_szName) == 0;
}

void WarnOfCommandLineArgument(const TCHAR* a_szArgument, const TCHAR* a_szProblem)
{
	// Twice the listing's size leaves room for the argument and the wording; snprintf cuts off an
	// overlong argument.
	TCHAR szLine[COMMAND_LINE_OPTIONS_TEXT_SIZE * 2];
	std::snprintf(szLine, sizeof(szLine), "Command line: \"%s\" %s. The game reads: %s", a_szArgument, a_szProblem,
	              GetCommandLineOptionsText());
	// The line goes through "%s" because it contains the user's text, where a percent sign would
	// otherwise be read as a format.
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "%s", szLine);
	std::fprintf(stderr, "Warning: %s\n", szLine);
}

} // namespace

void ParseKernelRelease(const TCHAR* a_szRelease, AOSVersion& a_rVersion)
{
	unsigned int auiNumbers[3] = {};
	// sscanf stops at the first part that does not fit and leaves the rest at 0: "6.8-rc1" gives
	// 6, 8 and 0.
	if (a_szRelease != TNULL) std::sscanf(a_szRelease, "%u.%u.%u", &auiNumbers[0], &auiNumbers[1], &auiNumbers[2]);
	a_rVersion.m_uiMajorVersion = auiNumbers[0];
	a_rVersion.m_uiMinorVersion = auiNumbers[1];
	a_rVersion.m_uiBuildNumber = auiNumbers[2];
}

void GetOSVersion(AOSVersion& a_rVersion)
{
	// Clearing first gives a failed query its all-zero record and leaves the product type at 0,
	// which uname does not supply.
	std::memset(&a_rVersion, 0, sizeof(a_rVersion));
	utsname oName;
	if (uname(&oName) != 0) return;
	a_rVersion.m_uiPlatformId = AOSVersion::PLATFORM_Other;
	ParseKernelRelease(oName.release, a_rVersion);
	Varen::T2String8::CopySafe(a_rVersion.m_szServicePack, oName.sysname, AOSVersion::SERVICE_PACK_SIZE);
}

const TCHAR* GetOSName(const AOSVersion& a_rVersion)
{
	// A kernel's numbers say nothing of a Windows release.
	if (a_rVersion.m_uiPlatformId != AOSVersion::PLATFORM_WindowsNT) return "unknown";
	TBOOL bWorkstation = a_rVersion.m_uiProductType == AOSVersion::PRODUCT_WORKSTATION;
	for (const OSRelease& rRelease : s_aReleases) {
		if (rRelease.m_uiMajor == a_rVersion.m_uiMajorVersion && rRelease.m_uiMinor == a_rVersion.m_uiMinorVersion &&
		    rRelease.m_bWorkstation == bWorkstation)
			return rRelease.m_szName;
	}
	return "unknown";
}

// GetOSVersion never records PLATFORM_WindowsNT, so this overload yields "unknown".
const TCHAR* GetOSName()
{
	AOSVersion oVersion;
	GetOSVersion(oVersion);
	return GetOSName(oVersion);
}

// The result points into the static table and needs no freeing. "-WIDTH" is found because its row
// ignores case; "-MUTE" is not.
const ACommandLineOption* FindCommandLineOption(const TCHAR* a_szArgument)
{
	if (a_szArgument == TNULL) return TNULL;
	for (const ACommandLineOption& rOption : s_aCommandLineOptions) {
		if (IsCommandLineOptionName(a_szArgument, rOption.m_szName, rOption.m_bAnyCase) ||
		    IsCommandLineOptionName(a_szArgument, rOption.m_szAlias, rOption.m_bAnyCase))
			return &rOption;
	}
	return TNULL;
}

const TCHAR* GetCommandLineOptionsText()
{
	static TCHAR s_szText[COMMAND_LINE_OPTIONS_TEXT_SIZE];
	// The text is built on the first call and then reused; a non-empty first character marks it as
	// done.
	if (s_szText[0] != '\0') return s_szText;
	TINT iLength = 0;
	for (const ACommandLineOption& rOption : s_aCommandLineOptions) {
		// snprintf returns the length it wanted, so iLength can pass the buffer's end after a cut.
		// Stopping here keeps the remaining size from going negative and turning into a huge
		// size_t.
		if (iLength >= COMMAND_LINE_OPTIONS_TEXT_SIZE - 1) break;
		iLength += std::snprintf(s_szText + iLength, size_t(COMMAND_LINE_OPTIONS_TEXT_SIZE - iLength), "%s%s%s%s%s%s",
		                         iLength > 0 ? ", " : "", rOption.m_szName, rOption.m_szAlias != TNULL ? "/" : "",
		                         rOption.m_szAlias != TNULL ? rOption.m_szAlias : "", rOption.m_szValue != TNULL ? " " : "",
		                         rOption.m_szValue != TNULL ? rOption.m_szValue : "");
	}
	return s_szText;
}

TINT WarnOfCommandLineMistakes(TINT a_iArgc, const TCHAR* const* a_ppArgv)
{
	TINT iWarnings = 0;
	for (TINT i = 1; i < a_iArgc; i++) {
		const ACommandLineOption* pOption = FindCommandLineOption(a_ppArgv[i]);
		if (pOption == TNULL) {
			WarnOfCommandLineArgument(a_ppArgv[i], "is not an option of the game");
			iWarnings++;
			continue;
		}
		if (pOption->m_szValue == TNULL) continue;
		// With "-width -mute" the option is reported and -mute is then examined in its own right.
		// With "-frames -5" the -5 counts as the value, since it is no known option.
		if (i + 1 >= a_iArgc || FindCommandLineOption(a_ppArgv[i + 1]) != TNULL) {
			WarnOfCommandLineArgument(a_ppArgv[i], "is missing its value");
			iWarnings++;
			continue;
		}
		// Its value.
		i++;
	}
	return iWarnings;
}
