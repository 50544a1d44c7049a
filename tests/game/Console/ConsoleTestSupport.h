#pragma once
// Fixture of the console tests: empty registries before and after each test, and readers of
// the output and history lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Console/AConsoleState.h"

namespace VarenTest {

class ConsoleTest : public ::testing::Test
{
protected:
	void SetUp() override { AConsoleState::DestroyLists(); }
	void TearDown() override { AConsoleState::DestroyLists(); }

	static void Run(const char* a_szLine) { AConsoleState::Execute(Varen::TString8(a_szLine)); }

	static std::vector<std::string> Lines(AConsoleState::LineList& a_rList)
	{
		std::vector<std::string> vecLines;
		for (TINT i = 0; i < a_rList.Size(); i++) vecLines.push_back(a_rList[i].m_strText.GetString());
		return vecLines;
	}
	static std::vector<std::string> Output() { return Lines(AConsoleState::GetOutput()); }
	static std::vector<std::string> History() { return Lines(AConsoleState::GetHistory()); }
};

} // namespace VarenTest
