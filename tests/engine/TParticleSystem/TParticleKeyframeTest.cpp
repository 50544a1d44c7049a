/*
 * Checks the timeline itself: which key it picks, with what factor, and when playback loops or
 * ends. Recording functions replace two of the keys' operations, so a test sees each call as key,
 * factor and index without any real effect on particles. Timeline lays out keys in the fixture's
 * arrays but leaves Init to the test, which can first edit markers, curves or sizes. Update then
 * plays a state forward in time, while InitParticles, UpdateParticles and UpdateEvents choose keys
 * by the life of each particle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/TParticleSystem/TParticleBuffers.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TParticleKeyframe;
using Varen::TParticleKeyframeData;
using Varen::TParticleKeyframeTimeline;
using Varen::TParticleKeyTarget;
using Varen::TParticleTimelineState;

// Calls of the keys' operations, in order.
struct KeyframeTestCall
{
	const TParticleKeyframe* m_pKey;
	float m_fFactor;
	int m_iIndex;
};
// The operations are plain function pointers with no room for a context, so the record has to be
// global. SetUp empties it because it outlives the single test.
std::vector<KeyframeTestCall> s_vecKeyframeTestCalls;

void KeyframeTestParticleOp(const TParticleKeyframe* a_pKey, Varen::TParticles*, TFLOAT a_fFactor, TINT a_iIndex)
{
	s_vecKeyframeTestCalls.push_back({a_pKey, a_fFactor, a_iIndex});
}

// A call for the whole system has no particle, which the index -1 records.
void KeyframeTestUpdateOp(TParticleTimelineState*, TParticleKeyframe* a_pKey, TFLOAT, TFLOAT a_fFactor)
{
	s_vecKeyframeTestCalls.push_back({a_pKey, a_fFactor, -1});
}

// Up to eight keys with their data records and pointer array, as a library holds them.
class ParticleKeyframeTest : public ::testing::Test
{
protected:
	static constexpr int MAX_KEYS = 8;

	// The two words behind the header bring the data up to the 32 bytes that a particle system key
	// needs, the longest type used here.
	struct KeyData
	{
		TParticleKeyframeData m_oHeader;
		TUINT32 m_auiMore[2];
	};

	void SetUp() override
	{
		s_vecKeyframeTestCalls.clear();
		// The operation tables are shared by the whole process. The setters return the entry they
		// replace, and TearDown puts it back so that tests run later find the real operations.
		m_fnPreviousColour = TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_COLOUR, &KeyframeTestParticleOp);
		m_fnPreviousUpdate =
		    TParticleKeyframe::SetUpdateOperation(TParticleKeyframe::UPDATE_PARTICLESYSTEM, &KeyframeTestUpdateOp);
		Varen::TParticleFloatBuffer::Create(2);
		Varen::TParticleUCharBuffer::Create(2);
	}

	void TearDown() override
	{
		// The streams go before their pools are destroyed. Tests that never called Particles have
		// null pointers here, for which reset does nothing.
		m_pLife.reset();
		m_pNextEvent.reset();
		Varen::TParticleFloatBuffer::Destroy();
		Varen::TParticleUCharBuffer::Destroy();
		TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_COLOUR, m_fnPreviousColour);
		TParticleKeyframe::SetUpdateOperation(TParticleKeyframe::UPDATE_PARTICLESYSTEM, m_fnPreviousUpdate);
	}

	// Keys of a_iType at the times given; colour keys (type 1) unless said.
	TParticleKeyframeTimeline* Timeline(std::initializer_list<float> a_lTimes, TINT32 a_iType = TParticleKeyframe::KEYFRAMETYPE_COL)
	{
		int i = 0;
		for (float fTime : a_lTimes) {
			KeyData& rData = m_aData[i];
			rData = {};
			rData.m_oHeader.m_uiCurve = TParticleKeyframe::CURVE_LINEAR;
			rData.m_oHeader.m_iType = a_iType;
			rData.m_oHeader.m_fTime = fTime;
			rData.m_oHeader.m_uiSize = sizeof(KeyData);
			// Clearing the key also drops the previous-key link left by an earlier timeline in the
			// same test.
			m_aKeys[i] = {};
			m_aKeys[i].m_pData = &rData.m_oHeader;
			m_apKeys[i] = &m_aKeys[i];
			i++;
		}
		m_oTimeline.m_aLoopKeyframes = m_apKeys;
		m_oTimeline.m_iNumLoopKeyframes = i;
		return &m_oTimeline;
	}

	// One particle stream pair of a_iCount particles, all of life a_fLife, next event 0.
	TParticleKeyTarget Particles(int a_iCount, float a_fLife)
	{
		m_pLife = std::make_unique<Varen::TParticleFloatBuffer>();
		m_pNextEvent = std::make_unique<Varen::TParticleUCharBuffer>();
		EXPECT_TRUE(m_pLife->SetSize(a_iCount));
		EXPECT_TRUE(m_pNextEvent->SetSize(a_iCount));
		for (int i = 0; i < a_iCount; i++) {
			(*m_pLife)[i] = a_fLife;
			(*m_pNextEvent)[i] = 0;
		}
		return {nullptr, m_pLife.get(), m_pNextEvent.get()};
	}

	KeyData m_aData[MAX_KEYS];
	TParticleKeyframe m_aKeys[MAX_KEYS];
	Varen::TPtr32<TParticleKeyframe> m_apKeys[MAX_KEYS];
	TParticleKeyframeTimeline m_oTimeline;
	std::unique_ptr<Varen::TParticleFloatBuffer> m_pLife;
	std::unique_ptr<Varen::TParticleUCharBuffer> m_pNextEvent;
	TParticleKeyframe::t_ParticleOp m_fnPreviousColour = nullptr;
	TParticleKeyframe::t_UpdateOp m_fnPreviousUpdate = nullptr;
};

TEST(ParticleKeyframeCurve, EachCurveAtItsPoints)
{
	struct CurveCase
	{
		int m_iCurve;
		float m_afValues[4];
	};
	// At t = 0, 0.25, 0.5 and 1. Curve 7's exponent makes 0.5^e = 0.75 exactly.
	const CurveCase aCases[] = {
	    {0, {0.0f, 0.0f, 0.0f, 1.0f}},         {1, {0.0f, 0.25f, 0.5f, 1.0f}},
	    {2, {0.0f, 0.0625f, 0.25f, 1.0f}},     {3, {0.0f, 0.4375f, 0.75f, 1.0f}},
	    {4, {0.0f, 0.015625f, 0.125f, 1.0f}},  {5, {0.0f, 0.578125f, 0.875f, 1.0f}},
	    {6, {0.0f, 0.125f, 0.5f, 1.0f}},       {7, {0.0f, 0.375f, 0.5f, 1.0f}},
	};
	const float afT[4] = {0.0f, 0.25f, 0.5f, 1.0f};
	for (const CurveCase& rCase : aCases)
		for (int i = 0; i < 4; i++)
			EXPECT_NEAR(TParticleKeyframe::EvaluateCurve(rCase.m_iCurve, afT[i]), rCase.m_afValues[i], 1e-5f)
			    << "curve " << rCase.m_iCurve << " at " << afT[i];
	// The step curve must not round up near the end; it changes only at 1.
	EXPECT_EQ(TParticleKeyframe::EvaluateCurve(0, 0.999f), 0.0f);
}

TEST_F(ParticleKeyframeTest, CurveOutsideTheTableBecomesLinearWithOneLogLine)
{
	Timeline({0.5f});
	// The curves are numbered 0 to 7, so 9 has no entry. Init corrects the number in the key data
	// itself, and Evaluate then returns t unchanged.
	m_aData[0].m_oHeader.m_uiCurve = 9;
	VarenTest::LogCapture oLog;
	m_oTimeline.Init();
	EXPECT_EQ(oLog.Errors().size(), 1u);
	EXPECT_EQ(m_aData[0].m_oHeader.m_uiCurve, TParticleKeyframe::CURVE_LINEAR);
	EXPECT_FLOAT_EQ(m_aKeys[0].Evaluate(0.3f), 0.3f);
}

TEST_F(ParticleKeyframeTest, OneKeyStartsWithFactorZeroAndEndsOncePassed)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({1.0f}, TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM);
	m_aData[0].m_oHeader.m_uiSize = TParticleKeyframe::GetRequiredSize(TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM);
	ASSERT_TRUE(pTimeline->Init());
	TParticleTimelineState oState;
	TParticleKeyframeTimeline::InitState(&oState);
	// A fresh state stands before the first key, with looping on.
	EXPECT_EQ(oState.m_iKey, -1);
	EXPECT_EQ(oState.m_iLoop, 1);

	EXPECT_TRUE(pTimeline->Update(0.5f, &oState));
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 1u);
	// The first key has no key before it to blend from, so its factor is 0 even though half of the
	// time to it has gone by.
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_fFactor, 0.0f);
	// Landing exactly on the key's time stays on it.
	EXPECT_TRUE(pTimeline->Update(0.5f, &oState));
	EXPECT_EQ(oState.m_iKey, 0);
	EXPECT_EQ(oState.m_pCurrentKey, &m_aKeys[0]);
	// The time is now 1.1, past the only key. Update returns false, and the state goes back to -1,
	// ready to play again.
	EXPECT_FALSE(pTimeline->Update(0.1f, &oState));
	EXPECT_EQ(oState.m_iKey, -1);
}

TEST_F(ParticleKeyframeTest, LoopEndCarriesTheTimeOverToTheLoopStart)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({0.0f, 0.5f, 1.0f, 2.0f});
	m_aData[1].m_oHeader.m_iLoopMarker = TParticleKeyframe::LOOP_START;
	m_aData[3].m_oHeader.m_iLoopMarker = TParticleKeyframe::LOOP_END;
	ASSERT_TRUE(pTimeline->Init());
	TParticleTimelineState oState;
	TParticleKeyframeTimeline::InitState(&oState);
	// The state is placed on the loop end by hand, so one step is enough to cross it.
	oState.m_iKey = 3;
	oState.m_pCurrentKey = &m_aKeys[3];
	oState.m_pPreviousKey = &m_aKeys[2];
	oState.m_fTime = 2.0f;

	EXPECT_TRUE(pTimeline->Update(0.25f, &oState));
	// The time 2.0 + 0.25 = 2.25 lies 0.25 past the loop end at 2.0, and that rest is added to the
	// loop start: 0.5 + 0.25 = 0.75. Dropping it would make the loop drift by the length of a
	// frame.
	EXPECT_FLOAT_EQ(oState.m_fTime, 0.75f);
	// The state stays on the loop start for this call although 0.75 is already past that key's
	// time of 0.5.
	EXPECT_EQ(oState.m_iKey, 1);
	EXPECT_EQ(oState.m_pCurrentKey, &m_aKeys[1]);
	EXPECT_EQ(oState.m_pPreviousKey, &m_aKeys[3]);
	// The key at the loop start has the loop end as its previous key, not key 0, so a blend across
	// the jump starts from the last values.
	EXPECT_EQ(m_aKeys[1].GetPrev(), &m_aKeys[3]);

	// With loops off, the loop end is passed and playback ends.
	oState = {3, 0, &m_aKeys[3], &m_aKeys[2], 2.0f};
	EXPECT_FALSE(pTimeline->Update(0.25f, &oState));
}

TEST_F(ParticleKeyframeTest, EventsFireOncePerKeyAndAtMostOnePerCall)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({0.1f, 0.2f, 0.3f});
	ASSERT_TRUE(pTimeline->Init());
	TParticleKeyTarget oTarget = Particles(2, 0.5f);
	(*m_pLife)[1] = 0.15f;
	// Three calls use up the keys of particle 0. The fourth shows that none fires a second time,
	// and that particle 1 at 0.15 still waits for the key at 0.2.
	for (int iCall = 0; iCall < 4; iCall++) pTimeline->UpdateEvents(oTarget, 0, 2);

	// Particle 0 passed all three keys, one per call; particle 1 only the first.
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 4u);
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_pKey, &m_aKeys[0]);
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_iIndex, 0);
	EXPECT_EQ(s_vecKeyframeTestCalls[1].m_pKey, &m_aKeys[0]);
	EXPECT_EQ(s_vecKeyframeTestCalls[1].m_iIndex, 1);
	EXPECT_EQ(s_vecKeyframeTestCalls[2].m_pKey, &m_aKeys[1]);
	EXPECT_EQ(s_vecKeyframeTestCalls[3].m_pKey, &m_aKeys[2]);
	// An event has no segment to blend over, so it is called with factor 0.
	for (const KeyframeTestCall& rCall : s_vecKeyframeTestCalls) EXPECT_EQ(rCall.m_fFactor, 0.0f);
}

TEST_F(ParticleKeyframeTest, PerParticleEvaluationsPickKeysByLife)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({0.2f, 0.6f, 1.0f});
	ASSERT_TRUE(pTimeline->Init());

	// Beyond the last key every key applies in full.
	TParticleKeyTarget oTarget = Particles(1, 1.5f);
	pTimeline->InitParticles(oTarget, 0, 1);
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 3u);
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(s_vecKeyframeTestCalls[i].m_pKey, &m_aKeys[i]);
		EXPECT_EQ(s_vecKeyframeTestCalls[i].m_fFactor, 1.0f);
	}

	// Between keys 0 and 1: key 0 in full, then key 1 a quarter of the way.
	s_vecKeyframeTestCalls.clear();
	(*m_pLife)[0] = 0.3f;
	pTimeline->InitParticles(oTarget, 0, 1);
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 2u);
	EXPECT_EQ(s_vecKeyframeTestCalls[1].m_pKey, &m_aKeys[1]);
	// Life 0.3 lies between 0.2 and 0.6, and (0.3 - 0.2) / (0.6 - 0.2) = 0.25.
	EXPECT_NEAR(s_vecKeyframeTestCalls[1].m_fFactor, 0.25f, 1e-6f);

	s_vecKeyframeTestCalls.clear();
	// An update applies just the key of the current segment; InitParticles also ran the earlier
	// key in full, because a particle that starts at this life has missed it.
	pTimeline->UpdateParticles(oTarget, 0, 1);
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 1u);
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_pKey, &m_aKeys[1]);
	EXPECT_NEAR(s_vecKeyframeTestCalls[0].m_fFactor, 0.25f, 1e-6f);

	// Before the first key its factor is 0; past the last nothing runs.
	s_vecKeyframeTestCalls.clear();
	(*m_pLife)[0] = 0.1f;
	pTimeline->UpdateParticles(oTarget, 0, 1);
	(*m_pLife)[0] = 1.5f;
	pTimeline->UpdateParticles(oTarget, 0, 1);
	// The single record covers both updates above: the one at life 0.1 made it, the one at 1.5
	// added none.
	ASSERT_EQ(s_vecKeyframeTestCalls.size(), 1u);
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_pKey, &m_aKeys[0]);
	EXPECT_EQ(s_vecKeyframeTestCalls[0].m_fFactor, 0.0f);
}

TEST_F(ParticleKeyframeTest, TwoKeysAtOneTimeDivideNothing)
{
	// Both keys lie at 0.5, so the segment between them has length 0 and a factor taken from it
	// would divide by 0.
	TParticleKeyframeTimeline* pTimeline = Timeline({0.5f, 0.5f}, TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM);
	for (KeyData& rData : m_aData) rData.m_oHeader.m_uiSize = sizeof(KeyData);
	ASSERT_TRUE(pTimeline->Init());
	TParticleTimelineState oState;
	TParticleKeyframeTimeline::InitState(&oState);
	EXPECT_TRUE(pTimeline->Update(1.0f, &oState));
	VarenTest::AssertCapture oAsserts;
	pTimeline->Update(0.1f, &oState);
	EXPECT_TRUE(oAsserts.Saw("fTimeOfKey != 0.0f"));
	ASSERT_FALSE(s_vecKeyframeTestCalls.empty());
	// The assertion reports the empty segment, but the operation still runs, so the factor it gets
	// must not be infinite or NaN.
	EXPECT_TRUE(std::isfinite(s_vecKeyframeTestCalls.back().m_fFactor));
}

TEST_F(ParticleKeyframeTest, UnknownKeyTypeIsReportedOnceAndInert)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({0.1f, 0.2f}, 4);
	{
		VarenTest::AssertCapture oAsserts;
		// Init still succeeds: an unknown type does not refuse the timeline, it leaves the keys
		// without an effect. The two keys raise one assertion between them.
		ASSERT_TRUE(pTimeline->Init());
		EXPECT_EQ(oAsserts.Count(), 1u);
		EXPECT_TRUE(oAsserts.Saw("Unknown key type!"));
	}
	TParticleKeyTarget oTarget = Particles(1, 0.5f);
	// Life 0.5 is past both keys, so known types would have been called here.
	pTimeline->InitParticles(oTarget, 0, 1);
	pTimeline->UpdateEvents(oTarget, 0, 1);
	EXPECT_TRUE(s_vecKeyframeTestCalls.empty());
}

TEST_F(ParticleKeyframeTest, KeyDataShorterThanItsTypeRefusesTheTimeline)
{
	struct SizeCase
	{
		TINT32 m_iType;
		TUINT32 m_uiSize;
		bool m_bSound;
	};
	// Twenty bytes precede the payload. A reverse velocity key has none and needs 20, a colour key
	// adds one word for 24, and a particle system key three words for 32. Each pair holds the
	// exact size and one that is a word too short.
	const SizeCase aCases[] = {
	    {TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM, 28, false},
	    {TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM, 32, true},
	    {TParticleKeyframe::KEYFRAMETYPE_COL, 20, false},
	    {TParticleKeyframe::KEYFRAMETYPE_COL, 24, true},
	    {TParticleKeyframe::KEYFRAMETYPE_REVERSEVELOCITY, 20, true},
	    {TParticleKeyframe::KEYFRAMETYPE_REVERSEVELOCITY, 16, false},
	};
	for (const SizeCase& rCase : aCases) {
		TParticleKeyframeTimeline* pTimeline = Timeline({0.5f}, rCase.m_iType);
		m_aData[0].m_oHeader.m_uiSize = rCase.m_uiSize;
		// A new capture for each case keeps the error count to that case: one line when refused,
		// none when sound.
		VarenTest::LogCapture oLog;
		EXPECT_EQ(pTimeline->Init(), rCase.m_bSound) << "type " << rCase.m_iType << " size " << rCase.m_uiSize;
		EXPECT_EQ(oLog.Errors().size(), rCase.m_bSound ? 0u : 1u);
	}
	// A count that is negative is refused too.
	TParticleKeyframeTimeline* pTimeline = Timeline({0.5f});
	// The count is used as a loop bound and comes with the data, so Init checks it before it looks
	// at the keys.
	pTimeline->m_iNumLoopKeyframes = -1;
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(pTimeline->Init());
}

TEST_F(ParticleKeyframeTest, CopiedTimelineOwnsItsKeys)
{
	TParticleKeyframeTimeline* pTimeline = Timeline({0.1f, 0.2f});
	ASSERT_TRUE(pTimeline->Init());
	TParticleKeyframeTimeline* pCopy = TParticleKeyframeTimeline::CreateCopy(pTimeline);
	ASSERT_EQ(pCopy->GetNumKeyframes(), 2);
	EXPECT_NE(pCopy->GetKeyframe(0)->GetData(), m_aKeys[0].GetData());
	// The previous-key links must be set anew within the copy; taken over as they are, they would
	// point into the source's keys.
	EXPECT_EQ(pCopy->GetKeyframe(1)->GetPrev(), pCopy->GetKeyframe(0));
	// Changing a time in the copy leaves the source at 0.1, so the key data is copied as well and
	// not only the keys.
	pCopy->GetKeyframe(0)->GetData()->m_fTime = 0.05f;
	EXPECT_EQ(m_aKeys[0].GetTime(), 0.1f);
	TParticleKeyframeTimeline::DeleteCopy(pCopy);
}

} // namespace
