#include <gtest/gtest.h>

#include "engine/Core/TDebug.h"
#include "tests/support/AssertCapture.h"

namespace {

int FailEvery(int a_iTimes)
{
	int iEvaluated = 0;
	for (int i = 0; i < a_iTimes; ++i) TASSERT((++iEvaluated, false));
	return iEvaluated;
}

TEST(TAssert, SiteReportsOnceAndStopsEvaluating)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(FailEvery(5), 1);
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "TASSERT");
}

} // namespace
