#include <gtest/gtest.h>

#include <cmath>

#include "game/App/ARandom.h"
#include "game/Render/UVAnimation/AUVAnimation.h"
#include "tests/support/AssertCapture.h"

namespace {

// An animation of a pool of its own, set up as an offset or a sprite animation.
class UVAnimationTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		for (AUVAnimation* pAnimation : m_vecTaken) AUVAnimationPool::Free(pAnimation);
	}

	AUVAnimation* Offset()
	{
		m_vecTaken.push_back(m_oPool.Allocate());
		m_vecTaken.back()->InitUVOffset();
		return m_vecTaken.back();
	}

	AUVAnimation* Sprite(bool a_bRandom = false)
	{
		m_vecTaken.push_back(m_oPool.Allocate());
		m_vecTaken.back()->InitSprite(a_bRandom);
		return m_vecTaken.back();
	}

	AUVAnimationPool m_oPool{4, "test pool"};
	std::vector<AUVAnimation*> m_vecTaken;
};

TEST_F(UVAnimationTest, OffsetKindsGiveTheirValueAtAChosenTime)
{
	struct Case
	{
		int m_iKind;
		float m_fRate, m_fAmplitude, m_fTime, m_fValue;
	};
	const Case aCases[] = {
	    {AUVAnimation::KIND_RAMP, 0.5f, 9.0f, 3.0f, 0.5f},      // the fraction of t x rate
	    {AUVAnimation::KIND_RAMP, 2.0f, 9.0f, 1.2f, 0.4f},
	    {AUVAnimation::KIND_RAMP, 0.0f, 9.0f, 1.2f, 0.0f},      // no rate, no ramp
	    {AUVAnimation::KIND_SINE, 6.0f, 0.5f, 7.0f, 0.5f * std::sin(1.0f)},
	    {AUVAnimation::KIND_TRIANGLE, 1.0f, 0.8f, 2.1f, 0.32f},  // rising quarter: 4d x a
	    {AUVAnimation::KIND_TRIANGLE, 1.0f, 0.8f, 0.4f, 0.32f},  // falling to 0: (2 - 4d) x a
	    {AUVAnimation::KIND_TRIANGLE, 1.0f, 0.8f, 0.6f, -0.32f}, // -(4d - 2) x a
	    {AUVAnimation::KIND_TRIANGLE, 1.0f, 0.8f, 0.9f, -0.32f}, // back up: -(4 - 4d) x a
	    {AUVAnimation::KIND_SQUARE, 1.0f, 0.25f, 3.2f, 0.25f},
	    {AUVAnimation::KIND_SQUARE, 1.0f, 0.25f, 3.7f, -0.25f},
	};
	for (const Case& rCase : aCases) {
		AUVAnimation* pAnimation = Offset();
		float fU = 0.0f;
		float fV = 0.0f;
		pAnimation->Update(rCase.m_iKind, 0, rCase.m_fRate, rCase.m_fAmplitude, 0.0f, 0.0f, fU, fV, rCase.m_fTime, 1, false);
		EXPECT_NEAR(fU, rCase.m_fValue, 1e-4f) << "kind " << rCase.m_iKind << " at " << rCase.m_fTime;
		EXPECT_EQ(fV, 0.0f) << "kind 0 has no value: V stays as the caller set it";
		AUVAnimationPool::Free(pAnimation);
		m_vecTaken.pop_back();
	}
}

// Data gives rates of 0, and a sheet without columns, rows or a positive rate: the offsets are
// numbers and the sprite neither divides by zero nor steps for ever.
TEST_F(UVAnimationTest, DegenerateDataGivesNoNumberlessOffsetAndNoEndlessStep)
{
	AUVAnimation* pOffset = Offset();
	for (int iKind = AUVAnimation::KIND_SINE; iKind <= AUVAnimation::KIND_SQUARE; iKind++) {
		float fU = 0.0f;
		float fV = 0.0f;
		pOffset->Update(iKind, iKind, 0.0f, 1.0f, 0.0f, 1.0f, fU, fV, 12.5f, TUINT32(iKind), false);
		EXPECT_EQ(fU, 0.0f) << iKind;
		EXPECT_EQ(fV, 0.0f) << iKind;
	}

	ARandom oRandom;
	struct Case
	{
		int m_iColumns, m_iRows;
		float m_fFramesPerSecond;
		bool m_bRandom;
	};
	const Case aCases[] = {{0, 2, 10.0f, false}, {4, 0, 10.0f, false}, {4, 2, 0.0f, false},
	                       {4, 2, -5.0f, false}, {1, 1, 10.0f, true}, {4, 2, 1.0e30f, false}};
	for (const Case& rCase : aCases) {
		AUVAnimation* pSprite = Sprite(rCase.m_bRandom);
		float fU = 0.0f;
		float fV = 0.0f;
		VarenTest::AssertCapture oCapture;
		pSprite->Update(rCase.m_iColumns, rCase.m_iRows, rCase.m_fFramesPerSecond, 0, 0, 0, fU, fV, 100.0f, 1, false);
		EXPECT_TRUE(std::isfinite(fU) && std::isfinite(fV));
		EXPECT_GE(fU, 0.0f);
		EXPECT_LE(fU, 1.0f);
		AUVAnimationPool::Free(pSprite);
		m_vecTaken.pop_back();
	}
}

TEST_F(UVAnimationTest, SpriteStepsWholeFramesAndStartsAgainWhenTheClockGoesBack)
{
	AUVAnimation* pSprite = Sprite();
	float fU = 0.0f;
	float fV = 0.0f;
	// 4 x 2 at 10 frames per second, 0 to 0.35 s in one tick: three steps.
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 0.35f, 1, false);
	EXPECT_EQ(pSprite->GetFrame(), 3);
	EXPECT_FLOAT_EQ(fU, 0.75f);
	EXPECT_FLOAT_EQ(fV, 0.0f);
	// The same tick steps no further, whatever the time.
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 2.0f, 1, false);
	EXPECT_EQ(pSprite->GetFrame(), 3);
	// Half a step more: nothing; then the second row.
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 0.38f, 2, false);
	EXPECT_EQ(pSprite->GetFrame(), 3);
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 0.41f, 3, false);
	EXPECT_EQ(pSprite->GetFrame(), 4);
	EXPECT_FLOAT_EQ(fU, 0.0f);
	EXPECT_FLOAT_EQ(fV, 0.5f);
	// A clock gone back times the steps from 0 again: 0.25 s holds two more.
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 0.25f, 4, false);
	EXPECT_EQ(pSprite->GetFrame(), 6);
	// Many whole cycles at once wrap round the sheet.
	pSprite->Update(4, 2, 10.0f, 0, 0, 0, fU, fV, 80.25f, 5, false);
	EXPECT_EQ(pSprite->GetFrame(), 6);

	ARandom oRandom;
	AUVAnimation* pRandom = Sprite(true);
	TINT32 iLast = pRandom->GetFrame();
	for (TUINT32 uiTick = 1; uiTick < 20; uiTick++) {
		pRandom->Update(2, 2, 10.0f, 0, 0, 0, fU, fV, 0.1f * TFLOAT(uiTick) + 0.01f, uiTick, false);
		EXPECT_NE(pRandom->GetFrame(), iLast) << "a random step always changes the frame";
		iLast = pRandom->GetFrame();
	}
}

TEST_F(UVAnimationTest, ReuseWithinATickGivesTheFirstOffsets)
{
	AUVAnimation* pOffset = Offset();
	float fU = 0.0f;
	float fV = 0.0f;
	pOffset->Update(AUVAnimation::KIND_RAMP, AUVAnimation::KIND_SQUARE, 0.5f, 0.0f, 1.0f, 0.5f, fU, fV, 1.0f, 7, true);
	EXPECT_FLOAT_EQ(fU, 0.5f);
	EXPECT_FLOAT_EQ(fV, 0.5f);
	float fU2 = 0.0f;
	float fV2 = 0.0f;
	pOffset->Update(AUVAnimation::KIND_RAMP, AUVAnimation::KIND_SQUARE, 0.5f, 0.0f, 1.0f, 0.5f, fU2, fV2, 1.6f, 7, true);
	EXPECT_FLOAT_EQ(fU2, 0.5f) << "same tick, reused";
	EXPECT_FLOAT_EQ(fV2, 0.5f);
	pOffset->Update(AUVAnimation::KIND_RAMP, AUVAnimation::KIND_SQUARE, 0.5f, 0.0f, 1.0f, 0.5f, fU2, fV2, 1.6f, 7, false);
	EXPECT_FLOAT_EQ(fU2, 0.8f) << "without reuse, computed";
	EXPECT_FLOAT_EQ(fV2, -0.5f);
	EXPECT_EQ(pOffset->GetTick(), 7u);
}

TEST_F(UVAnimationTest, PoolHandsOutItsRecordsAndReportsMisuse)
{
	std::vector<AUVAnimation*> vecAll;
	for (int i = 0; i < 4; i++) vecAll.push_back(m_oPool.Allocate());
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_oPool.Allocate(), nullptr) << "an empty pool has nothing";
	EXPECT_TRUE(oCapture.Saw("!m_lFree.IsEmpty()"));
	AUVAnimationPool::Free(vecAll[1]);
	AUVAnimationPool::Free(vecAll[1]);
	EXPECT_TRUE(oCapture.Saw("a_pUVAnim->m_pOwnerPool->m_lUsed.IsInList( a_pUVAnim )")) << "freed twice";
	EXPECT_EQ(m_oPool.Allocate(), vecAll[1]) << "the one free record, once";
	for (AUVAnimation* pAnimation : vecAll) AUVAnimationPool::Free(pAnimation);
	EXPECT_TRUE(m_oPool.IsUsedEmpty());
}

} // namespace
