/*
 * Checks the narrow and wide string helpers and the manager in front of them by calling them on
 * small local buffers and comparing text, results and reports. Buffers in the bounds tests are
 * filled with 'x' beforehand, so one write too many shows up as a changed character. Where bad
 * input is expected to be reported, an AssertCapture collects the reports, and the test matches
 * them by the text of the failed condition. The narrow and wide bounded-format tests run the same
 * sizes and expect the same results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TStringManager.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Copies the text into a std::u16string so that a comparison looks at the characters and not at
// two pointers. The text must be terminated and not null.
std::u16string Wide(const TWCHAR* a_pText)
{
	return std::u16string(a_pText);
}

// FormatV takes a va_list, so this wrapper turns an ordinary argument list into one. The result is
// held in a local because va_end has to run before the function returns.
TINT FormatWide(TWCHAR* a_pOut, TINT a_iSize, const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String16::FormatV(a_pOut, a_iSize, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

} // namespace

TEST(T2String8, CopySafeCutsAndTerminates)
{
	// With a size of 4, three characters and the terminator fill indexes 0 to 3, so index 4 must
	// still hold the fill character.
	TCHAR szOut[8];
	memset(szOut, 'x', sizeof(szOut));
	T2String8::CopySafe(szOut, "0123456789", 4);
	EXPECT_STREQ(szOut, "012");
	EXPECT_EQ(szOut[4], 'x');

	T2String8::CopySafe(szOut, "ab", 8);
	EXPECT_STREQ(szOut, "ab");
}

TEST(T2String8, MoveOverlappingBothWays)
{
	// Backwards: the whole source including its terminator lands 3 characters to the right.
	TCHAR szBuffer[16] = "abcdef";
	// The 10 bytes compared below are the three untouched characters "abc", the six moved ones and
	// the terminator. A plain front to back copy would overwrite 'd' before it had been read.
	T2String8::Move(szBuffer + 3, szBuffer, -1);
	EXPECT_STREQ(szBuffer + 3, "abcdef");
	EXPECT_EQ(memcmp(szBuffer, "abcabcdef", 10), 0);

	// Backwards with an explicit count also moves the character at that count.
	TCHAR szCount[16] = "abcdef";
	// Count 2 moves the characters at 0, 1 and 2 to 1, 2 and 3. 'd' is overwritten while 'e' and
	// 'f' stay, which gives "aabcef".
	T2String8::Move(szCount + 1, szCount, 2);
	EXPECT_EQ(memcmp(szCount, "aabcef", 6), 0);

	// Forwards.
	TCHAR szForward[16] = "abcdef";
	T2String8::Move(szForward, szForward + 2, -1);
	EXPECT_STREQ(szForward, "cdef");
}

TEST(T2String8, BoundedFormatResultAndTermination)
{
	struct Case
	{
		TINT m_iSize;
		TINT m_iResult;
		const char* m_szText;
		bool m_bReported;
	};
	// "abcd" is 4 characters: a buffer of 4 fits them only without the terminator, which the
	// formatter then writes over the last one.
	const Case aCases[] = {
		{8, 4, "abcd", false},
		{5, 4, "abcd", false},
		{4, 4, "abc", false},
		{3, -1, "ab", true},
		{1, -1, "", true},
	};
	for (const Case& rCase : aCases) {
		// A fresh capture for each case keeps a report from one size from counting for the next.
		VarenTest::AssertCapture oCapture;
		// Larger than the biggest size in the table, so reading the character at index m_iSize
		// further down stays inside the array.
		TCHAR szOut[16];
		memset(szOut, 'x', sizeof(szOut));
		TINT iResult = T2String8::Format(szOut, rCase.m_iSize, "%s", "abcd");
		EXPECT_EQ(iResult, rCase.m_iResult) << rCase.m_iSize;
		EXPECT_STREQ(szOut, rCase.m_szText) << rCase.m_iSize;
		EXPECT_EQ(szOut[rCase.m_iSize], 'x') << "wrote past the buffer";
		EXPECT_EQ(oCapture.Saw("iResult != -1"), rCase.m_bReported) << rCase.m_iSize;
	}
}

TEST(T2String8, HashNumberBooleanAndCase)
{
	EXPECT_EQ(T2String8::Hash(""), 0u);
	// 583 is 97 * 5 + 98, from 'a' = 97 and 'b' = 98.
	EXPECT_EQ(T2String8::Hash("ab"), 583u);
	// A byte of 0x80 and above adds a negative value.
	EXPECT_EQ(T2String8::Hash("\xE9"), static_cast<TUINT32>(-23));
	// The same character as a 16 bit unit counts as 233, whereas the narrow byte counts as 233 -
	// 256 = -23. The two hashes therefore differ for text outside ASCII.
	EXPECT_EQ(T2String16::Hash(u"\u00E9"), 0xE9u);

	// Empty text passes because it holds no character that is not a digit. A sign or a decimal
	// point is enough to fail.
	EXPECT_TRUE(T2String8::IsNumber(""));
	EXPECT_TRUE(T2String8::IsNumber("0123"));
	EXPECT_FALSE(T2String8::IsNumber("-1"));
	EXPECT_FALSE(T2String8::IsNumber("1.5"));

	struct BoolCase
	{
		const char* m_szText;
		bool m_bValue;
	};
	// The words match in either case, a number other than 0 is true, and a word that is neither
	// counts as false.
	const BoolCase aBools[] = {{"TRUE", true}, {"false", false}, {"2", true}, {"0", false}, {"word", false}, {"tRuE", true}};
	for (const BoolCase& rCase : aBools) EXPECT_EQ(T2String8::ParseBoolean(rCase.m_szText), rCase.m_bValue) << rCase.m_szText;

	// Digits and underscores do not count against either case.
	EXPECT_TRUE(T2String8::IsLowerCase("abc_12"));
	EXPECT_FALSE(T2String8::IsLowerCase("abC_12"));
	EXPECT_TRUE(T2String8::IsUpperCase("ABC_12"));
	EXPECT_FALSE(T2String8::IsUpperCase("ABc_12"));
	// Unlike strchr, a search for the terminator finds nothing.
	EXPECT_EQ(T2String8::FindChar("abc", '\0'), nullptr);
	// The value is above 2147483647 and is held at that limit instead of wrapping to a negative
	// number.
	EXPECT_EQ(T2String8::StringToInt("3000000000"), TINT32_MAX);
}

TEST(T2String8, NullArgumentsAreReportedAndSkipped)
{
	VarenTest::AssertCapture oCapture;
	TCHAR szOut[4] = "abc";
	// A null first string orders before the other text and a null second one after it, hence -1
	// here and 1 in the wide call below.
	EXPECT_EQ(T2String8::Compare(nullptr, "a"), -1);
	// Copy and Move hand back the destination they were given even when they do nothing, so the
	// result is szOut here and null in the next call.
	EXPECT_EQ(T2String8::Copy(szOut, nullptr), szOut);
	EXPECT_EQ(T2String8::Move(nullptr, szOut), nullptr);
	EXPECT_EQ(T2String16::Compare(u"a", nullptr), 1);
	EXPECT_STREQ(szOut, "abc");
	EXPECT_TRUE(oCapture.Saw("( a_String1 != TNULL ) && ( a_String2 != TNULL )"));
	EXPECT_TRUE(oCapture.Saw("( a_DestinationString != TNULL ) && ( a_SourceString != TNULL )"));
	// One report for each of the four calls above.
	EXPECT_EQ(oCapture.Count(), 4u);
}

TEST(T2String8, IntToStringRadices)
{
	struct Case
	{
		TINT m_iValue;
		TINT m_iRadix;
		const char* m_szText;
	};
	// Only radix 10 writes a minus sign in these cases: -1 in radix 16 comes out as its 32 bit
	// pattern.
	const Case aCases[] = {{0, 10, "0"}, {-42, 10, "-42"}, {255, 16, "ff"}, {-1, 16, "ffffffff"}, {5, 2, "101"}, {TINT32_MIN, 10, "-2147483648"}};
	for (const Case& rCase : aCases) {
		TCHAR szOut[40];
		EXPECT_STREQ(T2String8::IntToString(rCase.m_iValue, szOut, rCase.m_iRadix), rCase.m_szText);
	}
	TCHAR szSmall[4];
	// The overload with a size keeps the leading digits: 4 characters hold "123" and the
	// terminator.
	T2String8::IntToString(123456, szSmall, sizeof(szSmall), 10);
	EXPECT_STREQ(szSmall, "123");
}

TEST(T2String16, ConversionsLengthAndSearch)
{
	EXPECT_EQ(T2String16::Length(nullptr), 0);

	TWCHAR szWide[8];
	// The byte 0xE9 must widen to 0x00E9. Extending its sign would give 0xFFE9.
	T2String16::CharToUnicode(szWide, "\xE9z", -1);
	EXPECT_EQ(szWide[0], 0xE9);
	EXPECT_EQ(szWide[1], u'z');
	EXPECT_EQ(szWide[2], 0);

	TCHAR szNarrow[8];
	// Narrowing keeps the low byte, so 0x1241 becomes 0x41. The count of 2 leaves out 'c', and a
	// terminator follows the two characters.
	const TWCHAR aSource[] = {0x1241, u'b', u'c', 0};
	T2String16::UnicodeToChar(szNarrow, aSource, 2);
	EXPECT_EQ(static_cast<TUINT8>(szNarrow[0]), 0x41);
	EXPECT_STREQ(szNarrow + 1, "b");

	const TWCHAR* pText = u"abcabc";
	EXPECT_EQ(T2String16::FindCharReverse(pText, u'b'), pText + 4);
	EXPECT_EQ(T2String16::FindString(pText, u"ca"), pText + 2);
	EXPECT_EQ(T2String16::FindString(pText, u"x"), nullptr);
	EXPECT_EQ(T2String16::CompareNoCase(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
	EXPECT_LT(T2String16::Compare(u"abc", u"abd"), 0);
	EXPECT_EQ(T2String16::StringToInt(u"  -17x"), -17);
	EXPECT_FALSE(T2String16::IsLowerCase(u"a\u00C9"));
	EXPECT_TRUE(T2String16::IsUpperCase(u"A\u00C9_1"));

	// The copy holds at most the requested 3 characters plus a terminator. It belongs to the
	// caller, who releases it with TMemory::Free.
	TWCHAR* pCopy = T2String16::CreateCopy(u"hello", 3);
	EXPECT_EQ(Wide(pCopy), u"hel");
	TMemory::Free(pCopy);
}

TEST(T2String16, WideFormatArgumentKinds)
{
	struct Case
	{
		std::u16string m_strExpected;
		std::u16string m_strActual;
	};
	TWCHAR szOut[128];
	// Arguments are taken by value, so string literals arrive as pointers. The result is copied
	// out because the next call reuses szOut.
	auto Run = [&](auto... a_Args) {
		T2String16::Format(szOut, 128, a_Args...);
		return std::u16string(szOut);
	};
	// %s and %ls take wide text, %S and %hs narrow text. In %4.2s the precision first cuts "abz"
	// to "ab" and the width then pads it to "  ab"; a star takes the width from the arguments.
	const Case aCases[] = {
		{u"[wide]", Run(u"[%s]", u"wide")},
		{u"[narrow]", Run(u"[%S]", "narrow")},
		{u"[narrow]", Run(u"[%hs]", "narrow")},
		{u"[wide]", Run(u"[%ls]", u"wide")},
		{u"[\u00E9\u4E2D]", Run(u"[%c%c]", u'\u00E9', u'\u4E2D')},
		{u"[x]", Run(u"[%C]", 'x')},
		{u"[  ab|cd  ]", Run(u"[%4.2s|%-4s]", u"abz", u"cd")},
		{u"[-42|0x1f|3.50|  7]", Run(u"[%d|%#x|%.2f|%3u]", -42, 31, 3.5, 7u)},
		{u"[12345678901|%]", Run(u"[%lld|%%]", 12345678901LL)},
		{u"[(null)]", Run(u"[%s]", static_cast<const TWCHAR*>(nullptr))},
		{u"[ 5|5 ]", Run(u"[%*d|%-*d]", 2, 5, 2, 5)},
	};
	for (const Case& rCase : aCases) EXPECT_EQ(rCase.m_strActual, rCase.m_strExpected);
}

TEST(T2String16, BoundedWideFormatResultAndTermination)
{
	struct Case
	{
		TINT m_iSize;
		TINT m_iResult;
		const TWCHAR* m_szText;
	};
	const Case aCases[] = {{8, 4, u"abcd"}, {5, 4, u"abcd"}, {4, 4, u"abc"}, {3, -1, u"ab"}, {1, -1, u""}};
	for (const Case& rCase : aCases) {
		TWCHAR szOut[16];
		// Filled unit by unit, since memset would set single bytes and not the 16 bit value of
		// 'x'.
		for (TWCHAR& rUnit : szOut) rUnit = u'x';
		EXPECT_EQ(FormatWide(szOut, rCase.m_iSize, u"%s", u"abcd"), rCase.m_iResult) << rCase.m_iSize;
		EXPECT_EQ(Wide(szOut), Wide(rCase.m_szText)) << rCase.m_iSize;
		EXPECT_EQ(szOut[rCase.m_iSize], u'x') << "wrote past the buffer";
	}

	// Numbers longer than the formatter's local buffer are written whole.
	TWCHAR szLong[400];
	EXPECT_EQ(FormatWide(szLong, 400, u"%300d", 1), 300);
	// The width of 300 puts 299 spaces in front, so the digit is at index 299.
	EXPECT_EQ(szLong[299], u'1');
}

TEST(TStringManager, ForwardsAndOwnChecks)
{
	VarenTest::AssertCapture oCapture;
	TWCHAR szWide[8];
	EXPECT_EQ(TStringManager::StringCharToUnicode(nullptr, "a"), nullptr);
	// The condition text names this function's own parameters, which shows that the check was made
	// here and not in the string class behind it.
	EXPECT_TRUE(oCapture.Saw("( a_UnicodeString != TNULL ) && ( a_CharString != TNULL )"));
	EXPECT_EQ(Wide(TStringManager::String16Copy(szWide, u"abc")), u"abc");
	EXPECT_EQ(TStringManager::String8Hash("ab"), 583u);

	TCHAR* pTemp = TStringManager::GetTempString8();
	EXPECT_EQ(TStringManager::String8Format(pTemp, 1024, "%d-%s", 7, "x"), 3);
	EXPECT_STREQ(pTemp, "7-x");
}
