/*
 * Checks how ARegionManager streams the asset packs of a level's regions and which region data it
 * accepts. Create loads a generated image, checks it, and builds the level information and the
 * manager on top of it; the tests then request regions and step the fake loader one completion at
 * a time. A region goes from unloaded to loading, and to loaded once its last queued pack
 * completes. The final test needs no fixture: it breaks a good image in one place per case and
 * expects the data check to refuse it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARegionManager.h"
#include "tests/game/GameInterface/LevelTestData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"

using GameTest::ContainerFiles;
using GameTest::ContainerImage;
using GameTest::FakeAssetLoader;
using GameTest::FIRST_REGION_OFFSET;
using GameTest::MakeRegionData;
using GameTest::REGION_COUNT_OFFSET;
using GameTest::RegionSpec;

namespace {

constexpr const char* DATA_FILE = "regions.vrb";

// The packs each region loads after its own, in the order they are queued.
std::vector<std::string> SharedPacks()
{
	return { "data/Plom_FX/AssetPack.vrb", "data/ComposedFX/AssetPack.vrb", "data/PlomChar/AssetPack.vrb" };
}

} // namespace

// A manager over regions of the current level, whose containers stream through a fake loader.
class ARegionManagerTest : public testing::Test
{
protected:
	void TearDown() override
	{
		// The order matters: regions that are still loading ignore an unload, so the loader is
		// drained first. The manager asserts on deletion if a region still holds assets, so it is
		// unloaded before it goes.
		while (m_oLoader.Complete()) {}
		if (m_pManager != nullptr) {
			m_pManager->UnloadAllRegions();
			delete m_pManager;
		}
		delete m_pLevelInfo;
	}

	// Must run first in each test of the fixture. The manager works on runtime data that lies
	// inside m_oData, so that container has to stay loaded as long as the manager is used.
	void Create(const std::vector<RegionSpec>& a_rRegions)
	{
		m_oFiles.Add(DATA_FILE, MakeRegionData(a_rRegions));
		ASSERT_EQ(m_oData.Load(DATA_FILE, 0), Varen::TVRB::ERROR_OK);
		m_pRuntimeData = static_cast<ARegionManager::RuntimeData*>(m_oData.GetSymbol("RegionRuntimeData"));
		ASSERT_TRUE(ARegionManager::IsRuntimeDataSound(m_oData, m_pRuntimeData));
		// The level record comes from the same container as the regions. It is set up before the
		// manager, and the region's own packs are expected under its folder, as in
		// "data/Lvl/a.vrb".
		m_pLevelInfo = new ACurrentLevelInformation(
		    static_cast<const ALevelInformation::LevelProperties*>(m_oData.GetSymbol("Level")));
		m_pManager = new ARegionManager(m_pRuntimeData);
		ASSERT_EQ(ARegionManager::GetSingleton(), m_pManager);
	}

	// Paths of all jobs queued so far in order, completed ones included: the loader's count does
	// not go down when a job finishes.
	std::vector<std::string> Queued() const
	{
		std::vector<std::string> vecPaths;
		for (int i = 0; i < m_oLoader.NumQueued(); i++) vecPaths.push_back(m_oLoader.PathOf(i));
		return vecPaths;
	}

	// For an existing region only, as the returned state is read without a null check.
	int StateOf(int a_iRegion) const { return m_pManager->GetRegionState(a_iRegion)->m_iState; }

	ContainerFiles m_oFiles;
	FakeAssetLoader m_oLoader;
	Varen::TVRB m_oData;
	ARegionManager::RuntimeData* m_pRuntimeData = nullptr;
	ACurrentLevelInformation* m_pLevelInfo = nullptr;
	ARegionManager* m_pManager = nullptr;
};

TEST_F(ARegionManagerTest, RegionLoadsItsOwnPacksThenTheSharedOnes)
{
	Create({ { "Start", { "a", "b", "c" } }, { "Other", { "d" } } });
	ASSERT_EQ(m_pManager->GetNumRegions(), 2);
	m_pManager->LoadRegion(0);

	std::vector<std::string> vecExpected = { "data/Lvl/a.vrb", "data/Lvl/b.vrb", "data/Lvl/c.vrb" };
	for (const std::string& rPack : SharedPacks()) vecExpected.push_back(rPack);
	EXPECT_EQ(Queued(), vecExpected);
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loading);
	EXPECT_EQ(StateOf(1), ARegionManager::REGIONSTATE_Unloaded);
	// Three own packs and three shared ones.
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iAssetCount, 6);

	// A second request while it loads queues nothing.
	m_pManager->LoadRegionByName("Start");
	EXPECT_EQ(m_oLoader.NumQueued(), 6);

	// Five of six completions leave one pack outstanding, which is enough to keep the region in
	// the loading state.
	for (int i = 0; i < 5; i++) ASSERT_TRUE(m_oLoader.Complete());
	EXPECT_TRUE(m_pManager->IsLoading());
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iQueuedAssetCount, 1);
	ASSERT_TRUE(m_oLoader.Complete());
	EXPECT_FALSE(m_pManager->IsLoading());
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loaded);

	m_pManager->UnloadRegion("Start");
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Unloaded);
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iAssetCount, 0);
	// Unloaded, it can load again.
	m_pManager->LoadRegion(0);
	// The count is cumulative: 6 from the first load and 6 from the second.
	EXPECT_EQ(m_oLoader.NumQueued(), 12);
}

TEST_F(ARegionManagerTest, RegionIsNotUnloadedWhileAnyPackStreams)
{
	// Without own packs its shared packs still stream: it must not count as loaded, or an unload
	// would free containers the loader is filling.
	Create({ { "Empty", {} } });
	m_pManager->LoadRegion(0);
	EXPECT_EQ(Queued(), SharedPacks());
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loading);

	// Both ways to unload are tried while the three shared packs stream; neither may change the
	// state or drop a container.
	m_pManager->UnloadAllRegions();
	m_pManager->UnloadRegion("Empty");
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loading);
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iAssetCount, 3);

	while (m_oLoader.Complete()) {}
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loaded);
	m_pManager->UnloadAllRegions();
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Unloaded);
}

// The level has one region, so index 1 is already past the end, and "start" fails because names
// are compared with their case. None of the requests may queue a pack or change the state of
// region 0.
TEST_F(ARegionManagerTest, RequestsThatNameNoRegionDoNothing)
{
	Create({ { "Start", { "a" } } });
	const std::vector<std::function<void()>> vecRequests = {
		[&] { m_pManager->LoadRegion(-1); },
		[&] { m_pManager->LoadRegion(1); },
		[&] { m_pManager->LoadRegionByName("start"); },
		[&] { m_pManager->LoadRegionByName(nullptr); },
		[&] { m_pManager->LoadRegionSoundGroups(3); },
		[&] { m_pManager->UnloadRegion("Nowhere"); },
	};
	for (const auto& rRequest : vecRequests) rRequest();
	EXPECT_EQ(m_oLoader.NumQueued(), 0);
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Unloaded);
}

TEST_F(ARegionManagerTest, ContainersBeyondTheCapAreRefused)
{
	std::vector<std::string> vecAssets;
	// With the 3 shared packs the region asks for 33 containers. The last one accepted is the
	// second shared pack, the 32nd, so the third is refused with one assert.
	for (int i = 0; i < 30; i++) vecAssets.push_back("pack" + std::to_string(i));
	Create({ { "Big", vecAssets } });

	VarenTest::AssertCapture oCapture;
	m_pManager->LoadRegion(0);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iAssetCount < MaxAssets"));
	ASSERT_EQ(m_oLoader.NumQueued(), ARegionManager::MaxAssets);
	EXPECT_EQ(m_oLoader.PathOf(ARegionManager::MaxAssets - 1), "data/ComposedFX/AssetPack.vrb");
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iAssetCount, ARegionManager::MaxAssets);

	while (m_oLoader.Complete()) {}
	// The refused pack is not waited for: the region still counts as loaded once the accepted ones
	// are in.
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loaded);
}

TEST_F(ARegionManagerTest, AssetNamesThatLeaveTheLevelFolderAreSkipped)
{
	// A parent folder, a leading slash and a drive colon are refused; a subfolder is allowed. A
	// refused name is skipped by itself, and the packs after it still load.
	Create({ { "Start", { "ok", "../escape", "/root", "c:drive", "sub/inner" } } });
	VarenTest::AssertCapture oCapture;
	m_pManager->LoadRegion(0);
	std::vector<std::string> vecExpected = { "data/Lvl/ok.vrb", "data/Lvl/sub/inner.vrb" };
	for (const std::string& rPack : SharedPacks()) vecExpected.push_back(rPack);
	EXPECT_EQ(Queued(), vecExpected);
	EXPECT_GE(oCapture.Count(), 1u);
}

TEST_F(ARegionManagerTest, WithoutALoaderContainersLoadAtOnce)
{
	Create({ { "Start", { "a" } } });
	// The loader is taken away for this one call and put back for the rest of the fixture.
	AAssetLoader::Set(nullptr);
	m_pManager->LoadRegion(0);
	AAssetLoader::Set(&m_oLoader);

	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loaded);
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iAssetCount, 4);
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iQueuedAssetCount, 0);
	const std::vector<std::string>& rLoads = m_oFiles.Loads();
	ASSERT_GE(rLoads.size(), 4u);
	// Counted from the end, because the list also holds earlier loads such as the region data
	// file. The last four are the region's own pack and the three shared ones.
	EXPECT_EQ(rLoads[rLoads.size() - 4], "data/Lvl/a.vrb");
}

TEST_F(ARegionManagerTest, CompletionsOfAnEarlierManagerDoNotCount)
{
	Create({ { "Start", {} } });
	m_pManager->LoadRegion(0);
	{
		VarenTest::AssertCapture oCapture;
		delete m_pManager;
		EXPECT_TRUE(oCapture.Saw("m_iAssetCount == 0"));
	}
	// The deleted manager's containers were left to the loader; their completions free them and
	// do not count for the new manager's region.
	m_pManager = new ARegionManager(m_pRuntimeData);
	m_pManager->LoadRegion(0);
	// The first three completions belong to the deleted manager's packs, which were queued first,
	// so the new region still waits for all three of its own.
	for (int i = 0; i < 3; i++) ASSERT_TRUE(m_oLoader.Complete());
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loading);
	EXPECT_EQ(m_pManager->GetRegionState(0)->m_iQueuedAssetCount, 3);
	while (m_oLoader.Complete()) {}
	EXPECT_EQ(StateOf(0), ARegionManager::REGIONSTATE_Loaded);
}

TEST_F(ARegionManagerTest, PatternTexturesAreHandedOutByAddress)
{
	// The third value of a region is its number of pattern textures; left out, the region has
	// none.
	Create({ { "Start", {}, 3 }, { "Plain", {} } });
	EXPECT_EQ(m_pManager->GetNumPatternTextures(0), 3);
	EXPECT_EQ(m_pManager->GetNumPatternTextures(1), 0);
	const ARegionManager::PatternTexture* pFirst = m_pManager->GetPatternTexture(0, 0);
	const ARegionManager::PatternTexture* pLast = m_pManager->GetPatternTexture(0, 2);
	ASSERT_NE(pFirst, nullptr);
	// The distance of 2 shows that the textures are elements of one array in the data, not
	// separate copies.
	EXPECT_EQ(pLast - pFirst, 2);
	EXPECT_EQ(pLast->m_iIndex, 2);
	EXPECT_STREQ(pLast->m_szName.Get(), "pattern_2.tga");

	VarenTest::AssertCapture oCapture;
	// Index 3 is one past the last of three, region 1 has no textures, and region 2 does not
	// exist.
	EXPECT_EQ(m_pManager->GetPatternTexture(0, 3), nullptr);
	EXPECT_EQ(m_pManager->GetPatternTexture(1, 0), nullptr);
	EXPECT_EQ(m_pManager->GetNumPatternTextures(2), 0);
	EXPECT_TRUE(oCapture.Saw("a_index >= 0 && a_index < GetNumPatternTextures( a_region )"));
	EXPECT_TRUE(oCapture.Saw("a_region >= 0 && a_region < m_pRuntimeData->m_iNumRegions"));
}

TEST(ARegionManagerDataTest, MalformedRuntimeDataIsRefused)
{
	struct Case
	{
		const char* m_szWhat;
		// Patches one field of an otherwise good image.
		std::function<void(ContainerImage&)> m_fnBreak;
	};
	const uint32_t uiRecord = FIRST_REGION_OFFSET;
	// Fields of a 28-byte region record used here: 0 name, 4 asset count, 12 sound-group count, 20
	// pattern count, 24 pointer to the patterns. The wrapping counts are the smallest whose
	// product passes 32 bits: 0x0CCCCCCD x 20 and 0x40000001 x 4 both wrap to 4, and 0x0924924A x
	// 28 wraps to 24. A size check done in 32 bits would let them through.
	const std::vector<Case> vecCases = {
		{ "negative region count", [](ContainerImage& r) { r.PatchWord(REGION_COUNT_OFFSET, 0xFFFFFFFFu); } },
		{ "region count past the records", [](ContainerImage& r) { r.PatchWord(REGION_COUNT_OFFSET, 5000); } },
		{ "negative asset count", [=](ContainerImage& r) { r.PatchWord(uiRecord + 4, 0x80000000u); } },
		{ "asset count past the names", [=](ContainerImage& r) { r.PatchWord(uiRecord + 4, 900); } },
		{ "pattern count past the section", [=](ContainerImage& r) { r.PatchWord(uiRecord + 20, 100000); } },
		// Counts whose array sizes wrap at 32 bits to a few bytes that the container holds.
		{ "pattern count x 20 wrapping", [=](ContainerImage& r) { r.PatchWord(uiRecord + 20, 0x0CCCCCCDu); } },
		{ "asset count x 4 wrapping", [=](ContainerImage& r) { r.PatchWord(uiRecord + 4, 0x40000001u); } },
		{ "region count x 28 wrapping", [](ContainerImage& r) { r.PatchWord(REGION_COUNT_OFFSET, 0x0924924Au); } },
		{ "negative sound-group count", [=](ContainerImage& r) { r.PatchWord(uiRecord + 12, 0xFFFFFFF0u); } },
		{ "pattern without a name",
		  [=](ContainerImage& r) { r.PatchPointer(r.ReadWord(uiRecord + 24), ContainerImage::NULL_TARGET); } },
		{ "no region name",
		  [=](ContainerImage& r) { r.PatchPointer(uiRecord, ContainerImage::NULL_TARGET); } },
	};

	ContainerFiles oFiles;
	// Has two patterns, so that the case without a pattern name has a record to break.
	const ContainerImage oSound = MakeRegionData({ { "Start", { "a", "b" }, 2 } });
	{
		oFiles.Add(DATA_FILE, oSound);
		Varen::TVRB oData;
		ASSERT_EQ(oData.Load(DATA_FILE, 0), Varen::TVRB::ERROR_OK);
		// The unbroken image must pass, so that each refusal below can be put down to its one
		// patch.
		EXPECT_TRUE(ARegionManager::IsRuntimeDataSound(
		    oData, static_cast<ARegionManager::RuntimeData*>(oData.GetSymbol("RegionRuntimeData"))));
		EXPECT_FALSE(ARegionManager::IsRuntimeDataSound(oData, nullptr));
	}
	for (const Case& rCase : vecCases) {
		ContainerImage oImage = oSound;
		rCase.m_fnBreak(oImage);
		oFiles.Add(DATA_FILE, oImage);
		Varen::TVRB oData;
		// The container itself still loads; only the check of its contents is expected to fail.
		ASSERT_EQ(oData.Load(DATA_FILE, 0), Varen::TVRB::ERROR_OK) << rCase.m_szWhat;
		EXPECT_FALSE(ARegionManager::IsRuntimeDataSound(
		    oData, static_cast<ARegionManager::RuntimeData*>(oData.GetSymbol("RegionRuntimeData"))))
		    << rCase.m_szWhat;
	}

	// A manager without data has no regions.
	ARegionManager oManager(nullptr);
	EXPECT_EQ(oManager.GetNumRegions(), 0);
	oManager.LoadRegion(0);
	EXPECT_FALSE(oManager.IsLoading());
}
