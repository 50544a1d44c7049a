/*
 * Checks the helpers used at program start: naming the operating system, reading version numbers
 * from a kernel release text, and warning about command line mistakes. Each test runs a table of
 * inputs through one helper. The last one compares the return value, the log and standard error,
 * which must all tell of the same mistakes in the same words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/App/AppBoot.h"
#include "tests/support/LogCapture.h"

namespace {

AOSVersion Version(TUINT32 a_uiMajor, TUINT32 a_uiMinor, TUINT32 a_uiPlatform, TUINT8 a_uiProductType)
{
	AOSVersion oVersion;
	// Clears the fields that are not set here, so that a case depends on its four values only.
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
	// Product types 3 and, further down, 2 both give the server name of a release.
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
	// Without an argument the name is that of the running system, which on Linux is not in the
	// table.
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
		// Fills the struct with a non-zero pattern, so that a number the parser forgot to write
		// would not pass for 0. Numbers absent from the text must be set to 0: "5.10" gives 5, 10,
		// 0.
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

// Each argument the game does not read, and each option without its value, gives one warning in
// the log and on standard error, naming it and listing the options; known options and their
// values give none.
TEST(AppBootTest, CommandLineMistakesAreNamedWithTheOptionsTheGameReads)
{
	// An option's value may start with a dash, as in "-w -5", but another known option is not
	// taken as a value: "-width -height 900" reports "-width" and still reads the height. "-W" and
	// "-HEIGHT" pass in capitals, while "-MultiInstance" does not.
	const struct
	{
		std::vector<const char*> m_vecArguments;
		std::vector<std::string> m_vecNamed;
	} aCases[] = {
		{ { "-multiinstance", "-W", "1600", "-HEIGHT", "900", "-devsavedir", "Saves", "-devkeys", "RETURN:1-2", "-sw" }, {} },
		{ { "-w", "-5", "-frames", "10" }, {} },
		{ { "-fullscreen" }, { "\"-fullscreen\" is not an option of the game" } },
		// The raw command line's readers see these only as written.
		{ { "-MultiInstance", "stray" },
		  { "\"-MultiInstance\" is not an option of the game", "\"stray\" is not an option of the game" } },
		{ { "-locale" }, { "\"-locale\" is missing its value" } },
		{ { "-width", "-height", "900" }, { "\"-width\" is missing its value" } },
		{ { "-devsavedir", "-mute", "-frames" },
		  { "\"-devsavedir\" is missing its value", "\"-frames\" is missing its value" } },
	};
	for (const auto& rCase : aCases) {
		// The first argument is the program's own name and gives no warning.
		std::vector<const char*> vecArgv = { "gobbix" };
		vecArgv.insert(vecArgv.end(), rCase.m_vecArguments.begin(), rCase.m_vecArguments.end());
		VarenTest::LogCapture oLog;
		// Standard error is captured around the call only, and has to be fetched before the next
		// case starts a new capture.
		testing::internal::CaptureStderr();
		EXPECT_EQ(WarnOfCommandLineMistakes(TINT(vecArgv.size()), vecArgv.data()), TINT(rCase.m_vecNamed.size()));
		const std::string strError = testing::internal::GetCapturedStderr();
		const std::vector<std::string> vecWarnings = oLog.Warnings();
		// Ends the test on a mismatch, since the loop below uses the same index for both lists.
		ASSERT_EQ(vecWarnings.size(), rCase.m_vecNamed.size()) << testing::PrintToString(vecWarnings);
		for (size_t i = 0; i < vecWarnings.size(); ++i) {
			const std::string strExpected =
			    "Command line: " + rCase.m_vecNamed[i] + ". The game reads: " + GetCommandLineOptionsText();
			EXPECT_EQ(vecWarnings[i], strExpected);
			EXPECT_NE(strError.find("Warning: " + strExpected + "\n"), std::string::npos) << strError;
		}
	}
	const std::string strOptions = GetCommandLineOptionsText();
	// Spot check that the text lists the options with their short forms and the kind of value they
	// take.
	for (const char* szOption : { "-width/-w N", "-height/-h N", "-windowed/-sw", "-exclusivefullscreen", "-locale CODE",
	                              "-gamedir FOLDER", "-devsavedir FOLDER", "-multiinstance", "-mute", "-frames N" })
		EXPECT_NE(strOptions.find(szOption), std::string::npos) << szOption;
}

} // namespace
