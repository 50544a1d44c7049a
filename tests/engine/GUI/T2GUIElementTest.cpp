/*
 * Checks the 2D GUI element: how it stores sizes, flags, colour and placement, how children are
 * linked, and how ticks and draws travel through the tree. The plain tests use elements on their
 * own, while the fixture hangs them on the GUI's root and drives whole frames through T2GUI.
 * Positions are checked from two sides, the transform an element computes for itself and the stack
 * the recording renderer composed from its pushes. Call order is checked through a string log
 * shared by the test elements and the render callback. The visibility mask, the callback's log
 * pointer and the memory hooks are global, so each is put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Core/TMemory_Context.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr TFLOAT kT2GUIElementPi = 3.14159265f;
constexpr TFLOAT kT2GUIElementTolerance = 1.0e-3f;

// An element that records its ticks and its draws, and can be told to skip or to leave its
// parent while it ticks.
class T2GUIElementTestElement : public T2GUIElement
{
public:
	// The log is borrowed and may be null, in which case ticks are still counted but no names are
	// written. Several elements share one log so that their relative order shows.
	explicit T2GUIElementTestElement(const char* a_szName, std::vector<std::string>* a_pLog = TNULL)
	    : m_strName(a_szName), m_pLog(a_pLog)
	{
	}

	void Tick(TFLOAT a_fDeltaTime) override
	{
		m_iTicks++;
		m_fLastDeltaTime = a_fDeltaTime;
		if (m_pLog != TNULL) m_pLog->push_back("tick " + m_strName);
		// Leaving the parent before the base Tick is the hard case: the parent is still walking
		// its list, and this element's own children must still be ticked by the call below.
		if (m_bUnlinkInTick) Unlink();
		T2GUIElement::Tick(a_fDeltaTime);
	}
	TBOOL SkipTick() const override { return m_bSkipTick; }
	void PreRender() override
	{
		if (m_pLog != TNULL) m_pLog->push_back("draw " + m_strName);
		T2GUIElement::PreRender();
	}

	// An XUI element whose pivot vector is m_vPivot.
	void MakeXUI(const TVector2& a_rvPivot)
	{
		// GetPivot answers m_vPivot only while this flag is set; without it the vector would have
		// no effect.
		m_uiFlags |= FLAGS_XUIELEMENT;
		m_vPivot = a_rvPivot;
	}
	const TVector2* GetPivot() const override
	{
		return GetFlag(FLAGS_XUIELEMENT) ? &m_vPivot : T2GUIElement::GetPivot();
	}

	std::string m_strName;
	std::vector<std::string>* m_pLog;
	TVector2 m_vPivot = TVector2(0.0f, 0.0f);
	TINT m_iTicks = 0;
	TFLOAT m_fLastDeltaTime = 0.0f;
	TBOOL m_bUnlinkInTick = TFALSE;
	TBOOL m_bSkipTick = TFALSE;
};

// The render callback receives nothing but the element, so it finds its log here. A test must set
// this before drawing with the callback and clear it before the log goes out of scope.
std::vector<std::string>* s_pT2GUIElementCallbackLog = TNULL;

void T2GUIElementTestCallback(T2GUIElement* a_pElement)
{
	// The cast is unchecked, so the callback may be set only on a T2GUIElementTestElement.
	s_pT2GUIElementCallbackLog->push_back("callback " + static_cast<T2GUIElementTestElement*>(a_pElement)->m_strName);
}

// Returns a copy of the list in order, so a caller can unlink the children while looping over the
// result.
std::vector<T2GUIElement*> T2GUIElementChildren(const T2GUIElement& a_rParent)
{
	std::vector<T2GUIElement*> vecChildren;
	for (T2GUIElement* pChild = a_rParent.GetFirstChild(); pChild != TNULL; pChild = a_rParent.GetNextChild(pChild))
		vecChildren.push_back(pChild);
	return vecChildren;
}

TVector2 T2GUIElementApply(const T2GUITransform& a_rTransform, TFLOAT a_fX, TFLOAT a_fY)
{
	TVector2 vOut;
	a_rTransform.Transform(TVector2(a_fX, a_fY), vOut);
	return vOut;
}

// The 2D GUI opened with a recording renderer: the root is 0 x 0 (no display), so elements
// hung on it sit at the origin with an identity placement.
class T2GUIElementTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The instance has to be open before it can take the renderer or hand out its root.
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		m_pRoot = T2GUI::GetInstance()->GetRootElement();
	}

	void TearDown() override
	{
		// Unlink changes the list, so the first child is read afresh on each round until none is
		// left. This runs before Close so that the root is empty by then.
		while (T2GUIElement* pChild = m_pRoot->GetFirstChild())
			pChild->Unlink();
		T2GUI::Close();
		// The mask is static and outlives the GUI; a value left by one test would hide elements in
		// the next.
		T2GUIElement::s_uiGlobalVisMask = 0xFF;
	}

	// The top of the renderer's stack during the a_iPush-th push of the last frame.
	const RecordingGUIRenderer::Affine& PushedTop(size_t a_iPush) const
	{
		// Stands in for a push that was not recorded, so that a wrong index fails the expectation
		// below instead of reading past the vector. Push 0 belongs to the root, so the first
		// element under it is push 1.
		static const RecordingGUIRenderer::Affine s_oNone;
		std::vector<const RecordingGUIRenderer::Call*> vecPushes = m_oRenderer.GetCalls(RecordingGUIRenderer::Op::PushTransform);
		EXPECT_LT(a_iPush, vecPushes.size());
		return a_iPush < vecPushes.size() ? vecPushes[a_iPush]->m_oTop : s_oNone;
	}

	void Draw()
	{
		// Clearing first makes push indices count from the start of this frame and limits the
		// error check below to it.
		m_oRenderer.ClearCalls();
		T2GUI::GetInstance()->Render();
		EXPECT_TRUE(m_oRenderer.GetErrors().empty());
	}

	RecordingGUIRenderer m_oRenderer;
	T2GUIElement* m_pRoot = TNULL;
};

TEST(T2GUIElementSizes, StoredInSixthsTruncatedToSixteenBits)
{
	const struct
	{
		TFLOAT m_fValue;
		TINT16 m_iSixths;
		TFLOAT m_fReadBack;
	} aCases[] = {
		{10.0f, 60, 10.0f},
		{0.1f, 0, 0.0f},
		{5461.0f, 32766, 5461.0f},
		{0.5f, 3, 0.5f},
		{0.3f, 1, 0.16666667f},
		{-2.0f, -12, -2.0f},
		{1.0f / 6.0f, 1, 0.16666667f},
		// Above about 5461.17 the low 16 bits wrap.
		{5462.0f, -32764, -32764 * 0.16666667f},
		{std::numeric_limits<TFLOAT>::quiet_NaN(), 0, 0.0f},
		{1.0e10f, 0, 0.0f},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fValue);
		EXPECT_EQ(T2GUIElement::ToSixths(rCase.m_fValue), rCase.m_iSixths);
		T2GUIElement oElement;
		// Width and height go through the same conversion, so both must read back as the value
		// expected for the table's sixths.
		oElement.SetDimensions(rCase.m_fValue, rCase.m_fValue);
		TFLOAT fWidth;
		TFLOAT fHeight;
		oElement.GetDimensions(fWidth, fHeight);
		EXPECT_EQ(fWidth, rCase.m_fReadBack);
		EXPECT_EQ(fHeight, rCase.m_fReadBack);
		EXPECT_EQ(oElement.GetWidth(), rCase.m_fReadBack);
	}
}

TEST(T2GUIElementSizes, NegativeSizesAreReportedAndStored)
{
	T2GUIElement oElement;
	{
		VarenTest::AssertCapture oCapture;
		oElement.SetWidth(-3.0f);
		oElement.SetHeight(-1.5f);
		// Saw is given the text of the asserted condition, so renaming the setters' parameters
		// means changing these strings too.
		EXPECT_TRUE(oCapture.Saw("a_fWidth >= 0.0f"));
		EXPECT_TRUE(oCapture.Saw("a_fHeight >= 0.0f"));
	}
	// The report does not stop the store: -3 is kept as -18 sixths and -1.5 as -9, and both read
	// back exactly.
	EXPECT_EQ(oElement.GetWidth(), -3.0f);
	EXPECT_EQ(oElement.GetHeight(), -1.5f);
	// SetDimensions stores without a check.
	oElement.SetDimensions(-1.0f, 2.0f);
	EXPECT_EQ(oElement.GetWidth(), -1.0f);
}

TEST(T2GUIElementState, DefaultsFlagsAndColour)
{
	T2GUIElement oElement;
	EXPECT_EQ(oElement.GetColour(), 0xFFFFFFFFu);
	EXPECT_EQ(oElement.GetRenderMask(), 0xFF);
	EXPECT_EQ(oElement.GetAnchor(), T2GUIElement::ANCHOR_CENTRE);
	EXPECT_EQ(oElement.GetPivotIndex(), T2GUIElement::ANCHOR_CENTRE);
	EXPECT_TRUE(oElement.GetFlag(T2GUIElement::FLAGS_VISIBLE));
	EXPECT_TRUE(oElement.GetFlag(T2GUIElement::FLAGS_BIT1));
	EXPECT_FALSE(oElement.GetFlag(T2GUIElement::FLAGS_XUIELEMENT));
	EXPECT_EQ(oElement.GetWidth(), 0.0f);
	EXPECT_EQ(oElement.GetParent(), nullptr);
	EXPECT_EQ(oElement.GetFirstChild(), nullptr);
	EXPECT_EQ(oElement.GetPivot()->x, 0.0f);
	EXPECT_EQ(oElement.GetPivot()->y, 0.0f);
	EXPECT_EQ(T2GUIElement::s_uiGlobalVisMask, 0xFF);

	oElement.SetVisible(TFALSE);
	oElement.SetFlagBit1(TFALSE);
	EXPECT_FALSE(oElement.GetFlag(T2GUIElement::FLAGS_VISIBLE | T2GUIElement::FLAGS_BIT1));
	oElement.SetFlagBit1(TTRUE);
	// Asked for several bits, GetFlag is true as soon as one of them is set: here BIT1 is on while
	// VISIBLE is still off.
	EXPECT_TRUE(oElement.GetFlag(T2GUIElement::FLAGS_VISIBLE | T2GUIElement::FLAGS_BIT1));
	EXPECT_FALSE(oElement.GetFlag(T2GUIElement::FLAGS_VISIBLE));

	// Alpha is scaled by 255 and truncated into the top byte, and the lower 24 bits stay as they
	// were. 0.5 gives 127.5 and so 0x7F; 0.999 gives 254.7 and so 0xFE.
	const struct
	{
		TUINT32 m_uiColour;
		TFLOAT m_fAlpha;
		TUINT32 m_uiResult;
	} aAlphaCases[] = {
		{0xFF123456, 0.5f, 0x7F123456},
		{0x00ABCDEF, 1.0f, 0xFFABCDEF},
		{0xFFFFFFFF, 0.0f, 0x00FFFFFF},
		{0xFF000000, 0.999f, 0xFE000000},
	};
	for (const auto& rCase : aAlphaCases) {
		oElement.SetColour(rCase.m_uiColour);
		oElement.SetAlpha(rCase.m_fAlpha);
		EXPECT_EQ(oElement.GetColour(), rCase.m_uiResult) << rCase.m_fAlpha;
	}
	oElement.SetColour(0xFFFFFFFF);
	oElement.SetAlpha(0.5f);
	// The round trip returns the truncated byte, 127 / 255, and not the 0.5 that was set.
	EXPECT_EQ(oElement.GetAlpha(), 127.0f / 255.0f);
}

TEST(T2GUIElementState, PointsOnTheEdgesAreInside)
{
	T2GUIElement oElement;
	oElement.SetDimensions(20.0f, 10.0f);
	TFLOAT fX;
	TFLOAT fY;
	// The origin is the element's centre, so a 20 x 10 element runs from (-10, -5) to (10, 5).
	oElement.GetMins(fX, fY);
	EXPECT_EQ(fX, -10.0f);
	EXPECT_EQ(fY, -5.0f);
	oElement.GetMaxs(fX, fY);
	EXPECT_EQ(fX, 10.0f);
	EXPECT_EQ(fY, 5.0f);

	// The corners and an edge point lie exactly on the bounds and count as inside; a hundredth
	// beyond any one side is outside.
	const struct
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TBOOL m_bInside;
	} aCases[] = {
		{0.0f, 0.0f, TTRUE},      {-10.0f, -5.0f, TTRUE},  {10.0f, 5.0f, TTRUE},     {10.0f, -5.0f, TTRUE},
		{-10.0f, 0.0f, TTRUE},    {10.01f, 0.0f, TFALSE},  {-10.01f, 0.0f, TFALSE}, {0.0f, 5.01f, TFALSE},
		{0.0f, -5.01f, TFALSE},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(oElement.IsPointInside(TVector2(rCase.m_fX, rCase.m_fY)), rCase.m_bInside)
		    << rCase.m_fX << ", " << rCase.m_fY;
}

TEST(T2GUIElementState, SetTransformRotatesFromIdentityAndPlaces)
{
	T2GUIElement oElement;
	// A scale of 3 is put in first to show that SetTransform starts over: had it been kept, the
	// rows below would hold 768 instead of 256.
	oElement.GetTransform() = T2GUITransform(3.0f, 3.0f);
	oElement.SetTransform(12.0f, -7.5f, kT2GUIElementPi / 2.0f);
	const T2GUITransform& rTransform = oElement.GetTransform();
	// In 8.8 fixed point 256 is 1, so the quarter turn sends the x axis to (0, 1) and the y axis
	// to (-1, 0).
	EXPECT_EQ(rTransform.m_Rot[0].m_iX, 0);
	EXPECT_EQ(rTransform.m_Rot[0].m_iY, 256);
	EXPECT_EQ(rTransform.m_Rot[1].m_iX, -256);
	EXPECT_EQ(rTransform.m_Rot[1].m_iY, 0);
	EXPECT_EQ(rTransform.m_Pos.x, 12.0f);
	EXPECT_EQ(rTransform.m_Pos.y, -7.5f);
}

TEST(T2GUIElementTree, LinkingOrderAndMovingBetweenParents)
{
	T2GUIElement oParent;
	T2GUIElement oOther;
	T2GUIElementTestElement oA("a");
	T2GUIElementTestElement oB("b");
	T2GUIElementTestElement oC("c");
	T2GUIElementTestElement oD("d");
	T2GUIElementTestElement oE("e");

	oParent.AddChildTail(&oB);
	oParent.AddChildTail(&oC);
	oParent.AddChildHead(&oA);
	// The new child comes first and its neighbour second. From a, b, c this puts d before c, and
	// the next call puts e after c.
	oParent.InsertChildBefore(&oD, &oC, TTRUE);
	oParent.InsertChildAfter(&oE, &oC, TTRUE);
	EXPECT_EQ(T2GUIElementChildren(oParent), (std::vector<T2GUIElement*>{&oA, &oB, &oD, &oC, &oE}));
	for (T2GUIElement* pChild : T2GUIElementChildren(oParent))
		EXPECT_EQ(pChild->GetParent(), &oParent);
	// The walk ends with null after the last child; it does not come round to the first.
	EXPECT_EQ(oParent.GetNextChild(&oE), nullptr);

	// Adding a child elsewhere takes it out of its old list first.
	oOther.AddChildTail(&oD);
	EXPECT_EQ(oD.GetParent(), &oOther);
	EXPECT_EQ(T2GUIElementChildren(oParent), (std::vector<T2GUIElement*>{&oA, &oB, &oC, &oE}));
	EXPECT_EQ(T2GUIElementChildren(oOther), (std::vector<T2GUIElement*>{&oD}));
	// Re-adding a child moves it within its list.
	oParent.AddChildTail(&oA);
	EXPECT_EQ(T2GUIElementChildren(oParent), (std::vector<T2GUIElement*>{&oB, &oC, &oE, &oA}));

	// Unlink returns the element itself and clears both its parent and its place in the list.
	EXPECT_EQ(oC.Unlink(), &oC);
	EXPECT_EQ(oC.GetParent(), nullptr);
	EXPECT_FALSE(oC.IsLinked());
	EXPECT_EQ(T2GUIElementChildren(oParent), (std::vector<T2GUIElement*>{&oB, &oE, &oA}));

	// An element destroyed while in a list leaves it.
	{
		T2GUIElementTestElement oTemporary("t");
		oParent.AddChildHead(&oTemporary);
	}
	EXPECT_EQ(T2GUIElementChildren(oParent), (std::vector<T2GUIElement*>{&oB, &oE, &oA}));

	// The loop runs over a copied vector, so unlinking does not disturb it.
	for (T2GUIElement* pChild : T2GUIElementChildren(oParent))
		pChild->Unlink();
	oD.Unlink();
}

TEST(T2GUIElementTree, InsertingNextToAForeignChildIsReported)
{
	T2GUIElement oParent;
	T2GUIElement oOther;
	T2GUIElement oForeign;
	T2GUIElement oNew;
	oOther.AddChildTail(&oForeign);
	{
		VarenTest::AssertCapture oCapture;
		oParent.InsertChildAfter(&oNew, &oForeign, TTRUE);
		EXPECT_TRUE(oCapture.Saw("a_pPrevious->m_pParent == this"));
		// Taken out between the two calls, so that the second insertion also starts from an
		// element that is in no list.
		oNew.Unlink();
		oParent.InsertChildBefore(&oNew, &oForeign, TTRUE);
		EXPECT_TRUE(oCapture.Saw("a_pNext->m_pParent == this"));
	}
	oNew.Unlink();
	oForeign.Unlink();
}

// An element destroyed with children reports it and leaves them detached, not pointing into
// the freed element.
TEST(T2GUIElementTree, DestroyingAParentWithChildrenDetachesThem)
{
	T2GUIElementTestElement oChild1("1");
	T2GUIElementTestElement oChild2("2");
	// Allocated with new so that the parent can be destroyed while its children, which live on the
	// stack, are still there to be examined.
	T2GUIElement* pParent = new T2GUIElement;
	pParent->AddChildTail(&oChild1);
	pParent->AddChildTail(&oChild2);
	{
		VarenTest::AssertCapture oCapture;
		delete pParent;
		// The list is a ring whose head points at itself when empty; that is the condition
		// reported here, since two children are still linked.
		EXPECT_TRUE(oCapture.Saw("m_Children.m_pNext == &m_Children"));
	}
	for (T2GUIElement* pChild : {&oChild1, &oChild2}) {
		EXPECT_EQ(pChild->GetParent(), nullptr);
		EXPECT_FALSE(pChild->IsLinked());
	}
}

// Counts what reaches the memory manager's allocation routes while installed.
class T2GUIElementAllocationCounter
{
public:
	// The hooks forward through s_pSaved, so it is set before they are installed. Only one counter
	// may be alive at a time: a nested one would save the hooks as its originals, and Malloc would
	// then call itself without end.
	T2GUIElementAllocationCounter() : m_oSaved(TMemory_Context)
	{
		s_iCount = 0;
		s_pSaved = &m_oSaved;
		TMemory_Context.m_pfnMalloc = &Malloc;
		TMemory_Context.m_pfnCalloc = &Calloc;
		TMemory_Context.m_pfnRealloc = &Realloc;
		TMemory_Context.m_pfnMemalign = &Memalign;
	}
	~T2GUIElementAllocationCounter()
	{
		// Only the four routes replaced by the constructor are put back; the rest of the context
		// keeps whatever happened to it meanwhile.
		TMemory_Context.m_pfnMalloc = m_oSaved.m_pfnMalloc;
		TMemory_Context.m_pfnCalloc = m_oSaved.m_pfnCalloc;
		TMemory_Context.m_pfnRealloc = m_oSaved.m_pfnRealloc;
		TMemory_Context.m_pfnMemalign = m_oSaved.m_pfnMemalign;
	}

	// Static because the hooks are plain functions with no object to reach. It keeps its value
	// after the counter is destroyed, so tests read it outside the scope; the next counter starts
	// it at 0.
	static TINT s_iCount;

private:
	static void* Malloc(TUINT32 a_uiSize)
	{
		s_iCount++;
		return s_pSaved->m_pfnMalloc(a_uiSize);
	}
	static void* Calloc(TUINT32 a_uiCount, TUINT32 a_uiSize)
	{
		s_iCount++;
		return s_pSaved->m_pfnCalloc(a_uiCount, a_uiSize);
	}
	static void* Realloc(void* a_pMem, TUINT32 a_uiSize)
	{
		s_iCount++;
		return s_pSaved->m_pfnRealloc(a_pMem, a_uiSize);
	}
	static void* Memalign(TUINT32 a_uiAlignment, TUINT32 a_uiSize)
	{
		s_iCount++;
		return s_pSaved->m_pfnMemalign(a_uiAlignment, a_uiSize);
	}

	static TMemoryContext* s_pSaved;
	TMemoryContext m_oSaved;
};

TINT T2GUIElementAllocationCounter::s_iCount = 0;
TMemoryContext* T2GUIElementAllocationCounter::s_pSaved = TNULL;

TEST(T2GUIElementTree, AttachingAndDetachingNeverAllocate)
{
	// The hooks call the saved routes, so with null routes there is nothing to forward to and the
	// test cannot count.
	if (TMemory_Context.m_pfnMalloc == TNULL || TMemory_Context.m_pfnMemalign == TNULL)
		GTEST_SKIP() << "the memory manager runs on the C run-time route";
	// The counter sees a plain allocation.
	{
		// A control: without proof that one new element is counted once, the zero expected further
		// down would mean nothing. Freeing is not counted.
		T2GUIElementAllocationCounter oCounter;
		delete new T2GUIElement;
	}
	EXPECT_EQ(T2GUIElementAllocationCounter::s_iCount, 1);

	T2GUIElement oParent;
	T2GUIElement oOther;
	T2GUIElement aChildren[8];
	{
		T2GUIElementAllocationCounter oCounter;
		for (T2GUIElement& rChild : aChildren)
			oParent.AddChildTail(&rChild);
		// Besides plain adding, this covers moves within a list (to the head, after a sibling,
		// before a sibling) and a move to another parent, as each relinks in its own way.
		oParent.AddChildHead(&aChildren[7]);
		oParent.InsertChildAfter(&aChildren[0], &aChildren[3], TTRUE);
		oParent.InsertChildBefore(&aChildren[1], &aChildren[5], TTRUE);
		oOther.AddChildTail(&aChildren[2]);
		for (T2GUIElement& rChild : aChildren)
			rChild.Unlink();
	}
	EXPECT_EQ(T2GUIElementAllocationCounter::s_iCount, 0);
	EXPECT_EQ(oParent.GetFirstChild(), nullptr);
	EXPECT_EQ(oOther.GetFirstChild(), nullptr);
}

TEST_F(T2GUIElementTest, TickReachesLaterSiblingsOfAChildThatUnlinksItself)
{
	std::vector<std::string> vecLog;
	T2GUIElementTestElement oA("a", &vecLog);
	T2GUIElementTestElement oB("b", &vecLog);
	T2GUIElementTestElement oC("c", &vecLog);
	T2GUIElementTestElement oSkipped("skipped", &vecLog);
	T2GUIElementTestElement oUnderSkipped("under skipped", &vecLog);
	T2GUIElementTestElement oGrandchild("grandchild", &vecLog);
	m_pRoot->AddChildTail(&oA);
	m_pRoot->AddChildTail(&oB);
	m_pRoot->AddChildTail(&oSkipped);
	m_pRoot->AddChildTail(&oC);
	oB.AddChildTail(&oGrandchild);
	oSkipped.AddChildTail(&oUnderSkipped);
	// b leaves the root in the middle of the root's walk, while the skipped element stays linked
	// but must keep its whole subtree from ticking.
	oB.m_bUnlinkInTick = TTRUE;
	oSkipped.m_bSkipTick = TTRUE;

	T2GUI::GetInstance()->Tick(0.25f);
	// b still ticks its grandchild after leaving, and c is reached although b, an earlier sibling,
	// is no longer in the list.
	EXPECT_EQ(vecLog, (std::vector<std::string>{"tick a", "tick b", "tick grandchild", "tick c"}));
	EXPECT_EQ(oC.m_fLastDeltaTime, 0.25f);
	EXPECT_EQ(oB.GetParent(), nullptr);
	EXPECT_EQ(T2GUIElementChildren(*m_pRoot), (std::vector<T2GUIElement*>{&oA, &oSkipped, &oC}));
	oGrandchild.Unlink();
	oUnderSkipped.Unlink();
}

TEST_F(T2GUIElementTest, ChildrenDrawInListOrderThenTheCallback)
{
	std::vector<std::string> vecLog;
	s_pT2GUIElementCallbackLog = &vecLog;
	T2GUIElementTestElement oParent("parent", &vecLog);
	T2GUIElementTestElement oA("a", &vecLog);
	T2GUIElementTestElement oB("b", &vecLog);
	T2GUIElementTestElement oBChild("b child", &vecLog);
	m_pRoot->AddChildTail(&oParent);
	oParent.AddChildTail(&oA);
	oParent.AddChildTail(&oB);
	oB.AddChildTail(&oBChild);
	for (T2GUIElementTestElement* pElement : {&oParent, &oA, &oB, &oBChild})
		pElement->SetRenderCallback(&T2GUIElementTestCallback);

	Draw();
	// An element is drawn before its children, and its callback runs after them: b's callback
	// waits for b child, and the parent's comes last.
	EXPECT_EQ(vecLog, (std::vector<std::string>{"draw parent", "draw a", "callback a", "draw b", "draw b child",
	                                             "callback b child", "callback b", "callback parent"}));
	// One push and one pop for the root and each element, in a scene.
	using Op = RecordingGUIRenderer::Op;
	// The pushes belong to the root, parent, a, b and b child. a is popped before b is pushed, so
	// siblings never stack on each other, while b child nests inside b.
	EXPECT_EQ(m_oRenderer.GetOps(), (std::vector<Op>{Op::BeginScene, Op::PushTransform, Op::PushTransform,
	                                                 Op::PushTransform, Op::PopTransform, Op::PushTransform,
	                                                 Op::PushTransform, Op::PopTransform, Op::PopTransform,
	                                                 Op::PopTransform, Op::PopTransform, Op::EndScene}));
	// vecLog is about to go out of scope, and the static pointer must not outlive it.
	s_pT2GUIElementCallbackLog = TNULL;
	oBChild.Unlink();
	oA.Unlink();
	oB.Unlink();
}

// Hidden elements, and elements whose render mask shares no bit with the global mask, are
// neither drawn nor are their children; they are still ticked.
TEST_F(T2GUIElementTest, RenderMaskAndVisibilityGateDrawingNotTicking)
{
	// An element is drawn when it is visible and the two masks share a bit: 0x01 and 0x03 share
	// 0x01, while 0x01 and 0x02 share nothing. A zero on either side hides it.
	const struct
	{
		TBOOL m_bVisible;
		TUINT8 m_uiMask;
		TUINT8 m_uiGlobal;
		TBOOL m_bDrawn;
	} aCases[] = {
		{TTRUE, 0xFF, 0xFF, TTRUE}, {TTRUE, 0x01, 0x03, TTRUE},   {TTRUE, 0x01, 0x02, TFALSE},
		{TTRUE, 0x04, 0x00, TFALSE}, {TFALSE, 0xFF, 0xFF, TFALSE}, {TTRUE, 0x00, 0xFF, TFALSE},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << TINT(rCase.m_uiMask) << " / " << TINT(rCase.m_uiGlobal));
		std::vector<std::string> vecLog;
		T2GUIElementTestElement oElement("element", &vecLog);
		T2GUIElementTestElement oChild("child", &vecLog);
		m_pRoot->AddChildTail(&oElement);
		// The child keeps its default flags and mask, so where the global mask would let it
		// through, only its parent can keep it from being drawn.
		oElement.AddChildTail(&oChild);
		oElement.SetVisible(rCase.m_bVisible);
		oElement.SetRenderMask(rCase.m_uiMask);
		T2GUIElement::s_uiGlobalVisMask = rCase.m_uiGlobal;

		EXPECT_EQ(oElement.SkipRender(), !rCase.m_bDrawn);
		Draw();
		// Ticking after the draw puts the tick entries at the end of the log, where they are
		// expected in every case, drawn or not.
		T2GUI::GetInstance()->Tick(0.5f);
		if (rCase.m_bDrawn)
			EXPECT_EQ(vecLog, (std::vector<std::string>{"draw element", "draw child", "tick element", "tick child"}));
		else
			EXPECT_EQ(vecLog, (std::vector<std::string>{"tick element", "tick child"}));
		oChild.Unlink();
		oElement.Unlink();
	}
}

// Each anchor of a 100 x 50 parent against each pivot of a 20 x 10 child: the child's
// top-left corner lands at the anchor's point of the parent plus the pivot's move.
TEST_F(T2GUIElementTest, AnchorAndPivotPlaceTheCornersOfTheChild)
{
	// The indices run along the rows from the top left, three to a row, and the points are
	// measured from the parent's centre, so 100 x 50 spans -50 to 50 and -25 to 25.
	const TVector2 aAnchorPoints[T2GUIElement::ANCHOR_NUMOF] = {
	    {-50.0f, -25.0f}, {0.0f, -25.0f}, {50.0f, -25.0f}, {-50.0f, 0.0f}, {0.0f, 0.0f},
	    {50.0f, 0.0f},    {-50.0f, 25.0f}, {0.0f, 25.0f},  {50.0f, 25.0f},
	};
	// Where the child's top-left corner goes relative to the anchor point.
	const TVector2 aCornerFromAnchor[T2GUIElement::ANCHOR_NUMOF] = {
	    {0.0f, 0.0f},    {-10.0f, 0.0f},  {-20.0f, 0.0f},  {0.0f, -5.0f},  {-10.0f, -5.0f},
	    {-20.0f, -5.0f}, {0.0f, -10.0f}, {-10.0f, -10.0f}, {-20.0f, -10.0f},
	};
	T2GUIElement oParent;
	T2GUIElement oChild;
	oParent.SetDimensions(100.0f, 50.0f);
	oChild.SetDimensions(20.0f, 10.0f);
	m_pRoot->AddChildTail(&oParent);
	oParent.AddChildTail(&oChild);

	for (TUINT8 uiAnchor = 0; uiAnchor < T2GUIElement::ANCHOR_NUMOF; uiAnchor++) {
		for (TUINT8 uiPivot = 0; uiPivot < T2GUIElement::ANCHOR_NUMOF; uiPivot++) {
			SCOPED_TRACE(testing::Message() << "anchor " << TINT(uiAnchor) << ", pivot " << TINT(uiPivot));
			oChild.SetAnchorAndPivot(uiAnchor, uiPivot);
			// For example, anchor 2 is (50, -25) and pivot 3 moves the corner by (0, -5), so the
			// child's top-left corner belongs at (50, -30).
			const TFLOAT fLeft = aAnchorPoints[uiAnchor].x + aCornerFromAnchor[uiPivot].x;
			const TFLOAT fTop = aAnchorPoints[uiAnchor].y + aCornerFromAnchor[uiPivot].y;

			T2GUITransform oScreen;
			oChild.GetScreenTransform(&oScreen);
			TVector2 vCorner = T2GUIElementApply(oScreen, -10.0f, -5.0f);
			EXPECT_EQ(vCorner.x, fLeft);
			EXPECT_EQ(vCorner.y, fTop);
			vCorner = T2GUIElementApply(oScreen, 10.0f, 5.0f);
			EXPECT_EQ(vCorner.x, fLeft + 20.0f);
			EXPECT_EQ(vCorner.y, fTop + 10.0f);

			Draw();
			// Push 0 is the root's, 1 the parent's and 2 the child's. The stack must agree with
			// the transform the child computed by itself.
			vCorner = PushedTop(2).Apply(TVector2(-10.0f, -5.0f));
			EXPECT_EQ(vCorner.x, fLeft);
			EXPECT_EQ(vCorner.y, fTop);
		}
	}

	// The child's top-left corner meets the parent's bottom-right one, so the child lies wholly
	// outside its parent.
	oChild.SetAnchorAndPivot(T2GUIElement::ANCHOR_BOTTOMRIGHT, T2GUIElement::ANCHOR_TOPLEFT);
	T2GUITransform oScreen;
	oChild.GetScreenTransform(&oScreen);
	TVector2 vCorner = T2GUIElementApply(oScreen, -10.0f, -5.0f);
	EXPECT_EQ(vCorner.x, 50.0f);
	EXPECT_EQ(vCorner.y, 25.0f);

	// Indices past the grid give no offset.
	for (TUINT8 uiIndex : {TUINT8(9), TUINT8(200), TUINT8(255)}) {
		oChild.SetAnchorAndPivot(uiIndex, uiIndex);
		oChild.GetScreenTransform(&oScreen);
		vCorner = T2GUIElementApply(oScreen, -10.0f, -5.0f);
		// With neither offset the two centres coincide, which leaves the corner at minus half the
		// child's size.
		EXPECT_EQ(vCorner.x, -10.0f) << TINT(uiIndex);
		EXPECT_EQ(vCorner.y, -5.0f) << TINT(uiIndex);
	}
	TFLOAT fX = 1.0f;
	TFLOAT fY = 2.0f;
	oChild.SetAnchorAndPivot(T2GUIElement::ANCHOR_CENTRE, T2GUIElement::ANCHOR_TOPRIGHT);
	// The offset is added to the values passed in and uses the size given here, not the child's
	// own. A top-right pivot moves by minus half the width and plus half the height: 1 - 4 = -3
	// and 2 + 3 = 5.
	oChild.ApplyPivot(&fX, &fY, 8.0f, 6.0f);
	EXPECT_EQ(fX, -3.0f);
	EXPECT_EQ(fY, 5.0f);
	oChild.Unlink();
}

// Rotated, scaled and moved elements three deep: the screen transform maps every corner
// where the renderer's stack draws it, and its inverse maps it back.
TEST_F(T2GUIElementTest, ScreenTransformMatchesWhatPreRenderPushes)
{
	T2GUIElementTestElement oA("a");
	T2GUIElementTestElement oB("b");
	T2GUIElementTestElement oC("c");
	oA.SetDimensions(200.0f, 100.0f);
	oA.SetTransform(30.0f, -20.0f, kT2GUIElementPi / 2.0f);
	// The root is 0 x 0, so this anchor adds nothing; the anchors of b and c, whose parents have a
	// size, do count.
	oA.SetAnchorAndPivot(T2GUIElement::ANCHOR_TOPLEFT, T2GUIElement::ANCHOR_CENTRE);
	oB.SetDimensions(60.0f, 40.0f);
	oB.GetTransform() = T2GUITransform(2.0f, 2.0f);
	oB.GetTransform().m_Pos = TVector2(5.0f, 7.0f);
	oB.SetAnchorAndPivot(T2GUIElement::ANCHOR_TOPRIGHT, T2GUIElement::ANCHOR_BOTTOMLEFT);
	oC.SetDimensions(10.0f, 12.0f);
	oC.SetTransform(-3.0f, 4.0f, kT2GUIElementPi);
	oC.SetAnchorAndPivot(T2GUIElement::ANCHOR_BOTTOMCENTRE, T2GUIElement::ANCHOR_TOPCENTRE);
	m_pRoot->AddChildTail(&oA);
	oA.AddChildTail(&oB);
	oB.AddChildTail(&oC);

	Draw();
	T2GUIElementTestElement* apElements[] = {&oA, &oB, &oC};
	for (size_t i = 0; i < 3; i++) {
		SCOPED_TRACE(apElements[i]->m_strName);
		T2GUITransform oScreen;
		T2GUITransform oInverse;
		apElements[i]->GetScreenTransform(&oScreen);
		apElements[i]->GetInvScreenTransform(&oInverse);
		TFLOAT fMinX;
		TFLOAT fMinY;
		TFLOAT fMaxX;
		TFLOAT fMaxY;
		apElements[i]->GetMins(fMinX, fMinY);
		apElements[i]->GetMaxs(fMaxX, fMaxY);
		// Three corners that are not in line fix an affine map completely, so the fourth needs no
		// check.
		for (const TVector2& rCorner : {TVector2(fMinX, fMinY), TVector2(fMaxX, fMinY), TVector2(fMaxX, fMaxY)}) {
			// The root's own push comes first, so element i is found at push i + 1.
			const TVector2 vDrawn = PushedTop(i + 1).Apply(rCorner);
			const TVector2 vScreen = T2GUIElementApply(oScreen, rCorner.x, rCorner.y);
			EXPECT_NEAR(vScreen.x, vDrawn.x, kT2GUIElementTolerance);
			EXPECT_NEAR(vScreen.y, vDrawn.y, kT2GUIElementTolerance);
			const TVector2 vBack = T2GUIElementApply(oInverse, vScreen.x, vScreen.y);
			EXPECT_NEAR(vBack.x, rCorner.x, kT2GUIElementTolerance);
			EXPECT_NEAR(vBack.y, rCorner.y, kT2GUIElementTolerance);
		}
	}
	// The innermost corner worked by hand: a turned a quarter, b doubled, c turned half.
	T2GUITransform oScreen;
	oC.GetScreenTransform(&oScreen);
	const TVector2 vCorner = T2GUIElementApply(oScreen, -5.0f, -6.0f);
	// c's pivot moves (-5, -6) to (-5, 0), the half turn gives (5, 0), and its position and anchor
	// (0, 20) give (2, 24). b's pivot adds (30, -20), doubling gives (64, 8), and its position and
	// anchor (100, -50) give (169, -35). a's quarter turn makes that (35, 169), and its position
	// (30, -20) ends at (65, 149).
	EXPECT_NEAR(vCorner.x, 65.0f, kT2GUIElementTolerance);
	EXPECT_NEAR(vCorner.y, 149.0f, kT2GUIElementTolerance);
	oC.Unlink();
	oB.Unlink();
}

// An XUI element's pivot vector is taken off the pivot offset it pushes, and its screen
// transform places it further by that vector in its parent's frame.
TEST_F(T2GUIElementTest, XUIPivotVectorMovesTheScreenTransformPastTheDrawing)
{
	T2GUIElementTestElement oParent("parent");
	T2GUIElementTestElement oElement("xui");
	oParent.SetDimensions(100.0f, 100.0f);
	// The parent's turn makes its frame differ from the screen's, so a shift applied in the wrong
	// frame would show.
	oParent.SetTransform(0.0f, 0.0f, kT2GUIElementPi / 2.0f);
	oElement.SetDimensions(20.0f, 10.0f);
	oElement.GetTransform() = T2GUITransform(2.0f, 2.0f);
	oElement.MakeXUI(TVector2(3.0f, 4.0f));
	m_pRoot->AddChildTail(&oParent);
	oParent.AddChildTail(&oElement);

	Draw();
	const RecordingGUIRenderer::Call* pPush = m_oRenderer.GetCalls(RecordingGUIRenderer::Op::PushTransform)[2];
	// A centre pivot gives no offset of its own, so what is pushed is the vector (3, 4) negated.
	EXPECT_EQ(pPush->m_avArgs[1].x, -3.0f);
	EXPECT_EQ(pPush->m_avArgs[1].y, -4.0f);

	T2GUITransform oScreen;
	oElement.GetScreenTransform(&oScreen);
	// Both corners must differ from the drawing by the same amount, which makes it a pure shift.
	// The element's own scale of 2 does not enter: the shift is 4 and 3 long, not 8 and 6.
	for (const TVector2& rPoint : {TVector2(-10.0f, -5.0f), TVector2(10.0f, 5.0f)}) {
		const TVector2 vDrawn = PushedTop(2).Apply(rPoint);
		const TVector2 vScreen = T2GUIElementApply(oScreen, rPoint.x, rPoint.y);
		// (3, 4) turned a quarter by the parent.
		EXPECT_NEAR(vScreen.x - vDrawn.x, -4.0f, kT2GUIElementTolerance);
		EXPECT_NEAR(vScreen.y - vDrawn.y, 3.0f, kT2GUIElementTolerance);
	}
	oElement.Unlink();
}

} // namespace
