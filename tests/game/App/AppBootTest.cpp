#include <gtest/gtest.h>

#include <cstring>

#include "game/App/AppBoot.h"

namespace {

AOSVersion Version(TUINT32 a_uiMajor, TUINT32 a_uiMinor, TUINT32 a_uiPlatform, TUINT8 a_uiProductType)
{
	AOSVersion oVersion;
	std::memset(&oVersion, 0, sizeof(oVersion));
	oVersion.m_uiMajorVersion = a_uiMajor;
	oVersion.m_uiMinorVersion = a_uiMinor;
	oVersion.m_uiPlatformId = a_uiPlatform;
	oVersion.m_uiProductType = a_uiProductType;
	return oVersion;
}

TEST(AppBootTest, OSNameComesFromTheReleaseTable)
{
	const TUINT32 NT = AOSVersion::PLATFORM_WindowsNT;
	const TUINT8 DESKTOP = AOSVersion::PRODUCT_WORKSTATION;
	const TUINT8 SERVER = 3;
	const struct
	{
		AOSVersion m_oVersion;
		const char* m_szName;
	} aCases[] = {
		{ Version(10, 0, NT, DESKTOP), "Windows 10" },
		{ Version(10, 0, NT, SERVER), "Windows Server 2016" },
		{ Version(6, 1, NT, DESKTOP), "Windows 7" },
		{ Version(6, 1, NT, SERVER), "Windows Server 2008 R2" },
		{ Version(6, 0, NT, DESKTOP), "Windows Vista" },
		{ Version(6, 0, NT, 2), "Windows Server 2008" },
		{ Version(6, 4, NT, DESKTOP), "unknown" },
		{ Version(0, 0, 0, 0), "unknown" },
		// A Linux kernel 6.1 is no Windows 7.
		{ Version(6, 1, AOSVersion::PLATFORM_Other, DESKTOP), "unknown" },
	};
	for (const auto& rCase : aCases) {
		EXPECT_STREQ(GetOSName(rCase.m_oVersion), rCase.m_szName)
		    << rCase.m_oVersion.m_uiMajorVersion << "." << rCase.m_oVersion.m_uiMinorVersion;
	}
	EXPECT_STREQ(GetOSName(), "unknown");
}

TEST(AppBootTest, KernelReleaseGivesTheVersionNumbers)
{
	const struct
	{
		const char* m_szRelease;
		TUINT32 m_auiNumbers[3];
	} aCases[] = {
		{ "6.1.0-18-amd64", { 6, 1, 0 } },
		{ "6.18.44-fc-v1607", { 6, 18, 44 } },
		{ "5.10", { 5, 10, 0 } },
		{ "4", { 4, 0, 0 } },
		{ "unnumbered", { 0, 0, 0 } },
		{ "", { 0, 0, 0 } },
	};
	for (const auto& rCase : aCases) {
		AOSVersion oVersion;
		std::memset(&oVersion, 0xAB, sizeof(oVersion));
		ParseKernelRelease(rCase.m_szRelease, oVersion);
		EXPECT_EQ(oVersion.m_uiMajorVersion, rCase.m_auiNumbers[0]) << rCase.m_szRelease;
		EXPECT_EQ(oVersion.m_uiMinorVersion, rCase.m_auiNumbers[1]) << rCase.m_szRelease;
		EXPECT_EQ(oVersion.m_uiBuildNumber, rCase.m_auiNumbers[2]) << rCase.m_szRelease;
	}

	AOSVersion oRunning;
	GetOSVersion(oRunning);
	EXPECT_STREQ(oRunning.m_szServicePack, "Linux");
	EXPECT_GT(oRunning.m_uiMajorVersion, 0u);
}

} // namespace
