/*
 * Checks the hero entity by placing it in a small test level, forcing its inner state through
 * access helpers, running updates and comparing the results with worked values. The fixture's
 * level supplies the physics world, while its fake neighbours feed inputs such as the start size,
 * game type and cameras, and log outgoing calls as strings. The start size has to be set before
 * CreateHero, and the log is cleared ahead of the updates whose exact calls are compared. The
 * thread quads and the start of a shock wave need no level, so they are tested on bare objects.
 * The y axis grows downwards, so heights above y 0 are negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

// One step at 60 frames a second. Tests about timers mostly use 0.125 or 0.25 s instead, which are
// exact in binary, so rounding does not blur the moment a limit is passed.
constexpr TFLOAT ENTITY_FRAME = 1.0f / 60.0f;

// googletest builds a new fixture object for each test, so a setting made on this level's
// neighbours does not carry over to the next one.
class APlomEntityTest : public testing::Test
{
protected:
	HeroLevel m_oLevel;
	HeroTest::FakeHeroNeighbours& Neighbours() { return m_oLevel.m_oNeighbours; }
};

// The hero is built directly, without a level. Its free thread list is still empty here; the next
// test shows it filled once the hero has been created in a level.
TEST(APlomEntity, ConstructsWithItsStartingValues)
{
	APlomEntity oHero;
	EXPECT_EQ(oHero.GetPlomState(), APlomEntity::STATE_ROLL);
	EXPECT_EQ(oHero.GetPlomFlags(), 0u);
	EXPECT_FLOAT_EQ(oHero.GetInvulnerableTime(), -1.0f);
	EXPECT_TRUE(oHero.IsFlagged(ABaseEntity::FLAG_Player));
	// The shift drops the low byte, so only the bits above it are compared.
	EXPECT_EQ(oHero.GetGroupFlags() >> 8, 0x24);
	EXPECT_EQ(oHero.GetFreeThreads().m_iCount, 0);
}

TEST_F(APlomEntityTest, MadeByClassNameAtTheStartSizeWithItsBodyAtTheStartPoint)
{
	// Set before CreateHero because creation applies it. Size 3 gives 40 points here, in line with
	// the other sizes tested: 0 gives 10, 5 gives 60 and 9 gives 100, which is ten points for each
	// size plus ten.
	Neighbours().m_iStartSize = 3;
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	EXPECT_EQ(pHero->GetPoints(), 40u);
	EXPECT_EQ(pHero->GetPlomSize(), 3);
	EXPECT_EQ(pHero->GetAppliedSize(), 3);
	EXPECT_FLOAT_EQ(pHero->GetRadius(), 1.75f);
	EXPECT_FLOAT_EQ(pHero->GetBoundingRadius(), 1.75f);

	// The body has to be at the start point straight after creation, before any update or physics
	// step. A y of -10 is ten units above y 0.
	TVector4 vBody = pHero->GetBodyPosition();
	EXPECT_FLOAT_EQ(vBody.x, -40.0f);
	EXPECT_FLOAT_EQ(vBody.y, -10.0f);
	EXPECT_FLOAT_EQ(vBody.z, 33.0f);
	const TVector4& vRespawn = pHero->GetRespawnPosition();
	EXPECT_FLOAT_EQ(vRespawn.x, -40.0f);
	EXPECT_FLOAT_EQ(vRespawn.z, 33.0f);

	TPhysicsObjectContainer* pBody = pHero->GetBody();
	ASSERT_NE(pBody, nullptr);
	EXPECT_TRUE(pBody->IsInSimulation());
	EXPECT_EQ(pBody->m_uiShapeType, TPhysicsObjectContainer::SHAPE_SPHERE);
	// The tolerance is wider than for the hero's own radius above, as this is the bounding radius
	// the physics shape reports.
	EXPECT_NEAR(pBody->m_fBoundingRadius, 1.75f, 0.05f);
	// The mask leaves the filter's top byte out of the comparison. The remaining bits come to
	// 0x2C7004: 4 in the low bits and 0x2c7 moved up by 12.
	EXPECT_EQ(pBody->m_uiCollisionFilter & 0xFFFFFFu, 4u | (0x2c7u << 12));
	EXPECT_EQ(pBody->m_pTransform->GetTranslation().y, -10.0f);
	// The body's user data leads back to the hero. The cast is only valid while the body carries
	// an OwnerInfo, so the type and the owner pointer are both checked.
	auto* pOwner = static_cast<APlomEntity::OwnerInfo*>(pBody->m_pUserData);
	EXPECT_EQ(pOwner->m_iOwnerType, 1);
	EXPECT_EQ(pOwner->m_pOwner, pHero);
	EXPECT_EQ(m_oLevel.Physics().GetNumPhantomsInSimulation(), 6);
	EXPECT_EQ(pHero->GetFreeThreads().m_iCount, APlomEntity::NUM_THREADS);
	// The count alone would not show a broken list, so the tail is checked as well: thread 15 has
	// to be the last one on it.
	EXPECT_EQ(pHero->GetFreeThreads().m_pTail, &pHero->GetThread(15));
}

TEST_F(APlomEntityTest, AStartSizeOutsideTheSizesIsKeptWithinThem)
{
	struct Case
	{
		TINT m_iStartSize;
		TINT m_iSize;
		TUINT32 m_uiPoints;
	};
	// One case above the range, one below it and one on the upper limit: 12 becomes 9, -3 becomes
	// 0, and 9 stays as it is.
	for (const Case& rCase : {Case{12, 9, 100}, Case{-3, 0, 10}, Case{9, 9, 100}}) {
		Neighbours().m_iStartSize = rCase.m_iStartSize;
		APlomEntity* pHero = m_oLevel.CreateHero();
		ASSERT_NE(pHero, nullptr);
		EXPECT_EQ(pHero->GetPlomSize(), rCase.m_iSize) << rCase.m_iStartSize;
		EXPECT_EQ(pHero->GetPoints(), rCase.m_uiPoints) << rCase.m_iStartSize;
		ASSERT_NE(pHero->GetBody(), nullptr);
		// m_iStartSize still holds the raw value, such as 12, so the size has to stay within its
		// limits over a reset too, not just at creation.
		pHero->OnReset(TNULL);
		EXPECT_EQ(pHero->GetPlomSize(), rCase.m_iSize) << rCase.m_iStartSize;
		// Each case needs its own hero because the start size is applied at creation; this one
		// goes before the next is made.
		m_oLevel.DestroyHero(pHero);
	}
}

TEST_F(APlomEntityTest, UpdateRunsItsStepsInOrderAndRebuildsAfterTheComponents)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	// Gives the update one leechbot to handle, which accounts for the single GrapplerPart call in
	// the expected log.
	APlomEntityTestAccess::Leechbots(*pHero) = 1;
	APlomEntityTestAccess::Flags(*pHero) |= APlomEntity::BFLAG_REBUILDBODY;
	Neighbours().m_bLifePending = TTRUE;
	// The comparison below is for the whole list, so calls logged during creation must not be in
	// it.
	Neighbours().m_vecCalls.clear();
	// The hero's own Z-jump component is updated too: its repress time runs down.
	ZJumpTest::EmptyZJumpData oZJumpData(m_oLevel);
	ZJumpTest::ZA::RepressTimer(*pHero->GetZJumpComponent()) = 1.0f;

	pHero->OnUpdate(ENTITY_FRAME);
	// Comparing the full vector checks the order as well as the calls: an extra, missing or
	// swapped step fails.
	EXPECT_EQ(Neighbours().m_vecCalls,
	          (std::vector<std::string>{"RibbonTrail", "Sound", "GrapplerPart 0", "LifePending 0"}));
	EXPECT_FLOAT_EQ(ZJumpTest::ZA::RepressTimer(*pHero->GetZJumpComponent()), 1.0f - ENTITY_FRAME);
	// The rebuild request is used up by the update that serves it. Were the bit left set, the next
	// update would find the same request again.
	EXPECT_EQ(pHero->GetPlomFlags() & APlomEntity::BFLAG_REBUILDBODY, 0u);
	EXPECT_TRUE(pHero->IsFlagged(ABaseEntity::FLAG_TransformChanged));

	// The life display is left pending in multiplayer.
	Neighbours().m_iGameType = 0;
	Neighbours().m_vecCalls.clear();
	pHero->OnUpdate(ENTITY_FRAME);
	EXPECT_TRUE(Neighbours().CallsStartingWith("LifePending").empty());
}

// Three updates of 0.25 s follow the hydrant bit. The first finds it set and clears it, the second
// finds it gone and opens the landing window, and the third only runs the window down.
TEST_F(APlomEntityTest, UpdateCountsDownTheTimersAndClearsTheHydrantBit)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APlomEntityTestAccess::InvulnerableTime(*pHero) = 1.0f;
	APlomEntityTestAccess::Flags(*pHero) |= APlomEntity::BFLAG_INHYDRANT;
	pHero->OnUpdate(0.25f);
	EXPECT_FLOAT_EQ(pHero->GetInvulnerableTime(), 0.75f);
	EXPECT_EQ(pHero->GetPlomFlags() & APlomEntity::BFLAG_INHYDRANT, 0u);
	APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent();
	ASSERT_NE(pAnimation, nullptr);
	EXPECT_LE(APlomAnimationComponentTestAccess::LandedTime(*pAnimation), 0.0f);
	// The first frame out of the hydrant's spray opens the landing window, once.
	APlomEntityTestAccess::InvulnerableTime(*pHero) = -1.0f;
	pHero->OnUpdate(0.25f);
	// A negative time means nothing is running, so it stays at -1 instead of counting on to -1.25.
	EXPECT_FLOAT_EQ(pHero->GetInvulnerableTime(), -1.0f);
	EXPECT_FLOAT_EQ(APlomAnimationComponentTestAccess::LandedTime(*pAnimation), APlomAnimationComponent::LANDED_WINDOW);
	pHero->OnUpdate(0.25f);
	EXPECT_FLOAT_EQ(APlomAnimationComponentTestAccess::LandedTime(*pAnimation),
	                APlomAnimationComponent::LANDED_WINDOW - 0.25f);
}

// Each case fails exactly one condition for spraying, so a dropped check shows up under its own
// name.
TEST_F(APlomEntityTest, SprayingNeedsMultiplayerTheBrakeAndAColour)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	struct Case
	{
		const char* m_szName;
		TINT m_iGameType;
		TUINT32 m_uiButtons;
		TUINT m_uiColour;
	};
	// 0x20 is the brake bit, and 0xFFFFFFDF is every button except that one. The ink bit blocks
	// spraying even with red beneath it.
	const Case aCases[] = {
	    {"single player", -1, 0x20, APlomColourComponent::COLOUR_RED},
	    {"white", 0, 0x20, APlomColourComponent::COLOUR_WHITE},
	    {"ink", 0, 0x20, APlomColourComponent::COLOUR_BLACK},
	    {"ink over red", 0, 0x20, APlomColourComponent::COLOUR_InkBit | APlomColourComponent::COLOUR_RED},
	    {"no brake", 0, 0xFFFFFFDF, APlomColourComponent::COLOUR_RED},
	};
	for (const Case& rCase : aCases) {
		Neighbours().m_iGameType = rCase.m_iGameType;
		pHero->GetColourComponent()->SetColour(rCase.m_uiColour);
		APlomEntityTestAccess::Buttons(*pHero) = rCase.m_uiButtons;
		// 30 frames make half a second, well past the fifth of a second after which spraying would
		// start. Unchanged points show that nothing was charged either.
		for (TINT i = 0; i < 30; i++) pHero->OnUpdate(ENTITY_FRAME);
		EXPECT_FALSE(pHero->IsSpraying()) << rCase.m_szName;
		EXPECT_EQ(pHero->GetPoints(), 10u) << rCase.m_szName;
	}
	EXPECT_TRUE(Neighbours().CallsStartingWith("SpraySound").empty());
}

TEST_F(APlomEntityTest, SprayingStartsAfterAFifthOfASecondAndCostsAPointEachInterval)
{
	Neighbours().m_iGameType = 0;
	Neighbours().m_iStartSize = 5;
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	pHero->GetColourComponent()->SetColour(APlomColourComponent::COLOUR_BLUE);
	APlomEntityTestAccess::Buttons(*pHero) = 0x20;
	Neighbours().m_vecCalls.clear();

	// Steps of 1/8 s: held 0.125 s, then spraying; a point goes each time 0.15 s is passed.
	const TUINT32 auiPoints[] = {60, 60, 59, 59, 58, 58, 57};
	for (TINT i = 0; i < 7; i++) {
		pHero->OnUpdate(0.125f);
		EXPECT_EQ(pHero->IsSpraying(), i >= 1) << i;
		EXPECT_EQ(pHero->GetPoints(), auiPoints[i]) << i;
	}
	// The sound and animation state 23 belong to the start of spraying, so six spraying updates
	// still log each of them once.
	EXPECT_EQ(Neighbours().CallsStartingWith("SpraySound").size(), 1u);
	EXPECT_EQ(Neighbours().CallsStartingWith("AnimState"), std::vector<std::string>{"AnimState 23"});

	// Releasing the brake ends spraying in the very next update and logs state 24. The update
	// after that must log nothing more, as the change has been handled.
	APlomEntityTestAccess::Buttons(*pHero) = 0;
	pHero->OnUpdate(0.125f);
	EXPECT_FALSE(pHero->IsSpraying());
	EXPECT_EQ(Neighbours().CallsStartingWith("AnimState"), (std::vector<std::string>{"AnimState 23", "AnimState 24"}));
	pHero->OnUpdate(0.125f);
	EXPECT_EQ(Neighbours().CallsStartingWith("AnimState").size(), 2u);
}

// Drops keep pointers to geometry they test against, and can outlive the hero that sprayed them.
// Destroying the hero has to clear those pointers in the particles.
TEST_F(APlomEntityTest, DropsStillFlyingWhenTheHeroGoesNoLongerTestAgainstItsPhantoms)
{
	APaintParticleSystem oPaint(80.0f);
	Neighbours().m_iGameType = 0;
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	pHero->GetColourComponent()->SetColour(APlomColourComponent::COLOUR_BLUE);
	APlomEntityTestAccess::Buttons(*pHero) = 0x20;
	for (TINT i = 0; i < 4; i++) pHero->OnUpdate(0.125f);
	// Guards the checks below: with no drops in the system, every pointer would be null anyway and
	// the test would prove nothing.
	ASSERT_GT(oPaint.GetNumUsed() + oPaint.GetNumDecal(), 0) << "the hero sprayed";
	m_oLevel.DestroyHero(pHero);
	for (TINT i = 0; i < APaintParticleSystem::MAX_PARTICLES; i++) {
		EXPECT_EQ(oPaint.GetParticle(i).m_pStaticGeo, nullptr) << i;
		EXPECT_EQ(oPaint.GetParticle(i).m_pDecalGeo, nullptr) << i;
	}
	// Moves the remaining drops once more with the hero gone, which would follow any pointer that
	// had been left behind.
	oPaint.Update(ENTITY_FRAME);
}

// The contact data and state are forced by hand, since no physics step runs in this test to
// refresh them.
TEST_F(APlomEntityTest, FloatingOnLevelWaterRipplesAtAnIntervalThatShrinksWithSpeed)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_FLOAT;
	APlomEntity::CollisionCache& rMotion = APlomEntityTestAccess::Motion(*pHero);
	rMotion.m_uiContactFlags = APlomEntity::FLAG_HIT_WATER;
	// Points straight up, as negative y is up, so the surface counts as level.
	rMotion.m_vLiquidNormal = TVector4(0, -1, 0, 0);
	Neighbours().m_vecCalls.clear();

	// At rest the interval is 0.5 s.
	pHero->OnUpdate(ENTITY_FRAME);
	EXPECT_EQ(Neighbours().CallsStartingWith("Effect"), std::vector<std::string>{"Effect Plom_WaterRipple 0.200000"});
	// The first ripple comes at once. These 29 frames add about 0.483 s, just short of the 0.5 s
	// interval, and the 0.25 s step after them passes it.
	for (TINT i = 0; i < 29; i++) pHero->OnUpdate(ENTITY_FRAME);
	EXPECT_EQ(Neighbours().CallsStartingWith("Effect").size(), 1u);
	pHero->OnUpdate(0.25f);
	EXPECT_EQ(Neighbours().CallsStartingWith("Effect").size(), 2u);

	// A steep surface, or ink, makes no ripple.
	rMotion.m_vLiquidNormal = TVector4(0, -0.9f, 0.4359f, 0);
	// A step of 1 s is longer than the interval, so it is the surface and not the timer that holds
	// the ripple back. The normal still has unit length, but leans about 26 degrees from upright.
	pHero->OnUpdate(1.0f);
	rMotion.m_vLiquidNormal = TVector4(0, -1, 0, 0);
	rMotion.m_uiContactFlags = APlomEntity::FLAG_HIT_INK;
	pHero->OnUpdate(1.0f);
	EXPECT_EQ(Neighbours().CallsStartingWith("Effect").size(), 2u);
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_ROLL;
}

TEST(APlomEntityThreads, AThreadIsDrawnOnlyWithAColourAndALengthAndNeverWiderThanItsLimit)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fLength;
		TUINT32 m_uiHeroColour;
		TBOOL m_bDrawn;
		TFLOAT m_fHalfWidth;
	};
	// The half width is 0.3 / length, capped at 0.2. Length 3 gives 0.1, while length 1 would give
	// 0.3 and is cut to 0.2. At 0.051 the quotient is nearly 6, so the cap matters most for short
	// threads.
	const Case aCases[] = {
	    {"no hero-end colour", 2.0f, 0, TFALSE, 0.0f},
	    {"shorter than 0.05", 0.049f, 0xFF00FF00, TFALSE, 0.0f},
	    {"just over 0.05", 0.051f, 0xFF00FF00, TTRUE, 0.2f},
	    {"short: the width limit", 1.0f, 0xFF00FF00, TTRUE, 0.2f},
	    {"long: 0.3 / length", 3.0f, 0xFF00FF00, TTRUE, 0.1f},
	};
	for (const Case& rCase : aCases) {
		APlomEntity::PlomThread oThread;
		oThread.m_vAnchorPoint = TVector4(1, 2, 3, 1);
		// The end differs from the anchor in x alone, so the thread's length is simply m_fLength.
		oThread.m_vEndPoint = TVector4(1 + rCase.m_fLength, 2, 3, 1);
		oThread.m_uiHeroColour = rCase.m_uiHeroColour;
		oThread.m_uiStuckColour = 0x80123456;
		APlomEntity::ThreadQuad oQuad;
		ASSERT_EQ(APlomEntity::BuildThreadQuad(oThread, TVector4(0, 0, 1, 0), 0.5f, oQuad), rCase.m_bDrawn) << rCase.m_szName;
		if (!rCase.m_bDrawn) continue;
		// Along x seen along z: the sides lie along y.
		EXPECT_NEAR(oQuad.m_avCorner[0].x, 1 + rCase.m_fLength, 1e-5f) << rCase.m_szName;
		EXPECT_NEAR(oQuad.m_avCorner[1].x, 1.0f, 1e-5f) << rCase.m_szName;
		// Corners 0 and 2 share the end point and lie on opposite sides of the thread, so they are
		// two half widths apart. The absolute value leaves open which side comes first.
		EXPECT_NEAR(std::abs(oQuad.m_avCorner[2].y - oQuad.m_avCorner[0].y), 2 * rCase.m_fHalfWidth, 1e-5f) << rCase.m_szName;
		EXPECT_NEAR(std::abs(oQuad.m_avCorner[3].y - 2.0f), rCase.m_fHalfWidth, 1e-5f) << rCase.m_szName;
		// The 0.5 passed in scales the alpha at the stuck end, 0x80 to 0x40, and leaves its colour
		// bits alone. The hero end, at the anchor, keeps its full 0xFF.
		EXPECT_EQ(oQuad.m_auiColour[0], 0x40123456u) << rCase.m_szName;
		EXPECT_EQ(oQuad.m_auiColour[1], 0xFF00FF00u) << rCase.m_szName;
		EXPECT_EQ(oQuad.m_auiColour[2], 0x40123456u) << rCase.m_szName;
		EXPECT_EQ(oQuad.m_afU[2], 1.0f);
		EXPECT_EQ(oQuad.m_afV[1], 1.0f);
	}
}

// Time, strength and position of the running wave must all survive a second start. UpdateShockwave
// is the way to move it, as the last step shows.
TEST(APlomEntityShockwave, ASecondWaveWhileOneRunsIsIgnored)
{
	APlomEntity oHero;
	oHero.StartShockwave(TVector4(1, 2, 3, 1), TVector4(0, 0, 1, 0), 2.0f, 0.5f, TFALSE);
	EXPECT_FLOAT_EQ(oHero.GetShockwaveTime(), 2.0f);
	// The start shifts the wave from y 2 to 2.6, which is downwards.
	EXPECT_FLOAT_EQ(oHero.GetShockwavePosition().y, 2.6f);
	oHero.StartShockwave(TVector4(9, 9, 9, 1), TVector4(0, 0, 1, 0), 5.0f, 1.0f, TFALSE);
	EXPECT_FLOAT_EQ(oHero.GetShockwaveTime(), 2.0f);
	EXPECT_FLOAT_EQ(oHero.GetShockwaveAlpha(), 0.5f);
	EXPECT_FLOAT_EQ(oHero.GetShockwavePosition().x, 1.0f);

	oHero.UpdateShockwave(TVector4(4, 5, 6, 1), TVector4(1, 0, 0, 0));
	EXPECT_FLOAT_EQ(oHero.GetShockwavePosition().x, 4.0f);
}

TEST_F(APlomEntityTest, TheShockWaveRunsDownFasterThanTheFrameAndThenANewOneStarts)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	pHero->StartShockwave(TVector4(0, 0, 0, 1), TVector4(0, 0, 1, 0), 1.0f, 1.0f, TFALSE);
	pHero->OnUpdate(0.5f);
	// A 0.5 s frame takes off 0.55, so the wave runs 1.1 times as fast as the clock. The second
	// frame takes the remaining 0.45 below zero, which frees the slot for a new wave.
	EXPECT_NEAR(pHero->GetShockwaveTime(), 0.45f, 1e-5f);
	pHero->OnUpdate(0.5f);
	pHero->StartShockwave(TVector4(0, 0, 0, 1), TVector4(0, 0, 1, 0), 3.0f, 1.0f, TFALSE);
	EXPECT_FLOAT_EQ(pHero->GetShockwaveTime(), 3.0f);
}

// Covers each place where the hero registers something: phantoms, its body, and the custom mover
// that the physics step calls.
TEST_F(APlomEntityTest, DestroyingTheHeroLeavesNothingInThePhysicsWorld)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	TPhysicsManager& rPhysics = m_oLevel.Physics();
	EXPECT_EQ(rPhysics.GetMoverList().GetNumCustomMovers(), 1);
	m_oLevel.DestroyHero(pHero);
	EXPECT_EQ(rPhysics.GetNumPhantomsInSimulation(), 0);
	// A leftover body could be among the moving ones or the inactive ones, so both are checked.
	EXPECT_EQ(rPhysics.GetFirstBody(TPhysicsManager::MotionType_Dynamic), nullptr);
	EXPECT_TRUE(rPhysics.GetInactiveBodies().IsEmpty());
	EXPECT_EQ(rPhysics.GetMoverList().GetNumCustomMovers(), 0);
	// A plug-in left behind would be called on the destroyed hero.
	rPhysics.Update(ENTITY_FRAME);
}

TEST_F(APlomEntityTest, ProgressIsAPercentOfTheTargetInTheProgressStatesOnly)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	struct Case
	{
		TINT m_eState;
		TUINT16 m_uiCount;
		TINT16 m_iTarget;
		TINT m_iPercent;
	};
	// 5 of 16 is 31.25 and is cut to 31. A target of 0 gives 100 rather than a division by zero,
	// but the state is what decides first: ballistic with 0 of 0 gives 0. The unsigned count
	// 0xFFFF is taken as -1, so with a target of 4 the result is -25.
	const Case aCases[] = {
	    {APlomEntity::STATE_HOTPLATE, 0, 0, 100},  {APlomEntity::STATE_HOTPLATE, 5, 16, 31},
	    {APlomEntity::STATE_LMARK, 3, 4, 75},      {APlomEntity::STATE_BOSS, 0xFFFF, 4, -25},
	    {APlomEntity::STATE_ROLL, 5, 16, 0},       {APlomEntity::STATE_BALLISTIC, 0, 0, 0},
	};
	for (const Case& rCase : aCases) {
		APlomEntityTestAccess::State(*pHero) = rCase.m_eState;
		APlomEntityTestAccess::ProgressCount(*pHero) = rCase.m_uiCount;
		APlomEntityTestAccess::ProgressTarget(*pHero) = rCase.m_iTarget;
		EXPECT_EQ(pHero->GetProgressPercent(), rCase.m_iPercent) << rCase.m_eState << " " << rCase.m_uiCount;
	}
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_ROLL;
}

TEST_F(APlomEntityTest, TheHeroIsNoTargetInsideAWindCannon)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	EXPECT_TRUE(pHero->IsTargetable());
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_CANNON;
	EXPECT_FALSE(pHero->IsTargetable());
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_ROLL;
}

// Pickups reach the hero through a neighbour interface that takes plain entities, so it also has
// to answer for one that is no hero and for null.
TEST_F(APlomEntityTest, PickupsFindTheHerosBodyAndSize)
{
	Neighbours().m_iStartSize = 2;
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APickupNeighbours& rPickups = APickupNeighbours::Get();
	EXPECT_FLOAT_EQ(rPickups.GetBodyPosition(pHero).z, 33.0f);
	EXPECT_FLOAT_EQ(rPickups.GetHeroRadius(pHero), 1.5f);
	EXPECT_FLOAT_EQ(rPickups.GetHeroFootPosition(pHero).x, pHero->GetFootPosition().x);
	EntityTest::ATestEntity* pOther = m_oLevel.Entities().Create();
	// An entity that is not a hero yields radius 0, and the null entity below still yields a
	// position with w 1.
	EXPECT_FLOAT_EQ(rPickups.GetHeroRadius(pOther), 0.0f);
	EXPECT_FLOAT_EQ(rPickups.GetBodyPosition(nullptr).w, 1.0f);
}

// With no camera at all the result is null. A current camera of another kind, such as the follow
// camera, does not displace the player's; only the free camera does.
TEST_F(APlomEntityTest, TheHerosCameraIsTheFreeCameraWhenItIsCurrentElseThePlayers)
{
	APlomEntity* pHero = m_oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	EXPECT_EQ(pHero->GetCamera(), nullptr);
	ACamera oFollow(ACamera::CT_FOLLOW);
	ACamera oFree(ACamera::CT_FREE);
	ACamera oPlayer(ACamera::CT_FOLLOW);
	Neighbours().m_pPlayerCamera = &oPlayer;
	EXPECT_EQ(pHero->GetCamera(), &oPlayer);
	Neighbours().m_pManagerCamera = &oFollow;
	EXPECT_EQ(pHero->GetCamera(), &oPlayer);
	Neighbours().m_pManagerCamera = &oFree;
	EXPECT_EQ(pHero->GetCamera(), &oFree);
	// The cameras are locals and die before the fixture does, so the neighbours must not keep
	// pointers to them.
	Neighbours().m_pManagerCamera = nullptr;
	Neighbours().m_pPlayerCamera = nullptr;
}

} // namespace
