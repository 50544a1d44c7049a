// The character entity: its components and who frees them, the order of a frame, the task
// dispatch, the contact kept while standing still, the accelerating yaw turn and the melee
// strike against heroes in a cone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAIScheduleList.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using CharTest::ATestChar;
using CharTest::Log;
using Varen::TMatrix44;
using Varen::TVector4;
namespace TMath = Varen::TMath;

typedef std::vector<std::string> Calls;

// Clearing the log after construction means a test sees only what the character does from here on.
// It also wipes entries from characters made earlier, so create every character a test needs
// before the calls whose log it checks.
std::unique_ptr<ATestChar> Make(const TVector4& a_rvPosition = TVector4(0, 0, 0, 1), TUINT32 a_uiFlags = 0)
{
	std::unique_ptr<ATestChar> pChar(CharTest::MakeChar(a_rvPosition, a_uiFlags));
	Log().clear();
	return pChar;
}

// Unit direction in the XZ plane, with zero along +Z and positive angles turning toward +X: a
// quarter turn gives (1, 0, 0).
TVector4 Yaw(TFLOAT a_fRadians)
{
	return TVector4(TMath::Sin(a_fRadians), 0, TMath::Cos(a_fRadians), 0);
}

// Real motors run their frame move against the recording physics stand-in.
class ACharEntityTest : public testing::Test
{
protected:
	// Declared before the collision manager, so it is constructed first and destroyed last.
	// Characters are locals of the test bodies or released in TearDown, so they are gone before
	// either.
	CollisionTest::FakePhysics m_oPhysics;
	ACollisionManager2 m_oCollision;
};

TEST_F(ACharEntityTest, CreationMakesTheComponentsEnabledAndGrantsWalkingAtTheRunSpeed)
{
	std::unique_ptr<ATestChar> pChar = Make();
	AGndMotorComponent* pMotor = pChar->GetMotorComponent();
	ASSERT_NE(pMotor, nullptr);
	ASSERT_NE(pChar->GetPathfindingComponent(), nullptr);
	EXPECT_EQ(pChar->GetPathfindingComponent()->GetMotor(), pMotor);
	EXPECT_EQ(pChar->GetPathfindingComponent()->GetMoveAbilities(), MOVEABILITY_Walk);
	EXPECT_EQ(pMotor->GetMaxSpeed(), 5.0f);
	const AEntityComponent2* apParts[] = {pMotor, pChar->GetPathfindingComponent(), pChar->GetBehaviour(), pChar->GetSchedule()};
	for (const AEntityComponent2* pPart : apParts) EXPECT_TRUE(pPart != nullptr && pPart->IsEnabled());
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);
	EXPECT_EQ(pChar->GetHitPoints(), 7);
	EXPECT_FLOAT_EQ(pChar->GetBoundingRadius(), std::sqrt(1.5f));
	EXPECT_EQ(pChar->GetProbeHeight(), 1.0f);
	ACollisionObject* pObject = pChar->GetCollisionObject();
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(pObject->GetOwner(), pChar.get());
	EXPECT_EQ(pObject->GetCollideMask(), 251);
	// The mask keeps bits 1 to 4. Within them exactly the three named flags may be set; bits
	// outside the mask are not checked.
	EXPECT_EQ(pObject->GetFlags() & 0x1E,
	          ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | ACollisionObject::FLAG_OwnerType1);
}

TEST_F(ACharEntityTest, TheClassIsRegisteredButOnlyDerivedClassesAreMadeByName)
{
	// The lower-case spelling has to find the same class object that TGetClass returns.
	Varen::TClass* pClass = Varen::TClass::Find("acharentity");
	ASSERT_EQ(pClass, &TGetClass(ACharEntity));
	EXPECT_EQ(pClass->GetParent(), &TGetClass(AVisibleEntity));
	EXPECT_EQ(pClass->CreateObject(), nullptr);
}

TEST_F(ACharEntityTest, TheGroundMaterialIsTheMotorsGroundSurface)
{
	std::unique_ptr<ATestChar> pChar = Make();
	EXPECT_EQ(AEntityNeighbours::Get().GetGroundMaterial(pChar.get()), 0) << "surface_dust(default)";
	// Without its own components the character has no motor, hence no ground surface. The answer
	// is then -1, since 0 is already a real material.
	std::unique_ptr<ATestChar> pWithout = Make(TVector4(0, 0, 0, 1), ABaseEntity::FLAG_CustomComponents);
	EXPECT_EQ(AEntityNeighbours::Get().GetGroundMaterial(pWithout.get()), -1);
}

TEST_F(ACharEntityTest, TheMotorListHoldsTheMotorsOfAlwaysTickingAndHighDetailCharacters)
{
	// Has to exist before the characters that enter it, and as the first local it also outlives
	// them.
	AGndMotorList oList;
	std::unique_ptr<ATestChar> pTicking = Make(TVector4(0, 0, 0, 1), ABaseEntity::FLAG_AlwaysTick);
	EXPECT_EQ(oList.GetCount(), 1);
	std::unique_ptr<ATestChar> pChar = Make(TVector4(5, 0, 0, 1));
	EXPECT_EQ(oList.GetCount(), 1);
	// The argument is the level being entered: a character that does not always tick joins the
	// list on reaching high detail, not on creation.
	pChar->OnLODChanged(ABaseEntity::FLAG_HighLOD);
	EXPECT_EQ(oList.GetCount(), 2);
	// The flags are written by hand to the level being left, so the next call describes a step
	// from high down to medium and takes the motor off the list.
	pChar->SetFlags((pChar->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	pChar->OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	EXPECT_EQ(oList.GetCount(), 1);
	// An always-ticking character stays listed whatever its detail, until it goes.
	pTicking->SetFlags((pTicking->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	pTicking->OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(oList.GetCount(), 1);
	pTicking.reset();
	EXPECT_EQ(oList.GetCount(), 0);
}

TEST_F(ACharEntityTest, CustomComponentsAreLeftToTheDerivedClassAndFreedWhateverTheFlags)
{
	std::unique_ptr<ATestChar> pChar = Make(TVector4(0, 0, 0, 1), ABaseEntity::FLAG_CustomComponents);
	EXPECT_NE(pChar->GetCollisionObject(), nullptr);
	EXPECT_EQ(pChar->GetMotorComponent(), nullptr);
	EXPECT_EQ(pChar->GetPathfindingComponent(), nullptr);
	EXPECT_EQ(pChar->GetBehaviour(), nullptr);

	// The components are now supplied from outside the base's own creation while the flag stays
	// set. The destructor must go by the components present, not by the flag, or these would leak.
	pChar->CreateOwnComponents();
	pChar.reset();
	// Destruction runs in the reverse of the frame order. The motor goes last, after the
	// pathfinding that refers to it.
	EXPECT_EQ(Log(), (Calls{"~schedule", "~behaviour", "~pathfinding", "~motor"}));
}

TEST_F(ACharEntityTest, AFrameRunsTheComponentsThenTheDrawnEntityThenTheTask)
{
	std::unique_ptr<ATestChar> pChar = Make();
	pChar->UseRecorders();
	pChar->StartTask(AITASK_Attack);
	// StartTask has already logged "start attack"; clearing here leaves just the entries of the
	// frame itself.
	Log().clear();
	pChar->OnUpdate(0.1f);
	EXPECT_EQ(Log(), (Calls{"motor", "pathfinding", "behaviour", "schedule", "drawn entity", "update attack"}));
	// The attack step finished: the task is cleared.
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);

	// A disabled component is skipped without disturbing the order of the others. Idle reports
	// that it is unfinished, so unlike the attack it is still the current task after the frame.
	pChar->GetSchedule()->SetEnabled(TFALSE);
	pChar->StartTask(AITASK_Idle);
	Log().clear();
	pChar->OnUpdate(0.1f);
	EXPECT_EQ(Log(), (Calls{"motor", "pathfinding", "behaviour", "drawn entity", "update idle"}));
	EXPECT_EQ(pChar->GetTask(), AITASK_Idle);

	// The deriving class runs the components itself.
	pChar->SetFlags(pChar->GetFlags() | ABaseEntity::FLAG_CustomComponents);
	Log().clear();
	pChar->OnUpdate(0.1f);
	EXPECT_EQ(Log(), (Calls{"drawn entity", "update idle"}));
}

TEST_F(ACharEntityTest, TasksDispatchToTheirFamilies)
{
	struct Case
	{
		TINT m_iTask;
		const char* m_szStart;
		// A null name in both columns means that no handler may run in either phase. Such a task
		// must still report that it finished, as Stop does.
		const char* m_szUpdate;
		TBOOL m_bFinished;
	};
	const Case aCases[] = {
	    {AITASK_Patrol, "start move", "update move", TFALSE},
	    {AITASK_GotoLeader, "start move", "update move", TFALSE},
	    {AITASK_Flee, "start move", "update move", TFALSE},
	    {AITASK_Stop, nullptr, nullptr, TTRUE},
	    {AITASK_Recoil, "start recoil", "update recoil", TFALSE},
	    {AITASK_Pause, "start idle", "update idle", TFALSE},
	    {AITASK_Alert, "start alert", "update alert", TTRUE},
	    {AITASK_Approach, "start move", "update move", TFALSE},
	    {AITASK_FaceTarget, "start idle", "update idle", TFALSE},
	    {AITASK_RequestAttackSlot, nullptr, nullptr, TTRUE},
	    {AITASK_Attack, "start attack", "update attack", TTRUE},
	    {AITASK_Recover, "start idle", "update idle", TFALSE},
	    {AITASK_Idle, "start idle", "update idle", TFALSE},
	    {AITASK_WaitForGround, "start idle", "update idle", TFALSE},
	    {AITASK_Fidget, "start fidget", "update fidget", TFALSE},
	    {AITASK_Block, "start block", "update block", TTRUE},
	    {AITASK_Death, "start death", "update death", TTRUE},
	    {AITASK_FirstDerived, nullptr, nullptr, TTRUE},
	};
	// One character goes through the whole table, so each start also has to replace whatever the
	// previous row left behind, including unfinished tasks such as Flee just before Stop.
	std::unique_ptr<ATestChar> pChar = Make();
	for (const Case& rCase : aCases) {
		Log().clear();
		pChar->StartTask(rCase.m_iTask);
		EXPECT_EQ(pChar->GetTask(), rCase.m_iTask);
		EXPECT_EQ(pChar->UpdateCurrentTask(0.1f), rCase.m_bFinished) << rCase.m_iTask;
		Calls vecExpected;
		if (rCase.m_szStart != nullptr) vecExpected = {rCase.m_szStart, rCase.m_szUpdate};
		EXPECT_EQ(Log(), vecExpected) << rCase.m_iTask;
	}
}

TEST_F(ACharEntityTest, NoTaskFinishesAtOnceAndBadIdsAreReported)
{
	std::unique_ptr<ATestChar> pChar = Make();
	EXPECT_TRUE(pChar->UpdateCurrentTask(0.1f));
	pChar->OnUpdate(0.1f);
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);

	// Records failed assertions so the test can look for their text, and the calls below run on
	// past them.
	VarenTest::AssertCapture oCapture;
	pChar->StartTask(AITASK_INVALID);
	EXPECT_TRUE(oCapture.Saw("AITASK_INVALID != a_iTask"));
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);
	pChar->StartTask(AITASK_Limit);
	EXPECT_TRUE(oCapture.Saw("a_iTask < 0x7F"));
	// An id at the limit is reported, yet its update counts as finished, so a bad task cannot hold
	// the character for ever.
	EXPECT_TRUE(pChar->UpdateCurrentTask(0.1f));
}

TEST_F(ACharEntityTest, AnInterruptedTaskIdlesOnlyOnceTheScheduleStopped)
{
	std::unique_ptr<ATestChar> pChar = Make();
	// While the schedule still runs, an interruption changes neither the task nor the log.
	pChar->Schedule()->SetRunning(TTRUE);
	pChar->StartTask(AITASK_Attack);
	Log().clear();
	pChar->OnTaskInterrupted(AITASK_Attack, TFALSE);
	EXPECT_EQ(pChar->GetTask(), AITASK_Attack);
	EXPECT_TRUE(Log().empty());

	pChar->Schedule()->SetRunning(TFALSE);
	pChar->OnTaskInterrupted(AITASK_Attack, TTRUE);
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);
	// The idle start handler runs directly: the log shows it although the current task is
	// TASK_NONE and not AITASK_Idle.
	EXPECT_EQ(Log(), Calls{"start idle"});

	pChar->StartTask(AITASK_Block);
	pChar->OnScheduleEnded(AITASK_Block);
	EXPECT_EQ(pChar->GetTask(), ACharEntity::TASK_NONE);
}

TEST_F(ACharEntityTest, TheContactIsKeptWhileStandingStillAndClearedByAMove)
{
	// Square root of the float epsilon, about 0.000345, so the limit amounts to one epsilon on the
	// squared step. A factor of 0.9 gives 0.81 epsilon and keeps the contact; 1.01 gives about
	// 1.02 epsilon and clears it.
	const TFLOAT fStill = std::sqrt(1.1920929e-7f);
	struct Case
	{
		TFLOAT m_fStep;
		TBOOL m_bKept;
	};
	const Case aCases[] = {{0.0f, TTRUE}, {fStill * 0.9f, TTRUE}, {fStill * 1.01f, TFALSE}, {1.0f, TFALSE}};
	for (const Case& rCase : aCases) {
		std::unique_ptr<ATestChar> pChar = Make();
		CharTest::RecordingMotor* pMotor = pChar->UseRecorders();
		std::unique_ptr<ATestChar> pSender = Make(TVector4(3, 0, 0, 1));
		AEntityIOPacket oContact(ACharEntity::MESSAGE_Contact);
		pChar->OnMessage(pSender.get(), &oContact);
		EXPECT_EQ(pChar->GetContactEntity(), pSender.get());
		pMotor->m_vStep = TVector4(rCase.m_fStep, 0, 0, 0);
		pChar->OnUpdate(0.1f);
		// The second frame has no step. The contact is read only after it, so a clear that comes
		// one frame after the move is covered too, and a kept contact has to last through both
		// frames.
		pMotor->m_vStep = TVector4(0, 0, 0, 0);
		pChar->OnUpdate(0.1f);
		EXPECT_EQ(pChar->GetContactEntity(), rCase.m_bKept ? pSender.get() : nullptr) << rCase.m_fStep;
	}
}

TEST_F(ACharEntityTest, EveryMessageReachesTheBehaviourAndOnlyMessage31SetsTheContact)
{
	std::unique_ptr<ATestChar> pChar = Make();
	// Made before any message is sent, because Make would wipe the log entries compared at the
	// end.
	std::unique_ptr<ATestChar> pSender = Make(TVector4(3, 0, 0, 1));
	AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED);
	pChar->OnMessage(pSender.get(), &oTouch);
	EXPECT_EQ(pChar->GetContactEntity(), nullptr);
	AEntityIOPacket oContact(ACharEntity::MESSAGE_Contact);
	pChar->OnMessage(pSender.get(), &oContact);
	EXPECT_EQ(pChar->GetContactEntity(), pSender.get());
	EXPECT_EQ(Log(), (Calls{"message 4", "message 31"}));
}

TEST_F(ACharEntityTest, TurningHasADeadZoneAcceleratesAndNeverOvershoots)
{
	const ACharEntity::TurnParams& rParams = ACharEntity::ms_DefaultTurnParams;
	struct Case
	{
		TFLOAT m_fTarget;
		TFLOAT m_fDeltaTime;
		TFLOAT m_fYawAfter;
		TINT m_iDirection;
		TFLOAT m_fSpeed;
		TBOOL m_bAlreadyTurning = TFALSE;
	};
	// Turn speed counts in multiples of pi radians per second. From rest, a frame of 0.1 s reaches
	// 1.8, which turns 1.8 * pi * 0.1, about 0.565 radians, still short of the 1.0 asked for.
	const TFLOAT fFirstStep = 1.8f * TMath::PI * 0.1f;
	const Case aCases[] = {
	    {0.049f, 0.1f, 0.0f, ACharEntity::TURN_None, 0.0f, TTRUE},
	    {-0.049f, 0.1f, 0.0f, ACharEntity::TURN_None, 0.0f, TTRUE},
	    {1.0f, 0.1f, fFirstStep, ACharEntity::TURN_Positive, 1.8f},
	    {-1.0f, 0.1f, -fFirstStep, ACharEntity::TURN_Negative, 1.8f},
	    // A long frame: full speed, and the step stops on the target.
	    {0.5f, 10.0f, 0.5f, ACharEntity::TURN_Positive, rParams.m_fMaxSpeed},
	    {-2.5f, 10.0f, -2.5f, ACharEntity::TURN_Negative, rParams.m_fMaxSpeed},
	};
	for (const Case& rCase : aCases) {
		std::unique_ptr<ATestChar> pChar = Make(TVector4(4, 2, 6, 1));
		// A turn already under way is stopped by the dead zone.
		if (rCase.m_bAlreadyTurning) pChar->TurnTowards(0.1f, Yaw(-0.3f), rParams);
		// Undoes the yaw of the preliminary turn but not its speed and direction, which the dead
		// zone must then reset. Identity also moves the character to the origin, so the position
		// has to be set afterwards.
		pChar->SetTransform(TMatrix44::IDENTITY);
		pChar->SetPosition(TVector4(4, 2, 6, 1));
		pChar->TurnTowards(rCase.m_fDeltaTime, Yaw(rCase.m_fTarget), rParams);

		const TVector4& rvForward = pChar->GetTransform().AsBasisVector4(2);
		EXPECT_NEAR(ACharEntity::SignedAngleXZ(Yaw(0.0f), rvForward), rCase.m_fYawAfter, 1e-5f) << rCase.m_fTarget;
		EXPECT_EQ(pChar->GetTurnFlags(), rCase.m_iDirection) << rCase.m_fTarget;
		EXPECT_NEAR(pChar->GetTurnSpeed(), rCase.m_fSpeed, 1e-5f) << rCase.m_fTarget;
		// The turn must leave the up axis and the position alone. With the character away from the
		// origin, a rotation about the world's origin would show up in x.
		EXPECT_EQ(pChar->GetTransform().AsBasisVector4(1).y, 1.0f);
		EXPECT_EQ(pChar->GetPosition().x, 4.0f);
	}
}

TEST_F(ACharEntityTest, TouchingEntitiesArePushedAwayHorizontallyAt4point5)
{
	std::unique_ptr<ATestChar> pChar = Make(TVector4(1, 5, 1, 1));
	std::unique_ptr<ATestChar> pOther = Make(TVector4(4, 0, 5, 1));
	// The offset is (3, -5, 4). Dropping y leaves a length of 5 and the direction (0.6, 0, 0.8),
	// so the push is 4.5 times that: 2.7 in x and 3.6 in z.
	TVector4 vPush = pChar->GetSurfaceVelocity(TVector4(0, 0, 0, 1), pOther.get());
	EXPECT_NEAR(vPush.x, 0.6f * 4.5f, 1e-5f);
	EXPECT_EQ(vPush.y, 0.0f);
	EXPECT_NEAR(vPush.z, 0.8f * 4.5f, 1e-5f);

	// Now one stands straight above the other, and the horizontal offset has no length to
	// normalise. The push falls back to +Z at full speed.
	pOther->SetPosition(TVector4(1, -3, 1, 1));
	vPush = pChar->GetSurfaceVelocity(TVector4(0, 0, 0, 1), pOther.get());
	EXPECT_EQ(vPush.z, 4.5f);
	EXPECT_EQ(vPush.x, 0.0f);

	const TVector4 vSight = pChar->GetSightOrigin();
	EXPECT_EQ(vSight.y, 3.0f);
	EXPECT_EQ(vSight.x, 1.0f);
}

TEST_F(ACharEntityTest, APositionIsClearWhenNothingOverlapsTheBoxAboveIt)
{
	CollisionTest::FakePhysics& oPhysics = m_oPhysics;
	auto pWall = std::make_unique<CollisionTest::WorldThing>(Varen::TPhysicsObjectContainer::SHAPE_BOX);
	std::unique_ptr<ATestChar> pChar = Make();
	// Drops whatever queries creation made, so that the count below belongs to IsPositionClear
	// alone.
	oPhysics.m_vecQueries.clear();
	EXPECT_TRUE(pChar->IsPositionClear(TVector4(2, 5, 3, 1)));
	ASSERT_EQ(oPhysics.m_vecQueries.size(), 1u);
	const CollisionTest::FakePhysics::Query& rQuery = oPhysics.m_vecQueries[0];
	EXPECT_EQ(rQuery.m_strKind, "overlap");
	EXPECT_EQ(rQuery.m_uiLayers, 0x06u);
	// One less than the y of 5 that was asked about, while x is unchanged.
	EXPECT_EQ(rQuery.m_vStart.y, 4.0f);
	EXPECT_EQ(rQuery.m_vStart.x, 2.0f);

	// The prepared hit answers the next query; a single overlapping body is enough to make the
	// position not clear.
	oPhysics.Prepare({CollisionTest::FakePhysics::Hit(&pWall->m_oBody, 0.0f, TVector4(1, 0, 0, 0))});
	EXPECT_FALSE(pChar->IsPositionClear(TVector4(2, 5, 3, 1)));
}

// A hero that records the attack messages it gets; "in the simulation" as its test says.
class AFakeHero : public APlomEntity
{
public:
	AFakeHero(const TVector4& a_rvPosition, TFLOAT a_fRadius, TBOOL a_bInSimulation)
	{
		// With the extent on one axis only, the bounding radius comes out as exactly a_fRadius.
		SetBoundingExtents(TVector4(a_fRadius, 0, 0, 0));
		SetPosition(a_rvPosition);
		m_oBody.m_flags = a_bInSimulation ? Varen::TPhysicsObjectContainer::PMF_IN_SIMULATION : 0;
		APlomEntityTestAccess::Body(*this) = &m_oBody;
	}
	// The body is a member and is destroyed before the base destructor runs, so the base must not
	// be left pointing at it.
	~AFakeHero() override { APlomEntityTestAccess::Body(*this) = nullptr; }

	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		m_pCaller = a_pCaller;
		m_iMessage = a_pPacket->GetMessage();
		// The cast relies on the packet carrying an AAttackMessage, so no other kind may be sent
		// to this hero. Copying it lets the test read the contents after the strike has returned.
		m_oAttack = *static_cast<AAttackMessage*>(a_pPacket->GetParamPointer());
	}

	Varen::TPhysicsObjectContainer m_oBody{};
	ABaseEntity* m_pCaller = nullptr;
	// Stays -1 until a message arrives, which is how the tests recognise a hero that was not
	// struck.
	TINT32 m_iMessage = -1;
	AAttackMessage m_oAttack;
};

class ACharEntityMelee : public ACharEntityTest
{
protected:
	void SetUp() override
	{
		m_pHash = new AEntityHash;
		m_pHash->Init(nullptr, -40, -40, 40, 40, 5, 5);
		// Facing +Z from the origin: the strike's centre is (0, 0, 1).
		m_pChar = Make();
		m_pHash->Insert(*m_pChar);
	}
	void TearDown() override
	{
		// Fixture members would otherwise outlive this function, so the entities inserted in the
		// hash are released by hand before it is deleted.
		m_vecHeroes.clear();
		m_pBystander.reset();
		m_pChar.reset();
		delete m_pHash;
	}

	AFakeHero* Hero(const TVector4& a_rvPosition, TFLOAT a_fRadius = 0.5f, TBOOL a_bInSimulation = TTRUE)
	{
		m_vecHeroes.push_back(std::make_unique<AFakeHero>(a_rvPosition, a_fRadius, a_bInSimulation));
		m_pHash->Insert(*m_vecHeroes.back());
		// The vector holds pointers, so this address stays valid when later heroes make it grow.
		return m_vecHeroes.back().get();
	}

	AEntityHash* m_pHash = nullptr;
	std::unique_ptr<ATestChar> m_pChar;
	std::unique_ptr<ATestChar> m_pBystander;
	std::vector<std::unique_ptr<AFakeHero>> m_vecHeroes;
};

TEST_F(ACharEntityMelee, AHeroExactlyOnTheConeLimitIsStruckAndOnlyHeroesInTheSimulation)
{
	const TVector4 vCentre(0, 0, 1, 1);
	AFakeHero* pOnCone = Hero(TVector4(2, 0, 3, 1));
	// Offset (-2.5, 0, 1.9) from the centre: its surface is about 2.64 away, within the radius of
	// 3, but its dot product is about 0.61 against a limit of about 0.71. Only the cone rules it
	// out.
	AFakeHero* pOutsideCone = Hero(TVector4(-2.5f, 0, 2.9f, 1));
	AFakeHero* pNotSimulated = Hero(TVector4(0, 0, 2, 1), 0.5f, TFALSE);
	// Inside both cone and radius but not a hero, so the expected count of 1 also shows that it is
	// passed over.
	m_pBystander = Make(TVector4(0.5f, 0, 2, 1));
	m_pHash->Insert(*m_pBystander);

	// The cone's limit is exactly the dot product of the hero on it.
	TVector4 vOnCone = pOnCone->GetPosition() - vCentre;
	vOnCone.NormaliseMag();
	// Facing +Z, the dot product is simply z. Taking the limit from the same arithmetic avoids
	// rounding differences and tests that the comparison includes equality.
	const TFLOAT fMinDot = vOnCone.z;
	EXPECT_EQ(m_pChar->AttackInRadius(0.0f, fMinDot, 3.0f, 0, AAttackMessage::MESSAGE_Attack, 5, 11, 22, 0.5f), 1);

	EXPECT_EQ(pOnCone->m_iMessage, AAttackMessage::MESSAGE_Attack);
	EXPECT_EQ(pOnCone->m_pCaller, m_pChar.get());
	EXPECT_EQ(pOnCone->m_oAttack.m_eType, 5);
	EXPECT_EQ(pOnCone->m_oAttack.m_iValue, 11);
	EXPECT_EQ(pOnCone->m_oAttack.m_iStrength, 22);
	EXPECT_FALSE(pOnCone->m_oAttack.m_bFlag);
	// The reported position lies on the hero's surface toward the centre: the distance of about
	// 2.83 less the radius of 0.5 gives about 2.33 along the direction.
	const TFLOAT fSurface = std::sqrt(8.0f) - 0.5f;
	EXPECT_NEAR(pOnCone->m_oAttack.m_vPosition.x, vOnCone.x * fSurface, 1e-5f);
	EXPECT_NEAR(pOnCone->m_oAttack.m_vPosition.z, 1.0f + vOnCone.z * fSurface, 1e-5f);
	EXPECT_NEAR(pOnCone->m_oAttack.m_vDirection.x, vOnCone.x, 1e-6f);
	EXPECT_EQ(pOutsideCone->m_iMessage, -1);
	EXPECT_EQ(pNotSimulated->m_iMessage, -1);
}

TEST_F(ACharEntityMelee, AHeroWhoseSurfaceTouchesTheRadiusIsStruck)
{
	// 2.5 from the centre in 3D with radius 0.5: its surface is exactly 2 away.
	AFakeHero* pTouching = Hero(TVector4(0, 1.5f, 3, 1));
	// Offset (0, 1.5, 2.05) is about 2.54 long, which puts the surface about 2.04 away, just past
	// the radius of 2.
	AFakeHero* pBeyond = Hero(TVector4(0, 1.5f, 3.05f, 1));
	EXPECT_EQ(m_pChar->AttackInRadius(0.0f, 0.5f, 2.0f, 0, 7, 1, 0, 0, 0.5f), 1);
	EXPECT_EQ(pTouching->m_iMessage, 7);
	// The direction is (0, 0.6, 0.8) and the surface 2 away, so the point is 1.2 in y and 1 + 1.6
	// = 2.6 in z.
	EXPECT_NEAR(pTouching->m_oAttack.m_vPosition.y, 1.2f, 1e-5f);
	EXPECT_NEAR(pTouching->m_oAttack.m_vPosition.z, 2.6f, 1e-5f);
	EXPECT_EQ(pBeyond->m_iMessage, -1);
}

TEST_F(ACharEntityMelee, TheConeTurnsWithTheAngle)
{
	AFakeHero* pRight = Hero(TVector4(2, 0, 1, 1));
	AFakeHero* pAhead = Hero(TVector4(0, 0, 3, 1));
	// The angle swings the cone from +Z to +X but leaves the centre at (0, 0, 1). From there the
	// hero on the right has a dot product of 1 and the one ahead 0. Had the centre turned as well,
	// to (1, 0, 0), the right one would get about 0.71 and miss the limit of 0.9.
	EXPECT_EQ(m_pChar->AttackInRadius(TMath::HALF_PI, 0.9f, 3.0f, 0, 7, 1, 0, 0, 0.5f), 1);
	EXPECT_EQ(pRight->m_iMessage, 7);
	EXPECT_EQ(pAhead->m_iMessage, -1);
}

} // namespace
