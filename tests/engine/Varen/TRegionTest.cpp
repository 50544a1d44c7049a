/*
 * Checks that a region set under the lock is still stored but raises one assertion report, and
 * that after UnlockRegion a change, here from 5 to 0, adds none.
 */
#include <gtest/gtest.h>

#include "engine/Varen/TRegion.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TRegion;

TEST(TRegion, LockReportsLaterChangesButStillStoresThem)
{
	VarenTest::AssertCapture oCapture;
	TRegion::SetRegion(3);
	EXPECT_EQ(TRegion::GetRegion(), 3);
	EXPECT_EQ(oCapture.Count(), 0u);

	TRegion::LockRegion();
	TRegion::SetRegion(5);
	EXPECT_EQ(TRegion::GetRegion(), 5);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("!s_bRegionLocked"));

	TRegion::UnlockRegion();
	TRegion::SetRegion(0);
	EXPECT_EQ(TRegion::GetRegion(), 0);
	EXPECT_EQ(oCapture.Count(), 1u);
}

} // namespace
