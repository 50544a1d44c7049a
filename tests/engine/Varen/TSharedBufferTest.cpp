/*
 * Checks TSharedBuffer, whose elements live in nodes lent from a static pool shared by buffers of
 * the same type: sizes, addressing, lending order and reports. Create sets up the pool, buffers
 * then take and return nodes through SetSize, and Destroy comes last, when the nodes are back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Varen/TSharedBuffer.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

typedef TSharedBuffer<float, 32> FloatBuffer;

// Each test sets up the shared pool of FloatBuffer and leaves it torn down.
class TSharedBufferTest : public testing::Test
{
protected:
	void Pool(int a_iNodes) { FloatBuffer::Create(a_iNodes); }
	void TearDown() override
	{
		// The buffers of the test body are gone by now and their nodes must be back, because
		// Destroy leaves a pool standing while nodes are lent.
		EXPECT_FALSE(FloatBuffer::IsAnyBuffersUsed());
		FloatBuffer::Destroy();
	}
};

TEST_F(TSharedBufferTest, SizesRoundUpToWholeNodes)
{
	Pool(12);
	FloatBuffer oBuffer;
	EXPECT_EQ(oBuffer.GetSize(), 0);

	// 33 floats need two nodes of 32, so the size becomes 64.
	EXPECT_TRUE(oBuffer.SetSize(33));
	EXPECT_EQ(oBuffer.GetSize(), 64);
	EXPECT_TRUE(oBuffer.SetSize(32));
	EXPECT_EQ(oBuffer.GetSize(), 32);
	EXPECT_TRUE(FloatBuffer::IsAnyBuffersUsed());

	EXPECT_FALSE(oBuffer.SetSize(321)) << "eleven nodes are more than a buffer holds";
	EXPECT_EQ(oBuffer.GetSize(), 32);
	EXPECT_TRUE(oBuffer.SetSize(320));
	EXPECT_EQ(oBuffer.GetSize(), 320);

	EXPECT_TRUE(oBuffer.SetSize(0));
	EXPECT_FALSE(FloatBuffer::IsAnyBuffersUsed());
}

TEST_F(TSharedBufferTest, DryPoolKeepsTheNodesTaken)
{
	Pool(3);
	FloatBuffer oBuffer;
	// Four nodes are asked of a pool of three: the call fails, yet the buffer keeps the three it
	// got, which leaves nothing for oOther.
	EXPECT_FALSE(oBuffer.SetSize(4 * 32));
	EXPECT_EQ(oBuffer.GetSize(), 3 * 32);
	EXPECT_TRUE(FloatBuffer::IsAnyBuffersUsed());

	FloatBuffer oOther;
	EXPECT_FALSE(oOther.SetSize(1));
	EXPECT_EQ(oOther.GetSize(), 0);
}

TEST_F(TSharedBufferTest, ElementsAreAddressedByNodeAndSlot)
{
	Pool(4);
	FloatBuffer oBuffer;
	ASSERT_TRUE(oBuffer.SetSize(64));
	for (int i = 0; i < 64; i++) oBuffer[i] = float(i);
	for (int i = 0; i < 64; i++) EXPECT_EQ(oBuffer[i], float(i));

	// Element 37 is slot 5 of the second node; a fresh pool lends its highest node first.
	EXPECT_EQ(&oBuffer[37], &oBuffer[32] + 5);
	EXPECT_EQ(&oBuffer[32], &oBuffer[0] - 32);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(&oBuffer[0]) % 16, 0u);
}

TEST_F(TSharedBufferTest, LastNodeGivenBackIsLentFirst)
{
	Pool(5);
	FloatBuffer oFirst;
	ASSERT_TRUE(oFirst.SetSize(96));
	float* pSecondNode = &oFirst[32];
	// Shrinking from three nodes to one returns the third node and then the second, so the second
	// is next in line.
	ASSERT_TRUE(oFirst.SetSize(32));

	FloatBuffer oSecond;
	ASSERT_TRUE(oSecond.SetSize(1));
	EXPECT_EQ(&oSecond[0], pSecondNode);
}

TEST_F(TSharedBufferTest, MisuseIsReportedAndHarmless)
{
	Pool(2);
	VarenTest::AssertCapture oCapture;
	FloatBuffer oBuffer;
	ASSERT_TRUE(oBuffer.SetSize(32));

	oBuffer[32] = 1.0f;
	EXPECT_TRUE(oCapture.Saw("a_iIndex < m_oArray.Size() * BUFSIZE"));
	oBuffer[-1] = 1.0f;
	EXPECT_TRUE(oCapture.Saw("a_iIndex >= 0"));
	EXPECT_FALSE(oBuffer.SetSize(-5));
	EXPECT_TRUE(oCapture.Saw("a_iSize >= 0"));
	EXPECT_EQ(oBuffer.GetSize(), 32);

	FloatBuffer::Create(8);
	EXPECT_TRUE(oCapture.Saw("m_iNumBuffers == 0 && \"m_iNumBuffers== 0\""));

	// The pool stays while a buffer holds a node of it.
	FloatBuffer::Destroy();
	EXPECT_TRUE(oCapture.Saw("TFALSE == IsAnyBuffersUsed()"));
	oBuffer[31] = 2.0f;
	EXPECT_EQ(oBuffer[31], 2.0f);
	oBuffer.SetSize(0);
}

TEST(TSharedBufferPool, BufferOfAPoolNeverSetUpGetsNothing)
{
	VarenTest::AssertCapture oCapture;
	// Each element type and node size has a pool of its own. This one is never created, so it
	// lacks the shift of 3 that nodes of 8 need.
	TSharedBuffer<TUINT16, 8> oBuffer;
	EXPECT_FALSE(oBuffer.SetSize(3));
	EXPECT_TRUE(oCapture.Saw("TMath::IntLog2( BUFSIZE ) == m_iMainIndexShift"));
	EXPECT_EQ(oBuffer.GetSize(), 0);
	// With no nodes the limit is 0 * 8, so even index 0 is out of range.
	oBuffer[0] = 1;
	EXPECT_TRUE(oCapture.Saw("a_iIndex < m_oArray.Size() * BUFSIZE"));
}

} // namespace
