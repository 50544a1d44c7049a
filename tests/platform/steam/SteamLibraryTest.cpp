#include <gtest/gtest.h>

#include "tests/platform/steam/FakeSteam.h"

namespace {

using VarenTest::FakeSteam;
using VarenTest::TextCapture;

TEST(SteamLibraryTest, WithoutTheLibraryEveryOperationAnswersAsAbsent)
{
	TextCapture oText;
	FakeSteam oSteam(nullptr, 0);
	const std::string strPath = oSteam.GetStorageFolder() + "/libvarensteam.so";
	EXPECT_TRUE(oText.Has(strPath + " not found next to the executable, Steam isn't available"));
	EXPECT_FALSE(Steam::IsSteamLoaded());
	EXPECT_TRUE(Steam::Init());
	EXPECT_EQ(Steam::GetHSteamPipe(), 0);
	EXPECT_EQ(Steam::GetHSteamUser(), 0);
	EXPECT_EQ(Steam::CreateInterface("SteamClient017"), nullptr);
	EXPECT_EQ(Steam::GetSteamUser(), nullptr);
	EXPECT_EQ(Steam::GetSteamRemoteStorage(), nullptr);
	Steam::RunCallbacks();
	Steam::WriteMiniDump(11, nullptr, 0);
	Steam::Shutdown();
}

TEST(SteamLibraryTest, AMissingExportIsLoggedAndLeavesSteamOff)
{
	TextCapture oText;
	FakeSteam oSteam("missing_export", 0);
	EXPECT_TRUE(oText.Has("libvarensteam.so: export SteamAPI_WriteMiniDump missing"));
	EXPECT_TRUE(oText.Has("libvarensteam.so misses exports, Steam isn't available"));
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
	Steam::Shutdown();
	fnSetPipe(0);
	EXPECT_EQ(Steam::GetSteamApps(), nullptr);
}

} // namespace
