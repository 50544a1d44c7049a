/*
 * Checks a fixed-size object pool used directly and through the T2Allocator interface. Freed slots
 * go to the front of a free list, so the slot freed last is handed out first, and several tests
 * predict addresses from that. NewObject and DeleteObject add construction and destruction to the
 * raw Malloc and Free. AssertCapture collects the pool's reports where a test expects or excludes
 * them. Enemy's live counter is shared by the tests, so each test that creates enemies has to
 * leave it at 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Varen/T2ObjectPool.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Counts constructions against destructions. Its two fields are smaller than the 32-byte slot,
// which leaves tail bytes for the zero-fill test to look at.
struct Enemy
{
	static int s_iAlive;
	int m_iId;
	float m_fSeen;
	Enemy() : m_iId(0), m_fSeen(0.0f) { s_iAlive++; }
	~Enemy() { s_iAlive--; }
};
int Enemy::s_iAlive = 0;

// Four slots of 32 bytes, 128 bytes in total; the offsets and limits in the tests below follow
// from these numbers.
typedef T2ObjectPool<Enemy, 4, 32, 4> EnemyPool;

TEST(T2ObjectPoolTest, FreshPoolHandsOutSlotsInAddressOrder)
{
	VarenTest::AssertCapture oCapture;
	EnemyPool oPool;
	EXPECT_EQ(oPool.GetTotalSize(), 128u);
	EXPECT_EQ(oPool.GetUsedSize(), 0u);
	EXPECT_EQ(oPool.GetNumFreeObjects(), 4);

	std::vector<Enemy*> vecEnemies;
	for (int i = 0; i < 4; i++) vecEnemies.push_back(oPool.NewObject());
	// The distances from the first slot must be 32, 64 and 96, so a fresh pool hands out
	// neighbouring slots upwards.
	for (int i = 1; i < 4; i++)
		EXPECT_EQ(reinterpret_cast<intptr_t>(vecEnemies[i]) - reinterpret_cast<intptr_t>(vecEnemies[0]), 32 * i);
	EXPECT_FALSE(oPool.CanAllocate(32));
	EXPECT_EQ(oPool.GetUsedSize(), 128u);
	EXPECT_EQ(Enemy::s_iAlive, 4);

	// Freeing slot 2, then slot 0: the next two allocations take slot 0, then slot 2.
	oPool.DeleteObject(vecEnemies[2]);
	oPool.DeleteObject(vecEnemies[0]);
	EXPECT_EQ(Enemy::s_iAlive, 2) << "DeleteObject destroys the object";
	EXPECT_EQ(oPool.NewObject(), vecEnemies[0]);
	EXPECT_EQ(oPool.NewObject(), vecEnemies[2]);

	// All four pointers are valid again here, because the two new objects came back at the
	// addresses of the two deleted ones.
	for (Enemy* pEnemy : vecEnemies) oPool.DeleteObject(pEnemy);
	EXPECT_EQ(oPool.GetNumFreeObjects(), 4);
	EXPECT_EQ(Enemy::s_iAlive, 0);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(T2ObjectPoolTest, NewObjectIsZeroFilledAndConstructed)
{
	EnemyPool oPool;
	void* pRaw = oPool.Malloc(32);
	// Dirties the whole slot, so that zeros found later must come from NewObject. The slot freed
	// last is handed out next, which is why pEnemy lands on the same memory.
	std::memset(pRaw, 0xCD, 32);
	oPool.Free(pRaw);

	Enemy* pEnemy = oPool.NewObject();
	EXPECT_EQ(pEnemy, pRaw);
	const TUINT8* pBytes = reinterpret_cast<const TUINT8*>(pEnemy);
	// Starts after the object, since the constructor writes the fields itself. With 4-byte int and
	// float this covers bytes 8 to 31.
	for (int i = sizeof(Enemy); i < 32; i++) EXPECT_EQ(pBytes[i], 0) << i;
	oPool.DeleteObject(pEnemy);
}

TEST(T2ObjectPoolTest, ExhaustedPool)
{
	VarenTest::AssertCapture oCapture;
	EnemyPool oPool;
	std::vector<Enemy*> vecEnemies;
	for (int i = 0; i < 4; i++) vecEnemies.push_back(oPool.NewObject());

	EXPECT_EQ(oPool.TryMalloc(16), nullptr);
	EXPECT_EQ(oCapture.Count(), 0u) << "TryMalloc is the quiet form";

	EXPECT_EQ(oPool.NewObject(), nullptr);
	// Nothing had been reported before the failed NewObject, so that single call ran into both
	// checks and still returned null.
	EXPECT_TRUE(oCapture.Saw("TTRUE == T2GenericObjectPool::CanAllocate( ObjectSize )"));
	EXPECT_TRUE(oCapture.Saw("m_pHead != TNULL"));
	// The pool reports objects still live when it is destroyed, so they go back first.
	for (Enemy* pEnemy : vecEnemies) oPool.DeleteObject(pEnemy);
}

TEST(T2ObjectPoolTest, ServesAsAnAllocatorOfOneSlotPerRequest)
{
	VarenTest::AssertCapture oCapture;
	EnemyPool oPool;
	T2Allocator* pAllocator = &oPool;
	// Both forms with a second argument of 8 are refused, although 8 bytes would fit a slot and
	// all slots are free.
	EXPECT_EQ(pAllocator->Malloc(8, 8), nullptr);
	EXPECT_EQ(pAllocator->TryMalloc(8, 8), nullptr);

	void* pBlock = pAllocator->Malloc(20);
	EXPECT_TRUE(oPool.IsAddressInPool(pBlock));
	// Usage is counted in whole slots: a request for 20 bytes takes 32.
	EXPECT_EQ(pAllocator->GetUsedSize(), 32u);
	pAllocator->Free(pBlock);
	EXPECT_EQ(pAllocator->GetUsedSize(), 0u);

	EXPECT_EQ(pAllocator->Malloc(33), nullptr) << "a slot is too small for it";
	EXPECT_TRUE(oCapture.Saw("a_uiSize <= ObjectSize"));
	EXPECT_EQ(oPool.GetNumFreeObjects(), 4);
}

TEST(T2ObjectPoolTest, AddressesInsideThePool)
{
	EnemyPool oPool;
	Enemy* pFirst = oPool.NewObject();
	// The first object of a fresh pool sits in the lowest slot, so its address is the start of the
	// pool. The range is half open: offset 127 is the last byte inside, 128 is already outside.
	const TUINT8* pStart = reinterpret_cast<const TUINT8*>(pFirst);
	EXPECT_TRUE(oPool.IsAddressInPool(pStart));
	EXPECT_TRUE(oPool.IsAddressInPool(pStart + 127));
	EXPECT_FALSE(oPool.IsAddressInPool(pStart + 128));
	EXPECT_FALSE(oPool.IsAddressInPool(pStart - 1));
	EXPECT_FALSE(oPool.IsAddressInPool(nullptr));
	oPool.DeleteObject(pFirst);
}

struct FreeCase
{
	const char* m_szName;
	int m_iOffset; // from the first slot; -1000 for a pointer outside the pool
	const char* m_szReport;
};

TEST(T2ObjectPoolTest, BadFreesAreReportedAndLeaveTheFreeListWhole)
{
	// Each pointer fails a different way. Offset 128 is a multiple of 32, so only the range check
	// can catch it; 40 is in range but leaves 8 after division by 32; 64 is the proper start of
	// slot 2, which was not handed out.
	const FreeCase aCases[] = {
	    {"outside", -1000, "a_pData >= &m_aObjects[ 0 ] && a_pData < &m_aObjects[ MaxNumber * ObjectSize ]"},
	    {"one past the last slot", 128, "a_pData >= &m_aObjects[ 0 ] && a_pData < &m_aObjects[ MaxNumber * ObjectSize ]"},
	    {"inside a slot", 40, "( (ptrdiff_t)a_pData - (ptrdiff_t)m_aObjects ) % ObjectSize == 0"},
	    {"a free slot", 64, "bInUse"},
	};
	int iOutside = 0;
	for (const FreeCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oCapture;
		EnemyPool oPool;
		TUINT8* pFirst = static_cast<TUINT8*>(oPool.Malloc(32));
		// Takes slot 1, so two slots stay free and offset 64 points to one of them.
		oPool.Malloc(32);

		void* pBad = rCase.m_iOffset == -1000 ? static_cast<void*>(&iOutside) : pFirst + rCase.m_iOffset;
		oPool.Free(pBad);
		// One report per bad free: the call stops at the check that fails and leaves the free
		// count at 2.
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		EXPECT_EQ(oPool.GetNumFreeObjects(), 2);

		// Both real slots must still be accepted afterwards, which brings the count back to 4.
		oPool.Free(pFirst);
		oPool.Free(pFirst + 32);
		EXPECT_EQ(oPool.GetNumFreeObjects(), 4);
	}
}

TEST(T2ObjectPoolTest, DeletingTwiceDestroysOnce)
{
	VarenTest::AssertCapture oCapture;
	EnemyPool oPool;
	Enemy* pEnemy = oPool.NewObject();
	oPool.DeleteObject(pEnemy);
	oPool.DeleteObject(pEnemy);
	// A second destructor call would have taken the counter to -1.
	EXPECT_EQ(Enemy::s_iAlive, 0);
	EXPECT_EQ(oPool.GetNumFreeObjects(), 4);
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST(T2ObjectPoolTest, PoolDestroyedWithLiveObjectsReports)
{
	VarenTest::AssertCapture oCapture;
	{
		EnemyPool oPool;
		oPool.NewObject();
	}
	EXPECT_TRUE(oCapture.Saw("GetNumFreeObjects() == MaxNumber"));
	// Puts the shared counter back by hand, because this object was not given back with
	// DeleteObject.
	Enemy::s_iAlive = 0;
}

TEST(T2ObjectPoolTest, SlotsKeepTheAlignmentTheObjectNeeds)
{
	struct alignas(16) Wide
	{
		float m_afValues[4];
	};
	T2ObjectPool<Wide, 3, 32, 4> oPool;
	Wide* apWide[3];
	// Bound by reference so that the new pointer is stored in the array for the deletion loop.
	for (Wide*& rpWide : apWide) {
		rpWide = oPool.NewObject();
		// All three slots are tested, since one aligned address would not show that the slot
		// spacing keeps the alignment.
		EXPECT_EQ(reinterpret_cast<uintptr_t>(rpWide) % 16, 0u);
	}
	for (Wide* pWide : apWide) oPool.DeleteObject(pWide);
}

} // namespace
