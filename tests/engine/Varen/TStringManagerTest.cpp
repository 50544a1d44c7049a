/*
 * Runs TStringManager::Tokenize over a table of texts and compares the tokens it leaves on the
 * stack, in order, and the number of assertion reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TString8.h"
#include "engine/Varen/TStringManager.h"
#include "engine/VarenTools/T2DynamicStack.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

TEST(TStringManager, TokenizeTable)
{
	const std::string str254(254, 'a');
	const std::string str255(255, 'b');
	const std::string str1000(1000, 'c');
	struct Case
	{
		std::string m_strText;
		std::vector<std::string> m_vecTokens;
		size_t m_uiReports;
	};
	// Space, tab and newline separate tokens and a run of them gives no empty token, but a
	// carriage return stays in the word. A word of 254 passes and 255 is reported. What is cut off
	// is dropped: after the 1000 letters comes z, not a second piece.
	const Case aCases[] = {
		{"one  \ttwo", {"one", "two"}, 0},
		{"word\r\n", {"word\r"}, 0},
		{"", {}, 0},
		{" \t\n  ", {}, 0},
		{"x " + str254 + " y", {"x", str254, "y"}, 0},
		// Over-long tokens are reported and cut to the longest a token may be.
		{str255, {std::string(254, 'b')}, 1},
		{str1000 + " z", {std::string(254, 'c'), "z"}, 1},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_strText.substr(0, 20));
		VarenTest::AssertCapture oCapture;
		T2DynamicStack<TString8> oStack(GetGlobalAllocator(), 4);
		TStringManager::Tokenize(rCase.m_strText.c_str(), oStack);

		ASSERT_EQ(oStack.Size(), static_cast<TINT>(rCase.m_vecTokens.size()));
		for (TINT i = 0; i < oStack.Size(); i++) EXPECT_EQ(std::string(oStack.At(i).GetString()), rCase.m_vecTokens[i]);
		EXPECT_EQ(oCapture.Count(), rCase.m_uiReports);
		if (rCase.m_uiReports > 0) {
			EXPECT_TRUE(oCapture.Saw("len < MAX_TOKEN_SIZE - 1"));
		}
	}
}
