/*
 * Exercises the tie between the hero's own step and the physics world: what a fixed step clears
 * and records, what a contact does to the hero and to the other body's owner, and when moving
 * ground carries the hero. Some tests hand a made-up contact or a single plugin call straight to
 * the hero, others step the real world and read the result. The shared state is the hero's contact
 * record and its flags: PreStep runs the hero's step and clears the record, contacts fill it, and
 * PostStep takes the ground to ride from it. Y grows downwards throughout, so a normal of y = -1
 * points up and a positive y speed is a fall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using EntityTest::ATestEntity;
using HeroTest::HeroLevel;
using Varen::TMatrix44;
using Varen::TPhysicsCollisionInfo;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

// At 3 units per second and 1/60 s a step, the platform moves 0.05 units each step; the riding
// tolerances below are measured against that.
constexpr TFLOAT COUPLING_STEP = 1.0f / 60.0f;
constexpr TFLOAT PLATFORM_SPEED = 3.0f;
// Where the rider rests, along x from the platform's centre.
constexpr TFLOAT RIDER_OFFSET = 2.0f;

// Records what the coupling asks of the camera and the class tests; the hero's step leaves a mark
// on the Z-jump component's touched body, which the reset and the contacts after it replace.
class CouplingNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// The mark makes the order visible. If it is still there after a step, nothing cleared the
	// touched body after the hero's own step; null means the reset came last, and any other owner
	// means a contact came later still.
	TUINT32 GetTerrainCellFlags(APlomEntity* a_pHero) override
	{
		Record("Cell");
		ZJumpTest::ZA::Contact(*a_pHero->GetZJumpComponent()) = &m_oStepMark;
		return m_uiCellFlags;
	}
	TINT StartCameraShake(APlomEntity*, TINT a_iType, const TVector4&, TFLOAT, TBOOL) override
	{
		Record("Shake " + std::to_string(a_iType));
		return 0;
	}
	void Rumble(APlomEntity*, TINT a_iPattern) override { Record("Rumble " + std::to_string(a_iPattern)); }
	// Always false, so the riding seen in these tests comes from the body's motion type and
	// surface and not from this class test.
	TBOOL IsPlatform(ABaseEntity*) override { return TFALSE; }
	// The null check matters because m_pInkJet starts as null: without it, a body with no owning
	// entity would count as an ink jet in each test that names none.
	TBOOL IsInkJet(ABaseEntity* a_pEntity) override { return a_pEntity != TNULL && a_pEntity == m_pInkJet; }

	TUINT32 m_uiCellFlags = 0;
	ACollisionOwner m_oStepMark{};
	ABaseEntity* m_pInkJet = TNULL;
};

class APlomEntityCouplingTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}
	// The flag is static and outlives the fixture, so a test that sets it would otherwise leave
	// the heroes of later tests invincible.
	void TearDown() override { APlomEntity::ms_bInvincible = TFALSE; }

	TPhysicsObjectContainer* Body() { return m_pHero->GetBody(); }
	APlomEntity::CollisionCache& Motion() { return APlomEntityTestAccess::Motion(*m_pHero); }
	TUINT32& Flags() { return APlomEntityTestAccess::Flags(*m_pHero); }
	TFLOAT Radius() { return m_pHero->GetRadius(); }

	// A contact point of the hero's body against a_pOther, seen from the hero.
	TPhysicsCollisionInfo Contact(TPhysicsObjectContainer* a_pOther, const TVector4& a_rvNormal,
	                              const TVector4& a_rvVelocity = TVector4(0, 0, 0, 1), TUINT32 a_uiSurface = 0)
	{
		TPhysicsCollisionInfo oInfo{};
		oInfo.m_self.m_pBody = Body();
		oInfo.m_self.m_vVelocity = a_rvVelocity;
		oInfo.m_other.m_pBody = a_pOther;
		oInfo.m_other.m_uiSurfaceFlags = a_uiSurface;
		// The point lies one unit from the body's centre, against the normal: for (0, -1, 0) that
		// is one unit below. The radius plays no part, so the point need not lie on the hero's
		// surface.
		oInfo.m_vPosition = m_pHero->GetBodyPosition() - TVector4(a_rvNormal.x, a_rvNormal.y, a_rvNormal.z, 0);
		oInfo.m_vPosition.w = 1.0f;
		oInfo.m_vNormal = a_rvNormal;
		return oInfo;
	}

	// The hero rests on a floor whose top is at y = 0, a_fX along x.
	void RestOnFloor(TPhysicsObjectContainer* a_pFloor = TNULL, TFLOAT a_fX = 0.0f)
	{
		// A caller that passes its own floor must have put its top at y = 0 already. With none, a
		// plain floor is added, and it stays in the level for the rest of the test.
		if (a_pFloor == TNULL) m_oLevel.AddFloor(0, 0, 0, 0);
		// With y growing downwards, a centre at -Radius() puts the lowest point of the ball
		// exactly at y = 0, touching the floor without sinking in.
		m_pHero->SetBodyPosition(TVector4(a_fX, -Radius(), 0, 1));
		m_pHero->ZeroVelocities();
	}

	HeroLevel m_oLevel;
	CouplingNeighbours m_oNeighbours;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityCouplingTest, AFixedStepRunsTheHerosStepThenResetsTheRecordBeforeTheWorldAndItsContacts)
{
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 0, 0, 0);
	ACollisionOwner oFloorOwner{ACollisionOwnerKind::TerrainInstance, nullptr};
	pFloor->m_pUserData = &oFloorOwner;
	RestOnFloor(pFloor);
	// The pre-step's reset forgets the touched body.
	APlomZJumpComponent& rZ = *m_pHero->GetZJumpComponent();
	ZJumpTest::ZA::Contact(rZ) = &oFloorOwner;
	// Called on its own, with no world step after it, so no contact can fill in the touched body
	// again before it is checked. The hero's step inside leaves m_oStepMark there, so null proves
	// that the reset comes after that step.
	APlomEntityTestAccess::Plugin(*m_pHero).PreStep(COUPLING_STEP, &m_oLevel.Physics());
	EXPECT_EQ(ZJumpTest::ZA::Contact(rZ), nullptr);
	// PreStep has just run a hero's step, which may have moved the hero or given it speed, so it
	// is put back to rest before the full step.
	RestOnFloor(pFloor);
	// Drops the calls of the PreStep above, so that a "Cell" found later can only come from the
	// Update.
	m_oNeighbours.m_vecCalls.clear();
	m_oLevel.Physics().Update(COUPLING_STEP);

	// The pre-step's reset follows the hero's step: the query's ground is gone, the body's own
	// contact with the floor, delivered after the world step, is there.
	EXPECT_EQ(Motion().m_uiContactFlags & APlomEntity::CONTACT_GROUND, 0);
	// Two different ground flags are told apart here: CONTACT_GROUND comes from the hero's own
	// query and is wiped by the reset, while CONTACT_PHYSICSGROUND comes from the body's contact
	// and arrives after it.
	EXPECT_NE(Motion().m_uiContactFlags & APlomEntity::CONTACT_PHYSICSGROUND, 0);
	EXPECT_NE(Motion().m_pGroundBody, nullptr);
	EXPECT_NE(Flags() & APlomEntity::BFLAG_PHYSICSCONTACT, 0u);
	// The hero's step ran, and the floor touched in the world step came after it.
	EXPECT_FALSE(m_oNeighbours.CallsStartingWith("Cell").empty());
	// This settles the whole order. A reset after the contacts would leave null, and a hero's step
	// after them would leave m_oStepMark.
	EXPECT_EQ(ZJumpTest::ZA::Contact(rZ), &oFloorOwner);

	// The next step's query sees the floor again.
	m_pHero->UpdatePhysics(COUPLING_STEP);
	EXPECT_NE(Motion().m_uiPrevContactFlags & APlomEntity::CONTACT_GROUND, 0);
}

TEST_F(APlomEntityCouplingTest, ACellThatKeepsTheQueryContactsClearsOnlyTheBodysPart)
{
	// With this bit in the cell's flags, PreStep removes the physics ground flag but keeps the
	// query's ground flag and the count of 2.
	m_oNeighbours.m_uiCellFlags = 0x4000000;
	Motion().m_uiContactFlags = APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSGROUND;
	Motion().m_uiNumContacts = 2;
	APlomEntityTestAccess::Plugin(*m_pHero).PreStep(COUPLING_STEP, &m_oLevel.Physics());
	EXPECT_EQ(Motion().m_uiContactFlags, APlomEntity::CONTACT_GROUND);
	EXPECT_EQ(Motion().m_uiNumContacts, 2);

	// The ground flag and the 2 contacts are still in the record from the first half, so the zeros
	// below show a full reset and not a record that was empty anyway.
	m_oNeighbours.m_uiCellFlags = 0;
	APlomEntityTestAccess::Plugin(*m_pHero).PreStep(COUPLING_STEP, &m_oLevel.Physics());
	EXPECT_EQ(Motion().m_uiContactFlags, 0);
	EXPECT_EQ(Motion().m_uiNumContacts, 0);
	EXPECT_EQ(Motion().m_uiGroundContact, APlomEntity::NO_CONTACT);
}

TEST_F(APlomEntityCouplingTest, BodyContactsAreGroundWallOrIgnoredByTheirNormal)
{
	// The floor lies far below at y = 50, so the hero does not touch it; only the contact handed
	// to the handler counts.
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 50, 0, 0x4);
	// About 0.342. A normal y below -0.342 is ground, from -0.342 up to but not including 0.342 is
	// a wall, and from 0.342 on the point is ignored. The nextafter case is the first float past
	// the wall limit, so it catches a comparison that treats the limit itself as ground.
	const TFLOAT c = APlomEntity::s_fCos70;
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fNormalY;
		TUINT16 m_uiExpected;
	};
	const Case aCases[] = {
	    {"straight up", -1.0f, APlomEntity::CONTACT_PHYSICSGROUND},
	    {"just steeper than a wall", std::nextafter(-c, -1.0f), APlomEntity::CONTACT_PHYSICSGROUND},
	    {"exactly -cos 70 is a wall", -c, APlomEntity::CONTACT_PHYSICSWALL},
	    {"level", 0.0f, APlomEntity::CONTACT_PHYSICSWALL},
	    {"exactly cos 70 is ignored", c, 0},
	    {"straight down", 1.0f, 0},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Contacts add to the record, so without this a ground flag from one case would still be
		// set in the next.
		Motion().Reset();
		// Fills x so that the normal has length one: for y = -0.342 it is about 0.94, for y = -1
		// it is 0. The max keeps a rounding error from passing a negative number to sqrt.
		const TFLOAT fSide = std::sqrt(std::max(0.0f, 1.0f - rCase.m_fNormalY * rCase.m_fNormalY));
		TPhysicsCollisionInfo oInfo = Contact(pFloor, TVector4(fSide, rCase.m_fNormalY, 0, 1), TVector4(0, 0, 0, 1), 0x4);
		APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);
		EXPECT_EQ(Motion().m_uiContactFlags, rCase.m_uiExpected);
		// The last contact body is noted even for a point that is ignored as ground and wall,
		// whereas the ground body, its surface and the wall body are filled only by their own kind
		// of contact.
		EXPECT_EQ(Motion().m_pLastContactBody, pFloor);
		EXPECT_EQ(Motion().m_pGroundBody, rCase.m_uiExpected == APlomEntity::CONTACT_PHYSICSGROUND ? pFloor : nullptr);
		EXPECT_EQ(Motion().m_uiGroundSurface, rCase.m_uiExpected == APlomEntity::CONTACT_PHYSICSGROUND ? 0x4u : 0u);
		EXPECT_EQ(Motion().m_pWallBody, rCase.m_uiExpected == APlomEntity::CONTACT_PHYSICSWALL ? pFloor : nullptr);
	}
}

TEST_F(APlomEntityCouplingTest, AContactOfAnotherBodyLeavesTheRecordAlone)
{
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 50, 0, 0);
	TPhysicsCollisionInfo oInfo = Contact(pFloor, TVector4(0, -1, 0, 1));
	// Contact() names the hero's body as its own side; replacing it makes a contact that belongs
	// to some other body and must not reach this hero.
	oInfo.m_self.m_pBody = pFloor;
	VarenTest::AssertCapture oCapture;
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);
	// The text is the asserted expression itself, so rewording the assertion in the handler means
	// changing it here as well.
	EXPECT_TRUE(oCapture.Saw("m_pOwner->m_pBody == a_pInfo->m_self.m_pBody"));
	EXPECT_EQ(Motion().m_uiContactFlags, 0);
	EXPECT_EQ(Motion().m_pLastContactBody, nullptr);
}

TEST_F(APlomEntityCouplingTest, AnInkFloorInksEvenAnInvulnerableHero)
{
	APlomEntity::ms_bInvincible = TTRUE;
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 50, 0, APlomEntity::SURFACE_INKGROUND);
	TPhysicsCollisionInfo oInfo = Contact(pFloor, TVector4(0, -1, 0, 1), TVector4(0, 0, 0, 1), APlomEntity::SURFACE_INKGROUND);
	// Inking is tested through the confirmed contact point, while ground and walls are recorded
	// through OnContactProcess; the two callbacks do different work.
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactPointConfirmed(oInfo);
	// Compares with the whole mask, so the test still demands every bit should COLOUR_INK hold
	// more than one.
	EXPECT_EQ(m_pHero->GetColour() & APlomEntity::COLOUR_INK, APlomEntity::COLOUR_INK);
}

TEST_F(APlomEntityCouplingTest, OnlyTheBigHeroShakesTheCameraOnLanding)
{
	TPhysicsObjectContainer* pFloor = m_oLevel.AddFloor(0, 50, 0, 0);
	const TFLOAT fSlam = APlomEntity::GetCommonProperties()->m_fSlamSpeed;
	struct Case
	{
		TINT m_iSize;
		TFLOAT m_fSpeed;
		TINT m_iZJump;
		TBOOL m_bShakes;
	};
	// Two things must hold for a shake: the hero has size 6, and it either falls faster than half
	// the slam speed or is in the attack slam. The slam rows use a speed of 1.5 to show that the
	// state is enough there, and the size 5 row that it does not replace the size.
	const Case aCases[] = {
	    {5, fSlam, 0, TFALSE},
	    {6, fSlam, 0, TTRUE},
	    {6, 0.5f * fSlam, 0, TFALSE}, // not above half the slam speed
	    {6, 1.5f, APlomEntity::ZJUMP_STATE_ATTACKSLAM, TTRUE},
	    {5, 1.5f, APlomEntity::ZJUMP_STATE_ATTACKSLAM, TFALSE},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_iSize);
		SCOPED_TRACE(rCase.m_fSpeed);
		// Size and applied size are set together so that they agree and the handler sees one size
		// whichever it reads.
		APlomEntityTestAccess::Size(*m_pHero) = APlomEntityTestAccess::AppliedSize(*m_pHero) = rCase.m_iSize;
		ZJumpTest::ZA::HeroState(*m_pHero) = rCase.m_iZJump;
		// Each case counts its own shakes; without this the calls of the earlier cases would be
		// added in.
		m_oNeighbours.m_vecCalls.clear();
		TPhysicsCollisionInfo oInfo = Contact(pFloor, TVector4(0, -1, 0, 1), TVector4(0, rCase.m_fSpeed, 0, 1));
		APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactPointConfirmed(oInfo);
		EXPECT_EQ(m_oNeighbours.CallsStartingWith("Shake 0").size(), rCase.m_bShakes ? 1u : 0u);
	}
}

TEST_F(APlomEntityCouplingTest, ASlamOnAnEnemySendsItTheDirectAttackAndSplashesThoseInTheRadius)
{
	// The distances follow from the radius: were it 4, the near entity would stand at x = 2 and
	// the far one at x = 22. The extra 10 keeps the far one well outside even for a very small
	// radius.
	const TFLOAT fSlamRadius = APlomEntity::GetSizeProperties(0)->m_fSlamRadius;
	const TVector4 vAt = m_pHero->GetBodyPosition();
	ATestEntity* pEnemy = m_oLevel.Entities().CreateAt(vAt + TVector4(0, 1, 0, 0));
	ATestEntity* pNear = m_oLevel.Entities().CreateAt(vAt + TVector4(0.5f * fSlamRadius, 1, 0, 0));
	ATestEntity* pFar = m_oLevel.Entities().CreateAt(vAt + TVector4(3.0f * fSlamRadius + 10.0f, 1, 0, 0));
	ASSERT_NE(pFar, nullptr);
	// Placed after they were made: hashed again where they stand.
	for (ATestEntity* pEntity : {pEnemy, pNear, pFar})
	{
		pEntity->SetHashed(TFALSE);
		pEntity->SetHashed(TTRUE);
	}
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, pEnemy};
	TMatrix44 oEnemyMatrix = TMatrix44::IDENTITY;
	// The body is never added to the world, so it cannot make contacts of its own. Its owner
	// record leads the handler from the body to pEnemy.
	TPhysicsObjectContainer* pEnemyBody = m_oLevel.Physics().CreatePOC(&oEnemyMatrix, &oOwner, TPhysicsManager::MotionType_Keyframed, 1);
	TPhysicsManager::SetSphereShape(pEnemyBody, 1.0f);

	ZJumpTest::ZA::HeroState(*m_pHero) = APlomEntity::ZJUMP_STATE_ATTACKSLAM;
	TPhysicsCollisionInfo oInfo = Contact(pEnemyBody, TVector4(0, -1, 0, 1), TVector4(0, 30, 0, 1));
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);

	// The list is compared whole and in order: the attack first, then the touch. A second attack
	// message would fail here, so the splash must leave out the enemy that was hit directly.
	EXPECT_EQ(pEnemy->m_vecMessages, (std::vector<TINT32>{APlomEntity::MESSAGE_HeroAttack, APlomEntity::MESSAGE_Touched}));
	// Within the radius but not in contact, so it gets the attack and no touch.
	EXPECT_EQ(pNear->m_vecMessages, std::vector<TINT32>{APlomEntity::MESSAGE_HeroAttack});
	EXPECT_TRUE(pFar->m_vecMessages.empty());
	EXPECT_EQ(m_oNeighbours.CallsStartingWith("Rumble 2").size(), 1u);
	EXPECT_EQ(m_pHero->GetZJumpState(), APlomZJumpComponent::STATE_NONE) << "the slam's hit ends it";
	EXPECT_GT(m_pHero->GetShockwaveTime(), 0.0f);
	// The body refers to oOwner, which is a local of this test, so it is destroyed before that
	// goes out of scope.
	m_oLevel.Physics().DestroyPOC(pEnemyBody);
}

TEST_F(APlomEntityCouplingTest, ASlamThatFindsItsEnemyDeadBouncesBackAndRecordsNoContact)
{
	ATestEntity* pEnemy = m_oLevel.Entities().Create();
	// The flag is set before the contact, so the handler meets an enemy that is dead already and
	// not one that dies from this hit.
	pEnemy->SetFlags(pEnemy->GetFlags() | ABaseEntity::FLAG_Dead);
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, pEnemy};
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	TPhysicsObjectContainer* pBody = m_oLevel.Physics().CreatePOC(&oMatrix, &oOwner, TPhysicsManager::MotionType_Keyframed, 1);
	TPhysicsManager::SetSphereShape(pBody, 1.0f);
	ZJumpTest::ZA::HeroState(*m_pHero) = APlomEntity::ZJUMP_STATE_ATTACKSLAM;
	TPhysicsCollisionInfo oInfo = Contact(pBody, TVector4(0, -1, 0, 1), TVector4(0, 30, 0, 1));
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);

	// The direct attack only: a dead enemy is not touched.
	EXPECT_EQ(pEnemy->m_vecMessages, std::vector<TINT32>{APlomEntity::MESSAGE_HeroAttack});
	TVector4 v;
	m_oLevel.Physics().GetLinearVelocity(Body(), v);
	// The 30 exists only in the contact passed in, so the speed read back from the body was set by
	// the handler.
	EXPECT_FLOAT_EQ(v.y, APlomEntity::GetCommonProperties()->m_fSlamSpeed);
	// The normal points straight up and would count as ground by the usual rule; the empty flags
	// show that the handler stopped before sorting the contact.
	EXPECT_EQ(Motion().m_uiContactFlags, 0);
	EXPECT_EQ(m_pHero->GetZJumpState(), APlomZJumpComponent::STATE_ATTACKSLAM) << "no hit";
	m_oLevel.Physics().DestroyPOC(pBody);
}

TEST_F(APlomEntityCouplingTest, ABodyOfTheHeroKindWhoseOwnerIsNoHeroGetsNoMessages)
{
	ATestEntity* pImpostor = m_oLevel.Entities().Create();
	// The kind says hero but the entity is a plain test entity, so a handler that trusted the kind
	// alone would treat it as the wrong class.
	ACollisionOwner oOwner{ACollisionOwnerKind::Hero, pImpostor};
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	TPhysicsObjectContainer* pBody = m_oLevel.Physics().CreatePOC(&oMatrix, &oOwner, TPhysicsManager::MotionType_Keyframed, 1);
	TPhysicsManager::SetSphereShape(pBody, 1.0f);
	TPhysicsCollisionInfo oInfo = Contact(pBody, TVector4(0, -1, 0, 1));
	VarenTest::AssertCapture oCapture;
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);
	// As the assertion is captured, the handler runs on after it, which lets the test check both
	// that no message went out and that the ground was still recorded.
	EXPECT_TRUE(oCapture.Saw("pOtherEntity->IsA( &TGetClass( APlomEntity ) )"));
	EXPECT_TRUE(pImpostor->m_vecMessages.empty());
	// The point still counts as ground.
	EXPECT_EQ(Motion().m_pGroundBody, pBody);
	m_oLevel.Physics().DestroyPOC(pBody);
}

// Riding: a keyframed platform moving along x under a resting hero.
class APlomEntityRidingTest : public APlomEntityCouplingTest
{
protected:
	TPhysicsObjectContainer* AddPlatform(TINT a_iMotionType, TUINT32 a_uiSurface)
	{
		// The matrix is a member because its address goes to CreatePOC and has to stay valid after
		// this method returns. There is just one, so a test can have only one platform at a time.
		m_oPlatformMatrix = TMatrix44::IDENTITY;
		m_oPlatformMatrix.SetTranslation(TVector4(0, 1, 0, 1));
		TPhysicsObjectContainer* pPlatform =
		    m_oLevel.Physics().CreatePOC(&m_oPlatformMatrix, TNULL, a_iMotionType, 1);
		// The sizes are half extents: centred at y = 1 with a half height of 1, the top lies at y
		// = 0, where RestOnFloor puts the hero. Along x it reaches 10 units each way, so a rider
		// at 2 is far from the edge.
		TPhysicsManager::SetBoxShape(pPlatform, TVector4(10, 1, 10, 0));
		m_oLevel.Physics().SetCollisionLayer(pPlatform, 1);
		pPlatform->m_uiSurfaceFlags = a_uiSurface;
		m_oLevel.Physics().AddBody(pPlatform);
		return pPlatform;
	}
	// Steps the world while the platform is driven along x at PLATFORM_SPEED.
	void DrivePlatform(TPhysicsObjectContainer* a_pPlatform, TINT a_iSteps)
	{
		for (TINT i = 0; i < a_iSteps; i++)
		{
			if (a_pPlatform->m_uiMotionType != TPhysicsManager::MotionType_Static)
			{
				// Each target starts from where the platform stands now, so steps add up: 10 steps
				// move it 0.5 units.
				TMatrix44 oTarget = *a_pPlatform->m_pTransform;
				oTarget.GetTranslation().x += PLATFORM_SPEED * COUPLING_STEP;
				// The drive must come before the Update, which is the step that carries the
				// platform to the target.
				TPhysicsManager::DriveKeyframedBody(a_pPlatform, oTarget, COUPLING_STEP);
			}
			m_oLevel.Physics().Update(COUPLING_STEP);
		}
	}
	TMatrix44 m_oPlatformMatrix;
};

TEST_F(APlomEntityRidingTest, AHeroRestingOnAMovingPlatformRidesItOnlyWhereItMay)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iMotionType;
		TUINT32 m_uiSurface;
		TINT m_eState;
		TBOOL m_bRides;
	};
	// Each row after the first changes one thing from the case that rides. The floating row has to
	// stay last, because its water is not taken away at the end of the case and would surround the
	// hero in a later one.
	const Case aCases[] = {
	    {"kinematic", TPhysicsManager::MotionType_Keyframed, 0, APlomEntity::STATE_ROLL, TTRUE},
	    {"ice", TPhysicsManager::MotionType_Keyframed, APlomEntity::SURFACE_ICE, APlomEntity::STATE_ROLL, TFALSE},
	    {"stamper", TPhysicsManager::MotionType_Keyframed, APlomEntity::SURFACE_STAMPER, APlomEntity::STATE_ROLL, TFALSE},
	    {"glass", TPhysicsManager::MotionType_Keyframed, APlomEntity::SURFACE_GLASS, APlomEntity::STATE_ROLL, TFALSE},
	    {"rockslide", TPhysicsManager::MotionType_Keyframed, APlomEntity::SURFACE_ROCKSLIDE, APlomEntity::STATE_ROLL, TFALSE},
	    {"static", TPhysicsManager::MotionType_Static, 0, APlomEntity::STATE_ROLL, TFALSE},
	    {"floating", TPhysicsManager::MotionType_Keyframed, 0, APlomEntity::STATE_FLOAT, TFALSE},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		TPhysicsObjectContainer* pPlatform = AddPlatform(rCase.m_iMotionType, rCase.m_uiSurface);
		RestOnFloor(pPlatform, RIDER_OFFSET);
		if (rCase.m_eState == APlomEntity::STATE_FLOAT)
		{
			// A floating hero stays afloat only in a liquid (layer 0x20, which the body ignores).
			TPhysicsObjectContainer* pWater = m_oLevel.AddFloor(RIDER_OFFSET, -Radius() - 0.5f, 0, APlomEntity::SURFACE_WATER);
			m_oLevel.Physics().SetCollisionLayer(pWater, APlomEntity::LAYER_LIQUID);
		}
		// At rest on the platform: moving with it, and the record of the step before holds the
		// moving ground (the rolling work of the first step would otherwise brake the ball
		// against a ground it does not know to move yet).
		TPhysicsManager::SetLinearVelocity(Body(), TVector4(PLATFORM_SPEED, 0, 0, 0));
		DrivePlatform(pPlatform, 1);
		TPhysicsManager::SetLinearVelocity(Body(), TVector4(PLATFORM_SPEED, 0, 0, 0));
		// Cleared after the settling step, so that the flag checked below can only have been set
		// during the ten steps that follow.
		Flags() &= ~APlomEntity::BFLAG_RIDING;
		APlomEntityTestAccess::State(*m_pHero) = rCase.m_eState;
		DrivePlatform(pPlatform, 10);
		APlomEntityTestAccess::State(*m_pHero) = rCase.m_eState;
		EXPECT_EQ((Flags() & APlomEntity::BFLAG_RIDING) != 0, rCase.m_bRides);
		if (rCase.m_bRides)
		{
			// Carried rigidly: the hero keeps its place on the platform.
			DrivePlatform(pPlatform, 30);
			const TVector4 vOffset = m_pHero->GetBodyPosition() - pPlatform->m_pTransform->GetTranslation();
			// After 41 steps the platform has moved 2.05 units. The tolerance of 0.01 is a fifth
			// of one step's 0.05, so a rider that lags by even a single step fails.
			EXPECT_NEAR(vOffset.x, RIDER_OFFSET, 0.01f);
			EXPECT_NEAR(m_pHero->GetBodyPosition().y, -Radius(), 0.01f);
			TVector4 v;
			m_oLevel.Physics().GetLinearVelocity(Body(), v);
			EXPECT_NEAR(v.x, PLATFORM_SPEED, 0.05f);
		}
		m_oLevel.Physics().RemoveBody(pPlatform);
		m_oLevel.Physics().DestroyPOC(pPlatform);
		// One step with the platform gone, before the next case places its own and puts the hero
		// back at rest.
		m_oLevel.Physics().Update(COUPLING_STEP);
	}
}

TEST_F(APlomEntityRidingTest, ARiderTurnsWithItsPlatform)
{
	TPhysicsObjectContainer* pPlatform = AddPlatform(TPhysicsManager::MotionType_Keyframed, 0);
	const TVector4 vCentre = pPlatform->m_pTransform->GetTranslation();
	RestOnFloor(pPlatform, RIDER_OFFSET);
	const TVector4 vStart = m_pHero->GetBodyPosition();
	TMatrix44 oTurned = TMatrix44::IDENTITY;
	oTurned.RotateY(0.5f * 3.14159265f);
	oTurned.SetTranslation(vCentre);
	// Gives the platform the motion of a quarter turn, but no world step follows, so its transform
	// stays as it was until the test overwrites it.
	TPhysicsManager::DriveKeyframedBody(pPlatform, oTurned, COUPLING_STEP);

	// A slamming hero takes its place on the ground at once and stays where it is.
	APlomEntity::APlomPhysicsPlugin& rPlugin = APlomEntityTestAccess::Plugin(*m_pHero);
	// No world step runs in this test, so the ground body and the point under the hero at y = 0
	// are written by hand, as a contact would have left them.
	Motion().m_pGroundBody = pPlatform;
	Motion().m_vGroundContact = vStart + TVector4(0, Radius(), 0, 0);
	Flags() |= APlomEntity::BFLAG_SLAMSPEED;
	rPlugin.PostStep(&m_oLevel.Physics());
	ASSERT_NE(Flags() & APlomEntity::BFLAG_RIDING, 0u);
	EXPECT_NEAR(TVector4::Distance(m_pHero->GetBodyPosition(), vStart), 0.0f, 1e-4f);

	// A quarter turn later the rider has turned with it about its centre.
	Flags() &= ~APlomEntity::BFLAG_SLAMSPEED;
	// Has to run while the platform still has its old transform; the turn is then put in by hand
	// between PreStep and PostStep, where the world step would have made it.
	rPlugin.PreStep(COUPLING_STEP, &m_oLevel.Physics());
	*pPlatform->m_pTransform = oTurned;
	// PreStep has cleared the record, so the ground must be written once more before PostStep
	// looks for it.
	Motion().m_pGroundBody = pPlatform;
	Motion().m_vGroundContact = vStart + TVector4(0, Radius(), 0, 0);
	rPlugin.PostStep(&m_oLevel.Physics());
	TVector4 vExpected;
	// The offset from the centre is (2, -Radius() - 1, 0). A quarter turn about y moves the 2 from
	// x to z and leaves the height alone.
	TMatrix44::RotateVector(vExpected, oTurned, vStart - vCentre);
	vExpected = vExpected + vCentre;
	EXPECT_NEAR(TVector4::Distance(m_pHero->GetBodyPosition(), vExpected), 0.0f, 1e-4f);
	// Start and end lie about 2.83 units apart, 2 times the root of 2. This makes sure that a hero
	// which never moved could not pass the check above.
	EXPECT_GT(TVector4::Distance(vExpected, vStart), 1.0f);
}

TEST_F(APlomEntityRidingTest, AnInkJetIsNeverRidden)
{
	TPhysicsObjectContainer* pPlatform = AddPlatform(TPhysicsManager::MotionType_Keyframed, 0);
	ATestEntity* pInkJet = m_oLevel.Entities().Create();
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, pInkJet};
	// Apart from this owner the platform is the same kind that carries the hero in the table test,
	// so the refusal comes from the ink jet alone.
	pPlatform->m_pUserData = &oOwner;
	m_oNeighbours.m_pInkJet = pInkJet;
	RestOnFloor(pPlatform);
	TPhysicsManager::SetLinearVelocity(Body(), TVector4(PLATFORM_SPEED, 0, 0, 0));
	DrivePlatform(pPlatform, 10);
	EXPECT_EQ(Flags() & APlomEntity::BFLAG_RIDING, 0u);
	// The owner is a local, but the platform stays in the level until the fixture is torn down, so
	// the pointer is removed before it dangles.
	pPlatform->m_pUserData = TNULL;
}

} // namespace
