/*
 * Checks the helpers that switch path separators and convert between UTF-8 and UTF-16, using
 * tables of inputs and expected results, including ill-formed, empty and null text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Platform/Windows/TPlatformHelpers.h"

using namespace Varen;

TEST(TPlatformHelpers, PathSeparatorsRoundTrip)
{
	const char* const aPaths[] = {"Data/Shaders/World/x.bin", "noseparator", "", "/lead/", "a\\b/c"};
	for (const char* szPath : aPaths) {
		TString8 strPath(szPath);
		// For "a\b/c" this gives "a\b\c" and the way back gives "a/b/c": the original backslash is
		// not restored, so the expected text has slashes throughout.
		TPathToBackslashes(strPath);
		EXPECT_EQ(strPath.Find('/'), -1) << szPath;
		EXPECT_EQ(strPath.Length(), static_cast<TINT>(std::string(szPath).size()));
		TPathToSlashes(strPath);
		EXPECT_EQ(strPath.Find('\\'), -1) << szPath;
		std::string strExpected(szPath);
		for (char& c : strExpected) c = c == '\\' ? '/' : c;
		EXPECT_STREQ(strPath.GetString(), strExpected.c_str());
	}
}

TEST(TPlatformHelpers, UTF8AndUTF16Table)
{
	struct Case
	{
		std::u16string m_strWide;
		std::string m_strUTF8;
	};
	// Well-formed text converts both ways.
	const Case aRoundTrips[] = {
		{u"\u00E9", "\xC3\xA9"},
		{u"a\u20AC", "a\xE2\x82\xAC"},
		{u"\U0001F600", "\xF0\x9F\x98\x80"},
		{u"\uFFFF\u0080", "\xEF\xBF\xBF\xC2\x80"},
	};
	for (const Case& rCase : aRoundTrips) {
		EXPECT_STREQ(TWideToUTF8(rCase.m_strWide.c_str()).GetString(), rCase.m_strUTF8.c_str());
		// The temporary converter lives until the end of the full expression, long enough for the
		// u16string to copy its text.
		EXPECT_EQ(std::u16string(TUTF8ToWide(rCase.m_strUTF8.c_str()).GetString()), rCase.m_strWide);
	}

	// Each ill-formed part becomes one U+FFFD.
	const Case aInvalidUTF8[] = {
		{u"\uFFFDx", "\xC3x"},                  // cut sequence
		{u"\uFFFD\uFFFD", "\xC0\xAF"},          // overlong lead
		{u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"}, // encoded surrogate
		{u"\uFFFD\uFFFD", "\xF4\x90"},          // beyond U+10FFFF
		{u"a\uFFFDb", "a\x80" "b"},              // lone trail byte
		{u"\uFFFD", "\xF0\x9F\x98"},             // four-byte sequence cut at the end
	};
	for (const Case& rCase : aInvalidUTF8) {
		EXPECT_EQ(std::u16string(TUTF8ToWide(rCase.m_strUTF8.c_str()).GetString()), rCase.m_strWide) << rCase.m_strUTF8;
	}

	const TWCHAR aLoneHigh[] = {u'a', 0xD800, u'b', 0};
	const TWCHAR aLoneLow[] = {0xDC00, 0};
	// The literal is split because 'b' is a hex digit and would otherwise be read as part of the
	// \xBD escape.
	EXPECT_STREQ(TWideToUTF8(aLoneHigh).GetString(), "a\xEF\xBF\xBD" "b");
	EXPECT_STREQ(TWideToUTF8(aLoneLow).GetString(), "\xEF\xBF\xBD");

	EXPECT_EQ(TWideToUTF8(nullptr).Length(), 0);
	EXPECT_EQ(TWideToUTF8(u"").Length(), 0);
	EXPECT_EQ(TUTF8ToWide(nullptr).Length(), 0);
	EXPECT_EQ(TUTF8ToWide("").Length(), 0);
}
