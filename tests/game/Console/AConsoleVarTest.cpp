/*
 * Checks that a console variable accessed as the wrong type reports it and keeps its own type, and
 * that its text is cut or emptied as a terminated string.
 */
#include <gtest/gtest.h>

#include "game/Console/AConsoleVar.h"
#include "tests/support/AssertCapture.h"

TEST(ConsoleVar, WrongTypeAccessIsReportedAndStaysInTheValueArea)
{
	AConsoleVar oFloat("f", 1.0f);
	AConsoleVar oText("t", "abc");
	VarenTest::AssertCapture oCapture;
	// The int read returns the bit pattern of 1.0f, not the converted value 1.
	EXPECT_EQ(oFloat.GetInt(), 0x3F800000);
	EXPECT_TRUE(oCapture.Saw("TYPE_INT == m_eType"));
	oText.SetBool(TFALSE);
	EXPECT_TRUE(oCapture.Saw("TYPE_BOOL == m_eType"));
	EXPECT_STREQ(oText.GetString(), "");
	EXPECT_EQ(oText.GetType(), AConsoleVar::TYPE_STRING);
}

TEST(ConsoleVar, StringsStayTerminatedAtTheirLimit)
{
	const char* szLong = "0123456789012345678901234567890123456789";
	AConsoleVar oText("t", szLong);
	// The first 31 of the 40 digits are kept.
	EXPECT_STREQ(oText.GetString(), "0123456789012345678901234567890");
	oText.SetString("short");
	EXPECT_STREQ(oText.GetString(), "short");
	oText.SetString(TNULL);
	EXPECT_STREQ(oText.GetString(), "");
}
