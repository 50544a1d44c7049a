// The ink jet's capsule query in a real physics world: its phantom in the world, a crash
// into scenery, a touch by an entity's body, and nothing while only one body is found.

#include "engine/Physics/TPhysicsManager.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/AInkJet/InkJetTestSupport.h"

namespace {

using namespace InkJetSupport;
using Varen::TPhysicsManager;

class InkJetQueryTest : public InkJetFixture
{
protected:
	// The world exists before the jets (which make their phantoms in it) and outlives them.
	AITest::PhysicsWorld m_oWorld;

	ATestInkJet& MakeHighDetailJet()
	{
		Waypoints({PathTest::Chain({0.0f, 20.0f})});
		ATestInkJet& rJet = MakeJet();
		rJet.SetFlags(rJet.GetFlags() | ABaseEntity::FLAG_HighLOD);
		m_oHero.SetPosition(TVector4(0.0f, 0.0f, 500.0f, 1.0f));
		return rJet;
	}
};

TEST_F(InkJetQueryTest, TheQueryPhantomIsInTheWorldWithTheArmedTestFlags)
{
	ATestInkJet& rJet = MakeHighDetailJet();
	ASSERT_NE(rJet.GetQueryHelper(), nullptr);
	EXPECT_TRUE(TPhysicsManager::IsQueryHelperInSimulation(rJet.GetQueryHelper()));
	EXPECT_EQ(TPhysicsManager::GetCollisionTestFlags(rJet.GetQueryHelper()), AInkJet::TESTFLAGS_Armed);
	PathTest::PathFixture::Run(rJet, 2, 0.1f);
	EXPECT_FALSE(rJet.IsDead()) << "nothing around it";
}

TEST_F(InkJetQueryTest, ASecondBodyOfSceneryMakesItExplode)
{
	ATestInkJet& rJet = MakeHighDetailJet();
	const TVector4 vJet = rJet.GetPosition();
	// A single body counts as the jet's own.
	m_oWorld.Box(vJet, TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	PathTest::PathFixture::Run(rJet, 1, 0.1f);
	EXPECT_FALSE(rJet.IsDead());
	m_oWorld.Box(TVector4(vJet.x, vJet.y + 0.5f, vJet.z, 1.0f), TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	PathTest::PathFixture::Run(rJet, 1, 0.1f);
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_EQ(m_oEnemies.CallsStartingWith("sound 26/298").size(), 1u);
}

TEST_F(InkJetQueryTest, AnEntitysBodiesTouchTheJetOnItsBehalf)
{
	ATestInkJet& rJet = MakeHighDetailJet();
	const TVector4 vJet = rJet.GetPosition();
	EnemyTest::MessageLog().clear();
	EnemyTest::ARecordingEntity oOther;
	ACollisionOwner oOwner{ACollisionOwnerKind::Entity, &oOther};
	m_oWorld.EntityBox(&oOwner, vJet, TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	m_oWorld.EntityBox(&oOwner, TVector4(vJet.x, vJet.y + 0.5f, vJet.z, 1.0f), TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	PathTest::PathFixture::Run(rJet, 1, 0.1f);
	EXPECT_TRUE(rJet.IsDead());
	EXPECT_EQ(EnemyTest::MessagesTo(&oOther), std::vector<TINT32>{AInkJet::MESSAGE_Rammed});
}

} // namespace
