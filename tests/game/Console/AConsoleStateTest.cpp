/*
 * Exercises the console's static side without opening it: splitting lines, running commands,
 * setting variables, registration, completion, printing and substring copying. Most tests register
 * names, pass text to Run, then compare the shared output and history lists. Command handlers are
 * plain function pointers, so the tokens they receive come back through a file-level vector.
 */
#include <string>
#include <vector>

#include "engine/Varen/TStringManager.h"
#include "game/Console/AConsoleVar.h"
#include "tests/game/Console/ConsoleTestSupport.h"
#include "tests/support/AssertCapture.h"

using VarenTest::ConsoleTest;

namespace {

// Cleared before a run, it stays empty when the handler was not called, which is how a test sees
// that a name did not match.
std::vector<std::string> s_vecTokens;

void RecordTokens(const Varen::TString8* a_pTokens, TINT a_iCount)
{
	s_vecTokens.clear();
	for (TINT i = 0; i < a_iCount; i++) s_vecTokens.push_back(a_pTokens[i].GetString());
}

void OtherHandler(const Varen::TString8*, TINT) {}

// Registered by a static initialiser, before main starts the memory manager.
AConsoleVar s_oEarlyVar("early_var", 7);
// The comma expression registers first and then looks the name up. Objects in one source file are
// initialised in order, so the variable above is ready by then. The result is stored because tests
// of the fixture start with a registry that no longer holds it.
const bool s_bEarlyRegistered = (AConsoleState::RegisterVariable(&s_oEarlyVar),
                                  AConsoleState::FindVariable("EARLY_VAR") == &s_oEarlyVar);

struct TokenCase
{
	const char* m_szLine;
	std::vector<std::string> m_vecTokens;
	const char* m_szHistory;
};

} // namespace

TEST_F(ConsoleTest, LinesSplitAtEverySpaceAfterTheLeadingOnes)
{
	const std::string strLong(5000, 'x');
	// After the leading spaces each space ends a token, so two in a row yield an empty one, and
	// nothing is added for the end of a line that closes with a space. Quotes and tabs are
	// ordinary characters. History joins the tokens with one space after each: rec, a and an empty
	// token become "rec a  ".
	const TokenCase aCases[] = {
		{"rec a b", {"rec", "a", "b"}, "rec a b "},
		{"   rec a", {"rec", "a"}, "rec a "},
		{"rec  a", {"rec", "", "a"}, "rec  a "},
		{"rec   a", {"rec", "", "", "a"}, "rec   a "},
		{"rec a  ", {"rec", "a", ""}, "rec a  "},
		{"rec \"a b\"", {"rec", "\"a", "b\""}, "rec \"a b\" "},
		{"REC a\tb", {"REC", "a\tb"}, "REC a\tb "},
		{"rec", {"rec"}, "rec "},
	};
	AConsoleState::RegisterCommand("rec", RecordTokens);
	for (const TokenCase& rCase : aCases) {
		s_vecTokens.clear();
		AConsoleState::GetHistory().Clear();
		Run(rCase.m_szLine);
		EXPECT_EQ(s_vecTokens, rCase.m_vecTokens) << rCase.m_szLine;
		ASSERT_EQ(History().size(), 1u) << rCase.m_szLine;
		EXPECT_EQ(History()[0], rCase.m_szHistory) << rCase.m_szLine;
	}
}

TEST_F(ConsoleTest, ManyAndOverlongTokensReachTheHandlerWhole)
{
	AConsoleState::RegisterCommand("rec", RecordTokens);
	std::string strLine = "rec";
	for (int i = 0; i < 3000; i++) strLine += " a";
	const std::string strLong(5000, 'y');
	strLine += " " + strLong;
	Run(strLine.c_str());
	// The command name, 3000 short tokens and the long one make 3002.
	ASSERT_EQ(s_vecTokens.size(), 3002u);
	EXPECT_EQ(s_vecTokens.back(), strLong);
	EXPECT_EQ(History()[0], strLine + " ");
}

TEST_F(ConsoleTest, EmptyLinesAndUnknownNames)
{
	Run("");
	Run("     ");
	EXPECT_TRUE(Output().empty());
	EXPECT_TRUE(History().empty());

	Run("no_such_name 12");
	// An unknown name is echoed alone, while the history keeps the whole line.
	EXPECT_EQ(Output(), std::vector<std::string>{"no_such_name"});
	EXPECT_EQ(History(), std::vector<std::string>{"no_such_name 12 "});

	AConsoleState::RegisterCommand("rec", RecordTokens);
	s_vecTokens.clear();
	// A command must be named in full; a prefix does not run it.
	Run("re");
	EXPECT_TRUE(s_vecTokens.empty());
}

TEST_F(ConsoleTest, VariablesAreSetAndPrintedByType)
{
	AConsoleVar oInt("t_int", 5);
	AConsoleVar oFloat("t_float", 1.0f);
	AConsoleVar oBool("t_bool", false);
	AConsoleVar oText("t_text", "start");
	for (AConsoleVar* pVar : {&oInt, &oFloat, &oBool, &oText}) AConsoleState::RegisterVariable(pVar);

	struct Case
	{
		const char* m_szLine;
		const char* m_szPrinted;
	};
	const std::string strLong(40, 'z');
	// Named strings, because the table keeps only pointers into them. Text values are cut to
	// VALUE_SIZE - 1 characters, which leaves room for the terminator.
	const std::string strLongLine = "t_text " + strLong;
	const std::string strLongPrinted = "t_text " + strLong.substr(0, AConsoleVar::VALUE_SIZE - 1);
	// Values carry over from row to row: T_FLOAT only reads, and prints the 0.5 set just before
	// under the registered spelling. With two spaces the value is the empty token between them, so
	// 0.5 is not seen and the float becomes 0. Integers out of range stop at the limits, while
	// floats that are not finite become 0.
	const Case aCases[] = {
		{"t_int", "t_int 5"},
		{"t_int -42", "t_int -42"},
		{"t_int abc", "t_int 0"},
		{"t_int 12abc", "t_int 12"},
		{"t_int 99999999999", "t_int 2147483647"},
		{"t_int -99999999999", "t_int -2147483648"},
		{"t_int 3 4 5", "t_int 3"},
		{"t_float 0.5", "t_float 0.500000"},
		{"T_FLOAT", "t_float 0.500000"},
		{"t_float  0.5", "t_float 0.000000"},
		{"t_float nan", "t_float 0.000000"},
		{"t_float inf", "t_float 0.000000"},
		{"t_float 1e999", "t_float 0.000000"},
		{"t_bool True", "t_bool true"},
		{"t_bool FALSE", "t_bool false"},
		{"t_bool 2", "t_bool true"},
		{"t_bool 0", "t_bool false"},
		{"t_bool yes", "t_bool false"},
		{"t_text hello", "t_text hello"},
		{strLongLine.c_str(), strLongPrinted.c_str()},
	};
	for (const Case& rCase : aCases) {
		AConsoleState::GetOutput().Clear();
		Run(rCase.m_szLine);
		EXPECT_EQ(Output(), std::vector<std::string>{rCase.m_szPrinted}) << rCase.m_szLine;
	}
	EXPECT_EQ(std::string(oText.GetString()).size(), size_t(AConsoleVar::VALUE_SIZE - 1));
}

TEST_F(ConsoleTest, RegistrationIgnoresNamesThatDifferOnlyInCase)
{
	AConsoleVar oFirst("Same_Name", 1);
	AConsoleVar oSecond("same_name", 2);
	AConsoleState::RegisterVariable(&oFirst);
	AConsoleState::RegisterVariable(&oSecond);
	EXPECT_EQ(AConsoleState::GetVariables().Size(), 1);
	EXPECT_EQ(AConsoleState::FindVariable("SAME_NAME"), &oFirst);

	AConsoleState::RegisterCommand("cmd", RecordTokens);
	AConsoleState::RegisterCommand("CMD", OtherHandler);
	ASSERT_EQ(AConsoleState::GetCommands().Size(), 1);
	EXPECT_EQ(AConsoleState::FindCommand("Cmd")->m_fnHandler, &RecordTokens);

	// Removal goes by object, not by name: the second variable never got in, so the first stays.
	AConsoleState::UnregisterVariable(&oSecond);
	EXPECT_EQ(AConsoleState::GetVariables().Size(), 1);
	AConsoleState::UnregisterVariable(&oFirst);
	EXPECT_EQ(AConsoleState::FindVariable("same_name"), nullptr);
}

TEST(ConsoleRegistry, RegistrationWorksFromAStaticInitialiser)
{
	EXPECT_TRUE(s_bEarlyRegistered);
	EXPECT_EQ(s_oEarlyVar.GetInt(), 7);
}

TEST_F(ConsoleTest, CompletionStepsThroughVariablesThenCommands)
{
	AConsoleVar oA("pa_var", 1);
	AConsoleVar oB("other", 1);
	AConsoleState::RegisterVariable(&oA);
	AConsoleState::RegisterVariable(&oB);
	AConsoleState::RegisterCommand("p1_colour", OtherHandler);
	AConsoleState::RegisterCommand("P1_points", OtherHandler);

	Varen::TString8 strEmpty;
	// Variables come before commands, each in registration order, and an index past the last match
	// stays on it. With four matches, steps 3, 4 and 5 give the same name.
	const char* aszAll[] = {"pa_var", "other", "p1_colour", "P1_points", "P1_points", "P1_points"};
	for (int i = 0; i < 6; i++) EXPECT_STREQ(AConsoleState::Complete(strEmpty, i), aszAll[i]) << i;

	Varen::TString8 strPrefix("p1_");
	EXPECT_STREQ(AConsoleState::Complete(strPrefix, 0), "p1_colour");
	EXPECT_STREQ(AConsoleState::Complete(strPrefix, 1), "P1_points");
	EXPECT_STREQ(AConsoleState::Complete(strPrefix, 7), "P1_points");
	EXPECT_STREQ(AConsoleState::Complete(Varen::TString8("p1_colourful"), 0), "");
	EXPECT_STREQ(AConsoleState::Complete(Varen::TString8("zz"), 0), "");
}

TEST_F(ConsoleTest, UnregisterRemovesTheFirstCommandOfAHandler)
{
	AConsoleState::RegisterCommand("a1", RecordTokens);
	AConsoleState::RegisterCommand("b", OtherHandler);
	AConsoleState::RegisterCommand("a2", RecordTokens);
	AConsoleState::UnregisterCommand(RecordTokens);
	ASSERT_EQ(AConsoleState::GetCommands().Size(), 2);
	EXPECT_STREQ(AConsoleState::GetCommands()[0].m_strName.GetString(), "b");
	EXPECT_STREQ(AConsoleState::GetCommands()[1].m_strName.GetString(), "a2");
	AConsoleState::UnregisterCommand(RecordTokens);
	// No command has this handler any more, so the call changes nothing.
	AConsoleState::UnregisterCommand(RecordTokens);
	EXPECT_EQ(AConsoleState::GetCommands().Size(), 1);
}

TEST_F(ConsoleTest, PrintKeepsLineBreaksInOneEntryAndCutsAtTheScratchSize)
{
	AConsoleState::Print("one\ntwo %d", 3);
	const std::string strHuge(5000, 'h');
	VarenTest::AssertCapture oCapture; // the bounded formatter reports the cut
	AConsoleState::Print("%s", strHuge.c_str());
	ASSERT_EQ(Output().size(), 2u);
	EXPECT_EQ(Output()[0], "one\ntwo 3");
	// One character fewer than the scratch buffer, for the terminator.
	EXPECT_EQ(Output()[1], strHuge.substr(0, Varen::TStringManager::TEMP_STRING8_SIZE - 1));
}

TEST(ConsoleCopySubstring, BadRangesCopyNothingButTheTerminator)
{
	struct Case
	{
		int m_iDestLen, m_iStart, m_iCount;
		const char* m_szExpected;
		const char* m_szAssert;
	};
	// The third row needs five bytes for four characters and the terminator but has four. The
	// fourth starts at 7 in a text of length 6, and the fifth would end at 4 + 3 = 7.
	const Case aCases[] = {
		{8, 1, 3, "bcd", nullptr},
		{8, 0, 6, "abcdef", nullptr},
		{4, 0, 4, "", "a_iDestLen > a_iCount"},
		{8, 7, 0, "", "a_iStart <= iStrLen"},
		{8, 4, 3, "", "a_iStart + a_iCount <= iStrLen"},
	};
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		// The filler proves that a refused copy still writes the terminator: without it the text
		// would read as hashes.
		char acDest[8] = "#######";
		AConsoleState::CopySubstring(acDest, rCase.m_iDestLen, "abcdef", rCase.m_iStart, rCase.m_iCount);
		EXPECT_STREQ(acDest, rCase.m_szExpected);
		if (rCase.m_szAssert) EXPECT_TRUE(oCapture.Saw(rCase.m_szAssert)) << rCase.m_szAssert;
		else EXPECT_EQ(oCapture.Count(), 0u);
	}
}
