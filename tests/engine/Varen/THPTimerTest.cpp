/*
 * Checks how a timer turns raw counter ticks into seconds. FakeClock replaces the counter and
 * frequency functions with ones that return two file-level variables, so a test sets the time by
 * assignment and can compare floats exactly. The last test runs on the real clock.
 */
#include <gtest/gtest.h>

#include "engine/Varen/THPTimer.h"
#include "platform/win32/Win32Time.h"

namespace {

using Varen::THPTimer;

TINT64 s_iFakeCounter = 0;
TINT64 s_iFakeFrequency = 1;

TBOOL FakeCounter(TINT64* a_piValue)
{
	*a_piValue = s_iFakeCounter;
	return TTRUE;
}

TBOOL FakeFrequency(TINT64* a_piValue)
{
	*a_piValue = s_iFakeFrequency;
	return TTRUE;
}

class FakeClock : public testing::Test
{
protected:
	void SetUp() override { THPTimer::SetCounterSource(&FakeCounter, &FakeFrequency); }
	// Null functions end the override; otherwise the real-clock test, which has no fixture, could
	// read the frozen fake counter.
	void TearDown() override { THPTimer::SetCounterSource(TNULL, TNULL); }
};

TEST_F(FakeClock, DeltaIsTicksOverFrequencyOnAnyFrequency)
{
	struct Case
	{
		TINT64 m_iFrequency;
		TINT64 m_iTicks;
	};
	const Case aCases[] = {{1000, 10}, {1000000000, 10000000}, {3579545, 35795}, {1, 0}};
	for (const Case& rCase : aCases) {
		s_iFakeFrequency = rCase.m_iFrequency;
		s_iFakeCounter = 123456789;
		THPTimer oTimer;
		EXPECT_EQ(oTimer.GetDelta(), 0.0f);
		s_iFakeCounter += rCase.m_iTicks;
		oTimer.Update();
		// The division is done in double and narrowed last: 10 / 1000 and 10000000 / 1000000000
		// both give 0.01f.
		EXPECT_EQ(oTimer.GetDelta(), float(double(rCase.m_iTicks) / double(rCase.m_iFrequency)))
		    << rCase.m_iFrequency;
	}
}

TEST_F(FakeClock, EachUpdateMeasuresFromThePreviousOneAndResetStartsAgain)
{
	s_iFakeFrequency = 1000;
	s_iFakeCounter = 5000;
	THPTimer oTimer;
	EXPECT_EQ(oTimer.GetSeconds(), 5.0f);

	s_iFakeCounter = 5250;
	oTimer.Update();
	s_iFakeCounter = 5750;
	oTimer.Update();
	EXPECT_EQ(oTimer.GetDelta(), 0.5f);
	EXPECT_EQ(oTimer.GetSeconds(), 5.75f);

	s_iFakeCounter = 9000;
	oTimer.Reset();
	EXPECT_EQ(oTimer.GetDelta(), 0.0f);
	EXPECT_EQ(oTimer.GetSeconds(), 5.75f);
	s_iFakeCounter = 9100;
	oTimer.Update();
	// 100 ticks past the Reset at 9000 give 0.1; measured from the update at 5750 it would be
	// 3.35.
	EXPECT_EQ(oTimer.GetDelta(), 0.1f);
}

TEST_F(FakeClock, RawCounterHasBothWidths)
{
	s_iFakeCounter = 0x123456789ll;
	EXPECT_EQ(THPTimer::GetRawCounter(), 0x123456789ll);
	EXPECT_EQ(THPTimer::GetRawCounter32(), 0x23456789u);
}

TEST(THPTimerRealClock, SleepOfTenMillisecondsIsMeasured)
{
	THPTimer oTimer;
	Win32::Sleep(10);
	oTimer.Update();
	// Loose on top: a loaded machine may oversleep.
	EXPECT_GE(oTimer.GetDelta(), 0.0095f);
	EXPECT_LT(oTimer.GetDelta(), 1.0f);
}

} // namespace
