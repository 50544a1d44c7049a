/*
 * Checks the fixed-size AStack: last in, first out, with At counting from the bottom, and refusals
 * that leave the stack usable.
 */
#include <gtest/gtest.h>

#include "game/App/AStack.h"
#include "tests/support/AssertCapture.h"

TEST(AStack, PushTopAtPopInOrder)
{
	AStack<TINT, 3> oStack;
	EXPECT_TRUE(oStack.IsEmpty());
	EXPECT_EQ(oStack.Size(), 0);
	EXPECT_TRUE(oStack.Push(7));
	EXPECT_EQ(oStack.Top(), 7);
	EXPECT_EQ(oStack.At(0), 7);
	oStack.Push(8);
	EXPECT_EQ(oStack.Size(), 2);
	EXPECT_EQ(oStack.At(0), 7);
	EXPECT_EQ(oStack.Pop(), 8);
	EXPECT_EQ(oStack.Pop(), 7);
	EXPECT_TRUE(oStack.IsEmpty());
	oStack.Push(1);
	oStack.Reset();
	EXPECT_TRUE(oStack.IsEmpty());
}

TEST(AStack, FullStackRefusesAndEmptyStackReads)
{
	VarenTest::AssertCapture oCapture;
	AStack<TINT, 2> oStack;
	oStack.Push(1);
	oStack.Push(2);
	EXPECT_FALSE(oStack.Push(3));
	EXPECT_EQ(oCapture.Count(), 1u);
	// The refused push left the index on the last element.
	EXPECT_EQ(oStack.Size(), 2);
	EXPECT_EQ(oStack.Top(), 2);
	// Reading past the top gives a zero value, as do Pop and Top on an empty stack.
	EXPECT_EQ(oStack.At(5), 0);

	oStack.Pop();
	oStack.Pop();
	// Drops the asserts of the steps above, so that the next check sees only those of the empty
	// stack.
	oCapture.Clear();
	EXPECT_EQ(oStack.Pop(), 0);
	EXPECT_EQ(oStack.Top(), 0);
	EXPECT_TRUE(oCapture.Saw("m_iStackIndex >= 0"));
	EXPECT_EQ(oStack.Size(), 0);
}
