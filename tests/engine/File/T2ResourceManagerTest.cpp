/*
 * Exercises the resource manager through creation, lookup, reference counting, destruction,
 * reloading and snapshots. Entries are addressed by small integer ids, and handles made from an id
 * alone raise and lower that entry's reference count. Reports raised by the engine are caught by a
 * capture object, which has to exist before the call that is expected to raise them. The reload
 * test builds a container in memory, loads it through the shared callback into the low arena, and
 * checks that the arena is empty again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/T2ResourceManager.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TErrorTable.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

namespace {

using Varen::T2ResourceData;
using Varen::T2ResourceManager;
using Varen::T2ResourcePtr;
using Varen::TVRB;

// Only the addresses matter: distinct elements let a test tell which data pointer came back.
int s_aData[8];
std::vector<std::string> s_vecCallbacks;

// Logs each call and, on creation, returns the address of the container's "Model" symbol, which
// becomes the resource's data. The user data is appended as text, so it must be a terminated
// string whenever the callback can run; tests that pass null rely on it not being called.
void* Callback(void* a_pUserData, TVRB* a_pVRB, TBOOL a_bCreate)
{
	s_vecCallbacks.push_back(std::string(a_bCreate ? "create " : "destroy ") + static_cast<const char*>(a_pUserData));
	return a_bCreate ? a_pVRB->GetSymbol("Model") : nullptr;
}

// Every test gets a fresh manager, so ids start again at 1 and can be written as literals. The
// callback log is shared by the whole program and has to be cleared separately.
class ResourceManager : public testing::Test
{
protected:
	void SetUp() override { s_vecCallbacks.clear(); }

	TINT32 Create(const char* a_szName, int a_iData = 0)
	{
		return m_oManager.CreateResource(a_szName, &s_aData[a_iData], &Callback, const_cast<char*>("user"));
	}

	T2ResourceManager m_oManager{6000};
};

TEST_F(ResourceManager, HandsOutIdsFromOneAndFindsByName)
{
	EXPECT_EQ(Create("tree"), 1);
	EXPECT_EQ(Create("trees", 1), 2);
	EXPECT_EQ(m_oManager.GetNumUsedResources(), 2);
	EXPECT_EQ(m_oManager.GetData(2), &s_aData[1]);

	T2ResourcePtr oFound;
	m_oManager.FindResource(oFound, "tree");
	EXPECT_EQ(oFound.GetID(), 1);
	EXPECT_EQ(m_oManager.GetResourceData(1)->GetRefCount(), 1);
	{
		VarenTest::AssertCapture oCapture;
		// The upper-case name is reported but still matches "trees". Reusing the handle moves its
		// reference: entry 1 drops from 1 to 0.
		m_oManager.FindResource(oFound, "TREES");
		EXPECT_TRUE(oCapture.Saw("IsLowerCase"));
	}
	EXPECT_EQ(oFound.GetID(), 2);
	EXPECT_EQ(m_oManager.GetResourceData(1)->GetRefCount(), 0);
	// A failed search also gives up what the handle held before, so entry 2 returns to 0.
	m_oManager.FindResource(oFound, "bush");
	EXPECT_FALSE(oFound.IsValid());
	EXPECT_EQ(m_oManager.GetResourceData(2)->GetRefCount(), 0);
}

TEST_F(ResourceManager, DestroyedEntryWaitsForItsLastReference)
{
	for (int i = 1; i <= 5; ++i)
		Create(("r" + std::to_string(i)).c_str());
	const TINT32 iUsedBefore = m_oManager.GetNumUsedResources();
	{
		T2ResourcePtr oFirst(5);
		T2ResourcePtr oSecond = oFirst;
		m_oManager.DestroyResource(5);
		// Entry 5 is reached as the neighbour of entry 4, which relies on entries lying side by
		// side in id order.
		const T2ResourceData* pEntry = &m_oManager.GetResourceData(4)[1];
		EXPECT_TRUE(pEntry->HasFlag(T2ResourceData::FLAG_DESTROYED));
		EXPECT_STREQ(pEntry->GetName(), "r5");
		EXPECT_EQ(m_oManager.GetNumUsedResources(), iUsedBefore);
		// The entry stays out of use while referenced.
		EXPECT_EQ(Create("other"), 6);
		m_oManager.DestroyResource(6);
		oFirst.Release();
		EXPECT_EQ(pEntry->GetFlags(), T2ResourceData::FLAG_DESTROYED);
	}
	// The count was 5 and stayed there while oSecond held the entry; the end of the block releases
	// it, leaving 4 and a cleared name.
	EXPECT_EQ(m_oManager.GetNumUsedResources(), iUsedBefore - 1);
	EXPECT_STREQ(m_oManager.GetResourceData(4)[1].GetName(), "");
}

TEST_F(ResourceManager, SearchWrapsBelowTheHint)
{
	T2ResourceManager* pSingleton = T2ResourceManager::GetSingleton();
	EXPECT_EQ(pSingleton, &m_oManager);
	for (int i = 1; i < 20; ++i)
		Create(("r" + std::to_string(i)).c_str());
	m_oManager.DestroyResource(3);
	m_oManager.DestroyResource(7);
	// Ids 3 and 7 are free, yet "r20" gets 20: the search goes on from the last position and comes
	// back to the gaps only after 5999, the highest id of a manager sized 6000.
	for (int i = 20; i < 6000; ++i)
		ASSERT_EQ(Create(("r" + std::to_string(i)).c_str()), i);
	EXPECT_EQ(Create("again"), 3);
	EXPECT_EQ(Create("again2"), 7);
}

// A size of 3 gives two usable ids, 1 and 2, because 0 means failure. The error table is set up
// first so that it can receive the message.
TEST(ResourceManagerFull, GivesIdZeroAndAMessage)
{
	Varen::TErrorTable oErrors(4096, 8);
	T2ResourceManager oManager(3);
	EXPECT_EQ(oManager.CreateResource("a", &s_aData[0], &Callback, nullptr), 1);
	EXPECT_EQ(oManager.CreateResource("b", &s_aData[0], &Callback, nullptr), 2);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(oManager.CreateResource("c", &s_aData[0], &Callback, nullptr), 0);
	EXPECT_TRUE(oCapture.Saw("Should never get here"));
	ASSERT_EQ(oErrors.GetErrorCount(), 1);
	EXPECT_STREQ(oErrors.GetErrorString(0), "couldnt create resource 'c' because we have reached our max (3)");
	EXPECT_EQ(oManager.GetNumUsedResources(), 2);
}

TEST_F(ResourceManager, NamesAreCutToFortySevenCharacters)
{
	const std::string strExact(47, 'n');
	EXPECT_STREQ(m_oManager.GetResourceData(Create(strExact.c_str()))->GetName(), strExact.c_str());
	VarenTest::AssertCapture oCapture;
	// 50 characters go in and the first 47 are kept, so the stored name equals the one already
	// created above.
	TINT32 iLong = Create((strExact + "xyz").c_str());
	EXPECT_TRUE(oCapture.Saw("MAX_RESOURCE_NAME"));
	EXPECT_STREQ(m_oManager.GetResourceData(iLong)->GetName(), strExact.c_str());
}

TEST_F(ResourceManager, HandleCreatesOnceAndForgetsTheIdWhenDestroying)
{
	T2ResourcePtr oHandle;
	oHandle.Create("mesh", &s_aData[0], &Callback, nullptr);
	TINT32 iID = oHandle.GetID();
	EXPECT_EQ(iID, 1);
	{
		VarenTest::AssertCapture oCapture;
		// The second call must leave the handle on its first id and add no entry.
		oHandle.Create("mesh2", &s_aData[1], &Callback, nullptr);
		EXPECT_TRUE(oCapture.Saw("resource already created"));
	}
	EXPECT_EQ(oHandle.GetID(), iID);
	EXPECT_EQ(m_oManager.GetNumUsedResources(), 1);

	VarenTest::AssertCapture oCapture;
	oHandle.DestroyResource();
	EXPECT_FALSE(oHandle.IsValid());
	EXPECT_EQ(m_oManager.GetNumUsedResources(), 0);
	// A second destroy of the id is reported and changes no count.
	m_oManager.DestroyResource(iID);
	EXPECT_EQ(m_oManager.GetNumUsedResources(), 0);
}

TEST_F(ResourceManager, DataOfAnEntryNothingLoadsIsReportedNotAwaited)
{
	TINT32 iID = Create("lazy");
	T2ResourcePtr oHandle(iID), oOut;
	m_oManager.SetResourceData(oHandle, oOut, nullptr);
	EXPECT_EQ(oOut.GetID(), iID);
	// After unloading, nothing is in progress that could bring the data back, so waiting for it
	// would not end; the call has to report and return null.
	m_oManager.GetResourceData(iID)->Unload();
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_oManager.GetData(iID), nullptr);
	EXPECT_TRUE(oCapture.Saw("HasFlag(FLAG_LOADING)"));
	// oOut holds no reference of its own.
	oOut.Release();
	oHandle.Release();
}

TEST_F(ResourceManager, ReloadsFromAContainerThroughTheCallback)
{
	VarenFormatsTest::MemoryFiles oFiles;
	VarenFormats::VRBBuilder oBuilder;
	int iSection = oBuilder.AddSection();
	// The symbol name must match the one the callback looks up; it points at the word 42 that is
	// read back through GetData.
	oBuilder.Symbol("Model", iSection, oBuilder.AppendWord(iSection, 42));
	oFiles.System().Bytes("model.vrb") = oBuilder.Finish();
	// These defaults are static, so they are set before the first load and put back to null at the
	// end for later tests.
	TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);

	Create("model");
	EXPECT_FALSE(m_oManager.ReloadResource("absent", "mem:model.vrb"));
	ASSERT_TRUE(m_oManager.ReloadResource("model", "mem:model.vrb"));
	EXPECT_EQ(*static_cast<uint32_t*>(m_oManager.GetData(1)), 42u);
	EXPECT_EQ(m_oManager.GetResourceData(1)->GetRefCount(), 0);

	// A failed load leaves the entry without data; the container is gone.
	ASSERT_TRUE(m_oManager.ReloadResource("model", "mem:missing.vrb"));
	EXPECT_FALSE(m_oManager.GetResourceData(1)->HasFlag(T2ResourceData::FLAG_LOADED));
	EXPECT_EQ(s_vecCallbacks, (std::vector<std::string>{"create user", "destroy user"}));
	EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0);
	TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
}

void CountLoaded(void* a_pUserData, void*)
{
	++*static_cast<int*>(a_pUserData);
}

TEST_F(ResourceManager, SnapshotsCompareFlagsAndCounts)
{
	Create("a");
	Create("b");
	Varen::T2ResourceStateSnapshot oState;
	m_oManager.SaveState(&oState);
	EXPECT_TRUE(m_oManager.CompareState(&oState));
	// States are indexed by id, so "a" is at 1.
	EXPECT_STREQ(oState.m_ResourceStates[1].m_szName, "a");
	int iLoaded = 0;
	m_oManager.ForEachLoaded(&CountLoaded, &iLoaded);
	EXPECT_EQ(iLoaded, 2);

	// The handle raises the count of "b" from 0 to 1, which alone makes the comparison fail;
	// releasing it restores the match.
	T2ResourcePtr oHandle(2);
	EXPECT_FALSE(m_oManager.CompareState(&oState));
	oHandle.Release();
	EXPECT_TRUE(m_oManager.CompareState(&oState));
	m_oManager.FreeState(&oState);
	EXPECT_EQ(oState.m_ResourceStates, nullptr);
}

} // namespace
