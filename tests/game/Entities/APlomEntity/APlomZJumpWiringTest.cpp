// The hero's own Z-jump component, reached directly by the hero's input, contacts and flight, and
// the answers it gives the hero.

#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

// A target that keeps the attacks it is sent.
class AttackedTarget : public Target
{
public:
	using Target::Target;
	// The message is copied by value, so a test can read it after the packet is gone. Other
	// messages are dropped and do not count as attacks.
	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override
	{
		if (a_pPacket->GetMessage() != APlomEntity::MESSAGE_HeroAttack) return;
		m_vecAttacks.push_back(*static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer()));
	}
	std::vector<AAttackMessage> m_vecAttacks;
};

class ZJumpWiringTest : public ZJumpChainFixture
{
protected:
	// The tests work on the component the hero owns, since the hero's input, contacts and landing
	// go to that one. A component built separately for the same hero would see none of them.
	Z& HeroZ() { return *m_pHero->GetZJumpComponent(); }
	// The target button pressed and released through the hero's input step, while it rolls.
	void Press()
	{
		// The state is forced to rolling before the button goes down, so the press does not depend
		// on what the hero was doing before. The two flags stand for pressed and released.
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
		APlomEntityTestAccess::ZLock(*m_pHero, TTRUE, TFALSE);
	}
	void Release() { APlomEntityTestAccess::ZLock(*m_pHero, TFALSE, TTRUE); }
	// The hero's component locked on a target of the class and flying at it.
	AttackedTarget& FlyAt(TINT a_iClass)
	{
		// Place would create a plain Target, which keeps no messages, so this one is made by hand,
		// 8 units along +z. The fixture's list takes ownership, and the reference stays valid
		// because the object itself does not move.
		auto pTarget = std::make_unique<AttackedTarget>(m_vHero + TVector4(0, 0, 8, 0), a_iClass);
		AttackedTarget& rTarget = *pTarget;
		m_vecTargets.push_back(std::move(pTarget));
		Z::PriorityTarget* pRecord = HeroZ().AllocTarget(1.0f);
		pRecord->m_eType = Z::PriorityTarget::TARGET_ENTITY;
		pRecord->m_pObject = &rTarget;
		pRecord->m_iClass = a_iClass;
		Z::PriorityGroup& rGroup = ZA::Group(HeroZ(), a_iClass);
		HeroZ().InsertIntoGroup(rGroup.m_Targets, *pRecord);
		HeroZ().InsertGroup(ZA::ActiveGroups(HeroZ()), rGroup);
		// Writing lock and state directly skips the gathering of candidates. StartAttack then has
		// an entity to fly at and must move the state from targeting to attack flight.
		ZA::Lock(HeroZ()) = pRecord;
		ZA::State(HeroZ()) = Z::STATE_TARGETING;
		EXPECT_TRUE(HeroZ().StartAttack(1.0f));
		EXPECT_EQ(HeroZ().GetState(), Z::STATE_ATTACKFLIGHT);
		return rTarget;
	}
};

// Walks one chain from start to end: targeting, at a point, hop, on a node, none. Each step needs
// the state left by the step before it, so the blocks cannot be reordered.
TEST_F(ZJumpWiringTest, TheHerosButtonFlightAndLandingReachItsComponentAndItsAnswersComeBack)
{
	ASSERT_NE(m_pHero->GetZJumpComponent(), nullptr);
	Press();
	EXPECT_EQ(m_pHero->GetZJumpState(), Z::STATE_TARGETING);
	Release();
	EXPECT_EQ(m_pHero->GetZJumpState(), Z::STATE_NONE);

	// The same press gave plain targeting a moment ago. With the hero standing on a chain's first
	// node it takes that point instead.
	PutHeroAt(Node(0, 0));
	EXPECT_FALSE(ACameraPlayers::Get().IsZJumpPointKind1(m_pHero));
	Press();
	ASSERT_EQ(m_pHero->GetZJumpState(), Z::STATE_ATPOINT);
	EXPECT_TRUE(ACameraPlayers::Get().IsZJumpPointKind1(m_pHero)) << "the camera reads the taken point's kind";
	EXPECT_FALSE(ACameraPlayers::Get().IsZJumpPointKind1(nullptr));
	TVector4 vTarget;
	TFLOAT fOffset = -1.0f;
	ASSERT_TRUE(HeroZ().GetAimTarget(vTarget, fOffset));
	// The aim is the next node of the chain, not the one the hero stands on.
	EXPECT_EQ(vTarget.z, AZJumpData::GetNodePosition(Node(0, 1)).z);
	EXPECT_EQ(fOffset, 0.0f);
	TVector4 vLaunch;
	EXPECT_FALSE(HeroZ().GetFlightPoints(vLaunch, vTarget)) << "no flight yet";
	// The argument is the flight's duration in seconds: it comes back as 0.5 while the elapsed
	// time is still 0.
	ASSERT_TRUE(HeroZ().StartAttack(0.5f));
	EXPECT_EQ(m_pHero->GetZJumpState(), Z::STATE_HOP);
	EXPECT_TRUE(HeroZ().GetFlightPoints(vLaunch, vTarget));
	EXPECT_EQ(HeroZ().GetFlightTime(), 0.0f);
	EXPECT_EQ(HeroZ().GetFlightDuration(), 0.5f);

	// The body the hero touches carries the node instance's owner record.
	ACollisionOwner oOwner{ACollisionOwnerKind::TerrainInstance, &Instance(0, 1)};
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	TPhysicsObjectContainer* pBody =
	    m_oLevel.Physics().CreatePOC(&oMatrix, &oOwner, TPhysicsManager::MotionType_Static, 1);
	// The hero is moved to the second node first, since the contact below takes its position from
	// the hero's body. No physics step runs; the contact is written by hand and given to the
	// handler.
	PutHeroAt(Node(0, 1));
	TPhysicsCollisionInfo oInfo{};
	oInfo.m_self.m_pBody = m_pHero->GetBody();
	oInfo.m_other.m_pBody = pBody;
	oInfo.m_vPosition = m_pHero->GetBodyPosition();
	oInfo.m_vNormal = TVector4(0, -1, 0, 1);
	APlomEntityTestAccess::ContactHandler(*m_pHero).OnContactProcess(oInfo);
	EXPECT_EQ(ZA::Contact(HeroZ()), &oOwner);
	// The contact has to be stored before the landing is reported, because its owner record is
	// what names the node instance that was reached.
	HeroZ().OnHeroLanded();
	EXPECT_EQ(m_pHero->GetZJumpState(), Z::STATE_ONNODE);
	// The hero is put on the wall by hand so that ReleaseFromWall has a wall state to leave.
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_STUCKWALL;
	m_pHero->ReleaseFromWall();
	EXPECT_EQ(m_pHero->GetZJumpState(), Z::STATE_NONE) << "leaving the wall ends the chain";
	// The stored contact is the address of a local variable, so it is cleared before that variable
	// and the body go.
	HeroZ().SetContact(nullptr);
	m_oLevel.Physics().DestroyPOC(pBody);
}

TEST_F(ZJumpWiringTest, TheLocksEntityIsAnsweredAndForgottenWhenItGoes)
{
	Target& rOther = Place(0, 0, 8, 4);
	Z::PriorityTarget* pRecord = HeroZ().AllocTarget(1.0f);
	ASSERT_NE(pRecord, nullptr);
	pRecord->m_eType = Z::PriorityTarget::TARGET_ENTITY;
	pRecord->m_pObject = &rOther;
	pRecord->m_iClass = 4;
	Z::PriorityGroup& rGroup = ZA::Group(HeroZ(), 4);
	HeroZ().InsertIntoGroup(rGroup.m_Targets, *pRecord);
	HeroZ().InsertGroup(ZA::ActiveGroups(HeroZ()), rGroup);
	ZA::Lock(HeroZ()) = pRecord;
	EXPECT_EQ(HeroZ().GetLockedEntity(), &rOther);
	EXPECT_EQ(HeroZ().GetLockClass(), 4);
	EXPECT_FALSE(HeroZ().IsLockedOnPlayer());
	EXPECT_TRUE(HeroZ().HasAttackableLock());
	// Nothing but the player flag changes here, so the lock counts as a player by the entity's
	// flags and not by its class, which stays 4.
	rOther.SetFlags(rOther.GetFlags() | ABaseEntity::FLAG_Player);
	EXPECT_TRUE(HeroZ().IsLockedOnPlayer());
	// An entity gone leaves the lock.
	HeroZ().OnEntityRemoved(&rOther);
	// The target itself lives until TearDown; the notice alone clears the lock. The class falls
	// back to the invalid value and does not keep the old 4.
	EXPECT_EQ(HeroZ().GetLockedEntity(), nullptr);
	EXPECT_EQ(HeroZ().GetCurrentTarget(), nullptr);
	EXPECT_EQ(HeroZ().GetLockClass(), Z::ZPRIORITY_INVALID);
}

// Two flights that differ only in class. Class 3 gets one direct slam message on arrival and the
// state ends at none. Class 4 gets no message yet, and the component goes on into the slam.
TEST_F(ZJumpWiringTest, AnArrivedFlightHitsATargetOfClassThreeAndSlamsAnyOther)
{
	AttackedTarget& rHit = FlyAt(3);
	m_pHero->EndZAttackFlight(Z::STATE_ATTACKFLIGHT);
	EXPECT_EQ(HeroZ().GetState(), Z::STATE_NONE) << "ended without a slam";
	ASSERT_EQ(rHit.m_vecAttacks.size(), 1u);
	EXPECT_EQ(rHit.m_vecAttacks[0].m_eType, AAttackMessage::ATTACK_PlayerSlamDirect);
	// Positive y points down in this world, so the blow is directed downwards.
	EXPECT_EQ(rHit.m_vecAttacks[0].m_vDirection.y, 1.0f);

	// Ends the first run, so the second flight does not start with the lock and groups of the
	// first.
	HeroZ().Reset();
	AttackedTarget& rSlammed = FlyAt(4);
	m_pHero->EndZAttackFlight(Z::STATE_ATTACKFLIGHT);
	EXPECT_EQ(HeroZ().GetState(), Z::STATE_ATTACKSLAM);
	EXPECT_TRUE(rSlammed.m_vecAttacks.empty());
}

} // namespace
