/*
 * Runs action updaters by hand on a level of one entity and checks what they do to its position,
 * bounds, rotation, alpha and counter. UpdaterLevel packs a test's action record into the entity's
 * template; the test then fetches the updater made from it, calls Start and feeds Update with
 * chosen time steps. The entity's counter is the witness of completion, since its value tells both
 * which signal was raised and how often. Loops that run until an updater goes inactive are capped,
 * so that one that never finishes fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOMessageUpdater.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/IO/IOComponentTestLevel.h"
#include "tests/game/Render/GameRenderTestSupport.h"

using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::IOActionSpec;
using VarenFormats::IOBlockSpec;

namespace {

// Degrees in a radian, 180 / pi. Multiplying by it turns radians into degrees, and dividing turns
// degrees into the radians that RotateY takes.
constexpr TFLOAT kUpdaterDegrees = 57.29578f;
constexpr TINT32 kUpdaterHiddenEvent = 99;

// The action numbers go into the template record and are used again to find the updater, so both
// uses must name the same action.
enum UpdaterAction : TINT32
{
	UPDATER_AddToCounter = 19,
	UPDATER_Shake = 39,
	UPDATER_Rotate = 59,
	UPDATER_Move = 60,
	UPDATER_Fade = 62,
	UPDATER_Scale = 63,
};

// One entity "mover" whose template holds the action under an event nothing raises (so that
// the entity makes its updater at level load) and counts completion events: 12 adds 1 to the
// counter, 74 adds 100.
std::unique_ptr<IOComponentTest::Level> UpdaterLevel(const IOActionSpec& a_rAction,
                                                     const std::vector<VarenFormats::IOComponentSpec>& a_rComponents = {})
{
	VarenFormats::IOTemplateSpec oTemplate;
	oTemplate.m_strName = "mover";
	oTemplate.m_vecEvents.push_back({kUpdaterHiddenEvent, 0.0f, 0, 0, {}, {a_rAction}});
	// The two amounts keep the signals apart in one counter: 1 means the first was raised once, 2
	// that it was raised twice, and 100 that the other was raised once.
	oTemplate.m_vecEvents.push_back({AIOEntity::IOEVENT_Signal1, 0.0f, 0, 0, {}, {{UPDATER_AddToCounter, 0.0f, IOBlockSpec().Int(1)}}});
	oTemplate.m_vecEvents.push_back({AIOEntity::IOEVENT_Signal5, 0.0f, 0, 0, {}, {{UPDATER_AddToCounter, 0.0f, IOBlockSpec().Int(100)}}});
	VarenFormats::IOObjectsSpec oObjects;
	VarenFormats::IOObjectSpec oObject;
	oObject.m_iId = 21;
	oObject.m_strName = "mover";
	oObject.m_strTemplate = "mover.vrb";
	oObject.m_vecComponents = a_rComponents;
	oObjects.m_vecObjects.push_back(oObject);
	auto pLevel = std::make_unique<IOComponentTest::Level>(std::vector<VarenFormats::IOTemplateSpec>{oTemplate}, oObjects);
	pLevel->LoadLevel();
	return pLevel;
}

// The argument block is positional, so the order of these calls is the record's layout. A duration
// of 0 or more gives a timed move; the speed test passes -1 to have the top speed and acceleration
// decide instead. The target's y and z stay 0, which leaves x as the one coordinate to check.
IOActionSpec MoveAction(TFLOAT a_fDuration, TFLOAT a_fX, TFLOAT a_fRadius, TINT32 a_iCompletion, TFLOAT a_fMaxSpeed = 0.0f,
                        TFLOAT a_fAcceleration = 0.0f, TINT32 a_iToLink = 0)
{
	IOBlockSpec oArgs;
	oArgs.Float(a_fDuration).Float(a_fX).Float(0.0f).Float(0.0f).Int(0).Float(a_fMaxSpeed).Float(a_fAcceleration).Float(a_fRadius);
	oArgs.Int(a_iToLink).Int(0).Int(a_iCompletion);
	return {UPDATER_Move, 0.0f, oArgs};
}

// Positional like the move's block. With a_iAbsolute 0 the angle is an amount to turn from the
// current pose; with 1 it is the heading to end at, and a_iDirection then picks the way there: 0
// the shortest, 1 forward.
IOActionSpec RotateAction(TFLOAT a_fDuration, TFLOAT a_fAngle, TINT32 a_iAbsolute, TINT32 a_iDirection, TINT32 a_iCompletion)
{
	constexpr TINT32 AXIS_Y = 2;
	IOBlockSpec oArgs;
	oArgs.Float(a_fDuration).Float(a_fAngle).Int(0).Int(AXIS_Y).Int(a_iAbsolute).Float(0.0f).Float(0.0f).Int(a_iDirection);
	oArgs.Int(0).Int(0).Int(a_iCompletion);
	return {UPDATER_Rotate, 0.0f, oArgs};
}

// Degrees between the right axes of two transforms.
TFLOAT AngleBetweenRights(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	const TFLOAT fDot = a_rA.AsBasisVector4(0).DotProduct3(a_rB.AsBasisVector4(0));
	// Rounding can push the dot product of two unit axes slightly past 1, where acos gives NaN,
	// hence the clamp. The result lies in 0 to 180 and has no sign, so it can't tell a forward
	// turn from a backward one. Both axes must have unit length, as nothing is divided out.
	return std::acos(std::fmin(1.0f, std::fmax(-1.0f, fDot))) * kUpdaterDegrees;
}

} // namespace

TEST(AIOMessageUpdaterTest, TimedMovePassesEvenStepsAndCompletesOnce)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(MoveAction(2.0f, 10.0f, 0.0f, 1));
	AIOEntity& rEntity = pLevel->Entity(0);
	IOMoveUpdater* pMove = IOComponentTest::FindUpdater<IOMoveUpdater>(rEntity, UPDATER_Move);
	ASSERT_NE(pMove, nullptr);
	pMove->Start();
	// 10 units in 2 seconds are 5 units a second, so a step of 0.5 s moves 2.5.
	const TFLOAT afExpected[] = {2.5f, 5.0f, 7.5f, 10.0f};
	for (TINT i = 0; i < 4; i++) {
		pMove->Update(0.5f);
		EXPECT_FLOAT_EQ(rEntity.GetPosition().x, afExpected[i]) << "step " << i;
		// The updater goes inactive in the very update that reaches the target, and the completion
		// event is raised in that same update.
		EXPECT_EQ(pMove->IsActive(), i < 3) << "step " << i;
		EXPECT_EQ(rEntity.GetCounter(), i < 3 ? 0 : 1) << "step " << i;
	}
}

TEST(AIOMessageUpdaterTest, CompletionRadiusRaisesOnceOnFirstComingClose)
{
	// Code 5 raises event 74, which adds 100.
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(MoveAction(1.0f, 10.0f, 3.0f, 5));
	AIOEntity& rEntity = pLevel->Entity(0);
	IOMoveUpdater* pMove = IOComponentTest::FindUpdater<IOMoveUpdater>(rEntity, UPDATER_Move);
	ASSERT_NE(pMove, nullptr);
	pMove->Start();
	TBOOL bClose = TFALSE;
	TINT iUpdates = 0;
	while (pMove->IsActive() && iUpdates++ < 1000) {
		pMove->Update(IOComponentTest::FRAME_TIME);
		// The flag latches, so the check below asks for two things: the event comes in the update
		// that first brings x to 7 or more, and arriving at 10 later doesn't raise it again.
		bClose = bClose || 10.0f - rEntity.GetPosition().x <= 3.0f;
		ASSERT_EQ(rEntity.GetCounter(), bClose ? 100 : 0) << "at x " << rEntity.GetPosition().x;
	}
	EXPECT_FLOAT_EQ(rEntity.GetPosition().x, 10.0f);
	EXPECT_EQ(rEntity.GetCounter(), 100);
}

TEST(AIOMessageUpdaterTest, SpeedMoveAcceleratesWithinItsTopSpeedAndLandsOnTheTarget)
{
	// At most 6 units per second (0.1 a frame); a frame's displacement grows by 0.6 x the frame
	// time (0.01) each frame.
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(MoveAction(-1.0f, 10.0f, 0.0f, 1, 6.0f, 0.6f));
	AIOEntity& rEntity = pLevel->Entity(0);
	IOMoveUpdater* pMove = IOComponentTest::FindUpdater<IOMoveUpdater>(rEntity, UPDATER_Move);
	ASSERT_NE(pMove, nullptr);
	pMove->Start();
	TFLOAT fLastStep = 0.0f;
	TINT iUpdates = 0;
	while (pMove->IsActive() && iUpdates++ < 1000) {
		const TFLOAT fBefore = rEntity.GetPosition().x;
		pMove->Update(IOComponentTest::FRAME_TIME);
		const TFLOAT fStep = rEntity.GetPosition().x - fBefore;
		// The small allowance covers rounding, because the step is the difference of two float
		// positions.
		ASSERT_LE(fStep, 6.0f * IOComponentTest::FRAME_TIME + 1e-5f);
		// The last step is left out of the comparison: it covers just the distance that remains
		// and may be shorter than the one before.
		if (pMove->IsActive()) {
			ASSERT_GE(fStep, fLastStep - 1e-6f);
		}
		fLastStep = fStep;
	}
	EXPECT_FLOAT_EQ(rEntity.GetPosition().x, 10.0f);
	EXPECT_EQ(rEntity.GetCounter(), 1);
	// 10 units at up to 0.1 a frame, after speeding up, take more than 100 frames.
	EXPECT_GT(iUpdates, 100);
}

TEST(AIOMessageUpdaterTest, MoveToALinkWithoutTargetNeverStarts)
{
	// The final 1 asks for a move to a linked entity, but the level's object is built without
	// links, so there is no target to move to.
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(MoveAction(1.0f, 0.0f, 0.0f, 1, 0.0f, 0.0f, 1));
	IOMoveUpdater* pMove = IOComponentTest::FindUpdater<IOMoveUpdater>(pLevel->Entity(0), UPDATER_Move);
	ASSERT_NE(pMove, nullptr);
	pMove->Start();
	EXPECT_FALSE(pMove->IsActive());
}

TEST(AIOMessageUpdaterTest, ScaleGrowsTheBoundsTowardsItsTarget)
{
	IOBlockSpec oArgs;
	// One second to reach the scale 3, 5, 7. Different targets per axis show a mix-up of axes.
	oArgs.Float(1.0f).Float(3.0f).Float(5.0f).Float(7.0f).Int(0);
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel({UPDATER_Scale, 0.0f, oArgs});
	AIOEntity& rEntity = pLevel->Entity(0);
	IOScaleUpdater* pScale = IOComponentTest::FindUpdater<IOScaleUpdater>(rEntity, UPDATER_Scale);
	ASSERT_NE(pScale, nullptr);
	// The start scale is set before Start and the time after it; keep that order when changing the
	// test.
	pScale->SetStartScale(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
	pScale->Start();
	pScale->SetTime(1.0f);
	pScale->Update(0.5f);
	// Halfway from 1 to 3, 5 and 7 lies 2, 3 and 4. The extents can be compared with the scale
	// directly because they are 1 on each axis when unscaled.
	EXPECT_FLOAT_EQ(rEntity.GetBoundingExtents().x, 2.0f);
	EXPECT_FLOAT_EQ(rEntity.GetBoundingExtents().y, 3.0f);
	EXPECT_FLOAT_EQ(rEntity.GetBoundingExtents().z, 4.0f);
	// This brings the total to 1.25 s, past the end. The scale must stop at its target: carried
	// on, z would be 1 + 6 x 1.25 = 8.5.
	pScale->Update(0.75f);
	EXPECT_FLOAT_EQ(rEntity.GetBoundingExtents().z, 7.0f);
	EXPECT_FALSE(pScale->IsActive());
}

TEST(AIOMessageUpdaterTest, TimedRelativeRotationTurnsInProportionToTheStep)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(RotateAction(1.0f, 90.0f, 0, 0, 1));
	AIOEntity& rEntity = pLevel->Entity(0);
	IORotateUpdater* pRotate = IOComponentTest::FindUpdater<IORotateUpdater>(rEntity, UPDATER_Rotate);
	ASSERT_NE(pRotate, nullptr);
	pRotate->Start();
	// 90 degrees in one second make 36 for 0.4 s. Just 0.2 s is left for the third update, so it
	// turns 18 and not another 36.
	const TFLOAT afExpected[] = {36.0f, 36.0f, 18.0f};
	for (TINT i = 0; i < 3; i++) {
		// A copy, not a reference, since the update changes the entity's transform and the two
		// poses are compared afterwards.
		const TMatrix44 mBefore = rEntity.GetTransform();
		pRotate->Update(0.4f);
		EXPECT_NEAR(AngleBetweenRights(mBefore, rEntity.GetTransform()), afExpected[i], 1e-3f) << "step " << i;
		EXPECT_EQ(pRotate->IsActive(), i < 2) << "step " << i;
	}
	EXPECT_EQ(rEntity.GetCounter(), 1);
}

TEST(AIOMessageUpdaterTest, AbsoluteForwardRotationTurnsThroughZero)
{
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(RotateAction(1.0f, 10.0f, 1, 1, 0));
	AIOEntity& rEntity = pLevel->Entity(0);
	TMatrix44 mStart = TMatrix44::IDENTITY;
	// From 350 degrees forward to 10 is 20 degrees across the zero mark; a plain subtraction would
	// give -340.
	mStart.RotateY(350.0f / kUpdaterDegrees);
	rEntity.SetTransform(mStart);
	IORotateUpdater* pRotate = IOComponentTest::FindUpdater<IORotateUpdater>(rEntity, UPDATER_Rotate);
	ASSERT_NE(pRotate, nullptr);
	pRotate->Start();
	EXPECT_NEAR(pRotate->GetAngleToTurn(), 20.0f, 1e-3f);
	EXPECT_FALSE(pRotate->IsReversed());
	// Ten steps of 0.1 s fill the duration of one second.
	for (TINT i = 0; i < 10 && pRotate->IsActive(); i++) pRotate->Update(0.1f);
	EXPECT_FALSE(pRotate->IsActive());
	EXPECT_NEAR(AngleBetweenRights(mStart, rEntity.GetTransform()), 20.0f, 1e-2f);
	Varen::TVector3 vEuler;
	rEntity.GetTransform().GetEulerXYZ(vEuler);
	// The angle between the axes is 20 for a turn either way, so the final heading settles it: 10
	// means forward, while a backward turn would end at 330.
	EXPECT_NEAR(vEuler.y * kUpdaterDegrees, 10.0f, 1e-2f);
}

// The shortest way to a target angle is at most half a circle, whatever the record's angle: one
// far beyond a float's precision of a circle used to spin its start for ever.
TEST(AIOMessageUpdaterTest, AbsoluteShortestRotationTurnsAtMostHalfACircle)
{
	struct Case
	{
		TFLOAT m_fTarget;
		TFLOAT m_fTurn;
	};
	// The entity starts unturned, so the turn is the target brought within half a circle: 540 -
	// 360 = 180 and -200 + 360 = 160. The last two cases have no meaningful expected turn; their 0
	// isn't compared.
	const Case aCases[] = {{90.0f, 90.0f}, {540.0f, 180.0f}, {-200.0f, 160.0f}, {1e30f, 0.0f}, {-1e30f, 0.0f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fTarget);
		std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel(RotateAction(1.0f, rCase.m_fTarget, 1, 0, 0));
		IORotateUpdater* pRotate = IOComponentTest::FindUpdater<IORotateUpdater>(pLevel->Entity(0), UPDATER_Rotate);
		ASSERT_NE(pRotate, nullptr);
		pRotate->Start();
		const TFLOAT fTurn = pRotate->GetAngleToTurn();
		// This bound holds for the huge targets too, and a NaN would fail it.
		EXPECT_LE(std::fabs(fTurn), 180.0f);
		// Near 1e30 neighbouring floats lie much further apart than 360, so no exact angle can be
		// expected there. The sign is dropped because 180 can be reached either way.
		if (std::fabs(rCase.m_fTarget) < 1e6f) {
			EXPECT_NEAR(std::fabs(fTurn), rCase.m_fTurn, 1e-3f);
		}
	}
}

TEST(AIOMessageUpdaterTest, ShakeSwingsOutAndBackWithDampedAngles)
{
	IOBlockSpec oArgs;
	// Selector 0, 1 rad/s, 10 degrees, damping 0.5, bob rate 6, bob height 0.5.
	oArgs.Int(0).Float(1.0f).Float(10.0f).Float(0.5f).Float(6.0f).Float(0.5f);
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel({UPDATER_Shake, 0.0f, oArgs});
	AIOEntity& rEntity = pLevel->Entity(0);
	IOShakeUpdater* pShake = IOComponentTest::FindUpdater<IOShakeUpdater>(rEntity, UPDATER_Shake);
	ASSERT_NE(pShake, nullptr);
	// Taken before Start, because the bobbing moves the entity up and down during the shake.
	const TFLOAT fBaseHeight = rEntity.GetPosition().y;
	pShake->Start();
	// The angle about the forward axis after each update, and the turning points of its path.
	std::vector<TFLOAT> vecAngles{0.0f};
	std::vector<TFLOAT> vecTurns;
	TINT iUpdates = 0;
	while (pShake->IsActive() && iUpdates++ < 1000) {
		pShake->Update(IOComponentTest::FRAME_TIME);
		// For a rotation about the forward axis the right axis is (cos, sin) in x and y, so atan2
		// gives the signed angle that the search for turning points needs.
		const Varen::TVector4& rRight = rEntity.GetTransform().AsBasisVector4(0);
		vecAngles.push_back(std::atan2(rRight.y, rRight.x) * kUpdaterDegrees);
	}
	TFLOAT fLastDelta = 0.0f;
	for (size_t i = 1; i < vecAngles.size(); i++) {
		const TFLOAT fDelta = vecAngles[i] - vecAngles[i - 1];
		// Steps without real movement are skipped and leave fLastDelta alone, so a pause or
		// rounding noise doesn't count as a change of direction.
		if (std::fabs(fDelta) < 1e-6f) continue;
		// A change of sign means that the sample before this step was the extreme. The first step
		// has nothing to be compared with, which is why fLastDelta starts at 0.
		if (fLastDelta != 0.0f && (fDelta > 0.0f) != (fLastDelta > 0.0f)) vecTurns.push_back(vecAngles[i - 1]);
		fLastDelta = fDelta;
	}
	EXPECT_FALSE(pShake->IsActive());
	// An assertion rather than an expectation, as the next lines index the three turns.
	ASSERT_EQ(vecTurns.size(), 3u);
	// Which side the shake starts on is left open. After that the sides must alternate and the
	// damping of 0.5 halves each peak: 10, -5, 2.5.
	const TFLOAT fSign = vecTurns[0] > 0.0f ? 1.0f : -1.0f;
	EXPECT_NEAR(vecTurns[0], fSign * 10.0f, 1e-3f);
	EXPECT_NEAR(vecTurns[1], fSign * -5.0f, 1e-3f);
	EXPECT_NEAR(vecTurns[2], fSign * 2.5f, 1e-3f);
	EXPECT_NEAR(vecAngles.back(), 0.0f, 1e-3f);
	EXPECT_NEAR(rEntity.GetPosition().y, fBaseHeight, 1e-4f);
}

TEST(AIOMessageUpdaterTest, CompletionCodesPickTheSignalEvents)
{
	// The cases are the ends of two runs: codes 1 to 4 give events from 12 to 15, and codes 5 to 8
	// give 74 to 77. The neighbours 0 and 9 and a negative code give -1, no event.
	const TINT aiExpected[][2] = {{0, -1}, {1, 12}, {4, 15}, {5, 74}, {8, 77}, {9, -1}, {-1, -1}};
	for (const auto& rCase : aiExpected) EXPECT_EQ(IIOMessageUpdater::GetCompletionEvent(rCase[0]), rCase[1]) << rCase[0];
}

// The fade acts on the model's engine instance: the model factory makes the mesh component's model.
class AIOMessageUpdaterFadeTest : public GameRenderTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		// The name without its extension is what the test's mesh component asks for, so the two
		// must stay in step.
		MakeModel("fadelift.txs", 1);
		m_pModels = std::make_unique<AModelFactory>();
	}
	void TearDown() override
	{
		// The factory goes before the render fixture it was set up on, the reverse of SetUp. The
		// test's level is a local and is already gone by then.
		m_pModels.reset();
		RenderFixture::TearDown();
	}

	std::unique_ptr<AModelFactory> m_pModels;
};

TEST_F(AIOMessageUpdaterFadeTest, FadeReachesHalfwayAtHalfTimeAndStaysAtTheTarget)
{
	IOBlockSpec oArgs;
	// One second down to alpha 0.
	oArgs.Float(1.0f).Float(0.0f);
	std::unique_ptr<IOComponentTest::Level> pLevel = UpdaterLevel({UPDATER_Fade, 0.0f, oArgs}, {VarenFormats::IOMeshComponent("fadelift")});
	AIOEntity& rEntity = pLevel->Entity(0);
	IOFadeUpdater* pFade = IOComponentTest::FindUpdater<IOFadeUpdater>(rEntity, UPDATER_Fade);
	ASSERT_NE(pFade, nullptr);
	ASSERT_NE(rEntity.GetModelComponent(), nullptr);
	// The fade is checked on the engine instance at the end of this chain, so each link is
	// asserted before it is followed.
	AModelInstance2* pInstance = rEntity.GetModelComponent()->GetModelInstance();
	ASSERT_NE(pInstance, nullptr);
	ASSERT_NE(pInstance->GetModelInstance(), nullptr);
	pFade->SetStartAlpha(1.0f);
	pFade->Start();
	pFade->SetTime(1.0f);
	pFade->Update(0.5f);
	EXPECT_FLOAT_EQ(pInstance->GetModelInstance()->GetAlpha(), 0.5f);
	EXPECT_TRUE(pFade->IsActive());
	pFade->Update(0.5f);
	EXPECT_FLOAT_EQ(pInstance->GetModelInstance()->GetAlpha(), 0.0f);
	EXPECT_FALSE(pFade->IsActive());
	// An update after the end must change nothing: the alpha neither drops below 0 nor returns to
	// its start.
	pFade->Update(0.5f);
	EXPECT_FLOAT_EQ(pInstance->GetModelInstance()->GetAlpha(), 0.0f);
}
