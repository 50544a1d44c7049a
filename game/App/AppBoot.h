#pragma once
// What the program's start logs about the system it runs on (the version record of the
// operating system and its name from the table of the releases the game knows) and about its
// command line (the options the game reads, and warnings of arguments it does not).

#include "engine/Core/TTypes.h"

struct AOSVersion
{
	enum PLATFORM : TUINT32
	{
		PLATFORM_Other = 0,
		PLATFORM_WindowsNT = 2,
	};
	// Product types: 1 is a desktop edition, any other a server.
	static constexpr TUINT8 PRODUCT_WORKSTATION = 1;
	static constexpr TINT SERVICE_PACK_SIZE = 128;

	TUINT32 m_uiMajorVersion;
	TUINT32 m_uiMinorVersion;
	TUINT32 m_uiBuildNumber;
	TUINT32 m_uiPlatformId;
	// The service-pack text of a Windows release.
	TCHAR m_szServicePack[SERVICE_PACK_SIZE];
	TUINT8 m_uiProductType;
};

// The running system's record; all zero when the query fails. On Linux: the kernel's release
// numbers (major.minor.patch as major, minor and build) and its name ("Linux") as the
// service-pack text.
void GetOSVersion(AOSVersion& a_rVersion);
// Fills the release numbers from a kernel release text such as "6.1.0-18-amd64"; numbers
// that are missing stay 0.
void ParseKernelRelease(const TCHAR* a_szRelease, AOSVersion& a_rVersion);
// The name of the first known release with the record's major and minor version and edition
// kind, or "unknown". Only a Windows NT record names a release.
const TCHAR* GetOSName(const AOSVersion& a_rVersion);
// Of the running system.
const TCHAR* GetOSName();

// One option of the program's command line that the game reads somewhere.
struct ACommandLineOption
{
	const TCHAR* m_szName;
	// A second spelling, or null.
	const TCHAR* m_szAlias;
	// What its value is, for the listing; null for an option without a value.
	const TCHAR* m_szValue;
	// The application's display options are read without regard to case, the others as written.
	TBOOL m_bAnyCase;
};

// The option a_szArgument is, or null.
const ACommandLineOption* FindCommandLineOption(const TCHAR* a_szArgument);
// "-width/-w N, -height/-h N, ...": every option the game reads.
const TCHAR* GetCommandLineOptionsText();
// Warns of each argument after the program's path that is no option the game reads (nor the
// value of one) and of each option whose value is missing (the last argument, or followed by
// another option): one warning line each, in the log and on standard error, naming it and
// listing the options. The run goes on. Returns the number of warnings.
TINT WarnOfCommandLineMistakes(TINT a_iArgc, const TCHAR* const* a_ppArgv);
