// The scalar and vector springs and the platform bob, against hand-stepped values.

#include <gtest/gtest.h>

#include <cmath>

#include "game/Entities/APlatformBob.h"
#include "game/Entities/ASpring.h"

namespace {

using Varen::TVector4;

// Each row sets position, rest, damping and velocity, then takes one 0.1 s step with stiffness 1.
// The acceleration comes from the state before the step. Position gains v x 0.1 plus half of a x
// 0.01, and velocity gains a x 0.1. The second row shifts both rest and position by 3, so its
// displacement is still 1 and the velocity must match the first row.
TEST(ASpringTest, OneStepMovesByTheStartVelocityAndHalfTheAcceleration)
{
	const struct
	{
		float m_fRest;
		float m_fDamping;
		float m_fVelocity;
		float m_fPosition;
		float m_fVelocityAfter;
		float m_fPositionAfter;
	} aCases[] = {
		// a = -1: x = 1 - 0.005, v = -0.1.
		{0.0f, 0.0f, 0.0f, 1.0f, -0.1f, 0.995f},
		{3.0f, 0.0f, 0.0f, 4.0f, -0.1f, 3.995f},
		// a = -(1) - 2 x 1 = -3: x = 1 + 0.1 - 0.015, v = 1 - 0.3.
		{0.0f, 2.0f, 1.0f, 1.0f, 0.7f, 1.085f},
	};
	for (const auto& rCase : aCases) {
		ASpring oSpring;
		oSpring.Init(rCase.m_fPosition, 1.0f, rCase.m_fDamping);
		oSpring.m_fRest = rCase.m_fRest;
		oSpring.m_fVelocity = rCase.m_fVelocity;
		oSpring.Update(0.1f);
		EXPECT_NEAR(oSpring.m_fVelocity, rCase.m_fVelocityAfter, 1e-6f) << rCase.m_fPosition;
		EXPECT_NEAR(oSpring.m_fPosition, rCase.m_fPositionAfter, 1e-6f) << rCase.m_fPosition;
	}
}

// The damping for a ratio is the ratio times 2 x sqrt(stiffness x mass). With stiffness 4 and mass
// 1 the critical value is 4, so a ratio of 0.5 gives 2.
TEST(ASpringTest, CriticalDampingFollowsStiffnessAndMass)
{
	ASpring oSpring;
	oSpring.Init(0.0f, 4.0f, 0.0f);
	oSpring.SetDampingRatio(0.5f);
	EXPECT_FLOAT_EQ(oSpring.m_fDamping, 2.0f);
	ASpringVector oVector;
	oVector.Init(TVector4(0, 0, 0, 1), 9.0f, 0.0f);
	// Raising the stiffness of one axis only shows that each axis gets its own damping: 2 x
	// sqrt(9) = 6 on x and 2 x sqrt(16) = 8 on y.
	oVector.m_vStiffness.y = 16.0f;
	oVector.SetCriticalDamping(1.0f);
	EXPECT_FLOAT_EQ(oVector.m_vDamping.x, 6.0f);
	EXPECT_FLOAT_EQ(oVector.m_vDamping.y, 8.0f);
}

// Both springs start from identical state and differ only by the added force. The step must
// therefore give bit-identical positions and still empty the accumulator. The axes start at 1, -2
// and 0.5, so a step that mixed them up would give wrong numbers.
TEST(ASpringTest, TheVectorSpringStepsEachAxisAndIgnoresAddedForce)
{
	ASpringVector oPlain;
	oPlain.Init(TVector4(1.0f, -2.0f, 0.5f, 1.0f), 1.0f, 0.0f);
	oPlain.m_vVelocity = TVector4(0.0f, 1.0f, 0.0f, 1.0f);
	// The copy is taken after the velocity is set and before the force is added, so the force is
	// the only difference between the two springs.
	ASpringVector oPushed = oPlain;
	oPushed.AddForce(TVector4(100.0f, -50.0f, 7.0f, 0.0f));
	oPlain.Update(0.1f);
	oPushed.Update(0.1f);
	EXPECT_NEAR(oPlain.m_vPosition.x, 0.995f, 1e-6f);
	// a = 2: y = -2 + 0.1 + 0.01.
	EXPECT_NEAR(oPlain.m_vPosition.y, -1.89f, 1e-6f);
	// The y axis has displacement -2 and stiffness 1, so a = 2 and the velocity goes from 1 to 1 +
	// 2 x 0.1 = 1.2.
	EXPECT_NEAR(oPlain.m_vVelocity.y, 1.2f, 1e-6f);
	EXPECT_NEAR(oPlain.m_vPosition.z, 0.4975f, 1e-6f);
	// Exact equality is right here because both springs run the same arithmetic on the same
	// numbers. Any influence of the force, however small, should fail.
	EXPECT_EQ(oPushed.m_vPosition.x, oPlain.m_vPosition.x);
	EXPECT_EQ(oPushed.m_vPosition.y, oPlain.m_vPosition.y);
	EXPECT_EQ(oPushed.m_vPosition.z, oPlain.m_vPosition.z);
	EXPECT_EQ(oPushed.m_vForce.x, 0.0f) << "the accumulator is cleared";
}

// Steps of 1/64 s are exact in floats, so the 0.05 s hold ends after the third step.
constexpr float STEP = 1.0f / 64.0f;

// Walks one press through drop, hold and return. The rates are per second squared: 320 / 64 = 5 of
// speed gained per step while dropping and 128 / 64 = 2 while returning. The depth of 10 is far
// beyond the 0.384 reached in three steps, so the end of the hold is what turns the platform back,
// not the depth.
TEST(APlatformBobTest, APressDropsWhileHeldThenReturnsWithinTheSpeedLimits)
{
	APlatformBob oBob;
	oBob.Start(320.0f, 128.0f, 10.0f, 1.0f);
	// Drop: 5 units per second more each step, at most 9.8.
	const float afDrop[] = {5.0f * STEP, (5.0f + 9.8f) * STEP, (5.0f + 9.8f + 9.8f) * STEP};
	for (float fExpected : afDrop) EXPECT_NEAR(oBob.Update(STEP), fExpected, 1e-5f);
	// Three steps make 0.046875 s, just under the 0.05 s hold, so the bob is not yet returning.
	// The fourth step begins the return.
	EXPECT_FALSE(oBob.IsFlagged(APlatformBob::FLAG_Returning));
	// The hold is over: the return starts from rest and speeds up by 2 per step to at most 4.
	float fOffset = afDrop[2];
	const float afReturnSpeed[] = {2.0f, 4.0f, 4.0f, 4.0f};
	for (float fSpeed : afReturnSpeed) {
		fOffset -= fSpeed * STEP;
		EXPECT_NEAR(oBob.Update(STEP), fOffset, 1e-5f) << fSpeed;
	}
	// The return still has about 0.166 to go, which takes three steps at 4 units per second. The
	// count of 64 only keeps the loop from running forever if the bob never lands.
	for (int i = 0; i < 64 && oBob.m_fOffset > 0.0f; i++) {
		oBob.Update(STEP);
		EXPECT_LE(oBob.m_fVelocity, APlatformBob::MAX_RETURN_SPEED);
	}
	EXPECT_EQ(oBob.m_fOffset, 0.0f);
	EXPECT_FALSE(oBob.IsFlagged(APlatformBob::FLAG_Damped)) << "no wobble without bob-on-end";
	// Once landed, a further update must leave the platform at its origin and not carry it past
	// zero.
	EXPECT_EQ(oBob.Update(STEP), 0.0f);
}

// Pressing again before every step renews the hold, so only the depth can end the drop. The second
// half presses during the return and checks that the drop resumes from the current offset without
// a jump.
TEST(APlatformBobTest, AHeldPressDropsToTheDepthAndAPressWhileReturningStopsTheReturn)
{
	APlatformBob oBob;
	// Even at the 5 units per second of a first step, 40 steps of 1/64 s would cover 3.125. An
	// offset of exactly 0.5 therefore proves the clamp at the depth.
	for (int i = 0; i < 40; i++) {
		oBob.Start(320.0f, 128.0f, 0.5f, 1.0f);
		oBob.Update(STEP);
		EXPECT_LE(oBob.m_fVelocity, APlatformBob::MAX_DROP_SPEED);
	}
	EXPECT_EQ(oBob.m_fOffset, 0.5f);
	EXPECT_TRUE(oBob.IsFlagged(APlatformBob::FLAG_Returning)) << "the depth turns it back";
	// Two steps of return lift the bob off the depth, so an offset kept by the next press can be
	// told from one reset to 0 or to 0.5.
	oBob.Update(STEP);
	oBob.Update(STEP);
	const float fOffset = oBob.m_fOffset;
	oBob.Start(320.0f, 128.0f, 0.5f, 1.0f);
	EXPECT_FALSE(oBob.IsFlagged(APlatformBob::FLAG_Returning));
	EXPECT_EQ(oBob.m_fOffset, fOffset) << "a new press keeps where the return had got to";
	EXPECT_GT(oBob.Update(STEP), fOffset);
}

// With the bob-on-end flag, landing starts a wobble instead of rest. The fourth argument of Start
// is how much of the envelope is lost per second, here 2, so a wobble lasts half a second.
TEST(APlatformBobTest, BobOnEndWobblesAfterLandingUntilTheEnvelopeIsSpent)
{
	APlatformBob oBob;
	oBob.SetFlag(APlatformBob::FLAG_BobOnEnd, true);
	oBob.Start(320.0f, 128.0f, 1.0f, 2.0f);
	int iSteps = 0;
	while (!oBob.IsFlagged(APlatformBob::FLAG_Damped) && iSteps++ < 1000) oBob.Update(STEP);
	ASSERT_TRUE(oBob.IsFlagged(APlatformBob::FLAG_Damped));
	EXPECT_EQ(oBob.m_fPhase, 0.0f);
	// The wobble: 0.3 of the depth, sin(2 pi phase), phase advancing by the drop rate.
	const float fEnvelope = 1.0f - 2.0f * STEP;
	EXPECT_NEAR(oBob.Update(STEP), 0.3f * std::sin(2.0f * 3.14159265f * 320.0f * STEP) * fEnvelope, 1e-5f);
	// The envelope loses 2/64 per step and is spent after 32 steps. Running 64 goes well past that
	// and shows that it stops at exactly 0 and does not go negative.
	for (int i = 0; i < 64; i++) oBob.Update(STEP);
	EXPECT_FALSE(oBob.IsFlagged(APlatformBob::FLAG_Damped | APlatformBob::FLAG_Armed));
	EXPECT_EQ(oBob.m_fEnvelope, 0.0f);
	EXPECT_EQ(oBob.Update(STEP), 0.0f);
}

// At 0.5 turns per second one turn takes 2 s, which is 200 steps of 0.01 s. The first 200 offsets
// are stored and the next 200 are compared with them one by one.
TEST(APlatformBobTest, SteadyOscillationRepeatsEveryTurnBetweenMinusAndPlusTheDepth)
{
	APlatformBob oBob;
	oBob.StartContinuous(0.5f, 2.0f);
	// The phase is set by hand so that the extremes fall on known steps: a quarter turn is reached
	// at step 50, where the sine is 1 and the offset equals the depth.
	oBob.m_fPhase = 0.0f;
	float fMin = 0.0f;
	float fMax = 0.0f;
	float afFirst[200];
	for (int i = 0; i < 400; i++) {
		const float fOffset = oBob.Update(0.01f);
		fMin = std::fmin(fMin, fOffset);
		fMax = std::fmax(fMax, fOffset);
		if (i < 200) afFirst[i] = fOffset;
		else EXPECT_NEAR(fOffset, afFirst[i - 200], 1e-3f) << i;
	}
	EXPECT_NEAR(fMax, 2.0f, 1e-3f);
	EXPECT_NEAR(fMin, -2.0f, 1e-3f);
	// An update of 0.5 s advances the phase by 0.25, where the sine is 1. The offset is then depth
	// 2 x gain 0.5 = 1.
	oBob.m_fGain = 0.5f;
	oBob.m_fPhase = 0.0f;
	EXPECT_NEAR(oBob.Update(0.5f), 1.0f, 1e-5f) << "a quarter turn at half gain";
}

// A depth of 0.01 is too small to start a bob, so the platform stays flagged at rest. The second
// part checks that Rest clears the motion but keeps the flags that say what kind of bob it is.
TEST(APlatformBobTest, AShallowBobNeverMovesAndRestKeepsItsKind)
{
	APlatformBob oBob;
	oBob.Start(320.0f, 128.0f, 0.01f, 1.0f);
	EXPECT_EQ(oBob.Update(STEP), 0.0f);
	EXPECT_TRUE(oBob.IsFlagged(APlatformBob::FLAG_AtRest));

	APlatformBob oSteady;
	oSteady.SetFlag(APlatformBob::FLAG_BobOnEnd, true);
	oSteady.StartContinuous(1.0f, 1.0f);
	oSteady.Update(0.1f);
	oSteady.m_fGain = 0.5f;
	oSteady.Rest();
	EXPECT_EQ(oSteady.m_fOffset, 0.0f);
	EXPECT_EQ(oSteady.m_fGain, 1.0f);
	// The whole flag word is compared, so a flag left over from the motion would fail here as well
	// as a missing one.
	EXPECT_EQ(oSteady.m_uiFlags, APlatformBob::FLAG_Continuous | APlatformBob::FLAG_BobOnEnd | APlatformBob::FLAG_AtRest |
	                                 APlatformBob::FLAG_Armed);
}

} // namespace
