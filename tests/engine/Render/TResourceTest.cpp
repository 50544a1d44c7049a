/*
 * Tests the life of render resources and the tree that owns them. A resource is created by the
 * tree, then given content by Create and made usable by Validate. DestroyResource only marks it
 * and everything below it as dying; FlushDyingResources later calls OnDestroy and deletes. The
 * test class records its virtual calls in one static list, and most checks compare that list with
 * the expected order. The fixture clears the list for every test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Render/TResource.h"
#include "engine/Render/TResourceTree.h"
#include "engine/Varen/TUtil.h"
#include "tests/support/AssertCapture.h"

using Varen::TResource;
using Varen::TResourceTree;

namespace VarenTest {

// Every test resource writes what happens to it here, as "<name>:<event>".
static std::vector<std::string> s_vecEvents;

// Records each event before passing it to the base class, so that the log shows the order of calls
// while creation, invalidation and destruction keep their real effect.
class TTestResource : public Varen::TResource
{
	TDECLARE_CLASS(TTestResource, Varen::TResource)

public:
	// The name can still be read here, since the TResource part is destructed after this body.
	~TTestResource() override { s_vecEvents.push_back(std::string(GetName()) + ":deleted"); }

	void Invalidate() override
	{
		s_vecEvents.push_back(std::string(GetName()) + ":invalidate");
		TResource::Invalidate();
	}

	void OnDestroy() override
	{
		s_vecEvents.push_back(std::string(GetName()) + ":ondestroy");
		TResource::OnDestroy();
		if (m_pDestroyAlongside != nullptr)
			m_pDestroyAlongside->DestroyResource();
	}

	TBOOL TryInvalidate() override
	{
		s_vecEvents.push_back(std::string(GetName()) + ":tryinvalidate");
		return TTRUE;
	}

	// Destroyed by this resource's OnDestroy, as owners of sub-resources do.
	TResource* m_pDestroyAlongside = nullptr;
};

// Adds nothing to its parent; it exists so that destroying by class can meet a derived class.
class TOtherTestResource : public TTestResource
{
	TDECLARE_CLASS(TOtherTestResource, TTestResource)
};

// Registered as abstract, so it passes the class check in CreateResource but yields no object,
// which reaches that function's last assertion.
class TAbstractTestResource : public Varen::TResource
{
	TDECLARE_CLASS(TAbstractTestResource, Varen::TResource)
};

TDEFINE_CLASS(TTestResource, Varen::TResource);
TDEFINE_CLASS(TOtherTestResource, TTestResource);
TDEFINE_CLASS_ABSTRACT(TAbstractTestResource, Varen::TResource);

namespace {

std::vector<std::string> s_vecLog;

// The assertion reports go to the log too; only the resource's own lines are kept, with their level.
void CollectLog(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// 10 is the length of "TResource:" with its colon. The level is put in front so that one
	// string comparison checks both level and text.
	if (std::strncmp(a_szMessage, "TResource:", 10) == 0) s_vecLog.push_back(std::to_string(a_iLevel) + " " + a_szMessage);
}

class TResourceLife : public ::testing::Test
{
protected:
	// This clear is needed besides the one in the destructor: m_oTree is destroyed after the
	// destructor's body and may still log deletions, which would otherwise open the next test's
	// list.
	TResourceLife() { s_vecEvents.clear(); }
	~TResourceLife() override { s_vecEvents.clear(); }

	// Makes a resource owned by m_oTree, valid unless a_bCreate is false, in which case it stays
	// in state 0. Callers must not delete the result, and it dangles once a flush has removed it.
	TTestResource* Make(const char* a_szName, TResource* a_pParent = nullptr, TBOOL a_bCreate = TTRUE)
	{
		TResource* pResource = m_oTree.CreateResource(&TGetClass(TTestResource), a_szName, a_pParent);
		if (a_bCreate)
		{
			pResource->Create();
			pResource->Validate();
		}
		return static_cast<TTestResource*>(pResource);
	}

	static std::vector<std::string> Events() { return s_vecEvents; }

	TResourceTree m_oTree{nullptr};
};

} // namespace

TEST_F(TResourceLife, CreationNumbersNamesAndLinks)
{
	// A made-up address that the tree and its resources only store and hand back.
	Varen::TRender* pRenderer = reinterpret_cast<Varen::TRender*>(0x1000);
	TResourceTree oTree(pRenderer);
	TResource* pGroup = oTree.CreateResource(&TGetClass(Varen::TNullResource), "Group", nullptr);
	TResource* pChild = oTree.CreateResource(&TGetClass(TTestResource), nullptr, pGroup);

	ASSERT_NE(pGroup, nullptr);
	ASSERT_NE(pChild, nullptr);
	EXPECT_TRUE(pGroup->IsA(&TGetClass(Varen::TNullResource)));
	EXPECT_EQ(pGroup->GetUId(), 1u);
	EXPECT_EQ(pChild->GetUId(), 2u);
	EXPECT_EQ(oTree.GetNextUId(), 3u);
	EXPECT_STREQ(pGroup->GetName(), "Group");
	EXPECT_STREQ(pChild->GetName(), "res:2");
	EXPECT_EQ(pChild->GetRenderer(), pRenderer);
	EXPECT_EQ(pChild->Parent(), pGroup);
	EXPECT_EQ(pGroup->Parent(), nullptr);
	// The renderer creates the resource; its owner creates the content.
	EXPECT_EQ(pChild->GetState(), 0u);
	EXPECT_EQ(oTree.Count(), 2);
}

TEST_F(TResourceLife, NamesAreCutToTheirBuffer)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiUId;
		const char* m_szStored;
		bool m_bReported;
	};
	// A name keeps 14 characters. The largest id just fits, "res:" plus ten digits making 14; a
	// 14-letter name is stored whole and a 15-letter one loses its last letter and is reported.
	const Case aCases[] = {
	    {nullptr, 7, "res:7", false},
	    {nullptr, 4294967295u, "res:4294967295", false},
	    {"abcdefghijklmn", 1, "abcdefghijklmn", false},
	    {"abcdefghijklmno", 1, "abcdefghijklmn", true},
	    {"a very long resource name indeed", 1, "a very long re", true},
	};
	Varen::TUtil::LogSink fnPrevious = Varen::TUtil::SetLogSink(CollectLog);
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szStored);
		AssertCapture oCapture;
		s_vecLog.clear();
		TTestResource oResource;
		// The id is set first because a null name is built from it: 7 gives "res:7".
		oResource.SetUId(rCase.m_uiUId);
		oResource.SetName(rCase.m_szName);
		EXPECT_STREQ(oResource.GetName(), rCase.m_szStored);
		EXPECT_EQ(oCapture.Saw("T2String8::Length( name ) <= TINT( MAXNAMELEN )"), rCase.m_bReported);
		if (rCase.m_bReported)
		{
			ASSERT_EQ(s_vecLog.size(), 1u);
			EXPECT_EQ(s_vecLog[0], std::to_string(Varen::TUtil::LOGLEVEL_ERROR) + " TResource: the name \"" + rCase.m_szName +
			                           "\" is longer than 14 characters; its first 14 are kept");
		}
		else
		{
			EXPECT_TRUE(s_vecLog.empty());
		}
	}
	// The sink is global, so the previous one goes back before later tests log anything.
	Varen::TUtil::SetLogSink(fnPrevious);
	s_vecEvents.clear();
}

TEST_F(TResourceLife, CreationIsRefusedForClassesThatMakeNoResource)
{
	struct Case
	{
		const Varen::TClass* m_pClass;
		const char* m_szReport;
	};
	// One row for each check in CreateResource, in turn: no class, a class that is not a resource,
	// and a resource class that cannot be instantiated.
	const Case aCases[] = {
	    {nullptr, "TNULL != a_pClass"},
	    {&TGetClass(Varen::TObject), "a_pClass->IsA( &TGetClass( TResource ) )"},
	    {&TGetClass(TAbstractTestResource), "TNULL != pResource"},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szReport);
		AssertCapture oCapture;
		EXPECT_EQ(m_oTree.CreateResource(rCase.m_pClass, "x", nullptr), nullptr);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
	}
	EXPECT_EQ(m_oTree.Count(), 0);
	// A refused request uses up no id, so the next resource would still be number 1.
	EXPECT_EQ(m_oTree.GetNextUId(), 1u);
}

TEST_F(TResourceLife, StatesFollowCreateValidateAndDestroy)
{
	TTestResource* pResource = Make("r", nullptr, TFALSE);
	// Valid and created are separate states and IsValid needs both. Validate is tried alone first,
	// then undone by Invalidate, so that Create can be tried alone as well.
	EXPECT_TRUE(pResource->Validate());
	EXPECT_FALSE(pResource->IsValid()) << "valid needs created too";
	pResource->Invalidate();
	EXPECT_TRUE(pResource->Create());
	EXPECT_FALSE(pResource->IsValid());
	EXPECT_TRUE(pResource->Validate());
	EXPECT_TRUE(pResource->IsValid());
	{
		AssertCapture oCapture;
		pResource->Create();
		EXPECT_TRUE(oCapture.Saw("TFALSE == IsCreated()"));
	}

	pResource->DestroyResource();
	EXPECT_TRUE(pResource->IsDying());
	EXPECT_FALSE(pResource->IsValid());
	// Dying does not clear the created state. The flush depends on it to decide whether OnDestroy
	// has to be called.
	EXPECT_TRUE(pResource->IsCreated());
	AssertCapture oCapture;
	EXPECT_FALSE(pResource->Validate());
	EXPECT_TRUE(oCapture.Saw("!( m_State & TResourceState_Dying )"));
	EXPECT_FALSE(pResource->IsValid()) << "dying is final";
}

TEST_F(TResourceLife, ValidatingBelowADyingParentIsReported)
{
	TTestResource* pParent = Make("p");
	TTestResource* pChild = Make("c", pParent, TFALSE);
	pChild->Create();
	// Marked by hand so that the child itself is not dying.
	pParent->AddState(Varen::TResourceState_Dying);
	pParent->Invalidate();
	AssertCapture oCapture;
	// The dying parent is reported but does not block the call, unlike a resource that is dying
	// itself, whose Validate returns false.
	EXPECT_TRUE(pChild->Validate());
	EXPECT_TRUE(oCapture.Saw("( TNULL == Parent() ) || ( TFALSE == Parent()->IsDying() )"));
	// AddState marked the parent alone, without the walk over its children that DestroyResource
	// does, so the child is marked here before the flush.
	pChild->DestroyResource();
	m_oTree.FlushDyingResources();
	EXPECT_EQ(m_oTree.Count(), 0);
}

TEST_F(TResourceLife, DestroyingMarksTheSubtreeAndDeletesNothing)
{
	TTestResource* pParent = Make("p");
	TTestResource* pA = Make("a", pParent);
	TTestResource* pA1 = Make("a1", pA);
	TTestResource* pB = Make("b", pParent);
	TTestResource* pSibling = Make("s");
	// Destroyed ahead of its parent, with the log cleared afterwards, so that a second
	// invalidation of b would stand out.
	pB->DestroyResource();
	s_vecEvents.clear();

	pParent->DestroyResource();
	for (TResource* pResource : {(TResource*)pParent, (TResource*)pA, (TResource*)pA1, (TResource*)pB})
	{
		EXPECT_TRUE(pResource->IsDying());
		EXPECT_FALSE(pResource->IsValid());
	}
	EXPECT_FALSE(pSibling->IsDying());
	// Children are invalidated after their own children; b, dying before, is skipped.
	EXPECT_EQ(Events(), (std::vector<std::string>{"a1:invalidate", "a:invalidate", "p:invalidate"}));
	// All five are still in the tree: three marked now, b marked before, and the untouched
	// sibling.
	EXPECT_EQ(m_oTree.Count(), 5);
	EXPECT_TRUE(m_oTree.HasDyingResources());
}

TEST_F(TResourceLife, FlushDeletesChildrenFirstAndKeepsLiveParents)
{
	// The tree is live(dying(d1, d2), kept). Only the middle branch is destroyed, leaving two
	// resources.
	TTestResource* pLive = Make("live");
	TTestResource* pDying = Make("dying", pLive);
	Make("d1", pDying);
	Make("d2", pDying, TFALSE);
	TTestResource* pKept = Make("kept", pLive);
	pDying->DestroyResource();
	s_vecEvents.clear();

	m_oTree.FlushDyingResources();
	// d2 was never created, so it is deleted without OnDestroy.
	EXPECT_EQ(Events(), (std::vector<std::string>{"d1:ondestroy", "d1:deleted", "d2:deleted", "dying:ondestroy",
	                                              "dying:deleted"}));
	EXPECT_EQ(m_oTree.Count(), 2);
	EXPECT_EQ(pLive->FirstChild(), pKept);
	// Siblings form a ring, so an only child is its own Next. This shows that the deleted
	// neighbour was unlinked.
	EXPECT_EQ(pKept->Next(), pKept);
	EXPECT_FALSE(m_oTree.HasDyingResources());
	EXPECT_TRUE(pLive->IsValid());
}

TEST_F(TResourceLife, DestructionDuringAFlushRunsAnotherPass)
{
	// b comes before a in the ring, so the first pass has passed b when a's OnDestroy
	// destroys it.
	TTestResource* pB = Make("b");
	TTestResource* pA = Make("a");
	pA->m_pDestroyAlongside = pB;
	pA->DestroyResource();

	m_oTree.FlushDyingResources();
	EXPECT_EQ(m_oTree.Count(), 0);
	EXPECT_FALSE(m_oTree.HasDyingResources());
	// b goes last, although it stands first in the ring, because it was marked only while a was
	// being deleted. A single pass would have left it behind.
	EXPECT_EQ(s_vecEvents.back(), "b:deleted");
}

TEST_F(TResourceLife, InPlaceResourcesAreDestructedButNotFreed)
{
	// The buffer needs the alignment of the class it will hold. It must also outlive the resource:
	// m_oTree belongs to the fixture and lives longer than this function, so the flush below has
	// to run before the buffer goes.
	alignas(TTestResource) unsigned char aMemory[sizeof(TTestResource)];
	TResource* pResource = m_oTree.CreateResourceInPlace(&TGetClass(TTestResource), aMemory, "inplace", nullptr);
	ASSERT_EQ(static_cast<void*>(pResource), static_cast<void*>(aMemory));
	EXPECT_TRUE(pResource->IsExternal());
	pResource->Create();
	pResource->DestroyResource();
	s_vecEvents.clear();

	// Freeing stack memory would be reported by the sanitizer build.
	m_oTree.FlushDyingResources();
	EXPECT_EQ(Events(), (std::vector<std::string>{"inplace:ondestroy", "inplace:deleted"}));
	EXPECT_EQ(m_oTree.Count(), 0);
}

TEST_F(TResourceLife, DestroyingByClassTakesDerivedClassesOnly)
{
	TResource* pGroup = m_oTree.CreateResource(&TGetClass(Varen::TNullResource), "g", nullptr);
	TResource* pOther = m_oTree.CreateResource(&TGetClass(TOtherTestResource), "other", pGroup);
	TResource* pNull = m_oTree.CreateResource(&TGetClass(Varen::TNullResource), "null", pGroup);
	TResource* pTop = Make("top");

	// Starts at the first top-level resource and covers its siblings and all levels below. The
	// group does not match, but the walk still enters it and finds other. The class itself counts
	// as well as its derived classes, so top goes too.
	m_oTree.DestroyResourcesOfClass(&TGetClass(TTestResource), m_oTree.ChildOfRoot());
	EXPECT_FALSE(pGroup->IsDying());
	EXPECT_TRUE(pOther->IsDying());
	EXPECT_FALSE(pNull->IsDying());
	EXPECT_TRUE(pTop->IsDying());
	m_oTree.FlushDyingResources();
	EXPECT_EQ(m_oTree.Count(), 2);
}

TEST_F(TResourceLife, RecurseTreeWalksPreOrder)
{
	// The tree is a(a1(a1x), a2), b.
	TTestResource* pA = Make("a");
	TTestResource* pA1 = Make("a1", pA);
	Make("a1x", pA1);
	Make("a2", pA);
	Make("b");

	struct Walk
	{
		std::vector<std::string> m_vecNames;
		std::string m_strStopAt;
	};
	// Gets its state through the user pointer, as a plain function pointer cannot capture. The
	// name is recorded before the return value is worked out, so the resource that stops the walk
	// is still in the list.
	auto fnVisit = [](TResource* a_pResource, void* a_pUserData) -> TBOOL {
		Walk* pWalk = static_cast<Walk*>(a_pUserData);
		pWalk->m_vecNames.push_back(a_pResource->GetName());
		return pWalk->m_strStopAt != a_pResource->GetName();
	};

	Walk oAll;
	// With no start resource the walk goes on to the siblings of a and reaches b. Given a start,
	// as in the next walk, it stays inside that subtree.
	EXPECT_TRUE(pA->RecurseTree(fnVisit, nullptr, &oAll));
	EXPECT_EQ(oAll.m_vecNames, (std::vector<std::string>{"a", "a1", "a1x", "a2", "b"}));

	Walk oSubtree;
	EXPECT_TRUE(pA->RecurseTree(fnVisit, pA1, &oSubtree));
	EXPECT_EQ(oSubtree.m_vecNames, (std::vector<std::string>{"a1", "a1x"})) << "a2 is a sibling of the start";

	Walk oStopped{{}, "a1x"};
	// The false from the visitor at a1x ends the whole walk, not just that branch, and is passed
	// on to the caller: a2 and b are not visited.
	EXPECT_FALSE(pA->RecurseTree(fnVisit, nullptr, &oStopped));
	EXPECT_EQ(oStopped.m_vecNames, (std::vector<std::string>{"a", "a1", "a1x"}));

	m_oTree.TryInvalidateAllResources();
	EXPECT_EQ(s_vecEvents.back(), "b:tryinvalidate");
}

TEST_F(TResourceLife, SetParentMovesTheSubtreeButNeverBelowItself)
{
	TTestResource* pA = Make("a");
	TTestResource* pA1 = Make("a1", pA);
	TTestResource* pB = Make("b");

	pA->SetParent(pB);
	EXPECT_EQ(pA->Parent(), pB);
	EXPECT_EQ(pA1->Parent(), pA);
	EXPECT_EQ(m_oTree.Count(), 3);

	{
		AssertCapture oCapture;
		// After the move above, the chain is b, a, a1, so a1 is a descendant of b. The request is
		// reported and b stays at the top level.
		pB->SetParent(pA1);
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_EQ(pB->Parent(), nullptr) << "a cycle would cut b off the root";
	}

	pA->SetParent(nullptr);
	EXPECT_EQ(pA->Parent(), nullptr);
	// With two resources in the ring this shows only that they are siblings again; that b is first
	// follows from the ChildOfRoot check below.
	EXPECT_EQ(pB->Next(), pA);

	TTestResource* pB1 = Make("b1", pB);
	TTestResource* pB2 = Make("b2", pB);
	// Reorders the children of b from b1, b2 to b2, b1.
	m_oTree.MoveResourceToBack(pB1);
	EXPECT_EQ(pB->FirstChild(), pB2);
	EXPECT_EQ(pB2->Next(), pB1);
	m_oTree.MoveResourceToBack(pB);
	EXPECT_EQ(m_oTree.ChildOfRoot(), pB) << "top-level resources stay where they are";
}

TEST_F(TResourceLife, SetParentUnderADyingResourceIsReported)
{
	TTestResource* pA = Make("a");
	TTestResource* pB = Make("b");
	pB->DestroyResource();
	AssertCapture oCapture;
	// The move is reported but still carried out. As the flush deletes children along with their
	// dying parent, a goes too, although nobody destroyed it directly.
	pA->SetParent(pB);
	EXPECT_TRUE(oCapture.Saw("( TNULL == a_pParent ) || ( TTRUE == IsDying() ) || ( TFALSE == a_pParent->IsDying() )"));
	m_oTree.FlushDyingResources();
	EXPECT_EQ(m_oTree.Count(), 0) << "the moved resource dies with its new parent";
}

TEST_F(TResourceLife, TheTreeReleasesEveryResourceWhenItGoes)
{
	{
		// The inner scope runs the tree's destructor before the log is read.
		TResourceTree oTree(nullptr);
		TResource* pGroup = oTree.CreateResource(&TGetClass(TTestResource), "g", nullptr);
		pGroup->Create();
		oTree.CreateResource(&TGetClass(TTestResource), "c", pGroup)->Create();
	}
	// Two separate passes: the whole subtree is invalidated first, then OnDestroy and deletion
	// run, children before parents in both. Invalidate is called although neither resource was
	// ever validated.
	EXPECT_EQ(Events(), (std::vector<std::string>{"c:invalidate", "g:invalidate", "c:ondestroy", "c:deleted",
	                                              "g:ondestroy", "g:deleted"}));
}

} // namespace VarenTest
