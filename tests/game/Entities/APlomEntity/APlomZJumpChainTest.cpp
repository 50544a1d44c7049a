// The Z-jump's chains and attacks: what a hop landing means, completion, the hop window, the
// points the hero is told to fly at, switches touched rather than slammed, the paint of a node
// landing and the flight checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"
#include "tests/game/Sound/SoundRecorders.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

using PT = Z::PriorityTarget;

// At this step the hop time of 3 seconds takes about 180 updates.
constexpr TFLOAT CHAIN_FRAME = 1.0f / 60.0f;

// A target that keeps the messages it is sent.
class TouchTarget : public Target
{
public:
	using Target::Target;
	// Keeps the message number rather than the packet, so a test can check it after the call has
	// returned.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		m_vecMessages.push_back(a_pPacket->GetMessage());
		m_pCaller = a_pCaller;
	}
	std::vector<TINT> m_vecMessages;
	ABaseEntity* m_pCaller = nullptr;
};

class ZJumpChainTest : public ZJumpChainFixture
{
protected:
	ZJumpChainTest() = default;
	explicit ZJumpChainTest(const VarenFormats::ZJumpDataSpec& a_rSpec) : ZJumpChainFixture(a_rSpec) {}

	void TearDown() override
	{
		// The boxes go first, while the matrices they were created with and the level's physics
		// are still there.
		for (TPhysicsObjectContainer* pBody : m_vecBodies) m_oLevel.Physics().DestroyPOC(pBody);
		ZJumpChainFixture::TearDown();
	}

	// From the middle node: aim, hop, land on node 2.
	void HopToLastNode()
	{
		HopToMiddleNode();
		m_pZ->OnButtonPressed();
		ASSERT_EQ(State(), Z::STATE_AIMNODE);
		ASSERT_TRUE(m_pZ->StartAttack(1.0f));
		ASSERT_EQ(State(), Z::STATE_HOP);
		PutHeroAt(Node(0, 2));
		Touch(Node(0, 2));
		m_pZ->OnHeroLanded();
	}
	void Frames(TINT a_iCount)
	{
		for (TINT i = 0; i < a_iCount; i++) m_pZ->Update(CHAIN_FRAME);
	}
	// The offsets are relative to the hero. m_vecTargets owns the target on the heap, so the
	// returned reference stays valid when more targets are added.
	TouchTarget& PlaceTouch(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TINT a_iClass)
	{
		auto pTarget = std::make_unique<TouchTarget>(
		    TVector4(m_vHero.x + a_fX, m_vHero.y + a_fY, m_vHero.z + a_fZ, 1.0f), a_iClass);
		TouchTarget& rTarget = *pTarget;
		m_vecTargets.push_back(std::move(pTarget));
		return rTarget;
	}
	// A static box on a layer, owned by a record.
	void AddBox(const TVector4& a_rvCentre, TUINT32 a_uiLayer, ACollisionOwner* a_pOwner)
	{
		// The body is created with the address of this matrix, so the matrix must not move when
		// further boxes are added.
		m_vecBoxMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
		m_vecBoxMatrices.back()->SetTranslation(a_rvCentre);
		TPhysicsManager& rPhysics = m_oLevel.Physics();
		TPhysicsObjectContainer* pBody =
		    rPhysics.CreatePOC(m_vecBoxMatrices.back().get(), a_pOwner, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetBoxShape(pBody, TVector4(0.4f, 0.4f, 0.4f, 0));
		rPhysics.SetCollisionLayer(pBody, a_uiLayer);
		rPhysics.AddBody(pBody);
		m_vecBodies.push_back(pBody);
	}
	// Writes the lock and the state straight into the component instead of letting it search for a
	// target, so a test can call StartAttack on exactly this target.
	void TargetingLockOn(Target& a_rTarget)
	{
		PT& rRecord = Group(a_rTarget, 1.0f);
		ZA::Lock(*m_pZ) = &rRecord;
		ZA::State(*m_pZ) = Z::STATE_TARGETING;
	}

	std::vector<std::unique_ptr<TMatrix44>> m_vecBoxMatrices;
	std::vector<TPhysicsObjectContainer*> m_vecBodies;
};

// One landing of the hop from node 0 to node 1, and the state it must lead to.
struct HopLandingRow
{
	const char* m_szRow;
	// How far beside node 1 the hero lands, past its radius.
	TFLOAT m_fAside;
	// The node of set 0 whose instance the hero touches; -1 nothing.
	TINT m_iTouched;
	TINT m_eState;
};

// The rows vary distance and contact separately. Touching node 1's instance continues the chain
// even 5 units past the radius, while touching node 2 or nothing ends it, even when the hero is at
// the node's place.
TEST_F(ZJumpChainTest, AHopLandingFarFromItsNodeEndsTheChainUnlessTheHeroTouchesTheNodesInstance)
{
	const std::vector<HopLandingRow> vecRows = {
	    {"on the node", -1.0f, 1, Z::STATE_ONNODE},
	    {"just within reach, on its instance", 2.9f, 1, Z::STATE_ONNODE},
	    {"far off, but on its instance", 5.0f, 1, Z::STATE_ONNODE},
	    {"far off, on another node's instance", 5.0f, 2, Z::STATE_NONE},
	    {"far off, touching nothing of the chain", 5.0f, -1, Z::STATE_NONE},
	    {"on the node's place without touching its instance", -1.0f, -1, Z::STATE_NONE},
	};
	for (const HopLandingRow& rRow : vecRows) {
		SCOPED_TRACE(rRow.m_szRow);
		// A fresh component for each row keeps the state and the finished chain of the previous
		// row out of this one.
		m_pZ = std::make_unique<Z>(m_pHero);
		PutHeroAt(Node(0, 0));
		m_pZ->OnButtonPressed();
		ASSERT_TRUE(m_pZ->StartAttack(1.0f));
		ASSERT_EQ(State(), Z::STATE_HOP);
		// The radius is added to the row's value, so -1 lands the hero one unit inside its radius
		// from the node and 5 lands it five units beyond.
		PutHeroAt(Node(0, 1), 0, rRow.m_fAside + m_pHero->GetBoundingRadius());
		Touch(rRow.m_iTouched >= 0 ? Node(0, rRow.m_iTouched) : nullptr);
		m_pZ->OnHeroLanded();
		EXPECT_EQ(State(), rRow.m_eState);
		if (rRow.m_eState == Z::STATE_ONNODE) {
			// The hop window opens on the node, aimed at the chain's next node.
			m_pZ->OnButtonPressed();
			EXPECT_EQ(State(), Z::STATE_AIMNODE);
			TVector4 vAim;
			m_pZ->GetTargetPosition(vAim);
			// Node 2 lies 50 units ahead of the hero's start and node 1 only 40, so the z alone
			// tells which node is aimed at.
			EXPECT_EQ(vAim.z, AZJumpData::GetNodePosition(Node(0, 2)).z);
		}
	}
	// The recorded calls are not cleared between rows, so this covers all six landings.
	EXPECT_TRUE(Calls("SetCompleted").empty()) << "a chain that ends early is not completed";
}

// The screen effect at the next node may run out by itself while the hero waits there; its
// instance goes back to the pool and the next effect started takes it. The component forgets it
// then and kills nothing when the chain ends.
TEST_F(ZJumpChainTest, AScreenEffectThatRunsOutIsForgottenAndTheInstanceThatTookItsPlaceLivesOn)
{
	TParticleEffectManager& rManager = m_oEffects.Manager();
	TParticleEffect* pScreen = rManager.FindEffect("Plom_Env_ZJump_Screen");
	TParticleEffect* pOther = rManager.FindEffect(AZJumpData::MARKER_EFFECT);
	HopToMiddleNode();
	ASSERT_EQ(rManager.GetNumInstancesOfEffect(pScreen), 1);
	// Stands in for the effect running out: the instance is released without the component being
	// told.
	rManager.KillInstancesOfEffect(pScreen);
	// Markers use this effect too and are already running, so the check below compares with a
	// count taken here instead of with zero.
	const TINT iOthers = rManager.GetNumInstancesOfEffect(pOther);
	ASSERT_NE(rManager.CreateInstance(pOther), nullptr);
	m_pZ->Reset();
	EXPECT_EQ(rManager.GetNumInstancesOfEffect(pOther), iOthers + 1);
	// Used and free instances must still add up to the whole pool; an instance released twice or
	// lost would upset the sum.
	EXPECT_EQ(rManager.GetNumUsedInstances() + rManager.GetNumFreeInstances(), rManager.GetNumInstances());
	// A new chain shows the effect again, and the reset ends it.
	HopToMiddleNode();
	EXPECT_EQ(rManager.GetNumInstancesOfEffect(pScreen), 1);
	m_pZ->Reset();
	EXPECT_EQ(rManager.GetNumInstancesOfEffect(pScreen), 0);
}

// Follows a chain to its natural end: reaching node 2 reports the set at once, the component then
// waits in COMPLETE for the ground, and the finished point stays barred until the hero has moved
// away.
TEST_F(ZJumpChainTest, AnEntryPointAtTheLandingNodeCompletesTheSetOnce)
{
	HopToLastNode();
	EXPECT_EQ(State(), Z::STATE_COMPLETE);
	EXPECT_EQ(Calls("SetCompleted").size(), 1u);
	EXPECT_EQ(m_oC.m_pCompletedSet, m_pData->GetSet(0));
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
	// This landing comes without the ground contact flag, so it must neither leave COMPLETE nor
	// report the set a second time.
	m_pZ->OnHeroLanded();
	EXPECT_EQ(State(), Z::STATE_COMPLETE) << "falls on until it touches the ground";
	APlomEntityTestAccess::Motion(*m_pHero).m_uiContactFlags |= APlomEntity::CONTACT_PHYSICSGROUND;
	m_pZ->OnHeroLanded();
	EXPECT_EQ(State(), Z::STATE_NONE);
	EXPECT_EQ(Calls("SetCompleted").size(), 1u);

	// The point just finished is not taken again until the hero is 3 units from it.
	EXPECT_EQ(m_pZ->FindNearbyPoint(), nullptr);
	// 3.1 units past the radius is just beyond the limit of 3. The single update must run while
	// the hero is out there, since it is the component's only chance to notice the distance before
	// the hero is put back.
	PutHeroAt(Node(0, 2), 0, 3.1f + m_pHero->GetBoundingRadius());
	Frames(1);
	PutHeroAt(Node(0, 2));
	EXPECT_EQ(m_pZ->FindNearbyPoint(), Point(1));
}

TEST_F(ZJumpChainTest, NodeInstancesWhoseTransformsArePackedFloatsAreRead)
{
	// A level's file packs the floats of a transform 4-aligned; this one sits 8 past the heap's
	// 16-byte boundary (and below 4 GiB, as level data lies).
	std::unique_ptr<TFLOAT[]> pPacked(new TFLOAT[20]());
	// If the block did not start on a 16-byte boundary, the offset of two floats could land on
	// one, and the test would no longer exercise an unaligned transform.
	ASSERT_EQ(reinterpret_cast<TUINTPTR>(pPacked.get()) % 16, 0u);
	// Two floats of offset and sixteen of transform take 18 of the 20 allocated.
	TFLOAT* pfTransform = pPacked.get() + 2;
	std::memcpy(pfTransform, Instance(0, 1).transform.Get(), 16 * sizeof(TFLOAT));
	// Element 14 is the z of the translation. Shifting it by half a unit separates this transform
	// from the matrix it was copied from, so a target read from the old matrix would fail the
	// comparison below.
	pfTransform[14] += 0.5f;
	Instance(0, 1).transform = pfTransform;
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_ATPOINT) << "the screen effect stands at the next node";
	TVector4 vTarget;
	m_pZ->GetTargetPosition(vTarget);
	EXPECT_EQ(vTarget.z, pfTransform[14]);
	EXPECT_EQ(vTarget.w, 1.0f);
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	PutHeroAt(Node(0, 1));
	Touch(Node(0, 1));
	m_pZ->OnHeroLanded();
	EXPECT_EQ(State(), Z::STATE_ONNODE);
}

// The slam is set up by hand: a filled-in record, the lock and the ATTACKSLAM state. OnAttackHit
// then has to find the entry point from the locked instance.
TEST_F(ZJumpChainTest, ASlamOnANodeTargetExcludesTheEntryPointThere)
{
	// A class-37 lock on the instance of node 2 of set 0, which has an entry point.
	PT& rRecord = *m_pZ->AllocTarget(0.0f);
	rRecord.m_eType = PT::TARGET_ZJUMPNODE;
	rRecord.m_pObject = &Instance(0, 2);
	rRecord.m_iClass = Z::ZPRIORITY_ZJUMPNODE;
	ZA::Lock(*m_pZ) = &rRecord;
	ZA::State(*m_pZ) = Z::STATE_ATTACKSLAM;
	m_pZ->OnAttackHit();
	EXPECT_EQ(State(), Z::STATE_NONE);
	PutHeroAt(Node(0, 2));
	EXPECT_EQ(m_pZ->FindNearbyPoint(), nullptr) << "the point at the slammed node is excluded";
	// Only the point at the slammed node is barred; the one at the other end of the same set can
	// still be found.
	PutHeroAt(Node(0, 0));
	EXPECT_EQ(m_pZ->FindNearbyPoint(), Point(0));
}

// Each failing row breaks one condition of the first row: the message bit, the id or being a
// trigger at all. 0x800 is bit 11, whereas 0x20 is bit 5.
TEST_F(ZJumpChainTest, TheLockIsOnATriggerOnlyForAnIdentifiedTriggerOfTheMessageKind)
{
	struct Row
	{
		const char* m_szRow;
		TBOOL m_bTrigger;
		TINT m_iID;
		TUINT32 m_uiFlags;
		TBOOL m_bLocked;
	};
	const Row aRows[] = {
	    {"trigger with an id and bit 11", TTRUE, 4, 0x800, TTRUE},
	    {"without bit 11", TTRUE, 4, 0x20, TFALSE},
	    {"without an id", TTRUE, -1, 0x800, TFALSE},
	    {"no trigger", TFALSE, 4, 0x800, TFALSE},
	};
	for (const Row& rRow : aRows) {
		SCOPED_TRACE(rRow.m_szRow);
		m_pZ = std::make_unique<Z>(m_pHero);
		Target& rTarget = Place(0, 0, 8, 4);
		m_oC.m_vecTriggers.clear();
		if (rRow.m_bTrigger) m_oC.m_vecTriggers.push_back(&rTarget);
		// The neighbours hand this id out only for a registered trigger and answer -1 otherwise,
		// so the last row's 4 never reaches the component.
		m_oC.m_iTriggerID = rRow.m_iID;
		m_oC.m_uiTriggerFlags = rRow.m_uiFlags;
		TargetingLockOn(rTarget);
		EXPECT_EQ(m_pZ->IsLockedOnTrigger(), rRow.m_bLocked);
	}
}

// The hero's sound component over a recorded event system.
class ZJumpChainSoundTest : public ZJumpChainTest
{
protected:
	void SetUp() override
	{
		ZJumpChainTest::SetUp();
		// Drops whatever was recorded during set-up, so the counts start with the test's own
		// actions.
		m_oRecorder.Clear();
	}
	// Counts the events created under a name made of group and sound number, such as 1/59.
	TINT Count(const std::string& a_strSound) const
	{
		const std::vector<std::string> vec = m_oRecorder.Created();
		return TINT(std::count(vec.begin(), vec.end(), a_strSound));
	}
	SoundTest::SoundRecorder m_oRecorder;
};

// Runs two chains, one completed and one left to time out, and checks that the completion sound
// and the end sound exclude each other.
TEST_F(ZJumpChainSoundTest, AChainSoundsItsLoopItsStepAndItsCompletionOnceAndAFailureItsEnd)
{
	// Group 1: 59 the chain loop, 51 the first step, 58 completion, 50 the chain's end.
	HopToLastNode();
	ASSERT_EQ(State(), Z::STATE_COMPLETE);
	EXPECT_EQ(Count("1/59"), 1) << "an instance-only set starts the loop at its point";
	EXPECT_EQ(Count("1/51"), 1) << "one step, on the middle node";
	EXPECT_EQ(Count("1/58"), 1);
	EXPECT_EQ(Count("1/50"), 0);
	ASoundEvent oLoop = m_oRecorder.Find(1, 59);
	EXPECT_EQ(m_oRecorder.CallsOn(oLoop, SoundTest::SoundRecorder::OP_STOP).size(), 1u) << "completion stops the loop";

	// Without clearing, the completion sound of the first chain would still be counted for the
	// second.
	m_oRecorder.Clear();
	m_pZ = std::make_unique<Z>(m_pHero);
	HopToMiddleNode();
	// Two updates more than the hop time, so that truncation in the cast and rounding in the
	// summed time cannot leave the window open.
	Frames(TINT(HOP_TIME / CHAIN_FRAME) + 2);
	ASSERT_EQ(State(), Z::STATE_FAILED);
	EXPECT_EQ(Count("1/50"), 1);
	EXPECT_EQ(Count("1/58"), 0);
}

// Set 0 without a point at its far end.
class ZJumpOpenEndTest : public ZJumpChainTest
{
protected:
	static VarenFormats::ZJumpDataSpec OpenEnd()
	{
		VarenFormats::ZJumpDataSpec oSpec = ChainSpec();
		// Leaves out the point at node 2 of set 0, which moves the points of set 1 to indices 1
		// and 2. The first point also has flag word 0 here instead of 1.
		oSpec.m_vecPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
		return oSpec;
	}
	ZJumpOpenEndTest() : ZJumpChainTest(OpenEnd()) {}
};

// With no entry point at node 2, completion has to come from there being no further node to hop
// to.
TEST_F(ZJumpOpenEndTest, TheLastNodeOfASetWithoutAFarNeighbourCompletesIt)
{
	HopToLastNode();
	EXPECT_EQ(State(), Z::STATE_COMPLETE);
	EXPECT_EQ(Calls("SetCompleted").size(), 1u);
	// Agrees with the flag word of 0 that this spec gives the starting point.
	EXPECT_FALSE(m_pZ->IsPointKind1());
}

TEST_F(ZJumpChainTest, TheHopWindowRunningOutFailsTheChainAndOnlyANodeNotAimingPlaysTheFall)
{
	for (TBOOL bAiming : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bAiming ? "aiming" : "on the node");
		// Cleared for each round, because the counts below are meant for one failure only.
		m_oC.m_vecCalls.clear();
		m_pZ = std::make_unique<Z>(m_pHero);
		HopToMiddleNode();
		if (bAiming) m_pZ->OnButtonPressed();
		// Stops short of 3 seconds; the four updates that follow carry the total past it. Together
		// they pin the failure to the end of the window.
		Frames(TINT(HOP_TIME / CHAIN_FRAME) - 2);
		EXPECT_NE(State(), Z::STATE_FAILED) << "the window lasts the hop time";
		Frames(4);
		EXPECT_EQ(State(), Z::STATE_FAILED);
		EXPECT_EQ(Calls("Effect Plom_ZJump_Fail").size(), 1u);
		// State 12 is requested only if the hero was still standing in ONNODE; from AIMNODE the
		// chain fails without it.
		EXPECT_EQ(Calls("AnimState 12").size(), bAiming ? 0u : 1u);
		Frames(1);
		EXPECT_EQ(Calls("Effect Plom_ZJump_Fail").size(), 1u) << "once";
	}
}

// Two boxes stand on the ray, the node's own at 2 units behind and the wall's at 2 units ahead.
// The ray meets the node's box first, so reporting the wall shows that the search goes on past it.
TEST_F(ZJumpChainTest, ANodeLandingPaintsTheFirstOtherInstanceAcrossTheNode)
{
	TerrainTypes::Instance oWall{};
	ACollisionOwner oWallOwner{ACollisionOwnerKind::TerrainInstance, &oWall};
	ACollisionOwner oNodeOwner{ACollisionOwnerKind::TerrainInstance, &Instance(0, 1)};
	const TVector4 vNode = AZJumpData::GetNodePosition(Node(0, 1));
	// The ray runs along the node's forward axis (+z), from 3 units behind to 3 ahead.
	AddBox(vNode + TVector4(0, 0, -2.0f, 0), 0x80, &oNodeOwner);
	// Both boxes share a layer and differ only in their owner, so the owner alone decides which
	// one is reported.
	AddBox(vNode + TVector4(0, 0, 2.0f, 0), 0x80, &oWallOwner);
	HopToMiddleNode();
	ASSERT_EQ(Calls("InstanceHit").size(), 1u);
	EXPECT_EQ(m_oC.m_pHitInstance, &oWall) << "the node's own instance is passed over";
}

// With y pointing down, the aim lies above the target point by the landing height, which is why
// the height is subtracted.
TEST_F(ZJumpChainTest, AttacksRecordTheTargetRaisedByItsLandingHeightAndTheLaunchPoint)
{
	Target& rTarget = Place(0, 0, 8, 4);
	rTarget.SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0));
	rTarget.m_vTargetOffset = TVector4(0, -0.25f, 0, 0);
	TargetingLockOn(rTarget);
	const TFLOAT fHeight = Z::GetEntityLandingHeight(&rTarget, m_pHero->GetBoundingRadius());
	// A height of zero would make the raised and the plain target point equal, and the checks on y
	// would prove nothing.
	ASSERT_GT(fHeight, 0.0f);
	ASSERT_TRUE(m_pZ->StartAttack(0.75f));
	EXPECT_EQ(State(), Z::STATE_ATTACKFLIGHT);
	const TVector4 vPoint = Z::GetEntityTargetPoint(&rTarget);
	EXPECT_FLOAT_EQ(m_pZ->GetTargetPos().y, vPoint.y - fHeight);
	EXPECT_FLOAT_EQ(m_pZ->GetAimPos().y, vPoint.y - fHeight);
	EXPECT_FLOAT_EQ(m_pZ->GetAimPos().z, vPoint.z);
	EXPECT_FLOAT_EQ(m_pZ->GetLaunchPos().z, m_pHero->GetBodyPosition().z);
	EXPECT_EQ(m_pZ->GetFlightDuration(), 0.75f);
	Frames(3);
	// Three updates are 0.05 seconds, well inside the flight of 0.75; the tolerance allows for
	// rounding in the sum.
	EXPECT_NEAR(m_pZ->GetFlightTime(), 3.0f * CHAIN_FRAME, 1e-5f);
}

// The same switch is attacked twice, once tipped and once upright. The tipped one leads to
// ATTACKSWITCH with no raise of the aim, the upright one to a flight aimed above it.
TEST_F(ZJumpChainTest, APressedSwitchIsTouchedAtHeightZeroAndAnUprightOneFlownAtAndSlammed)
{
	for (TBOOL bPressed : {TTRUE, TFALSE}) {
		SCOPED_TRACE(bPressed ? "pressed" : "upright");
		m_pZ = std::make_unique<Z>(m_pHero);
		Target& rSwitch = Place(0, 0, 8, 4);
		rSwitch.SetBoundingExtents(TVector4(0.5f, 1.0f, 0.5f, 0));
		m_oC.m_vecSwitches = {&rSwitch};
		TMatrix44 oMatrix = TMatrix44::IDENTITY;
		// The up axis keeps length one, as 0.64 + 0.36 = 1, but leans about 37 degrees from
		// vertical. That tilt is all that differs between the two rounds.
		if (bPressed) oMatrix.AsBasisVector4(1) = TVector4(0, 0.8f, 0.6f, 0);
		// SetTransform replaces the whole matrix, so the position is copied in first; otherwise
		// the switch would move to the origin.
		oMatrix.SetTranslation(rSwitch.GetPosition());
		rSwitch.SetTransform(oMatrix);
		TargetingLockOn(rSwitch);
		ASSERT_TRUE(m_pZ->StartAttack(1.0f));
		EXPECT_EQ(State(), bPressed ? Z::STATE_ATTACKSWITCH : Z::STATE_ATTACKFLIGHT);
		const TFLOAT fRaise = Z::GetEntityTargetPoint(&rSwitch).y - m_pZ->GetAimPos().y;
		if (bPressed)
			EXPECT_EQ(fRaise, 0.0f);
		else
			EXPECT_GT(fRaise, 0.0f);
		// Over the switch: a pressed one is simply left; an upright one is slammed.
		PutHero(rSwitch.GetPosition() - TVector4(0, 5, 0, 0));
		// The hero is 5 units above the switch at this call, since subtracting from y moves it up.
		m_pZ->OnHeroLanded();
		EXPECT_EQ(State(), bPressed ? Z::STATE_NONE : Z::STATE_ATTACKSLAM);
	}
}

// The trigger gets its message only if the hero comes down within its own radius. Either way the
// attack is over and the lock released.
TEST_F(ZJumpChainTest, ASwitchLandingTouchesATriggerOnlyWithinTheHerosRadius)
{
	for (TFLOAT fDistance : {0.5f, 3.0f}) {
		SCOPED_TRACE(fDistance);
		m_pZ = std::make_unique<Z>(m_pHero);
		TouchTarget& rTrigger = PlaceTouch(0, 0, 8, 4);
		m_oC.m_vecTriggers = {&rTrigger};
		TargetingLockOn(rTrigger);
		ASSERT_TRUE(m_pZ->StartAttack(1.0f));
		ASSERT_EQ(State(), Z::STATE_ATTACKSWITCH);
		PutHero(rTrigger.GetPosition() + TVector4(fDistance, 0, 0, 0));
		m_pZ->OnHeroLanded();
		EXPECT_EQ(State(), Z::STATE_NONE);
		EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
		// The expectation follows the hero's actual radius; the two distances are meant to fall on
		// either side of it.
		const TBOOL bTouched = fDistance < m_pHero->GetBoundingRadius();
		ASSERT_EQ(rTrigger.m_vecMessages.size(), bTouched ? 1u : 0u);
		if (bTouched) {
			EXPECT_EQ(rTrigger.m_vecMessages[0], 7);
			EXPECT_EQ(rTrigger.m_pCaller, m_pHero);
		}
	}
}

TEST_F(ZJumpChainTest, AFlightWhoseTargetTurnsInvalidEndsWithASlamRequest)
{
	Target& rTarget = Place(0, 0, 8, 4);
	TargetingLockOn(rTarget);
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	APlomEntityTestAccess::State(*m_pHero) = APlomEntity::STATE_BALLISTIC;
	// Starts with no button held, so a brake bit found later can only have been set during the
	// updates.
	APlomEntityTestAccess::Buttons(*m_pHero) = 0;
	Frames(1);
	EXPECT_EQ(State(), Z::STATE_ATTACKFLIGHT);
	// The first update has shown that the flight continues with a living target, so the dead flag
	// alone accounts for the end after the next one.
	rTarget.SetFlags(rTarget.GetFlags() | ABaseEntity::FLAG_Dead);
	Frames(1);
	EXPECT_EQ(State(), Z::STATE_NONE);
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_NE(APlomEntityTestAccess::Buttons(*m_pHero) & APlomEntity::BUTTON_BRAKE, 0u) << "the hero slams";
	// The free list is back at its full size, so the record taken for the lock has not leaked.
	EXPECT_EQ(ZA::FreeTargets(*m_pZ).Size(), Z::MAX_PRIORITY_TARGETS) << "the record is freed";
}

// Set 0 starts at an instance node and goes on to an entity node.
class ZJumpEntityNodeTest : public ZJumpChainTest
{
protected:
	static VarenFormats::ZJumpDataSpec EntityChain()
	{
		VarenFormats::ZJumpDataSpec oSpec = ChainSpec();
		// Type 2 makes the middle node an entity node; the nodes on either side remain instance
		// nodes.
		oSpec.m_vecSets[0].m_vecNodeTypes = {1, 2, 1};
		return oSpec;
	}
	ZJumpEntityNodeTest() : ZJumpChainTest(EntityChain()) {}

	void SetUp() override
	{
		ZJumpChainTest::SetUp();
		m_pNodeEntity = &Place(0, 0, CHAIN_START + NODE_SPACING, 4);
		// Must follow the base SetUp, which loads the nodes and links only those of instance type.
		// The target stands 40 units ahead, where node 1 belongs in the chain.
		Node(0, 1)->m_pStandOn = m_pNodeEntity;
	}
	Target* m_pNodeEntity = nullptr;
};

// Leaving the entry point towards an entity node starts an attack flight with a lock on the
// entity, where an instance node would start a hop.
TEST_F(ZJumpEntityNodeTest, AnEntityNodeAfterTheEntryPointIsFlownAtAsAStickyNodeLock)
{
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_ATPOINT);
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	EXPECT_EQ(State(), Z::STATE_ATTACKFLIGHT);
	PT* pLock = m_pZ->GetCurrentTarget();
	ASSERT_NE(pLock, nullptr);
	EXPECT_EQ(pLock->m_pObject, m_pNodeEntity);
	EXPECT_EQ(pLock->m_iClass, Z::ZPRIORITY_ZJUMPNODE);
	EXPECT_EQ(pLock->m_uiFlags, TUINT32(Z::PTFLAG_STICKY | Z::PTFLAG_NOPAINTNEEDED));
	// The hero has left node 0, yet the component still remembers it while flying to node 1.
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), Node(0, 0)) << "the node left counts as the platform's";
	const TFLOAT fHeight = Z::GetEntityLandingHeight(m_pNodeEntity, m_pHero->GetBoundingRadius());
	EXPECT_FLOAT_EQ(m_pZ->GetAimPos().y, m_pNodeEntity->GetPosition().y - fHeight);
}

// Attacking an entity node needs a target record. With the pool used up by candidates, StartAttack
// has to refuse and leave the state and the lock as they were.
TEST_F(ZJumpEntityNodeTest, WithNoRecordToBeHadTheEntityNodeIsNotAttacked)
{
	// Fifteen candidates that a score of 0 cannot displace.
	for (TINT i = 0; i < Z::MAX_PRIORITY_TARGETS; i++) {
		PT* pTarget = m_pZ->AllocTarget(0.0f);
		ASSERT_NE(pTarget, nullptr);
		pTarget->m_eType = PT::TARGET_ENTITY;
		pTarget->m_pObject = m_pNodeEntity;
		pTarget->m_fScore = 0.0f;
		pTarget->m_uiFlags = Z::PTFLAG_PENDING;
		// Inserting each record as a candidate keeps it in use, so the pool is empty once the loop
		// ends.
		m_pZ->InsertCandidate(ZA::Candidates(*m_pZ), *pTarget);
	}
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_ATPOINT);
	EXPECT_FALSE(m_pZ->StartAttack(1.0f));
	EXPECT_EQ(State(), Z::STATE_ATPOINT);
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
}

} // namespace
