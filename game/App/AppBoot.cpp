#include "game/App/AppBoot.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "engine/Varen/T2String8.h"

namespace {

struct OSRelease
{
	const TCHAR* m_szName;
	TUINT32 m_uiMajor;
	TUINT32 m_uiMinor;
	TBOOL m_bWorkstation;
};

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

} // namespace

void ParseKernelRelease(const TCHAR* a_szRelease, AOSVersion& a_rVersion)
{
	unsigned int auiNumbers[3] = {};
	if (a_szRelease != TNULL) std::sscanf(a_szRelease, "%u.%u.%u", &auiNumbers[0], &auiNumbers[1], &auiNumbers[2]);
	a_rVersion.m_uiMajorVersion = auiNumbers[0];
	a_rVersion.m_uiMinorVersion = auiNumbers[1];
	a_rVersion.m_uiBuildNumber = auiNumbers[2];
}

void GetOSVersion(AOSVersion& a_rVersion)
{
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

const TCHAR* GetOSName()
{
	AOSVersion oVersion;
	GetOSVersion(oVersion);
	return GetOSName(oVersion);
}
