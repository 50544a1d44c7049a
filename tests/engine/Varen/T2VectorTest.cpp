/*
 * Exercises a fixed-capacity vector whose slots all exist from construction, with the count only
 * marking how many are in use. Insertions run with and without the raw move and must give the same
 * order, for plain integers and for strings that own memory. Misuse must produce one report and
 * leave both the contents and the word behind the storage unchanged. A counting element type at
 * the end checks that constructions and destructions balance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/T2Vector.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// The small capacity lets a test reach the full state with four pushes.
typedef T2Vector<int, 4> IntVector;

// Walks from Begin to End, so it sees just the elements within the count. At(0) stands only inside
// decltype and is not evaluated, which makes an empty vector fine here.
template <class VECTOR>
auto Contents(VECTOR& a_rVector)
{
	std::vector<std::remove_reference_t<decltype(a_rVector.At(0))>> vecOut;
	for (auto it = a_rVector.Begin(); it != a_rVector.End(); it++) vecOut.push_back(*it);
	return vecOut;
}

// A vector followed by a word that any write past the storage would change.
struct Guarded
{
	IntVector m_oVector;
	// Must stay declared after the vector: members are laid out in order, so this is what a write
	// just past the storage would hit.
	int m_iCanary = 0x5A5A5A5A;
};

TEST(T2VectorTest, NewVectorIsEmpty)
{
	IntVector oVector;
	EXPECT_EQ(oVector.Size(), 0);
	EXPECT_TRUE(oVector.IsEmpty());
	EXPECT_TRUE(oVector.Begin() == oVector.End());
	// A failed search returns End, which in an empty vector equals Begin.
	EXPECT_TRUE(oVector.Find(3) == oVector.End());
}

TEST(T2VectorTest, PushBeyondCapacityIsReportedAndStoresNothing)
{
	VarenTest::AssertCapture oCapture;
	Guarded oGuarded;
	for (int i = 1; i <= 4; i++) oGuarded.m_oVector.PushBack(i);
	EXPECT_EQ(oCapture.Count(), 0u);

	// The fifth push finds no room. It is reported and dropped, and neither the count nor the last
	// element changes.
	oGuarded.m_oVector.PushBack(5);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iNumElements < CAPACITY"));
	EXPECT_EQ(oGuarded.m_oVector.Size(), 4);
	EXPECT_EQ(Contents(oGuarded.m_oVector), (std::vector<int>{1, 2, 3, 4}));
	EXPECT_EQ(oGuarded.m_iCanary, 0x5A5A5A5A);
}

TEST(T2VectorTest, SpareSlotsKeepWhatPopAndClearLeave)
{
	IntVector oVector;
	oVector.PushBack(7);
	oVector.PopBack();
	EXPECT_EQ(oVector.Size(), 0);
	// Begin may be dereferenced in an empty vector because iterators are checked against the
	// capacity and not against the count.
	EXPECT_EQ(*oVector.Begin(), 0) << "PopBack leaves a value-initialised slot";

	for (int i : {1, 2, 3}) oVector.PushBack(i);
	oVector.Clear();
	EXPECT_EQ(oVector.Size(), 0);
	// The slots are read through an iterator since At would report an index at or above the count.
	// For integers, Clear leaves the old values 1, 2 and 3 in place.
	IntVector::Iterator it = oVector.Begin();
	EXPECT_EQ(*it++, 1);
	EXPECT_EQ(*it++, 2);
	EXPECT_EQ(*it++, 3);

	// A copy takes the count and every slot, spare ones included.
	oVector.PushBack(9);
	IntVector oCopy = oVector;
	EXPECT_EQ(oCopy.Size(), 1);
	EXPECT_EQ(oCopy[0], 9);
	// The push of 9 reused slot 0 only, so slots 1 and 2 of the copy still hold the 2 and 3 left
	// over from before Clear.
	EXPECT_EQ(*IntVector::Iterator(1, &oCopy), 2);
	EXPECT_EQ(*IntVector::Iterator(2, &oCopy), 3);
}

// m_iAt is the index the new value must have afterwards; what stood there and behind it moves up
// by one.
struct InsertCase
{
	std::vector<int> m_vecStart;
	int m_iAt;
	std::vector<int> m_vecExpected;
};

// Covers an empty vector, the end, the front and the middle. A start may hold three elements at
// most, because the capacity of 4 has to leave room for the inserted one.
const InsertCase s_aInsertCases[] = {
    {{}, 0, {42}},
    {{1, 2, 3}, 3, {1, 2, 3, 42}},
    {{1, 2, 3}, 0, {42, 1, 2, 3}},
    {{1, 2, 3}, 1, {1, 42, 2, 3}},
};

TEST(T2VectorTest, InsertGivesTheSameOrderWithAndWithoutRawMove)
{
	for (bool bRaw : {false, true}) {
		for (const InsertCase& rCase : s_aInsertCases) {
			SCOPED_TRACE(testing::Message() << "raw " << bRaw << " at " << rCase.m_iAt);
			IntVector oVector;
			for (int i : rCase.m_vecStart) oVector.PushBack(i);
			// The returned iterator stands on the new element, so its index equals the one asked
			// for.
			IntVector::Iterator it = oVector.Insert(IntVector::Iterator(rCase.m_iAt, &oVector), 42, bRaw);
			EXPECT_EQ(it.Index(), rCase.m_iAt);
			EXPECT_EQ(Contents(oVector), rCase.m_vecExpected);

			// Owning elements take the element-by-element path even when a raw move is asked.
			T2Vector<std::string, 4> oStrings;
			// Forty characters are more than the usual in-place buffer of std::string, so each
			// string owns heap memory. Moving such objects as raw bytes and then destroying the
			// old ones would free that memory twice.
			for (int i : rCase.m_vecStart) oStrings.PushBack(std::string(40, char('a' + i)));
			oStrings.Insert(T2Vector<std::string, 4>::Iterator(rCase.m_iAt, &oStrings), std::string(40, '*'), bRaw);
			std::vector<std::string> vecExpected;
			// The marker 42 stands for the string of stars, and other numbers map to letters as in
			// the start: 1 becomes 'b'.
			for (int i : rCase.m_vecExpected) vecExpected.push_back(std::string(40, i == 42 ? '*' : char('a' + i)));
			EXPECT_EQ(Contents(oStrings), vecExpected);
		}
	}
}

// The inserted value may be an element of the vector itself, which the gap shifts.
TEST(T2VectorTest, InsertingAnElementOfTheVectorItselfStoresItsValue)
{
	struct Case
	{
		int m_iAt;
		int m_iSource;
		std::vector<int> m_vecExpected;
	};
	// Take {0, 1}: inserting element 1, the value 2, at the front must give 2, 1, 2, 3. Reading
	// the source after the shift would find 1 in that slot and give 1, 1, 2, 3. The last two rows
	// have their source before the gap, where it does not move.
	const Case aCases[] = {
		{0, 1, {2, 1, 2, 3}},
		{0, 2, {3, 1, 2, 3}},
		{1, 1, {1, 2, 2, 3}},
		{1, 2, {1, 3, 2, 3}},
		{2, 0, {1, 2, 1, 3}},
		{3, 2, {1, 2, 3, 3}},
	};
	for (bool bRaw : {false, true}) {
		for (const Case& rCase : aCases) {
			SCOPED_TRACE(testing::Message() << "raw " << bRaw << " at " << rCase.m_iAt << " from " << rCase.m_iSource);
			IntVector oVector;
			for (int i : {1, 2, 3}) oVector.PushBack(i);
			// The argument refers to a slot of the same vector, so Insert must take its value
			// before the gap opens.
			oVector.Insert(IntVector::Iterator(rCase.m_iAt, &oVector), oVector[rCase.m_iSource], bRaw);
			EXPECT_EQ(Contents(oVector), rCase.m_vecExpected);

			T2Vector<std::string, 4> oStrings;
			for (int i : {1, 2, 3}) oStrings.PushBack(std::string(40, char('0' + i)));
			oStrings.Insert(T2Vector<std::string, 4>::Iterator(rCase.m_iAt, &oStrings), oStrings[rCase.m_iSource], bRaw);
			std::vector<std::string> vecExpected;
			for (int i : rCase.m_vecExpected) vecExpected.push_back(std::string(40, char('0' + i)));
			EXPECT_EQ(Contents(oStrings), vecExpected);
		}
	}
}

TEST(T2VectorTest, EraseKeepsOrderAndReturnsTheSameIndex)
{
	IntVector oVector;
	for (int i : {1, 2, 3, 4}) oVector.PushBack(i);

	// Erasing the last of four elements gives back index 3, which equals End now that the count is
	// 3. The slot can still be read as it lies below the capacity.
	IntVector::Iterator it = oVector.Erase(IntVector::Iterator(3, &oVector));
	EXPECT_TRUE(it == oVector.End());
	EXPECT_EQ(*it, 0) << "the vacated slot is value-initialised";

	// From 1, 2, 3 the element 2 goes and 3 moves down, so the unchanged index 1 now refers to the
	// next element. A loop that erases must not advance after it.
	it = oVector.Erase(IntVector::Iterator(1, &oVector));
	EXPECT_EQ(it.Index(), 1);
	EXPECT_EQ(*it, 3);
	EXPECT_EQ(Contents(oVector), (std::vector<int>{1, 3}));
}

TEST(T2VectorTest, FindAndEraseTakeTheFirstEqualElement)
{
	IntVector oVector;
	for (int i : {5, 6, 5, 7}) oVector.PushBack(i);
	EXPECT_EQ(oVector.Find(5).Index(), 0);
	EXPECT_TRUE(oVector.Find(8) == oVector.End());

	// Only the 5 at index 0 goes; the second one stays. A value that is not found, such as 8
	// below, changes nothing.
	oVector.FindAndErase(5);
	EXPECT_EQ(Contents(oVector), (std::vector<int>{6, 5, 7}));
	oVector.FindAndErase(8);
	EXPECT_EQ(oVector.Size(), 3);
}

TEST(T2VectorTest, IteratorIsCheckedAgainstTheCapacity)
{
	VarenTest::AssertCapture oCapture;
	IntVector oVector;
	oVector.PushBack(1);

	// Index 2 is above the count of 1 but below the capacity of 4, so the write is accepted
	// without a report and the count stays as it is.
	IntVector::Iterator itSpare(2, &oVector);
	*itSpare = 5;
	EXPECT_EQ(oCapture.Count(), 0u) << "slots below the capacity may be reached";

	Guarded oGuarded;
	// Index 4 equals the capacity, the first one out of range. After the write and the increment
	// below there are two reports in all, and the canary shows that 99 did not land behind the
	// storage.
	IntVector::Iterator itPast(4, &oGuarded.m_oVector);
	*itPast = 99;
	EXPECT_TRUE(oCapture.Saw("m_iIndex < CAPACITY"));
	++itPast;
	EXPECT_EQ(oCapture.Count(), 2u);
	EXPECT_EQ(oGuarded.m_iCanary, 0x5A5A5A5A);
}

struct VectorMisuseCase
{
	const char* m_szName;
	// Lambdas without captures convert to this pointer, so both vectors have to be passed in.
	void (*m_pfnMisuse)(IntVector& a_rVector, IntVector& a_rOther);
	int m_iStart;              // elements pushed first
	const char* m_szReport;    // null: nothing is reported
	std::vector<int> m_vecEnd; // contents afterwards
};

// Erase needs an existing element, so index 2 of two is refused, while Insert accepts the index
// equal to the count and is refused only at 3. The gap row fails because 2 + 3 is more than 4. A
// negative index to At goes unreported but must still leave the contents alone.
const VectorMisuseCase s_aMisuseCases[] = {
    {"pop empty", [](IntVector& v, IntVector&) { v.PopBack(); }, 0, "m_iNumElements > 0", {}},
    {"back of empty", [](IntVector& v, IntVector&) { v.Back() = 3; }, 0, "m_iNumElements > 0", {}},
    {"at the count", [](IntVector& v, IntVector&) { v.At(2) = 3; }, 2, "a_iIndex < m_iNumElements", {1, 2}},
    {"at far past the end", [](IntVector& v, IntVector&) { v.At(1000) = 3; }, 2, "a_iIndex < m_iNumElements", {1, 2}},
    {"at a negative index", [](IntVector& v, IntVector&) { v.At(-1) = 3; }, 2, nullptr, {1, 2}},
    {"erase past the end", [](IntVector& v, IntVector&) { v.Erase(IntVector::Iterator(2, &v)); }, 2,
     "iIndex >= 0 && iIndex < m_iNumElements", {1, 2}},
    {"insert into a full vector", [](IntVector& v, IntVector&) { v.Insert(v.Begin(), 9, true); }, 4,
     "m_iNumElements + a_iGapSize <= CAPACITY", {1, 2, 3, 4}},
    {"insert past the end", [](IntVector& v, IntVector&) { v.Insert(IntVector::Iterator(3, &v), 9, false); }, 2,
     "a_itInsertBefore.m_iIndex >= 0 && a_itInsertBefore.m_iIndex <= m_iNumElements", {1, 2}},
    {"insert with a foreign iterator", [](IntVector& v, IntVector& o) { v.Insert(o.Begin(), 9, false); }, 2,
     "a_itInsertBefore.m_pVector == this", {1, 2}},
    {"gap wider than the room", [](IntVector& v, IntVector&) { v.InsertGap(0, 3, true); }, 2,
     "m_iNumElements + a_iGapSize <= CAPACITY", {1, 2}},
};

TEST(T2VectorTest, MisuseIsReportedOnceAndStaysInsideTheStorage)
{
	for (const VectorMisuseCase& rCase : s_aMisuseCases) {
		SCOPED_TRACE(rCase.m_szName);
		VarenTest::AssertCapture oCapture;
		Guarded oGuarded;
		// Provides the iterator that belongs to another vector.
		IntVector oOther;
		for (int i = 1; i <= rCase.m_iStart; i++) oGuarded.m_oVector.PushBack(i);

		rCase.m_pfnMisuse(oGuarded.m_oVector, oOther);

		// Exactly one report: the refused call must not go on and trip a second check.
		EXPECT_EQ(oCapture.Count(), rCase.m_szReport ? 1u : 0u);
		if (rCase.m_szReport) {
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
		}
		EXPECT_EQ(Contents(oGuarded.m_oVector), rCase.m_vecEnd);
		EXPECT_EQ(oGuarded.m_iCanary, 0x5A5A5A5A);
	}
}

// Counts living objects and destructions across the whole type. Each constructor adds one and the
// destructor takes one away, while assignment changes neither because it makes no object.
// Declaring the copy constructor suppresses the implicit move constructor, so moves are counted as
// copies.
struct CountVectored
{
	static int s_iAlive;
	static int s_iDestroyed;
	int m_iValue = 0;

	CountVectored() { s_iAlive++; }
	CountVectored(int a_iValue) : m_iValue(a_iValue) { s_iAlive++; }
	CountVectored(const CountVectored& a_rOther) : m_iValue(a_rOther.m_iValue) { s_iAlive++; }
	CountVectored& operator=(const CountVectored&) = default;
	~CountVectored()
	{
		s_iAlive--;
		s_iDestroyed++;
	}
	// FindAndErase compares elements with this.
	bool operator==(const CountVectored& a_rOther) const { return m_iValue == a_rOther.m_iValue; }
};
int CountVectored::s_iAlive = 0;
int CountVectored::s_iDestroyed = 0;

TEST(T2VectorTest, EveryConstructedSlotIsDestroyedOnce)
{
	{
		T2Vector<CountVectored, 5> oVector;
		EXPECT_EQ(CountVectored::s_iAlive, 5) << "all slots are constructed up front";
		// The temporaries are gone at the end of each statement, so they do not show in the living
		// count.
		for (int i = 0; i < 3; i++) oVector.PushBack(CountVectored(i));
		EXPECT_EQ(CountVectored::s_iAlive, 5);

		// Destroyed temporaries have already raised this count, so only the difference across
		// Clear tells something.
		int iBefore = CountVectored::s_iDestroyed;
		oVector.Clear();
		EXPECT_EQ(CountVectored::s_iDestroyed - iBefore, 3) << "Clear destroys the elements";
		// Still 5 after three destructions, so the cleared slots hold constructed objects again.
		EXPECT_EQ(CountVectored::s_iAlive, 5);

		for (int i = 0; i < 4; i++) oVector.PushBack(CountVectored(i));
		// Four pushes and this insertion fill all five slots with 9, 0, 1, 2, 3. The removals
		// below leave 9, 0, 1, and the vacated slots must hold living objects.
		oVector.Insert(oVector.Begin(), CountVectored(9), true);
		oVector.FindAndErase(CountVectored(2));
		oVector.PopBack();
		EXPECT_EQ(CountVectored::s_iAlive, 5);
	}
	// A slot destroyed twice would make this negative, and a forgotten one would leave it above 0.
	EXPECT_EQ(CountVectored::s_iAlive, 0);
}

} // namespace
