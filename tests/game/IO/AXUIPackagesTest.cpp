/*
 * Runs the static package slots of AXUIPackages against containers held in memory. A test package
 * is one word under the symbol Value, so reading that symbol back tells which file a slot holds.
 * The fixture creates the memory pools before a load can happen, and on the way out closes the
 * slots before the pools go. Streamed loads pass through a FakeAssetLoader, which does the work
 * when Complete is called, so a test can look at a slot between the request and its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "game/IO/AXUIPackages.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"

using GameTest::ContainerImage;

namespace {

ContainerImage MakePackage(uint32_t a_uiValue)
{
	ContainerImage oImage;
	oImage.AppendWord(a_uiValue);
	oImage.Symbol("Value", 0);
	return oImage;
}

// Gives 0 when the slot has no such symbol, which is why the packages are numbered from 1: an
// empty slot cannot be mistaken for a loaded one.
uint32_t PackageValue(AXUIPackages::SLOT a_eSlot)
{
	void* pValue = AXUIPackages::GetPackage(a_eSlot).GetSymbol("Value");
	return (pValue != nullptr) ? *static_cast<uint32_t*>(pValue) : 0;
}

class AXUIPackagesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		AMemory::CreatePools();
		m_oFiles.Add("data/xui/US/common.vrb", MakePackage(1));
		m_oFiles.Add("data/xui/US/frontend.vrb", MakePackage(2));
		m_oFiles.Add("data/xui/US/endgame.vrb", MakePackage(3));
	}
	void TearDown() override
	{
		// The slots are static and outlive the fixture, so whatever a test left loaded is closed
		// here, while the pools that hold the sections still exist.
		for (int i = 0; i < AXUIPackages::SLOT_NumOf; i++) AXUIPackages::GetPackage(AXUIPackages::SLOT(i)).Close();
		AXUIPackages::UnloadCommonPackage();
		AXUIPackages::UnloadModePackage();
		AMemory::DestroyPools();
	}

	GameTest::ContainerFiles m_oFiles;
};

// Takes the heap's own address as the start of the pool's block. Both bounds are exclusive, so the
// heap pointer itself does not count as memory inside the pool.
bool IsInXUIPool(const void* a_pMem)
{
	const char* pStart = reinterpret_cast<const char*>(AMemory::GetPool(AMemory::POOL_XUI));
	return static_cast<const char*>(a_pMem) > pStart &&
	       static_cast<const char*>(a_pMem) < pStart + AMemory::ms_aPoolDefinitionInfo[AMemory::POOL_XUI].m_iSize;
}

} // namespace

TEST_F(AXUIPackagesTest, PathsFollowTheLanguage)
{
	EXPECT_STREQ(AXUIPackages::MakeXUIPath("common.vrb"), "data/xui/US/common.vrb");
	{
		ALocaleManager oLocale;
		GameTest::ContainerImage oStrings;
		oStrings.AppendWord(0);
		oStrings.AppendWord(0);
		oStrings.Symbol("LocaleStrings", 0);
		// Names are matched exactly, capitals included, and the image has to be in place before
		// SetLanguage can ask for it.
		m_oFiles.Add("Data/Locale/fre.vrb", oStrings);
		oLocale.SetLanguage(LOCALE_LANG_FR);
		EXPECT_STREQ(AXUIPackages::MakeXUIPath("common.vrb"), "data/xui/FR/common.vrb");
	}
}

TEST_F(AXUIPackagesTest, LongFileNamesAreCut)
{
	// A long name is cut, and the path stays terminated inside the buffer.
	std::string strLong(300, 'n');
	const char* szPath = AXUIPackages::MakeXUIPath(strLong.c_str());
	// The folder part takes 12 characters and the name 300, so the full path would need 312. The
	// expected length is a full buffer less its terminator, and the folder part must survive the
	// cut.
	EXPECT_EQ(std::strlen(szPath), static_cast<size_t>(AXUIPackages::BUFFSIZE - 1));
	EXPECT_EQ(std::string(szPath, 12), "data/xui/US/");
}

TEST_F(AXUIPackagesTest, LoadReplaceAndFail)
{
	ASSERT_TRUE(AXUIPackages::LoadCommonPackage("common.vrb"));
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Common));
	EXPECT_EQ(PackageValue(AXUIPackages::SLOT_Common), 1u);
	EXPECT_TRUE(IsInXUIPool(AXUIPackages::GetPackage(AXUIPackages::SLOT_Common).GetSection(0)));

	// Loading into a loaded slot replaces its container.
	ASSERT_TRUE(AXUIPackages::LoadModePackage("frontend.vrb", TFALSE));
	ASSERT_TRUE(AXUIPackages::LoadModePackage("endgame.vrb", TFALSE));
	EXPECT_EQ(PackageValue(AXUIPackages::SLOT_Mode), 3u);

	// The capture lets the failed load's assertion be checked. The failure also costs the slot its
	// earlier container: the value 3 is gone and the header is null afterwards.
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(AXUIPackages::LoadModePackage("missing.vrb", TFALSE));
	EXPECT_TRUE(oCapture.Saw("error == TVRB::ERROR_OK"));
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_EQ(AXUIPackages::GetPackage(AXUIPackages::SLOT_Mode).GetHeader(), nullptr);

	// Unloading what is not loaded does nothing.
	AXUIPackages::UnloadInGamePackage();
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_InGame));
}

TEST_F(AXUIPackagesTest, StreamedModePackage)
{
	GameTest::FakeAssetLoader oLoader;
	// For a streamed load, success means that the request was queued; the slot counts as loaded
	// once the loader has run it.
	ASSERT_TRUE(AXUIPackages::LoadModePackage("frontend.vrb", TTRUE));
	ASSERT_EQ(oLoader.NumQueued(), 1);
	EXPECT_EQ(oLoader.PathOf(0), "data/xui/US/frontend.vrb");
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	{
		// The slot cannot be replaced or closed while the worker fills it.
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(AXUIPackages::LoadModePackage("endgame.vrb", TFALSE));
		AXUIPackages::UnloadModePackage();
		EXPECT_GE(oCapture.Count(), 1u);
	}
	// Asking again for the file that streams joins its load.
	ASSERT_TRUE(AXUIPackages::LoadModePackage("frontend.vrb", TTRUE));
	// NumQueued also counts jobs that have run, so 1 proves that the repeated request created no
	// second job.
	EXPECT_EQ(oLoader.NumQueued(), 1);
	ASSERT_TRUE(oLoader.Complete());
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
	EXPECT_EQ(PackageValue(AXUIPackages::SLOT_Mode), 2u);
	EXPECT_TRUE(IsInXUIPool(AXUIPackages::GetPackage(AXUIPackages::SLOT_Mode).GetSection(0)));
	// Queuing took this count to 255. It is back at 256 only if the request was freed after the
	// load.
	EXPECT_EQ(oLoader.m_iFreeJobs, 256);

	// A streamed load that fails leaves the slot unloaded.
	ASSERT_TRUE(AXUIPackages::LoadModePackage("missing.vrb", TTRUE));
	// Complete reports that a job was run, not that its file was found, so it is true for the
	// missing file too.
	ASSERT_TRUE(oLoader.Complete());
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
}

TEST_F(AXUIPackagesTest, CarouselKeepsItsSlotWhileLoading)
{
	GameTest::FakeAssetLoader oLoader;
	m_oFiles.Add("data/xui/US/frontendcarousel.vrb", MakePackage(4));
	ASSERT_TRUE(AXUIPackages::StreamFrontEndCarousel());
	EXPECT_TRUE(AXUIPackages::IsLoading());
	oLoader.Complete();
	EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel));
	{
		VarenTest::AssertCapture oCapture;
		AXUIPackages::UnloadFrontEndCarousel();
		// Completing the stream fills the slot but leaves the loading flag set. Until SetLoading
		// clears it, unloading is refused and the package stays.
		EXPECT_TRUE(oCapture.Saw("TFALSE == ms_bLoading"));
		EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel));
	}
	AXUIPackages::SetLoading(TFALSE);
	AXUIPackages::UnloadFrontEndCarousel();
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel));
}

// The slots live as long as the process, the pools only as long as a run of the game: the
// carousel is bound to the containers' allocation of the moment it streams, never to a heap
// selected earlier.
TEST_F(AXUIPackagesTest, CarouselStreamsWithTheAllocationOfTheMoment)
{
	GameTest::FakeAssetLoader oLoader;
	m_oFiles.Add("data/xui/US/frontendcarousel.vrb", MakePackage(4));
	Varen::TVRB& rCarousel = AXUIPackages::GetPackage(AXUIPackages::SLOT_FrontEndCarousel);
	Varen::TMemoryHeap* pPrevious = AMemory::SetVRBHeap(Varen::TMemory::GetGlobalHeap());
	// Binds the slot to the XUI pool on purpose, while the first round below selects the global
	// heap. If streaming kept this old binding, the section would land in the pool and the round
	// would fail.
	AMemory::BindVRB(rCarousel, AMemory::GetPool(AMemory::POOL_XUI));
	// The order matters: the global heap contradicts the binding made above, and the pool then
	// contradicts what the first round left behind.
	for (Varen::TMemoryHeap* pHeap : {Varen::TMemory::GetGlobalHeap(), AMemory::GetPool(AMemory::POOL_XUI)}) {
		const bool bInPool = pHeap != Varen::TMemory::GetGlobalHeap();
		SCOPED_TRACE(bInPool ? "pool" : "global heap");
		AMemory::SetVRBHeap(pHeap);
		ASSERT_TRUE(AXUIPackages::StreamFrontEndCarousel());
		ASSERT_TRUE(oLoader.Complete());
		ASSERT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel));
		EXPECT_EQ(PackageValue(AXUIPackages::SLOT_FrontEndCarousel), 4u);
		EXPECT_EQ(IsInXUIPool(rCarousel.GetSection(0)), bInPool);
		AXUIPackages::SetLoading(TFALSE);
		AXUIPackages::UnloadFrontEndCarousel();
	}
	// The selected heap is shared state, so the earlier one is put back for the tests that follow.
	AMemory::SetVRBHeap(pPrevious);
}

// The application's end takes every loaded package back, the carousel that its menu still
// holds too, and leaves a package whose load runs to its loader.
TEST_F(AXUIPackagesTest, UnloadAllTakesBackEveryLoadedPackage)
{
	GameTest::FakeAssetLoader oLoader;
	m_oFiles.Add("data/xui/US/common.vrb", MakePackage(1));
	m_oFiles.Add("data/xui/US/frontendcarousel.vrb", MakePackage(4));
	m_oFiles.Add("data/xui/US/frontend.vrb", MakePackage(2));
	ASSERT_TRUE(AXUIPackages::LoadCommonPackage("common.vrb"));
	ASSERT_TRUE(AXUIPackages::StreamFrontEndCarousel());
	ASSERT_TRUE(oLoader.Complete());
	// Queued but not completed, so this slot is still streaming when UnloadAll runs.
	ASSERT_TRUE(AXUIPackages::LoadModePackage("frontend.vrb", TTRUE));
	ASSERT_TRUE(AXUIPackages::IsStreaming(AXUIPackages::SLOT_Mode));

	AXUIPackages::UnloadAll();
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Common));
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_FrontEndCarousel));
	// UnloadAll also clears the loading flag, whereas UnloadFrontEndCarousel refuses to work while
	// it is set.
	EXPECT_FALSE(AXUIPackages::IsLoading());
	EXPECT_TRUE(AXUIPackages::IsStreaming(AXUIPackages::SLOT_Mode));
	ASSERT_TRUE(oLoader.Complete());
	// The first call had to skip the slot because its container was still to be filled. With the
	// load finished, the second call can take it back.
	AXUIPackages::UnloadAll();
	EXPECT_FALSE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode));
}
