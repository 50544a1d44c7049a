/*
 * Checks how the game's loader answers when its folder has no library, when the library lacks one
 * export and when it is complete. Each test builds a FakeSteam, whose constructor loads the chosen
 * variant, and then calls the Steam functions. A test that compares log lines creates its
 * SteamLoaderLines first, since the loading logs during that constructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/steam/FakeSteam.h"

namespace {

using VarenTest::FakeSteam;

// The loader's lines, with their levels, while it lives.
class SteamLoaderLines
{
public:
	SteamLoaderLines() : m_fnPrevious(Steam::SetLogCallback(&Collect)) { s_pActive = this; }
	~SteamLoaderLines()
	{
		Steam::SetLogCallback(m_fnPrevious);
		s_pActive = nullptr;
	}
	SteamLoaderLines(const SteamLoaderLines&) = delete;
	SteamLoaderLines& operator=(const SteamLoaderLines&) = delete;

	std::vector<std::pair<Steam::LogLevel, std::string>> m_vecLines;

private:
	static void Collect(Steam::LogLevel a_eLevel, const TCHAR* a_szMessage) { s_pActive->m_vecLines.emplace_back(a_eLevel, a_szMessage); }

	Steam::LogCallback m_fnPrevious;
	inline static SteamLoaderLines* s_pActive = nullptr;
};

using SteamLoaderLine = std::pair<Steam::LogLevel, std::string>;

TEST(SteamLibraryTest, WithoutTheLibraryEveryOperationAnswersAsAbsent)
{
	SteamLoaderLines oLines;
	FakeSteam oSteam(nullptr, 0);
	// With a null variant the empty storage folder doubles as the library folder, so the expected
	// path starts with it.
	const std::string strPath = oSteam.GetStorageFolder() + "/libvarensteam.so";
	EXPECT_EQ(oLines.m_vecLines,
	          (std::vector<SteamLoaderLine>{{Steam::LOG_INFO, strPath + " not found next to the executable, Steam isn't available\n"}}));
	EXPECT_FALSE(Steam::IsSteamLoaded());
	// Init succeeds with nothing loaded; the absence shows in the zero handles and null interfaces
	// instead.
	EXPECT_TRUE(Steam::Init());
	EXPECT_EQ(Steam::GetHSteamPipe(), 0);
	EXPECT_EQ(Steam::GetHSteamUser(), 0);
	EXPECT_EQ(Steam::CreateInterface("SteamClient017"), nullptr);
	EXPECT_EQ(Steam::GetSteamUser(), nullptr);
	EXPECT_EQ(Steam::GetSteamRemoteStorage(), nullptr);
	// These have no result to check: the test passes if they return without a library to call.
	Steam::RunCallbacks();
	Steam::WriteMiniDump(11, nullptr, 0);
	Steam::Shutdown();
}

TEST(SteamLibraryTest, AMissingExportIsLoggedAndLeavesSteamOff)
{
	SteamLoaderLines oLines;
	FakeSteam oSteam("missing_export", 0);
	EXPECT_EQ(oLines.m_vecLines, (std::vector<SteamLoaderLine>{
	                                 {Steam::LOG_WARNING, "libvarensteam.so: export SteamAPI_WriteMiniDump missing"},
	                                 {Steam::LOG_WARNING, "libvarensteam.so misses exports, Steam isn't available\n"},
	                             }));
	EXPECT_FALSE(Steam::IsSteamLoaded());
	EXPECT_EQ(Steam::GetHSteamPipe(), 0);
	EXPECT_EQ(Steam::GetSteamApps(), nullptr);
}

TEST(SteamLibraryTest, InterfacesNeedAPipeAndShutdownForgetsThem)
{
	FakeSteam oSteam("full", 0);
	ASSERT_TRUE(Steam::IsSteamLoaded());
	auto fnSetPipe = oSteam.Get<void (*)(int32_t)>("FakeSteam_SetPipe");
	fnSetPipe(0);
	EXPECT_EQ(Steam::GetSteamUser(), nullptr);
	fnSetPipe(1);
	ASSERT_NE(Steam::GetSteamUser(), nullptr);
	EXPECT_NE(Steam::GetSteamUserStats(), nullptr);
	EXPECT_NE(Steam::GetSteamApps(), nullptr);
	EXPECT_NE(Steam::GetSteamRemoteStorage(), nullptr);
	// The interfaces were fetched while the pipe was 1. If Shutdown kept them, GetSteamApps would
	// still return one after the pipe drops to 0.
	Steam::Shutdown();
	fnSetPipe(0);
	EXPECT_EQ(Steam::GetSteamApps(), nullptr);
}

} // namespace
