/*
 * Checks the range handling of T2Array and TBitField. An index or bit number outside the range
 * must raise an assertion report and leave the stored data alone, so the tests capture the reports
 * and then compare the contents.
 */
#include <gtest/gtest.h>

#include "engine/Varen/T2Array.h"
#include "engine/Varen/TBitField.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

TEST(T2ArrayTest, IndexOutsideIsReportedAndWritesNothing)
{
	// The canary follows the array, so a stray write to index 3 would most likely change it.
	struct Guarded
	{
		T2Array<int, 3> m_oArray;
		int m_iCanary = 0x5A5A5A5A;
	} oGuarded;
	oGuarded.m_oArray.Fill(4);

	for (int iIndex : {3, -1, 1000}) {
		SCOPED_TRACE(iIndex);
		VarenTest::AssertCapture oCapture;
		oGuarded.m_oArray[iIndex] = 9;
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw("a_iIndex >= 0 && a_iIndex < Capacity"));
	}
	for (int i = 0; i < 3; i++) EXPECT_EQ(oGuarded.m_oArray[i], 4);
	EXPECT_EQ(oGuarded.m_iCanary, 0x5A5A5A5A);
}

TEST(TBitFieldTest, BitsLiveInWordsFromTheLeastSignificantBit)
{
	TBitField<128> oField;
	for (int i = 0; i < 4; i++) EXPECT_EQ(oField.GetWord(i), 0u);

	// Bit 33 is bit 33 - 32 = 1 of word 1, which gives that word the value 2.
	oField.Set(33, true);
	EXPECT_EQ(oField.GetWord(0), 0u);
	EXPECT_EQ(oField.GetWord(1), 2u);
	EXPECT_EQ(oField.GetWord(2), 0u);
	EXPECT_TRUE(oField.IsSet(33));
	EXPECT_FALSE(oField.IsSet(32));

	// Bit 127 is 3 * 32 + 31, the top bit of word 3.
	oField.Set(127, true);
	EXPECT_EQ(oField.GetWord(3), 0x80000000u);
	oField.Set(0, true);
	oField.Set(33, false);
	EXPECT_EQ(oField.GetWord(1), 0u);
	EXPECT_TRUE(oField.IsSet(0));
	EXPECT_TRUE(oField.IsSet(127));

	oField.Clear();
	for (int i = 0; i < 128; i++) EXPECT_FALSE(oField.IsSet(i)) << i;
}

TEST(TBitFieldTest, BitNumbersOutsideAreReportedAndChangeNothing)
{
	VarenTest::AssertCapture oCapture;
	TBitField<64> oField;
	// 64 is the first number past the end and -1 the last before the start; each breaks a
	// different check.
	oField.Set(64, true);
	EXPECT_TRUE(oCapture.Saw("a_iBitNum < NUM_BITS"));
	oField.Set(-1, true);
	EXPECT_TRUE(oCapture.Saw("a_iBitNum >= 0"));
	EXPECT_FALSE(oField.IsSet(64));
	EXPECT_EQ(oField.GetWord(0) | oField.GetWord(1), 0u);
}

} // namespace
