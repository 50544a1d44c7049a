#pragma once
// What the program's start logs about the system it runs on: the version record of the
// operating system and its name from the table of the releases the game knows.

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
