/*
 * Checks how a particle initialiser fills a range of an integer stream from its type and one or
 * two payload words. The fixture's Init builds the data, binds the initialiser to it and resolves
 * the fill function; the tests then call InitInt or InitColour and read the stream back. Elements
 * that must stay untouched are recognised by the marker. SetUp seeds the generators with a fixed
 * number, so the random ranges draw the same values in each run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/TParticleSystem/TParticleBuffers.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TParticleInit;
using Varen::TParticleInitData;

// An initialiser whose data holds two payload words, over a 320-element integer stream (the
// most one stream holds) filled with a marker.
class ParticleInitTest : public ::testing::Test
{
protected:
	static constexpr TUINT32 INIT_TEST_MARK = 0xDEADBEEFu;
	static constexpr int INIT_TEST_COUNT = 320;

	// The second word lies directly behind the header, where a range type reads its upper end.
	struct InitData
	{
		TParticleInitData m_oHeader;
		TUINT32 m_uiSecond;
	};

	void SetUp() override
	{
		// Create has to come before the stream takes its size, and TearDown releases the stream
		// before Destroy for the same reason.
		Varen::TParticleUIntBuffer::Create(10);
		Varen::TParticleRandom::ReseedAll(1234);
		m_pStream = std::make_unique<Varen::TParticleUIntBuffer>();
		ASSERT_TRUE(m_pStream->SetSize(INIT_TEST_COUNT));
		for (int i = 0; i < INIT_TEST_COUNT; i++) (*m_pStream)[i] = INIT_TEST_MARK;
	}

	void TearDown() override
	{
		m_pStream.reset();
		Varen::TParticleUIntBuffer::Destroy();
	}

	// The result points at the fixture's single initialiser and data, so a second call overwrites
	// what the first one returned. Init runs last because it picks the fill function by the type
	// stored in the data.
	TParticleInit* Init(TINT32 a_iType, TUINT32 a_uiFirst, TUINT32 a_uiSecond)
	{
		m_oData = {};
		m_oData.m_oHeader.m_iType = a_iType;
		m_oData.m_oHeader.m_uiSize = sizeof(InitData);
		m_oData.m_oHeader.m_auiPayload[0] = a_uiFirst;
		m_oData.m_uiSecond = a_uiSecond;
		m_oInit = {};
		m_oInit.m_pData = &m_oData.m_oHeader;
		m_oInit.Init();
		return &m_oInit;
	}

	InitData m_oData;
	TParticleInit m_oInit;
	std::unique_ptr<Varen::TParticleUIntBuffer> m_pStream;
};

TEST_F(ParticleInitTest, IntRangeDrawsBelowItsUpperBound)
{
	TParticleInit* pInit = Init(TParticleInit::TYPEINT_RANGE, 2, 5);
	std::set<TUINT32> setSeen;
	// Ten rounds of 320 make 3200 draws over three values, enough to meet each of them; a 5 in the
	// set would mean the upper bound is drawn too.
	for (int iRound = 0; iRound < 10; iRound++) {
		pInit->InitInt(*m_pStream, 0, INIT_TEST_COUNT);
		for (int i = 0; i < INIT_TEST_COUNT; i++) setSeen.insert((*m_pStream)[i]);
	}
	EXPECT_EQ(setSeen, (std::set<TUINT32>{2, 3, 4}));
}

TEST_F(ParticleInitTest, FixedAndEqualEndedRangesWriteTheirValue)
{
	struct FixedCase
	{
		TINT32 m_iType;
		TUINT32 m_uiFirst;
		TUINT32 m_uiSecond;
		TUINT32 m_uiExpected;
	};
	// A colour range with equal ends gives that colour whatever the draw is.
	const FixedCase aCases[] = {
	    {TParticleInit::TYPEINT_FIXED, TUINT32(-7), 0, TUINT32(-7)},
	    {TParticleInit::TYPECOLOUR_FIXED, 0x80FF2010u, 0, 0x80FF2010u},
	    {TParticleInit::TYPECOLOUR_RANGE, 0x7F102030u, 0x7F102030u, 0x7F102030u},
	};
	for (const FixedCase& rCase : aCases) {
		TParticleInit* pInit = Init(rCase.m_iType, rCase.m_uiFirst, rCase.m_uiSecond);
		if (pInit->IsTypeInt()) pInit->InitInt(*m_pStream, 3, 40);
		else pInit->InitColour(*m_pStream, 3, 40);
		for (int i = 3; i < 40; i++) ASSERT_EQ((*m_pStream)[i], rCase.m_uiExpected) << "type " << rCase.m_iType;
		// The range is half open: 3 to 39 are written, and the neighbours 2 and 40 show a fill
		// that starts early or runs one too far.
		EXPECT_EQ((*m_pStream)[2], INIT_TEST_MARK);
		EXPECT_EQ((*m_pStream)[40], INIT_TEST_MARK);
	}
}

TEST_F(ParticleInitTest, ColourRangeBlendsEveryByteByOneDraw)
{
	// Each byte of B is twice that of A, so every result byte is A's byte times (1 + t).
	TParticleInit* pInit = Init(TParticleInit::TYPECOLOUR_RANGE, 0x40201008u, 0x80402010u);
	pInit->InitColour(*m_pStream, 0, 64);
	for (int i = 0; i < 64; i++) {
		const TUINT32 uiColour = (*m_pStream)[i];
		const TUINT32 uiLow = uiColour & 0xFF;
		EXPECT_GE(uiLow, 0x08u);
		EXPECT_LE(uiLow, 0x10u);
		// The top byte of A is 8 times the low one, and dropping a fraction below 1 from the low
		// byte shifts the product by less than 8. With t = 0.3 the low byte is 10.4, cut to 10,
		// and the top one 83.2, cut to 83, against 80. Separate draws per byte could differ by up
		// to 64.
		EXPECT_NEAR(double((uiColour >> 24) & 0xFF), double(uiLow) * 8.0, 8.0);
	}
}

TEST_F(ParticleInitTest, EmptyRangeWritesNothingAndDrawsNothing)
{
	// A range of a million values makes it unlikely that two different draws agree by chance in
	// the last check.
	TParticleInit* pInit = Init(TParticleInit::TYPEINT_RANGE, 0, 1000000);
	pInit->InitInt(*m_pStream, 7, 7);
	EXPECT_EQ((*m_pStream)[7], INIT_TEST_MARK);
	pInit->InitInt(*m_pStream, 0, 1);
	const TUINT32 uiAfterEmpty = (*m_pStream)[0];

	// The same seed as in SetUp restarts the sequence. If the empty call had used up a draw, the
	// value after it would be the second of the sequence, not the first.
	Varen::TParticleRandom::ReseedAll(1234);
	pInit->InitInt(*m_pStream, 0, 1);
	EXPECT_EQ((*m_pStream)[0], uiAfterEmpty);
}

TEST_F(ParticleInitTest, CopyOwnsItsData)
{
	TParticleInit* pInit = Init(TParticleInit::TYPECOLOUR_FIXED, 0xFF112233u, 0);
	TParticleInit* pCopy = TParticleInit::CreateCopy(pInit);
	// Changing the copy's payload shows both directions: the original keeps its colour, and the
	// copy fills with the new one.
	pCopy->GetData()->m_auiPayload[0] = 0xFF445566u;
	EXPECT_EQ(pInit->GetData()->m_auiPayload[0], 0xFF112233u);
	pCopy->InitColour(*m_pStream, 0, 1);
	EXPECT_EQ((*m_pStream)[0], 0xFF445566u);
	TParticleInit::DeleteCopy(pCopy);
}

TEST_F(ParticleInitTest, UnknownTypeOrWrongStreamInitialisesNothing)
{
	{
		VarenTest::AssertCapture oAsserts;
		TParticleInit* pInit = Init(30, 1, 2);
		EXPECT_TRUE(oAsserts.Saw("unknown init type!"));
		// Function 0 stands for no function, so the InitColour call below leaves the marker in
		// place.
		EXPECT_EQ(pInit->m_uiInitFunction, 0u);
		pInit->InitColour(*m_pStream, 0, 4);
	}
	// An integer function over a stream of another class would write elements of another size.
	{
		VarenTest::AssertCapture oAsserts;
		TParticleInit* pInit = Init(TParticleInit::TYPEINT_FIXED, 5, 0);
		pInit->InitColour(*m_pStream, 0, 4);
		EXPECT_TRUE(oAsserts.Saw("IsTypeColour()"));
	}
	for (int i = 0; i < 4; i++) EXPECT_EQ((*m_pStream)[i], INIT_TEST_MARK);
}

TEST_F(ParticleInitTest, DataShorterThanItsTypeIsNotSound)
{
	struct InitSizeCase
	{
		TINT32 m_iType;
		TUINT32 m_uiSize;
		bool m_bSound;
	};
	// Twelve bytes precede the payload and each word adds four: a fixed type needs 12 + 4 = 16, a
	// range 12 + 8 = 20.
	const InitSizeCase aCases[] = {
	    {TParticleInit::TYPEINT_RANGE, 20, true},    {TParticleInit::TYPEINT_RANGE, 16, false},
	    {TParticleInit::TYPECOLOUR_FIXED, 16, true}, {TParticleInit::TYPECOLOUR_FIXED, 12, false},
	    {TParticleInit::TYPECOLOUR_RANGE, 16, false},
	};
	for (const InitSizeCase& rCase : aCases) {
		TParticleInit* pInit = Init(rCase.m_iType, 0, 0);
		// The size is changed after Init, which always stores the full size; IsSound reads it from
		// the data when called.
		m_oData.m_oHeader.m_uiSize = rCase.m_uiSize;
		EXPECT_EQ(pInit->IsSound(), rCase.m_bSound) << "type " << rCase.m_iType << " size " << rCase.m_uiSize;
	}
}

} // namespace
