// The shared report of a lookup by name that falls back to a stand-in: one Warning line per
// name and kind, naming the class that asked.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Varen/TMissingAssets.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TMissingAssets;

TEST(TMissingAssetsTest, AMissIsNamedOncePerNameAndKindWithTheClassThatAsked)
{
	VarenTest::LogCapture oLog;
	const struct
	{
		TMissingAssets::KIND m_eKind;
		const char* m_szName;
		const char* m_szRequester;
		const char* m_szLine; // null: nothing written
	} aCases[] = {
	    {TMissingAssets::KIND_TEXTURE, "pattern_barcode.tga", "/work/game/GameController/APlayerManager.cpp",
	     "APlayerManager: texture 'pattern_barcode.tga' not found; the invalid texture stands in"},
	    // The same name again, from another class and in other letters: already named.
	    {TMissingAssets::KIND_TEXTURE, "PATTERN_barcode.tga", "game\\Terrain2\\ACellBucket.cpp", nullptr},
	    // The same name of another kind is another miss.
	    {TMissingAssets::KIND_MODEL, "pattern_barcode.tga", "game/Entities/APickup.cpp",
	     "APickup: model 'pattern_barcode.tga' not found; the invalid texture stands in"},
	    {TMissingAssets::KIND_SCENE, "black.xur", "ASaveLoadStartAppState.h",
	     "ASaveLoadStartAppState: scene 'black.xur' not found; the invalid texture stands in"},
	    {TMissingAssets::KIND_PARTICLE_EFFECT, "Plom_LeechBot_Explosion", "ALeechBot2",
	     "ALeechBot2: particle effect 'Plom_LeechBot_Explosion' not found; the invalid texture stands in"},
	    {TMissingAssets::KIND_PARTICLE_EFFECT, "plom_leechbot_explosion", "AEnemyNeighbours", nullptr},
	    // A probe reports nothing, and does not use up the name's report.
	    {TMissingAssets::KIND_STRING, "934", nullptr, nullptr},
	    {TMissingAssets::KIND_STRING, "934", "game/XUI/InGame/APlomLoadingScreen.cpp",
	     "APlomLoadingScreen: string '934' not found; the invalid texture stands in"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		oLog.Clear();
		const TBOOL bWritten = TMissingAssets::Report(rCase.m_eKind, rCase.m_szName, rCase.m_szRequester,
		                                              "the invalid texture stands in");
		EXPECT_EQ(bWritten, rCase.m_szLine != nullptr);
		const std::vector<std::string> vecExpected =
		    rCase.m_szLine != nullptr ? std::vector<std::string>{rCase.m_szLine} : std::vector<std::string>{};
		EXPECT_EQ(oLog.Messages(), vecExpected);
		EXPECT_EQ(oLog.Warnings(), vecExpected);
	}
}

TEST(TMissingAssetsTest, AnIdIsNamedAsItsNumberAndForgettingNamesEveryMissAgain)
{
	VarenTest::LogCapture oLog;
	EXPECT_TRUE(TMissingAssets::Report(TMissingAssets::KIND_STRING, 938, "APlomLoadingScreen.cpp", "an empty text stands in"));
	EXPECT_FALSE(TMissingAssets::Report(TMissingAssets::KIND_STRING, 938, "APlomLoadingScreen.cpp", "an empty text stands in"));
	EXPECT_FALSE(TMissingAssets::Report(TMissingAssets::KIND_STRING, "938", "AOther.cpp", "an empty text stands in"));
	TMissingAssets::Forget();
	EXPECT_TRUE(TMissingAssets::Report(TMissingAssets::KIND_STRING, 938, "AOther.cpp", "an empty text stands in"));
	EXPECT_EQ(oLog.Warnings(), (std::vector<std::string>{"APlomLoadingScreen: string '938' not found; an empty text stands in",
	                                                      "AOther: string '938' not found; an empty text stands in"}));
}

// A name looked up again during play, from several threads at once, is still named once.
TEST(TMissingAssetsTest, ThreadsMissingOneNameWriteOneLine)
{
	VarenTest::LogCapture oLog;
	constexpr int kMissThreads = 8;
	constexpr int kMissesPerThread = 200;
	std::vector<std::thread> vecThreads;
	for (int t = 0; t < kMissThreads; t++)
		vecThreads.emplace_back([] {
			for (int i = 0; i < kMissesPerThread; i++)
				TMissingAssets::Report(TMissingAssets::KIND_PARTICLE_EFFECT, i % 2 ? "Plom_A" : "Plom_B", "AEnemyNeighbours.cpp",
				                       "no effect plays");
		});
	for (std::thread& rThread : vecThreads) rThread.join();
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING), 2u);
}

// Past the table's room every further miss is still named, each time: more lines, never a miss
// left out. The names remembered before stay named once.
TEST(TMissingAssetsTest, MissesPastTheRememberedOnesAreStillNamed)
{
	VarenTest::LogCapture oLog;
	const int iNames = TMissingAssets::MAX_REMEMBERED + 2;
	for (int i = 0; i < iNames; i++)
		EXPECT_TRUE(TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, ("t" + std::to_string(i)).c_str(), "A.cpp", "x"));
	EXPECT_FALSE(TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, "t0", "A.cpp", "x"));
	EXPECT_TRUE(TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, ("t" + std::to_string(iNames - 1)).c_str(), "A.cpp", "x"));
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING), size_t(iNames) + 1);
}

TEST(TMissingAssetsTest, TheClassIsTheRequestersFileNameWithoutFoldersAndExtension)
{
	const std::string strLong(100, 'A');
	const struct
	{
		std::string m_strRequester;
		std::string m_strClass;
	} aCases[] = {
	    {"/work/wt/game/Entities/APickup.cpp", "APickup"},
	    {"game\\Fx\\Shadows\\AShadow.cpp", "AShadow"},
	    {"game/Entities/ASooty_Baton/ASooty_Baton.h", "ASooty_Baton"},
	    {"APlomEntity_Effects.cpp", "APlomEntity_Effects"},
	    {"ALeechBot2", "ALeechBot2"},
	    {"folder.d/ARevolutionary", "ARevolutionary"},
	    {"", ""},
	    {strLong + ".cpp", strLong.substr(0, TMissingAssets::CLASS_NAME_SIZE - 1)},
	};
	for (const auto& rCase : aCases) {
		TCHAR szClass[TMissingAssets::CLASS_NAME_SIZE];
		EXPECT_EQ(std::string(TMissingAssets::GetClassName(rCase.m_strRequester.c_str(), szClass)), rCase.m_strClass)
		    << rCase.m_strRequester;
	}
}

} // namespace
