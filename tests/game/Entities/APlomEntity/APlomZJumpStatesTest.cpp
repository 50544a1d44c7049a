// The Z-jump's states: the transition table driven by event sequences, the target button's
// press, release and repress, how the lock is chosen and follows the best record, entry points
// met while targeting, and the per-frame budget of confirmation and gathering.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Buildings/ALandmarkData.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

using PT = Z::PriorityTarget;

// One update step. Dividing a time by it gives a frame count, so half a second is about 30
// updates.
constexpr TFLOAT ZJUMP_FRAME = 1.0f / 60.0f;

class ZJumpStatesTest : public ZJumpChainFixture
{
protected:
	// A target grouped and confirmed, ahead of the hero and away from the chain.
	PT& Locked(Target& a_rTarget, TUINT32 a_uiFlags = 0)
	{
		// The score is the squared distance to the hero, so a target 8 units straight ahead scores
		// about 64 and a nearer one scores less.
		PT& rRecord = Group(a_rTarget, (a_rTarget.GetPosition() - m_pHero->GetBodyPosition()).MagnitudeSq(), a_uiFlags);
		// Only the lock is written. The state stays as it was, so callers that need
		// STATE_TARGETING set it themselves.
		ZA::Lock(*m_pZ) = &rRecord;
		return rRecord;
	}
	void Frames(TINT a_iCount)
	{
		// Separate updates rather than one long step, because confirmation and line of sight tests
		// are limited to one a frame.
		for (TINT i = 0; i < a_iCount; i++) m_pZ->Update(ZJUMP_FRAME);
	}
	void Release() { m_pZ->OnButtonReleased(); }
	void Press() { m_pZ->OnButtonPressed(); }
};

// The rows reach the fixture through its public face.
class ZJumpTransitionTest : public ZJumpStatesTest
{
public:
	// Brings the component into a state the way play does.
	void Enter(TINT a_eState)
	{
		// States that play can reach here are entered by presses, hops and attacks, so the
		// component's own bookkeeping is filled in along the way. The caller must start from a
		// fresh component, as Restart leaves it.
		switch (a_eState) {
		case Z::STATE_NONE:
			return;
		case Z::STATE_ATPOINT:
			PutHeroAt(Node(0, 0));
			Press();
			return;
		case Z::STATE_HOP:
			// A hop starts only from a point or from aiming, so the point is entered first and the
			// attack then leaves it.
			Enter(Z::STATE_ATPOINT);
			m_pZ->StartAttack(1.0f);
			return;
		case Z::STATE_ONNODE:
			HopToMiddleNode();
			return;
		case Z::STATE_AIMNODE:
			HopToMiddleNode();
			Press();
			return;
		case Z::STATE_TARGETING:
			Press();
			return;
		case Z::STATE_ATTACKFLIGHT:
			// The flight needs an attackable lock. It is filed by hand and the state is written
			// directly, which saves the frames that gathering and confirming would take.
			Locked(Place(0, 0, 8, 4));
			ZA::State(*m_pZ) = Z::STATE_TARGETING;
			m_pZ->StartAttack(1.0f);
			return;
		// No lock is made in this branch, so a row starting in STATE_TARGETLMARK has none until
		// its event adds one.
		default:
			// The slam, fall, landmark and switch states, as their attacks leave them.
			ZA::State(*m_pZ) = a_eState;
			return;
		}
	}
	void DoPress() { Press(); }
	void DoRelease() { Release(); }
	void DoFrames(TINT a_iCount) { Frames(a_iCount); }
	// The hero beside a node of set 0, a_fAside past its radius.
	void HeroBeside(TINT a_iNode, TFLOAT a_fAside) { PutHeroAt(Node(0, a_iNode), 0, a_fAside + m_pHero->GetBoundingRadius()); }
	// The position and the contact are both set before the landing is reported, since the landing
	// is judged by them.
	void LandOn(TINT a_iNode)
	{
		PutHeroAt(Node(0, a_iNode));
		Touch(Node(0, a_iNode));
		m_pZ->OnHeroLanded();
	}
	PT& LockOn(TINT a_iClass) { return Locked(Place(0, 0, 8, a_iClass)); }
	PT& LockRecord(Target& a_rTarget) { return Locked(a_rTarget); }
	// Needs a lock to be set. The cast holds because the locks used with it are records of
	// entities made by Place.
	Target& LockTarget() { return *static_cast<Target*>(ZA::Lock(*m_pZ)->m_pObject); }
	void MarkTrigger(Target& a_rTarget) { m_oC.m_vecTriggers.push_back(&a_rTarget); }
	Target& PlaceTarget() { return Place(0, 0, 8, 4); }
	APlomEntity& Hero() { return *m_pHero; }
	Z& Component() { return *m_pZ; }
	// Marks the contact as ground. Without this bit a landing counts as touching a wall, and a
	// slam goes on through it.
	void Ground() { APlomEntityTestAccess::Motion(*m_pHero).m_uiContactFlags |= APlomEntity::CONTACT_PHYSICSGROUND; }
	void Floating() { APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_FLOAT; }
	// Undoes what an earlier row may have changed: targets, triggers, lock and records, and the
	// hero's position, state and contact flags. The new component starts in STATE_NONE, which the
	// rows beginning there rely on.
	void Restart()
	{
		m_vecTargets.clear();
		m_oC.m_vecTriggers.clear();
		m_pZ = std::make_unique<Z>(m_pHero);
		PutHero(m_vHero);
		APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_ROLL;
		APlomEntityTestAccess::Motion(*m_pHero) = APlomEntity::CollisionCache();
	}
};

// One table row: a label for the failure message, the state to start in, the event to apply and
// the state expected afterwards.
struct TransitionRow
{
	const char* m_szRow;
	TINT m_eFrom;
	// Takes the fixture as an argument, because the rows are built once and their lambdas capture
	// nothing.
	std::function<void(ZJumpTransitionTest&)> m_fnEvent;
	TINT m_eTo;
};

TEST_F(ZJumpTransitionTest, EveryRowOfTheTransitionTable)
{
	using T = ZJumpTransitionTest;
	// HeroBeside adds the hero's radius, so its number is the distance left after the radius is
	// taken off. A press at 1.9 takes the point and one at 2.1 does not, while a point already
	// held is let go at 3.01. The time out rows run two frames more than the truncated quotient,
	// so the total is sure to pass HOP_TIME.
	const std::vector<TransitionRow> vecRows = {
	    {"press within reach of an entry point", Z::STATE_NONE, [](T& t) { t.HeroBeside(0, 1.9f); t.DoPress(); }, Z::STATE_ATPOINT},
	    {"press, no entry point", Z::STATE_NONE, [](T& t) { t.HeroBeside(0, 2.1f); t.DoPress(); }, Z::STATE_TARGETING},
	    {"attack from the point at an instance node", Z::STATE_ATPOINT, [](T& t) { t.Component().StartAttack(1.0f); }, Z::STATE_HOP},
	    {"release at the point", Z::STATE_ATPOINT, [](T& t) { t.DoRelease(); }, Z::STATE_NONE},
	    {"three units from the point", Z::STATE_ATPOINT, [](T& t) { t.HeroBeside(0, 3.01f); t.DoFrames(1); }, Z::STATE_TARGETING},
	    {"hop landing on the next node", Z::STATE_HOP, [](T& t) { t.LandOn(1); }, Z::STATE_ONNODE},
	    {"hop landing nowhere near", Z::STATE_HOP, [](T& t) { t.HeroBeside(1, 8.0f); t.Component().SetContact(nullptr); t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"slam started in a hop", Z::STATE_HOP, [](T& t) { t.Component().OnSlamStarted(); }, Z::STATE_NONE},
	    {"slam started while aiming", Z::STATE_AIMNODE, [](T& t) { t.Component().OnSlamStarted(); }, Z::STATE_NONE},
	    {"press on a node", Z::STATE_ONNODE, [](T& t) { t.DoPress(); }, Z::STATE_AIMNODE},
	    {"attack from a node without aiming", Z::STATE_ONNODE, [](T& t) { t.Component().StartAttack(1.0f); }, Z::STATE_NONE},
	    {"hop time out on a node", Z::STATE_ONNODE, [](T& t) { t.DoFrames(TINT(HOP_TIME / ZJUMP_FRAME) + 2); }, Z::STATE_FAILED},
	    {"hop time out while aiming", Z::STATE_AIMNODE, [](T& t) { t.DoFrames(TINT(HOP_TIME / ZJUMP_FRAME) + 2); }, Z::STATE_FAILED},
	    {"chain cancelled on a node", Z::STATE_ONNODE, [](T& t) { t.Component().CancelChain(); }, Z::STATE_NONE},
	    {"chain cancelled while aiming", Z::STATE_AIMNODE, [](T& t) { t.Component().CancelChain(); }, Z::STATE_NONE},
	    {"release while aiming", Z::STATE_AIMNODE, [](T& t) { t.DoRelease(); }, Z::STATE_ONNODE},
	    {"attack while aiming", Z::STATE_AIMNODE, [](T& t) { t.Component().StartAttack(1.0f); }, Z::STATE_HOP},
	    {"slam touching down", Z::STATE_ATTACKSLAM, [](T& t) { t.Ground(); t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"complete touching down", Z::STATE_COMPLETE, [](T& t) { t.Ground(); t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"failed touching down", Z::STATE_FAILED, [](T& t) { t.Ground(); t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"slam touching a wall goes on", Z::STATE_ATTACKSLAM, [](T& t) { t.Component().OnHeroLanded(); }, Z::STATE_ATTACKSLAM},
	    {"slam while floating", Z::STATE_ATTACKSLAM, [](T& t) { t.Floating(); t.DoFrames(1); }, Z::STATE_NONE},
	    {"complete while floating", Z::STATE_COMPLETE, [](T& t) { t.Floating(); t.DoFrames(1); }, Z::STATE_NONE},
	    {"failed while floating", Z::STATE_FAILED, [](T& t) { t.Floating(); t.DoFrames(1); }, Z::STATE_NONE},
	    {"release while targeting", Z::STATE_TARGETING, [](T& t) { t.DoRelease(); }, Z::STATE_NONE},
	    {"release with a landmark locked", Z::STATE_TARGETLMARK, [](T& t) { t.DoRelease(); }, Z::STATE_NONE},
	    {"entry point reached while targeting", Z::STATE_TARGETING, [](T& t) { t.HeroBeside(0, 1.0f); t.DoFrames(1); }, Z::STATE_ATPOINT},
	    {"entry point reached with a landmark locked", Z::STATE_TARGETLMARK, [](T& t) { t.HeroBeside(0, 1.0f); t.DoFrames(1); }, Z::STATE_ATPOINT},
	    {"targeting update without a lock", Z::STATE_TARGETLMARK, [](T& t) { t.DoFrames(1); }, Z::STATE_TARGETING},
	    {"targeting update with an entity lock", Z::STATE_TARGETLMARK, [](T& t) { t.LockOn(4); t.DoFrames(1); }, Z::STATE_TARGETING},
	    {"attack at an entity lock", Z::STATE_TARGETING, [](T& t) { t.LockOn(4); t.Component().StartAttack(1.0f); }, Z::STATE_ATTACKFLIGHT},
	    {"attack at a landmark lock", Z::STATE_TARGETLMARK,
	     [](T& t) {
		     // An ordinary entity record is relabelled as a landmark, which is enough to send
		     // StartAttack to the landmark flight. No real landmark is needed for the transition.
		     PT& rLock = t.LockOn(4);
		     rLock.m_eType = PT::TARGET_LMARK;
		     t.Component().StartAttack(1.0f);
		     // The type is put back once the attack has begun, so the record again matches the
		     // entity it points to.
		     rLock.m_eType = PT::TARGET_ENTITY;
	     },
	     Z::STATE_ATTACKLMARK},
	    {"attack at a lowered trigger", Z::STATE_TARGETING,
	     [](T& t) {
		     // The same kind of target as in the entity row. Being listed as a trigger before the
		     // attack is what turns the flight into a switch attack.
		     Target& rTrigger = t.PlaceTarget();
		     t.MarkTrigger(rTrigger);
		     t.LockRecord(rTrigger);
		     t.Component().StartAttack(1.0f);
	     },
	     Z::STATE_ATTACKSWITCH},
	    {"attack without a lock refused", Z::STATE_TARGETING, [](T& t) { EXPECT_FALSE(t.Component().StartAttack(1.0f)); }, Z::STATE_TARGETING},
	    {"attack at a lock that cannot be attacked refused", Z::STATE_TARGETING, [](T& t) { t.LockOn(4).m_uiFlags |= Z::PTFLAG_CANNOTATTACK; EXPECT_FALSE(t.Component().StartAttack(1.0f)); }, Z::STATE_TARGETING},
	    {"flight over an entity below within slam reach", Z::STATE_ATTACKFLIGHT,
	     [](T& t) {
		     // Positive y is downwards, so the target is moved to 5 units below the hero and half
		     // a unit ahead. Left where it was placed, 8 units ahead, the same landing would not
		     // end the flight.
		     t.LockTarget().SetPosition(t.Hero().GetBodyPosition() + TVector4(0, 5, 0.5f, 0));
		     t.Component().OnHeroLanded();
	     },
	     Z::STATE_ATTACKSLAM},
	    {"flight ended by a slam", Z::STATE_ATTACKFLIGHT, [](T& t) { t.Component().OnAttackEnded(TTRUE); }, Z::STATE_ATTACKSLAM},
	    {"flight ended without a slam", Z::STATE_ATTACKFLIGHT, [](T& t) { t.Component().OnAttackEnded(TFALSE); }, Z::STATE_NONE},
	    {"flight landing without a lock", Z::STATE_ATTACKFLIGHT, [](T& t) { ZA::Lock(t.Component()) = nullptr; t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"flight landing on a player lock", Z::STATE_ATTACKFLIGHT,
	     [](T& t) {
		     Target& rTarget = t.LockTarget();
		     // The player bit is added to the flags already there. It alone ends the flight, since
		     // the same landing without it leaves the state unchanged.
		     rTarget.SetFlags(rTarget.GetFlags() | ABaseEntity::FLAG_Player);
		     t.Component().OnHeroLanded();
	     },
	     Z::STATE_NONE},
	    {"flight landing on a stamper", Z::STATE_ATTACKFLIGHT, [](T& t) { APlomEntityTestAccess::Motion(t.Hero()).m_uiGroundSurface |= APlomEntity::SURFACE_STAMPER; t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"flight touching an entity beside the hero goes on", Z::STATE_ATTACKFLIGHT, [](T& t) { t.Component().OnHeroLanded(); }, Z::STATE_ATTACKFLIGHT},
	    {"landmark flight ended", Z::STATE_ATTACKLMARK, [](T& t) { t.Component().OnAttackEnded(TTRUE); }, Z::STATE_NONE},
	    {"landmark flight landing on a stamper", Z::STATE_ATTACKLMARK, [](T& t) { APlomEntityTestAccess::Motion(t.Hero()).m_uiWallSurface |= APlomEntity::SURFACE_STAMPER; t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"landmark flight landing elsewhere goes on", Z::STATE_ATTACKLMARK, [](T& t) { t.Component().OnHeroLanded(); }, Z::STATE_ATTACKLMARK},
	    {"switch landing", Z::STATE_ATTACKSWITCH, [](T& t) { t.Component().OnHeroLanded(); }, Z::STATE_NONE},
	    {"abort in a hop", Z::STATE_HOP, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort on a node", Z::STATE_ONNODE, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort while aiming: released onto the node, then off it", Z::STATE_AIMNODE, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort at a point", Z::STATE_ATPOINT, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort while targeting", Z::STATE_TARGETING, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort in a flight", Z::STATE_ATTACKFLIGHT, [](T& t) { t.Component().Abort(); }, Z::STATE_NONE},
	    {"abort leaves a slam", Z::STATE_ATTACKSLAM, [](T& t) { t.Component().Abort(); }, Z::STATE_ATTACKSLAM},
	    {"cancel", Z::STATE_AIMNODE, [](T& t) { t.Component().Cancel(); }, Z::STATE_NONE},
	    {"reset", Z::STATE_ATTACKLMARK, [](T& t) { t.Component().Reset(); }, Z::STATE_NONE},
	};
	for (const TransitionRow& rRow : vecRows) {
		SCOPED_TRACE(rRow.m_szRow);
		// Each row starts from a clean component, so rows can be added or reordered without
		// affecting one another.
		Restart();
		Enter(rRow.m_eFrom);
		// Checks that the start state was really reached before the event runs. A failure here
		// ends the whole test, whereas a wrong final state is reported and the next row still
		// runs.
		ASSERT_EQ(State(), rRow.m_eFrom);
		rRow.m_fnEvent(*this);
		EXPECT_EQ(State(), rRow.m_eTo);
	}
}

TEST_F(ZJumpStatesTest, ARepressWithinHalfASecondCyclesGroupsAndLaterStartsAfresh)
{
	Target& rA = Place(0, 0, 6, 4);
	// Farther away than the first target but of a class with higher priority, so the choice below
	// shows that priority outweighs distance.
	Target& rB = Place(1, 0, 8, 9);
	m_oN.m_vecHeroes.clear();
	Press();
	// Two candidates need two frames to be confirmed; the other two are slack.
	for (TINT i = 0; i < 4; i++) Frames(1);
	PT* pFirst = m_pZ->GetCurrentTarget();
	ASSERT_NE(pFirst, nullptr) << "confirmed one frame each";
	ASSERT_EQ(ZA::ActiveGroups(*m_pZ).Size(), 2);
	EXPECT_EQ(pFirst->m_pObject, &rB) << "the higher priority class first";

	Release();
	EXPECT_EQ(State(), Z::STATE_NONE);
	// Ten frames are about 0.17 s, well inside the half second in which a release keeps the
	// records for the next press.
	Frames(10);
	Press();
	ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rA) << "a press within 0.5 s cycles to the next group";
	Release();
	Press();
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rB) << "and wraps round";

	Release();
	// Half a second is about 30 frames. The two extra cover the truncation of the quotient and
	// carry the wait past the limit.
	Frames(TINT(0.5f / ZJUMP_FRAME) + 2);
	Press();
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr) << "after 0.5 s the records are dropped and gathered afresh";
	EXPECT_EQ(ZA::ActiveGroups(*m_pZ).Size(), 0);
	// Both targets are candidates again and none has been confirmed, which is why there is no lock
	// right after this press.
	EXPECT_EQ(CandidateList().size(), 2u);
}

TEST_F(ZJumpStatesTest, ARepressOnAStickyLockCyclesWithinItsGroup)
{
	Target& rA = Place(0, 0, 6, 4);
	Target& rB = Place(1, 0, 8, 4);
	// Class 9 outranks class 4, so a press that cycled between groups or took the best record
	// would pick this one.
	Target& rOther = Place(-1, 0, 9, 9);
	Locked(rA, Z::PTFLAG_STICKY);
	Group(rB, 64.0f, Z::PTFLAG_STICKY);
	Group(rOther, 82.0f);
	// The records were filed by hand, so no press has set the state. It must be targeting for the
	// release and repress to apply.
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	Release();
	Press();
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rB);
	Release();
	Press();
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rA) << "the group's records in turn, never the other group";
}

TEST_F(ZJumpStatesTest, AStickyCycleFreesTheRecordsThatFailOnTheWay)
{
	Target& rA = Place(0, 0, 6, 4);
	Target& rGone = Place(1, 0, 7, 4);
	Target& rC = Place(-1, 0, 8, 4);
	Locked(rA, Z::PTFLAG_STICKY);
	// Its score puts it between the other two, so the cycle from the lock meets this record before
	// it gets to the last one.
	Group(rGone, 50.0f, Z::PTFLAG_STICKY);
	Group(rC, 65.0f, Z::PTFLAG_STICKY);
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	Release();
	// Made untargetable only after the release, so its record is still in the group when the next
	// press walks it.
	rGone.m_bTargetable = TFALSE;
	// A pending candidate holds the press's gathering (and its pruning) back.
	Place(2, 0, 9, 9);
	m_pZ->GatherEntityTargets();
	// The targets that already have records are not gathered a second time, so only the new one is
	// pending.
	ASSERT_EQ(CandidateList().size(), 1u);
	Press();
	ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rC);
	EXPECT_EQ(ZA::Group(*m_pZ, 4).m_Targets.Size(), 2) << "the failing record is freed";
	// Three records remain in use: the two left in the group and the pending candidate.
	EXPECT_EQ(ZA::FreeTargets(*m_pZ).Size(), Z::MAX_PRIORITY_TARGETS - 3);
}

TEST_F(ZJumpStatesTest, ASingleGroupKeepsANonStickyLock)
{
	Target& rA = Place(0, 0, 6, 4);
	Target& rB = Place(1, 0, 8, 4);
	// The lock is on the farther of the two, so a press that chose afresh by distance would move
	// it.
	PT& rLock = Locked(rB);
	Group(rA, 36.0f);
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	Release();
	Press();
	// Compares the record itself and not just its object, so the lock must be the very same
	// record.
	EXPECT_EQ(m_pZ->GetCurrentTarget(), &rLock);
}

TEST_F(ZJumpStatesTest, ANonStickyLockMovesToANearerConfirmedEntityOfItsClassAndAStickyOneStays)
{
	for (TBOOL bSticky : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bSticky ? "sticky" : "not sticky");
		// A new component for each pass, so the records and lock of the first pass do not reach
		// the second.
		m_pZ = std::make_unique<Z>(m_pHero);
		m_vecTargets.clear();
		Target& rFar = Place(0, 0, 12, 4);
		PT& rLock = Locked(rFar, bSticky ? TUINT32(Z::PTFLAG_STICKY) : 0u);
		ZA::State(*m_pZ) = Z::STATE_TARGETING;
		// A full second on the timer keeps the interval's own gathering out of the single frame
		// below. The candidate comes only from the explicit call.
		ZA::GatherTimer(*m_pZ) = 1.0f;
		Target& rNear = Place(1, 0, 5, 4);
		m_pZ->GatherEntityTargets();
		ASSERT_EQ(CandidateList().size(), 1u);
		// This one frame both confirms the candidate and lets the lock react. The squared
		// distances are 26 for the new target and 144 for the locked one.
		Frames(1);
		EXPECT_TRUE(CandidateList().empty()) << "the candidate is confirmed in one frame";
		ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
		if (bSticky)
			EXPECT_EQ(m_pZ->GetCurrentTarget(), &rLock);
		else
			EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rNear);
	}
}

TEST_F(ZJumpStatesTest, ALostLockIsReplacedByTheBestRecordOverall)
{
	Target& rLost = Place(0, 0, 6, 4);
	// Of another class than the lost lock, which shows that the replacement is not limited to the
	// lost target's group.
	Target& rBest = Place(1, 0, 8, 9);
	Locked(rLost);
	Group(rBest, 65.0f);
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	rLost.m_bTargetable = TFALSE;
	Frames(1);
	ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_pObject, &rBest);
	EXPECT_EQ(State(), Z::STATE_TARGETING);
}

TEST_F(ZJumpStatesTest, EachFrameConfirmsOneCandidateRetestsOneLineOfSightAndGathersAtMostEveryInterval)
{
	for (TINT i = 0; i < 3; i++) Place(TFLOAT(i), 0, 6.0f + TFLOAT(i), 4);
	Press();
	EXPECT_EQ(CandidateList().size(), 3u) << "a press gathers at once";
	// The list goes from 3 to 2, 1 and 0, one candidate for each update.
	for (TINT iLeft = 2; iLeft >= 0; iLeft--) {
		Frames(1);
		EXPECT_EQ(CandidateList().size(), size_t(iLeft));
	}
	// With nothing pending one grouped record's line of sight is tested a frame, through the slots.
	ZA::GatherTimer(*m_pZ) = 0.3f;
	Place(3, 0, 7, 4);
	Frames(1);
	EXPECT_TRUE(CandidateList().empty()) << "no pass before the interval";
	// The interval is over, but gathering also waits for the line of sight walk to finish. That
	// walk takes one slot a frame, so the loop allows as many frames as there are slots and stops
	// at the first candidate.
	ZA::GatherTimer(*m_pZ) = 0.0f;
	for (TINT i = 0; i < Z::MAX_PRIORITY_TARGETS && CandidateList().empty(); i++) Frames(1);
	EXPECT_EQ(CandidateList().size(), 1u) << "once the walk has passed the last slot the interval's pass gathers";
	// The loop ends on the frame that gathered, so the timer has just been set again. The
	// tolerance is far below one frame's 0.0167, so even a single countdown step would show.
	EXPECT_NEAR(ZA::GatherTimer(*m_pZ), 0.3f, 1e-4f);
}

TEST_F(ZJumpStatesTest, AnEntryPointInReachTakesOverTargetingAndLeavingItRelightsItsMarker)
{
	const TINT iPoint = m_pData->GetPointIndex(Point(0));
	EXPECT_TRUE(m_pData->HasMarker(iPoint));
	Press();
	ASSERT_EQ(State(), Z::STATE_TARGETING);
	// The radius is added because reach is measured from the hero's surface: 1.9 remains, just
	// under the limit of 2.
	PutHeroAt(Node(0, 0), 0, 1.9f + m_pHero->GetBoundingRadius());
	Frames(1);
	ASSERT_EQ(State(), Z::STATE_ATPOINT) << "within reach: distance less the radius below 2";
	EXPECT_TRUE(m_pZ->IsPointKind1()) << "the point's flag word is 1";
	EXPECT_FALSE(m_pData->HasMarker(iPoint)) << "the point's marker is off while the hero stands at it";

	// At 2.9 a new press would not take the point, yet the held one is kept. The gap between 2 and
	// 3 stops the state from flipping back and forth at the edge.
	PutHeroAt(Node(0, 0), 0, 2.9f + m_pHero->GetBoundingRadius());
	Frames(1);
	EXPECT_EQ(State(), Z::STATE_ATPOINT) << "let go only from 3 units on";
	PutHeroAt(Node(0, 0), 0, 3.1f + m_pHero->GetBoundingRadius());
	Frames(1);
	EXPECT_EQ(State(), Z::STATE_TARGETING);
	EXPECT_TRUE(m_pData->HasMarker(iPoint));
}

TEST_F(ZJumpStatesTest, NoEntryPointForAGrappledHeroOrAnEmptyFlagWordAndNoPressInPaintVision)
{
	PutHeroAt(Node(0, 0));
	EXPECT_EQ(m_pZ->FindNearbyPoint(), Point(0));
	// The hero stays on the point throughout, so each null result comes from the one condition
	// changed before it.
	m_oC.m_iGrapples = 1;
	EXPECT_EQ(m_pZ->FindNearbyPoint(), nullptr);
	m_oC.m_iGrapples = 0;
	const TUINT32 uiFlags = APlomEntityTestAccess::Flags(*m_pHero);
	APlomEntityTestAccess::Flags(*m_pHero) = 0;
	EXPECT_EQ(m_pZ->FindNearbyPoint(), nullptr);
	APlomEntityTestAccess::Flags(*m_pHero) = uiFlags;
	// Back at the starting place, where a press would otherwise begin targeting, so the open
	// vision alone keeps the state at none.
	PutHero(m_vHero);
	APlomEntityTestAccess::PlomVisionOpen(*m_pHero) = TTRUE;
	m_pZ->OnButtonPressed();
	EXPECT_EQ(State(), Z::STATE_NONE) << "a press in paint vision does nothing";
}

// A landmark of one trigger ahead of the hero and to its left (the hero on the side its x axis
// points to), needing the colour given.
class ZJumpLandmarkLockTest : public ZJumpStatesTest
{
protected:
	// Links trigger, landmark data and instance by address. The landmark itself is built later by
	// MakeLandmark, once the required colour is known.
	void SetUp() override
	{
		ZJumpStatesTest::SetUp();
		m_pTriggerMatrix = std::make_unique<TMatrix44>(TMatrix44::IDENTITY);
		m_pTriggerMatrix->SetTranslation(m_vHero + TVector4(-1.0f, 0, 10.0f, 0));
		m_oTrigger.matrix = reinterpret_cast<const TFLOAT*>(m_pTriggerMatrix.get());
		m_oData.triggers = &m_oTrigger;
		m_oData.numTriggers = 1;
		m_oData.paintsPerTrigger = 3;
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&TMatrix44::IDENTITY);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
		m_oInstance.typeData = TUINT32(reinterpret_cast<TUINTPTR>(&m_oData));
	}
	void TearDown() override
	{
		// The component goes first because its records may point to the landmark, and both go
		// before the base fixture is torn down.
		m_pZ.reset();
		m_pLandmark.reset();
		ZJumpStatesTest::TearDown();
	}
	void MakeLandmark(TINT a_iColour)
	{
		// Replacing the component drops any record of the previous landmark before that landmark
		// is destroyed. The colour is then written before the new landmark is set up from the
		// data.
		m_pZ = std::make_unique<Z>(m_pHero);
		m_pLandmark.reset();
		m_oTrigger.requiredColour = TINT16(a_iColour);
		m_pLandmark = std::make_unique<ALandmarkInstance>(nullptr, TFALSE);
		m_oInstance.modelInstance = static_cast<AModelInstance2*>(m_pLandmark.get());
		m_pLandmark->SetUp(&m_oInstance);
	}
	// The trigger grouped as the gatherer files it, in its class for the hero now.
	PT& GroupTrigger(TUINT32 a_uiFlags = 0)
	{
		// Dereferenced without a check, so a free record must be left. The new component from
		// MakeLandmark has them.
		PT& rRecord = *m_pZ->AllocTarget(100.0f);
		rRecord.m_eType = PT::TARGET_LMARK;
		rRecord.m_pObject = m_pLandmark.get();
		rRecord.m_iIndex = 0;
		rRecord.m_iClass = Z::ZPRIORITY_LMARK_CANPAINT;
		rRecord.m_iPriority = Z::GetPriority(rRecord.m_iClass, m_pHero);
		// The low four bits of the flag word carry the required colour, where 0 accepts any
		// colour, and the flags are combined with it.
		rRecord.m_uiFlags = TUINT32(m_oTrigger.requiredColour & 0xF) | Z::PTFLAG_NEEDCOLOUR | a_uiFlags;
		rRecord.m_fScore = 100.0f;
		Z::PriorityGroup& rGroup = ZA::Group(*m_pZ, rRecord.m_iClass);
		m_pZ->InsertIntoGroup(rGroup.m_Targets, rRecord);
		// A group is linked into the active list only once, so a further record of the same class
		// must not insert it again.
		if (!rGroup.IsLinked()) m_pZ->InsertGroup(ZA::ActiveGroups(*m_pZ), rGroup);
		return rRecord;
	}
	void SetHero(TUINT32 a_uiPoints, TINT a_iColour, TBOOL a_bRainbow)
	{
		m_pHero->SetPaintPoints(a_uiPoints);
		APlomEntityTestAccess::SetColour(*m_pHero, a_iColour);
		TUINT32& ruiFlags = APlomEntityTestAccess::Flags(*m_pHero);
		// Only the rainbow bit changes. The rest of the word has to survive, since an empty flag
		// word changes how the hero is treated, as the entry point test shows.
		ruiFlags = a_bRainbow ? (ruiFlags | APlomEntity::BFLAG_RAINBOW) : (ruiFlags & ~TUINT32(APlomEntity::BFLAG_RAINBOW));
	}

	// The trigger data and the instance hold plain addresses of these members, so the members must
	// outlive the landmark, which TearDown releases early.
	std::unique_ptr<TMatrix44> m_pTriggerMatrix;
	ALandmarkTriggerData m_oTrigger = {};
	ALandmarkData m_oData{};
	TerrainTypes::Instance m_oInstance{};
	std::unique_ptr<ALandmarkInstance> m_pLandmark;
};

// Every row files its record in the class for paintable landmarks, even where the answer is no.
// The result therefore comes from the trigger, the hero and the record's flags, not from the
// class.
TEST_F(ZJumpLandmarkLockTest, CanPaintLockedLandmarkTruthTable)
{
	using C = APlomColourComponent;
	struct Row
	{
		const char* m_szRow;
		TINT m_iTrigger;
		TUINT32 m_uiPoints;
		TINT m_iHero;
		TBOOL m_bRainbow;
		TUINT32 m_uiFlags;
		TBOOL m_bDisabled;
		TBOOL m_bCanPaint;
	};
	const std::vector<Row> vecRows = {
	    {"any colour, coloured hero", 0, 10, C::COLOUR_GREEN, TFALSE, 0, TFALSE, TTRUE},
	    {"its colour", C::COLOUR_GREEN, 10, C::COLOUR_GREEN, TFALSE, 0, TFALSE, TTRUE},
	    {"another colour", C::COLOUR_GREEN, 10, C::COLOUR_BLUE, TFALSE, 0, TFALSE, TFALSE},
	    {"another colour in rainbow mode", C::COLOUR_GREEN, 10, C::COLOUR_BLUE, TTRUE, 0, TFALSE, TTRUE},
	    {"no points", 0, 0, C::COLOUR_GREEN, TFALSE, 0, TFALSE, TFALSE},
	    {"white hero", 0, 10, C::COLOUR_WHITE, TFALSE, 0, TFALSE, TFALSE},
	    {"inked hero", 0, 10, C::COLOUR_InkBit | C::COLOUR_GREEN, TFALSE, 0, TFALSE, TFALSE},
	    {"cannot attack", 0, 10, C::COLOUR_GREEN, TFALSE, Z::PTFLAG_CANNOTATTACK, TFALSE, TFALSE},
	    {"locked landmark", 0, 10, C::COLOUR_GREEN, TFALSE, 0, TTRUE, TFALSE},
	};
	for (const Row& rRow : vecRows) {
		SCOPED_TRACE(rRow.m_szRow);
		MakeLandmark(rRow.m_iTrigger);
		if (rRow.m_bDisabled) m_pLandmark->SetTriggersDisabled(TTRUE);
		SetHero(rRow.m_uiPoints, rRow.m_iHero, rRow.m_bRainbow);
		ZA::Lock(*m_pZ) = &GroupTrigger(rRow.m_uiFlags);
		EXPECT_EQ(m_pZ->CanPaintLockedLandmark(), rRow.m_bCanPaint);
		// Attackable and paintable are separate questions. A hero without points still has an
		// attackable lock, and only the cannot attack flag takes that away.
		EXPECT_EQ(m_pZ->HasAttackableLock(), !(rRow.m_uiFlags & Z::PTFLAG_CANNOTATTACK));
	}
}

TEST_F(ZJumpLandmarkLockTest, ALandmarkLockTargetsInItsOwnStateAndItsFlightEnds)
{
	MakeLandmark(0);
	// The trigger accepts any colour and the hero has both a colour and points, so the lock can be
	// painted and attacked.
	SetHero(10, APlomColourComponent::COLOUR_GREEN, TFALSE);
	GroupTrigger();
	ZA::State(*m_pZ) = Z::STATE_TARGETING;
	// A release keeps the grouped record for a quick repress, which is how the press below can
	// lock it without any confirming frame.
	Release();
	// A pending candidate holds the press's gathering back; the grouped trigger is chosen.
	Place(2, 0, 30, 4);
	m_pZ->GatherEntityTargets();
	Press();
	ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_EQ(m_pZ->GetCurrentTarget()->m_eType, PT::TARGET_LMARK);
	EXPECT_EQ(State(), Z::STATE_TARGETLMARK) << "a press that locks a landmark trigger";
	// The pending entity is handled during these frames as well, and the lock stays on the
	// landmark.
	Frames(3);
	EXPECT_EQ(State(), Z::STATE_TARGETLMARK) << "the targeting frame keeps the landmark's state";
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	EXPECT_EQ(State(), Z::STATE_ATTACKLMARK);
	// The transition table ends the landmark flight with TTRUE and this does so with TFALSE. Both
	// lead to STATE_NONE, unlike an entity flight, where TTRUE starts a slam.
	m_pZ->OnAttackEnded(TFALSE);
	EXPECT_EQ(State(), Z::STATE_NONE);
}

} // namespace
