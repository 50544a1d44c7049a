// A test enemy patrols, then attacks a hero behind a wall on the physics test world, end to end:
// its behaviour chooses the patrol and then the attack, its schedule walks to a patrol point and
// pauses, takes an attack slot, approaches along a path that a job of
// the entity system's queue builds over the AI network round the wall, detours round a second
// character standing on that path, faces the hero, strikes it and recovers. The test records the
// schedules, tasks and events with the frame each began in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TClass.h"
#include "game/App/ARandom.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/game/Entities/TestEnemy.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using AITest::ATestEnemy;
using Varen::TVector4;
typedef AAIBaseSchedules B;

constexpr TFLOAT END_TO_END_DT = 1.0f / 30.0f;
constexpr int MAX_FRAMES = 900;

// A hero standing still that records the attack messages it gets.
class AStandingHero : public APlomEntity
{
public:
	explicit AStandingHero(const TVector4& a_rvPosition)
	{
		SetBoundingExtents(TVector4(0.5f, 0, 0, 0));
		SetPosition(a_rvPosition);
		m_oBody.m_flags = Varen::TPhysicsObjectContainer::PMF_IN_SIMULATION;
		APlomEntityTestAccess::Body(*this) = &m_oBody;
	}
	~AStandingHero() override { APlomEntityTestAccess::Body(*this) = nullptr; }

	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override
	{
		if (a_pPacket->GetMessage() == AAttackMessage::MESSAGE_Attack) m_iStrikes++;
	}

	Varen::TPhysicsObjectContainer m_oBody{};
	TINT m_iStrikes = 0;
};

class AIEnemyEndToEndTest : public testing::Test
{
protected:
	AIEnemyEndToEndTest()
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		if (!ARandom::IsSingletonCreated()) m_pRandom.reset(ARandom::CreateSingleton());
		AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		m_pHash = new AEntityHash;
		m_pHash->Init(nullptr, -40, -40, 40, 40, 5, 5);
	}
	~AIEnemyEndToEndTest() override
	{
		m_pEnemy.reset();
		m_pBlocker.reset();
		m_pHero.reset();
		delete m_pHash;
		delete m_pNetwork;
		AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_BuildPathJobQueue);
		AAIWaypoint::DeleteFreeList();
		ATestEnemy::ms_iFrame = 0;
	}

	// Nodes on both sides of the wall, joined round its ends: 0 (-8, 0), 1 (-8, 8), 2 (8, 0),
	// 3 (8, 8).
	void LoadNetwork()
	{
		VarenFormats::AINetworkSpec oSpec;
		for (float fX : {-8.0f, 8.0f})
			for (float fZ : {0.0f, 8.0f}) oSpec.m_vecNodes.push_back({{fX, 0.0f, fZ}});
		oSpec.m_vecLinks = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
		m_oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(oSpec));
		ASSERT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pNetwork = new AAINetwork;
		m_pNetwork->BeginLoad(&m_oVRB);
		while (!m_pNetwork->UpdateLoad()) {}
	}

	// The enemy's update, then the queue's, as the in-game state runs them.
	void Frame()
	{
		ATestEnemy::ms_iFrame++;
		m_pEnemy->OnUpdate(END_TO_END_DT);
		AJobQueue::GetInstance()->Update(END_TO_END_DT);
	}

	std::vector<std::string> Steps() const
	{
		std::vector<std::string> vec;
		for (const ATestEnemy::Step& rStep : m_pEnemy->m_vecSteps) vec.push_back(rStep.m_strWhat);
		return vec;
	}
	TINT FrameOf(const std::string& a_rWhat) const
	{
		for (const ATestEnemy::Step& rStep : m_pEnemy->m_vecSteps)
			if (rStep.m_strWhat == a_rWhat) return rStep.m_iFrame;
		return -1;
	}

	std::unique_ptr<ARandom> m_pRandom;
	AITest::PhysicsWorld m_oWorld;
	AEntityHash* m_pHash = nullptr;
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	AAINetwork* m_pNetwork = nullptr;
	std::unique_ptr<AStandingHero> m_pHero;
	std::unique_ptr<CharTest::ATestChar> m_pBlocker;
	std::unique_ptr<ATestEnemy> m_pEnemy;
};

TEST_F(AIEnemyEndToEndTest, TheEnemyPatrolsThenGoesRoundTheWallAndTheCharacterInItsWayStrikesTheHeroAndRecovers)
{
	m_oWorld.MeshFloor(0.0f, 60.0f, 6);
	// The wall between the enemy and the hero: 8 across, 1 deep, 3 high.
	m_oWorld.MeshBox(TVector4(-4, -3, 3, 1), TVector4(4, 0, 4, 1));
	ASSERT_NO_FATAL_FAILURE(LoadNetwork());

	m_pHero = std::make_unique<AStandingHero>(TVector4(0, 0, 10, 1));
	m_pHash->Insert(*m_pHero);
	// A second character standing on the link from node 0 to node 1, a little off its line, with
	// a body of its own.
	m_pBlocker.reset(CharTest::MakeChar(TVector4(-7.7f, 0, 4, 1)));
	ACollisionOwner oBlockerOwner{ACollisionOwnerKind::Entity, m_pBlocker.get()};
	m_oWorld.EntityBox(&oBlockerOwner, TVector4(-7.7f, -1, 4, 1), TVector4(0.5f, 1, 0.5f, 0));

	// Every patrol point (2 away on each axis) is nearer node 0 than node 2.
	m_pEnemy.reset(AITest::MakeEnemy(TVector4(-4, 0, -2, 1)));
	m_pEnemy->GetPathfindingComponent()->AddMoveAbilities(MOVEABILITY_UseNetwork);
	// The hero stands still: one approach point will do.
	m_pEnemy->Schedule()->m_fRetargetInterval = 30.0f;
	AAINavigator& rNavigator = *m_pEnemy->GetPathfindingComponent()->GetNavigator();

	TBOOL bDetoured = TFALSE;
	TFLOAT fClosestToBlocker = 100.0f;
	TFLOAT fWestmost = 0.0f;
	for (int i = 0; i < MAX_FRAMES && FrameOf("event 5 0") < 0; i++) {
		ASSERT_NO_FATAL_FAILURE(Frame());
		// Seen once the patrol is over.
		if (m_pEnemy->Behaviour()->GetTarget() == nullptr && FrameOf("event 3 0") >= 0)
			m_pEnemy->Behaviour()->SetTarget(m_pHero.get());
		bDetoured = bDetoured || rNavigator.IsDetouring();
		const TVector4& rvAt = m_pEnemy->GetPosition();
		fClosestToBlocker = std::min(fClosestToBlocker, TVector4::Distance(rvAt, m_pBlocker->GetPosition()));
		fWestmost = std::min(fWestmost, rvAt.x);
		// Never inside the wall.
		ASSERT_FALSE(rvAt.x > -4.5f && rvAt.x < 4.5f && rvAt.z > 2.5f && rvAt.z < 4.5f) << rvAt.x << " " << rvAt.z;
	}

	std::string strRecord;
	for (const ATestEnemy::Step& rStep : m_pEnemy->m_vecSteps)
		strRecord += std::to_string(rStep.m_iFrame) + " " + rStep.m_strWhat + "\n";
	const std::vector<std::string> vecExpected = {"schedule 3", "task 0",  "task 12", "event 3 0", "schedule 5", "task 9",
	                                              "task 7",     "task 8",  "task 10", "task 11",   "event 5 0"};
	EXPECT_EQ(Steps(), vecExpected) << strRecord;
	for (size_t i = 1; i < m_pEnemy->m_vecSteps.size(); i++)
		EXPECT_LE(m_pEnemy->m_vecSteps[i - 1].m_iFrame, m_pEnemy->m_vecSteps[i].m_iFrame) << i;
	// A patrol of 2.8 and a pause of 0.8 s; some 20 units of walking at 4 a second, and
	// recovering for more than half a second.
	EXPECT_GT(FrameOf("task 12") - FrameOf("task 0"), 15);
	EXPECT_GT(FrameOf("event 3 0") - FrameOf("task 12"), 20);
	EXPECT_GT(FrameOf("task 8") - FrameOf("task 7"), 100);
	EXPECT_GT(FrameOf("event 5 0") - FrameOf("task 11"), 15);

	EXPECT_LT(fWestmost, -7.0f) << "round the wall's west end, along the network";
	EXPECT_TRUE(bDetoured) << "the character on the path was passed by a detour";
	EXPECT_GT(fClosestToBlocker, 0.9f) << "and never walked through";
	EXPECT_GT(m_pEnemy->GetPosition().z, 5.0f) << "beyond the wall";
	EXPECT_LT(TVector4::Distance(m_pEnemy->GetPosition(), m_pHero->GetPosition()), 3.5f);
	EXPECT_EQ(m_pEnemy->m_iStruck, 1);
	EXPECT_EQ(m_pHero->m_iStrikes, 1);

	// Every path came from a job served in the frame it was asked for, read the frame after.
	ASSERT_FALSE(m_pEnemy->m_vecRequestWaits.empty());
	for (TINT iWait : m_pEnemy->m_vecRequestWaits) EXPECT_EQ(iWait, 1);
	EXPECT_EQ(ABuildPathJobQueue::GetInstance()->GetNumFreeJobs(), ABuildPathJobQueue::NUM_JOBS);

}

} // namespace
