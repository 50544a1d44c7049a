#pragma once
// Shared checks for the linked rings: link consistency, a bounded walk back to the root and
// the element count, a fixture that fails on unexpected assertion reports, and an element
// base that logs its destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/AssertCapture.h"

namespace VarenTest {

// A ring of positions P closed by a_pRoot: for every position n, next(n)->prev == n and
// prev(n)->next == n; the forward walk returns to the root after exactly a_iSize elements
// (and gives up as soon as it has passed more).
template <class P, class NextFn, class PrevFn>
::testing::AssertionResult CheckRing(P a_pRoot, NextFn a_fnNext, PrevFn a_fnPrev, int a_iSize)
{
	int iSize = 0;
	P pNode = a_pRoot;
	do
	{
		P pNext = a_fnNext(pNode);
		if (pNext == nullptr)
			return ::testing::AssertionFailure() << "null next link after element " << iSize;
		if (a_fnPrev(pNext) != pNode)
			return ::testing::AssertionFailure() << "next->prev differs from the node at element " << iSize;
		P pPrev = a_fnPrev(pNode);
		if (pPrev == nullptr || a_fnNext(pPrev) != pNode)
			return ::testing::AssertionFailure() << "prev->next differs from the node at element " << iSize;
		pNode = pNext;
		if (pNode != a_pRoot && ++iSize > a_iSize)
			return ::testing::AssertionFailure() << "the walk passes more than " << a_iSize << " elements without reaching the root";
	} while (pNode != a_pRoot);
	if (iSize != a_iSize)
		return ::testing::AssertionFailure() << "ring holds " << iSize << " elements, expected " << a_iSize;
	return ::testing::AssertionSuccess();
}

// Positions whose type offers Next() and Prev() returning the same position type.
template <class N>
::testing::AssertionResult CheckRing(N* a_pRoot, int a_iSize)
{
	return CheckRing(
	    a_pRoot, [](N* a_pNode) { return a_pNode->Next(); }, [](N* a_pNode) { return a_pNode->Prev(); }, a_iSize);
}

// A singly linked ring: the walk returns to the root after exactly a_iSize elements.
template <class N>
::testing::AssertionResult CheckSingleRing(N* a_pRoot, int a_iSize)
{
	int iSize = 0;
	for (N* pNode = a_pRoot->Next(); pNode != a_pRoot; pNode = pNode->Next())
	{
		if (pNode == nullptr)
			return ::testing::AssertionFailure() << "null next link after element " << iSize;
		if (++iSize > a_iSize)
			return ::testing::AssertionFailure() << "the walk passes more than " << a_iSize << " elements without reaching the root";
	}
	if (iSize != a_iSize)
		return ::testing::AssertionFailure() << "ring holds " << iSize << " elements, expected " << a_iSize;
	return ::testing::AssertionSuccess();
}

// Base of test elements: an id and a log of destructions in the order they happen. It is
// polymorphic and comes before the node base, so nodes do not start their elements.
class Tracked
{
public:
	explicit Tracked(int a_iId) : m_iId(a_iId) {}
	virtual ~Tracked() { Destroyed().push_back(m_iId); }

	Tracked(const Tracked&) = delete;
	Tracked& operator=(const Tracked&) = delete;

	static std::vector<int>& Destroyed()
	{
		static std::vector<int> s_vecDestroyed;
		return s_vecDestroyed;
	}

	int m_iId;
};

// Captures assertion reports; a test that expects some takes them with TakeReports, and any
// report left at the end fails the test.
class RingTest : public ::testing::Test
{
protected:
	void SetUp() override { Tracked::Destroyed().clear(); }

	void TearDown() override
	{
		for (const AssertReport& rReport : m_oAsserts.Reports())
			ADD_FAILURE() << "unexpected assertion report: " << rReport.m_strExpression;
	}

	// The expressions reported since the last call, in order; forgets them.
	std::vector<std::string> TakeReports()
	{
		std::vector<std::string> vecExpressions;
		for (const AssertReport& rReport : m_oAsserts.Reports())
			vecExpressions.push_back(rReport.m_strExpression);
		m_oAsserts.Clear();
		return vecExpressions;
	}

	AssertCapture m_oAsserts;
};

} // namespace VarenTest
