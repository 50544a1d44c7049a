/*
 * Pins down the random generator's output word for word, so that a change in its arithmetic shows
 * up. Several tests run two or more generators from one seed in step: one hands out raw words
 * through GetInt, and the others must derive their results from the same words. The order of draws
 * therefore matters, since one extra or missing draw shifts the comparisons after it.
 */
#include <gtest/gtest.h>

#include "engine/Math/TRandom.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

TEST(TRandom, KnownSeedsGiveTheFixedSequence)
{
	struct Case
	{
		TUINT32 m_uiSeed;
		TUINT32 m_auiWords[4];
	};
	const Case kCases[] = {
	    {0, {2647833043u, 4265404366u, 286624105u, 3393946889u}},
	    {12345, {2879544384u, 2769007664u, 179717001u, 3256244887u}},
	};
	for (const Case& rCase : kCases)
	{
		TRandom oRandom(rCase.m_uiSeed);
		for (TUINT32 uiWord : rCase.m_auiWords) EXPECT_EQ(oRandom.GetInt(), uiWord) << rCase.m_uiSeed;
		TRandom oReseeded;
		oReseeded.SetSeed(rCase.m_uiSeed);
		EXPECT_EQ(oReseeded.GetInt(), rCase.m_auiWords[0]);
	}
}

TEST(TRandom, ReseedingRestartsAcrossBlocks)
{
	TRandom oFresh(77);
	TRandom oReused(1);
	// Forty draws leave oReused partway through a block of 16 (40 = 2 * 16 + 8), so SetSeed must
	// also drop the unread rest.
	for (int i = 0; i < 40; ++i) oReused.GetInt();
	oReused.SetSeed(77);
	TUINT32 auiFirstBlock[16];
	for (int i = 0; i < 50; ++i)
	{
		TUINT32 uiWord = oFresh.GetInt();
		EXPECT_EQ(oReused.GetInt(), uiWord) << i;
		if (i < 16) auiFirstBlock[i] = uiWord;
		// The seventeenth word onwards comes from a new block, not a replay of the first.
		if (i >= 16 && i < 32)
		{
			EXPECT_NE(uiWord, auiFirstBlock[i - 16]) << i;
		}
	}
}

TEST(TRandom, EveryDrawConsumesOneRawWord)
{
	TRandom oRaw(2024), oMixed(2024);
	for (int i = 0; i < 64; ++i)
	{
		TUINT32 uiRaw = oRaw.GetInt();
		switch (i % 5)
		{
			case 0: EXPECT_EQ(oMixed.GetInt(), uiRaw); break;
			// The scaling keeps the high half of a 64-bit product: a raw word of 0x80000000 with
			// bound 1000 gives 500. In 32 bits the product would overflow.
			case 1: EXPECT_EQ(oMixed.GetInt(1000u), TUINT32((TUINT64(1000) * uiRaw) >> 32)); break;
			case 2: EXPECT_EQ(oMixed.GetInt(10u, 20u), 10u + TUINT32((TUINT64(10) * uiRaw) >> 32)); break;
			case 3: EXPECT_EQ(oMixed.GetFloat(), float(uiRaw >> 1) * 4.656613e-10f); break;
			default: EXPECT_EQ(oMixed.GetFloat2(), float(uiRaw >> 1) * 9.313226e-10f - 1.0f); break;
		}
	}
}

TEST(TRandom, RangesAndDegenerateBounds)
{
	TRandom oRandom(9);
	for (int i = 0; i < 1000; ++i)
	{
		EXPECT_EQ(oRandom.GetInt(1u), 0u);
		EXPECT_EQ(oRandom.GetInt(0u), 0u);
		TUINT32 uiValue = oRandom.GetInt(5u, 9u);
		EXPECT_TRUE(uiValue >= 5u && uiValue < 9u);
		float fValue = oRandom.GetFloat(-2.0f, 3.0f);
		EXPECT_TRUE(fValue >= -2.0f && fValue <= 3.0f);
		float fSigned = oRandom.GetFloat2();
		EXPECT_TRUE(fSigned >= -1.0f && fSigned <= 1.0f);
	}
	VarenTest::AssertCapture oCapture;
	// Empty range: the assertion is reported, yet the lower bound comes back.
	EXPECT_EQ(oRandom.GetInt(5u, 5u), 5u);
	EXPECT_TRUE(oCapture.Saw("a_iUpper > a_iLower"));
}

TEST(TRandom, TopRawWordsRoundToExactlyOne)
{
	// Seed 221 draws 0xFFFFFFD3 as its 484th raw word; its 31-bit value rounds up to 2^31.
	TRandom oFloat(221), oFloat2(221), oRaw(221);
	for (int i = 0; i < 483; ++i)
	{
		EXPECT_LT(oFloat.GetFloat(), 1.0f);
		oFloat2.GetInt();
		oRaw.GetInt();
	}
	EXPECT_EQ(oRaw.GetInt(), 0xFFFFFFD3u);
	// 0xFFFFFFD3 >> 1 is 2147483625; floats just below 2^31 lie 128 apart, so it becomes 2^31 and
	// the scale yields 1.0.
	EXPECT_EQ(oFloat.GetFloat(), 1.0f);
	EXPECT_EQ(oFloat2.GetFloat2(), 1.0f);
}

} // namespace
