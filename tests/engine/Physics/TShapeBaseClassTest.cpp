/*
 * Checks how a shape's reference count ties it to the list it sits in. AddRef raises the count and
 * enters the shape in the given list if it has none yet; the last Release takes it out again and
 * deletes it. A subclass sets a flag in its destructor, since a deleted shape cannot be asked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Physics/TShapeBaseClass.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Tells when it is deleted.
class WatchedSphere : public TSphereData
{
public:
	// The flag is held by reference, so it must outlive the shape.
	explicit WatchedSphere(bool& a_rbDeleted) : m_rbDeleted(a_rbDeleted) {}
	~WatchedSphere() override { m_rbDeleted = true; }

private:
	bool& m_rbDeleted;
};

} // namespace

TEST(ShapeBaseClassTest, AFreshSphereIsTypeTwoWithNoReferencesAndRadiusOne)
{
	const TSphereData oSphere;
	EXPECT_EQ(oSphere.m_iShapeType, 2);
	EXPECT_EQ(oSphere.m_iRefCount, 0);
	EXPECT_EQ(oSphere.m_pCache, nullptr);
	EXPECT_EQ(oSphere.m_fRadius, 1.0f);
	EXPECT_EQ(TShapeBaseClass().m_iShapeType, 0);
}

TEST(ShapeBaseClassTest, AShapeStaysInTheFirstListItJoinsAndTheLastReleaseTakesItOut)
{
	TShapeCache oFirst, oSecond;
	bool bDeleted = false;
	TShapeBaseClass* pShape = new WatchedSphere(bDeleted);
	EXPECT_EQ(pShape->AddRef(&oFirst), 1);
	EXPECT_EQ(pShape->AddRef(&oSecond), 2);
	EXPECT_EQ(pShape->m_pCache, &oFirst);
	EXPECT_EQ(oFirst.Size(), 1);
	EXPECT_EQ(oSecond.Size(), 0);

	pShape->Release();
	EXPECT_FALSE(bDeleted);
	EXPECT_EQ(oFirst.Size(), 1);
	pShape->Release();
	EXPECT_TRUE(bDeleted);
	EXPECT_EQ(oFirst.Size(), 0);
}

TEST(ShapeBaseClassTest, TheLastReleaseOfAShapeWithoutAListTouchesNoList)
{
	TShapeCache oList;
	bool bDeleted = false;
	TShapeBaseClass* pShape = new WatchedSphere(bDeleted);
	// Entered by hand: the shape does not own this entry.
	oList.PushBack(pShape);
	EXPECT_EQ(pShape->AddRef(nullptr), 1);
	// m_pCache is null here, so the entry stays, now pointing at a deleted shape; only the size
	// may be checked.
	pShape->Release();
	EXPECT_TRUE(bDeleted);
	EXPECT_EQ(oList.Size(), 1);
}

TEST(ShapeBaseClassTest, AFullListRefusesTheNextShapeWithoutHalfRegisteringIt)
{
	TShapeCache oList;
	std::vector<std::unique_ptr<TSphereData>> vecHeld;
	for (TINT i = 0; i < SHAPE_CACHE_CAPACITY; i++) {
		vecHeld.push_back(std::make_unique<TSphereData>());
		oList.PushBack(vecHeld.back().get());
	}
	bool bDeleted = false;
	TShapeBaseClass* pShape = new WatchedSphere(bDeleted);
	{
		VarenTest::AssertCapture oCapture;
		// The reference counts even though the list refuses the shape. m_pCache stays null, so the
		// last Release has no entry to remove.
		EXPECT_EQ(pShape->AddRef(&oList), 1);
		EXPECT_TRUE(oCapture.Saw("m_iNumElements < CAPACITY"));
	}
	EXPECT_EQ(pShape->m_pCache, nullptr);
	EXPECT_EQ(oList.Size(), SHAPE_CACHE_CAPACITY);
	EXPECT_EQ(oList.Back(), vecHeld.back().get());
	pShape->Release();
	EXPECT_TRUE(bDeleted);
	EXPECT_EQ(oList.Size(), SHAPE_CACHE_CAPACITY) << "the release took nobody else out";
}
