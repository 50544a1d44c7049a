/*
 * Tests the runtime class records: what they register, how they are linked into a tree, and how
 * objects are found, created and cast through them. A small fixture hierarchy is registered when
 * the program starts, and its order of definition decides the order of children that several tests
 * expect. Other tests build records of their own by hand, to get deep chains or to watch the
 * initialise and deinitialise callbacks. Reference counting is covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/Varen/TObject.h"
#include "engine/Varen/TRefCounted.h"
#include "tests/support/AssertCapture.h"

// Fixture hierarchy, registered in this order (so a parent's first child is its last one here):
// TObject > TTestAnimal (abstract) > { TTestDog > TTestPuppy, TTestCat }; TObject > TTestMode.
namespace {

using Varen::TClass;
using Varen::TObject;

// The pure virtual method makes the class abstract, so its record can be searched and compared but
// cannot create an object.
class TTestAnimal : public TObject
{
	TDECLARE_CLASS(TTestAnimal, TObject)

public:
	virtual TINT Legs() const = 0;
};

class TTestDog : public TTestAnimal
{
	TDECLARE_CLASS(TTestDog, TTestAnimal)

public:
	TINT Legs() const override { return 4; }
	// The initial value lets a test see that creation through the record ran the constructor.
	TINT m_iBones = 3;
};

// Has no members of its own; it serves as the deepest level of the tree.
class TTestPuppy : public TTestDog
{
	TDECLARE_CLASS(TTestPuppy, TTestDog)
};

class TTestCat : public TTestAnimal
{
	TDECLARE_CLASS(TTestCat, TTestAnimal)

public:
	TINT Legs() const override { return 4; }
	// Makes the cat the largest and most aligned class of the fixture.
	long double m_aLives[9];
};

// Sits directly below TObject, so that the only base it shares with the animals is the root.
class TTestMode : public TObject
{
	TDECLARE_CLASS(TTestMode, TObject)
};

TDEFINE_CLASS_ABSTRACT(TTestAnimal, TObject);
// The order of these definitions matters. Each record goes to the front of its parent's list, so
// the cat, defined after the dog, becomes the first child. Swapping the two would break the
// sibling checks and the expected walk below.
TDEFINE_CLASS(TTestDog, TTestAnimal);
TDEFINE_CLASS(TTestPuppy, TTestDog);
TDEFINE_CLASS(TTestCat, TTestAnimal);
// The extended form also names the two callbacks and the version numbers, here 1 and 1.
TDEFINE_CLASS_EX(TTestMode, TObject, &Varen::TClassNoOperation, &Varen::TClassNoOperation, 1, 1);

TEST(TClass, RecordsHoldWhatTheirClassRegistered)
{
	EXPECT_STREQ(TGetClass(TObject).GetName(), "TObject");
	EXPECT_EQ(TGetClass(TObject).GetParent(), nullptr);
	EXPECT_EQ(TGetClass(TObject).GetVersion(), 0x00020000u);
	EXPECT_EQ(TGetClass(TObject).GetSize(), sizeof(TObject));

	EXPECT_EQ(TGetClass(TTestPuppy).GetParent(), &TGetClass(TTestDog));
	EXPECT_EQ(TGetClass(TTestDog).GetVersion(), 0x00010000u);
	EXPECT_EQ(TGetClass(TTestMode).GetVersionFirst(), 1u);
	EXPECT_EQ(TGetClass(TTestMode).GetVersionSecond(), 1u);
	EXPECT_EQ(TGetClass(TTestDog).GetSize(), sizeof(TTestDog));
	EXPECT_EQ(TGetClass(TTestDog).GetAlignment(), alignof(TTestDog));
	// Abstract: the real size, alignment 1.
	EXPECT_EQ(TGetClass(TTestAnimal).GetSize(), sizeof(TTestAnimal));
	EXPECT_EQ(TGetClass(TTestAnimal).GetAlignment(), 1u);

	// Registered later means earlier in the parent's child list.
	EXPECT_EQ(TGetClass(TTestAnimal).GetFirstChild(), &TGetClass(TTestCat));
	// The list under the animal is cat, dog, end. The puppy is missing from it because it hangs
	// below the dog.
	EXPECT_EQ(TGetClass(TTestCat).GetNextSibling(), &TGetClass(TTestDog));
	EXPECT_EQ(TGetClass(TTestDog).GetNextSibling(), nullptr);
}

TEST(TClass, FindIgnoresCaseAndSearchesOnlyBelowTheStart)
{
	VarenTest::AssertCapture oCapture;
	struct Case
	{
		const char* m_szName;
		TClass* m_pStart;
		TClass* m_pExpected;
	};
	// A null start searches the whole tree from TObject. With a start given, that record itself
	// may match and so may its descendants, but not its parent.
	const Case aCases[] = {
	    {"tobject", nullptr, &TGetClass(TObject)},
	    {"TOBJECT", nullptr, &TGetClass(TObject)},
	    {"TTestPuppy", nullptr, &TGetClass(TTestPuppy)},
	    {"ttestpuppy", nullptr, &TGetClass(TTestPuppy)},
	    {"ttestanimal", nullptr, &TGetClass(TTestAnimal)},
	    {"NoSuchClass", nullptr, nullptr},
	    {"TTestPuppy", &TGetClass(TTestDog), &TGetClass(TTestPuppy)},
	    {"TTestDog", &TGetClass(TTestDog), &TGetClass(TTestDog)},
	    // The start record's siblings are not searched.
	    {"TTestDog", &TGetClass(TTestCat), nullptr},
	    {"TTestAnimal", &TGetClass(TTestDog), nullptr},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(TClass::Find(rCase.m_szName, rCase.m_pStart), rCase.m_pExpected) << rCase.m_szName;
	// A name that is not found is an ordinary result and must not be reported.
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TClass, FindWithShortNamesReportsAndReadsNoFurtherThanTheTerminator)
{
	// A one-byte buffer: ASan catches any read of a second character.
	for (const char* szName : {"", "T"}) {
		VarenTest::AssertCapture oCapture;
		// Sized to the text and its terminator: one byte for "" and two for "T". For the empty
		// name the character at index 1 lies outside the buffer, so the check must stop at index
		// 0.
		std::vector<char> vecName(szName, szName + strlen(szName) + 1);
		EXPECT_EQ(TClass::Find(vecName.data()), nullptr);
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw("a_pcClassName[ 1 ] != 0"));
	}
}

TEST(TClass, IsAFollowsTheParentChain)
{
	struct Case
	{
		TClass* m_pClass;
		TClass* m_pOther;
		bool m_bExpected;
	};
	// A class counts as being itself. The relation holds upwards only, so a dog is not a puppy,
	// and siblings are unrelated.
	const Case aCases[] = {
	    {&TGetClass(TTestPuppy), &TGetClass(TTestPuppy), true},
	    {&TGetClass(TTestDog), &TGetClass(TTestDog), true},
	    {&TGetClass(TTestPuppy), &TGetClass(TTestDog), true},
	    {&TGetClass(TTestPuppy), &TGetClass(TTestAnimal), true},
	    {&TGetClass(TTestPuppy), &TGetClass(TObject), true},
	    {&TGetClass(TTestDog), &TGetClass(TTestPuppy), false},
	    {&TGetClass(TTestCat), &TGetClass(TTestDog), false},
	    {&TGetClass(TTestCat), &TGetClass(TTestPuppy), false},
	    {&TGetClass(TObject), &TGetClass(TTestAnimal), false},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(rCase.m_pClass->IsA(rCase.m_pOther), rCase.m_bExpected)
		    << rCase.m_pClass->GetName() << " IsA " << rCase.m_pOther->GetName();
}

TEST(TClass, CommonBaseIsTheDeepestSharedAncestor)
{
	struct Case
	{
		TClass* m_pA;
		TClass* m_pB;
		TClass* m_pExpected;
	};
	// If one class is an ancestor of the other, it is the answer itself, in either order of
	// arguments. Dog branch and cat meet at the animal, and the mode only at TObject.
	const Case aCases[] = {
	    {&TGetClass(TTestDog), &TGetClass(TTestPuppy), &TGetClass(TTestDog)},
	    {&TGetClass(TTestPuppy), &TGetClass(TTestDog), &TGetClass(TTestDog)},
	    {&TGetClass(TTestPuppy), &TGetClass(TTestCat), &TGetClass(TTestAnimal)},
	    {&TGetClass(TTestCat), &TGetClass(TTestCat), &TGetClass(TTestCat)},
	    {&TGetClass(TTestPuppy), &TGetClass(TTestMode), &TGetClass(TObject)},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(TClass::FindCommonBaseClass(rCase.m_pA, rCase.m_pB), rCase.m_pExpected);
}

// Two branches of 20 and 23 records below a shared chain of 5, under a root of their own.
TEST(TClass, CommonBaseOfChainsDeeperThanSixteen)
{
	// Records refer to their parents by address, and a deque leaves its elements in place when it
	// grows at the end. A vector could move them and leave those links dangling. The same holds
	// for the names passed as C strings.
	std::deque<TClass> dqRecords;
	std::deque<std::string> dqNames;
	auto Add = [&](TClass* a_pParent) {
		// The number is taken before the name is added, so the first record is TDeep0.
		dqNames.push_back("TDeep" + std::to_string(dqNames.size()));
		dqRecords.emplace_back(dqNames.back().c_str(), a_pParent, nullptr, nullptr, nullptr, nullptr,
		                       TUINT16(0), TUINT16(1), 8u, 1u);
		return &dqRecords.back();
	};
	// The shared chain gets numbers 0 to 4, the left branch 5 to 24, the right one 25 to 47 and
	// the separate root 48.
	TClass* pShared = Add(nullptr);
	for (int i = 0; i < 4; ++i)
		pShared = Add(pShared);
	TClass* pLeft = pShared;
	for (int i = 0; i < 20; ++i)
		pLeft = Add(pLeft);
	TClass* pRight = pShared;
	for (int i = 0; i < 23; ++i)
		pRight = Add(pRight);
	TClass* pOtherRoot = Add(nullptr);

	// The left end is 25 records deep and the right one 28, so the result must not depend on equal
	// depths.
	EXPECT_EQ(TClass::FindCommonBaseClass(pLeft, pRight), pShared);
	EXPECT_EQ(TClass::FindCommonBaseClass(pRight, pLeft->GetParent()), pShared);
	// Records under different roots have no common base, which gives null.
	EXPECT_EQ(TClass::FindCommonBaseClass(pLeft, pOtherRoot), nullptr);
	// The search begins at the first record, because this tree is not linked below TObject. Number
	// 47 is the last record of the right branch.
	EXPECT_EQ(TClass::Find("tdeep47", &dqRecords.front()), pRight);
}

TEST(TClass, MaxSizeAndAlignmentCoverTheSubtree)
{
	// A record without children answers with its own size.
	EXPECT_EQ(TGetClass(TTestPuppy).GetMaxSize(), sizeof(TTestPuppy));
	EXPECT_EQ(TGetClass(TTestDog).GetMaxSize(), std::max(sizeof(TTestDog), sizeof(TTestPuppy)));
	// The maximum covers all levels below, and the cat's array makes it the largest. Memory of
	// this size and alignment can hold an object of whichever class in the subtree is chosen.
	EXPECT_EQ(TGetClass(TTestAnimal).GetMaxSize(), sizeof(TTestCat));
	EXPECT_EQ(TGetClass(TTestAnimal).GetMaxAlignment(), alignof(TTestCat));
	EXPECT_EQ(TGetClass(TTestDog).GetMaxAlignment(), alignof(TTestDog));
}

TEST(TClass, AttachingTwiceLinksOnce)
{
	TClass oRoot("TAttachRoot", nullptr, nullptr, nullptr, nullptr, nullptr, TUINT16(0), TUINT16(1), 8u, 1u);
	// The constructor already links the record to its parent. Linking it at the front of the list
	// a second time would make it its own next sibling, and a walk over the children would not
	// end. The root has no parent, so it does not count as attached.
	TClass oChild("TAttachChild", &oRoot, nullptr, nullptr, nullptr, nullptr, TUINT16(0), TUINT16(1), 8u, 1u);
	EXPECT_TRUE(oChild.IsAttached());
	EXPECT_FALSE(oChild.AttachToParent());
	EXPECT_FALSE(oRoot.AttachToParent());
	EXPECT_FALSE(oRoot.IsAttached());
	EXPECT_EQ(oRoot.GetFirstChild(), &oChild);
	EXPECT_EQ(oChild.GetNextSibling(), nullptr);
	EXPECT_TRUE(TGetClass(TTestPuppy).IsAttached());
}

// Globals, because the callbacks take no argument through which a counter could be passed.
int s_iInitCalls = 0;
int s_iDeinitCalls = 0;
void CountInit()
{
	++s_iInitCalls;
}
void CountDeinit()
{
	++s_iDeinitCalls;
}

TEST(TClass, InitialiseAndDeinitialiseReportMisuseAndStillCall)
{
	VarenTest::AssertCapture oCapture;
	// Set back to 0 so that the totals also hold when the test is repeated in one process.
	s_iInitCalls = s_iDeinitCalls = 0;
	{
		TClass oClass("TInitProbe", nullptr, nullptr, nullptr, &CountInit, &CountDeinit, TUINT16(0),
		              TUINT16(1), 8u, 1u);
		oClass.Initialise();
		EXPECT_TRUE(oClass.IsInitialised());
		EXPECT_EQ(oCapture.Count(), 0u);
		// The second call is reported but runs the callback again, so a callback has to tolerate
		// being called twice. Deinitialise behaves the same way further down.
		oClass.Initialise();
		EXPECT_EQ(s_iInitCalls, 2);
		EXPECT_TRUE(oCapture.Saw("TFALSE == m_bInitialised"));

		oClass.Deinitialise();
		EXPECT_FALSE(oClass.IsInitialised());
		oClass.Deinitialise();
		EXPECT_EQ(s_iDeinitCalls, 2);
		EXPECT_TRUE(oCapture.Saw("TTRUE == m_bInitialised"));

		// Leaves the record initialised on purpose, so that the end of the scope has something to
		// deinitialise.
		oClass.Initialise();
	}
	// Destroying an initialised record deinitialises it.
	EXPECT_EQ(s_iDeinitCalls, 3);

	TClass oBare("TBare", nullptr, nullptr, nullptr, nullptr, nullptr, TUINT16(0), TUINT16(1), 8u, 1u);
	// Without an initialise callback the call does nothing, and the record does not count as
	// initialised.
	oBare.Initialise();
	EXPECT_FALSE(oBare.IsInitialised());
}

struct WalkLog
{
	std::vector<std::string> m_vecEvents;
	// Name of the record that the check turns down; null accepts each one.
	const char* m_szRefuse = nullptr;
};

void WalkBegin(TClass* a_pClass, void* a_pUser)
{
	static_cast<WalkLog*>(a_pUser)->m_vecEvents.push_back(std::string("begin ") + a_pClass->GetName());
}
void WalkEnd(TClass* a_pClass, void* a_pUser)
{
	static_cast<WalkLog*>(a_pUser)->m_vecEvents.push_back(std::string("end ") + a_pClass->GetName());
}
// Logs the visit before answering, so a refused record still appears in the list.
TBOOL WalkCheck(TClass* a_pClass, void* a_pUser)
{
	WalkLog* pLog = static_cast<WalkLog*>(a_pUser);
	pLog->m_vecEvents.push_back(std::string("check ") + a_pClass->GetName());
	return pLog->m_szRefuse == nullptr || strcmp(pLog->m_szRefuse, a_pClass->GetName()) != 0;
}

TEST(TClass, RecurseTreeGivesBeginAndEndTheRecordDescendedFrom)
{
	WalkLog oLog;
	TGetClass(TTestAnimal).RecurseTree(&WalkBegin, &WalkEnd, &WalkCheck, &oLog);
	// The cat has no children and gets a check only. On the way down from the dog to the puppy,
	// begin and end receive the animal and not the dog, which is why its name appears twice in
	// each role.
	const std::vector<std::string> vecExpected = {
	    "check TTestAnimal", "begin TTestAnimal", "check TTestCat",  "check TTestDog",
	    "begin TTestAnimal", "check TTestPuppy",  "end TTestAnimal", "end TTestAnimal",
	};
	EXPECT_EQ(oLog.m_vecEvents, vecExpected);

	// Only the first check prunes.
	WalkLog oRefuseChild;
	oRefuseChild.m_szRefuse = "TTestDog";
	TGetClass(TTestAnimal).RecurseTree(&WalkBegin, &WalkEnd, &WalkCheck, &oRefuseChild);
	// Refusing the dog changes nothing and the puppy is still visited: below the start the answer
	// of the check has no effect.
	EXPECT_EQ(oRefuseChild.m_vecEvents, vecExpected);

	WalkLog oRefuseTop;
	oRefuseTop.m_szRefuse = "TTestAnimal";
	TGetClass(TTestAnimal).RecurseTree(&WalkBegin, &WalkEnd, &WalkCheck, &oRefuseTop);
	// Refusing the start record ends the walk at once, without a begin or an end.
	EXPECT_EQ(oRefuseTop.m_vecEvents, std::vector<std::string>{"check TTestAnimal"});

	// Nothing is compared here; the call only has to run through.
	TClass::DumpObjectClassTree();
}

TEST(TClass, CreatesObjectsOfConcreteClassesOnly)
{
	// Name to object in one chain: the record found without regard to case creates an instance of
	// its own class, which Delete gives back.
	TObject* pObject = TClass::Find("ttestpuppy")->CreateObject();
	ASSERT_NE(pObject, nullptr);
	EXPECT_TRUE(pObject->IsExactly(&TGetClass(TTestPuppy)));
	EXPECT_TRUE(pObject->IsA(&TGetClass(TTestAnimal)));
	EXPECT_FALSE(pObject->IsExactly(&TGetClass(TTestDog)));
	EXPECT_EQ(TObject::DownCast<TTestDog>(pObject)->m_iBones, 3);
	pObject->Delete();

	// In-place creation needs memory that fits the class in both size and alignment. The object
	// starts at the address given.
	alignas(TTestDog) unsigned char aMemory[sizeof(TTestDog)];
	TObject* pInPlace = TGetClass(TTestDog).CreateObjectInPlace(aMemory);
	EXPECT_EQ(static_cast<void*>(pInPlace), static_cast<void*>(aMemory));
	EXPECT_EQ(pInPlace->GetClass(), &TGetClass(TTestDog));
	// The memory is a local array, so only the destructor may run. Delete is for objects made by
	// CreateObject.
	pInPlace->~TObject();

	// An abstract class gives null from both ways of creation, so callers have to check the
	// result.
	EXPECT_EQ(TGetClass(TTestAnimal).CreateObject(), nullptr);
	EXPECT_EQ(TGetClass(TTestAnimal).CreateObjectInPlace(aMemory), nullptr);
}

TEST(TObject, DownCastReportsAWrongClassAndDynamicCastRefusesIt)
{
	VarenTest::AssertCapture oCapture;
	TTestDog oDog;
	TObject* pDog = &oDog;

	EXPECT_EQ(TObject::DownCast<TTestAnimal>(pDog), &oDog);
	// Null passes through a downcast without a report.
	EXPECT_EQ(TObject::DownCast<TTestDog>(static_cast<TObject*>(nullptr)), nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);

	// A wrong downcast is reported but returns the pointer all the same. The object is still a
	// dog, so the test only compares the address and uses no cat member.
	TTestCat* pWrong = TObject::DownCast<TTestCat>(pDog);
	EXPECT_EQ(static_cast<TObject*>(pWrong), pDog);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("( this == TNULL ) || IsA( &TGetClass( C ) )"));

	// DynamicCast answers null instead, which makes it the one to use when the class is not known.
	EXPECT_EQ(TObject::DynamicCast<TTestCat>(pDog), nullptr);
	EXPECT_EQ(TObject::DynamicCast<TTestAnimal>(pDog), &oDog);
	EXPECT_EQ(TObject::DynamicCast<TTestDog>(static_cast<TObject*>(nullptr)), nullptr);
}

TEST(TRefCounted, ReleasingBelowOneReportsAndStaysAtZero)
{
	VarenTest::AssertCapture oCapture;
	Varen::TRefCounted oCounted;
	EXPECT_EQ(oCounted.GetRefCount(), 0);
	EXPECT_EQ(oCounted.IncRefCount(), 1);
	EXPECT_EQ(oCounted.IncRefCount(), 2);
	EXPECT_EQ(oCounted.DecRefCount(), 1);
	// Reaching 0 does not destroy the object here, as the test goes on using it.
	EXPECT_EQ(oCounted.DecRefCount(), 0);
	EXPECT_EQ(oCapture.Count(), 0u);
	// One release too many is reported and the count stays at 0 instead of going to -1.
	EXPECT_EQ(oCounted.DecRefCount(), 0);
	EXPECT_TRUE(oCapture.Saw("m_iRefCount >= 1"));
}

} // namespace
