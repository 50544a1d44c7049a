/*
 * Checks string tables that map sorted lower-case names to their index and back. Each test builds
 * a table over an array of C strings, queries it, and compares the answers with the table's own.
 * Asserts raised on the way are gathered by an AssertCapture, so a test can demand that a
 * particular check spoke up or that none did. The large tables draw their names from
 * GeneratedNames, which has to outlive the table reading its pointers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/T2Locale/TStringTable.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TStringTable;

// Sorted lower-case names "n00000", "n00001", ...
struct GeneratedNames
{
	explicit GeneratedNames(int a_iCount)
	{
		for (int i = 0; i < a_iCount; ++i) {
			char szName[16];
			snprintf(szName, sizeof(szName), "n%05d", i);
			m_vecNames.push_back(szName);
		}
		// Pointers are taken only once all names are in. While the vector still grows it moves its
		// strings, and names this short usually sit inside the string object, so an earlier
		// c_str() would dangle.
		for (const std::string& rName : m_vecNames)
			m_vecPointers.push_back(rName.c_str());
	}

	std::vector<std::string> m_vecNames;
	std::vector<const char*> m_vecPointers;
};

TEST(StringTable, FindsEveryNameAndNothingElse)
{
	const char* aOne[] = {"solo"};
	const char* aThree[] = {"alpha", "beta", "gamma"};
	struct Case
	{
		const char* const* m_pNames;
		int m_iCount;
		const char* m_szName;
		int m_iExpected;
	} aCases[] = {
		{aOne, 1, "solo", 0},     {aOne, 1, "other", -1},    {aOne, 1, "", -1},        {aOne, 1, "zzz", -1},
		{aThree, 3, "alpha", 0},  {aThree, 3, "beta", 1},    {aThree, 3, "gamma", 2},  {aThree, 3, "delta", -1},
		{aThree, 3, "a", -1},     {aThree, 3, "gammaa", -1}, {aThree, 3, "zeta", -1},  {aThree, 0, "alpha", -1},
	};
	// One capture spans all cases: a plain miss, an empty name and a table of count 0 must all
	// pass without an assert.
	VarenTest::AssertCapture oCapture;
	for (const Case& rCase : aCases) {
		TStringTable oTable(rCase.m_pNames, rCase.m_iCount);
		EXPECT_EQ(oTable.GetStringID(rCase.m_szName), rCase.m_iExpected) << rCase.m_szName << " of " << rCase.m_iCount;
	}
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(StringTable, LargestTableIsSearchedWhole)
{
	GeneratedNames oNames(TStringTable::MAX_STRINGS);
	TStringTable oTable(oNames.m_vecPointers.data(), TStringTable::MAX_STRINGS);
	// Both ends and the two neighbours around the middle, where a search that halves its range
	// goes wrong by one.
	for (int i : {0, 1, 16383, 16384, 32765, 32766})
		EXPECT_EQ(oTable.GetStringID(oNames.m_vecPointers[i]), i);
	// "n99999" sorts after the generated names and "a" before them, so the search runs off each
	// end once.
	EXPECT_EQ(oTable.GetStringID("n99999"), -1);
	EXPECT_EQ(oTable.GetStringID("a"), -1);
}

TEST(StringTable, CountsBeyondSixteenBitsNeverLeaveTheArray)
{
	// 32768 reads as -32768 and finds nothing; 65537 reads as 1 and finds only the first name.
	GeneratedNames oNames(65537);
	TStringTable oNegative(oNames.m_vecPointers.data(), 32768);
	EXPECT_EQ(oNegative.GetStringID("n00000"), -1);
	EXPECT_EQ(oNegative.GetStringID("n32767"), -1);
	TStringTable oWrapped(oNames.m_vecPointers.data(), 65537);
	EXPECT_EQ(oWrapped.GetStringID("n00000"), 0);
	EXPECT_EQ(oWrapped.GetStringID("n00001"), -1);
}

TEST(StringTable, UpperCaseNameIsReportedAndStillSearched)
{
	// 'B' sorts before 'a' by character code, so the array is still in order and only the case
	// check can object.
	const char* aNames[] = {"Beta", "alpha"};
	TStringTable oTable(aNames, 2);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(oTable.GetStringID("Beta"), 0);
	EXPECT_TRUE(oCapture.Saw("T2String8::IsLowerCase( a_pString )"));
}

TEST(StringTable, NameFromIdChecksTheIndex)
{
	const char* aNames[] = {"alpha", "beta"};
	TStringTable oTable(aNames, 2);
	EXPECT_STREQ(oTable.GetStringFromID(1), "beta");
	for (int iId : {-1, 2, 1000}) {
		// A fresh capture for each index, so that a report from the one before cannot satisfy this
		// check.
		VarenTest::AssertCapture oCapture;
		EXPECT_STREQ(oTable.GetStringFromID(iId), "") << iId;
		EXPECT_TRUE(oCapture.Saw("a_ID >= 0 && a_ID < m_iNumStrings"));
	}
}

TEST(StringTable, ValidateReportsEachKindOfBadTable)
{
	const char* aGood[] = {"alpha", "beta", "gamma"};
	const char* aUpper[] = {"alpha", "bEta"};
	const char* aUnsorted[] = {"beta", "alpha"};
	const char* aDuplicate[] = {"alpha", "alpha"};
	struct Case
	{
		const char* const* m_pNames;
		int m_iCount;
		const char* m_szReport;
	} aCases[] = {
		{aGood, 3, nullptr},
		{aGood, 0, "m_iNumStrings > 0"},
		{aUpper, 2, "T2String8::IsLowerCase( m_pStrings[ i ] )"},
		{aUnsorted, 2, "T2String8::Compare( m_pStrings[ i ], m_pStrings[ i + 1 ] ) < 0"},
		{aDuplicate, 2, "T2String8::Compare( m_pStrings[ i ], m_pStrings[ i + 1 ] ) < 0"},
	};
	// Each bad table breaks one rule only, hence exactly one report. Equal neighbours compare as
	// 0, which is not below 0, so duplicates fail the order check too.
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		TStringTable(rCase.m_pNames, rCase.m_iCount).Validate();
		if (rCase.m_szReport == nullptr) {
			EXPECT_EQ(oCapture.Count(), 0u);
		} else {
			EXPECT_EQ(oCapture.Count(), 1u) << rCase.m_szReport;
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		}
	}
}

} // namespace
