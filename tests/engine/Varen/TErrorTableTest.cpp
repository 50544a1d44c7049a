/*
 * Checks that a message which does not fit the table's text buffer or entry limit is dropped
 * whole, while the entries already stored stay readable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TErrorTable.h"

using namespace Varen;

TEST(TErrorTable, FillsUpToBufferAndEntryLimits)
{
	// Buffer of 16 bytes: each entry needs its length plus a terminator.
	struct Case
	{
		const char* m_szName;
		std::vector<std::string> m_vecMessages;
		std::vector<std::string> m_vecKept;
	};
	// "0123456" takes 8 of the 16 bytes. "abcdefgh" then needs 9 and is dropped, but after a drop
	// "xy" still fits with 3.
	const Case aCases[] = {
		{"exact fill", {"0123456", "abcdefg"}, {"0123456", "abcdefg"}},
		{"one short", {"0123456", "abcdef"}, {"0123456", "abcdef"}},
		{"no room for the terminator", {"0123456", "abcdefgh"}, {"0123456"}},
		{"shorter after a drop", {"0123456", "abcdefghij", "xy"}, {"0123456", "xy"}},
		{"whole buffer without terminator", {"0123456789abcdef"}, {}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		TErrorTable oTable(16, 8);
		for (const std::string& rMessage : rCase.m_vecMessages) oTable.AddError("%s", rMessage.c_str());
		ASSERT_EQ(oTable.GetErrorCount(), static_cast<TINT>(rCase.m_vecKept.size()));
		for (size_t i = 0; i < rCase.m_vecKept.size(); i++) EXPECT_STREQ(oTable.GetErrorString(static_cast<TINT>(i)), rCase.m_vecKept[i].c_str());
	}
}

TEST(TErrorTable, EntryLimitAndInvalidIds)
{
	// The messages e0 to e256 need 1175 bytes with terminators, so the entry limit is reached long
	// before 6144.
	TErrorTable oTable(6144, 256);
	EXPECT_EQ(TErrorTable::GetSingleton(), &oTable);
	// The 257th message is dropped although the text buffer has room.
	for (int i = 0; i < 257; i++) oTable.AddError("e%d", i);
	EXPECT_EQ(oTable.GetErrorCount(), 256);
	EXPECT_STREQ(oTable.GetErrorString(255), "e255");
	// Valid ids run from 0 to 255; either side yields a fixed text instead of a null pointer.
	EXPECT_STREQ(oTable.GetErrorString(-1), "invalid error id");
	EXPECT_STREQ(oTable.GetErrorString(256), "invalid error id");
}
