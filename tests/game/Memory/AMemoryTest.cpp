/*
 * Checks that the game's memory pools serve their own allocators and that resource containers load
 * into the heap chosen for them. IsInPool decides by address whether a block came from a given
 * pool. Pools, heap selection and the container memory functions are global, so the fixture's
 * TearDown resets them after each test.
 */
#include <gtest/gtest.h>

#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TString8.h"
#include "game/Memory/AMemory.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"

namespace {

bool IsInPool(AMemory::POOL a_ePool, const void* a_pMem)
{
	const char* pStart = reinterpret_cast<const char*>(AMemory::GetPool(a_ePool));
	const char* pMem = static_cast<const char*>(a_pMem);
	// The heap pointer doubles as the start of the pool's memory, so a block lies strictly above
	// it and below the start plus the pool's defined size. The pool must exist when this is
	// called.
	return pMem > pStart && pMem < pStart + AMemory::ms_aPoolDefinitionInfo[a_ePool].m_iSize;
}

class AMemoryTest : public testing::Test
{
protected:
	// Without this the next test would find pools already created, and PoolsServeTheirAllocators
	// begins by expecting none.
	void TearDown() override
	{
		AMemory::DestroyPools();
		AMemory::SetVRBHeap(nullptr);
		Varen::TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
	}
};

} // namespace

TEST_F(AMemoryTest, PoolsServeTheirAllocators)
{
	EXPECT_EQ(AMemory::GetPool(AMemory::POOL_FrequentAllocations), nullptr);
	EXPECT_FALSE(AMemory::IsPoolCreated(AMemory::POOL_XUI));
	AMemory::CreatePools();
	ASSERT_TRUE(AMemory::IsPoolCreated(AMemory::POOL_FrequentAllocations));
	ASSERT_TRUE(AMemory::IsPoolCreated(AMemory::POOL_XUI));

	for (AMemory::POOL ePool : { AMemory::POOL_FrequentAllocations, AMemory::POOL_XUI }) {
		T2MemoryAllocator& rAllocator = AMemory::GetAllocator(ePool);
		void* pBlock = rAllocator.Malloc(100, 64);
		EXPECT_TRUE(IsInPool(ePool, pBlock));
		EXPECT_EQ(reinterpret_cast<TUINTPTR>(pBlock) % 64, 0u);
		rAllocator.Free(pBlock);
	}

	// The strings' default-allocator callback.
	Varen::TString8 oText("pooled text", AMemory::GetFrequentAllocationsAllocator());
	EXPECT_TRUE(IsInPool(AMemory::POOL_FrequentAllocations, oText.GetString()));
}

TEST_F(AMemoryTest, CreatingTwiceIsRefused)
{
	ASSERT_TRUE(AMemory::CreatePool(AMemory::POOL_XUI));
	Varen::TMemoryHeap* pHeap = AMemory::GetPool(AMemory::POOL_XUI);
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(AMemory::CreatePool(AMemory::POOL_XUI));
	// The assert text is the condition as spelled in the source, so both ways of spacing it are
	// accepted.
	EXPECT_TRUE(oCapture.Saw("TFALSE == IsPoolCreated( a_eType )") || oCapture.Saw("TFALSE == IsPoolCreated(a_eType)"));
	// The refused call must leave the first heap alone, as blocks may already lie in it.
	EXPECT_EQ(AMemory::GetPool(AMemory::POOL_XUI), pHeap);
	AMemory::DestroyPool(AMemory::POOL_XUI);
	EXPECT_EQ(AMemory::GetAllocator(AMemory::POOL_XUI).GetHeap(), nullptr);
}

TEST_F(AMemoryTest, ContainersKeepTheHeapSelectedWhenMade)
{
	AMemory::CreatePools();
	AMemory::InitVRBAllocation();
	Varen::TMemoryHeap* pXUI = AMemory::GetPool(AMemory::POOL_XUI);
	// SetVRBHeap returns the heap selected until then, here the global one, so a caller can
	// restore it afterwards.
	Varen::TMemoryHeap* pGlobal = AMemory::SetVRBHeap(pXUI);
	EXPECT_EQ(pGlobal, Varen::TMemory::GetGlobalHeap());
	// Made while the XUI pool is selected. The constructor is where the heap is fixed, not the
	// later Load.
	Varen::TVRB oUIContainer;
	EXPECT_EQ(AMemory::SetVRBHeap(pGlobal), pXUI);
	Varen::TVRB oOtherContainer;

	GameTest::ContainerFiles oFiles;
	GameTest::ContainerImage oImage;
	oImage.AppendWord(1);
	oFiles.Add("a.vrb", oImage);
	// The UI container loads into the UI pool although the selection has moved on.
	ASSERT_EQ(oUIContainer.Load("a.vrb", 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oOtherContainer.Load("a.vrb", 0), Varen::TVRB::ERROR_OK);
	EXPECT_TRUE(IsInPool(AMemory::POOL_XUI, oUIContainer.GetSection(0)));
	EXPECT_FALSE(IsInPool(AMemory::POOL_XUI, oOtherContainer.GetSection(0)));
	// Both containers are closed while the pools still exist, since TearDown destroys the heap
	// that one of them loaded into.
	oUIContainer.Close();
	oOtherContainer.Close();
}
