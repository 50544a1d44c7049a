/*
 * Checks TString8 and TString16, largely with typed tests that run on both widths. Strings there
 * draw on a CountingAllocator, so the tests see not just the text but when a buffer is allocated,
 * kept or freed. The rule behind the numbers: an edit reuses the buffer while the new text fits
 * and leaves at most 255 units spare, otherwise a buffer of exact size replaces it, and empty text
 * falls back to the shared NullString. The tests at the end each aim at one width's own
 * conversions, searches and formatting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/CountingAllocator.h"

using namespace Varen;

namespace {

// Reads either width back as 8-bit text (the tests use ASCII only).
std::string Text(const TString8& a_rString)
{
	return std::string(a_rString.GetString(), a_rString.Length());
}

std::string Text(const TString16& a_rString)
{
	std::string strText;
	for (TINT i = 0; i < a_rString.Length(); i++) strText += static_cast<char>(a_rString[i]);
	return strText;
}

template <class S>
struct StringTest : testing::Test
{
	using Unit = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<S>().GetString())>>;
	// Bytes in one character unit, taken from what GetString points to, so that one table counted
	// in units serves both widths.
	static constexpr size_t UNIT = sizeof(Unit);

	// A fixture member, so it outlives the strings of the test body, which give their buffers back
	// to it.
	VarenTest::CountingAllocator m_oAllocator;
};

using StringTypes = testing::Types<TString8, TString16>;
TYPED_TEST_SUITE(StringTest, StringTypes);

} // namespace

// One string walked through a table of steps: each step's text, spare and allocator calls.
TYPED_TEST(StringTest, SpareWindowAndExactReallocation)
{
	using S = TypeParam;
	struct Step
	{
		const char* m_szName;
		std::function<void(S&)> m_fnStep;
		// Length and spare are the state after the step, while the allocation and free counts
		// cover that step alone.
		TINT m_iLength;
		TINT m_iExcess;
		size_t m_uiMallocs;
		size_t m_uiLastUnits; // units of the last allocation, when there was one
		size_t m_uiFrees;
	};
	const std::string str300(300, 'q');
	// The spare is the old length plus the old spare less the new length. 300 to 50 leaves 250 and
	// keeps the buffer; 300 to 40 would leave 260, over the limit of 255, so 41 units are
	// allocated and the old buffer is freed. Growing from 10 to 11 finds no spare and allocates
	// 12, terminator included. Length 0 frees the buffer whatever the spare.
	const std::vector<Step> aSteps = {
		{"copy 10", [](S& s) { s.Copy("0123456789"); }, 10, 0, 1, 11, 0},
		{"shrink to 5", [](S& s) { s.Truncate(5); }, 5, 5, 0, 0, 0},
		{"back to 10", [](S& s) { s.Copy("abcdefghij"); }, 10, 0, 0, 0, 0},
		{"grow to 11", [](S& s) { s.Copy("abcdefghijk"); }, 11, 0, 1, 12, 1},
		{"length 0", [](S& s) { s.Truncate(0); }, 0, 0, 0, 0, 1},
		{"copy 300", [&](S& s) { s.Copy(str300.c_str()); }, 300, 0, 1, 301, 0},
		{"300 to 50 keeps", [](S& s) { s.Truncate(50); }, 50, 250, 0, 0, 0},
		{"self-append in place", [](S& s) { s.Concat(s); }, 100, 200, 0, 0, 0},
		{"self-copy", [](S& s) { s.Copy(s); }, 100, 200, 0, 0, 0},
		{"copy of own buffer", [](S& s) { s = s.GetString(); }, 100, 200, 0, 0, 0},
		{"300 fits the spare", [&](S& s) { s.Copy(str300.c_str()); }, 300, 0, 0, 0, 0},
		{"300 to 40 moves", [](S& s) { s.Truncate(40); }, 40, 0, 1, 41, 1},
		{"self-append reallocates", [](S& s) { s.Concat(s); }, 80, 0, 1, 81, 1},
		{"free", [](S& s) { s.Copy(""); }, 0, 0, 0, 0, 1},
	};

	S s(&this->m_oAllocator);
	std::string strExpected;
	for (const Step& rStep : aSteps) {
		size_t uiMallocs = this->m_oAllocator.Mallocs();
		size_t uiFrees = this->m_oAllocator.Frees();
		// The self-append and self-copy steps are checked against the text as it was before the
		// step.
		std::string strBefore = Text(s);
		rStep.m_fnStep(s);

		SCOPED_TRACE(rStep.m_szName);
		EXPECT_EQ(s.Length(), rStep.m_iLength);
		EXPECT_EQ(s.ExcessLength(), rStep.m_iExcess);
		EXPECT_EQ(this->m_oAllocator.Mallocs() - uiMallocs, rStep.m_uiMallocs);
		EXPECT_EQ(this->m_oAllocator.Frees() - uiFrees, rStep.m_uiFrees);
		// After a step that allocated nothing, LastSize would still tell of an earlier one.
		if (rStep.m_uiMallocs > 0) {
			EXPECT_EQ(this->m_oAllocator.LastSize(), rStep.m_uiLastUnits * TestFixture::UNIT);
		}
		// Empty text holds no block, because it points to NullString.
		EXPECT_EQ(this->m_oAllocator.LiveBlocks(), s.Length() > 0 ? 1u : 0u);
		EXPECT_EQ(s.GetString()[s.Length()], 0);
		const std::string strName(rStep.m_szName);
		// rfind from position 0 tests for a prefix, which picks both self-append steps, in place
		// and with a new buffer.
		if (strName.rfind("self-append", 0) == 0) {
			EXPECT_EQ(Text(s), strBefore + strBefore);
		}
		if (strName == "self-copy" || strName == "copy of own buffer") {
			EXPECT_EQ(Text(s), strBefore);
		}
	}
	EXPECT_EQ(s.GetString(), S::NullString);
	EXPECT_EQ(this->m_oAllocator.ForeignFrees(), 0u);
}

// Copying from inside the own buffer, past its start: the buffer must outlive the copy.
TYPED_TEST(StringTest, CopyFromInsideOwnBuffer)
{
	using S = TypeParam;
	struct Case
	{
		TINT m_iLength;
		TINT m_iOffset;
		bool m_bReallocates;
	};
	// The buffer starts with no spare, so the offset is what would be left over: 300 and 400
	// exceed 255 and reallocate, while 100 and 5 move the text down within the buffer, source and
	// target overlapping. Offset 20 of 20 points to the terminator and gives empty text.
	const Case aCases[] = {{600, 300, true}, {600, 400, true}, {300, 100, false}, {20, 5, false}, {20, 20, true}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_iLength << " from " << rCase.m_iOffset);
		std::string strSource;
		// The repeating alphabet makes a copy from the wrong place show: offset 300 starts at 'o',
		// not 'a'.
		for (TINT i = 0; i < rCase.m_iLength; i++) strSource += static_cast<char>('a' + i % 26);

		S s(&this->m_oAllocator);
		s.Copy(strSource.c_str());
		size_t uiMallocs = this->m_oAllocator.Mallocs();
		s = s.GetString(rCase.m_iOffset);

		EXPECT_EQ(Text(s), strSource.substr(rCase.m_iOffset));
		// Going empty gives up the buffer without a new allocation, so it has to be counted by the
		// length.
		bool bReallocated = this->m_oAllocator.Mallocs() != uiMallocs || s.Length() == 0;
		EXPECT_EQ(bReallocated, rCase.m_bReallocates);
		EXPECT_EQ(this->m_oAllocator.LiveBlocks(), s.Length() > 0 ? 1u : 0u);
	}
}

TYPED_TEST(StringTest, LengthLimitCutsAndReports)
{
	using S = TypeParam;
	VarenTest::AssertCapture oCapture;
	// Two units short of the limit: of the six appended later just a and b fit, so b ends the text
	// and the cut is reported once.
	std::string strLong(S::MAX_LENGTH - 2, 'x');

	S s(&this->m_oAllocator);
	s.Copy(strLong.c_str());
	ASSERT_EQ(s.Length(), S::MAX_LENGTH - 2);
	S oTail(&this->m_oAllocator);
	oTail.Copy("abcdef");
	s.Concat(oTail);
	EXPECT_EQ(s.Length(), S::MAX_LENGTH);
	EXPECT_EQ(s[S::MAX_LENGTH - 1], 'b');
	EXPECT_EQ(s[S::MAX_LENGTH], 0);
	EXPECT_EQ(oCapture.Count(), 1u);

	// A source longer than the limit is cut on copy.
	strLong.append(10, 'y');
	S oCut(&this->m_oAllocator);
	oCut.Copy(strLong.c_str());
	EXPECT_EQ(oCut.Length(), S::MAX_LENGTH);
	EXPECT_EQ(oCut[S::MAX_LENGTH - 1], 'y');
}

TYPED_TEST(StringTest, FailedAllocationLosesNothing)
{
	using S = TypeParam;
	VarenTest::AssertCapture oCapture;
	S s(&this->m_oAllocator);
	s.Copy("keep");

	// From here on allocations fail, until -1 lifts it again.
	this->m_oAllocator.FailAfter(0);
	S oLong(&this->m_oAllocator);
	oLong.Copy("this text cannot be stored");
	EXPECT_EQ(oLong.Length(), 0);
	EXPECT_TRUE(oCapture.Saw("m_pBuffer != TNULL"));

	std::string strLong(300, 'z');
	// The null allocator keeps the temporary's own buffer away from the failing one, so what fails
	// is the growth of s to 304 units. The old buffer may be given up only once the new one
	// exists, or "keep" would be lost.
	s.Concat(S(strLong.c_str(), static_cast<T2Allocator*>(nullptr)));
	EXPECT_EQ(Text(s), "keep");
	this->m_oAllocator.FailAfter(-1);
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 1u);
}

TYPED_TEST(StringTest, ReserveKeepsTextAndBuffers)
{
	using S = TypeParam;
	S oEmpty(&this->m_oAllocator);
	// Reserving on empty text allocates nothing, so NullString stays in place.
	oEmpty.Reserve(20);
	EXPECT_EQ(this->m_oAllocator.Mallocs(), 0u);
	EXPECT_EQ(oEmpty.GetString(), S::NullString);

	S s(&this->m_oAllocator);
	s.Copy("0123456789");
	s.Reserve(30);
	EXPECT_EQ(s.ExcessLength(), 20);
	// Room for 30 units plus the terminator; 10 are in use, which makes the spare 20.
	EXPECT_EQ(this->m_oAllocator.LastSize(), 31 * TestFixture::UNIT);
	// The spare is capped at 255, so this makes room for 265 units and not 1000.
	s.Reserve(1000);
	EXPECT_EQ(s.ExcessLength(), 255);
	EXPECT_EQ(Text(s), "0123456789");
	s.Concat(s);
	EXPECT_EQ(Text(s), "01234567890123456789");
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 1u);
	// One for the copy and one for each Reserve that changed s; the self-append fits the spare.
	EXPECT_EQ(this->m_oAllocator.Mallocs(), 3u);
}

TYPED_TEST(StringTest, InsertAndRemoveBothWays)
{
	using S = TypeParam;
	struct Case
	{
		const char* m_szName;
		std::function<void(S&)> m_fnEdit;
		const char* m_szResult;
	};
	// Cutting to 4 leaves 4 spare, so XY fits in place, while the full 8 letters have no room.
	// Inserting abcd into itself at 1 shifts bcd, which is part of the source, yet the old text
	// must go in whole: a, abcd, bcd. Index 8, the length, is a valid place to insert.
	const std::vector<Case> aCases = {
		{"insert in place", [](S& s) { s.Truncate(4); s.Insert(S("XY"), 2); }, "abXYcd"},
		{"insert reallocating", [](S& s) { s.Insert(S("XY"), 0); }, "XYabcdefgh"},
		{"insert own text", [](S& s) { s.Truncate(4); s.Insert(s, 1); }, "aabcdbcd"},
		{"insert at end", [](S& s) { s.Insert(S("!"), 8); }, "abcdefgh!"},
		{"remove middle", [](S& s) { s.Remove(2, 3); }, "abfgh"},
		{"remove all", [](S& s) { s.Remove(0, 8); }, ""},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		S s(&this->m_oAllocator);
		s.Copy("abcdefgh");
		rCase.m_fnEdit(s);
		EXPECT_EQ(Text(s), rCase.m_szResult);
		EXPECT_EQ(s.GetString()[s.Length()], 0);
	}
	// The inserted pieces use the default allocator and are not counted here, and each s is gone
	// at the end of its round.
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 0u);
}

TYPED_TEST(StringTest, DefaultAllocatorCallback)
{
	using S = TypeParam;
	// Static, because the callback lambda captures nothing and so has no way to the fixture.
	static VarenTest::CountingAllocator* s_pAllocator;
	s_pAllocator = &this->m_oAllocator;
	auto fnPrevious = S::GetDefaultAllocatorCB();
	EXPECT_EQ(fnPrevious(), GetGlobalAllocator());

	S::SetDefaultAllocatorCB([]() -> T2Allocator* { return s_pAllocator; });
	{
		S s("abc");
		EXPECT_EQ(s.GetAllocator(), &this->m_oAllocator);
		EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 1u);
		// Results of Mid use the default allocator of the moment.
		S oMid = s.Mid(1, 1);
		EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 2u);
	}
	// The callback is shared by the strings of this width, so it must be put back for the tests
	// that follow.
	S::SetDefaultAllocatorCB(fnPrevious);
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 0u);
	EXPECT_EQ(S::GetDefaultAllocator(), GetGlobalAllocator());
}

// Both widths answer the same for the same ASCII text.
TYPED_TEST(StringTest, QueriesAgreeAcrossWidths)
{
	using S = TypeParam;
	using U = typename TestFixture::Unit;
	const S s("abcABCabc");
	// Index 5 holds a capital C, so the search from 3 goes on to 8.
	EXPECT_EQ(s.Find(U('c'), 3), 8);
	// The terminator can be found too, at the length; a start beyond it gives -1.
	EXPECT_EQ(s.Find(U(0)), 9);
	EXPECT_EQ(s.Find(U('a'), 10), -1);
	EXPECT_EQ(s.FindReverse(U('a')), 6);
	EXPECT_EQ(s.FindReverse(U('a'), 5), 0);
	EXPECT_EQ(s.Find(S("cA").GetString()), 2);
	EXPECT_EQ(s.Find(S("abc").GetString(), 1), 6);
	EXPECT_EQ(s.Find(S("x").GetString()), -1);
	EXPECT_EQ(Text(s.Mid(3, 3)), "ABC");
	// A negative start becomes 0 and the count stays at 2.
	EXPECT_EQ(Text(s.Mid(-2, 2)), "ab");
	EXPECT_EQ(Text(s.Right(4)), "Cabc");
	EXPECT_EQ(s.CompareNoCase(S("ABCabcABC").GetString()), 0);
	// Just the first 3 units are compared, so the extra d does not matter.
	EXPECT_EQ(s.CompareNoCase(S("abcd").GetString(), 3), 0);
	EXPECT_LT(s.Compare(S("abcABCabd").GetString()), 0);
	EXPECT_FALSE(s.IsAllLowerCase());
	// Characters without case, here the dash and the digit, do not count against the text.
	EXPECT_TRUE(S("abc-1").IsAllLowerCase());
	EXPECT_TRUE(S("AB_C").IsAllUpperCase());
}

TYPED_TEST(StringTest, AdoptBufferTakesOwnership)
{
	using S = TypeParam;
	using U = typename TestFixture::Unit;
	auto fnBuffer = [this](const char* a_szText) {
		size_t uiLength = strlen(a_szText);
		// Taken from the allocator the string was built with, because the string frees the buffer
		// there.
		U* pBuffer = static_cast<U*>(this->m_oAllocator.Malloc(static_cast<TUINT32>((uiLength + 1) * sizeof(U))));
		for (size_t i = 0; i <= uiLength; i++) pBuffer[i] = static_cast<U>(a_szText[i]);
		return pBuffer;
	};
	S s(&this->m_oAllocator);
	U* pText = fnBuffer("held");
	s.AdoptBuffer(pText);
	EXPECT_EQ(s.GetString(), pText);
	EXPECT_EQ(Text(s), "held");

	// A given length wins over the terminator; an empty text holds no buffer of its own.
	S oCut(&this->m_oAllocator);
	oCut.AdoptBuffer(fnBuffer("abcdef"), 2);
	EXPECT_EQ(Text(oCut), "ab");
	S oEmpty(&this->m_oAllocator);
	oEmpty.AdoptBuffer(fnBuffer(""));
	EXPECT_EQ(oEmpty.GetString(), S::NullString);
	// The empty buffer was freed on adoption, which leaves the blocks of s and oCut.
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 2u);

	s.FreeBuffer();
	oCut.FreeBuffer();
	EXPECT_EQ(this->m_oAllocator.LiveBlocks(), 0u);
	EXPECT_EQ(this->m_oAllocator.ForeignFrees(), 0u);
}

TEST(TString8, FindMidAndTests)
{
	TString8 s("abcabc");
	struct FindCase
	{
		TINT m_iActual;
		TINT m_iExpected;
	};
	// The text has length 6. The terminator is found at 6, a start of 7 or -1 gives -1, and an
	// empty search text matches right at its start, 4.
	const FindCase aFinds[] = {
		{s.Find('\0', 0), 6}, {s.FindReverse('\0'), 6}, {s.Find('x', 7), -1}, {s.Find('c', 3), 5},
		{s.Find('a', -1), -1}, {s.FindReverse('a', 2), 0}, {s.FindReverse('a', 7), -1}, {s.Find("ca", 0), 2},
		{s.Find("", 4), 4}, {s.Find("abc", 1), 3},
	};
	for (size_t i = 0; i < TARRAYSIZE(aFinds); i++) EXPECT_EQ(aFinds[i].m_iActual, aFinds[i].m_iExpected) << i;

	struct MidCase
	{
		TString8 m_oActual;
		const char* m_szExpected;
	};
	// A start below 0 becomes 0, a count past the end stops there, and a count of -1 takes the
	// rest.
	const MidCase aMids[] = {
		{s.Mid(-5, 3), "abc"}, {s.Mid(6, 1), ""}, {s.Mid(4, 10), "bc"}, {s.Mid(1, -1), "bcabc"}, {s.Right(10), "abcabc"}, {s.Right(2), "bc"},
	};
	for (const MidCase& rCase : aMids) EXPECT_STREQ(rCase.m_oActual.GetString(), rCase.m_szExpected);

	EXPECT_FALSE(TString8("ab").StartsWith("abc"));
	// The count of 3 leaves the x out of the comparison.
	EXPECT_TRUE(s.StartsWith("abcx", 3));
	EXPECT_TRUE(s.EndsWithNoCase("BC"));
	EXPECT_FALSE(s.EndsWith("ab"));
	// Empty text passes, having no character that breaks the rule.
	EXPECT_TRUE(TString8().IsIdentifier());
	EXPECT_TRUE(TString8().IsAllLowerCase());
	EXPECT_TRUE(TString8("lower-case").IsAllLowerCase());
	EXPECT_FALSE(TString8("lowEr").IsAllLowerCase());
	EXPECT_FALSE(TString8("a-b").IsIdentifier());
	EXPECT_TRUE(TString8("abc").IsEqualNoCase(TString8("ABC")));
	EXPECT_FALSE(TString8("abc").IsEqual(TString8("abcd")));
	EXPECT_EQ(TString8("12abc").ToInt(), 12);
	EXPECT_TRUE(TString8("TRUE").ToBool());
}

TEST(TString8, ConversionsAndOperators)
{
	// Narrowing U+0141 keeps the low byte 0x41, the letter A. Going the other way, the byte 0xE9
	// must not be sign-extended to 0xFFE9.
	TString16 oWide(u"\u0141x");
	TString8 oNarrow(oWide);
	EXPECT_EQ(static_cast<TUINT8>(oNarrow[0]), 0x41);
	TString16 oBack("\xE9");
	EXPECT_EQ(oBack[0], 0xE9);

	// Wide operands are narrowed as they are appended, so the first character of oWide ends up as
	// A.
	TString8 oSum = "pre" + TString8("fix") + u"!" + oWide;
	EXPECT_STREQ(oSum.GetString(), "prefix!Ax");
	TString16 oWideSum = u"a" + TString16(u"b") + u"c";
	EXPECT_EQ(oWideSum.Compare(u"abc"), 0);
}

TEST(TString8, FormatCutsLongTextAndReports)
{
	VarenTest::AssertCapture oCapture;
	std::string strLong(1500, 'f');
	TString8 s;
	s.Format("%s", strLong.c_str());
	// One place of the format buffer goes to the terminator. Cutting shows as a result of -1,
	// which is what the assertion reports.
	EXPECT_EQ(s.Length(), TString8::FORMAT_BUFFER_SIZE - 1);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("iResult != -1"));

	TString8 oFormatted = TString8::FromFormat("%d-%s", 5, "x");
	EXPECT_STREQ(oFormatted.GetString(), "5-x");
}

TEST(TString16, IndexFormatAndNullAllocator)
{
	TString16 s(u"abc");
	// Index 3 is the terminator and the last valid position; 4 gives null.
	EXPECT_EQ(s.GetString(3), s.GetString() + 3);
	EXPECT_EQ(static_cast<const TString16&>(s).GetString(4), nullptr);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(s.GetString(-1), nullptr);
		EXPECT_TRUE(oCapture.Saw("a_iIndex >= 0 && a_iIndex <= m_iStrLen"));
	}

	std::u16string strLong(2000, u'w');
	TString16 oFormatted;
	oFormatted.Format(u"%s", strLong.c_str());
	EXPECT_EQ(oFormatted.Length(), TString16::FORMAT_BUFFER_SIZE - 1);

	// An explicit null allocator goes to the memory manager, not the default allocator.
	TString16 oManaged(u"managed", static_cast<T2Allocator*>(nullptr));
	EXPECT_EQ(oManaged.GetAllocator(), nullptr);
	// The text outgrows its buffer here, so it has to be replaced with no allocator object to call
	// on.
	oManaged.Concat(u" text");
	EXPECT_EQ(oManaged.Compare(u"managed text"), 0);
}
